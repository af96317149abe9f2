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

// A bookmark finds its object again after inserts and deletes before it.
struct TObjectDataBookmark {
    int Index = -1;
    int Id = -1;
};

struct TObjectDataLocateOptions {
    bool CaseInsensitive = false;
    bool PartialKey = false;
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

    // List operations; each object gets an id of its own (never reused in this set).
    int Add(TObjectData *Object);
    // Index outside the list appends.
    void Insert(int Index, TObjectData *Object);
    void Remove(TObjectData *Object);
    void Delete(int Index);
    void Clear();
    int IndexOf(const TObjectData *Object) const;
    int Count() const { return int(FObjects.size()); }
    TObjectData *Item(int Index) const { return FObjects.at(size_t(Index)).Object; }
    int GetID(int Index) const { return FObjects.at(size_t(Index)).Id; }
    // OriginalIndex when the entry there still has the id, else wherever it went; -1
    // when it is gone.
    int IndexOfID(int Id, int OriginalIndex) const;
    // Several list operations, the views refreshed once at the end (not nested).
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdating; }
    // One object changed: its row is refreshed, when the set holds it.
    void ObjectDataChange(TObjectData *Sender);

    // The current record (-1: before the first) and moving over the records that pass
    // the filter; each answers whether it found one (else the position stays). The
    // filter decides what the cursor, the count and Locate see; the rows stay.
    int Current() const { return FCurrent; }
    TObjectData *CurrentObject() const { return FCurrent >= 0 && FCurrent < Count() ? Item(FCurrent) : nullptr; }
    bool First();
    bool Next();
    bool Prior();
    bool Filtered() const { return FFiltered; }
    // Switching the filter goes to the first record that passes.
    void SetFiltered(bool Value);
    std::function<bool(TObjectData &)> OnFilterRecord;
    // The records that pass the filter (all without one).
    int RecordCount() const;

    using TBookmark = TObjectDataBookmark;
    TBookmark Bookmark() const;
    bool BookmarkValid(const TBookmark &Value) const { return IndexOfID(Value.Id, Value.Index) >= 0; }
    bool GotoBookmark(const TBookmark &Value);
    // By the entries' present positions; a bookmark whose object is gone sorts last.
    int CompareBookmarks(const TBookmark &A, const TBookmark &B) const;

    // The first record (passing the filter) whose named fields equal the values: text
    // fields optionally in any letter case and by their beginning; an unknown field
    // name matches nothing. Locate moves there (a failure leaves the position), Lookup
    // answers the result fields' values (empty without a match) and stays.
    using TLocateOptions = TObjectDataLocateOptions;
    bool Locate(const QStringList &KeyFields, const QVariantList &KeyValues, TLocateOptions Options = {});
    QVariantList Lookup(const QStringList &KeyFields, const QVariantList &KeyValues, const QStringList &ResultFields) const;

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;

private:
    struct TEntry {
        TObjectData *Object; // not owned: the data modules own their objects
        int Id;
    };
    bool Accepted(int Index) const;
    int Find(const QStringList &KeyFields, const QVariantList &KeyValues, TLocateOptions Options) const;

    QList<TObjectDataField> FFields;
    std::vector<TEntry> FObjects;
    int FNextId = 0;
    int FCurrent = -1;
    bool FReadOnly = true;
    bool FUpdating = false;
    bool FFiltered = false;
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
