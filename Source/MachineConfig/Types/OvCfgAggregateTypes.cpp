/*
 * Implements the units a machine is built from: spindles that host tools, magazines, drilling
 * units, units with switchable states and plain carriers, together with their factories and class
 * registration. Units are Qt children of their owner and their geometry objects are linked in
 * parallel, so a change of parent also changes what a placement is relative to. Changes are told
 * to listeners through Notifier(). Units with places list these before their child units in one
 * common index. Magazines enter a global register, through which change spindles find them, by
 * identifier when a stored list names them.
 */
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "Common/OvFileRead.h"
#include "Common/OvCountLimits.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkExceptions.h"
#include "Common/EkGlobalUtilities.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkGeometryObjects.h"
#include "Geometry/EkKonturen.h"
#include "Common/EkColors.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFile>
#include <cmath>
#include <numbers>

namespace
{
// Counts read from files that enlarge arrays: each entry takes at least two bytes, and
// no real unit keeps more than the repetition bound of values.
void CheckAggregateStreamCount(TEkReader &Reader, qint64 Count)
{
    // Both checks run before memory is reserved, so a damaged count fails here and not in a huge
    // resize. With 10 bytes left a count of 5 passes and 6 is refused.
    if (Count > cMaxRepeatCount)
        throw EReadError(RepeatCountTooLargeText(Count));
    if (Count < 0 || Count > Reader.Binary().Remaining() / 2)
        throw EReadError(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
}

// Moves the host's links from Old to New: hosts, notification registration and the
// tool's placement relative to the host.
void RelinkHostedTool(ICfgToolHost *Host, IGeoObject *HostGeo, IAbstractTool *Old, IAbstractTool *New)
{
    // Either side may be null: a null New just takes the tool out, a null Old just fits one. The
    // old tool is detached completely before the new one is linked.
    if (Old) {
        if (IGeoObject *geo = GeoObjectOf(Old))
            geo->SetParent(nullptr);
        Old->RemoveHost(Host);
        SetNotifyRegistration(Old, Host, false);
    }
    if (New) {
        // The host listens to the tool before AddHost runs, so it hears what the tool reports from
        // then on.
        SetNotifyRegistration(New, Host, true);
        New->AddHost(Host);
        if (IGeoObject *geo = GeoObjectOf(New))
            geo->SetParent(HostGeo);
    }
}

bool SameWorkOffset(const TVektor &A, const TVektor &B)
{
    // Compared per axis with a tolerance of 0.001, so rounding noise does not count as a change.
    return std::fabs(A.x - B.x) < 0.001 && std::fabs(A.y - B.y) < 0.001 && std::fabs(A.z - B.z) < 0.001;
}
} // namespace

// --- TCustomAggregate ---------------------------------------------------------------------------

TCustomAggregate::TCustomAggregate(QObject *AOwner)
    : TComponentListComponent(nullptr)
    , FImage(std::make_unique<TImageFileData>(this))
    , FGeoObject(std::make_unique<TEkGeoObject>(this))
    , FRotImageData(std::make_unique<TImageFileData>(this))
{
    // The base constructor gets no owner; the parent is set here, when FGeoObject exists, because
    // LinkToOwner needs it.
    if (AOwner) {
        setParent(AOwner);
        LinkToOwner();
    }
    FCaption = FriendlyName();
}

TCustomAggregate::~TCustomAggregate()
{
    // Destructors of derived units that free their own parts call this earlier as well, so it can
    // run more than once for one object.
    BeforeDestruction();
}

void TCustomAggregate::LinkToOwner()
{
    // An owner that has no geometry leaves the present link as it is.
    if (IGeoObject *ownerGeo = GeoObjectOf(dynamic_cast<IInterface *>(parent())))
        FGeoObject->SetParent(ownerGeo);
}

void TCustomAggregate::ReadFinished()
{
    // The link is made again after reading, for a unit whose parent was set after its
    // construction.
    LinkToOwner();
}

std::unique_ptr<TNotifyProxy> TCustomAggregate::CreateNotifier()
{
    // MagazineNotifier() casts the notifier to this type without a check, so an override in a
    // magazine class must return this type or one derived from it.
    return std::make_unique<TNotifyMagazineProxy>(this);
}

void TCustomAggregate::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    Notifier().NotifyDisplayCaption(this);
}

bool TCustomAggregate::GetAxisControl(int Category)
{
    // A category is a bit number from 0 to 15: category 3 tests mask 8. Values outside that range
    // answer false, and the setter ignores them.
    if (Category < 0 || Category > 15)
        return false;
    return (FAxes.toInt() & (1 << Category)) != 0;
}

void TCustomAggregate::SetAxisControl(int Category, bool Value)
{
    if (Category < 0 || Category > 15)
        return;
    const auto bit = static_cast<OvCfgAxes::TAxisSetElement>(1u << Category);
    FAxes.setFlag(bit, Value);
}

QObject *TCustomAggregate::ImageComponent() const
{
    return FImage.get();
}

QObject *TCustomAggregate::GeoObjectComponent() const
{
    return FGeoObject.get();
}

IGeoObject *TCustomAggregate::GetGeoObject()
{
    return FGeoObject.get();
}

TKontur *TCustomAggregate::GetKontur()
{
    return FImage->GetKontur();
}

// The offset seen from outside is the stored placement plus the active work offset, and the
// setters take the work offset off again. With 100 stored and a work offset of 5 the getter gives
// 105, and setting 105 stores 100.
double TCustomAggregate::GetOffsetX() const { return FGeoObject->OffsetX() + GetWorkOffsetActive().x; }
double TCustomAggregate::GetOffsetY() const { return FGeoObject->OffsetY() + GetWorkOffsetActive().y; }
double TCustomAggregate::GetOffsetZ() const { return FGeoObject->OffsetZ() + GetWorkOffsetActive().z; }
void TCustomAggregate::SetOffsetX(double Value) { FGeoObject->SetOffsetX(Value - GetWorkOffsetActive().x); }
void TCustomAggregate::SetOffsetY(double Value) { FGeoObject->SetOffsetY(Value - GetWorkOffsetActive().y); }
void TCustomAggregate::SetOffsetZ(double Value) { FGeoObject->SetOffsetZ(Value - GetWorkOffsetActive().z); }
double TCustomAggregate::GetRotation() const { return FGeoObject->Rotation(); }
void TCustomAggregate::SetRotation(double Value) { FGeoObject->SetRotation(Value); }
double TCustomAggregate::GetSlope() const { return FGeoObject->Slope(); }
void TCustomAggregate::SetSlope(double Value) { FGeoObject->SetSlope(Value); }

TVektor TCustomAggregate::GetWorkOffset(int Index)
{
    // Work offsets count from 1. Index 0 wraps to a huge unsigned value, so at() throws for it
    // just as it does for an index beyond the end.
    return FWorkOffset.at(static_cast<size_t>(Index - 1));
}

TVektor TCustomAggregate::GetWorkOffsetActive() const
{
    // A selection of 0 or one beyond the count means no offset. The selection may therefore stay
    // as it is while the list shrinks or has not been filled.
    if (FWorkOffsetCount <= 0 || FWorkOffsetSelected <= 0 || FWorkOffsetSelected > FWorkOffsetCount)
        return TVektor {};
    return FWorkOffset[static_cast<size_t>(FWorkOffsetSelected - 1)];
}

void TCustomAggregate::SetWorkOffsetCount(int Value)
{
    if (Value == FWorkOffsetCount)
        return;
    // Negative counts become 0. Growing adds zero vectors and keeps the existing ones; shrinking
    // drops from the end. No listener is told.
    FWorkOffsetCount = std::max(0, Value);
    FWorkOffset.resize(static_cast<size_t>(FWorkOffsetCount), TVektor {});
}

void TCustomAggregate::SetWorkOffset(int Index, const TVektor &Value)
{
    TVektor &stored = FWorkOffset.at(static_cast<size_t>(Index - 1));
    if (SameWorkOffset(stored, Value))
        return;
    stored = Value;
    // Just the selected offset enters the placement, so a change to another one does not move the
    // unit.
    if (Index == FWorkOffsetSelected)
        Notifier().NotifyGeometry(this);
}

void TCustomAggregate::SetWorkOffsetSelected(int Value)
{
    if (Value == FWorkOffsetSelected)
        return;
    // The value is not checked against the count; GetWorkOffsetActive treats an unsuitable one as
    // no offset.
    FWorkOffsetSelected = Value;
    Notifier().NotifyGeometry(this);
}

void TCustomAggregate::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    // A switch of the enabled state is reported as a change of visibility too, so views that
    // listen just to the latter follow.
    Notifier().NotifyEnabled(this);
    Notifier().NotifyVisible(this);
}

QString TCustomAggregate::GetEditClassName()
{
    return FEditClassName.isEmpty() ? ClassName(*this) : FEditClassName;
}

IInterface *TCustomAggregate::GetParent()
{
    return dynamic_cast<IInterface *>(parent());
}

void TCustomAggregate::GeometryChanged(IInterface *Sender)
{
    // Just the unit's own geometry object is passed on, and listeners get the unit as the sender
    // instead of that inner part.
    if (SameInterface<IGeoObject>(Sender, static_cast<IGeoObject *>(FGeoObject.get())))
        Notifier().NotifyGeometry(this);
}

void TCustomAggregate::DisplayGraphicsChanged(IInterface *Sender)
{
    // Either image may report here, the normal one or the rotating one; for listeners both are a
    // change of this unit's picture.
    if (SameInterface<IImageData>(Sender, static_cast<IImageData *>(FImage.get()))
        || SameInterface<IImageData>(Sender, static_cast<IImageData *>(FRotImageData.get())))
        Notifier().NotifyDisplayGraphics(this);
}

IInterface *TCustomAggregate::AddItemType(const void *TypeToken)
{
    EK_ASSERT_MSG(TypeToken != nullptr, QStringLiteral("TCustomAggregate.AddItemType: TypeToken nil not allowed!"));
    // The index -1 appends the new item behind the existing ones.
    return DoInsertItemType(TypeToken, -1);
}

IInterface *TCustomAggregate::InsertItemType(const void *TypeToken, int Index)
{
    EK_ASSERT_MSG(TypeToken != nullptr, QStringLiteral("TCustomAggregate.InsertItemType: TypeToken nil not allowed"));
    return DoInsertItemType(TypeToken, Index);
}

IInterface *TCustomAggregate::CreateSubItem(const void *TypeToken)
{
    // The basic unit creates no sub-items, so DoInsertItemType returns null for it until a derived
    // class overrides this.
    Q_UNUSED(TypeToken);
    return nullptr;
}

IInterface *TCustomAggregate::DoInsertItemType(const void *TypeToken, int Index)
{
    IInterface *item = CreateSubItem(TypeToken);
    auto *component = dynamic_cast<QObject *>(item);
    // An item that is no QObject cannot become a child, so nothing is changed and no notification
    // goes out.
    if (!component)
        return nullptr;
    // From here on the unit owns the new item as its Qt parent.
    component->setParent(this);
    LinkGeoObject(this, item, true);
    // Index counts the child units without the unit's own parts such as image and geometry. For A,
    // B, C and a new D at index 1, B and then C are taken out and appended again, which gives A,
    // D, B, C.
    if (Index >= 0) {
        // Qt keeps children in insertion order: re-append the ones that follow.
        QList<QObject *> children;
        for (QObject *child : this->children())
            if (child != component && !IsOwnPart(child))
                children.append(child);
        for (int i = static_cast<int>(Index); i < children.size(); ++i) {
            // Taking a child out and back in runs childEvent both times, so its geometry link is
            // cut and made again.
            children[i]->setParent(nullptr);
            children[i]->setParent(this);
        }
    }
    // Sent after the reordering, so listeners see the final order.
    Notifier().NotifySubStructure(this);
    return item;
}

void TCustomAggregate::childEvent(QChildEvent *Event)
{
    TComponentListComponent::childEvent(Event);
    // A child unit's placement is relative to this unit while it belongs here.
    if (Event->added()) {
        // The comparison keeps the unit's own geometry object from being made its own parent.
        if (IGeoObject *geo = GeoObjectOf(dynamic_cast<IInterface *>(Event->child())))
            if (FGeoObject && geo != FGeoObject.get())
                geo->SetParent(FGeoObject.get());
    } else if (Event->removed()) {
        // The link is cut just when it still points here; a child that has been linked elsewhere
        // keeps its new link.
        if (IGeoObject *geo = GeoObjectOf(dynamic_cast<IInterface *>(Event->child())))
            if (FGeoObject && geo->GetParent() == FGeoObject.get())
                geo->SetParent(nullptr);
    }
}

