#include "MachineSpecific/Gui/FrActOptions.h"

#include "MachineSpecific/Gui/ScreenFieldLink.h"
#include "MachineSpecific/Gui/ScreenPanels.h"

#include <QApplication>

#include <algorithm>
#include <QVBoxLayout>

TFrActOptions::TFrActOptions(QWidget *Parent)
    : TFrData(Parent)
{
    setObjectName(QStringLiteral("FrActOptions"));
    FMode = CreateScreenPanel(this, "PnlOperatingMode");
    FOverride = CreateScreenPanel(this, "PnlFeedOverride");
    FSingleBlock = CreateScreenPanel(this, "PnlSingleBlock");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QLabel *panel : { FMode, FOverride, FSingleBlock })
        layout->addWidget(panel);
    FModeLink = new TScreenFieldLink(QStringLiteral("OperatingMode"),
        [this](const QVariant &V) { ShowMode(V.toString()); }, this);
    // The colours follow the mode's number, which the link to the text does not see.
    FModeIntLink = new TScreenFieldLink(QStringLiteral("OperatingModeInt"), [this](const QVariant &V) {
        FModeInt = V.toInt();
        ShowMode(FMode->text());
    }, this);
    FOverrideLink = new TScreenFieldLink(QStringLiteral("FeedOverride"),
        [this](const QVariant &V) { ShowOverride(V.toInt()); }, this);
    FSingleBlockLink = new TScreenFieldLink(QStringLiteral("SingleBlock"),
        [this](const QVariant &V) { ShowSingleBlock(V.toBool()); }, this);
    ShowSingleBlock(false);
}

void TFrActOptions::SetDataSet(TObjectDataSet *GeneralState)
{
    for (TScreenFieldLink *link : { FModeLink, FModeIntLink, FOverrideLink, FSingleBlockLink })
        link->SetDataSet(GeneralState);
}

void TFrActOptions::SetSingleBlockVisible(bool Value)
{
    FSingleBlock->setVisible(Value);
}

QColor TFrActOptions::OverrideColor(int Percent)
{
    return QColor(0, std::clamp(135 + Percent, 0, 255), 255);
}

bool TFrActOptions::Connect()
{
    for (TScreenFieldLink *link : { FModeIntLink, FModeLink, FOverrideLink, FSingleBlockLink })
        link->SetActive(true);
    return TFrData::Connect();
}

bool TFrActOptions::Disconnect()
{
    for (TScreenFieldLink *link : { FModeLink, FModeIntLink, FOverrideLink, FSingleBlockLink })
        link->SetActive(false);
    return TFrData::Disconnect();
}

void TFrActOptions::ShowMode(const QString &Text)
{
    FMode->setText(Text);
    switch (FModeInt) {
    case 0: SetPanelColors(FMode, QColor(0, 255, 0), Qt::black); break;
    case 1: SetPanelColors(FMode, QColor(255, 255, 0), Qt::black); break;
    case 2: SetPanelColors(FMode, QColor(0, 0, 255), QColor(255, 255, 0)); break;
    default: break; // other modes keep their colours
    }
}

void TFrActOptions::ShowOverride(int Percent)
{
    FOverride->setText(QString::number(Percent) + QLatin1Char('%'));
    SetPanelColors(FOverride, OverrideColor(Percent), Qt::black);
}

void TFrActOptions::ShowSingleBlock(bool On)
{
    if (On) {
        FSingleBlock->setText(QStringLiteral("SBL"));
        SetPanelColors(FSingleBlock, QColor(92, 212, 247), Qt::black);
    } else {
        FSingleBlock->clear();
        SetPanelColors(FSingleBlock, QApplication::palette().color(QPalette::Button), Qt::black);
    }
}
