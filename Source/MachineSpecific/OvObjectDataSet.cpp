/*
 * Presents data objects owned elsewhere as rows of a Qt table model, their columns read through
 * getter functions from a per-class field table. Entries carry an id beside the pointer, which
 * lets bookmarks survive inserts and deletes, and the navigation, Locate and bookmark calls share
 * one cursor. A wrapper puts an object into a set and routes its OnChange to ObjectDataChange,
 * which emits dataChanged for that row. Between BeginUpdate and EndUpdate, list edits and object
 * changes emit nothing of their own, since the closing model reset refreshes the views.
 */
#include "MachineSpecific/OvObjectDataSet.h"

#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/OvSinumerikTypes.h"

#include <algorithm>

TObjectDataSet::TObjectDataSet(QList<TObjectDataField> Fields, QObject *Parent)
    : QAbstractTableModel(Parent)
    , FFields(std::move(Fields))
{
}

// Linear search ignoring letter case; if two fields share a name, the first wins.
int TObjectDataSet::FieldIndex(const QString &Name) const
{
    for (int i = 0; i < FFields.size(); ++i)
        if (FFields[i].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TObjectDataSet::Add(TObjectData *Object)
{
    const int row = Count();
    Insert(row, Object);
    return row;
}

void TObjectDataSet::Insert(int Index, TObjectData *Object)
{
    // Settled before beginInsertRows, which must be told the row the object will really take.
    if (Index < 0 || Index > Count())
        Index = Count();
    if (!FUpdating)
        beginInsertRows(QModelIndex(), Index, Index);
    FObjects.insert(FObjects.begin() + Index, TEntry { Object, FNextId++ });
    // Keeps the cursor on the same object: at row 2, an insert at row 1 moves it to 3. A cursor of
    // -1 stays before the first record.
    if (FCurrent >= Index)
        ++FCurrent;
    if (!FUpdating)
        endInsertRows();
}

void TObjectDataSet::Remove(TObjectData *Object)
{
    const int row = IndexOf(Object);
    if (row >= 0)
        Delete(row);
}

void TObjectDataSet::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    if (!FUpdating)
        beginRemoveRows(QModelIndex(), Index, Index);
    FObjects.erase(FObjects.begin() + Index);
    // Count() is already the reduced size here. With three rows and the cursor on 2, deleting row
    // 0 or row 2 gives 1. Deleting the current row when it is not the last keeps the index, which
    // then means the following object; deleting the only row gives -1.
    if (FCurrent > Index || FCurrent >= Count())
        --FCurrent;
    if (!FUpdating)
        endRemoveRows();
}

void TObjectDataSet::Clear()
{
    if (!FUpdating)
        beginResetModel();
    FObjects.clear();
    FCurrent = -1;
    if (!FUpdating)
        endResetModel();
}

// Compares pointers, so an object added twice is found at its first row, and Remove takes out just
// that entry.
int TObjectDataSet::IndexOf(const TObjectData *Object) const
{
    const auto it = std::find_if(FObjects.begin(), FObjects.end(), [Object](const TEntry &e) { return e.Object == Object; });
    return it == FObjects.end() ? -1 : int(it - FObjects.begin());
}

int TObjectDataSet::IndexOfID(int Id, int OriginalIndex) const
{
    // Shortcut for an entry that has not moved; the id check keeps it from accepting another
    // object that slid into the row.
    if (OriginalIndex >= 0 && OriginalIndex < Count() && FObjects[size_t(OriginalIndex)].Id == Id)
        return OriginalIndex;
    const auto it = std::find_if(FObjects.begin(), FObjects.end(), [Id](const TEntry &e) { return e.Id == Id; });
    return it == FObjects.end() ? -1 : int(it - FObjects.begin());
}

void TObjectDataSet::BeginUpdate()
{
    // The bracket is a flag, not a count: a repeated call must not start a second model reset, and
    // the first EndUpdate closes the bracket.
    if (FUpdating)
        return;
    FUpdating = true;
    beginResetModel();
}

void TObjectDataSet::EndUpdate()
{
    if (!FUpdating)
        return;
    FUpdating = false;
    endResetModel();
}

void TObjectDataSet::ObjectDataChange(TObjectData *Sender)
{
    // While the list is being updated the end of the update refreshes everything.
    if (FUpdating)
        return;
    // A null sender stands for the whole set, so all cells are reported as changed. An empty set
    // has no valid corner cells to report.
    if (!Sender) {
        if (Count() > 0)
            Q_EMIT dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1));
        return;
    }
    const int row = IndexOf(Sender);
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool TObjectDataSet::Accepted(int Index) const
{
    // A filter that is switched on but has no predicate accepts all rows.
    return !FFiltered || !OnFilterRecord || OnFilterRecord(*Item(Index));
}

