#include "MachineSpecific/Gui/FrFeedSpeed.h"

#include "MachineSpecific/Gui/ScreenFieldLink.h"
#include "MachineSpecific/Gui/ScreenPanels.h"

#include <QGridLayout>
#include <QLocale>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace
{
// The display format "#0": whole numbers.
QString FeedSpeedText(const QVariant &Value)
{
    return QString::number(std::llround(Value.toDouble()));
}
} // namespace

TFrFeedSpeed::TFrFeedSpeed(QWidget *Parent)
    : TFrData(Parent)
{
    setObjectName(QStringLiteral("FrFeedSpeed"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    grid->addWidget(new QLabel(tr("Soll"), this), 0, 1, Qt::AlignRight);
    grid->addWidget(new QLabel(tr("Ist"), this), 0, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(tr("Vorschub"), this), 1, 0);
    grid->addWidget(new QLabel(tr("Drehzahl"), this), 2, 0);
    const auto value = [this](const char *Name) {
        QLabel *label = CreateScreenPanel(this, Name, Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(52);
        return label;
    };
    FFeedCmd = value("LbFeedCmd");
    FFeedAct = value("LbFeedAct");
    FSpeedCmd = value("LbSpeedCmd");
    FSpeedAct = value("LbSpeedAct");
    grid->addWidget(FFeedCmd, 1, 1);
    grid->addWidget(FFeedAct, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("mm/min"), this), 1, 3);
    grid->addWidget(FSpeedCmd, 2, 1);
    grid->addWidget(FSpeedAct, 2, 2);
    grid->addWidget(new QLabel(tr("UPM"), this), 2, 3);
    FPower = new QProgressBar(this);
    FPower->setObjectName(QStringLiteral("BarSpindlePower"));
    FPower->setRange(0, 100);
    FPower->setValue(0);
    FPower->setTextVisible(false);
    FPower->setMaximumHeight(12);
    grid->addWidget(FPower, 3, 0, 1, 4);
    grid->setRowStretch(4, 1);
    const auto link = [this](const char *Field, QLabel *Label) {
        FLinks.append(new TScreenFieldLink(QString::fromLatin1(Field),
            [Label](const QVariant &V) { Label->setText(FeedSpeedText(V)); }, this));
    };
    link("FeedRate", FFeedCmd);
    link("SpeedRate", FSpeedCmd);
    link("FeedRate", FFeedAct);
    link("SpeedRate", FSpeedAct);
    FLinks.append(new TScreenFieldLink(QStringLiteral("SpindlePower"), [this](const QVariant &V) {
        FPower->setValue(std::clamp(int(std::lround(V.toDouble())), 0, 100));
    }, this));
}

void TFrFeedSpeed::SetDataSets(TObjectDataSet *ActState, TObjectDataSet *CmdState, TObjectDataSet *GeneralState)
{
    FLinks[0]->SetDataSet(CmdState);
    FLinks[1]->SetDataSet(CmdState);
    FLinks[2]->SetDataSet(ActState);
    FLinks[3]->SetDataSet(ActState);
    FLinks[4]->SetDataSet(GeneralState);
}

bool TFrFeedSpeed::Connect()
{
    for (TScreenFieldLink *link : FLinks)
        link->SetActive(true);
    return TFrData::Connect();
}

bool TFrFeedSpeed::Disconnect()
{
    for (TScreenFieldLink *link : FLinks)
        link->SetActive(false);
    return TFrData::Disconnect();
}
