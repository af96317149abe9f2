#pragma once
// The list of pending alarms: number, time and text of each, refreshed when the alarm
// data object brings a new list while the frame is connected. A double-click asks for
// the alarm's help.

#include "MachineSpecific/Gui/FrData.h"
#include "MachineSpecific/OvAlarmRecords.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTreeWidget;
class TAlarmData;
class TObjectDataSet;

// The alarm data object of a data set (its first row); none when the set is empty or
// holds no alarm data.
TAlarmData *AlarmDataOf(const TObjectDataSet *DataSet);

class TFrAlarmList : public QWidget, public virtual IConnectable
{
    Q_OBJECT
public:
    explicit TFrAlarmList(QWidget *Parent = nullptr);
    ~TFrAlarmList() override;

    // The alarm data set; not owned. Changes reach the frame only while it is connected.
    void SetDataSet(TObjectDataSet *Value);
    bool GetConnected() const override { return FConnected; }
    void SetConnected(bool Value) override;
    // Rebuilds the list from the current text.
    void RefreshData() override;

    QTreeWidget *AlarmList() const { return FList; }
    // Help file and topic of a shown alarm; the form decides how help is opened.
    std::function<void(const QString &HelpFile, const QString &HelpTopic)> OnHelp;

private:
    void DataChanged();
    void Fill(const QString &Text);
    void Hook();
    QTreeWidget *FList = nullptr;
    QPointer<TObjectDataSet> FDataSet;
    QMetaObject::Connection FChanged, FReset;
    bool FConnected = false;
    bool FHaveText = false;
    QString FLastText;
};

// The window of the alarm list: showing it connects the frame, hiding it disconnects.
class TAlarmListForm : public QWidget
{
    Q_OBJECT
public:
    explicit TAlarmListForm(QWidget *Parent = nullptr);
    TFrAlarmList *Frame() const { return FFrame; }
    bool GetConnected() const;
    void SetConnected(bool Value);

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    TFrAlarmList *FFrame = nullptr;
};
