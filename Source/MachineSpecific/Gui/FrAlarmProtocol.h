#pragma once
// The alarm protocol: the alarms that came ("+") and went ("-"), in the order the control
// keeps them (from its continuation marker on, then from the start). The protocol is
// asked for when the frame connects and on "Refresh", and shown when it arrives.

#include "MachineSpecific/Gui/FrData.h"

#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTreeWidget;
class TObjectDataSet;

class TFrAlarmProtocol : public QWidget, public virtual IConnectable
{
    Q_OBJECT
public:
    explicit TFrAlarmProtocol(QWidget *Parent = nullptr);

    // The alarm data set; not owned.
    void SetDataSet(TObjectDataSet *Value);
    bool GetConnected() const override { return FConnected; }
    void SetConnected(bool Value) override;
    // Asks the control for the protocol again (only while connected).
    void RefreshData() override;

    void FillAlarmProtocol(const QStringList &Lines);
    QTreeWidget *ProtocolList() const { return FList; }
    std::function<void(const QString &HelpFile, const QString &HelpTopic)> OnHelp;

private:
    void DataChanged();
    void Hook();
    QTreeWidget *FList = nullptr;
    QPointer<TObjectDataSet> FDataSet;
    QMetaObject::Connection FChanged, FReset;
    bool FConnected = false;
    // The protocol is rebuilt when the data object's protocol flag flips.
    bool FHaveFlag = false;
    bool FLastFlag = false;
};