bool TCustomAggregate::CopyTo(IInterface *Sink, int Index, bool Perform)
{
    auto *sink = Supports<IComponentSink>(Sink);
    if (!sink)
        return false;
    // In a trial run the sink is asked with the original, which saves making a clone.
    if (!Perform)
        return sink->AcceptComponent(this, Index, false);
    // The clone is owned here until the sink accepts it, so a refusal or an exception leaves
    // nothing behind.
    std::unique_ptr<QObject> copy = CloneComponent(this);
    if (!sink->AcceptComponent(copy.get(), Index, true))
        return false; // the refused copy is freed here
    (void)copy.release(); // the sink owns it now
    return true;
}

bool TCustomAggregate::MoveTo(IInterface *Sink, int Index, bool Perform)
{
    auto *sink = Supports<IComponentSink>(Sink);
    // The unit itself is offered, without a clone; a sink that takes it becomes its new parent.
    return sink && sink->AcceptComponent(this, Index, Perform);
}

QByteArray TCustomAggregate::SaveToData()
{
    return ComponentToData(*this);
}

void TCustomAggregate::Assign(QObject *Source)
{
    // A source that is no aggregate, or null, raises an error before a value is changed.
    auto *source = dynamic_cast<TCustomAggregate *>(Source);
    if (!source)
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                                .arg(Source ? QString::fromLatin1(Source->metaObject()->className())
                                            : QStringLiteral("nil"),
                                    QString::fromLatin1(metaObject()->className())));
    SetCaption(source->FCaption);
    FImage->Assign(*source->FImage);
    FGeoObject->Assign(source->FGeoObject.get());
    // Enabled state, axes and dust position are copied straight into the fields, without the
    // notifications their setters would send.
    FEnabled = source->FEnabled;
    FAxes = source->FAxes;
    FDustControlPos = source->FDustControlPos;
    // The count is set first because SetWorkOffset reaches existing entries only. The selection of
    // this unit is kept, and the source's is not taken over.
    SetWorkOffsetCount(source->FWorkOffsetCount);
    for (int i = 1; i <= FWorkOffsetCount; ++i)
        SetWorkOffset(i, source->FWorkOffset[static_cast<size_t>(i - 1)]);
}

bool TCustomAggregate::IsPropertyStored(const QString &Name) const
{
    // The dust-control position belongs to driven units.
    return Name != QLatin1String("DustControlPos");
}

void TCustomAggregate::DefineProperties(TEkFiler &Filer)
{
    Filer.DefineProperty(
        QStringLiteral("WorkOffset"),
        [this](TEkReader &Reader) {
            // The selection is parked at 0 while the list is rebuilt, so a half-read list
            // contributes no offset to the placement. It is put back on success and on failure.
            const int selected = FWorkOffsetSelected;
            FWorkOffsetSelected = 0;
            try {
                SetWorkOffsetCount(0);
                Reader.ReadListBegin();
                while (!Reader.EndOfList()) {
                    Reader.ReadListBegin();
                    TVektor value;
                    value.x = Reader.ReadFloat();
                    value.y = Reader.ReadFloat();
                    value.z = Reader.ReadFloat();
                    Reader.ReadListEnd();
                    // The list grows as entries arrive, since the stream holds no count: a list of
                    // three-value lists, one per work offset.
                    SetWorkOffsetCount(FWorkOffsetCount + 1);
                    FWorkOffset.back() = value;
                }
                Reader.ReadListEnd();
            } catch (...) {
                FWorkOffsetSelected = selected;
                throw;
            }
            FWorkOffsetSelected = selected;
        },
        [this](TEkWriter &Writer) {
            Writer.WriteListBegin();
            for (const TVektor &value : FWorkOffset) {
                Writer.WriteListBegin();
                Writer.WriteFloat(value.x);
                Writer.WriteFloat(value.y);
                Writer.WriteFloat(value.z);
                Writer.WriteListEnd();
            }
            Writer.WriteListEnd();
        },
        FWorkOffsetCount > 0);
    // The values are written just when at least one differs from 0.
    const bool hasOem = std::any_of(FOemData.begin(), FOemData.end(), [](int v) { return v != 0; });
    Filer.DefineProperty(
        QStringLiteral("OemData"),
        [this](TEkReader &Reader) {
            // Stored form is the count followed by that many integers. If the file holds fewer
            // values than the array, the ones behind keep their contents.
            Reader.ReadListBegin();
            const qint64 count = Reader.ReadInteger();
            CheckAggregateStreamCount(Reader, count);
            // The list never shrinks on reading.
            if (static_cast<size_t>(count) > FOemData.size())
                FOemData.resize(static_cast<size_t>(count));
            for (qint64 i = 0; i < count; ++i)
                FOemData[static_cast<size_t>(i)] = static_cast<int>(Reader.ReadInteger());
            Reader.ReadListEnd();
        },
        [this](TEkWriter &Writer) {
            Writer.WriteListBegin();
            Writer.WriteInteger(static_cast<qint64>(FOemData.size()));
            for (int value : FOemData)
                Writer.WriteInteger(value);
            Writer.WriteListEnd();
        },
        hasOem);
}

// --- TCustomDrive -------------------------------------------------------------------------------

TCustomDrive::TCustomDrive(QObject *AOwner)
    : TCustomAggregate(AOwner)
{
    // A drive starts with the first X, Y and Z axis in addition to the axes it already has.
    SetAxes(Axes() | OvCfgAxes::cAxisX1 | OvCfgAxes::cAxisY1 | OvCfgAxes::cAxisZ1);
}

bool TCustomDrive::IsPropertyStored(const QString &Name) const
{
    // Drives store all properties, including the dust-control position that plain aggregates leave
    // out.
    Q_UNUSED(Name);
    return true;
}

// --- Factories -----------------------------------------------------------------------------------

TAggregateFactory::TAggregateFactory(const QMetaObject *AClass, TCreator ACreator)
    : FClass(AClass)
    , FCreator(std::move(ACreator))
{
    // A factory needs both the class, for its name, and the creator function; without one of them
    // it could not answer later.
    EK_ASSERT(FClass != nullptr && FCreator);
}

QString TAggregateFactory::GetFriendlyName() const
{
    // The name is asked of a temporary unit without an owner, which is freed at once. For a
    // magazine class that unit enters the magazine register and leaves it again, so its clients
    // are told twice.
    const std::unique_ptr<TCustomAggregate> sample(FCreator(nullptr));
    return sample->FriendlyName();
}

QString TAggregateFactory::GetName() const
{
    return QString::fromLatin1(FClass->className());
}

QObject *TAggregateFactory::CreateComponent(QObject *AOwner)
{
    return FCreator(AOwner); // owned by AOwner (Qt parent) or by the caller
}

TAggregateFactoryList::~TAggregateFactoryList()
{
    // The base list holds plain pointers, so the factories leave it before FOwned frees them.
    for (const auto &factory : FOwned)
        UnregisterFactory(factory.get());
}

void TAggregateFactoryList::RegisterAggregateFactory(std::unique_ptr<TAggregateFactory> AFactory)
{
    // Registering a class again replaces its earlier factory, so a class has at most one entry.
    UnregisterAggregateClass(AFactory->AggregateClass());
    RegisterFactory(AFactory.get());
    FOwned.push_back(std::move(AFactory));
}

void TAggregateFactoryList::UnregisterAggregateClass(const QMetaObject &AClass)
{
    // Classes are matched by name and not by the address of their meta object.
    const auto found = std::find_if(FOwned.begin(), FOwned.end(), [&AClass](const auto &f) {
        return f->GetName() == QLatin1String(AClass.className());
    });
    if (found == FOwned.end())
        return;
    // Taken out of the base list first, because the erase below frees the factory.
    UnregisterFactory(found->get());
    FOwned.erase(found);
}

bool TAggregateFactoryList::CanCreate(const QMetaObject &AClass) const
{
    return std::any_of(FOwned.begin(), FOwned.end(), [&AClass](const auto &f) { return f->CanCreate(AClass); });
}

TAggregateFactoryList &AggregateFactoryList()
{
    // Created at the first call, so registration code may run in any order during start-up.
    static TAggregateFactoryList instance;
    return instance;
}

// --- Multi aggregates ----------------------------------------------------------------------------

TCustomMultiAggregate::TCustomMultiAggregate(QObject *AOwner)
    : TCustomMultiAggregate(AOwner, [](QObject *owner) {
        return new TCustomToolPlaces(owner, TAbstractPlaces::CreatorOf<TToolPlace>());
    })
{
}

TCustomMultiAggregate::TCustomMultiAggregate(QObject *AOwner, const TCollectionCreator &ACreator)
    : TCustomDrive(AOwner)
    , FSpindles(ACreator(this))
{
    // Changes in the place collection arrive in SubStructureChanged, which passes them on with
    // this unit as the sender.
    FSpindles->RegisterNotify(this);
}

TCustomMultiAggregate::~TCustomMultiAggregate()
{
    // Deregistering first keeps the clearing below from calling back into a unit that is being
    // torn down. Deleting the collection by hand also takes it off the Qt child list, so it is not
    // deleted again later.
    FSpindles->DeregisterNotify(this);
    FSpindles->Clear();
    BeforeDestruction();
    delete FSpindles;
}

QObject *TCustomMultiAggregate::SpindlesComponent() const
{
    return FSpindles;
}

int TCustomMultiAggregate::SubItemCount()
{
    // Places come first and child units follow. With 3 places and 2 units, index 4 is the second
    // unit.
    return FSpindles->Count() + TCustomDrive::SubItemCount();
}

IInterface *TCustomMultiAggregate::GetSubItem(int Index)
{
    if (Index >= 0 && Index < FSpindles->Count())
        return FSpindles->Items(Index);
    return TCustomDrive::GetSubItem(Index - FSpindles->Count());
}

int TCustomMultiAggregate::IndexOfSubItem(IInterface *Item)
{
    // Places are searched first. The -1 for an unknown child must not be shifted by the place
    // count, or it would look like a valid index.
    const int place = FSpindles->IndexOfSubItem(Item);
    if (place >= 0)
        return place;
    const int child = TCustomDrive::IndexOfSubItem(Item);
    return child < 0 ? -1 : child + FSpindles->Count();
}

void TCustomMultiAggregate::DeleteItem(int Index)
{
    if (Index >= 0 && Index < FSpindles->Count()) {
        // Deleting a place is reported here; an index behind the places goes to the base class
        // with the place count taken off.
        FSpindles->Delete(Index);
        Notifier().NotifySubStructure(this);
        return;
    }
    TCustomDrive::DeleteItem(Index - FSpindles->Count());
}

void TCustomMultiAggregate::Clear()
{
    ClearItems();
}

void TCustomMultiAggregate::SubStructureChanged(IInterface *Sender)
{
    Q_UNUSED(Sender);
    Notifier().NotifySubStructure(this);
}

void TCustomMultiAggregate::MoveSubItem(int Index, int NewIndex)
{
    const int places = FSpindles->Count();
    const int count = SubItemCount();
    // Indices outside the list and a move onto itself are ignored and cause no notification.
    if (Index < 0 || Index >= count || NewIndex < 0 || NewIndex >= count || Index == NewIndex)
        return;
    if (Index < places && NewIndex < places)
        FSpindles->Move(Index, NewIndex);
    else if (Index >= places && NewIndex >= places) {
        // Qt keeps children in insertion order: re-append the units in the new one.
        QList<QObject *> units;
        for (int i = places; i < count; ++i)
            units.append(dynamic_cast<QObject *>(GetSubItem(i)));
        // With 3 places a move from 3 to 4 swaps the first two units. Taking out and appending all
        // units in the new order then brings Qt's child list into line.
        units.move(Index - places, NewIndex - places);
        for (QObject *unit : std::as_const(units)) {
            unit->setParent(nullptr);
            unit->setParent(this);
        }
    } else
        return; // places stay before the units
    Notifier().NotifySubStructure(this);
}

