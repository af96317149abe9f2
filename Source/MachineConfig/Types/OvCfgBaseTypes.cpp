/*
 * Carries changes of machine configuration objects to the clients registered with them, and
 * manages the pictures and child components such objects hold. Picture setters, ClearItems and
 * DeleteItem report to a TNotifyProxy, which calls the clients that offer the matching interface.
 * TImageFileData and TComponentListComponent each keep a cached result, the contour and the list
 * of owned components; a change only drops it, and the next request builds it again. Free routines
 * walk the ISubStructure tree that the component list exposes, for instance to renew identifiers
 * that clash between two subtrees.
 */
#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvCountLimits.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkGeometryObjects.h"
#include "Geometry/OvDXFFileSupport.h"

#include <QChildEvent>
#include <QHash>
#include <numbers>

// --- TNotifyProxy ----------------------------------------------------------------------

namespace
{
QString ProxyName(IInterface *AOwner, const QString &AName)
{
    if (!AName.isEmpty())
        return AName;
    return AOwner ? ClassName(*AOwner) : QString();
}
} // namespace

// FName must stay declared before FNotifier in the class: members are initialised in declaration
// order, and FNotifier is built from the finished FName.
TNotifyProxy::TNotifyProxy(IInterface *AOwner, const QString &AName)
    : FName(ProxyName(AOwner, AName))
    , FNotifier(nullptr, FName)
{
    EK_ASSERT_MSG(!FName.isEmpty(),
        QStringLiteral("TNotifyProxy.Create: All objects of this type require a name!"));
}

TNotifyProxy::~TNotifyProxy() = default;

void TNotifyProxy::NotifyDisplayCaption(IInterface *Sender)
{
    NotifyAll<INotifyDisplayCaption>([Sender](auto *c) { c->DisplayCaptionChanged(Sender); });
}

void TNotifyProxy::NotifySubStructure(IInterface *Sender)
{
    NotifyAll<INotifySubStructure>([Sender](auto *c) { c->SubStructureChanged(Sender); });
}

void TNotifyProxy::NotifyDisplayGraphics(IInterface *Sender)
{
    NotifyAll<INotifyDisplayGraphics>([Sender](auto *c) { c->DisplayGraphicsChanged(Sender); });
}

void TNotifyProxy::NotifyStateChange(IInterface *Sender)
{
    NotifyAll<INotifyStateChange>([Sender](auto *c) { c->StateChanged(Sender); });
}

void TNotifyProxy::NotifyDeletion(IInterface *Sender)
{
    NotifyAll<INotifyDeletion>([Sender](auto *c) { c->Deleted(Sender); });
}

void TNotifyProxy::NotifyInstanceChange(IInterface *Sender, IInterface *NewInstance)
{
    // A client that announces another instance change while a non-null one is still set fails this
    // check, since a single field holds the new instance for the delivery.
    EK_ASSERT(FNewInstance == nullptr);
    FNewInstance = NewInstance;
    try {
        NotifyAll<INotifyInstanceChange>(
            [Sender, this](auto *c) { c->InstanceChanged(Sender, FNewInstance); });
    } catch (...) {
        // Without this reset, a client that throws would leave the old instance set, and the next
        // announcement would fail the check above.
        FNewInstance = nullptr;
        throw;
    }
    FNewInstance = nullptr;
}

void TNotifyProxy::NotifyEnabled(IInterface *Sender)
{
    NotifyAll<INotifyEnabled>([Sender](auto *c) { c->EnabledChanged(Sender); });
}

void TNotifyProxy::NotifyVisible(IInterface *Sender)
{
    NotifyAll<INotifyVisible>([Sender](auto *c) { c->VisibleChanged(Sender); });
}

void TNotifyProxy::NotifyGeometry(IInterface *Sender)
{
    NotifyAll<IGeometryChanged>([Sender](auto *c) { c->GeometryChanged(Sender); });
}

// --- Routines ----------------------------------------------------------------------------

QString AppendDisplayCaption(const QString &AText, IInterface *Obj)
{
    QString result = AText;
    // With the text "A" and the caption "B" the result is "A: B". An object without
    // IDisplayCaption leaves "A" as it is, with no trailing separator.
    if (auto *caption = Supports<IDisplayCaption>(Obj)) {
        if (!result.isEmpty())
            result += QStringLiteral(": ");
        result += caption->GetDisplayCaption();
    }
    return result;
}

