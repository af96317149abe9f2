#pragma once
// Tools and tool places: the abstract tool (identity, hosts, speeds and feeds, user
// and OEM data), the abstract place and its collection, the global tool register, the
// tool factories and the tool selector, and small routines shared by places and
// aggregates (turning sense, geometric linking, axis-driven placement).

#include "Common/OvActionTypes.h"

#include <QPointer>
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include "Common/EkComponentFactory.h"

#include <QHash>
#include <QObject>
#include <vector>

class TEkGeoObject;

// --- Proxies --------------------------------------------------------------------------------

class TNotifyToolProxy : public TNotifyProxy
{
public:
    using TNotifyProxy::TNotifyProxy;
    void NotifyToolIdChange(IInterface *Sender);
};

class TNotifyToolPlaceProxy : public TNotifyToolProxy
{
public:
    using TNotifyToolProxy::TNotifyToolProxy;
    void NotifyPlaceDataChange(IInterface *Sender);
    void NotifyToolChange(IInterface *Sender);
};

// --- Abstract tool ------------------------------------------------------------------------------

// Anything that can be fitted into a tool place: a cutting tool or a changeable
// aggregate. Owned by its tool list; registered in the tool register by identifier.
class TAbstractTool : public QObject,
                      public IEkStreamable,
                      public virtual ITempIdentifier,
                      public virtual IIdentifier,
                      public virtual IAbstractTool,
                      public virtual IToolSelectInfo,
                      public virtual IToolSpeed,
                      public virtual IToolFeed,
                      public virtual IDustControlPos,
                      public virtual IDisplayCaption,
                      public virtual IEditCaption,
                      public virtual IEditClassName,
                      public virtual IFriendlyClassName,
                      public virtual IEditable,
                      public virtual IExportable,
                      public virtual IImageIndex,
                      public virtual INotifierList
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString EditClassName READ EditClassName WRITE SetEditClassName)
    Q_CLASSINFO("EkDefault:Tag", "0")
    Q_CLASSINFO("EkDefault:DustControlPos", "-2")

