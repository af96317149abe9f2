#include "MachineSpecific/Gui/FrMessage.h"

#include "MachineSpecific/Gui/ScreenFieldLink.h"
#include "MachineSpecific/Gui/ScreenPanels.h"
#include "MachineSpecific/OvAlarmRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPixmap>
#include <QProgressBar>
#include <QTime>

#include <algorithm>

TFrMessage::TFrMessage(QWidget *Parent)
    : TFrData(Parent)
    , FBitmapFolder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Bitmaps")))
{
    setObjectName(QStringLiteral("FrMessage"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    FIcon = new QLabel(this);
    FIcon->setObjectName(QStringLiteral("ImgAlarm"));
    FIcon->setFixedSize(24, 24);
    FIcon->setScaledContents(true);
    FIcon->hide();
    FNumber = CreateScreenPanel(this, "LbAlarmNumber");
    FNumber->setFixedWidth(70);
    FText = CreateScreenPanel(this, "LbAlarmText", Qt::AlignLeft | Qt::AlignVCenter);
    FArrow = new QLabel(QStringLiteral("▼"), this);
    FArrow->setObjectName(QStringLiteral("ImgArrow"));
    FArrow->hide();
    FTransfer = new QProgressBar(this);
    FTransfer->setObjectName(QStringLiteral("BarTransfer"));
    FTransfer->setRange(0, 100);
    FTransfer->setFixedWidth(100);
    FTransfer->hide();
    FClock = CreateScreenPanel(this, "PnlClock");
    FClock->setFixedWidth(70);
    layout->addWidget(FIcon);
    layout->addWidget(FNumber);
    layout->addWidget(FText, 1);
    layout->addWidget(FArrow);
    layout->addWidget(FTransfer);
    layout->addWidget(FClock);
    for (QLabel *label : { FNumber, FText, FArrow })
        label->installEventFilter(this);
    FClockTimer.setInterval(1000);
    connect(&FClockTimer, &QTimer::timeout, this, &TFrMessage::Tick);

    FLinks.append(new TScreenFieldLink(QStringLiteral("AlarmCount"),
        [this](const QVariant &V) { FArrow->setVisible(V.toInt() > 1); }, this));
    FLinks.append(new TScreenFieldLink(QStringLiteral("FirstAlarm"),
        [this](const QVariant &V) { FirstAlarmChanged(V.toString()); }, this));
    FLinks.append(new TScreenFieldLink(QStringLiteral("ProgMessage"),
        [this](const QVariant &V) { ProgMessageChanged(V.toString()); }, this));
    FLinks.append(new TScreenFieldLink(QStringLiteral("TransferState"), [this](const QVariant &V) {
        FTransfer->setValue(std::clamp(V.toInt(), 0, 100));
        FTransfer->setVisible(V.toInt() > 0);
    }, this));
}

void TFrMessage::SetDataSets(TObjectDataSet *Alarm, TObjectDataSet *ProgramInfo)
{
    for (int i = 0; i < 3; ++i)
        FLinks[i]->SetDataSet(Alarm);
    FLinks[3]->SetDataSet(ProgramInfo);
}

bool TFrMessage::Connect()
{
    for (TScreenFieldLink *link : FLinks)
        link->SetActive(true);
    Tick();
    FClockTimer.start();
    return TFrData::Connect();
}

bool TFrMessage::Disconnect()
{
    FClockTimer.stop();
    for (TScreenFieldLink *link : FLinks)
        link->SetActive(false);
    return TFrData::Disconnect();
}

void TFrMessage::Tick()
{
    FClock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void TFrMessage::FirstAlarmChanged(const QString &Record)
{
    const TFirstAlarmDisplay display = FirstAlarmDisplay(Record);
    FAlarmShown = display.Shown;
    if (!display.Shown) {
        FHelpFile.clear();
        FHelpTopic.clear();
        ShowProgMessage();
        return;
    }
    FHelpFile = display.Record.HelpFile;
    FHelpTopic = display.Record.HelpTopic;
    FNumber->setText(QString::number(display.Record.Number));
    FText->setText(display.Record.Text);
    SetPanelColors(FText, palette().color(QPalette::Window), display.Red ? QColor(Qt::red) : QColor(Qt::black));
    FIconFile.clear();
    if (!display.Icon.isEmpty()) {
        const QString file = QDir(FBitmapFolder).filePath(display.Icon + QStringLiteral(".ico"));
        if (QFileInfo(file).isFile())
            FIconFile = file;
    }
    FIcon->setPixmap(FIconFile.isEmpty() ? QPixmap() : QPixmap(FIconFile));
    FIcon->setVisible(!FIconFile.isEmpty());
}

void TFrMessage::ProgMessageChanged(const QString &Text)
{
    const QString trimmed = Text.trimmed();
    if (trimmed == FProgMessage)
        return;
    FProgMessage = trimmed;
    if (!FAlarmShown)
        ShowProgMessage();
}

void TFrMessage::ShowProgMessage()
{
    FNumber->clear();
    FIconFile.clear();
    FIcon->clear();
    FIcon->hide();
    FText->setText(FProgMessage);
    SetPanelColors(FText, palette().color(QPalette::Window), FProgMessage.isEmpty() ? QColor(Qt::black) : QColor(0, 128, 0));
}

bool TFrMessage::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::MouseButtonDblClick) {
        if (Watched == FArrow) {
            if (OnShowAlarmList)
                OnShowAlarmList();
        } else if (FAlarmShown && OnHelp) {
            OnHelp(FHelpFile, FHelpTopic);
        }
        return true;
    }
    return TFrData::eventFilter(Watched, Event);
}
