/*
 * Keeps tools and the places that hold them linked in both directions, and lets tools be found by
 * identifier. A place takes a tool through SetAbstractTool, which enters the place as host and
 * listener of the tool; the tool answers through SetAktHost, Deleted or InstanceChanged, and the
 * place passes the tool's messages on under its own name. Loaded tools enter the shared register,
 * where places read later look them up, so tools have to come first in a stream. Factories,
 * selector lists, rotation checks and the axis-driven placement build on these links.
 */
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/OvCountLimits.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkGeometryObjects.h"
#include "Geometry/EkKardanik.h"
#include "Geometry/EkPlaneGeometry.h"

#include <QCoreApplication>
#include <cmath>

// --- Proxies ------------------------------------------------------------------------------------

void TNotifyToolProxy::NotifyToolIdChange(IInterface *Sender)
{
    // The sender travels with the message because a listener may hear several objects and compares
    // it with the one it cares about.
    NotifyAll<INotifyToolIdChange>([Sender](auto *c) { c->ToolIdChanged(Sender); });
}

void TNotifyToolPlaceProxy::NotifyPlaceDataChange(IInterface *Sender)
{
    NotifyAll<INotifyPlaceDataChange>([Sender](auto *c) { c->PlaceDataChanged(Sender); });
}

void TNotifyToolPlaceProxy::NotifyToolChange(IInterface *Sender)
{
    // TAbstractPlace::ToolChanged receives this and raises the same event again with the place as
    // sender, so a change of tool climbs from level to level.
    NotifyAll<INotifyToolChange>([Sender](auto *c) { c->ToolChanged(Sender); });
}

// --- TAbstractTool ------------------------------------------------------------------------------

TAbstractTool::TAbstractTool(QObject *AOwner)
    : QObject(AOwner)
{
}

TAbstractTool::~TAbstractTool()
{
    // Hosts and listeners are released first, while the members they call back into still exist.
    BeforeDestruction();
    ToolRegister().UnregisterTool(this);
}

// Cuts all ties of the tool: current host, listeners, register. FDestroying lets a second call
// return at once, so it may run ahead of the destructor, which calls it again.
void TAbstractTool::BeforeDestruction()
{
    if (FDestroying)
        return;
    FDestroying = true;
    // The current host lets go first through ReleaseTool. Further places in the host list learn of
    // the end from NotifyDeletion, whereupon their Deleted clears the link.
    SetAktHost(nullptr);
    if (FNotifier)
        FNotifier->NotifyDeletion(this);
    ToolRegister().UnregisterTool(this);
}

TNotifyToolProxy &TAbstractTool::Notifier()
{
    // Created on first use. Code that merely has to inform existing listeners tests FNotifier
    // instead, since without a proxy nobody has registered.
    if (!FNotifier)
        FNotifier = CreateNotifier();
    return *FNotifier;
}

std::unique_ptr<TNotifyToolProxy> TAbstractTool::CreateNotifier()
{
    return std::make_unique<TNotifyToolProxy>(this);
}

QString TAbstractTool::GetIdentifier()
{
    // An identifier is made up when somebody first asks for it; until then the tool matches no
    // search and offers no index key.
    if (FIdentifier.isEmpty())
        FIdentifier = NewIdentifier();
    return FIdentifier;
}

// An unregistered tool takes a non-empty value unchecked, as RegisterTool settles clashes later. A
// registered tool must stay unique: if another one already answers to the value, the identifier
// becomes empty and GetIdentifier makes a new one on the next request.
void TAbstractTool::SetIdentifier(const QString &Value)
{
    if (Value == FIdentifier)
        return;
    if (!Value.isEmpty() && !ToolRegister().IsToolRegistered(this)) {
        FIdentifier = Value;
        return;
    }
    TAbstractTool *other = ToolRegister().FindTool(Value);
    FIdentifier = (other && other != this) ? QString() : Value;
}

void TAbstractTool::ResetIdentifier()
{
    SetIdentifier(QString());
}

bool TAbstractTool::MatchIdentifier(const QString &Value)
{
    return FIdentifier.compare(Value, Qt::CaseInsensitive) == 0;
}

// The key is in upper case because TToolIndex::FindTool converts its search text the same way;
// both sides have to change together to stay case-insensitive.
QStringList TAbstractTool::MatchKeys()
{
    if (FIdentifier.isEmpty())
        return {};
    return { FIdentifier.toUpper() };
}

// Enters the tool once, however often it is called. If another registered tool has the same
// identifier, that one keeps it and this tool's is cleared, so references already resolved by
// identifier stay valid.
void TAbstractTool::RegisterTool()
{
    const QString id = GetIdentifier();
    TAbstractTool *other = ToolRegister().FindTool(id);
    if (other && other != this)
        ResetIdentifier();
    if (!ToolRegister().IsToolRegistered(this))
        ToolRegister().RegisterTool(this);
}