std::vector<TSubItemType> TDrillingUnit::SubItemTypes(int Index)
{
    std::vector<TSubItemType> types;
    // Entries with a null token are carried over as well, so the list keeps its length and order
    // and a kind that does not fit the index stays recognisable.
    for (const TAggregateItemType &type : GetItemTypes(Index))
        types.push_back({ type.Name, type.TypeToken });
    return types;
}

std::vector<TAggregateItemType> TCustomMultiAggregate::GetItemTypes(int Index)
{
    // With an empty list AcceptComponent refuses units from elsewhere; a derived class opens
    // itself by listing the kinds it takes.
    Q_UNUSED(Index);
    return {};
}

IInterface *TCustomMultiAggregate::CreateSubItem(const void *TypeToken)
{
    const auto *meta = static_cast<const QMetaObject *>(TypeToken);
    // The object is made through the registry by class name, so the class has to be registered
    // before a sub-item of it can be created.
    std::unique_ptr<QObject> made = TEkComponentRegistry::Instance().CreateObject(QString::fromLatin1(meta->className()));
    // An object without IInterface is refused; the unique pointer then frees it and the caller
    // gets null.
    auto *item = dynamic_cast<IInterface *>(made.get());
    if (item)
        (void)made.release(); // the caller takes it as a child
    return item;
}

IInterface *TCustomMultiAggregate::DoInsertPlaceOrComponent(const void *TypeToken, int Index)
{
    const auto *meta = static_cast<const QMetaObject *>(TypeToken);
    // A null token stands for a place, as does a class derived from TAbstractPlace.
    if (!meta || meta->inherits(&TAbstractPlace::staticMetaObject)) {
        // The place collection appends: a place is always added after the others.
        TAbstractPlace *place = FSpindles->AddPlace();
        Notifier().NotifySubStructure(this);
        return place;
    }
    // The common index becomes one that counts units alone: with 3 places, index 5 becomes 2 and
    // index 1 becomes 0.
    return DoInsertItemType(TypeToken, Index < 0 ? -1 : std::max(0, Index - FSpindles->Count()));
}

bool TCustomMultiAggregate::AcceptComponent(QObject *AComponent, int Index, bool Perform)
{
    EK_ASSERT(AComponent != nullptr);
    const int places = FSpindles->Count();
    bool allowed = false;
    if (AComponent->parent() == this) {
        // Already a child unit: anywhere after the places.
        allowed = Index < 0 || Index >= places;
    } else {
        // The class must match exactly; a class derived from a listed one is not accepted. Entries
        // with a null token are not allowed at this index.
        for (const TAggregateItemType &type : GetItemTypes(Index))
            if (type.TypeToken && AComponent->metaObject() == type.TypeToken)
                allowed = true;
    }
    // A trial run ends here without having changed anything.
    if (!allowed || !Perform)
        return allowed;
    // From here on this unit is the owner, so a caller holding the component in a unique pointer
    // must release it once true is returned.
    AComponent->setParent(this);
    LinkGeoObject(this, dynamic_cast<IInterface *>(AComponent), true);
    if (Index >= 0) {
        QList<QObject *> following;
        for (QObject *child : children())
            if (child != AComponent && !IsOwnPart(child))
                following.append(child);
        for (int i = std::max(0, Index - places); i < following.size(); ++i) {
            following[i]->setParent(nullptr);
            following[i]->setParent(this);
        }
    }
    Notifier().NotifySubStructure(this);
    return true;
}

void TCustomMultiAggregate::Assign(QObject *Source)
{
    // Called first because it throws when the source is no aggregate at all. A source that is an
    // aggregate without places passes it, and the present places then stay.
    TCustomAggregate::Assign(Source);
    auto *source = qobject_cast<TCustomMultiAggregate *>(Source);
    if (!source)
        return;
    // The places are made anew instead of being matched one by one, so pointers to the old places
    // are no longer valid afterwards.
    FSpindles->Clear();
    for (int i = 0; i < source->FSpindles->Count(); ++i)
        FSpindles->AddPlace()->Assign(*source->FSpindles->Items(i));
}

// --- Drilling units -------------------------------------------------------------------------------

TDrillingSpindle::TDrillingSpindle()
{
    // Vertical drilling: the spindle starts with a slope of 90 degrees, in contrast to the
    // horizontal places, which have slope 0.
    GetGeoObject()->SetSlope(90);
    SetToolEdgeNr(QStringLiteral("1"));
}

TDrillingSpindles::TDrillingSpindles(QObject *AOwner)
    : TCustomDrillingSpindles(AOwner, CreatorOf<TDrillingSpindle>())
{
}

void TDrillingSpindles::NumberNewSpindle(TCustomDrillingSpindle *Spindle, int Index)
{
    TCustomDrillingSpindles::NumberNewSpindle(Spindle, Index);
    bool ok = false;
    // The number continues from the spindle before: after "7" comes "8". For the first spindle,
    // and after a number that is not an integer, counting starts at 1.
    const int before = Index > 0 ? this->Spindle(Index - 1)->ToolPlaceNr().toInt(&ok) : 0;
    Spindle->SetToolPlaceNr(QString::number((ok ? before : 0) + 1));
    // Set after the base class has numbered the spindle, so edge 1 stands whatever the base chose.
    Spindle->SetToolEdgeNr(QStringLiteral("1"));
}

TCustomDrillingUnit::TCustomDrillingUnit(QObject *AOwner)
    : TCustomMultiAggregate(AOwner, [](QObject *owner) { return new TDrillingSpindles(owner); })
{
}

TDrillingUnit::TDrillingUnit(QObject *AOwner)
    : TCustomDrillingUnit(AOwner, [](QObject *owner) { return new TDrillingSpindles(owner); })
{
    InitCaption();
}

std::vector<TAggregateItemType> TDrillingUnit::GetItemTypes(int Index)
{
    const int places = PlaceCount();
    // Place kinds fit up to the end of the places, other units from there on. With 4 places, index
    // 2 allows the vertical spindle alone, 5 the other two, and 4 or -1 all three.
    const bool placeHere = Index <= places;
    const bool unitHere = Index < 0 || Index >= places;
    // The three kinds are listed for each index; a null token marks the ones that are not possible
    // there.
    return {
        { QStringLiteral("Vertikale Bohrspindel"), placeHere ? &TDrillingSpindle::staticMetaObject : nullptr },
        { QStringLiteral("Horizontale Bohrspindel"), unitHere ? &THorizontalDrillingSpindle::staticMetaObject : nullptr },
        { QStringLiteral("Sägespindel"), unitHere ? &TDrillingUnitSawSpindle::staticMetaObject : nullptr },
    };
}

TCustomDrillingUnitAggregate::TCustomDrillingUnitAggregate(QObject *AOwner)
    : TCustomAggregate(AOwner)
{
}

void TCustomDrillingUnitAggregate::SetToolPlaceNr(const QString &Value)
{
    if (Value == FToolPlaceNr)
        return;
    // The hook runs after the value is stored, so an override already reads the new number.
    FToolPlaceNr = Value;
    ToolPlaceNrChanged();
}

void TCustomDrillingUnitAggregate::SetToolSpindleNr(int Value)
{
    if (Value == FToolSpindleNr)
        return;
    FToolSpindleNr = Value;
    ToolSpindleNrChanged();
}

// Fills the placeholders of the caption: "Bohrer" with place number "12" becomes "Bohrer T12".
// Without caption and place number the spindle number is shown, such as "#3".
QString TCustomDrillingUnitAggregate::GetDisplayCaption()
{
    static const QString placeMark = QStringLiteral("<%T>");
    static const QString spindleMark = QStringLiteral("<%#>");
    QString text = Caption();
    const QString place = FToolPlaceNr.trimmed();
    if (!place.isEmpty()) {
        // A caption without the mark gets it appended, so the place number shows up even when the
        // text does not ask for it. Trimming removes the leading blank when the caption is empty.
        if (!text.contains(placeMark, Qt::CaseInsensitive))
            text = (text.trimmed() + QStringLiteral(" T") + placeMark).trimmed();
        text.replace(placeMark, place, Qt::CaseInsensitive);
    }
    if (text.isEmpty())
        text = QStringLiteral("#") + spindleMark;
    // Done last, so that the mark from the fallback text and one in the caption are both replaced.
    text.replace(spindleMark, QString::number(FToolSpindleNr), Qt::CaseInsensitive);
    return text;
}

// Gives the caption with its placeholders unresolved, because the editor changes the template and
// not the filled text. The place mark is added under the same condition as for display.
QString TCustomDrillingUnitAggregate::GetEditCaption()
{
    static const QString placeMark = QStringLiteral("<%T>");
    QString text = Caption();
    if (!FToolPlaceNr.trimmed().isEmpty() && !text.contains(placeMark, Qt::CaseInsensitive))
        text = (text + QStringLiteral(" T") + placeMark).trimmed();
    return text;
}

THorizontalDrillingSpindle::THorizontalDrillingSpindle(QObject *AOwner)
    : TCustomDrillingUnitAggregate(AOwner)
    , FSpindles(new TCustomDrillingSpindles(this, TAbstractPlaces::CreatorOf<TSimpleFixedDrillingSpindle>()))
{
    InitCaption();
    FSpindles->RegisterNotify(this);
    struct TPlaceData {
        const char *Name;
        double OffsetX, Rotation;
        const char *Edge;
        bool Reverse;
    };
    // Two opposite drills on one axis: one at +40 pointing to 0 degrees, the other at -40 pointing
    // to 180 with reversed sense. NormalizeHorizontalSpindles expects this pairing of the first
    // two places.
    const TPlaceData places[] = { { "D1+", 40, 0, "1", false }, { "D2-", -40, 180, "2", true } };
    for (const TPlaceData &data : places) {
        // The cast is sound because the collection was given a creator for this very class.
        auto *place = static_cast<TSimpleFixedDrillingSpindle *>(FSpindles->AddPlace());
        place->SetDisplayName(QString::fromLatin1(data.Name));
        place->SetOffsetX(data.OffsetX);
        place->SetRotation(data.Rotation);
        place->SetSlope(0);
        place->SetToolEdgeNr(QString::fromLatin1(data.Edge));
        place->SetReverseValue(data.Reverse);
    }
}

THorizontalDrillingSpindle::~THorizontalDrillingSpindle()
{
    // Same order as in TCustomMultiAggregate: stop listening, empty the collection, then delete
    // it.
    FSpindles->DeregisterNotify(this);
    FSpindles->Clear();
    BeforeDestruction();
    delete FSpindles;
}

QObject *THorizontalDrillingSpindle::SpindlesComponent() const
{
    return FSpindles;
}

int THorizontalDrillingSpindle::SubItemCount()
{
    return FSpindles->Count() + TCustomAggregate::SubItemCount();
}

IInterface *THorizontalDrillingSpindle::GetSubItem(int Index)
{
    // Places first, then child units, as in TCustomMultiAggregate.
    if (Index >= 0 && Index < FSpindles->Count())
        return FSpindles->Items(Index);
    return TCustomAggregate::GetSubItem(Index - FSpindles->Count());
}

int THorizontalDrillingSpindle::IndexOfSubItem(IInterface *Item)
{
    const int place = FSpindles->IndexOfSubItem(Item);
    if (place >= 0)
        return place;
    const int child = TCustomAggregate::IndexOfSubItem(Item);
    return child < 0 ? -1 : child + FSpindles->Count();
}

void THorizontalDrillingSpindle::SubStructureChanged(IInterface *Sender)
{
    Q_UNUSED(Sender);
    Notifier().NotifySubStructure(this);
}

bool THorizontalDrillingSpindle::IsPropertyStored(const QString &Name) const
{
    // The axes are left out of the file for this unit, so after loading they have the value from
    // construction.
    return Name != QLatin1String("Axes") && TCustomDrillingUnitAggregate::IsPropertyStored(Name);
}