bool TObjectDataSet::First()
{
    for (int i = 0; i < Count(); ++i)
        if (Accepted(i)) {
            FCurrent = i;
            return true;
        }
    return false;
}

bool TObjectDataSet::Next()
{
    // From -1 the search begins at row 0, so Next on a fresh set acts like First.
    for (int i = FCurrent + 1; i < Count(); ++i)
        if (Accepted(i)) {
            FCurrent = i;
            return true;
        }
    return false;
}

bool TObjectDataSet::Prior()
{
    // From -1 or 0 the loop does not run, and the position stays.
    for (int i = std::min(FCurrent, Count()) - 1; i >= 0; --i)
        if (Accepted(i)) {
            FCurrent = i;
            return true;
        }
    return false;
}

void TObjectDataSet::SetFiltered(bool Value)
{
    FFiltered = Value;
    // First leaves the cursor alone when nothing passes, so it is reset beforehand; otherwise it
    // could remain on a record the filter rejects.
    FCurrent = -1;
    First();
}

int TObjectDataSet::RecordCount() const
{
    if (!FFiltered || !OnFilterRecord)
        return Count();
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        if (Accepted(i))
            ++count;
    return count;
}

TObjectDataSet::TBookmark TObjectDataSet::Bookmark() const
{
    // Without a current record the bookmark keeps id -1. Ids start at 0, so such a bookmark
    // matches no entry.
    if (FCurrent < 0 || FCurrent >= Count())
        return {};
    return TBookmark { FCurrent, GetID(FCurrent) };
}

bool TObjectDataSet::GotoBookmark(const TBookmark &Value)
{
    // Resolved by id, so the cursor lands on the object's present row. The filter is not consulted
    // here.
    const int index = IndexOfID(Value.Id, Value.Index);
    if (index < 0)
        return false;
    FCurrent = index;
    return true;
}

int TObjectDataSet::CompareBookmarks(const TBookmark &A, const TBookmark &B) const
{
    const int a = IndexOfID(A.Id, A.Index);
    const int b = IndexOfID(B.Id, B.Index);
    if (a < 0 && b < 0)
        return 0;
    if (a < 0)
        return 1;
    if (b < 0)
        return -1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int TObjectDataSet::Find(const QStringList &KeyFields, const QVariantList &KeyValues, TLocateOptions Options) const
{
    // With no keys the field loop below would accept the first record, so an empty key list is
    // refused, as are lists of unequal length.
    if (KeyFields.isEmpty() || KeyFields.size() != KeyValues.size())
        return -1;
    std::vector<int> fields;
    for (const QString &name : KeyFields) {
        const int f = FieldIndex(name);
        if (f < 0)
            return -1;
        fields.push_back(f);
    }
    const Qt::CaseSensitivity cs = Options.CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < Count(); ++i) {
        if (!Accepted(i))
            continue;
        bool all = true;
        for (size_t k = 0; k < fields.size() && all; ++k) {
            const QVariant value = FFields[fields[k]].Get(*Item(i));
            const QVariant &key = KeyValues[qsizetype(k)];
            // The type of the field's value, not that of the key, picks the comparison; for text
            // fields the key is converted to text.
            if (value.typeId() == QMetaType::QString) {
                QString text = value.toString();
                const QString wanted = key.toString();
                // The field text is cut to the key's length: key "DRI" against "DRILL" compares
                // "DRI" with "DRI". A key longer than the text does not match, and an empty
                // partial key matches any text.
                if (Options.PartialKey && wanted.size() < text.size())
                    text.truncate(wanted.size());
                all = text.compare(wanted, cs) == 0;
            } else {
                all = value == key;
            }
        }
        if (all)
            return i;
    }
    return -1;
}

