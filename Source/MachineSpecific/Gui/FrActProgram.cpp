#include "MachineSpecific/Gui/FrActProgram.h"

#include "MachineSpecific/Gui/ScreenFieldLink.h"
#include "MachineSpecific/Gui/ScreenPanels.h"

#include <QVBoxLayout>

TFrActProgram::TFrActProgram(QWidget *Parent)
    : TFrData(Parent)
{
    setObjectName(QStringLiteral("FrActProgram"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    auto *caption = new QLabel(tr("Aktuelles Programm"), this);
    layout->addWidget(caption);
    FName = CreateScreenPanel(this, "PnlProgName");
    layout->addWidget(FName);
    const char *names[] = { "LbLine1", "LbLine2", "LbLine3" };
    for (size_t i = 0; i < FLines.size(); ++i) {
        FLines[i] = CreateScreenPanel(this, names[i], Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(FLines[i]);
    }
    layout->addStretch();
    FLinks[0] = new TScreenFieldLink(QStringLiteral("ProgName"), [this](const QVariant &V) { FName->setText(V.toString()); }, this);
    for (int i = 1; i <= 3; ++i)
        FLinks[size_t(i)] = new TScreenFieldLink(QStringLiteral("Line%1").arg(i),
            [this, i](const QVariant &V) { FLines[size_t(i - 1)]->setText(V.toString()); }, this);
}

void TFrActProgram::SetDataSet(TObjectDataSet *ProgramInfo)
{
    for (TScreenFieldLink *link : FLinks)
        link->SetDataSet(ProgramInfo);
}

bool TFrActProgram::Connect()
{
    for (TScreenFieldLink *link : FLinks)
        link->SetActive(true);
    return TFrData::Connect();
}

bool TFrActProgram::Disconnect()
{
    for (TScreenFieldLink *link : FLinks)
        link->SetActive(false);
    return TFrData::Disconnect();
}