// Brings the first two places to rotations 0 and 180 and moves the turn into the unit itself,
// while the drills stay where they are in space. For an unturned unit, places at 90 and 270 become
// unit 90 with places 0 and 180.
void THorizontalDrillingSpindle::NormalizeHorizontalSpindles()
{
    if (FSpindles->Count() < 2)
        throw EReadError(QCoreApplication::translate("THorizontalDrillingSpindle", "ungültige Daten bei Horizontalbohrspindel"));
    TAbstractPlace *first = FSpindles->Items(0);
    TAbstractPlace *second = FSpindles->Items(1);
    const double r0 = first->GetRotation();
    const double r1 = second->GetRotation();
    // The difference is taken as a direction, so full turns do not matter: 350 and 170 differ by
    // -180, which the next step makes 180.
    double apart = std::remainder(r1 - r0, 360.0); // -180..180
    if (apart <= -180)
        apart += 360;
    // Rounding to whole degrees lets 179.6 pass as opposite; 179.4 is refused as invalid data.
    if (std::lround(apart) != 180)
        throw EReadError(QCoreApplication::translate("THorizontalDrillingSpindle", "ungültige Daten bei Horizontalbohrspindel"));
    // Nothing to do when the first place already points to 0, apart from less than half a degree,
    // which is left as it is.
    if (std::lround(r0) == 0)
        return;
    struct TAbsolute {
        TVektor Position;
        double Rotation, Slope;
    };
    const auto absoluteOf = [](TAbstractPlace *Place) {
        IGeoObject *geo = Place->GetGeoObject();
        ICoordinate *position = geo->AbsolutePosition();
        return TAbsolute { TVektor { position->X(), position->Y(), position->Z() }, geo->AbsoluteRotation(),
            geo->AbsoluteSlope() };
    };
    // Recorded before the unit turns, because the turn swings its places around it.
    const TAbsolute before[] = { absoluteOf(first), absoluteOf(second) };
    GeoObject()->SetRotation(r0);
    first->SetRotation(0);
    second->SetRotation(180);
    TAbstractPlace *places[] = { first, second };
    for (int i = 0; i < 2; ++i) {
        TEkCoordinatePoint point;
        point.SetX(before[i].Position.x);
        point.SetY(before[i].Position.y);
        point.SetZ(before[i].Position.z);
        // Writing the old absolute position back makes the geometry object work out a new offset
        // within the turned unit.
        places[i]->GetGeoObject()->SetAbsolutePosition(&point);
        const TAbsolute after = absoluteOf(places[i]);
        // Turning the unit and resetting the places must cancel out, so direction and slope in
        // space have to be the same as before; full turns are ignored in the comparison.
        EK_ASSERT(std::fabs(std::remainder(after.Rotation - before[i].Rotation, 360.0)) < 0.001
            && std::fabs(after.Slope - before[i].Slope) < 0.001);
    }
}

void THorizontalDrillingSpindle::Loaded()
{
    TCustomDrillingUnitAggregate::Loaded();
    // Runs after the base class has finished loading. Invalid places raise a read error from here,
    // so the unit counts as unreadable.
    NormalizeHorizontalSpindles();
}

void THorizontalDrillingSpindle::Assign(QObject *Source)
{
    TCustomAggregate::Assign(Source);
    auto *source = qobject_cast<THorizontalDrillingSpindle *>(Source);
    if (!source)
        return;
    // This also removes the two places made in the constructor, so the result has exactly the
    // source's places.
    FSpindles->Clear();
    for (int i = 0; i < source->FSpindles->Count(); ++i)
        FSpindles->AddPlace()->Assign(*source->FSpindles->Items(i));
}

// --- Saw spindle of a drilling unit ----------------------------------------------------------------

TDrillingUnitSawSpindle::TDrillingUnitSawSpindle(QObject *AOwner)
    : TCustomDrillingUnitAggregate(AOwner)
    , FIdentifier(NewIdentifier())
{
    InitCaption();
}

TDrillingUnitSawSpindle::~TDrillingUnitSawSpindle()
{
    // Unlinks the tool, which would otherwise keep this spindle as its host and as a listener
    // after it is gone.
    SetAbstractTool(nullptr);
}

TNotifyToolPlaceProxy &TDrillingUnitSawSpindle::ToolNotifier()
{
    // The unchecked cast needs CreateNotifier to supply a TNotifyToolPlaceProxy for this class.
    return static_cast<TNotifyToolPlaceProxy &>(Notifier());
}

QString TDrillingUnitSawSpindle::GetIdentifier()
{
    // An identifier that has been emptied is replaced at the next request, so callers get one that
    // is not empty and then stays.
    if (FIdentifier.isEmpty())
        FIdentifier = NewIdentifier();
    return FIdentifier;
}

void TDrillingUnitSawSpindle::SetToolTipBaseOffset(double Value)
{
    if (Value == FToolTipBaseOffset)
        return;
    FToolTipBaseOffset = Value;
    ToolNotifier().NotifyPlaceDataChange(this);
}

void TDrillingUnitSawSpindle::SetToolTipLength(double Value)
{
    if (Value == FToolTipLength)
        return;
    FToolTipLength = Value;
    ToolNotifier().NotifyPlaceDataChange(this);
}

void TDrillingUnitSawSpindle::SetAbstractTool(IAbstractTool *Value)
{
    if (Value == FAbstractTool)
        return;
    IAbstractTool *old = FAbstractTool;
    // The field changes before the links do, so calls that come back during relinking already see
    // the new tool, and setting the same tool again ends at the comparison above.
    FAbstractTool = Value;
    RelinkHostedTool(this, GeoObject(), old, Value);
    ToolNotifier().NotifyDisplayCaption(this);
    ToolNotifier().NotifySubStructure(this);
    ToolNotifier().NotifyToolChange(this);
}

bool TDrillingUnitSawSpindle::CanAcceptTool(IAbstractTool *Tool)
{
    auto *saw = Supports<ISawTool>(Tool);
    if (!saw)
        return false;
    const bool left = GetTurnLeftValue();
    const bool right = GetTurnRightValue();
    const bool toolLeft = saw->GetTurnLeft();
    const bool toolRight = saw->GetTurnRight();
    // A sense is compared just where both sides have exactly one. A spindle turning left alone
    // refuses a saw turning right alone; if either side has both senses or none, the saw fits.
    return left == right || toolLeft == toolRight || (left && toolLeft) || (right && toolRight);
}

void TDrillingUnitSawSpindle::ReleaseTool(IAbstractTool *Tool)
{
    // A request to release a tool that sits elsewhere is ignored, so the current tool stays.
    if (HoldsTool(Tool))
        SetAbstractTool(nullptr);
}

void TDrillingUnitSawSpindle::InstanceChanged(IInterface *Sender, IInterface *NewInstance)
{
    // When a tool is replaced by another object, the spindle moves on to it; a new instance that
    // is no tool leaves the old one in place.
    if (SameObject(Sender, FAbstractTool))
        if (auto *tool = Supports<IAbstractTool>(NewInstance))
            SetAbstractTool(tool);
}

void TDrillingUnitSawSpindle::DisplayCaptionChanged(IInterface *Sender)
{
    // The spindle's caption contains the tool's, so a change there is a change of this caption
    // too.
    if (SameObject(Sender, FAbstractTool))
        Notifier().NotifyDisplayCaption(this);
}

void TDrillingUnitSawSpindle::Deleted(IInterface *Sender)
{
    // The pointer is given up when the tool reports its end, since it is not owned here and would
    // dangle.
    if (SameObject(Sender, FAbstractTool))
        SetAbstractTool(nullptr);
}

QString TDrillingUnitSawSpindle::GetDisplayCaption()
{
    const QString caption = TCustomDrillingUnitAggregate::GetDisplayCaption();
    // Spindle and tool captions are joined by a colon; if the spindle has none, the tool's caption
    // stands alone.
    if (auto *tool = Supports<IDisplayCaption>(FAbstractTool))
        return caption.isEmpty() ? tool->GetDisplayCaption() : caption + QStringLiteral(": ") + tool->GetDisplayCaption();
    return caption;
}

bool TDrillingUnitSawSpindle::IsPropertyStored(const QString &Name) const
{
    // The caption is always the class's name after loading.
    return Name != QLatin1String("Axes") && Name != QLatin1String("Caption")
        && TCustomDrillingUnitAggregate::IsPropertyStored(Name);
}

// --- Multi-place units ----------------------------------------------------------------------------

QString TAggToolPlace::StoredDisplayName() const
{
    // For place number 5 and edge number 1 this gives "T5 D1".
    return QStringLiteral("T") + ToolPlaceNr() + QStringLiteral(" D") + ToolEdgeNr();
}

TCustomMultiToolUnit::TCustomMultiToolUnit(QObject *AOwner)
    : TCustomMultiAggregate(AOwner, [](QObject *owner) {
        return new TCustomToolPlaces(owner, TAbstractPlaces::CreatorOf<TAggToolPlace>());
    })
{
}

TMultiToolUnit::TMultiToolUnit(QObject *AOwner)
    : TCustomMultiToolUnit(AOwner)
{
    InitCaption();
}

QObject *TMultiToolUnit::RotImageComponent() const
{
    return RotImageData();
}

// --- State aggregates ----------------------------------------------------------------------------

TCustomStateAggregate::TCustomStateAggregate(QObject *AOwner)
    : TCustomStateAggregate(AOwner, TAbstractPlaces::CreatorOf<TClonedToolPlace>())
{
}

TCustomStateAggregate::TCustomStateAggregate(QObject *AOwner, const TAbstractPlaces::TPlaceCreator &AStateCreator)
    : TCustomDrive(AOwner)
    , FStates(nullptr)
{
    // The aggregate follows each of its states from the moment it is made.
    FStates = new TClonedToolPlaces(this, [this, AStateCreator]() {
        std::unique_ptr<TAbstractPlace> state = AStateCreator();
        state->RegisterNotify(this);
        return state;
    });
}

TCustomStateAggregate::~TCustomStateAggregate()
{
    // Cleared while this class is still whole, because Deleted() compares the state's collection
    // with FStates.
    FStates->Clear();
    BeforeDestruction();
    delete FStates;
}

void TCustomStateAggregate::Deleted(IInterface *Sender)
{
    // A state that goes is no longer listened to; places of other collections are left alone.
    if (auto *state = dynamic_cast<TAbstractPlace *>(Sender))
        if (state->Collection() == FStates)
            state->DeregisterNotify(this);
}

QObject *TCustomStateAggregate::StatesComponent() const
{
    return FStates;
}

void TCustomStateAggregate::SetAktState(int Value)
{
    if (Value == FAktState)
        return;
    // The value is stored without a range check. The hook lets derived units react to the switch
    // beyond the plain notification.
    FAktState = Value;
    StateChanged();
}

void TCustomStateAggregate::StateChanged()
{
    Notifier().NotifyStateChange(this);
}

int TCustomStateAggregate::SubItemCount()
{
    return FStates->Count() + TCustomDrive::SubItemCount();
}

IInterface *TCustomStateAggregate::GetSubItem(int Index)
{
    // States come first in the common index, then the child units.
    if (Index >= 0 && Index < FStates->Count())
        return FStates->Items(Index);
    return TCustomDrive::GetSubItem(Index - FStates->Count());
}

int TCustomStateAggregate::IndexOfSubItem(IInterface *Item)
{
    const int state = FStates->IndexOfSubItem(Item);
    if (state >= 0)
        return state;
    const int child = TCustomDrive::IndexOfSubItem(Item);
    return child < 0 ? -1 : child + FStates->Count();
}

// A MasterIndex of -1 makes a state with a tool place of its own; another value names the state
// whose place this one repeats in a different position.
TClonedToolPlace *TCustomStateAggregate::AddState(int MasterIndex, double Rotation, double Slope, const QString &EdgeNr)
{
    auto *state = static_cast<TClonedToolPlace *>(FStates->AddPlace());
    state->SetRotation(Rotation);
    state->SetSlope(Slope);
    state->SetToolEdgeNr(EdgeNr);
    state->SetMasterPlaceIndex(MasterIndex);
    return state;
}

void TCustomStateAggregate::GeometryChanged(IInterface *Sender)
{
    // While loading, placements change one after the other, so these intermediate changes are not
    // passed on.
    if (!IsComponentLoading(this))
        TCustomDrive::GeometryChanged(Sender);
}

void TCustomStateAggregate::ReadFinished()
{
    TCustomDrive::ReadFinished();
    // A master read after its clone is linked now; what still cannot be linked is
    // reported by ClonedPlaceProblems.
    FStates->LinkClones();
}

void TCustomStateAggregate::Assign(QObject *Source)
{
    TCustomDrive::Assign(Source);
    auto *source = qobject_cast<TCustomStateAggregate *>(Source);
    if (!source)
        return;
    FStates->Clear();
    for (int i = 0; i < source->FStates->Count(); ++i) {
        TClonedToolPlace *state = static_cast<TClonedToolPlace *>(FStates->AddPlace());
        state->Assign(*source->FStates->Items(i));
        // The link to the master is set by index within this unit's own states, so the copy does
        // not refer to states of the source.
        state->SetMasterPlaceIndex(source->State(i)->MasterPlaceIndex());
    }
    // Done after the states exist, because listeners told of the switch may ask for the selected
    // state.
    SetAktState(source->FAktState);
}

