#pragma once
// Foundation of the machine configuration: the small interfaces through which every
// configuration object (machine, tables, units, aggregates, places, tools) is seen,
// the notifier proxy that tells registered clients of each kind of change, the
// picture data of machine objects, the component list, and the routines that compare
// configuration objects and renew duplicate identifiers.
//
// Configuration objects are owned by their component owner or collection and are
// never freed through interfaces; clients are held weakly and deregister themselves.

#include "Common/EkBaseTypes.h"
#include "Common/EkNotifyBaseTypes.h"
#include "Common/EkComponentStream.h"
#include "Geometry/EkGeometryObjects.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class TKontur;

// --- Identity and structure ------------------------------------------------------------

// Two references denote one configuration object when both answer the same identity.
class ITempIdentifier : public virtual IInterface
{
public:
    virtual const void *TempIdentity() const { return static_cast<const IInterface *>(this); }
};

class IIdentifier : public virtual IInterface
{
public:
    virtual QString GetIdentifier() = 0;
    virtual void ResetIdentifier() = 0;
};

class INotifyInstanceChange : public virtual IInterface
{
public:
    virtual void InstanceChanged(IInterface *Sender, IInterface *NewInstance) = 0;
};

class INotifyChange : public virtual IInterface
{
public:
    virtual void NotifyChange(IInterface *Sender) = 0;
};

class IEditCaption : public virtual IInterface
{
public:
    virtual QString GetEditCaption() = 0;
    virtual void SetEditCaption(const QString &Value) = 0;
};

class IDisplayCaption : public virtual IInterface
{
public:
    virtual QString GetDisplayCaption() = 0;
};

class INotifyDisplayCaption : public virtual IInterface
{
public:
    virtual void DisplayCaptionChanged(IInterface *Sender) = 0;
};

class IParentLink : public virtual IInterface
{
public:
    virtual IInterface *GetParent() = 0;
};

class ISubStructure : public virtual IInterface
{
public:
    virtual int SubItemCount() = 0;
    virtual IInterface *GetSubItem(int Index) = 0;
    virtual int IndexOfSubItem(IInterface *Item) = 0;
};

class IStateSubStructure : public virtual ISubStructure
{
public:
    virtual int GetAktState() = 0;
    virtual void SetAktState(int Value) = 0;
};

// Children the editor shows with check boxes (switching them on and off). An object
// may answer it only in some states (the machine only in set-up mode): ask through
// CheckSubStructureOf, not through Supports.
class ICheckSubStructure : public virtual ISubStructure
{
public:
    // False while the object does not answer the interface.
    virtual bool AnswersCheckSubStructure() { return true; }
};

// The check-box children of Obj, or null (also while Obj does not answer the interface).
inline ICheckSubStructure *CheckSubStructureOf(IInterface *Obj)
{
    auto *check = Supports<ICheckSubStructure>(Obj);
    return check && check->AnswersCheckSubStructure() ? check : nullptr;
}

class INotifyStateChange : public virtual IInterface
{
public:
    virtual void StateChanged(IInterface *Sender) = 0;
};

class INotifySubStructure : public virtual IInterface
{
public:
    virtual void SubStructureChanged(IInterface *Sender) = 0;
};

class INotifyDisplayGraphics : public virtual IInterface
{
public:
    virtual void DisplayGraphicsChanged(IInterface *Sender) = 0;
};

// The set-up (configuration) mode of an object.
class IConfigMode : public virtual IInterface
{
public:
    virtual bool GetConfigMode() = 0;
    virtual void SetConfigMode(bool Value) = 0;
};

// Carries a change of the set-up mode over a component tree: a request climbs to the
// topmost manager, the change descends from there.
class IConfigModeManager : public virtual IInterface
{
public:
    virtual void RequestConfigModeChange(bool NewMode) = 0;
    virtual void ChangeConfigMode(bool NewMode) = 0;
};

class IEnabled : public virtual IInterface
{
public:
    virtual bool GetEnabled() = 0;
    virtual void SetEnabled(bool Value) = 0;
};

class IVisible : public virtual IInterface
{
public:
    virtual bool GetVisible() = 0;
};

class INotifyVisible : public virtual IInterface
{
public:
    virtual void VisibleChanged(IInterface *Sender) = 0;
};

class INotifyEnabled : public virtual IInterface
{
public:
    virtual void EnabledChanged(IInterface *Sender) = 0;
};

class IImageKontur : public virtual IInterface
{
public:
    // Owned by the object; valid until its next change.
    virtual TKontur *GetKontur() = 0;
};