public:
    explicit TAbstractTool(QObject *AOwner = nullptr);
    ~TAbstractTool() override;

    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    QString EditClassName() const { return FEditClassName; }
    void SetEditClassName(const QString &Value) { FEditClassName = Value; }

    // The palette entry that shows the tool (not owned): its hint is the description,
    // its image the tool's symbol.
    TImageFileAction *ParentAction() const { return FParentAction; }
    void SetParentAction(TImageFileAction *Value);
    // The parent action's image index, -1 without one.
    int GetImageIndex() override;
    void SetImageIndex(int Value) override;

    // IAbstractTool
    ICfgToolHost *GetAktHost() const override { return FAktHost; }
    QString GetDescription() const override { return FDescription; }
    int GetDustControlPos() const override { return FDustControlPos; }
    QString GetIdentifier() override;
    bool GetIsSingleton() const override { return FIsSingleton; }
    QString GetToolClassName() const override { return ClassName(*this); }
    QString GetToolId() const override { return FToolId; }
    void AddHost(ICfgToolHost *Host) override;
    void SetAktHost(ICfgToolHost *Host) override;
    void SetDescription(const QString &Value) override;
    void SetDustControlPos(int Value) override { FDustControlPos = Value; }
    void RemoveHost(ICfgToolHost *Host) override;
    bool IsInHost(ICfgToolHost *Host) override;
    void SetToolId(const QString &Value) override;

    void SetIdentifier(const QString &Value);
    void ResetIdentifier() override;
    // Equal to the stored identifier without regard to case; makes none.
    virtual bool MatchIdentifier(const QString &Value);
    // The identifiers MatchIdentifier answers true for (upper case, non-empty).
    virtual QStringList MatchKeys();
    QString StoredIdentifier() const { return FIdentifier; }
    virtual void RegisterTool();
    void SetIsSingleton(bool Value) { FIsSingleton = Value; }
    bool Hidden() const { return FHidden; }
    void SetHidden(bool Value) { FHidden = Value; }
    bool IsHosted() override { return !FHostList.empty(); }

    // IToolSelectInfo
    Extended GetDiameter() override { return 0; }
    TToolSelectClass GetToolSelectClass() override { return tsNone; }
    QString GetToolType() override { return {}; }

    // IToolSpeed / IToolFeed
    double GetSpeed() const override { return FSpeed; }
    double GetSpeedMax() const override { return FSpeedMax; }
    double GetSpeedMin() const override { return FSpeedMin; }
    void SetSpeed(double Value) override { FSpeed = Value; }
    void SetSpeedMax(double Value) override { FSpeedMax = Value; }
    void SetSpeedMin(double Value) override { FSpeedMin = Value; }
    double GetFeed() const override { return FFeed; }
    double GetFeedMax() const override { return FFeedMax; }
    double GetFeedMin() const override { return FFeedMin; }
    void SetFeed(double Value) override { FFeed = Value; }
    void SetFeedMax(double Value) override { FFeedMax = Value; }
    void SetFeedMin(double Value) override { FFeedMin = Value; }

    // User and OEM data.
    int UserDataCount() const { return static_cast<int>(FUserData.size()); }
    void SetUserDataCount(int Value) { FUserData.resize(static_cast<size_t>(std::max(0, Value))); }
    double UserData(int Index) const { return FUserData.at(static_cast<size_t>(Index)); }
    void SetUserData(int Index, double Value) { FUserData.at(static_cast<size_t>(Index)) = Value; }
    int OemDataCount() const { return static_cast<int>(FOemData.size()); }
    void SetOemDataCount(int Value) { FOemData.resize(static_cast<size_t>(std::max(0, Value))); }
    int OemData(int Index) const { return FOemData.at(static_cast<size_t>(Index)); }
    void SetOemData(int Index, int Value) { FOemData.at(static_cast<size_t>(Index)) = Value; }

    // Captions and names.
    QString GetDisplayCaption() override { return FDescription; }
    QString GetEditCaption() override { return FDescription; }
    void SetEditCaption(const QString &Value) override { SetDescription(Value); }
    QString GetEditClassName() override;
    QString GetFriendlyClassName() override { return FriendlyName(); }
    virtual QString FriendlyName() const { return ClassName(*this); }
    void BeginEdit() override { }
    void EndEdit() override { }

    // Update bracket: OnChange once at the outermost EndUpdate when anything changed.
    void BeginUpdate() { ++FUpdateCount; }
    void Change();
    void EndUpdate();
    std::function<void(TAbstractTool *)> OnChange;

    // From another tool: description, dust-control position, edit class name, hidden.
    virtual void Assign(const TAbstractTool &Source);
    virtual void ResetData() { FEditClassName.clear(); }
    // The editor replaces this tool by NewInstance: places refit the new one.
    void InstanceChanged(IInterface *NewInstance);

    QByteArray SaveToData() override;
    void LoadFromData(const QByteArray &Data, const QString &SourceName = {});

    void RegisterNotify(IInterface *Client) override { Notifier().RegisterNotify(Client); }
    void DeregisterNotify(IInterface *Client) override { Notifier().DeregisterNotify(Client); }
    TNotifyToolProxy &Notifier();

    void DefineProperties(TEkFiler &Filer) override;
    void ReadFinished() override;
    void Loaded() override;

protected:
    virtual void DoChange();
    virtual std::unique_ptr<TNotifyToolProxy> CreateNotifier();
    // Releases the hosts and tells the clients that the tool goes; every destructor
    // of a descendant that owns parts calls it first.
    void BeforeDestruction();
    bool Destroying() const { return FDestroying; }

private:
    ICfgToolHost *FAktHost = nullptr;
    QString FDescription;
    int FDustControlPos = -2;
    std::vector<ICfgToolHost *> FHostList;
    QString FIdentifier;
    bool FIsSingleton = false;
    bool FModified = false;
    int FUpdateCount = 0;
    bool FHidden = false;
    bool FDestroying = false;
    int FTag = 0;
    QString FEditClassName;
    QPointer<TImageFileAction> FParentAction;
    double FFeed = 0, FFeedMax = 0, FFeedMin = 0;
    double FSpeed = 0, FSpeedMax = 0, FSpeedMin = 0;
    QString FToolId;
    std::vector<double> FUserData;
    std::vector<int> FOemData;
    std::unique_ptr<TNotifyToolProxy> FNotifier;
};

// --- Abstract place -----------------------------------------------------------------------------

class TAbstractPlaces;

