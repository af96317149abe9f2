#include "MachineSpecific/Gui/ScreenFieldLink.h"

#include "MachineSpecific/OvObjectDataSet.h"

TScreenFieldLink::TScreenFieldLink(const QString &FieldName, std::function<void(const QVariant &)> OnValue,
                                   QObject *Parent)
    : QObject(Parent)
    , FFieldName(FieldName)
    , FOnValue(std::move(OnValue))
{
}

void TScreenFieldLink::SetDataSet(TObjectDataSet *Value)
{
    if (Value == FDataSet)
        return;
    FDataSet = Value;
    FHaveValue = false;
    Hook();
}

void TScreenFieldLink::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    FHaveValue = false;
    Hook();
}

bool TScreenFieldLink::HasRow() const
{
    return FDataSet && FDataSet->Count() > 0;
}

QVariant TScreenFieldLink::Value() const
{
    if (!HasRow())
        return {};
    const int column = FDataSet->FieldIndex(FFieldName);
    return column < 0 ? QVariant() : FDataSet->data(FDataSet->index(0, column));
}

void TScreenFieldLink::Refresh()
{
    Changed(true);
}

void TScreenFieldLink::Hook()
{
    for (QMetaObject::Connection *c : { &FChanged, &FReset, &FRows, &FRowsGone })
        disconnect(*c);
    if (!FActive || !FDataSet)
        return;
    const auto changed = [this] { Changed(false); };
    FChanged = connect(FDataSet, &QAbstractItemModel::dataChanged, this, changed);
    FReset = connect(FDataSet, &QAbstractItemModel::modelReset, this, changed);
    FRows = connect(FDataSet, &QAbstractItemModel::rowsInserted, this, changed);
    FRowsGone = connect(FDataSet, &QAbstractItemModel::rowsRemoved, this, changed);
    Changed(true);
}

void TScreenFieldLink::Changed(bool Force)
{
    if (!FActive || !HasRow())
        return;
    QVariant value = Value();
    if (!Force && FHaveValue && value == FLast)
        return;
    FHaveValue = true;
    FLast = value;
    if (FOnValue)
        FOnValue(value);
}