class IImageData : public virtual IInterface
{
public:
    virtual QString GetImageFileName() const = 0;
    virtual void SetImageFileName(const QString &Value) = 0;
    virtual double GetImageOffsetX() const = 0;
    virtual void SetImageOffsetX(double Value) = 0;
    virtual double GetImageOffsetY() const = 0;
    virtual void SetImageOffsetY(double Value) = 0;
    virtual double GetImageRotation() const = 0;
    virtual void SetImageRotation(double Value) = 0;
};

class IImageDataList : public virtual IInterface
{
public:
    virtual IImageData *GetImageData(int Index) = 0;
    virtual int GetImageDataCount() = 0;
    virtual IImageData *AddImageData() = 0;
};

class IEditClassName : public virtual IInterface
{
public:
    // Empty when the object does not answer now (see EditClassNameOf).
    virtual QString GetEditClassName() = 0;
};

// The edit class of Obj, or null when it has none (also while it does not answer).
inline IEditClassName *EditClassNameOf(IInterface *Obj)
{
    auto *edit = Supports<IEditClassName>(Obj);
    return edit && !edit->GetEditClassName().isEmpty() ? edit : nullptr;
}

class IEditable : public virtual IInterface
{
public:
    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;
};

class IFriendlyClassName : public virtual IInterface
{
public:
    virtual QString GetFriendlyClassName() = 0;
};

// The object's symbol in the editor's image list.
class IImageIndex : public virtual IInterface
{
public:
    virtual int GetImageIndex() = 0;
    virtual void SetImageIndex(int Value) = 0;
};

// An object the editor can drop on a sink: a copy, or the object itself moved. Without
// Perform only whether the sink would take it at Index (the end for a negative Index).
class IMoveableItem : public virtual IInterface
{
public:
    virtual bool CopyTo(IInterface *Sink, int Index, bool Perform) = 0;
    virtual bool MoveTo(IInterface *Sink, int Index, bool Perform) = 0;
};

// Children the editor may add, insert, delete, reorder and clear. Every change tells
// the object's clients through INotifySubStructure before the call returns.
class IChangeableSubStructure : public virtual ISubStructure
{
public:
    // The new child (appended), or null when none was made.
    virtual IInterface *AddSubItem() = 0;
    // The new child placed before Index (appended for a negative or too large Index).
    virtual IInterface *InsertSubItem(int Index) = 0;
    virtual void ClearSubItems() = 0;
    virtual void DeleteSubItem(int Index) = 0;
    virtual void MoveSubItem(int Index, int NewIndex) = 0;
    // The kind of child for the editor's menus ("Aggregat", "Tisch", ...).
    virtual QString SubItemTypeName() { return QStringLiteral("Komponente"); }
};

// A creatable kind of child: its name and the token that makes it (null: not creatable).
struct TSubItemType {
    QString Name;
    const void *TypeToken = nullptr;
};

// Children of several creatable kinds.
class IChangeableSubStructureMultiType : public virtual IChangeableSubStructure
{
public:
    virtual std::vector<TSubItemType> SubItemTypes(int Index) = 0;
    // A child of the kind TypeToken names (never null: a broken contract).
    virtual IInterface *AddSubItemType(const void *TypeToken) = 0;
    virtual IInterface *InsertSubItemType(const void *TypeToken, int Index) = 0;
};

// A collection that takes a dropped item as a copy (AcceptItem) or moves one of its own
// items (MoveItemTo). Callers ask first without DoIt and pass DoIt only for what the
// answer allowed.
class ICollectionSink : public virtual IInterface
{
public:
    virtual bool AcceptItem(IInterface *Item, int Index, bool DoIt) = 0;
    virtual bool MoveItemTo(IInterface *Item, int Index, bool DoIt) = 0;
};

class IExportable : public virtual IInterface
{
public:
    virtual QByteArray SaveToData() = 0;
};

// --- Notifier proxy --------------------------------------------------------------------

// Tells the registered clients of an object of its changes, one operation per kind of
// change; each client that offers the matching interface is called, the last
// registered first. Deliveries are immediate, inside update brackets too; one raised
// while another is being delivered follows it.
class TNotifyProxy
{
public:
    // The name is AName, or the class name of AOwner when empty.
    TNotifyProxy(IInterface *AOwner, const QString &AName = {});
    TNotifyProxy(const TNotifyProxy &) = delete;
    TNotifyProxy &operator=(const TNotifyProxy &) = delete;
    virtual ~TNotifyProxy();

    void RegisterNotify(IInterface *Client) { FNotifier.RegisterNotify(Client); }
    void DeregisterNotify(IInterface *Client) { FNotifier.DeregisterNotify(Client); }
    int ClientCount() const { return FNotifier.ClientCount(); }
    const QString &Name() const { return FName; }

    void BeginUpdate() { ++FUpdateCnt; }
    void EndUpdate() { --FUpdateCnt; }