// Lists each host once. A singleton tool also makes the newcomer its current host, which pushes it
// out of the former one; other tools can stay in several hosts side by side.
void TAbstractTool::AddHost(ICfgToolHost *Host)
{
    if (std::find(FHostList.begin(), FHostList.end(), Host) == FHostList.end())
        FHostList.push_back(Host);
    if (FIsSingleton && FAktHost != Host)
        SetAktHost(Host);
}

void TAbstractTool::SetAktHost(ICfgToolHost *Host)
{
    if (Host == FAktHost)
        return;
    ICfgToolHost *old = FAktHost;
    // The new host is stored before the old one is told. ReleaseTool leads back through
    // SetAbstractTool into RemoveHost, which then finds a different current host and does not
    // clear the new one.
    FAktHost = Host;
    if (old)
        old->ReleaseTool(this);
}

void TAbstractTool::RemoveHost(ICfgToolHost *Host)
{
    // The list entry goes before the current host is reset, so the tool no longer lists the host
    // when ReleaseTool reaches it.
    std::erase(FHostList, Host);
    if (Host == FAktHost)
        SetAktHost(nullptr);
}

bool TAbstractTool::IsInHost(ICfgToolHost *Host)
{
    return Host == FAktHost || std::find(FHostList.begin(), FHostList.end(), Host) != FHostList.end();
}

void TAbstractTool::SetDescription(const QString &Value)
{
    if (Value == FDescription)
        return;
    FDescription = Value;
    // The action shows the description as its hint. SetParentAction does the same for a newly
    // attached action, so the order of the two setters does not matter.
    if (FParentAction)
        FParentAction->SetHint(Value);
    Notifier().NotifyDisplayCaption(this);
}

void TAbstractTool::SetParentAction(TImageFileAction *Value)
{
    if (Value == FParentAction)
        return;
    FParentAction = Value;
    if (Value)
        Value->SetHint(FDescription);
}

int TAbstractTool::GetImageIndex()
{
    // The image belongs to the action. Without one the index reads as -1 and SetImageIndex has no
    // effect.
    return FParentAction ? FParentAction->ImageIndex() : -1;
}

void TAbstractTool::SetImageIndex(int Value)
{
    if (FParentAction)
        FParentAction->SetImageIndex(Value);
}

void TAbstractTool::SetToolId(const QString &Value)
{
    if (Value == FToolId)
        return;
    FToolId = Value;
    Notifier().NotifyToolIdChange(this);
}

QString TAbstractTool::GetEditClassName()
{
    return FEditClassName.isEmpty() ? ClassName(*this) : FEditClassName;
}

// Reports a change at once, or notes it while an update bracket is open. With two nested brackets
// and three calls, the first EndUpdate takes the count from 2 to 1 and stays silent, the second
// reaches 0 and calls DoChange once.
void TAbstractTool::Change()
{
    if (FUpdateCount > 0) {
        FModified = true;
        return;
    }
    FModified = false;
    DoChange();
}

void TAbstractTool::EndUpdate()
{
    // Needs a matching BeginUpdate. FModified is cleared before DoChange so that a handler opening
    // its own bracket starts without a pending change.
    if (--FUpdateCount == 0 && FModified) {
        FModified = false;
        DoChange();
    }
}

void TAbstractTool::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// Copies descriptive settings; identifier, tool id and hosts remain those of the target, so a copy
// does not compete with its source in the register. The caption notice from SetDescription goes
// out at once, as the update bracket holds back OnChange and not the notifier.
void TAbstractTool::Assign(const TAbstractTool &Source)
{
    BeginUpdate();
    SetDescription(Source.FDescription);
    FDustControlPos = Source.FDustControlPos;
    FEditClassName = Source.FEditClassName;
    FHidden = Source.FHidden;
    EndUpdate();
}

void TAbstractTool::InstanceChanged(IInterface *NewInstance)
{
    Notifier().NotifyInstanceChange(this, NewInstance);
}

QByteArray TAbstractTool::SaveToData()
{
    return ComponentToData(*this);
}

void TAbstractTool::LoadFromData(const QByteArray &Data, const QString &SourceName)
{
    // Resetting first matters because a stream need not name every property: what it leaves out
    // would otherwise keep the value from before.
    ResetData();
    ComponentFromData(Data, *this, SourceName);
}

