#pragma once
// A label's link to one field of a data set: while active it follows the data set's
// first row and hands the field's value on whenever it differs from the last one handed
// on (the first value after activation always). A data set without rows is inactive:
// the link then hands on nothing and the screen keeps its last text.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

#include "MachineSpecific/OvObjectDataSet.h"

class TScreenFieldLink : public QObject
{
    Q_OBJECT
public:
    TScreenFieldLink(const QString &FieldName, std::function<void(const QVariant &)> OnValue,
                     QObject *Parent = nullptr);

    void SetDataSet(TObjectDataSet *Value);
    TObjectDataSet *DataSet() const { return FDataSet; }
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // The data set has a row to show.
    bool HasRow() const;
    QVariant Value() const;
    // Hands the value on again even when unchanged.
    void Refresh();

private:
    void Hook();
    void Changed(bool Force);
    QString FFieldName;
    std::function<void(const QVariant &)> FOnValue;
    QPointer<TObjectDataSet> FDataSet;
    bool FActive = false;
    bool FHaveValue = false;
    QVariant FLast;
    QMetaObject::Connection FChanged, FReset, FRows, FRowsGone;
};