QString TStateSawToolPlace::StoredDisplayName() const
{
    const QString name = TClonedToolPlace::StoredDisplayName();
    // With place number 3 the name is preceded by "T3 "; without a number it stays as the base
    // class gives it.
    return ToolPlaceNr().isEmpty() ? name : QStringLiteral("T") + ToolPlaceNr() + QLatin1Char(' ') + name;
}

bool TStateSawToolPlace::AcceptsTool(IAbstractTool *Tool)
{
    auto *saw = Supports<ISawTool>(Tool);
    // Tools that are no saws are refused before the turning sense is compared.
    return saw && RotationSenseFits(this, saw->GetTurnLeft(), saw->GetTurnRight());
}

TStateSawAggregate::TStateSawAggregate(QObject *AOwner)
    : TCustomStateAggregate(AOwner, TAbstractPlaces::CreatorOf<TStateSawToolPlace>())
{
    InitCaption();
    // Two positions of one saw: the first state is the master at 0 degrees, the second repeats
    // state 0 turned by 90 degrees and has edge number 2.
    AddState(-1, 0, 0, QStringLiteral("1"));
    AddState(0, 90, 0, QStringLiteral("2"));
}

TStateSawAggregate::~TStateSawAggregate() = default;

QObject *TStateSawAggregate::RotImageComponent() const
{
    return RotImageData();
}

void TStateSawAggregate::StateChanged()
{
    TCustomStateAggregate::StateChanged();
    // GetRotKontur depends on the selected state, so a switch also changes the picture.
    Notifier().NotifyDisplayGraphics(this);
}

TKontur *TStateSawAggregate::GetRotKontur()
{
    if (!FRotImageKontur)
        FRotImageKontur = TKontur::CreateSimple();
    // Copied afresh at each call and then turned, so the original contour stays unturned. The
    // returned pointer belongs to this unit, and the next call rewrites its contents.
    FRotImageKontur->Assign(RotImageData()->GetKontur());
    const double rotation = State(GetAktState())->GetRotation();
    // The contour takes radians: a state at 90 degrees turns it by half of pi.
    FRotImageKontur->SetRot(rotation * std::numbers::pi_v<Extended> / 180);
    return FRotImageKontur.get();
}

QString TTiltedAggToolPlace::StoredDisplayName() const
{
    // Gives "T4 D1", or just "T4" when there is no edge number.
    QString name = QStringLiteral("T") + ToolPlaceNr();
    if (!ToolEdgeNr().isEmpty())
        name += QStringLiteral(" D") + ToolEdgeNr();
    return name;
}

double TTiltedAggToolPlace::GetToolTipLength() const
{
    // A cylindrical tool supplies its present length, so a change to the tool shows at once;
    // otherwise the length of the base class applies.
    if (auto *cylinder = Supports<ICylinderTool>(GetAbstractTool()))
        return cylinder->Length();
    return TClonedToolPlace::GetToolTipLength();
}

TTiltedAggregate::TTiltedAggregate(QObject *AOwner)
    : TCustomStateAggregate(AOwner, TAbstractPlaces::CreatorOf<TTiltedAggToolPlace>())
{
    InitCaption();
    // One tool in three positions: upright as the master, and tilted by 3 degrees to either side
    // as repetitions of state 0.
    AddState(-1, 0, 0, QStringLiteral("0"));
    AddState(0, 0, 3, QStringLiteral("1"));
    AddState(0, 0, -3, QStringLiteral("2"));
}

TCustomCarrier::TCustomCarrier(QObject *AOwner)
    : TCustomAggregate(AOwner)
{
}

TCarrier::TCarrier(QObject *AOwner)
    : TCustomCarrier(AOwner)
{
    InitCaption();
}

TLaserPointer::TLaserPointer(QObject *AOwner)
    : TCustomAggregate(AOwner)
{
    InitCaption();
}

// --- Magazine register ---------------------------------------------------------------------------

void TMagazineList::AddMagazine(IMagazine *Magazine)
{
    // The list holds plain pointers without owning them and does not check for duplicates. A
    // magazine has to leave before it is destroyed, as its destructor does.
    FMagazines.push_back(Magazine);
}

void TMagazineList::RemoveMagazine(IMagazine *Magazine)
{
    const auto found = std::find(FMagazines.begin(), FMagazines.end(), Magazine);
    // Removing a magazine that is not in the list does nothing.
    if (found != FMagazines.end())
        FMagazines.erase(found);
}

void TMagazineList::InsertMagazine(int Index, IMagazine *Magazine)
{
    // An index equal to the count is allowed and appends; for reading, GetMagazine refuses that
    // index.
    if (Index < 0 || Index > MagazineCount())
        throw EListError(Index);
    FMagazines.insert(FMagazines.begin() + Index, Magazine);
}

IMagazine *TMagazineList::GetMagazine(int Index) const
{
    if (Index < 0 || Index >= MagazineCount())
        throw EListError(Index);
    return FMagazines[static_cast<size_t>(Index)];
}

int TMagazineList::IndexOf(IMagazine *Magazine) const
{
    const auto found = std::find(FMagazines.begin(), FMagazines.end(), Magazine);
    return found == FMagazines.end() ? -1 : static_cast<int>(found - FMagazines.begin());
}

TMagazineRegister::TMagazineRegister()
    : FNotifier(nullptr, QStringLiteral("TMagazineRegister"))
{
}

void TMagazineRegister::TellAdded(IMagazine *Magazine)
{
    // Clients that do not implement INotifyMagazine are passed over.
    FNotifier.IterateClients([Magazine](IInterface *Client) {
        if (auto *client = Supports<INotifyMagazine>(Client))
            client->MagazineAdded(Magazine);
    });
}

void TMagazineRegister::AddMagazine(IMagazine *Magazine)
{
    // Entered first and announced afterwards, so a client that searches the register during the
    // call finds the new magazine.
    TMagazineList::AddMagazine(Magazine);
    TellAdded(Magazine);
}

void TMagazineRegister::InsertMagazine(int Index, IMagazine *Magazine)
{
    TMagazineList::InsertMagazine(Index, Magazine);
    TellAdded(Magazine);
}

void TMagazineRegister::RemoveMagazine(IMagazine *Magazine)
{
    // Here the order is reversed: clients are told while the magazine is still listed.
    // TChgSpindle::MagazineRemoved therefore skips it when looking for a replacement.
    FNotifier.IterateClients([Magazine](IInterface *Client) {
        if (auto *client = Supports<INotifyMagazine>(Client))
            client->MagazineRemoved(Magazine);
    });
    TMagazineList::RemoveMagazine(Magazine);
}

TMagazineRegister &MagazineRegister()
{
    // One register for the whole program, created at first use; magazines of different machines
    // stand in it side by side.
    static TMagazineRegister instance;
    return instance;
}

// --- TCustomSpindle -----------------------------------------------------------------------------

TCustomSpindle::TCustomSpindle(QObject *AOwner)
    : TCustomDrive(AOwner)
    , FIdentifier(NewIdentifier())
{
}

TCustomSpindle::~TCustomSpindle()
{
    // Unlinks the hosted tool, so it does not keep a destroyed spindle as its host.
    SetAbstractTool(nullptr);
}

TNotifyToolPlaceProxy &TCustomSpindle::ToolNotifier()
{
    // Relies on spindle classes creating a TNotifyToolPlaceProxy as their notifier.
    return static_cast<TNotifyToolPlaceProxy &>(Notifier());
}

QString TCustomSpindle::GetIdentifier()
{
    if (FIdentifier.isEmpty())
        FIdentifier = NewIdentifier();
    return FIdentifier;
}

bool TCustomSpindle::HoldsTool(IInterface *Obj)
{
    return SameObject(Obj, FAbstractTool);
}

void TCustomSpindle::ReleaseTool(IAbstractTool *Tool)
{
    if (HoldsTool(Tool))
        SetAbstractTool(nullptr);
}

void TCustomSpindle::InstanceChanged(IInterface *Sender, IInterface *NewInstance)
{
    // Follows the hosted tool when another object takes its place.
    if (SameObject(Sender, FAbstractTool))
        if (auto *tool = Supports<IAbstractTool>(NewInstance))
            SetAbstractTool(tool);
}

void TCustomSpindle::DisplayCaptionChanged(IInterface *Sender)
{
    if (SameObject(Sender, FAbstractTool))
        Notifier().NotifyDisplayCaption(this);
}

void TCustomSpindle::Deleted(IInterface *Sender)
{
    // The hosted tool is not owned, so its end must clear the pointer.
    if (SameObject(Sender, FAbstractTool))
        SetAbstractTool(nullptr);
}

QString TCustomSpindle::GetDisplayCaption()
{
    // A spindle without a tool shows its own caption; one without a caption of its own shows the
    // tool's alone.
    if (auto *caption = Supports<IDisplayCaption>(FAbstractTool))
        return Caption().isEmpty() ? caption->GetDisplayCaption()
                                   : Caption() + QStringLiteral(": ") + caption->GetDisplayCaption();
    return Caption();
}

// The common path for a tool change. Derived spindles first turn the tool into the object they
// really host and then call this.
void TCustomSpindle::DoSetTool(IAbstractTool *Tool)
{
    if (Tool == FAbstractTool)
        return;
    IAbstractTool *old = FAbstractTool;
    // Stored before the links are changed, so the comparison above stops a repeated call with the
    // same tool during relinking.
    FAbstractTool = Tool;
    RelinkHostedTool(this, GeoObject(), old, Tool);
    // The listeners are told after the tool is linked: about the caption that contains it, the
    // sub-structure it belongs to, and the change itself.
    ToolNotifier().NotifyDisplayCaption(this);
    ToolNotifier().NotifySubStructure(this);
    ToolNotifier().NotifyToolChange(this);
}

bool TCustomSpindle::CanHostTool(IAbstractTool *Tool)
{
    Q_UNUSED(Tool);
    // The general spindle accepts no tool; the fixed and the change spindle define what they take.
    return false;
}

bool TCustomSpindle::TurnFits(bool ToolLeft, bool ToolRight) const
{
    const bool left = GetTurnLeft();
    const bool right = GetTurnRight();
    // A conflict needs one single sense on both sides, and opposite ones. If spindle or tool has
    // both or none, they fit.
    return left == right || ToolLeft == ToolRight || (left && ToolLeft) || (right && ToolRight);
}

// --- TCustomFixedSpindle ------------------------------------------------------------------------

TCustomFixedSpindle::TCustomFixedSpindle(QObject *AOwner)
    : TCustomSpindle(AOwner)
{
    InitCaption();
}

void TCustomFixedSpindle::DoSetTool(IAbstractTool *Tool)
{
    IAbstractTool *hosted = Tool;
    // A custom tool is stored through its ICustomTool interface, so the same tool arrives as the
    // same pointer and the comparison in the base class recognises it.
    if (auto *custom = Supports<ICustomTool>(Tool))
        hosted = custom;
    TCustomSpindle::DoSetTool(hosted);
    if (IsComponentLoading(this))
        return; // the stored tool tip length stands
    // A cylindrical tool already supplies the length, so this call changes nothing for it. For
    // another tool, or when the spindle becomes empty, the stored length goes back to 0.
    if (auto *cylinder = Supports<ICylinderTool>(GetAbstractTool()))
        SetToolTipLength(cylinder->Length());
    else
        SetToolTipLength(0);
}

bool TCustomFixedSpindle::CanHostTool(IAbstractTool *Tool)
{
    // The lock protects a tool that is fitted; an empty spindle accepts a tool even when locked.
    if (GetAbstractTool() && GetToolLocked())
        return false;
    auto *tool = Supports<ICustomTool>(Tool);
    return tool && TurnFits(tool->GetTurnLeft(), tool->GetTurnRight());
}

double TCustomFixedSpindle::GetToolTipLength() const
{
    // While a cylindrical tool is fitted its own length counts, and the stored value is hidden but
    // not lost.
    if (auto *cylinder = Supports<ICylinderTool>(GetAbstractTool()))
        return cylinder->Length();
    return FToolTipLength;
}

