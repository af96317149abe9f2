#pragma once
// The alarm and message line: the first pending alarm (number, text in red, black for
// clear criterion 8, and the icon of its clear criterion from the bitmap folder when that
// file exists), else the program message in green; an arrow while more than one alarm is
// pending (double-click: the alarm list), the transfer progress while a transfer runs and
// a clock while connected. A double-click on the alarm opens its help.

#include "MachineSpecific/Gui/FrData.h"

#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;
class TObjectDataSet;
class TScreenFieldLink;

class TFrMessage : public TFrData
{
    Q_OBJECT
public:
    explicit TFrMessage(QWidget *Parent = nullptr);
    void SetDataSets(TObjectDataSet *Alarm, TObjectDataSet *ProgramInfo);
    // Where the clear criteria's icons ("RESET.ico", ...) are looked for.
    void SetBitmapFolder(const QString &Value) { FBitmapFolder = Value; }

    QLabel *NumberLabel() const { return FNumber; }
    QLabel *TextLabel() const { return FText; }
    QLabel *IconLabel() const { return FIcon; }
    QLabel *ArrowLabel() const { return FArrow; }
    QProgressBar *TransferBar() const { return FTransfer; }
    QLabel *ClockLabel() const { return FClock; }
    // The icon file shown, empty for none.
    const QString &IconFile() const { return FIconFile; }
    bool AlarmShown() const { return FAlarmShown; }

    // Help of the shown alarm (help file, topic); the alarm list.
    std::function<void(const QString &HelpFile, const QString &HelpTopic)> OnHelp;
    std::function<void()> OnShowAlarmList;

protected:
    bool Connect() override;
    bool Disconnect() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FirstAlarmChanged(const QString &Record);
    void ProgMessageChanged(const QString &Text);
    void ShowProgMessage();
    void Tick();
    QLabel *FIcon, *FNumber, *FText, *FArrow, *FClock;
    QProgressBar *FTransfer;
    QList<TScreenFieldLink *> FLinks;
    QTimer FClockTimer;
    QString FBitmapFolder;
    QString FIconFile;
    QString FProgMessage;
    QString FHelpFile, FHelpTopic;
    bool FAlarmShown = false;
};