bool SameObject(IInterface *A, IInterface *B)
{
    if (!A || !B)
        return false;
    if (A == B)
        return true;
    // Different addresses can still denote one object when a class overrides TempIdentity. Objects
    // without ITempIdentifier are equal by address alone.
    auto *ta = Supports<ITempIdentifier>(A);
    auto *tb = Supports<ITempIdentifier>(B);
    return ta && tb && ta->TempIdentity() == tb->TempIdentity();
}

// Depth-first recursion. A null child is skipped by the check on Root, so GetSubItem may return
// null. Nothing detects cycles, so the structure must be a real tree. The count is read again at
// each step, after Visit has run on the parent.
void ForEachInTree(IInterface *Root, const std::function<void(IInterface *)> &Visit)
{
    if (!Root)
        return;
    Visit(Root);
    if (auto *sub = Supports<ISubStructure>(Root))
        for (int i = 0; i < sub->SubItemCount(); ++i)
            ForEachInTree(sub->GetSubItem(i), Visit);
}

void MakeIdentifiersUnique(IInterface *Dest, IInterface *Source)
{
    // The identifiers of Source's subtree, with the objects that carry them.
    QHash<QString, QList<IInterface *>> sourceIds;
    // Keys are upper-cased, so "t1" and "T1" meet under one key. A list is kept per key because
    // several objects of Source may share an identifier.
    ForEachInTree(Source, [&sourceIds](IInterface *s) {
        if (auto *id = Supports<IIdentifier>(s))
            sourceIds[id->GetIdentifier().toUpper()].append(s);
    });
    ForEachInTree(Dest, [&sourceIds](IInterface *d) {
        auto *id = Supports<IIdentifier>(d);
        if (!id)
            return;
        const QString key = id->GetIdentifier().toUpper();
        const auto found = sourceIds.find(key);
        if (found == sourceIds.end())
            return;
        // Finding the object itself under its key is no clash. Example with A and B both named
        // "T1" and both in the two subtrees: A clashes with B, is renewed and leaves the list; B
        // then finds only itself and keeps "T1".
        const bool clash = std::any_of(found->begin(), found->end(),
            [d](IInterface *s) { return !SameObject(d, s); });
        if (!clash)
            return;
        id->ResetIdentifier();
        // When both subtrees overlap, the renewed object no longer holds the old
        // identifier, so its former twin keeps it.
        found->erase(std::remove_if(found->begin(), found->end(),
                         [d](IInterface *s) { return SameObject(d, s); }),
            found->end());
    });
}

// --- TImageFileData -------------------------------------------------------------------

namespace
{
// One folder shared by all pictures of the process. As a function-local static it is constructed
// on first use, whatever the order in which other statics are initialised.
QString &PictureFolderOfImages()
{
    static QString folder;
    return folder;
}

// The folder set for pictures, else the configuration DXF folder of the path settings
// as they stand now (they may be changed while the system runs).
QString PictureFolderOfPictures()
{
    if (!PictureFolderOfImages().isEmpty())
        return PictureFolderOfImages();
    if (const TGlbCfgPathes *pathes = GlbCfgPathes())
        return pathes->FullConfDxfDir();
    return {};
}
} // namespace

TImageFileData::TImageFileData(IInterface *AOwner)
    : FOwner(AOwner)
    , FNotifier(this, QStringLiteral("TImageFileData"))
{
}

TImageFileData::~TImageFileData() = default;

void TImageFileData::SetPictureFolder(const QString &Folder)
{
    // Contours already loaded stay as they are; the new folder counts from the next load of each
    // picture.
    PictureFolderOfImages() = Folder;
}

void TImageFileData::Clear()
{
    // The raised count makes the setters below only mark FModified, so up to four changes are
    // announced once at the end. A picture that is already blank announces nothing.
    ++FUpdateCount;
    SetImageFileName(QString());
    SetImageOffsetX(0);
    SetImageOffsetY(0);
    SetImageRotation(0);
    --FUpdateCount;
    if (FUpdateCount == 0 && FModified)
        Changed();
}

void TImageFileData::Assign(const TImageFileData &Source)
{
    // Fields are copied directly, not through the setters, so neither clients nor the owner are
    // told. The owner and the registered clients of this object stay its own.
    FImageFileName = Source.FImageFileName;
    FImageOffsetX = Source.FImageOffsetX;
    FImageOffsetY = Source.FImageOffsetY;
    FImageRotation = Source.FImageRotation;
    FKontur.reset();
}

void TImageFileData::SetImageFileName(const QString &Value)
{
    if (Value == FImageFileName)
        return;
    FImageFileName = Value;
    Changed();
}

void TImageFileData::SetImageOffsetX(double Value)
{
    if (Value == FImageOffsetX)
        return;
    FImageOffsetX = Value;
    Changed();
}

