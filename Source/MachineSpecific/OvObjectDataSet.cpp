#include "MachineSpecific/OvObjectDataSet.h"

#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/OvSinumerikTypes.h"

#include <algorithm>

TObjectDataSet::TObjectDataSet(QList<TObjectDataField> Fields, QObject *Parent)
    : QAbstractTableModel(Parent)
    , FFields(std::move(Fields))
{
}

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
    beginInsertRows(QModelIndex(), row, row);
    FObjects.push_back(Object);
    endInsertRows();
    return row;
}

void TObjectDataSet::Remove(TObjectData *Object)
{
    const int row = IndexOf(Object);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    FObjects.erase(FObjects.begin() + row);
    endRemoveRows();
}

int TObjectDataSet::IndexOf(const TObjectData *Object) const
{
    const auto it = std::find(FObjects.begin(), FObjects.end(), Object);
    return it == FObjects.end() ? -1 : int(it - FObjects.begin());
}

void TObjectDataSet::ObjectDataChange(TObjectData *Sender)
{
    if (!Sender) {
        if (Count() > 0)
            Q_EMIT dataChanged(index(0, 0), index(Count() - 1, columnCount() - 1));
        return;
    }
    const int row = IndexOf(Sender);
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TObjectDataSet::rowCount(const QModelIndex &Parent) const
{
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
    return FFields[Index.column()].Get(*FObjects[size_t(Index.row())]);
}

QVariant TObjectDataSet::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < FFields.size())
        return FFields[Section].Name;
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

bool TObjectDataSet::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    if (FReadOnly || Role != Qt::EditRole || !Index.isValid() || Index.row() >= Count())
        return false;
    const TObjectDataField &field = FFields[Index.column()];
    if (!field.Set)
        return false;
    field.Set(*FObjects[size_t(Index.row())], Value);
    return true;
}

Qt::ItemFlags TObjectDataSet::flags(const QModelIndex &Index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(Index);
    if (!FReadOnly && Index.isValid() && FFields[Index.column()].Set)
        f |= Qt::ItemIsEditable;
    return f;
}

TObjectDataWrapper::~TObjectDataWrapper()
{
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
    FObject->OnChange = [this](TObjectData *Sender) {
        if (FDataSet)
            FDataSet->ObjectDataChange(Sender);
    };
}

void TObjectDataWrapper::SetDataSet(TObjectDataSet *Value)
{
    if (Value == FDataSet)
        return;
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
    return [Getter](TObjectData &O) { return QVariant::fromValue((static_cast<T &>(O).*Getter)()); };
}
} // namespace

QList<TObjectDataField> GeneralStateFields()
{
    using G = TGeneralStateData;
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
