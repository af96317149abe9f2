#include "MachineSpecific/Gui/FrActTool.h"

#include "Common/EkLengUnit.h"
#include "MachineSpecific/Gui/ScreenFieldLink.h"
#include "MachineSpecific/Gui/ScreenPanels.h"

#include <QLocale>
#include <QVBoxLayout>

QString ToolDiameterText(double Diameter)
{
    QString text = LengUnit().FormatAsUnit(Diameter);
    const QString separator = QLocale().decimalPoint();
    if (text.contains(separator)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text + LengUnit().Text();
}

TFrActTool::TFrActTool(QWidget *Parent)
    : TFrData(Parent)
{
    setObjectName(QStringLiteral("FrActTool"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(new QLabel(tr("Werkzeug"), this));
    FPane = CreateScreenPanel(this, "PnlTool");
    layout->addWidget(FPane);
    layout->addStretch();
    FTLink = new TScreenFieldLink(QStringLiteral("AktTNumber"), [this](const QVariant &V) {
        FT = V.toInt();
        Rebuild();
    }, this);
    // The control reports edges 1 to 9 (its tools have at most nine): each is shown.
    FDLink = new TScreenFieldLink(QStringLiteral("AktDNumber"), [this](const QVariant &V) {
        FD = V.toInt();
        Rebuild();
    }, this);
    FDiameterLink = new TScreenFieldLink(QStringLiteral("AktDiameter"), [this](const QVariant &V) {
        FDiameter = V.toDouble();
        Rebuild();
    }, this);
    Rebuild();
}

void TFrActTool::SetDataSet(TObjectDataSet *GeneralState)
{
    for (TScreenFieldLink *link : { FTLink, FDLink, FDiameterLink })
        link->SetDataSet(GeneralState);
}

bool TFrActTool::Connect()
{
    for (TScreenFieldLink *link : { FTLink, FDLink, FDiameterLink })
        link->SetActive(true);
    return TFrData::Connect();
}

bool TFrActTool::Disconnect()
{
    for (TScreenFieldLink *link : { FTLink, FDLink, FDiameterLink })
        link->SetActive(false);
    return TFrData::Disconnect();
}

void TFrActTool::Rebuild()
{
    FPane->setText(QStringLiteral("T%1 D%2 ø%3").arg(FT).arg(FD).arg(ToolDiameterText(FDiameter)));
}
