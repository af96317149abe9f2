#pragma once
// The binding layer between the live data objects and the screens: a table model whose
// rows are objects and whose columns are their fields (a field table per class), and
// the wrapper that hooks one object's change notification to its data set. A change
// reaches the screens once per outermost update bracket, and only for an object the
// data set holds.

#include "MachineSpecific/OvObjectData.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>

#include <functional>
#include <vector>

struct TObjectDataField {
    QString Name;
    std::function<QVariant(TObjectData &)> Get;
    // Empty: the field is read-only.
    std::function<void(TObjectData &, const QVariant &)> Set;
};

class TObjectDataSet : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TObjectDataSet(QList<TObjectDataField> Fields, QObject *Parent = nullptr);

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // -1 when no field has the name.
    int FieldIndex(const QString &Name) const;
    const QList<TObjectDataField> &Fields() const { return FFields; }

    int Add(TObjectData *Object);
    void Remove(TObjectData *Object);
    int IndexOf(const TObjectData *Object) const;
    int Count() const { return int(FObjects.size()); }
    TObjectData *Item(int Index) const { return FObjects.at(size_t(Index)); }
    // One object changed: its row is refreshed, when the set holds it.
    void ObjectDataChange(TObjectData *Sender);

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

private:
    QList<TObjectDataField> FFields;
    std::vector<TObjectData *> FObjects; // not owned: the data modules own their objects
    bool FReadOnly = true;
};

// Binds one data object to a data set: adds it and hooks its change notification.
class TObjectDataWrapper
{
public:
    TObjectDataWrapper() = default;
    ~TObjectDataWrapper();
    TObjectDataWrapper(const TObjectDataWrapper &) = delete;
    TObjectDataWrapper &operator=(const TObjectDataWrapper &) = delete;

    void SetDataSet(TObjectDataSet *Value);
    void SetObjectData(TObjectData *Value);
    TObjectData *ObjectData() const { return FObject; }

private:
    void Unbind();
    void Bind();
    TObjectDataSet *FDataSet = nullptr;
    TObjectData *FObject = nullptr;
};

// The fields the operator screens show of the machine-state objects.
class TGeneralStateData;
class TAlarmData;
class TProgramData;
class TStateData;
class TAxisStateData;
QList<TObjectDataField> GeneralStateFields();
QList<TObjectDataField> AlarmFields();
QList<TObjectDataField> ProgramFields();
QList<TObjectDataField> StateFields();
QList<TObjectDataField> AxisStateFields();