void TCustomFixedSpindle::SetToolTipLength(double Value)
{
    if (auto *cylinder = Supports<ICylinderTool>(GetAbstractTool())) {
        // Only a tool that exists once takes the length of the spindle it sits in.
        if (cylinder->GetIsSingleton() && cylinder->Length() != Value) {
            cylinder->SetLength(Value);
            ToolNotifier().NotifyPlaceDataChange(this);
        }
        // The stored length stays untouched while a cylindrical tool is fitted, also when that
        // tool may not be changed.
        return;
    }
    if (Value == FToolTipLength)
        return;
    FToolTipLength = Value;
    ToolNotifier().NotifyPlaceDataChange(this);
}

void TCustomFixedSpindle::SetToolTipBaseOffset(double Value)
{
    if (Value == FToolTipBaseOffset)
        return;
    FToolTipBaseOffset = Value;
    ToolNotifier().NotifyPlaceDataChange(this);
}

void TCustomFixedSpindle::Assign(QObject *Source)
{
    TCustomAggregate::Assign(Source);
    if (auto *source = qobject_cast<TCustomFixedSpindle *>(Source)) {
        // Place number and tip data are written straight into the fields, without notifications.
        // The hosted tool is not taken over.
        FToolPlaceNr = source->FToolPlaceNr;
        FToolTipBaseOffset = source->FToolTipBaseOffset;
        FToolTipLength = source->FToolTipLength;
    }
}

TFixedSpindle::TFixedSpindle(QObject *AOwner)
    : TCustomFixedSpindle(AOwner)
{
    // This kind stands upright from the start, while the sloped kind keeps the slope its placement
    // was created with.
    GeoObject()->SetSlope(90);
}

TSlopedFixedSpindle::TSlopedFixedSpindle(QObject *AOwner)
    : TCustomFixedSpindle(AOwner)
{
    InitCaption();
}

// --- TChgSpindle --------------------------------------------------------------------------------

TChgSpindle::TChgSpindle(QObject *AOwner)
    : TCustomSpindle(AOwner)
{
    InitCaption();
    // From now on the register tells this spindle of magazines that come and go, also of those
    // created after it during reading.
    MagazineRegister().AddClient(this);
}

TChgSpindle::~TChgSpindle()
{
    // Leaving the register first makes sure that no magazine is announced to a spindle in
    // destruction.
    MagazineRegister().RemoveClient(this);
    FMagazines.clear();
    FMagazineIds.clear();
}

QString TChgSpindle::GetToolPlaceNr() const
{
    // The number belongs to the magazine place the aggregate comes from, and is empty while no
    // such place is set.
    if (auto *number = Supports<IToolPlaceNr>(FPlaceProxy))
        return number->GetToolPlaceNr();
    return {};
}

void TChgSpindle::SetToolPlaceNr(const QString &Value)
{
    // Written through to that magazine place; without one the value is dropped.
    if (auto *place = dynamic_cast<TAbstractPlace *>(FPlaceProxy))
        place->SetToolPlaceNr(Value);
}

IAbstractTool *TChgSpindle::GetAggregate()
{
    // Answers null when the hosted object cannot be changed as an aggregate.
    return Supports<ICustomChangeableAggregate>(GetAbstractTool());
}

void TChgSpindle::DoSetTool(IAbstractTool *Tool)
{
    IAbstractTool *hosted = Tool;
    // A drill or router comes with its own holder.
    if (auto *aggregate = ChangeableAggregateOf(Tool))
        hosted = dynamic_cast<IAbstractTool *>(aggregate);
    TCustomSpindle::DoSetTool(hosted);
}

bool TChgSpindle::CanHostTool(IAbstractTool *Tool)
{
    // As with the fixed spindle, the lock matters just when something is fitted.
    if (GetAbstractTool() && GetToolLocked())
        return false;
    // The turning sense is asked of the holder. A tool for which there is no changeable aggregate
    // has none and is refused.
    auto *sense = Supports<IRotationSense>(ChangeableAggregateOf(Tool));
    return sense && TurnFits(sense->GetTurnLeft(), sense->GetTurnRight());
}

void TChgSpindle::AddMagazine(IMagazine *Value)
{
    FMagazines.push_back(Value);
}

void TChgSpindle::RemoveMagazine(IMagazine *Value)
{
    // Removes the magazine wherever it stands in the list; an unknown one changes nothing.
    std::erase(FMagazines, Value);
}

void TChgSpindle::InsertMagazine(int Index, IMagazine *Value)
{
    if (Index < 0 || Index > MagazineCount())
        throw EListError(Index);
    FMagazines.insert(FMagazines.begin() + Index, Value);
}

namespace
{
// The machine a unit lies in (its outermost owner, when that is a machine), or null.
const QObject *ChgSpindleMachineOf(const QObject *Unit)
{
    // Follows the parents to the top. A unit without a parent is its own top and yields null, as
    // does a tree whose top is no machine.
    const QObject *outermost = Unit;
    while (outermost && outermost->parent())
        outermost = outermost->parent();
    return outermost != Unit && dynamic_cast<const IMachine *>(outermost) ? outermost : nullptr;
}
} // namespace

bool TChgSpindle::MagazineOfOtherMachine(IMagazine *Magazine) const
{
    // A machine read while another is held finds that machine's magazines in the
    // register too, under the same identifiers; linked to them, the new machine's
    // spindle would lose its magazines when the old machine goes.
    const QObject *own = ChgSpindleMachineOf(this);
    const QObject *theirs = ChgSpindleMachineOf(dynamic_cast<const QObject *>(Magazine));
    // Both must lie in a machine for a difference to count. A unit still being built outside a
    // machine is treated as fitting.
    return own && theirs && own != theirs;
}

// Decides whether a magazine is linked. With the identifiers A and B pending, A is linked and
// struck off, an unlisted C is ignored, then B is linked. Once no identifier is pending, a further
// magazine is taken only if none is linked yet.
void TChgSpindle::MagazineAdded(IMagazine *Magazine)
{
    if (std::find(FMagazines.begin(), FMagazines.end(), Magazine) != FMagazines.end())
        return;
    if (MagazineOfOtherMachine(Magazine))
        return;
    if (!FMagazineIds.isEmpty()) {
        auto *identifier = Supports<IIdentifier>(Magazine);
        if (!identifier)
            return;
        const QString id = identifier->GetIdentifier();
        for (int i = 0; i < FMagazineIds.size(); ++i)
            if (FMagazineIds[i].compare(id, Qt::CaseInsensitive) == 0) {
                // An identifier is used up by its first match, so a second magazine of the same
                // name is not linked through it. Case does not matter.
                FMagazineIds.removeAt(i);
                AddMagazine(Magazine);
                return;
            }
        return;
    }
    // A spindle without a stored list takes the first suitable magazine by itself and ignores
    // later ones.
    if (FMagazines.empty())
        AddMagazine(Magazine);
}

void TChgSpindle::MagazineRemoved(IMagazine *Magazine)
{
    // Asked before the removal, since afterwards the answer would be no. A replacement is sought
    // just for a magazine this spindle really used.
    const bool linked = std::find(FMagazines.begin(), FMagazines.end(), Magazine) != FMagazines.end();
    RemoveMagazine(Magazine);
    // A machine read while another was held may have taken the held machine's magazine of
    // the name it lists; when that one goes, its namesake still in the register (the new
    // machine's own) takes its place, so the link outlives the old machine.
    auto *identifier = linked ? Supports<IIdentifier>(Magazine) : nullptr;
    if (!identifier)
        return;
    const QString id = identifier->GetIdentifier();
    TMagazineRegister &magazines = MagazineRegister();
    for (int i = 0; i < magazines.MagazineCount(); ++i) {
        IMagazine *namesake = magazines.GetMagazine(i);
        auto *other = namesake != Magazine ? Supports<IIdentifier>(namesake) : nullptr;
        // A replacement must have the same identifier regardless of case, must not lie in another
        // machine and must not be linked already. The first one found ends the search.
        if (other && other->GetIdentifier().compare(id, Qt::CaseInsensitive) == 0
            && !MagazineOfOtherMachine(namesake)
            && std::find(FMagazines.begin(), FMagazines.end(), namesake) == FMagazines.end()) {
            AddMagazine(namesake);
            return;
        }
    }
}

void TChgSpindle::ReadMagazines(TEkReader &Reader)
{
    // Old links and pending identifiers go first, so the stored list replaces them instead of
    // adding to them.
    FMagazines.clear();
    FMagazineIds.clear();
    Reader.ReadListBegin();
    while (!Reader.EndOfList())
        FMagazineIds.append(Reader.ReadString());
    Reader.ReadListEnd();
    // All identifiers are collected before matching starts. Magazines already registered are
    // offered here, later ones come through the register's notification, so the spindle may stand
    // before or after its magazines in the file. The links follow the order of arrival, not that
    // of the list.
    TMagazineRegister &magazines = MagazineRegister();
    for (int i = 0; i < magazines.MagazineCount(); ++i)
        MagazineAdded(magazines.GetMagazine(i));
}

void TChgSpindle::DefineProperties(TEkFiler &Filer)
{
    TCustomSpindle::DefineProperties(Filer);
    Filer.DefineProperty(
        QStringLiteral("Magazines"), [this](TEkReader &Reader) { ReadMagazines(Reader); },
        [this](TEkWriter &Writer) {
            Writer.WriteListBegin();
            // Links are stored as identifiers, because pointers mean nothing in a file;
            // ReadMagazines turns them back into links.
            for (IMagazine *magazine : FMagazines)
                if (auto *identifier = Supports<IIdentifier>(magazine))
                    Writer.WriteString(identifier->GetIdentifier());
            Writer.WriteListEnd();
        },
        true);
}

// --- Magazines ----------------------------------------------------------------------------------

namespace
{
// Degrees of the direction of (X, Y), -180..180.
double MagazineAngleOf(double X, double Y)
{
    // The point (0, 5) gives 90 and (-5, 0) gives 180. For (0, 0) the result is 0.
    return static_cast<double>(std::atan2(static_cast<Extended>(Y), static_cast<Extended>(X)) * 180
        / std::numbers::pi_v<Extended>);
}

bool MagazineDiffers(double A, double B)
{
    return std::fabs(A - B) > 0.001;
}
} // namespace

void TNotifyMagazineProxy::NotifyMagazineChange(IInterface *Sender)
{
    // Clients without INotifyMagazineChange are not called.
    NotifyAll<INotifyMagazineChange>([Sender](auto *c) { c->MagazineChanged(Sender); });
}

TMagazinePlace::TMagazinePlace()
    : FDefKontur(TKontur::CreateSimple())
{
    // The picture of an empty place, a black circle of radius 10 around its origin.
    FDefKontur->AddElement(std::make_unique<TKreis>(TVektor {}, 10, clBlack, psSolid));
}

TMagazinePlace::~TMagazinePlace() = default;

QString TMagazinePlace::StoredDisplayName() const
{
    return QStringLiteral("T") + ToolPlaceNr();
}

TCustomMagazine *TMagazinePlace::Magazine() const
{
    // A place outside a collection, or in one that no magazine owns, has no magazine.
    return Collection() ? qobject_cast<TCustomMagazine *>(Collection()->parent()) : nullptr;
}

QString TMagazinePlace::GetIdentifier()
{
    // Made from the magazine's identifier and the position: the third place of magazine M is
    // "M.2". It changes when places before it are removed.
    if (TCustomMagazine *magazine = Magazine())
        return magazine->GetIdentifier() + QLatin1Char('.') + QString::number(Collection()->IndexOfSubItem(this));
    return TAbstractPlace::GetIdentifier();
}

TKontur *TMagazinePlace::GetKontur()
{
    // The circle is shown for an empty place alone; a filled one has no contour of its own.
    return GetAbstractTool() ? nullptr : FDefKontur.get();
}

IAbstractTool *TMagazinePlace::GetAggregate()
{
    return Supports<ICustomChangeableAggregate>(GetAbstractTool());
}

bool TMagazinePlace::AcceptsTool(IAbstractTool *Tool)
{
    // A changeable aggregate, also the one a drill or router forms with its own holder
    // (a new tool of the palette has no other).
    if (ChangeableAggregateOf(Tool))
        return true;
    // What forms no changeable aggregate can still go into the holder that already sits here, if
    // that holder accepts it.
    auto *host = Supports<ICfgToolHost>(GetAggregate());
    return host && host->CanAcceptTool(Tool);
}