    void NotifyDisplayCaption(IInterface *Sender);
    void NotifySubStructure(IInterface *Sender);
    void NotifyDisplayGraphics(IInterface *Sender);
    void NotifyStateChange(IInterface *Sender);
    void NotifyDeletion(IInterface *Sender);
    void NotifyInstanceChange(IInterface *Sender, IInterface *NewInstance);
    void NotifyEnabled(IInterface *Sender);
    void NotifyVisible(IInterface *Sender);
    void NotifyGeometry(IInterface *Sender);

protected:
    // Calls Call(client) for every client that offers I.
    template <class I, class F> void NotifyAll(F Call)
    {
        FNotifier.IterateClients([Call](IInterface *Client) {
            if (auto *target = Supports<I>(Client))
                Call(target);
        });
    }

private:
    QString FName;
    int FUpdateCnt = 0;
    IInterface *FNewInstance = nullptr;
    TInterfaceNotifier FNotifier;
};

// --- Routines ---------------------------------------------------------------------------

// True with Intf set when Obj or one of its parents (IParentLink) offers I.
template <class I> I *SupportsInParents(IInterface *Obj)
{
    int depth = 0;
    while (Obj && depth++ < 1000) {
        if (auto *found = Supports<I>(Obj))
            return found;
        auto *link = Supports<IParentLink>(Obj);
        Obj = link ? link->GetParent() : nullptr;
    }
    return nullptr;
}

// AText, then ": " (when AText is not empty) and the caption of Obj when it has one.
QString AppendDisplayCaption(const QString &AText, IInterface *Obj);

// False when either is empty; true for one object, or two references that answer the
// same temporary identity.
bool SameObject(IInterface *A, IInterface *B);

// Renews identifiers of Dest's subtree that equal the identifier of a different object
// of Source's subtree. Identifiers are compared without regard to case (the register
// and the fitting find them so); each object is visited once, so the cost is linear in
// the sizes of both subtrees.
void MakeIdentifiersUnique(IInterface *Dest, IInterface *Source);

// Visits Root and its subtree (ISubStructure), parents before children.
void ForEachInTree(IInterface *Root, const std::function<void(IInterface *)> &Visit);

// A copy of Instance with its children, made through the component stream; every class
// in it must be registered. Instance must not be empty.
std::unique_ptr<QObject> CloneComponent(QObject *Instance);

// Registers the streamable base classes (component list, picture data) so that
// streams naming them can be read.
void RegisterCfgBaseClasses();

// --- Streaming one object ----------------------------------------------------------------

// One object's published properties between a list-begin and a list-end marker (the
// stored form of a single collection item).
class TPersistentWriter : public TEkWriter
{
public:
    using TEkWriter::TEkWriter;
    void WritePersistent(QObject &Instance);
};

class TPersistentReader : public TEkReader
{
public:
    using TEkReader::TEkReader;
    // Raises the stream's error when a marker is missing.
    void ReadPersistent(QObject &Instance);
};

// --- Picture data ---------------------------------------------------------------------

// One picture of a machine object: a DXF file with an offset in millimetres and a
// rotation in degrees. The contour is loaded on first need and dropped on any change.
class TImageFileData : public QObject,
                       public virtual ITempIdentifier,
                       public virtual INotifierList,
                       public virtual IImageKontur,
                       public virtual IImageData
{
    Q_OBJECT
    Q_PROPERTY(QString ImageFileName READ GetImageFileName WRITE SetImageFileName)
    Q_PROPERTY(double ImageOffsetX READ GetImageOffsetX WRITE SetImageOffsetX)
    Q_PROPERTY(double ImageOffsetY READ GetImageOffsetY WRITE SetImageOffsetY)
    Q_PROPERTY(double ImageRotation READ GetImageRotation WRITE SetImageRotation)

public:
    explicit TImageFileData(IInterface *AOwner = nullptr);
    ~TImageFileData() override;

    void Clear();
    void Assign(const TImageFileData &Source);

    QString GetImageFileName() const override { return FImageFileName; }
    void SetImageFileName(const QString &Value) override;
    double GetImageOffsetX() const override { return FImageOffsetX; }
    void SetImageOffsetX(double Value) override;
    double GetImageOffsetY() const override { return FImageOffsetY; }
    void SetImageOffsetY(double Value) override;
    double GetImageRotation() const override { return FImageRotation; }
    void SetImageRotation(double Value) override;

    TKontur *GetKontur() override;
    // Folder against which relative picture names are resolved; while none is set,
    // the configuration DXF folder of the global path settings.
    static void SetPictureFolder(const QString &Folder);

    void RegisterNotify(IInterface *Client) override { FNotifier.RegisterNotify(Client); }
    void DeregisterNotify(IInterface *Client) override { FNotifier.DeregisterNotify(Client); }

private:
    void Changed();

    IInterface *FOwner;
    QString FImageFileName;
    double FImageOffsetX = 0;
    double FImageOffsetY = 0;
    double FImageRotation = 0;
    int FUpdateCount = 0;
    bool FModified = false;
    std::unique_ptr<TKontur> FKontur;
    TNotifyProxy FNotifier;
};