void TImageFileData::SetImageOffsetY(double Value)
{
    if (Value == FImageOffsetY)
        return;
    FImageOffsetY = Value;
    Changed();
}

void TImageFileData::SetImageRotation(double Value)
{
    if (Value == FImageRotation)
        return;
    FImageRotation = Value;
    Changed();
}

void TImageFileData::Changed()
{
    // Dropped before the bracket check and before anyone is told, so a client that calls GetKontur
    // while being notified gets a contour built from the new values.
    FKontur.reset();
    if (FUpdateCount > 0) {
        FModified = true;
        return;
    }
    FModified = false;
    FNotifier.NotifyDisplayGraphics(this);
    if (auto *owner = Supports<INotifyDisplayGraphics>(FOwner))
        owner->DisplayGraphicsChanged(this);
}

TKontur *TImageFileData::GetKontur()
{
    if (FKontur)
        return FKontur.get();
    if (!FImageFileName.isEmpty()) {
        const QString name = AbsolutePath(
            PictureFolderOfPictures(), ForceDefaultExt(StoredToNativePath(FImageFileName), QStringLiteral("DXF")));
        FKontur = LoadDxfKontur(ResolvePathNoCase(name));
    }
    // Reached with an empty name or when loading gave nothing. The simple contour is cached too,
    // so the file is not tried again until the next change.
    if (!FKontur)
        FKontur = TKontur::CreateSimple();
    // SetRot gets radians: 90 degrees become 90 * pi / 180, about 1.571. Rotation and offset are
    // applied once per load, because a cached contour returns at the top.
    FKontur->SetRot(FImageRotation * std::numbers::pi_v<long double> / 180);
    FKontur->MoveDelta(TVektor { FImageOffsetX, FImageOffsetY, 0 });
    return FKontur.get();
}

// --- TComponentListComponent ---------------------------------------------------------------

TComponentListComponent::TComponentListComponent(QObject *AOwner)
    : QObject(AOwner)
{
}

TComponentListComponent::~TComponentListComponent()
{
    // Virtual calls made from here resolve to this class, no longer to a descendant. A descendant
    // that overrides IsOwnPart or NotifyOwnStructure must call BeforeDestruction in its own
    // destructor for its versions to be used.
    BeforeDestruction();
}

void TComponentListComponent::BeforeDestruction()
{
    // Makes the call from this class's destructor harmless after a descendant has already made it.
    // Clients hear of the deletion while the children still exist.
    if (FDestroying)
        return;
    FDestroying = true;
    if (FNotifier)
        FNotifier->NotifyDeletion(this);
    ClearItems();
}

void TComponentListComponent::NotifyOwnStructure()
{
    if (FNotifier)
        FNotifier->NotifySubStructure(this);
}

std::unique_ptr<TNotifyProxy> TComponentListComponent::CreateNotifier()
{
    return std::make_unique<TNotifyProxy>(this);
}

const QList<QObject *> &TComponentListComponent::OwnedComponents() const
{
    // The returned reference is the cache itself, so a caller that adds or deletes children while
    // iterating must copy it first. IsOwnPart is asked only while listing; its answer holds until
    // a child comes or goes.
    if (!FOwnedListed) {
        FOwned.clear();
        for (QObject *child : children())
            if (child->parent() == this && !IsOwnPart(child))
                FOwned.append(child);
        FOwnedListed = true;
    }
    return FOwned;
}

void TComponentListComponent::childEvent(QChildEvent *Event)
{
    // Only the flag is cleared here: Qt can send the added event before the child is fully
    // constructed, too early to ask what it is.
    if (Event->added() || Event->removed())
        FOwnedListed = false;
    QObject::childEvent(Event);
}

int TComponentListComponent::SubItemCount()
{
    return static_cast<int>(OwnedComponents().size());
}

QObject *TComponentListComponent::Component(int Index) const
{
    const QList<QObject *> &owned = OwnedComponents();
    if (Index < 0 || Index >= owned.size())
        throw EListError(Index);
    return owned[Index];
}

IInterface *TComponentListComponent::GetSubItem(int Index)
{
    // A child that does not implement IInterface yields null but still takes up an index, so
    // callers must expect null within the valid range.
    return dynamic_cast<IInterface *>(Component(Index));
}

int TComponentListComponent::IndexOfSubItem(IInterface *Item)
{
    const QList<QObject *> &owned = OwnedComponents();
    for (int i = 0; i < owned.size(); ++i)
        if (SameObject(dynamic_cast<IInterface *>(owned[i]), Item))
            return i;
    return -1;
}