// A position in the machine where a tool can be fitted: a spindle, the holder of an
// aggregate, a magazine place. Owns its placement; holds at most one tool (not owned).
class TAbstractPlace : public TEkCollectionItem,
                       public IEkStreamable,
                       public virtual ITempIdentifier,
                       public virtual IParentLink,
                       public virtual IHasGeoObject,
                       public virtual IGeoOffset,
                       public virtual IGeoRotation,
                       public virtual IGeoSlope,
                       public virtual IEnabled,
                       public virtual IEditClassName,
                       public virtual IFriendlyClassName,
                       public virtual IGeometryChanged,
                       public virtual INotifySubStructure,
                       public virtual INotifyInstanceChange,
                       public virtual INotifyDisplayCaption,
                       public virtual INotifyDeletion,
                       public virtual INotifyToolChange,
                       public virtual INotifierList,
                       public virtual IDisplayCaption,
                       public virtual IEditCaption,
                       public virtual ICfgToolHost,
                       public virtual IIdentifier,
                       public virtual IAbstractPlace,
                       public virtual IMoveableItem
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayName READ StoredDisplayName WRITE SetDisplayName)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QObject *GeoObject READ GeoObjectComponent)
    Q_PROPERTY(QString Identifier READ GetIdentifier WRITE SetIdentifier)
    Q_PROPERTY(QString EditClassName READ EditClassName WRITE SetEditClassName)
    Q_CLASSINFO("EkDefault:Enabled", "True")

public:
    TAbstractPlace();
    ~TAbstractPlace() override;

    // Collection wiring (set by the collection that creates the place).
    TAbstractPlaces *Collection() const { return FCollection; }
    void SetCollection(TAbstractPlaces *Value) { FCollection = Value; }
    int ID() const { return FID; }
    void SetID(int Value) { FID = Value; }

    QString DisplayName() const;
    // Kinds of places whose name follows from their numbers compute it here.
    virtual QString StoredDisplayName() const { return FDisplayName; }
    virtual void SetDisplayName(const QString &Value);
    QString EditClassName() const { return FEditClassName; }
    void SetEditClassName(const QString &Value) { FEditClassName = Value; }
    QString StoredIdentifier() const { return FIdentifier; }
    void SetIdentifier(const QString &Value);
    QString GetIdentifier() override;
    void ResetIdentifier() override { SetIdentifier(QString()); }
    QString ToolPlaceNr() const { return FToolPlaceNr; }
    void SetToolPlaceNr(const QString &Value);
    QString ToolEdgeNr() const { return FToolEdgeNr; }
    void SetToolEdgeNr(const QString &Value);

    bool GetEnabled() override { return FEnabled; }
    void SetEnabled(bool Value) override;

    QObject *GeoObjectComponent() const;
    IGeoObject *GetGeoObject() override;
    double GetOffsetX() const override;
    void SetOffsetX(double Value) override;
    double GetOffsetY() const override;
    void SetOffsetY(double Value) override;
    double GetOffsetZ() const override;
    void SetOffsetZ(double Value) override;
    double GetRotation() const override;
    void SetRotation(double Value) override;
    double GetSlope() const override;
    void SetSlope(double Value) override;

    IInterface *GetParent() override;

    // Tool fitting.
    IAbstractTool *GetAbstractTool() const override { return FAbstractTool; }
    void SetAbstractTool(IAbstractTool *Value) override;
    ICustomTool *Tool() const;
    bool GetToolLocked() const override { return FToolLocked; }
    void SetToolLocked(bool Value) override { FToolLocked = Value; }
    bool CanAcceptTool(IAbstractTool *Tool) override;
    bool HoldsTool(IInterface *Obj) override;
    void ReleaseTool(IAbstractTool *Tool) override;
    virtual bool AcceptsTool(IAbstractTool *Tool) = 0;
    // Whether the place writes its tool under "AbstractTool".
    virtual bool HasToolData() { return false; }

    QString GetDisplayCaption() override;
    QString GetEditCaption() override { return DisplayName(); }
    void SetEditCaption(const QString &Value) override { SetDisplayName(Value); }
    QString GetEditClassName() override;
    QString GetFriendlyClassName() override { return FriendlyName(); }
    virtual QString FriendlyName() const { return ClassName(*this); }

    // From another place: placement, shown display name, enabled flag.
    virtual void Assign(const TAbstractPlace &Source);

    // Dropped on a place collection (ICollectionSink): as a copy, or moved within its own.
    bool CopyTo(IInterface *Sink, int Index, bool Perform) override;
    bool MoveTo(IInterface *Sink, int Index, bool Perform) override;

    // Following the fitted tool.
    void Deleted(IInterface *Sender) override;
    void DisplayCaptionChanged(IInterface *Sender) override;
    void SubStructureChanged(IInterface *Sender) override;
    void ToolChanged(IInterface *Sender) override;
    void InstanceChanged(IInterface *Sender, IInterface *NewInstance) override;
    void GeometryChanged(IInterface *Sender) override;

    void RegisterNotify(IInterface *Client) override { Notifier().RegisterNotify(Client); }
    void DeregisterNotify(IInterface *Client) override { Notifier().DeregisterNotify(Client); }
    TNotifyToolPlaceProxy &Notifier();

    void DefineProperties(TEkFiler &Filer) override;