// --- Small setting groups ----------------------------------------------------------------

// A group of settings that tells its owner (INotifyChange) and then OnChange of a
// change; changes inside an update bracket are told once, at its end.
class TChangeNotifier : public TEkChangingPersistent
{
public:
    explicit TChangeNotifier(IInterface *AOwner = nullptr)
        : TEkChangingPersistent(AOwner)
    {
    }

    std::function<void(TChangeNotifier *)> OnChange;

protected:
    void DoChanged() override { DoChange(); }
    virtual void DoChange();
};

// --- Set-up mode -----------------------------------------------------------------------

// The set-up mode manager of one component (its owner, not owned).
class TConfigModeManager : public virtual IConfigModeManager
{
public:
    explicit TConfigModeManager(QObject *AOwner);

    QObject *Owner() const { return FOwner; }

    // Passed up to the parent's manager; the topmost manager carries it out.
    void RequestConfigModeChange(bool NewMode) override;
    // Sets the owner's mode, then tells every owned component with a manager.
    void ChangeConfigMode(bool NewMode) override;

private:
    QObject *FOwner;
};

// --- Component list ----------------------------------------------------------------------

// A component whose children are the components it owns, in order; they are also
// what the stream writes as its children. Loaded children carry no names.
class TComponentListComponent : public QObject,
                                public IEkStreamable,
                                public virtual ITempIdentifier,
                                public virtual ISubStructure,
                                public virtual INotifierList
{
    Q_OBJECT

public:
    explicit TComponentListComponent(QObject *AOwner = nullptr);
    ~TComponentListComponent() override;

    int SubItemCount() override;
    IInterface *GetSubItem(int Index) override;
    int IndexOfSubItem(IInterface *Item) override;
    QObject *Component(int Index) const;
    // Takes ownership of AComponent and appends it.
    void AddComponent(std::unique_ptr<QObject> AComponent);
    void ClearItems();
    void DeleteItem(int Index);
    // Tells the clients that the owned components were read anew (an edit taken back):
    // views holding the old ones make theirs again.
    void ComponentsReadAgain() { NotifyOwnStructure(); }

    bool GetChildren(QList<QObject *> &Children) const override;
    // A machine file gives a component at most as many objects as it lists axes, tables
    // or places (real machines have a few dozen units and magazines).
    qint64 ChildReadBound() const override;
    void Loaded() override;

    void RegisterNotify(IInterface *Client) override;
    void DeregisterNotify(IInterface *Client) override;
    TNotifyProxy &Notifier();

protected:
    // Qt children that are parts of the component (a place collection), not listed
    // components: they are neither sub-items, nor written as children, nor cleared.
    virtual bool IsOwnPart(const QObject *Child) const
    {
        Q_UNUSED(Child);
        return false;
    }
    // The notifier's class: units that tell of tool changes use a richer one.
    virtual std::unique_ptr<TNotifyProxy> CreateNotifier();
    // Tells the clients that the owned components changed (after ClearItems, DeleteItem).
    virtual void NotifyOwnStructure();
    // Tells the clients that the component goes and frees its children, once; a
    // descendant whose parts children may still reach calls it first.
    void BeforeDestruction();
    // A child added or removed: the owned components are listed anew when next asked.
    void childEvent(QChildEvent *Event) override;

private:
    // The owned components in order, listed once after each change of the children:
    // readers, views and the stream ask for them by index one after the other, and a
    // machine file of thousands of objects would otherwise list them all at each.
    const QList<QObject *> &OwnedComponents() const;
    std::unique_ptr<TNotifyProxy> FNotifier;
    bool FDestroying = false;
    mutable QList<QObject *> FOwned;
    mutable bool FOwnedListed = false;
};

// A target that takes components dropped, pasted or imported into it.
class IComponentSink : public virtual IInterface
{
public:
    // Without Perform only whether it would take AComponent at Index (the end for a
    // negative Index); with Perform it takes it (and its ownership) when it answers true.
    virtual bool AcceptComponent(QObject *AComponent, int Index, bool Perform) = 0;
};

// --- Delegated geometry -----------------------------------------------------------------

class IGeoObject;

// An object whose placement is a geometric object it owns (places, aggregates).
class IHasGeoObject : public virtual IInterface
{
public:
    virtual IGeoObject *GetGeoObject() = 0;
};

// The geometric object of Obj: Obj itself when it is one, else the one it owns.
IGeoObject *GeoObjectOf(IInterface *Obj);