bool TObjectDataSet::Locate(const QStringList &KeyFields, const QVariantList &KeyValues, TLocateOptions Options)
{
    const int found = Find(KeyFields, KeyValues, Options);
    if (found < 0)
        return false;
    FCurrent = found;
    return true;
}

QVariantList TObjectDataSet::Lookup(const QStringList &KeyFields, const QVariantList &KeyValues,
                                    const QStringList &ResultFields) const
{
    const int found = Find(KeyFields, KeyValues, {});
    if (found < 0)
        return {};
    QVariantList result;
    for (const QString &name : ResultFields) {
        const int f = FieldIndex(name);
        // An unknown result name gives an invalid QVariant in its place, so the answers stay
        // aligned with ResultFields.
        result.append(f < 0 ? QVariant() : FFields[f].Get(*Item(found)));
    }
    return result;
}

int TObjectDataSet::rowCount(const QModelIndex &Parent) const
{
    // The table is flat: only the invisible root has rows, and a cell used as parent has none.
    return Parent.isValid() ? 0 : Count();
}

int TObjectDataSet::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(FFields.size());
}

QVariant TObjectDataSet::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= Count() || Index.column() >= FFields.size()
        || (Role != Qt::DisplayRole && Role != Qt::EditRole))
        return {};
    return FFields[Index.column()].Get(*Item(Index.row()));
}

QVariant TObjectDataSet::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < FFields.size())
        return FFields[Section].Name;
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

bool TObjectDataSet::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    // The set is read-only until SetReadOnly(false), and even then only fields with a setter take
    // a value. True means the setter ran; the row is refreshed through ObjectDataChange once the
    // object reports a change.
    if (FReadOnly || Role != Qt::EditRole || !Index.isValid() || Index.row() >= Count())
        return false;
    const TObjectDataField &field = FFields[Index.column()];
    if (!field.Set)
        return false;
    field.Set(*Item(Index.row()), Value);
    return true;
}

Qt::ItemFlags TObjectDataSet::flags(const QModelIndex &Index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(Index);
    // Matches the conditions in setData, so views offer editing only where a setter exists.
    if (!FReadOnly && Index.isValid() && FFields[Index.column()].Set)
        f |= Qt::ItemIsEditable;
    return f;
}

TObjectDataWrapper::~TObjectDataWrapper()
{
    // The change handler captures this wrapper, so it has to be removed before the wrapper goes.
    // The bound object and data set must still exist at this point, as both are used.
    Unbind();
}

void TObjectDataWrapper::Unbind()
{
    if (!FObject)
        return;
    FObject->OnChange = nullptr;
    if (FDataSet)
        FDataSet->Remove(FObject);
}

void TObjectDataWrapper::Bind()
{
    if (!FObject)
        return;
    if (FDataSet)
        FDataSet->Add(FObject);
    // OnChange holds a single handler, so this replaces whatever was set before, and an object
    // reports through one wrapper at a time.
    FObject->OnChange = [this](TObjectData *Sender) {
        if (FDataSet)
            FDataSet->ObjectDataChange(Sender);
    };
}

void TObjectDataWrapper::SetDataSet(TObjectDataSet *Value)
{
    if (Value == FDataSet)
        return;
    // Has to run while FDataSet still names the old set, or the object would stay listed there.
    // Bind then appends it to the new set under a new id.
    Unbind();
    FDataSet = Value;
    Bind();
}

void TObjectDataWrapper::SetObjectData(TObjectData *Value)
{
    if (Value == FObject)
        return;
    Unbind();
    FObject = Value;
    Bind();
}