protected:
    virtual void ToolPlaceNrChanged() { }
    virtual void ToolEdgeNrChanged() { }

private:
    TAbstractPlaces *FCollection = nullptr;
    int FID = 0;
    IAbstractTool *FAbstractTool = nullptr;
    QString FDisplayName;
    bool FEnabled = true;
    bool FToolLocked = false;
    std::unique_ptr<TEkGeoObject> FGeoObject;
    QString FIdentifier;
    QString FToolPlaceNr;
    QString FToolEdgeNr;
    QString FEditClassName;
    std::unique_ptr<TNotifyToolPlaceProxy> FNotifier;
};

// The places of one unit, aggregate or magazine. The owner (the Qt parent) is the
// places' parent in the configuration tree and in geometry.
class TAbstractPlaces : public TEkCollection,
                        public virtual ITempIdentifier,
                        public virtual ISubStructure,
                        public virtual INotifierList,
                        public virtual INotifyDeletion,
                        public virtual ICollectionSink
{
    Q_OBJECT

public:
    using TPlaceCreator = std::function<std::unique_ptr<TAbstractPlace>()>;
    TAbstractPlaces(QObject *AOwner, TPlaceCreator ACreator);
    ~TAbstractPlaces() override;
    // A magazine's or unit's places listed in a file obey the bound of a place count.
    qint64 ReadBound() const override;

    template <class T> static TPlaceCreator CreatorOf()
    {
        return [] { return std::make_unique<T>(); };
    }

    TAbstractPlace *Items(int Index) const { return static_cast<TAbstractPlace *>(Item(Index)); }
    TAbstractPlace *AddPlace() { return static_cast<TAbstractPlace *>(Add()); }

    int SubItemCount() override { return Count(); }
    IInterface *GetSubItem(int Index) override { return Items(Index); }
    int IndexOfSubItem(IInterface *Item) override;

    void RegisterNotify(IInterface *Client) override { Notifier().RegisterNotify(Client); }
    void DeregisterNotify(IInterface *Client) override { Notifier().DeregisterNotify(Client); }
    TNotifyProxy &Notifier();
    void Deleted(IInterface *Sender) override;

    // Wires a new place into the collection; called by the creator.
    void PlaceAdded(TAbstractPlace *Place);

    // The kind of the places this collection makes (their friendly name).
    QString QueryType() const;
    // A place of this collection's kind from elsewhere comes in as a copy (placement, name,
    // enabled flag; no tool, no identifier) at Index (-1: at the end).
    bool AcceptItem(IInterface *Item, int Index, bool DoIt) override;
    // One of its own places goes to Index (-1: the last position).
    bool MoveItemTo(IInterface *Item, int Index, bool DoIt) override;

protected:
    // Tells the owner (INotifyChange) that places came, went or moved.
    void Changed() override;

private:
    // The class of the places the creator makes, learnt from one made for the purpose.
    const QMetaObject &PlaceClass() const;

    TPlaceCreator FCreator;
    mutable const QMetaObject *FPlaceClass = nullptr;
    mutable QString FPlaceKind;
    bool FDestroying = false;
    int FNextId = 0;
    std::unique_ptr<TNotifyProxy> FNotifier;
};

// --- Tool register ------------------------------------------------------------------------------