// Streams the two number arrays as a list holding the count and then the values. Both readers
// check the count before it can enlarge an array.
void TAbstractTool::DefineProperties(TEkFiler &Filer)
{
    // Counts that enlarge arrays come from files: each entry takes at least two bytes
    // of the stream, so a count beyond that cannot be honest, and no real tool keeps
    // more than the repetition bound of values.
    const auto checkCount = [](TEkReader &Reader, qint64 Count) {
        if (Count > cMaxRepeatCount)
            throw EReadError(RepeatCountTooLargeText(Count));
        // With 40 bytes left, for example, 20 entries pass and 21 are refused. The test comes
        // before any resize, so a damaged count costs no memory.
        if (Count < 0 || Count > Reader.Binary().Remaining() / 2)
            throw EReadError(
                QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
    };
    // An array of zeros counts as having no data to store; a single value other than zero makes
    // the whole array count, zeros included.
    const bool hasUser = std::any_of(FUserData.begin(), FUserData.end(), [](double v) { return v != 0; });
    Filer.DefineProperty(
        QStringLiteral("UserData"),
        [this, checkCount](TEkReader &Reader) {
            Reader.ReadListBegin();
            const qint64 count = Reader.ReadInteger();
            checkCount(Reader, count);
            // The array grows but does not shrink. If it has four entries and the stream brings
            // two, the last two keep their present values.
            if (static_cast<size_t>(count) > FUserData.size())
                FUserData.resize(static_cast<size_t>(count));
            for (qint64 i = 0; i < count; ++i)
                FUserData[static_cast<size_t>(i)] = static_cast<double>(Reader.ReadFloat());
            Reader.ReadListEnd();
        },
        [this](TEkWriter &Writer) {
            Writer.WriteListBegin();
            Writer.WriteInteger(static_cast<qint64>(FUserData.size()));
            for (double value : FUserData)
                Writer.WriteFloat(value);
            Writer.WriteListEnd();
        },
        hasUser);
    const bool hasOem = std::any_of(FOemData.begin(), FOemData.end(), [](int v) { return v != 0; });
    Filer.DefineProperty(
        QStringLiteral("OemData"),
        [this, checkCount](TEkReader &Reader) {
            Reader.ReadListBegin();
            const qint64 count = Reader.ReadInteger();
            checkCount(Reader, count);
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

// Registers tools whose parent is something other than a tool. A tool nested in another tool, or
// one without a parent, stays out of the register and cannot be found by identifier.
void TAbstractTool::ReadFinished()
{
    // Places read later in the same stream find the tool by its identifier.
    if (parent() && !qobject_cast<TAbstractTool *>(parent()))
        RegisterTool();
}

void TAbstractTool::Loaded()
{
    setObjectName(QString());
}

// --- TAbstractPlace -----------------------------------------------------------------------------

TAbstractPlace::TAbstractPlace()
    : FGeoObject(std::make_unique<TEkGeoObject>(this))
{
}

TAbstractPlace::~TAbstractPlace()
{
    // The tool is given up while geometry object and notifier still exist, since SetAbstractTool
    // uses both. Listeners hear of the deletion after that and see an empty place.
    SetAbstractTool(nullptr);
    if (FNotifier)
        FNotifier->NotifyDeletion(this);
}

TNotifyToolPlaceProxy &TAbstractPlace::Notifier()
{
    if (!FNotifier)
        FNotifier = std::make_unique<TNotifyToolPlaceProxy>(this);
    return *FNotifier;
}

QString TAbstractPlace::DisplayName() const
{
    const QString stored = StoredDisplayName();
    return stored.isEmpty() ? ClassName(*this) : stored;
}

void TAbstractPlace::SetDisplayName(const QString &Value)
{
    if (Value == FDisplayName)
        return;
    // A name equal to the class name is stored as empty, because DisplayName falls back to the
    // class name anyway. Setting it on a place without a stored name therefore changes nothing and
    // sends no notice.
    const QString stored = Value.compare(ClassName(*this), Qt::CaseInsensitive) == 0 ? QString() : Value;
    if (stored == FDisplayName)
        return;
    FDisplayName = stored;
    Notifier().NotifyDisplayCaption(this);
}

void TAbstractPlace::SetIdentifier(const QString &Value)
{
    if (Value != FIdentifier)
        FIdentifier = Value;
}

QString TAbstractPlace::GetIdentifier()
{
    if (FIdentifier.isEmpty())
        FIdentifier = NewIdentifier();
    return FIdentifier;
}

void TAbstractPlace::SetToolPlaceNr(const QString &Value)
{
    if (Value == FToolPlaceNr)
        return;
    FToolPlaceNr = Value;
    ToolPlaceNrChanged();
}

void TAbstractPlace::SetToolEdgeNr(const QString &Value)
{
    if (Value == FToolEdgeNr)
        return;
    FToolEdgeNr = Value;
    ToolEdgeNrChanged();
}

void TAbstractPlace::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Notifier().NotifyEnabled(this);
}

QObject *TAbstractPlace::GeoObjectComponent() const
{
    return FGeoObject.get();
}

IGeoObject *TAbstractPlace::GetGeoObject()
{
    return FGeoObject.get();
}

double TAbstractPlace::GetOffsetX() const { return FGeoObject->OffsetX(); }
void TAbstractPlace::SetOffsetX(double Value) { FGeoObject->SetOffsetX(Value); }
double TAbstractPlace::GetOffsetY() const { return FGeoObject->OffsetY(); }
void TAbstractPlace::SetOffsetY(double Value) { FGeoObject->SetOffsetY(Value); }
double TAbstractPlace::GetOffsetZ() const { return FGeoObject->OffsetZ(); }
void TAbstractPlace::SetOffsetZ(double Value) { FGeoObject->SetOffsetZ(Value); }
double TAbstractPlace::GetRotation() const { return FGeoObject->Rotation(); }
void TAbstractPlace::SetRotation(double Value) { FGeoObject->SetRotation(Value); }
double TAbstractPlace::GetSlope() const { return FGeoObject->Slope(); }
void TAbstractPlace::SetSlope(double Value) { FGeoObject->SetSlope(Value); }

// Steps over the collection and yields its owner. The result is null for a place outside a
// collection or when the owner does not offer IInterface.
IInterface *TAbstractPlace::GetParent()
{
    if (!FCollection)
        return nullptr;
    return dynamic_cast<IInterface *>(FCollection->parent());
}

ICustomTool *TAbstractPlace::Tool() const
{
    return Supports<ICustomTool>(FAbstractTool);
}

// Central exchange of the tool; reading, release, deletion and replacement all end here. It does
// not ask CanAcceptTool, so the caller has to do that beforehand.
void TAbstractPlace::SetAbstractTool(IAbstractTool *Value)
{
    if (Value == FAbstractTool)
        return;
    IAbstractTool *old = FAbstractTool;
    // Stored before anything is called, so that calls coming back from the old or new tool already
    // see the final state and stop at the comparison above.
    FAbstractTool = Value;
    if (old) {
        if (IGeoObject *geo = GeoObjectOf(old))
            geo->SetParent(nullptr);
        old->RemoveHost(this);
        SetNotifyRegistration(old, this, false);
    }
    if (Value) {
        SetNotifyRegistration(Value, this, true);
        // AddHost has to precede the geometry link. A singleton tool leaves its former place
        // during this call, and that place sets the geometry parent to null; linking earlier would
        // lose the new parent again.
        Value->AddHost(this);
        if (IGeoObject *geo = GeoObjectOf(Value))
            geo->SetParent(FGeoObject.get());
    }
    if (!FNotifier)
        return;
    // Caption, substructure and tool all depend on the held tool, so listeners get all three
    // notices, once the links are complete.
    FNotifier->NotifyDisplayCaption(this);
    FNotifier->NotifySubStructure(this);
    FNotifier->NotifyToolChange(this);
}

// A lock protects the tool already present. A locked but empty place still decides through
// AcceptsTool.
bool TAbstractPlace::CanAcceptTool(IAbstractTool *ATool)
{
    if (FAbstractTool && FToolLocked)
        return false;
    return AcceptsTool(ATool);
}

bool TAbstractPlace::HoldsTool(IInterface *Obj)
{
    return SameObject(Obj, FAbstractTool);
}

void TAbstractPlace::ReleaseTool(IAbstractTool *ATool)
{
    // The test makes a late call harmless: if the place has meanwhile taken another tool, that one
    // stays.
    if (HoldsTool(ATool))
        SetAbstractTool(nullptr);
}

QString TAbstractPlace::GetDisplayCaption()
{
    return FAbstractTool ? AppendDisplayCaption(DisplayName(), FAbstractTool) : DisplayName();
}

QString TAbstractPlace::GetEditClassName()
{
    return FEditClassName.isEmpty() ? ClassName(*this) : FEditClassName;
}

// Copies geometry, name and enabled state, but not the tool, which remains linked to the source
// place.
void TAbstractPlace::Assign(const TAbstractPlace &Source)
{
    FGeoObject->Assign(Source.FGeoObject.get());
    FDisplayName = Source.DisplayName();
    // DisplayName of the source may have delivered a class name as fallback; if it is the class
    // name of this place too, it goes back to the empty form that SetDisplayName also uses.
    if (FDisplayName.compare(ClassName(*this), Qt::CaseInsensitive) == 0)
        FDisplayName.clear();
    FEnabled = Source.FEnabled;
}

bool TAbstractPlace::CopyTo(IInterface *Sink, int Index, bool Perform)
{
    auto *sink = Supports<ICollectionSink>(Sink);
    return sink && sink->AcceptItem(this, Index, Perform);
}

bool TAbstractPlace::MoveTo(IInterface *Sink, int Index, bool Perform)
{
    auto *sink = Supports<ICollectionSink>(Sink);
    return sink && sink->MoveItemTo(this, Index, Perform);
}

// Runs while the tool is being destroyed. Clearing the link here keeps the place from holding a
// pointer to a tool that is gone.
void TAbstractPlace::Deleted(IInterface *Sender)
{
    if (SameObject(Sender, FAbstractTool))
        SetAbstractTool(nullptr);
}

// The tool's notice is raised again with the place as sender, so listeners of the place need no
// registration with the tool itself.
void TAbstractPlace::DisplayCaptionChanged(IInterface *Sender)
{
    if (SameObject(Sender, FAbstractTool))
        Notifier().NotifyDisplayCaption(this);
}

void TAbstractPlace::SubStructureChanged(IInterface *Sender)
{
    if (SameObject(Sender, FAbstractTool))
        Notifier().NotifySubStructure(this);
}

void TAbstractPlace::ToolChanged(IInterface *Sender)
{
    if (SameObject(Sender, FAbstractTool))
        Notifier().NotifyToolChange(this);
}

// Another object takes the tool's role, and the place moves over with all links. If the new
// instance is no tool, the present link stays.
void TAbstractPlace::InstanceChanged(IInterface *Sender, IInterface *NewInstance)
{
    if (SameObject(Sender, FAbstractTool))
        if (auto *tool = Supports<IAbstractTool>(NewInstance))
            SetAbstractTool(tool);
}

void TAbstractPlace::GeometryChanged(IInterface *Sender)
{
    // Reacts to the place's own geometry object; messages from other geometry, such as that of the
    // held tool, are not passed on.
    if (SameInterface<IGeoObject>(Sender, static_cast<IGeoObject *>(FGeoObject.get())))
        Notifier().NotifyGeometry(this);
}

// The tool is stored as a reference by identifier, not with its data. On reading, an empty or
// unknown identifier leaves the place without a tool and raises no error.
void TAbstractPlace::DefineProperties(TEkFiler &Filer)
{
    Filer.DefineProperty(
        QStringLiteral("AbstractTool"),
        [this](TEkReader &Reader) {
            const QString id = Reader.ReadString();
            TAbstractTool *tool = id.isEmpty() ? nullptr : ToolRegister().FindTool(id);
            SetAbstractTool(tool);
        },
        [this](TEkWriter &Writer) {
            EK_ASSERT(FAbstractTool != nullptr);
            Writer.WriteString(FAbstractTool->GetIdentifier());
        },
        FAbstractTool != nullptr && HasToolData());
}

// --- TAbstractPlaces ----------------------------------------------------------------------------

TAbstractPlaces::TAbstractPlaces(QObject *AOwner, TPlaceCreator ACreator)
    : TEkCollection(
          // Called only once the collection stands, so FCreator is there.
          [this]() -> std::unique_ptr<TEkCollectionItem> {
              std::unique_ptr<TAbstractPlace> place = FCreator();
              PlaceAdded(place.get());
              return place;
          },
          AOwner)
    , FCreator(std::move(ACreator))
{
}

TAbstractPlaces::~TAbstractPlaces()
{
    FDestroying = true; // the owner may be going as well
    if (FNotifier)
        FNotifier->NotifyDeletion(this);
    // Cleared here rather than left to the base class, so that the Deleted messages of the places
    // still find a complete collection. FDestroying keeps the owner from being told of each
    // removal.
    Clear();
}

qint64 TAbstractPlaces::ReadBound() const
{
    return cMaxMagazinePlaceCount;
}

void TAbstractPlaces::Changed()
{
    if (FDestroying)
        return;
    if (auto *owner = Supports<INotifyChange>(dynamic_cast<IInterface *>(parent())))
        owner->NotifyChange(this);
}

// Ties a new place to the collection: number, geometry parent, registration, default name. The
// name comes last because it needs the ID; a place with ID 3 becomes "Platz3". A name set by the
// creator is kept.
void TAbstractPlaces::PlaceAdded(TAbstractPlace *Place)
{
    Place->SetCollection(this);
    Place->SetID(FNextId++);
    if (IGeoObject *ownerGeo = GeoObjectOf(dynamic_cast<IInterface *>(parent())))
        Place->GetGeoObject()->SetParent(ownerGeo);
    Place->RegisterNotify(this);
    if (Place->StoredDisplayName().isEmpty())
        Place->SetDisplayName(QStringLiteral("Platz%1").arg(Place->ID()));
}

// The class is known only from what the creator delivers, so one sample is built and its class and
// kind are remembered. It comes straight from FCreator and not through PlaceAdded, so it uses up
// no ID.
const QMetaObject &TAbstractPlaces::PlaceClass() const
{
    if (!FPlaceClass) {
        const std::unique_ptr<TAbstractPlace> sample = FCreator();
        FPlaceClass = sample->metaObject();
        FPlaceKind = sample->FriendlyName();
    }
    return *FPlaceClass;
}

QString TAbstractPlaces::QueryType() const
{
    // Called for its side effect: it fills FPlaceKind on first use.
    PlaceClass();
    return FPlaceKind;
}

// Takes a copy of a place of exactly the same class; derived classes are refused. With DoIt false
// it merely answers whether the copy would be possible.
bool TAbstractPlaces::AcceptItem(IInterface *Item, int Index, bool DoIt)
{
    auto *source = dynamic_cast<TAbstractPlace *>(Item);
    if (!source || source->metaObject() != &PlaceClass())
        return false;
    if (DoIt) {
        TAbstractPlace *copy = AddPlace();
        copy->Assign(*source);
        // The copy starts at the end. With three places before and Index 1, Count is now 4 and the
        // copy moves from 3 to 1; a negative Index, or one from 3 upwards, leaves it last.
        if (Index >= 0 && Index < Count() - 1)
            Move(Count() - 1, Index);
    }
    return true;
}

bool TAbstractPlaces::MoveItemTo(IInterface *Item, int Index, bool DoIt)
{
    auto *place = dynamic_cast<TAbstractPlace *>(Item);
    if (!place || place->Collection() != this)
        return false;
    const int current = IndexOfSubItem(Item);
    // A negative Index means the last position, which is 3 with four places. Moving a place to
    // where it already stands is refused, also when only asking.
    const int target = Index < 0 ? Count() - 1 : Index;
    if (current < 0 || target >= Count() || target == current)
        return false;
    if (DoIt)
        Move(current, target);
    return true;
}

int TAbstractPlaces::IndexOfSubItem(IInterface *Item)
{
    for (int i = 0; i < Count(); ++i)
        if (SameObject(Items(i), Item))
            return i;
    return -1;
}

TNotifyProxy &TAbstractPlaces::Notifier()
{
    if (!FNotifier)
        FNotifier = std::make_unique<TNotifyProxy>(this);
    return *FNotifier;
}

void TAbstractPlaces::Deleted(IInterface *Sender)
{
    // A place of this collection goes: it keeps no registration of the collection.
    if (auto *place = dynamic_cast<TAbstractPlace *>(Sender))
        if (place->Collection() == this)
            place->DeregisterNotify(this);
}

// --- Tool register ------------------------------------------------------------------------------

void TToolRegister::RegisterTool(TAbstractTool *ATool)
{
    // Stores a plain pointer without owning the tool or looking for duplicates.
    // TAbstractTool::RegisterTool makes that check, and the tool removes itself when it is
    // destroyed.
    if (ATool)
        FToolList.push_back(ATool);
}

void TToolRegister::UnregisterTool(TAbstractTool *ATool)
{
    const auto found = std::find(FToolList.begin(), FToolList.end(), ATool);
    if (found != FToolList.end())
        FToolList.erase(found);
}

bool TToolRegister::IsToolRegistered(TAbstractTool *ATool) const
{
    return std::find(FToolList.begin(), FToolList.end(), ATool) != FToolList.end();
}

// Searches in order of registration without regard to case; the first match wins. Empty text finds
// nothing, even though tools may have an empty identifier.
TAbstractTool *TToolRegister::FindTool(const QString &AIdentifier) const
{
    if (AIdentifier.isEmpty())
        return nullptr;
    for (TAbstractTool *tool : FToolList)
        if (tool->MatchIdentifier(AIdentifier))
            return tool;
    return nullptr;
}

TAbstractTool *TToolRegister::GetTool(int Index) const
{
    if (Index < 0 || Index >= ToolCount())
        throw EListError(Index);
    return FToolList[static_cast<size_t>(Index)];
}

QList<IInterface *> TToolRegister::ExtractToolList(const std::function<bool(TAbstractTool *)> &Filter) const
{
    QList<IInterface *> result;
    // Hidden tools are left out whatever the filter says; an empty filter lets all others through.
    for (TAbstractTool *tool : FToolList)
        if (!tool->Hidden() && (!Filter || Filter(tool)))
            result.append(tool);
    return result;
}

TToolRegister &ToolRegister()
{
    static TToolRegister instance;
    return instance;
}

// Snapshot of the register for many searches in a row. Tools registered, renamed or deleted
// afterwards are not followed, so it should live no longer than the register stays unchanged.
TToolIndex::TToolIndex(const TToolRegister &Register)
{
    for (int i = 0; i < Register.ToolCount(); ++i) {
        TAbstractTool *tool = Register.GetTool(i);
        for (const QString &key : tool->MatchKeys())
            if (!FIndex.contains(key))
                FIndex.insert(key, tool);
    }
}

TAbstractTool *TToolIndex::FindTool(const QString &AIdentifier) const
{
    if (AIdentifier.isEmpty())
        return nullptr;
    return FIndex.value(AIdentifier.toUpper(), nullptr);
}

// --- Tool factories -----------------------------------------------------------------------------

TToolFactory::TToolFactory(const QMetaObject &AClass, TCreator ACreator, QString AFriendlyName)
    : FClass(&AClass)
    , FCreator(std::move(ACreator))
    , FFriendlyName(std::move(AFriendlyName))
{
    EK_ASSERT(FCreator);
}

QString TToolFactory::GetName() const
{
    return QString::fromLatin1(FClass->className());
}

QObject *TToolFactory::CreateComponent(QObject *AOwner)
{
    return FCreator(AOwner).release(); // owned by AOwner (Qt parent) or by the caller
}

bool TToolFactory::IsCompatibleTo(TAbstractTool *ATool) const
{
    // Compares the exact class: a tool of a derived class is not compatible.
    return ATool && ATool->metaObject() == FClass;
}

void TToolFactory::TakeDataFrom(TAbstractTool *Source, TAbstractTool *Target) const
{
    EK_ASSERT(Source && Target);
    Target->Assign(*Source);
}

TToolFactoryList::~TToolFactoryList() = default;

void TToolFactoryList::RegisterToolFactory(std::unique_ptr<TToolFactory> AFactory)
{
    // A class has one factory, the latest registered. The old one must go before the new one is
    // added, since the removal goes by class and could hit the newcomer as well.
    UnregisterToolClass(AFactory->AbstractToolClass());
    FFactories.push_back(std::move(AFactory));
}

void TToolFactoryList::UnregisterToolClass(const QMetaObject &AClass)
{
    std::erase_if(FFactories, [&AClass](const auto &f) { return f->CanCreate(AClass); });
}

TToolFactory *TToolFactoryList::FindFactory(const QString &AName) const
{
    for (const auto &factory : FFactories)
        if (factory->GetName().compare(AName, Qt::CaseInsensitive) == 0)
            return factory.get();
    return nullptr;
}

TToolFactoryList &ToolFactoryList()
{
    static TToolFactoryList instance;
    return instance;
}

// --- Tool selector ------------------------------------------------------------------------------

IToolSelectInfo *TToolSelector::FindTool(const QString &Identifier)
{
    return ToolRegister().FindTool(Identifier);
}

namespace
{
bool OfSelectClass(TAbstractTool *Tool, TToolSelectClass ToolClass)
{
    switch (ToolClass) {
    case tsSaw:
        return Supports<ISawTool>(Tool) != nullptr;
    case tsDrill:
        return Supports<IDrillTool>(Tool) != nullptr;
    case tsRouter:
        return Supports<IRouterTool>(Tool) != nullptr;
    default:
        return false; // no tool class of the system is a disk router
    }
}
} // namespace

std::optional<QList<IInterface *>> TToolSelector::LoadToolList(TToolSelectClass ToolClass)
{
    // No value means that no tool class was asked for; an empty list means that no tool of the
    // class was found.
    if (ToolClass == tsNone)
        return std::nullopt;
    return ToolRegister().ExtractToolList([ToolClass](TAbstractTool *t) { return OfSelectClass(t, ToolClass); });
}

std::optional<QList<IInterface *>> TToolSelector::LoadToolList(TToolSelectClass ToolClass, bool Hosted)
{
    if (ToolClass == tsNone)
        return std::nullopt;
    return ToolRegister().ExtractToolList([ToolClass, Hosted](TAbstractTool *t) {
        return OfSelectClass(t, ToolClass) && t->IsHosted() == Hosted;
    });
}

// --- Routines -----------------------------------------------------------------------------------

bool RotationSenseFits(IRotationSense *Sense, bool NeedLeft, bool NeedRight)
{
    if (!Sense)
        return false;
    // Needing both directions or neither sets no condition. The same holds below for a sense that
    // reports both or neither, so refusal remains for a clear contradiction: left needed, but only
    // right available.
    if (NeedLeft == NeedRight)
        return true;
    const bool left = Sense->GetTurnLeft();
    const bool right = Sense->GetTurnRight();
    if (left == right)
        return true;
    return (NeedLeft && left) || (NeedRight && right);
}

// Same rule as RotationSenseFits, asked of the tool directly; a missing tool does not fit, even if
// no direction is needed.
bool ToolRotationFits(ICustomTool *Tool, bool NeedLeft, bool NeedRight)
{
    if (!Tool)
        return false;
    if (NeedLeft == NeedRight)
        return true;
    const bool left = Tool->GetTurnLeft();
    const bool right = Tool->GetTurnRight();
    if (left == right)
        return true;
    return (NeedLeft && left) || (NeedRight && right);
}

bool SupportsRotationSense(IInterface *Obj, bool NeedLeft, bool NeedRight)
{
    return RotationSenseFits(Supports<IRotationSense>(Obj), NeedLeft, NeedRight);
}

// Finds the direction in which an object turns by climbing to its parents until one of them has
// exactly one direction. On the way back each reversing transmission swaps the result: a parent
// turning left gives right behind one such gear and left again behind two.
void GetRotationSense(IInterface *Obj, bool &Left, bool &Right)
{
    Left = false;
    Right = false;
    if (auto *sense = Supports<IRotationSense>(Obj)) {
        Left = sense->GetTurnLeft();
        Right = sense->GetTurnRight();
    }
    // A definite direction of its own ends the search before the object's transmission is looked
    // at; the swap applies to a direction taken over from the parent.
    if (Left != Right)
        return;
    if (auto *link = Supports<IParentLink>(Obj))
        if (IInterface *parent = link->GetParent())
            GetRotationSense(parent, Left, Right);
    if (auto *gear = Supports<ITransmission>(Obj))
        if (gear->GetReverse())
            std::swap(Left, Right);
}

void LinkGeoObject(IInterface *Parent, IInterface *Child, bool Link)
{
    if (IGeoObject *child = GeoObjectOf(Child))
        child->SetParent(Link ? GeoObjectOf(Parent) : nullptr);
}

// Turns the current axis values into position, rotation and slope. Without values or control the
// default placement is returned.
TAxisPlacement AxisDrivenPlacement(IAxisValueProvider *AxValues, IAxisControl *Control,
    bool Cardan, Extended HeadLength, Extended HeadZOffset)
{
    TAxisPlacement result;
    if (!AxValues || !Control)
        return result;
    // Of each pair of axes the first controlled one counts; if neither is controlled the value is
    // 0.
    const auto valueOf = [AxValues, Control](TAxisCategory First, TAxisCategory Second) -> Extended {
        if (Control->GetAxisControl(First))
            return AxValues->AxisValue(First);
        if (Control->GetAxisControl(Second))
            return AxValues->AxisValue(Second);
        return 0;
    };
    result.Position.x = valueOf(cAxisX1, cAxisX2);
    result.Position.y = valueOf(cAxisY1, cAxisY2);
    result.Position.z = valueOf(cAxisZ1, cAxisZ2);
    for (TAxisCategory chg : { cAxisChg1, cAxisChg2, cAxisChg3, cAxisChg4 })
        if (Control->GetAxisControl(chg)) {
            // The first controlled changer axis decides alone, with its sign reversed: a value of
            // 90 gives a rotation of -90. B and C axes are then ignored, and slope and offset keep
            // their defaults.
            result.Rotation = -AxValues->AxisValue(chg);
            return result;
        }
    const Extended b = valueOf(cAxisB1, cAxisB2);
    const Extended c = valueOf(cAxisC1, cAxisC2);
    if (!Cardan) {
        result.Rotation = c;
        result.Slope = b;
        return result;
    }
    TKardanKopf head;
    // All dimensions and both axis angles must be set before CalcDrehungNeigung, which supplies
    // the rotation and inclination read below.
    head.SetToolRot(0);
    head.SetToolSlope(-90);
    head.SetToolLeng1(HeadLength);
    head.SetToolZOffset(HeadZOffset);
    head.SetBAchse(b);
    head.SetCAchse(c);
    head.CalcDrehungNeigung();
    // A negative inclination is expressed as a positive one seen from the opposite side. With
    // rotation 30 and inclination -90 the rotation becomes 30 + 180 = 210 and the slope 90 - 180 =
    // -90.
    result.Rotation = NormWinkel360(head.Drehung() + (head.Neigung() < 0 ? 180 : 0));
    result.Slope = NormWinkel180(std::fabs(head.Neigung()) - 180);
    Extended s = 0, co = 0;
    SinCosGrad(result.Slope, s, co);
    // The head's Z offset acts sideways according to the sine of the slope: at a slope of -90 and
    // an offset of 50, x becomes -50.
    result.Offset = TVektor { s * HeadZOffset, 0, 0 };
    return result;
}