void TMagazinePlace::SetAbstractTool(IAbstractTool *Value)
{
    // Null and complete aggregates go straight to the base class; just a bare tool needs a holder
    // first.
    if (Value && !Supports<ICustomChangeableAggregate>(Value)) {
        // A drill or router goes into the holder the place has; into an empty place with
        // its own holder.
        auto *host = Supports<ICfgToolHost>(GetAggregate());
        // Here the tool changes inside the holder, so the aggregate in this place remains the same
        // object.
        if (host && host->CanAcceptTool(Value)) {
            host->SetAbstractTool(Value);
            return;
        }
        // Reached when the place is empty or when its holder refuses the tool; in the second case
        // the tool's own holder takes the place of the present one.
        if (auto *own = ChangeableAggregateOf(Value)) {
            TAbstractPlace::SetAbstractTool(dynamic_cast<IAbstractTool *>(own));
            return;
        }
    }
    TAbstractPlace::SetAbstractTool(Value);
}

bool TMagazinePlace::HoldsTool(IInterface *Obj)
{
    if (TAbstractPlace::HoldsTool(Obj))
        return true;
    auto *host = Supports<ICfgToolHost>(GetAggregate());
    // A tool counts as held here also when it sits inside the holder and not directly in the
    // place.
    return host && host->HoldsTool(Obj);
}

TCustomMagazine::TCustomMagazine(QObject *AOwner)
    : TCustomAggregate(AOwner)
    , FIdentifier(NewIdentifier())
    , FPlaces(new TMagazinePlaces(this))
{
    // The collection and the identifier exist before the magazine is announced, because a spindle
    // told of it asks for its identifier at once.
    FPlaces->RegisterNotify(this);
    MagazineRegister().AddMagazine(this);
    // Counted after the magazine has entered the register, so the first one gets number 1.
    FMagazineNr = MagazineRegister().MagazineCount();
}

TCustomMagazine::~TCustomMagazine()
{
    // Leaves the register while it is still intact, since spindles ask for its identifier to find
    // a replacement. After that the places go.
    MagazineRegister().RemoveMagazine(this);
    FPlaces->DeregisterNotify(this);
    FPlaces->Clear();
    delete FPlaces;
}

TNotifyMagazineProxy &TCustomMagazine::MagazineNotifier()
{
    return static_cast<TNotifyMagazineProxy &>(Notifier());
}

QString TCustomMagazine::GetIdentifier()
{
    if (FIdentifier.isEmpty())
        FIdentifier = NewIdentifier();
    return FIdentifier;
}

void TCustomMagazine::SetIdentifier(const QString &Value)
{
    if (Value == FIdentifier)
        return;
    // Leaving and entering again under the new name lets spindles react: those linked under the
    // old one look for a namesake, and those waiting for the new one find it. The magazine moves
    // to the end of the register.
    MagazineRegister().RemoveMagazine(this);
    FIdentifier = Value;
    MagazineRegister().AddMagazine(this);
}

QObject *TCustomMagazine::PlacesComponent() const
{
    return FPlaces;
}

void TCustomMagazine::PlacesChanged()
{
    // UpdatePlaces is overridden by the magazine shapes, so this one call renumbers and
    // repositions the places. While loading, listeners are not told.
    UpdatePlaces();
    if (!IsComponentLoading(this))
        MagazineNotifier().NotifyMagazineChange(this);
}

void TCustomMagazine::UpdatePlaces()
{
    // Numbers run on from the first: with a first number of 10 the places get 10, 11, 12. Numbers
    // set by hand on single places are overwritten.
    for (int i = 0; i < FPlaces->Count(); ++i)
        FPlaces->Place(i)->SetToolPlaceNr(QString::number(FPlaceFirstToolNr + i));
}

void TCustomMagazine::AdjustPlaceCount()
{
    const int wanted = PlaceCount();
    // Shrinking removes places from the end, so the remaining ones keep their tools and numbers.
    while (FPlaces->Count() > wanted)
        FPlaces->Delete(FPlaces->Count() - 1);
    while (FPlaces->Count() < wanted)
        FPlaces->AddPlace();
}

void TCustomMagazine::SetPlaceCount(int Value)
{
    if (Value == FPlaceCount)
        return;
    // Refused before a single place is made: the reader names the file and the key.
    if (Value > cMaxMagazinePlaceCount)
        throw EReadError(RepeatCountTooLargeText(Value, cMaxMagazinePlaceCount));
    // The count is stored first because AdjustPlaceCount reads it. Places must exist before
    // PlacesChanged can number and position them, and the structure is reported when they are
    // complete.
    FPlaceCount = Value;
    AdjustPlaceCount();
    PlacesChanged();
    Notifier().NotifySubStructure(this);
}

void TCustomMagazine::SetPlaceFirstToolNr(int Value)
{
    if (Value == FPlaceFirstToolNr)
        return;
    FPlaceFirstToolNr = Value;
    PlacesChanged();
}

void TCustomMagazine::SetPlaceOrientation(double Value)
{
    if (Value == FPlaceOrientation)
        return;
    FPlaceOrientation = Value;
    PlacesChanged();
}

// The reverse of UpdatePlaces: derives count and first number from existing places. A first number
// that is no integer becomes 0.
void TCustomMagazine::InitDataFromPlaces()
{
    FPlaceCount = FPlaces->Count();
    if (FPlaceCount > 0) {
        bool ok = false;
        const int first = FPlaces->Place(0)->ToolPlaceNr().toInt(&ok);
        FPlaceFirstToolNr = ok ? first : 0;
    }
}

void TCustomMagazine::Loaded()
{
    TCustomAggregate::Loaded();
    // A count of -1 means that none was set, so the parameters are taken from the places read.
    // Otherwise the parameters rule, and UpdatePlaces brings the places into line with them.
    if (FPlaceCount == -1)
        InitDataFromPlaces();
    UpdatePlaces();
}

int TCustomMagazine::SubItemCount()
{
    return FPlaces->Count() + TCustomAggregate::SubItemCount();
}

IInterface *TCustomMagazine::GetSubItem(int Index)
{
    if (Index >= 0 && Index < FPlaces->Count())
        return FPlaces->Place(Index);
    return TCustomAggregate::GetSubItem(Index - FPlaces->Count());
}

int TCustomMagazine::IndexOfSubItem(IInterface *Item)
{
    const int place = FPlaces->IndexOfSubItem(Item);
    if (place >= 0)
        return place;
    const int child = TCustomAggregate::IndexOfSubItem(Item);
    return child < 0 ? -1 : child + FPlaces->Count();
}

void TCustomMagazine::SubStructureChanged(IInterface *Sender)
{
    // For its own places the magazine names itself as the changed object; a change reported by
    // another sender is passed on under that sender.
    if (Sender == static_cast<IInterface *>(FPlaces))
        Notifier().NotifySubStructure(this);
    else
        Notifier().NotifySubStructure(Sender);
}

void TCustomMagazine::Assign(QObject *Source)
{
    TCustomAggregate::Assign(Source);
    auto *source = qobject_cast<TCustomMagazine *>(Source);
    if (!source)
        return;
    // The present places are dropped and made anew from the source.
    FPlaces->Clear();
    for (int i = 0; i < source->FPlaces->Count(); ++i)
        FPlaces->AddPlace()->Assign(*source->FPlaces->Place(i));
}

// --- TLinearMagazine ----------------------------------------------------------------------------

TLinearMagazine::TLinearMagazine(QObject *AOwner)
    : TCustomMagazine(AOwner)
{
}

// Puts the places on a line through the magazine's origin. With direction 90 an offset of 200
// gives X 0 and Y 200, and all places share one rotation.
void TLinearMagazine::UpdatePlaces()
{
    TCustomMagazine::UpdatePlaces();
    Extended s = 0, c = 0;
    SinCosGrad(FPlaceDirection, s, c);
    // Places and offsets are held in separate lists that may differ in length for a while, so just
    // the common part is positioned.
    const int count = std::min(Places()->Count(), static_cast<int>(FPlaceOffset.size()));
    for (int i = 0; i < count; ++i) {
        TMagazinePlace *place = Places()->Place(i);
        const Extended offset = FPlaceOffset[static_cast<size_t>(i)];
        place->SetOffsetX(static_cast<double>(c * offset));
        place->SetOffsetY(static_cast<double>(s * offset));
        place->SetRotation(PlaceOrientation());
    }
}

void TLinearMagazine::AdjustPlaceCount()
{
    TCustomMagazine::AdjustPlaceCount();
    const int wanted = PlaceCount();
    if (wanted < 1) {
        FPlaceOffset.clear();
        return;
    }
    // Existing offsets are kept; just the added ones are worked out below. Shrinking cuts the list
    // and is then finished.
    const size_t existing = FPlaceOffset.size();
    FPlaceOffset.resize(static_cast<size_t>(wanted), 0);
    if (static_cast<size_t>(wanted) <= existing)
        return;
    size_t start = existing;
    // The first place lies at the origin, and the following ones need a predecessor to build on.
    if (existing == 0) {
        FPlaceOffset[0] = 0;
        start = 1;
    }
    double step = FPlaceDistance;
    // A distance of 0 means uneven spacing, so the last gap is continued: offsets 0 and 80 grow to
    // 160 and 240. With fewer than two offsets the step is 100.
    if (!MagazineDiffers(step, 0))
        step = start >= 2 ? FPlaceOffset[start - 1] - FPlaceOffset[start - 2] : 100;
    for (size_t i = start; i < FPlaceOffset.size(); ++i)
        FPlaceOffset[i] = FPlaceOffset[i - 1] + step;
}

void TLinearMagazine::SetPlaceDistance(double Value)
{
    if (!MagazineDiffers(Value, FPlaceDistance))
        return;
    FPlaceDistance = Value;
    // Distances below 1 do not move the places. Otherwise the first offset stays and the others
    // follow from it: first offset 10 and distance 50 give 10, 60, 110.
    if (std::fabs(Value) >= 1 && FPlaceOffset.size() >= 2)
        for (size_t i = 1; i < FPlaceOffset.size(); ++i)
            FPlaceOffset[i] = FPlaceOffset[i - 1] + Value;
    PlacesChanged();
}

void TLinearMagazine::SetPlaceOffset(int Index, double Value)
{
    // An index outside the list makes at() throw.
    double &offset = FPlaceOffset.at(static_cast<size_t>(Index));
    if (!MagazineDiffers(Value, offset))
        return;
    // Moving a place other than the first breaks the even spacing, which a distance of 0
    // expresses. Moving the first one shifts the whole row and leaves the gaps as they are.
    if (Index > 0)
        FPlaceDistance = 0;
    // The places behind move along: with 0, 100, 200 and a new value of 120 at index 1 the result
    // is 0, 120, 220.
    const double delta = Value - offset;
    for (size_t i = static_cast<size_t>(Index) + 1; i < FPlaceOffset.size(); ++i)
        FPlaceOffset[i] += delta;
    offset = Value;
    PlacesChanged();
}

void TLinearMagazine::SetPlaceDirection(double Value)
{
    if (!MagazineDiffers(Value, FPlaceDirection))
        return;
    FPlaceDirection = Value;
    PlacesChanged();
}

// Derives direction, offsets and distance from the places. Places at (0, 0), (0, 100) and (0, 200)
// give direction 90, offsets 0, 100, 200 and distance 100.
void TLinearMagazine::InitDataFromPlaces()
{
    TCustomMagazine::InitDataFromPlaces();
    FPlaceDistance = 0;
    FPlaceDirection = 0;
    FPlaceOffset.clear();
    TMagazinePlaces *places = Places();
    const int count = places->Count();
    if (count == 0)
        return;
    double r = places->Place(0)->GetRotation();
    if (r < 0)
        r += 360;
    Extended s = 0, c = 0;
    const double dx = count >= 2 ? places->Place(1)->GetOffsetX() - places->Place(0)->GetOffsetX() : 0;
    const double dy = count >= 2 ? places->Place(1)->GetOffsetY() - places->Place(0)->GetOffsetY() : 0;
    const double length = std::hypot(dx, dy);
    // Dividing the step by its length gives cosine and sine directly. Two places on the same spot
    // have no direction and are handled like a single one.
    if (count >= 2 && length > 0.001) {
        s = dy / length;
        c = dx / length;
        FPlaceDirection = MagazineAngleOf(dx, dy);
        if (FPlaceDirection < 0)
            FPlaceDirection += 360;
    } else {
        // A single place tells nothing about a row, so its rotation is used: the row is taken to
        // run at right angles to it.
        FPlaceDirection = r - 90;
        SinCosGrad(FPlaceDirection, s, c);
    }
    for (int i = 0; i < count; ++i)
        FPlaceOffset.push_back(static_cast<double>(places->Place(i)->GetOffsetX() * c + places->Place(i)->GetOffsetY() * s));
    if (count >= 2) {
        FPlaceDistance = FPlaceOffset[1] - FPlaceOffset[0];
        // The first gap counts as the distance just when the others agree with it within 0.001; a
        // single deviation makes it 0.
        for (size_t i = 2; i < FPlaceOffset.size(); ++i)
            if (MagazineDiffers(FPlaceOffset[i] - FPlaceOffset[i - 1], FPlaceDistance)) {
                FPlaceDistance = 0;
                break;
            }
    }
}