// Every tool the configuration has loaded or created, in registration order; not owned.
class TToolRegister
{
public:
    void RegisterTool(TAbstractTool *ATool);
    void UnregisterTool(TAbstractTool *ATool);
    bool IsToolRegistered(TAbstractTool *ATool) const;
    // The first registered tool whose identifier (or holder's identifier) equals
    // AIdentifier without regard to case; null for an empty identifier.
    TAbstractTool *FindTool(const QString &AIdentifier) const;
    TAbstractTool *GetTool(int Index) const;
    int ToolCount() const { return static_cast<int>(FToolList.size()); }
    // The tools that are not hidden and pass Filter, in registration order.
    QList<IInterface *> ExtractToolList(const std::function<bool(TAbstractTool *)> &Filter = {}) const;

private:
    std::vector<TAbstractTool *> FToolList;
};

TToolRegister &ToolRegister();

// A case-insensitive index of the register for many look-ups in a row (a tool fitting
// read): the same answers as FindTool, the first registered match winning.
class TToolIndex
{
public:
    explicit TToolIndex(const TToolRegister &Register);
    TAbstractTool *FindTool(const QString &AIdentifier) const;

private:
    QHash<QString, TAbstractTool *> FIndex;
};

// --- Tool factories -----------------------------------------------------------------------------

class TToolFactory : public TEkComponentFactory
{
public:
    using TCreator = std::function<std::unique_ptr<TAbstractTool>(QObject *)>;
    TToolFactory(const QMetaObject &AClass, TCreator ACreator, QString AFriendlyName);

    const QMetaObject &AbstractToolClass() const { return *FClass; }
    QString GetFriendlyName() const override { return FFriendlyName; }
    QString GetName() const override;
    QObject *CreateComponent(QObject *AOwner) override;
    bool CanCreate(const QMetaObject &AClass) const override { return &AClass == FClass; }
    virtual bool IsCompatibleTo(TAbstractTool *ATool) const;
    void TakeDataFrom(TAbstractTool *Source, TAbstractTool *Target) const;

    template <class T> static std::unique_ptr<TToolFactory> Of()
    {
        return std::make_unique<TToolFactory>(
            T::staticMetaObject,
            [](QObject *owner) { return std::unique_ptr<TAbstractTool>(new T(owner)); },
            T(nullptr).FriendlyName());
    }

private:
    const QMetaObject *FClass;
    TCreator FCreator;
    QString FFriendlyName;
};

class TToolFactoryList
{
public:
    ~TToolFactoryList();
    void RegisterToolFactory(std::unique_ptr<TToolFactory> AFactory);
    void UnregisterToolClass(const QMetaObject &AClass);
    TToolFactory *FindFactory(const QString &AName) const;
    int Count() const { return static_cast<int>(FFactories.size()); }
    // In registration order: the order of the editor's kind list.
    TToolFactory *Factory(int Index) const { return FFactories.at(static_cast<size_t>(Index)).get(); }

private:
    std::vector<std::unique_ptr<TToolFactory>> FFactories;
};

TToolFactoryList &ToolFactoryList();

// --- Tool selector ------------------------------------------------------------------------------

class TToolSelector : public TEkInterfacedObject, public virtual IToolSelector
{
public:
    IToolSelectInfo *FindTool(const QString &Identifier) override;
    std::optional<QList<IInterface *>> LoadToolList(TToolSelectClass ToolClass) override;
    std::optional<QList<IInterface *>> LoadToolList(TToolSelectClass ToolClass, bool Hosted) override;
};

// --- Routines ----------------------------------------------------------------------------------

bool RotationSenseFits(IRotationSense *Sense, bool NeedLeft, bool NeedRight);
bool ToolRotationFits(ICustomTool *Tool, bool NeedLeft, bool NeedRight);
bool SupportsRotationSense(IInterface *Obj, bool NeedLeft, bool NeedRight);
// The sense of Obj, inherited from its parents while undecided; a reversing gear on
// the way swaps it.
void GetRotationSense(IInterface *Obj, bool &Left, bool &Right);

void LinkGeoObject(IInterface *Parent, IInterface *Child, bool Link);

// The placement of a moving machine part from the current axis values.
struct TAxisPlacement {
    Extended Slope = 0;
    Extended Rotation = 0;
    TVektor Offset;
    TVektor Position;
};
TAxisPlacement AxisDrivenPlacement(IAxisValueProvider *AxValues, IAxisControl *Control,
    bool Cardan, Extended HeadLength, Extended HeadZOffset);
