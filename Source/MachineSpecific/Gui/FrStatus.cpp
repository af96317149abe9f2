#include "MachineSpecific/Gui/FrStatus.h"

#include "MachineSpecific/Gui/ScreenFieldLink.h"
#include "MachineSpecific/Gui/ScreenPanels.h"

#include <QHBoxLayout>

TFrStatus::TFrStatus(QWidget *Parent)
    : TFrData(Parent)
{
    setObjectName(QStringLiteral("FrStatus"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    FStop = CreateScreenPanel(this, "PnlStopCondition", Qt::AlignLeft | Qt::AlignVCenter);
    FProgram = CreateScreenPanel(this, "PnlProgramStatus");
    FChannel = CreateScreenPanel(this, "PnlChannelStatus");
    layout->addWidget(FStop, 1);
    layout->addWidget(FProgram);
    layout->addWidget(FChannel);
    FitOperatorPanel(false, 1024);
    const auto link = [this](const char *Field, QLabel *Label) {
        FLinks.append(new TScreenFieldLink(QString::fromLatin1(Field),
            [Label](const QVariant &V) { Label->setText(V.toString()); }, this));
    };
    link("StopCondition", FStop);
    link("ProgramStatus", FProgram);
    link("ChannelStatus", FChannel);
}

int TFrStatus::PaneWidth(bool OP15, int OP15Width)
{
    if (!OP15 || OP15Width >= 1024)
        return 256;
    return OP15Width >= 800 ? 200 : 160;
}

void TFrStatus::FitOperatorPanel(bool OP15, int OP15Width)
{
    const int width = PaneWidth(OP15, OP15Width);
    FProgram->setFixedWidth(width);
    FChannel->setFixedWidth(width);
}

void TFrStatus::SetDataSet(TObjectDataSet *GeneralState)
{
    for (TScreenFieldLink *link : FLinks)
        link->SetDataSet(GeneralState);
}

bool TFrStatus::Connect()
{
    for (TScreenFieldLink *link : FLinks)
        link->SetActive(true);
    return TFrData::Connect();
}

bool TFrStatus::Disconnect()
{
    for (TScreenFieldLink *link : FLinks)
        link->SetActive(false);
    return TFrData::Disconnect();
}