void TLinearMagazine::Loaded()
{
    // The file leaves a distance of 0 out (floats are written when not 0), so a
    // magazine read back would take its creation value. A stored distance of 1 or
    // more always comes with places spaced by it: places that are not tell that the
    // distance was 0.
    if (FPlaceDistance == 100 && FPlaceOffset.size() >= 2)
        for (size_t i = 1; i < FPlaceOffset.size(); ++i)
            if (MagazineDiffers(FPlaceOffset[i] - FPlaceOffset[i - 1], FPlaceDistance)) {
                FPlaceDistance = 0;
                break;
            }
    // Called after the correction. If no place count was stored, it derives the distance from the
    // places and replaces the value decided above.
    TCustomMagazine::Loaded();
}

void TLinearMagazine::DefineProperties(TEkFiler &Filer)
{
    TCustomMagazine::DefineProperties(Filer);
    Filer.DefineProperty(
        QStringLiteral("PlaceOffset"),
        [this](TEkReader &Reader) {
            // The list is sized by the place count, which must therefore be known before the
            // offsets are read. Missing values stay 0.
            const size_t count = static_cast<size_t>(PlaceCount());
            FPlaceOffset.assign(count, 0);
            size_t i = 0;
            Reader.ReadListBegin();
            while (!Reader.EndOfList()) {
                const double value = static_cast<double>(Reader.ReadFloat());
                if (i < count)
                    FPlaceOffset[i] = value; // values beyond the place count are dropped
                ++i;
            }
            Reader.ReadListEnd();
        },
        [this](TEkWriter &Writer) {
            Writer.WriteListBegin();
            // Exactly as many values as there are places are written, with 0 where no offset
            // exists.
            for (int i = 0; i < PlaceCount(); ++i)
                Writer.WriteFloat(i < static_cast<int>(FPlaceOffset.size()) ? FPlaceOffset[static_cast<size_t>(i)] : 0);
            Writer.WriteListEnd();
        },
        PlaceCount() > 0);
}

TMovingMagazine::TMovingMagazine(QObject *AOwner)
    : TLinearMagazine(AOwner)
{
    InitCaption();
}

TPickupMagazine::TPickupMagazine(QObject *AOwner)
    : TLinearMagazine(AOwner)
{
    InitCaption();
}

TManualMagazine::TManualMagazine(QObject *AOwner)
    : TLinearMagazine(AOwner)
{
    InitCaption();
}

// --- TCircularMagazine --------------------------------------------------------------------------

TCircularMagazine::TCircularMagazine(QObject *AOwner)
    : TCustomMagazine(AOwner)
{
    InitCaption();
}

// Spreads the places evenly over a full circle. With 4 places, radius 100, start angle 0 and
// clockwise order the step is -90, so place 1 lies at X 0, Y -100.
void TCircularMagazine::UpdatePlaces()
{
    TCustomMagazine::UpdatePlaces();
    TMagazinePlaces *places = Places();
    const int count = places->Count();
    if (count < 1)
        return;
    const double step = (FPlaceClockWise ? -360.0 : 360.0) / count;
    for (int i = 0; i < count; ++i) {
        const double angle = FPlaceStartAngle + i * step;
        Extended s = 0, c = 0;
        SinCosGrad(angle, s, c);
        TMagazinePlace *place = places->Place(i);
        place->SetOffsetX(static_cast<double>(c * FPlaceRadius));
        place->SetOffsetY(static_cast<double>(s * FPlaceRadius));
        // A place faces outward along its angle; facing inward means half a turn less. The common
        // orientation is added on top.
        place->SetRotation(PlaceOrientation() + angle - (FPlaceOrientationInside ? 180 : 0));
    }
}

void TCircularMagazine::SetPlaceRadius(double Value)
{
    if (!MagazineDiffers(Value, FPlaceRadius))
        return;
    FPlaceRadius = Value;
    PlacesChanged();
}

void TCircularMagazine::SetPlaceStartAngle(double Value)
{
    if (!MagazineDiffers(Value, FPlaceStartAngle))
        return;
    FPlaceStartAngle = Value;
    PlacesChanged();
}

void TCircularMagazine::SetPlaceClockWise(bool Value)
{
    if (Value == FPlaceClockWise)
        return;
    FPlaceClockWise = Value;
    PlacesChanged();
}

void TCircularMagazine::SetPlaceOrientationInside(bool Value)
{
    if (Value == FPlaceOrientationInside)
        return;
    FPlaceOrientationInside = Value;
    PlacesChanged();
}

// Read from the place itself and not from radius and angle; without places the coordinate is 0.
double TCircularMagazine::FirstPlaceX()
{
    return Places()->Count() > 0 ? Places()->Place(0)->GetOffsetX() : 0;
}

double TCircularMagazine::FirstPlaceY()
{
    return Places()->Count() > 0 ? Places()->Place(0)->GetOffsetY() : 0;
}

void TCircularMagazine::SetFirstPlace(double X, double Y)
{
    // Turns the wanted position of the first place into radius and start angle, so the whole ring
    // follows. Both are set before the single update.
    FPlaceRadius = std::hypot(X, Y);
    FPlaceStartAngle = MagazineAngleOf(X, Y);
    PlacesChanged();
}

void TCircularMagazine::SetFirstPlaceX(double Value)
{
    // The other coordinate is kept. For a first place at (100, 0), setting Y to 100 gives radius
    // 141.4 and start angle 45.
    if (MagazineDiffers(Value, FirstPlaceX()))
        SetFirstPlace(Value, FirstPlaceY());
}

void TCircularMagazine::SetFirstPlaceY(double Value)
{
    if (MagazineDiffers(Value, FirstPlaceY()))
        SetFirstPlace(FirstPlaceX(), Value);
}

void TCircularMagazine::InitDataFromPlaces()
{
    TCustomMagazine::InitDataFromPlaces();
    // Neutral values first, since the places may be too few to tell all of them.
    FPlaceRadius = 0;
    FPlaceStartAngle = 0;
    FPlaceClockWise = false;
    FPlaceOrientationInside = false;
    TMagazinePlaces *places = Places();
    if (places->Count() < 1)
        return;
    const double x0 = places->Place(0)->GetOffsetX();
    const double y0 = places->Place(0)->GetOffsetY();
    FPlaceRadius = std::hypot(x0, y0);
    // A first place in the centre has no angle, so start angle and orientation keep their neutral
    // values.
    if (FPlaceRadius > 0) {
        FPlaceStartAngle = MagazineAngleOf(x0, y0);
        // Angles compared as directions: 270 and -90 are one.
        const double turn = std::remainder(places->Place(0)->GetRotation() - FPlaceStartAngle, 360.0);
        // A rotation within one degree of the place's angle counts as facing outward, every other
        // one as facing inward.
        FPlaceOrientationInside = std::fabs(turn) > 1;
    }
    // Two places lie opposite each other, so the sense cannot be told from them; it takes at least
    // three.
    if (places->Count() >= 3) {
        // The sense in which place 1 follows place 0, across the 0/360 seam too.
        const double a1 = MagazineAngleOf(places->Place(1)->GetOffsetX(), places->Place(1)->GetOffsetY());
        // A first place at 170 and a second at -100 differ by -270, which is the same as +90, so
        // the order is counter-clockwise.
        FPlaceClockWise = std::remainder(a1 - FPlaceStartAngle, 360.0) < 0;
    }
}

// --- Aggregate file ------------------------------------------------------------------------------

void ExportAggregate(TCustomAggregate &Aggregate, const QString &FileName)
{
    SaveComponentToFile(FileName, &Aggregate, false);
}

bool ImportAggregate(const QString &FileName, IInterface *Target, int Index)
{
    auto *sink = Supports<IComponentSink>(Target);
    // The file is read and turned into a component before the target is checked, so an unreadable
    // file raises its error whatever the target is. The size limit is applied while reading.
    std::unique_ptr<QObject> component
        = ComponentFromData(ReadFileContentOrThrow(FileName, cMaxTextFileSize), FileName);
    // When the target is no sink or refuses the component, the unique pointer frees it and the
    // target stays as it was.
    if (!sink || !sink->AcceptComponent(component.get(), Index, true))
        return false;
    (void)component.release(); // the target owns it now
    return true;
}

// --- Registration --------------------------------------------------------------------------------

namespace
{
// The units a machine takes, in the order of the kind lists.
template <class... T> struct TMachineUnitKinds {
    // The fold over the comma operator registers the classes from left to right, so the order of
    // the list below is the order of the factories. Unregister uses the same list, which keeps
    // both in step.
    static void Register() { (AggregateFactoryList().RegisterAggregateClass<T>(), ...); }
    static void Unregister() { (AggregateFactoryList().UnregisterAggregateClass(T::staticMetaObject), ...); }
};
using TCfgMachineUnits = TMachineUnitKinds<TChgSpindle, TFixedSpindle, TSlopedFixedSpindle, TCircularMagazine,
                                           TMovingMagazine, TPickupMagazine, TManualMagazine, TStateSawAggregate,
                                           TTiltedAggregate, TDrillingUnit, TMultiToolUnit, TCarrier>;
} // namespace

void RegisterCfgAggregateFactories()
{
    // Calling this again replaces the factories, because registering a class removes its earlier
    // entry.
    TCfgMachineUnits::Register();
}

void UnregisterCfgAggregateFactories()
{
    TCfgMachineUnits::Unregister();
}

void RegisterCfgAggregateClasses()
{
    // This registry creates objects by class name and is separate from the factory list, which
    // offers the units a machine takes. Abstractly named base classes and inner parts such as
    // places are entered here as well.
    TEkComponentRegistry &registry = TEkComponentRegistry::Instance();
    // The order of the classes as the program has always registered them.
    registry.RegisterClass<TCustomAggregate>();
    registry.RegisterClass<TCustomSpindle>();
    registry.RegisterClass<TCustomFixedSpindle>();
    registry.RegisterClass<TChgSpindle>();
    registry.RegisterClass<TCustomMultiAggregate>();
    registry.RegisterClass<TCustomMultiToolUnit>();
    registry.RegisterClass<TMultiToolUnit>();
    registry.RegisterClass<TCustomDrillingUnit>();
    registry.RegisterClass<TDrillingUnit>();
    registry.RegisterClass<TDrillingSpindle>();
    registry.RegisterClass<TLaserPointer>();
    // Not in the factory list, but TDrillingUnit offers it as a sub-item, and CreateSubItem finds
    // it through this entry.
    registry.RegisterClass<THorizontalDrillingSpindle>();
    registry.RegisterClass<TMagazinePlace>();
    registry.RegisterClass<TCustomMagazine>();
    registry.RegisterClass<TLinearMagazine>();
    registry.RegisterClass<TMovingMagazine>();
    registry.RegisterClass<TPickupMagazine>();
    registry.RegisterClass<TCircularMagazine>();
    registry.RegisterClass<TManualMagazine>();
    registry.RegisterClass<TCustomStateAggregate>();
    registry.RegisterClass<TStateSawAggregate>();
    registry.RegisterClass<TFixedSpindle>();
    registry.RegisterClass<TSlopedFixedSpindle>();
    registry.RegisterClass<TCustomCarrier>();
    registry.RegisterClass<TCarrier>();
    // Needed for the same reason: a drilling unit creates its saw spindle by this class name.
    registry.RegisterClass<TDrillingUnitSawSpindle>();
    registry.RegisterClass<TSimpleFixedDrillingSpindle>();
    registry.RegisterClass<TTiltedAggregate>();
}