namespace {
template <class T, class R> std::function<QVariant(TObjectData &)> FieldGetter(R (T::*Getter)() const)
{
    // The cast is unchecked, so a field table belongs only in data sets whose objects are of its
    // class.
    return [Getter](TObjectData &O) { return QVariant::fromValue((static_cast<T &>(O).*Getter)()); };
}
} // namespace

QList<TObjectDataField> GeneralStateFields()
{
    using G = TGeneralStateData;
    // The order of the entries is the column order of the model; FieldIndex, Locate and Lookup go
    // by name instead.
    return {
        {"AktTNumber", FieldGetter(&G::AktTNumber), {}},
        {"AktDNumber", FieldGetter(&G::AktDNumber), {}},
        {"AktRadius", FieldGetter(&G::AktRadius), {}},
        {"AktDiameter", FieldGetter(&G::AktDiameter), {}},
        {"OperatingMode", FieldGetter(&G::OperatingMode), {}},
        {"ProgramStatus", FieldGetter(&G::ProgramStatus), {}},
        {"ChannelStatus", FieldGetter(&G::ChannelStatus), {}},
        {"StopCondition", FieldGetter(&G::StopCondition), {}},
        {"SingleBlock", FieldGetter(&G::SingleBlock), {}},
        {"FeedOverride", FieldGetter(&G::FeedOverride), {}},
        {"SpeedOverride", FieldGetter(&G::SpeedOverride), {}},
        {"SpindlePower", FieldGetter(&G::SpindlePower), {}},
        // Editing the jog increment sends it to the control.
        {"JogVarIncrSize", FieldGetter(&G::JogVarIncrSize),
         [](TObjectData &O, const QVariant &V) { static_cast<G &>(O).WriteJogVarIncrSize(V.toDouble()); }},
        {"ActIncrVal", FieldGetter(&G::ActIncrVal), {}},
    };
}

QList<TObjectDataField> AlarmFields()
{
    using A = TAlarmData;
    return {
        {"AlarmCount", FieldGetter(&A::AlarmCount), {}},
        {"FirstAlarm", FieldGetter(&A::FirstAlarm), {}},
        {"ProgMessage", FieldGetter(&A::ProgMessage), {}},
        {"DialogAlarm", FieldGetter(&A::DialogAlarm), {}},
        {"MZ1", FieldGetter(&A::MZ1), {}},
        {"MZ2", FieldGetter(&A::MZ2), {}},
        {"AlarmListChanged", FieldGetter(&A::AlarmListChanged), {}},
        {"AlarmProtocolChanged", FieldGetter(&A::AlarmProtocolChanged), {}},
    };
}

QList<TObjectDataField> ProgramFields()
{
    // Line takes an argument, which FieldGetter's pointer type cannot carry, so each column
    // captures its own line number.
    const auto line = [](int I) { return [I](TObjectData &O) { return QVariant(static_cast<TProgramData &>(O).Line(I)); }; };
    return {
        {"Line1", line(1), {}},
        {"Line2", line(2), {}},
        {"Line3", line(3), {}},
        {"ProgName", FieldGetter(&TProgramData::ProgName), {}},
        {"TransferState", FieldGetter(&TProgramData::TransferState), {}},
    };
}

QList<TObjectDataField> StateFields()
{
    return {
        {"FeedRate", FieldGetter(&TStateData::Feedrate), {}},
        {"SpeedRate", FieldGetter(&TStateData::SpeedRate), {}},
    };
}

QList<TObjectDataField> AxisStateFields()
{
    using X = TAxisStateData;
    return {
        {"AxUnit", FieldGetter(&X::AxUnit), {}},
        {"ActPos", FieldGetter(&X::ActPos), {}},
        {"CmdPos", FieldGetter(&X::CmdPos), {}},
        {"MksPos", FieldGetter(&X::MKSPos), {}},
        {"DistToGo", FieldGetter(&X::DistToGo), {}},
        {"DisplayName", FieldGetter(&X::DisplayName), {}},
    };
}