void TComponentListComponent::AddComponent(std::unique_ptr<QObject> AComponent)
{
    // The Qt parent takes over ownership, and childEvent drops the cached list. AComponent must
    // not be null. Clients are not told here.
    AComponent.release()->setParent(this);
}

void TComponentListComponent::ClearItems()
{
    // A copy: each child deleted changes the list.
    const QList<QObject *> owned = OwnedComponents();
    for (QObject *child : owned)
        delete child; // owned through the Qt parent
    NotifyOwnStructure();
}

void TComponentListComponent::DeleteItem(int Index)
{
    // Component throws EListError for an index outside the list, so then nothing is deleted or
    // announced.
    delete Component(Index);
    NotifyOwnStructure();
}

bool TComponentListComponent::GetChildren(QList<QObject *> &Children) const
{
    Children = OwnedComponents();
    return true;
}

qint64 TComponentListComponent::ChildReadBound() const
{
    return cMaxMachinePartCount;
}

void TComponentListComponent::Loaded()
{
    setObjectName(QString());
}

TNotifyProxy &TComponentListComponent::Notifier()
{
    // Made on first use, not in the constructor, where the virtual CreateNotifier could not yet
    // reach a descendant's override. While it is null, no client has registered through this
    // class.
    if (!FNotifier)
        FNotifier = CreateNotifier();
    return *FNotifier;
}

void TComponentListComponent::RegisterNotify(IInterface *Client)
{
    Notifier().RegisterNotify(Client);
}

void TComponentListComponent::DeregisterNotify(IInterface *Client)
{
    Notifier().DeregisterNotify(Client);
}

IGeoObject *GeoObjectOf(IInterface *Obj)
{
    if (auto *geo = Supports<IGeoObject>(Obj))
        return geo;
    if (auto *holder = Supports<IHasGeoObject>(Obj))
        return holder->GetGeoObject();
    // Callers must check for null: Obj may offer neither interface.
    return nullptr;
}

// --- TChangeNotifier ---------------------------------------------------------------------

void TChangeNotifier::DoChange()
{
    if (auto *owner = Supports<INotifyChange>(Owner()))
        owner->NotifyChange(this);
    // Calling an empty std::function would throw, hence the test.
    if (OnChange)
        OnChange(this);
}

// --- TConfigModeManager ------------------------------------------------------------------

TConfigModeManager::TConfigModeManager(QObject *AOwner)
    : FOwner(AOwner)
{
    EK_ASSERT_MSG(AOwner != nullptr, QStringLiteral("TConfigModeManager.Create: No valid owner!"));
}

void TConfigModeManager::RequestConfigModeChange(bool NewMode)
{
    // The climb ends at the first parent without a manager, even if one exists further up. With A
    // over B over C, all managed, a request at C reaches A, which then changes A, B and C.
    if (auto *parentManager = Supports<IConfigModeManager>(FOwner->parent()))
        parentManager->RequestConfigModeChange(NewMode);
    else
        ChangeConfigMode(NewMode);
}

void TConfigModeManager::ChangeConfigMode(bool NewMode)
{
    // The owner's mode is set before its children's. A child without a manager is passed over
    // together with everything below it.
    if (auto *mode = Supports<IConfigMode>(FOwner))
        mode->SetConfigMode(NewMode);
    // A copy: setting a mode may add or remove components.
    const QObjectList owned = FOwner->children();
    for (QObject *child : owned)
        if (auto *manager = Supports<IConfigModeManager>(child))
            manager->ChangeConfigMode(NewMode);
}

// --- Cloning and registration ------------------------------------------------------------

std::unique_ptr<QObject> CloneComponent(QObject *Instance)
{
    EK_ASSERT(Instance != nullptr);
    // The copy is built from written data, so state that the stream does not carry is missing in
    // it.
    return ComponentFromData(ComponentToData(*Instance));
}

void RegisterCfgBaseClasses()
{
    TEkComponentRegistry &registry = TEkComponentRegistry::Instance();
    registry.RegisterClass<TComponentListComponent>();
    registry.RegisterClass<TImageFileData>();
}

// --- Streaming one object ------------------------------------------------------------------

void TPersistentWriter::WritePersistent(QObject &Instance)
{
    WriteListBegin();
    WriteObjectProperties(Instance);
    WriteListEnd();
}

void TPersistentReader::ReadPersistent(QObject &Instance)
{
    // Must mirror the three steps of WritePersistent in the same order, or the reader loses its
    // place in the stream.
    ReadListBegin();
    ReadObjectProperties(Instance);
    ReadListEnd();
}
