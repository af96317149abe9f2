#pragma once
// The units of the machine: the aggregate base (caption, pictures, placement, enabled
// flag, axis set, work offsets, OEM data, child units), the driven aggregate, the
// factory list through which units are created by class, the aggregate file
// (".OvAGG"), and the spindles. Their published properties are the keys of the
// machine file, written in declaration order along the class chain.

#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"

#include "Common/EkComponentFactory.h"

#include <QObject>
#include <memory>
#include <vector>

// The machine axes that move a unit, as the set the machine file stores
// ("[cAxisX1, cAxisY1]"): bit i is axis category i of TAxisCategory.
namespace OvCfgAxes
{
Q_NAMESPACE
enum TAxisSetElement : unsigned {
    cAxisX1 = 1u << 0,
    cAxisY1 = 1u << 1,
    cAxisZ1 = 1u << 2,
    cAxisC1 = 1u << 3,
    cAxisB1 = 1u << 4,
    cAxisX2 = 1u << 5,
    cAxisY2 = 1u << 6,
    cAxisZ2 = 1u << 7,
    cAxisC2 = 1u << 8,
    cAxisB2 = 1u << 9,
    cAxisChg1 = 1u << 10,
    cAxisChg2 = 1u << 11,
    cAxisChg3 = 1u << 12,
    cAxisChg4 = 1u << 13,
};
Q_DECLARE_FLAGS(TAxisSet, TAxisSetElement)
Q_FLAG_NS(TAxisSet)
} // namespace OvCfgAxes
Q_DECLARE_OPERATORS_FOR_FLAGS(OvCfgAxes::TAxisSet)

// Identifies a unit of the machine.
class ICustomAggregate : public virtual IInterface
{
};

// A unit that can be copied or moved into a component sink.
// Told of a change of a magazine's places.
class INotifyMagazineChange : public virtual IInterface
{
public:
    virtual void MagazineChanged(IInterface *Sender) = 0;
};

// The notifier of every unit: spindles tell of tool and place-data changes, magazines
// of changes of their places.
class TNotifyMagazineProxy : public TNotifyToolPlaceProxy
{
public:
    using TNotifyToolPlaceProxy::TNotifyToolPlaceProxy;
    void NotifyMagazineChange(IInterface *Sender);
};

// --- Aggregate base -----------------------------------------------------------------------------

// One unit of the machine, owned by the machine or by another unit; the units it owns
// are its children in the configuration tree and in the stream.
class TCustomAggregate : public TComponentListComponent,
                         public virtual ICustomAggregate,
                         public virtual IWorkOffset,
                         public virtual INotifyDisplayGraphics,
                         public virtual IParentLink,
                         public virtual IMoveableItem,
                         public virtual IExportable,
                         public virtual IFriendlyClassName,
                         public virtual IHasGeoObject,
                         public virtual IGeoOffset,
                         public virtual IEditClassName,
                         public virtual IImageKontur,
                         public virtual IVisible,
                         public virtual IEnabled,
                         public virtual IDisplayCaption,
                         public virtual IGeometryChanged
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QObject *Image READ ImageComponent)
    Q_PROPERTY(QObject *GeoObject READ GeoObjectComponent)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(OvCfgAxes::TAxisSet Axes READ Axes WRITE SetAxes)
    Q_PROPERTY(int DustControlPos READ DustControlPos WRITE SetDustControlPosValue)
    Q_PROPERTY(QString EditClassName READ EditClassName WRITE SetEditClassName)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int WorkOffsetDefault READ WorkOffsetDefault WRITE SetWorkOffsetDefault)
    Q_CLASSINFO("EkDefault:Tag", "0")

public:
    Q_INVOKABLE explicit TCustomAggregate(QObject *AOwner = nullptr);
    ~TCustomAggregate() override;

    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    QString EditClassName() const { return FEditClassName; }
    void SetEditClassName(const QString &Value) { FEditClassName = Value; }
    OvCfgAxes::TAxisSet Axes() const { return FAxes; }
    void SetAxes(OvCfgAxes::TAxisSet Value) { FAxes = Value; }
    int DustControlPos() const { return FDustControlPos; }
    void SetDustControlPosValue(int Value) { FDustControlPos = Value; }

    // Axis controls: whether category Category (0..15) moves the unit; no notification.
    bool GetAxisControl(int Category);
    void SetAxisControl(int Category, bool Value);

    // Pictures and placement (owned; setting copies the values).
    QObject *ImageComponent() const;
    TImageFileData *Image() const { return FImage.get(); }
    void SetImage(const TImageFileData &Value) { FImage->Assign(Value); }
    TImageFileData *RotImageData() const { return FRotImageData.get(); }
    QObject *GeoObjectComponent() const;
    TEkGeoObject *GeoObject() const { return FGeoObject.get(); }
    IGeoObject *GetGeoObject() override;
    TKontur *GetKontur() override;

    // The placement seen from outside includes the active work offset.
    double GetOffsetX() const override;
    void SetOffsetX(double Value) override;
    double GetOffsetY() const override;
    void SetOffsetY(double Value) override;
    double GetOffsetZ() const override;
    void SetOffsetZ(double Value) override;
    virtual double GetRotation() const;
    virtual void SetRotation(double Value);
    virtual double GetSlope() const;
    virtual void SetSlope(double Value);

    // Work offsets, numbered from 1; callers keep numbers within 1..WorkOffsetCount.
    TVektor GetWorkOffset(int Index) override;
    int WorkOffsetCount() override { return FWorkOffsetCount; }
    int WorkOffsetDefault() override { return FWorkOffsetDefault; }
    void SetWorkOffset(int Index, const TVektor &Value);
    void SetWorkOffsetCount(int Value);
    void SetWorkOffsetDefault(int Value) { FWorkOffsetDefault = Value; }
    int WorkOffsetSelected() const { return FWorkOffsetSelected; }
    void SetWorkOffsetSelected(int Value);
    // The zero vector unless an offset is selected.
    TVektor GetWorkOffsetActive() const;

    int OemDataCount() const { return static_cast<int>(FOemData.size()); }
    int OemData(int Index) const { return FOemData.at(static_cast<size_t>(Index)); }
    void SetOemDataCount(int Value) { FOemData.resize(static_cast<size_t>(std::max(0, Value))); }
    void SetOemData(int Index, int Value) { FOemData.at(static_cast<size_t>(Index)) = Value; }

    bool GetToolLockedFlag() const { return FToolLocked; }
    void SetToolLockedFlag(bool Value) { FToolLocked = Value; }

    bool GetEnabled() override { return FEnabled; }
    void SetEnabled(bool Value) override;
    bool GetVisible() override { return FEnabled; }

    QString GetDisplayCaption() override { return FCaption; }
    virtual QString GetEditCaption() { return FCaption; }
    virtual void SetEditCaption(const QString &Value) { SetCaption(Value); }
    QString GetEditClassName() override;
    QString GetFriendlyClassName() override { return FriendlyName(); }
    // The readable name of the class; its class name unless a unit names itself.
    virtual QString FriendlyName() const { return ClassName(*this); }
    IInterface *GetParent() override;

    void GeometryChanged(IInterface *Sender) override;
    void DisplayGraphicsChanged(IInterface *Sender) override;

    // Children of a type: a plain aggregate makes none (null, no notification).
    IInterface *AddItem() { return DoInsertItemType(nullptr, -1); }
    IInterface *InsertItem(int Index) { return DoInsertItemType(nullptr, Index); }
    IInterface *AddItemType(const void *TypeToken);
    IInterface *InsertItemType(const void *TypeToken, int Index);

    bool CopyTo(IInterface *Sink, int Index, bool Perform) override;
    bool MoveTo(IInterface *Sink, int Index, bool Perform) override;
    QByteArray SaveToData() override;

    // From another aggregate: caption, pictures' values, placement, enabled flag,
    // axes, dust-control position and the work offsets; the OEM data, the edit class
    // name, the rotating picture and the default and selected offsets stay. Any
    // other source raises EConvertError.
    virtual void Assign(QObject *Source);

    void DefineProperties(TEkFiler &Filer) override;
    bool IsPropertyStored(const QString &Name) const override;
    void ReadFinished() override;
    // Places the unit relative to its owner (the Qt parent) when the owner is placed.
    void LinkToOwner();

protected:
    // A new unit is captioned with its class's readable name: constructors of classes
    // that name themselves call this.
    void InitCaption() { FCaption = FriendlyName(); }
    // One notifier class for all units: a notification may be raised while a unit is
    // still being constructed (its placement joins the owner's), before a subclass could
    // choose its own.
    std::unique_ptr<TNotifyProxy> CreateNotifier() override;
    virtual IInterface *CreateSubItem(const void *TypeToken);
    IInterface *DoInsertItemType(const void *TypeToken, int Index);
    void childEvent(QChildEvent *Event) override;

private:
    int FTag = 0;
    QString FCaption;
    std::unique_ptr<TImageFileData> FImage;
    bool FToolLocked = false;
    std::unique_ptr<TEkGeoObject> FGeoObject;
    bool FEnabled = true;
    OvCfgAxes::TAxisSet FAxes;
    int FDustControlPos = 0;
    QString FEditClassName;
    std::vector<int> FOemData;
    std::unique_ptr<TImageFileData> FRotImageData;
    int FWorkOffsetCount = 0;
    std::vector<TVektor> FWorkOffset;
    int FWorkOffsetDefault = 0;
    int FWorkOffsetSelected = 0;
};

// --- Driven aggregate ----------------------------------------------------------------------------

// A unit with a drive: gear ratio, turning directions, feeds and speeds.
class TCustomDrive : public TCustomAggregate,
                     public virtual IRotationSense,
                     public virtual IDustControlPos,
                     public virtual IToolFeed,
                     public virtual IToolSpeed,
                     public virtual IEditCaption,
                     public virtual ITransmission,
                     public virtual IGeoRotation
{
    Q_OBJECT
    Q_PROPERTY(double Transmission READ GetTransmission WRITE SetTransmission)
    Q_PROPERTY(bool Reverse READ GetReverse WRITE SetReverse)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)
    Q_PROPERTY(bool TurnRight READ GetTurnRight WRITE SetTurnRight)
    Q_PROPERTY(double Feed READ GetFeed WRITE SetFeed)
    Q_PROPERTY(double FeedMax READ GetFeedMax WRITE SetFeedMax)
    Q_PROPERTY(double FeedMin READ GetFeedMin WRITE SetFeedMin)
    Q_PROPERTY(double Speed READ GetSpeed WRITE SetSpeed)
    Q_PROPERTY(double SpeedMax READ GetSpeedMax WRITE SetSpeedMax)
    Q_PROPERTY(double SpeedMin READ GetSpeedMin WRITE SetSpeedMin)

public:
    Q_INVOKABLE explicit TCustomDrive(QObject *AOwner = nullptr);

    double GetTransmission() const override { return FTransmission; }
    void SetTransmission(double Value) override { FTransmission = Value; }
    bool GetReverse() const override { return FReverse; }
    void SetReverse(bool Value) override { FReverse = Value; }
    bool GetTurnLeft() const override { return FTurnLeft; }
    void SetTurnLeft(bool Value) override { FTurnLeft = Value; }
    bool GetTurnRight() const override { return FTurnRight; }
    void SetTurnRight(bool Value) override { FTurnRight = Value; }
    QString ToolHeadNr() const { return FToolHeadNr; }
    void SetToolHeadNr(const QString &Value) { FToolHeadNr = Value; }

    int GetDustControlPos() const override { return DustControlPos(); }
    void SetDustControlPos(int Value) override { SetDustControlPosValue(Value); }
    double GetFeed() const override { return FFeed; }
    double GetFeedMax() const override { return FFeedMax; }
    double GetFeedMin() const override { return FFeedMin; }
    void SetFeed(double Value) override { FFeed = Value; }
    void SetFeedMax(double Value) override { FFeedMax = Value; }
    void SetFeedMin(double Value) override { FFeedMin = Value; }
    double GetSpeed() const override { return FSpeed; }
    double GetSpeedMax() const override { return FSpeedMax; }
    double GetSpeedMin() const override { return FSpeedMin; }
    void SetSpeed(double Value) override { FSpeed = Value; }
    void SetSpeedMax(double Value) override { FSpeedMax = Value; }
    void SetSpeedMin(double Value) override { FSpeedMin = Value; }

    QString GetEditCaption() override { return TCustomAggregate::GetEditCaption(); }
    void SetEditCaption(const QString &Value) override { TCustomAggregate::SetEditCaption(Value); }
    double GetRotation() const override { return TCustomAggregate::GetRotation(); }
    void SetRotation(double Value) override { TCustomAggregate::SetRotation(Value); }

    bool IsPropertyStored(const QString &Name) const override;

private:
    double FTransmission = 1.0;
    bool FReverse = false;
    QString FToolHeadNr;
    bool FTurnLeft = true;
    bool FTurnRight = true;
    double FFeed = 0, FFeedMax = 0, FFeedMin = 0;
    double FSpeed = 0, FSpeedMax = 0, FSpeedMin = 0;
};

// --- Factories ------------------------------------------------------------------------------------

// Creates units of exactly one class.
class TAggregateFactory : public TEkComponentFactory
{
public:
    using TCreator = std::function<TCustomAggregate *(QObject *)>;
    TAggregateFactory(const QMetaObject *AClass, TCreator ACreator);

    const QMetaObject &AggregateClass() const { return *FClass; }
    QString GetFriendlyName() const override;
    QString GetName() const override;
    QObject *CreateComponent(QObject *AOwner) override;
    bool CanCreate(const QMetaObject &AClass) const override { return &AClass == FClass; }

    template <class T> static std::unique_ptr<TAggregateFactory> Of()
    {
        return std::make_unique<TAggregateFactory>(
            &T::staticMetaObject, [](QObject *owner) -> TCustomAggregate * { return new T(owner); });
    }

private:
    const QMetaObject *FClass;
    TCreator FCreator;
};

// The unit classes the editor offers and the machine accepts; owns its factories.
class TAggregateFactoryList : public TEkComponentFactoryList
{
public:
    ~TAggregateFactoryList();
    void RegisterAggregateFactory(std::unique_ptr<TAggregateFactory> AFactory);
    template <class T> void RegisterAggregateClass() { RegisterAggregateFactory(TAggregateFactory::Of<T>()); }
    // Nothing when the class has no factory here.
    void UnregisterAggregateClass(const QMetaObject &AClass);
    // A factory of the list creates exactly this class.
    bool CanCreate(const QMetaObject &AClass) const;

private:
    std::vector<std::unique_ptr<TAggregateFactory>> FOwned;
};

TAggregateFactoryList &AggregateFactoryList();

// --- Multi aggregates and drilling units ---------------------------------------------------------

// A child type a unit offers at a position: its readable name and, when allowed
// there, its class.
struct TAggregateItemType {
    QString Name;
    const QMetaObject *TypeToken = nullptr;
};

// A driven unit with a collection of places ("Spindles") followed by child units;
// both are its sub-items, places first.
class TCustomMultiAggregate : public TCustomDrive,
                              public virtual INotifySubStructure,
                              public virtual ICheckSubStructure,
                              public virtual IChangeableSubStructure,
                              public virtual ICollectionSink
{
    Q_OBJECT
    Q_PROPERTY(QObject *Spindles READ SpindlesComponent)

public:
    using TCollectionCreator = std::function<TAbstractPlaces *(QObject *)>;
    Q_INVOKABLE explicit TCustomMultiAggregate(QObject *AOwner = nullptr);
    ~TCustomMultiAggregate() override;

    QObject *SpindlesComponent() const;
    TAbstractPlaces *Spindles() const { return FSpindles; }
    int PlaceCount() const { return FSpindles->Count(); }

    int SubItemCount() override;
    IInterface *GetSubItem(int Index) override;
    int IndexOfSubItem(IInterface *Item) override;
    // A place for an index below the place count, else a child unit.
    void DeleteItem(int Index);
    // Frees the child units; the places stay.
    void Clear();
    void SubStructureChanged(IInterface *Sender) override;
    // The editor adds places (always at the end of the places) and moves a place among
    // the places or a unit among the units.
    IInterface *AddSubItem() override { return AddItemOfType(nullptr); }
    IInterface *InsertSubItem(int Index) override { return InsertItemOfType(nullptr, Index); }
    void ClearSubItems() override { Clear(); }
    void DeleteSubItem(int Index) override { DeleteItem(Index); }
    void MoveSubItem(int Index, int NewIndex) override;

    // The child types offered at an overall position (-1: anywhere).
    virtual std::vector<TAggregateItemType> GetItemTypes(int Index);
    // Takes a component dropped at an overall position when a child type allows it.
    bool AcceptComponent(QObject *AComponent, int Index, bool Perform);
    // Places dropped among the places (which come first, so the overall position is the
    // place's): handed to the place collection.
    bool AcceptItem(IInterface *Item, int Index, bool DoIt) override { return FSpindles->AcceptItem(Item, Index, DoIt); }
    bool MoveItemTo(IInterface *Item, int Index, bool DoIt) override { return FSpindles->MoveItemTo(Item, Index, DoIt); }

    // The aggregate's data, then the places.
    void Assign(QObject *Source) override;

protected:
    TCustomMultiAggregate(QObject *AOwner, const TCollectionCreator &ACreator);
    IInterface *CreateSubItem(const void *TypeToken) override;
    IInterface *DoInsertPlaceOrComponent(const void *TypeToken, int Index);
    bool IsOwnPart(const QObject *Child) const override { return Child == FSpindles; }

public:
    // Places for a null or place-class token (appended), child units otherwise.
    IInterface *AddItemOfType(const QMetaObject *TypeToken) { return DoInsertPlaceOrComponent(TypeToken, -1); }
    IInterface *InsertItemOfType(const QMetaObject *TypeToken, int Index)
    {
        return DoInsertPlaceOrComponent(TypeToken, Index);
    }

protected:
    double FSafetyDistZ = 0;

private:
    TAbstractPlaces *FSpindles; // owned (Qt child); freed by this class
};

// A vertical drilling spindle of a drilling unit; turns one way only.
class TDrillingSpindle : public TCustomDrillingSpindle,
                         public virtual IRotationSense,
                         public virtual IToolEdgeNr,
                         public virtual IToolPlaceNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)
    Q_PROPERTY(QString ToolEdgeNr READ GetToolEdgeNr WRITE SetToolEdgeNr)
    Q_PROPERTY(int ToolSpindleNr READ GetToolSpindleNr WRITE SetToolSpindleNr)
    Q_PROPERTY(bool Reverse READ GetReverseValue WRITE SetReverseValue STORED false)
    Q_PROPERTY(double Transmission READ GetTransmissionValue WRITE SetTransmissionValue STORED false)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)

public:
    Q_INVOKABLE TDrillingSpindle();
    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }
    QString GetToolEdgeNr() const override { return ToolEdgeNr(); }
    bool GetTurnLeft() const override { return FTurnLeft; }
    void SetTurnLeft(bool Value) override { FTurnLeft = Value; }
    bool GetTurnRight() const override { return !FTurnLeft; }
    void SetTurnRight(bool Value) override { FTurnLeft = !Value; }
    QString FriendlyName() const override { return QStringLiteral("Vertikale Bohrspindel"); }

private:
    bool FTurnLeft = false;
};

// Vertical spindles numbered on: place number after the one before, edge "1".
class TDrillingSpindles : public TCustomDrillingSpindles
{
    Q_OBJECT

public:
    explicit TDrillingSpindles(QObject *AOwner);

protected:
    void NumberNewSpindle(TCustomDrillingSpindle *Spindle, int Index) override;
};

// One of the two drilling places of a horizontal drilling spindle.
class TSimpleFixedDrillingSpindle : public TCustomDrillingSpindle,
                                    public virtual IRotationSense,
                                    public virtual IToolEdgeNr,
                                    public virtual IToolPlaceNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)
    Q_PROPERTY(QString ToolEdgeNr READ GetToolEdgeNr WRITE SetToolEdgeNr)
    Q_PROPERTY(bool Reverse READ GetReverseValue WRITE SetReverseValue STORED false)
    Q_PROPERTY(double Transmission READ GetTransmissionValue WRITE SetTransmissionValue STORED false)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeft WRITE SetTurnLeft)

public:
    Q_INVOKABLE TSimpleFixedDrillingSpindle() = default;
    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }
    QString GetToolEdgeNr() const override { return ToolEdgeNr(); }
    bool GetTurnLeft() const override { return FTurnLeft; }
    void SetTurnLeft(bool Value) override { FTurnLeft = Value; }
    bool GetTurnRight() const override { return !FTurnLeft; }
    void SetTurnRight(bool Value) override { FTurnLeft = !Value; }
    QString FriendlyName() const override { return QStringLiteral("Horizontal-Bohrspindelplatz"); }

private:
    bool FTurnLeft = false;
};

// The multi-spindle drilling head: vertical spindles, and horizontal drilling and saw
// spindles as child units.
class TCustomDrillingUnit : public TCustomMultiAggregate
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomDrillingUnit(QObject *AOwner = nullptr);

protected:
    TCustomDrillingUnit(QObject *AOwner, const TCollectionCreator &ACreator)
        : TCustomMultiAggregate(AOwner, ACreator)
    {
    }
};

class TDrillingUnit : public TCustomDrillingUnit,
                      public virtual IOemData,
                      public virtual IAxisControl,
                      public virtual IToolHeadNr,
                      public virtual IDrillingUnit,
                      public virtual IComponentSink,
                      public virtual IChangeableSubStructureMultiType
{
    Q_OBJECT
    Q_PROPERTY(QString ToolHeadNr READ GetToolHeadNr WRITE SetToolHeadNr)

public:
    Q_INVOKABLE explicit TDrillingUnit(QObject *AOwner = nullptr);

    TDrillingSpindle *Spindle(int Index) const { return static_cast<TDrillingSpindle *>(Spindles()->Items(Index)); }
    TDrillingSpindle *AddSpindle() { return static_cast<TDrillingSpindle *>(Spindles()->AddPlace()); }
    int OemDataCount() const override { return TCustomAggregate::OemDataCount(); }
    int OemData(int Index) const override { return TCustomAggregate::OemData(Index); }
    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    QString GetToolHeadNr() const override { return ToolHeadNr(); }
    bool AcceptComponent(QObject *AComponent, int Index, bool Perform) override
    {
        return TCustomMultiAggregate::AcceptComponent(AComponent, Index, Perform);
    }
    std::vector<TAggregateItemType> GetItemTypes(int Index) override;
    std::vector<TSubItemType> SubItemTypes(int Index) override;
    IInterface *AddSubItemType(const void *TypeToken) override
    {
        return AddItemOfType(static_cast<const QMetaObject *>(TypeToken));
    }
    IInterface *InsertSubItemType(const void *TypeToken, int Index) override
    {
        return InsertItemOfType(static_cast<const QMetaObject *>(TypeToken), Index);
    }
    QString FriendlyName() const override { return QStringLiteral("Bohraggregat"); }
};

// A unit mounted on a drilling unit, captioned from its place and spindle numbers.
class TCustomDrillingUnitAggregate : public TCustomAggregate
{
    Q_OBJECT
    Q_PROPERTY(bool Reverse READ GetReverseValue WRITE SetReverseValue)
    Q_PROPERTY(QString ToolPlaceNr READ ToolPlaceNr WRITE SetToolPlaceNr)
    Q_PROPERTY(int ToolSpindleNr READ ToolSpindleNr WRITE SetToolSpindleNr)
    Q_PROPERTY(double Transmission READ GetTransmissionValue WRITE SetTransmissionValue)
    Q_PROPERTY(bool TurnLeft READ GetTurnLeftValue WRITE SetTurnLeftValue)
    Q_PROPERTY(bool TurnRight READ GetTurnRightValue WRITE SetTurnRightValue)

public:
    Q_INVOKABLE explicit TCustomDrillingUnitAggregate(QObject *AOwner = nullptr);

    bool GetReverseValue() const { return FReverse; }
    void SetReverseValue(bool Value) { FReverse = Value; }
    QString ToolPlaceNr() const { return FToolPlaceNr; }
    void SetToolPlaceNr(const QString &Value);
    int ToolSpindleNr() const { return FToolSpindleNr; }
    void SetToolSpindleNr(int Value);
    double GetTransmissionValue() const { return FTransmission; }
    void SetTransmissionValue(double Value) { FTransmission = Value; }
    bool GetTurnLeftValue() const { return FTurnLeft; }
    void SetTurnLeftValue(bool Value) { FTurnLeft = Value; }
    bool GetTurnRightValue() const { return FTurnRight; }
    void SetTurnRightValue(bool Value) { FTurnRight = Value; }

    // The caption with "<%T>" and "<%#>" filled from the place and spindle numbers.
    QString GetDisplayCaption() override;
    QString GetEditCaption() override;

protected:
    virtual void ToolPlaceNrChanged() { Notifier().NotifyDisplayCaption(this); }
    virtual void ToolSpindleNrChanged() { Notifier().NotifyDisplayCaption(this); }

private:
    bool FReverse = false;
    QString FToolPlaceNr;
    int FToolSpindleNr = 0;
    double FTransmission = 1.0;
    bool FTurnLeft = false;
    bool FTurnRight = false;
};

// A horizontal drilling spindle: two opposite drilling places.
class THorizontalDrillingSpindle : public TCustomDrillingUnitAggregate,
                                   public virtual ICheckSubStructure,
                                   public virtual IOemData,
                                   public virtual IEditCaption,
                                   public virtual ITransmission,
                                   public virtual IGeoRotation,
                                   public virtual ISafetyDistZ,
                                   public virtual IToolSpindleNr,
                                   public virtual IToolPlaceNr,
                                   public virtual INotifySubStructure
{
    Q_OBJECT
    Q_PROPERTY(double SafetyDistZ READ GetSafetyDistZ WRITE SetSafetyDistZ)
    Q_PROPERTY(QObject *Spindles READ SpindlesComponent)

public:
    Q_INVOKABLE explicit THorizontalDrillingSpindle(QObject *AOwner = nullptr);
    ~THorizontalDrillingSpindle() override;

    QObject *SpindlesComponent() const;
    TCustomDrillingSpindles *Spindles() const { return FSpindles; }
    TSimpleFixedDrillingSpindle *Place(int Index) const
    {
        return static_cast<TSimpleFixedDrillingSpindle *>(FSpindles->Items(Index));
    }

    int OemDataCount() const override { return TCustomAggregate::OemDataCount(); }
    int OemData(int Index) const override { return TCustomAggregate::OemData(Index); }
    QString GetEditCaption() override { return TCustomDrillingUnitAggregate::GetEditCaption(); }
    void SetEditCaption(const QString &Value) override { TCustomAggregate::SetEditCaption(Value); }
    double GetTransmission() const override { return GetTransmissionValue(); }
    void SetTransmission(double Value) override { SetTransmissionValue(Value); }
    bool GetReverse() const override { return GetReverseValue(); }
    void SetReverse(bool Value) override { SetReverseValue(Value); }
    double GetRotation() const override { return TCustomAggregate::GetRotation(); }
    void SetRotation(double Value) override { TCustomAggregate::SetRotation(Value); }
    double GetSafetyDistZ() const override { return FSafetyDistZ; }
    void SetSafetyDistZ(double Value) { FSafetyDistZ = Value; }
    int GetToolSpindleNr() const override { return ToolSpindleNr(); }
    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }

    int SubItemCount() override;
    IInterface *GetSubItem(int Index) override;
    int IndexOfSubItem(IInterface *Item) override;
    void SubStructureChanged(IInterface *Sender) override;

    // Brings the rotation of files that kept it on the places onto the spindle;
    // places that are not opposite raise EReadError.
    void NormalizeHorizontalSpindles();
    void Loaded() override;
    bool IsPropertyStored(const QString &Name) const override;
    void Assign(QObject *Source) override;
    QString FriendlyName() const override { return QStringLiteral("Horizontale Bohrspindel"); }

protected:
    bool IsOwnPart(const QObject *Child) const override { return Child == FSpindles; }

private:
    double FSafetyDistZ = 0;
    TCustomDrillingSpindles *FSpindles; // owned (Qt child); freed by this class
};

// A saw spindle on a drilling unit: hosts one saw blade, as a spindle does.
class TDrillingUnitSawSpindle : public TCustomDrillingUnitAggregate,
                                public virtual IOemData,
                                public virtual IToolPlaceData,
                                public virtual IToolFeed,
                                public virtual IToolSpeed,
                                public virtual IIdentifier,
                                public virtual INotifyInstanceChange,
                                public virtual INotifyDisplayCaption,
                                public virtual ICfgToolHost,
                                public virtual INotifyDeletion,
                                public virtual IRotationSense,
                                public virtual ITransmission,
                                public virtual IGeoRotation,
                                public virtual IToolSpindleNr,
                                public virtual IToolEdgeNr,
                                public virtual IToolPlaceNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolEdgeNr READ GetToolEdgeNr WRITE SetToolEdgeNr)
    Q_PROPERTY(double ToolTipBaseOffset READ GetToolTipBaseOffset WRITE SetToolTipBaseOffset)
    Q_PROPERTY(double ToolTipLength READ GetToolTipLength WRITE SetToolTipLength)
    Q_PROPERTY(double Feed READ GetFeed WRITE SetFeed)
    Q_PROPERTY(double FeedMax READ GetFeedMax WRITE SetFeedMax)
    Q_PROPERTY(double FeedMin READ GetFeedMin WRITE SetFeedMin)
    Q_PROPERTY(QString Identifier READ GetIdentifier WRITE SetIdentifier)
    Q_PROPERTY(double Speed READ GetSpeed WRITE SetSpeed)
    Q_PROPERTY(double SpeedMax READ GetSpeedMax WRITE SetSpeedMax)
    Q_PROPERTY(double SpeedMin READ GetSpeedMin WRITE SetSpeedMin)

public:
    Q_INVOKABLE explicit TDrillingUnitSawSpindle(QObject *AOwner = nullptr);
    ~TDrillingUnitSawSpindle() override;

    int OemDataCount() const override { return TCustomAggregate::OemDataCount(); }
    int OemData(int Index) const override { return TCustomAggregate::OemData(Index); }
    double GetToolTipBaseOffset() const override { return FToolTipBaseOffset; }
    void SetToolTipBaseOffset(double Value) override;
    double GetToolTipLength() const override { return FToolTipLength; }
    void SetToolTipLength(double Value) override;
    double GetFeed() const override { return FFeed; }
    double GetFeedMax() const override { return FFeedMax; }
    double GetFeedMin() const override { return FFeedMin; }
    void SetFeed(double Value) override { FFeed = Value; }
    void SetFeedMax(double Value) override { FFeedMax = Value; }
    void SetFeedMin(double Value) override { FFeedMin = Value; }
    double GetSpeed() const override { return FSpeed; }
    double GetSpeedMax() const override { return FSpeedMax; }
    double GetSpeedMin() const override { return FSpeedMin; }
    void SetSpeed(double Value) override { FSpeed = Value; }
    void SetSpeedMax(double Value) override { FSpeedMax = Value; }
    void SetSpeedMin(double Value) override { FSpeedMin = Value; }
    QString GetIdentifier() override;
    void SetIdentifier(const QString &Value) { FIdentifier = Value; }
    void ResetIdentifier() override { FIdentifier.clear(); }
    bool GetTurnLeft() const override { return GetTurnLeftValue(); }
    void SetTurnLeft(bool Value) override { SetTurnLeftValue(Value); }
    bool GetTurnRight() const override { return GetTurnRightValue(); }
    void SetTurnRight(bool Value) override { SetTurnRightValue(Value); }
    double GetTransmission() const override { return GetTransmissionValue(); }
    void SetTransmission(double Value) override { SetTransmissionValue(Value); }
    bool GetReverse() const override { return GetReverseValue(); }
    void SetReverse(bool Value) override { SetReverseValue(Value); }
    double GetRotation() const override { return TCustomAggregate::GetRotation(); }
    void SetRotation(double Value) override { TCustomAggregate::SetRotation(Value); }
    int GetToolSpindleNr() const override { return ToolSpindleNr(); }
    QString GetToolEdgeNr() const override { return FToolEdgeNr; }
    void SetToolEdgeNr(const QString &Value) { FToolEdgeNr = Value; }
    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }
    // The hosted saw blade, or null.
    ICustomTool *Tool() const { return Supports<ICustomTool>(FAbstractTool); }

    IAbstractTool *GetAbstractTool() const override { return FAbstractTool; }
    void SetAbstractTool(IAbstractTool *Value) override;
    bool GetToolLocked() const override { return GetToolLockedFlag(); }
    void SetToolLocked(bool Value) override { SetToolLockedFlag(Value); }
    // A saw blade whose turning directions fit; the lock is not asked.
    bool CanAcceptTool(IAbstractTool *Tool) override;
    bool HoldsTool(IInterface *Obj) override { return SameObject(Obj, FAbstractTool); }
    void ReleaseTool(IAbstractTool *Tool) override;
    void InstanceChanged(IInterface *Sender, IInterface *NewInstance) override;
    void DisplayCaptionChanged(IInterface *Sender) override;
    void Deleted(IInterface *Sender) override;

    QString GetDisplayCaption() override;
    bool IsPropertyStored(const QString &Name) const override;
    void Assign(QObject *Source) override { TCustomAggregate::Assign(Source); }
    QString FriendlyName() const override { return QStringLiteral("Sägespindel"); }
    TNotifyToolPlaceProxy &ToolNotifier();

private:
    double FToolTipBaseOffset = 0;
    double FToolTipLength = 0;
    IAbstractTool *FAbstractTool = nullptr;
    double FFeed = 0, FFeedMax = 0, FFeedMin = 0;
    QString FIdentifier;
    double FSpeed = 0, FSpeedMax = 0, FSpeedMin = 0;
    QString FToolEdgeNr;
};

// The place of a multi-place unit: "T<place> D<edge>".
class TAggToolPlace : public TCustomToolPlace, public virtual IToolPlaceNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)

public:
    Q_INVOKABLE TAggToolPlace() = default;
    QString StoredDisplayName() const override;
    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }
    QString FriendlyName() const override { return QStringLiteral("Werkzeugplatz"); }

protected:
    void ToolPlaceNrChanged() override { Notifier().NotifyDisplayCaption(this); }
};

class TCustomMultiToolUnit : public TCustomMultiAggregate
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomMultiToolUnit(QObject *AOwner = nullptr);
    TCustomToolPlace *Place(int Index) const { return static_cast<TCustomToolPlace *>(Spindles()->Items(Index)); }
};

// A fixed head with several tool places.
class TMultiToolUnit : public TCustomMultiToolUnit,
                       public virtual IOemData,
                       public virtual ISafetyDistZ,
                       public virtual IRotImageKontur,
                       public virtual IAxisControl,
                       public virtual IToolHeadNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolHeadNr READ GetToolHeadNr WRITE SetToolHeadNr)
    Q_PROPERTY(QObject *RotImageData READ RotImageComponent)
    Q_PROPERTY(double SafetyDistZ READ GetSafetyDistZ WRITE SetSafetyDistZ)

public:
    Q_INVOKABLE explicit TMultiToolUnit(QObject *AOwner = nullptr);
    TAggToolPlace *AddPlace() { return static_cast<TAggToolPlace *>(Spindles()->AddPlace()); }
    QObject *RotImageComponent() const;
    int OemDataCount() const override { return TCustomAggregate::OemDataCount(); }
    int OemData(int Index) const override { return TCustomAggregate::OemData(Index); }
    double GetSafetyDistZ() const override { return FSafetyDistZ; }
    void SetSafetyDistZ(double Value) { FSafetyDistZ = Value; }
    TKontur *GetRotKontur() override { return TCustomAggregate::GetKontur(); }
    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    QString GetToolHeadNr() const override { return ToolHeadNr(); }
    QString FriendlyName() const override { return QStringLiteral("Mehrplatz-Aggregat"); }
};

// --- State aggregates, carriers, laser pointers ------------------------------------------------------

// A driven unit switched between a few states, each a tool place; every state after
// the first is a clone of the first, so all share one tool.
class TCustomStateAggregate : public TCustomDrive,
                              public virtual IStateSubStructure,
                              public virtual INotifyDeletion
{
    Q_OBJECT
    Q_PROPERTY(int AktState READ GetAktState WRITE SetAktState)
    Q_PROPERTY(QObject *States READ StatesComponent)

public:
    Q_INVOKABLE explicit TCustomStateAggregate(QObject *AOwner = nullptr);
    ~TCustomStateAggregate() override;

    int GetAktState() override { return FAktState; }
    // The index is not checked against the states.
    void SetAktState(int Value) override;
    QObject *StatesComponent() const;
    TClonedToolPlaces *States() const { return FStates; }
    TClonedToolPlace *State(int Index) const { return FStates->ClonedPlace(Index); }

    int SubItemCount() override;
    IInterface *GetSubItem(int Index) override;
    int IndexOfSubItem(IInterface *Item) override;
    void Deleted(IInterface *Sender) override;

    // The aggregate's data, the states, then the active state.
    void Assign(QObject *Source) override;
    void ReadFinished() override;
    // Quiet while the aggregate is being read from a file.
    void GeometryChanged(IInterface *Sender) override;

protected:
    TCustomStateAggregate(QObject *AOwner, const TAbstractPlaces::TPlaceCreator &AStateCreator);
    virtual void StateChanged();
    bool IsOwnPart(const QObject *Child) const override { return Child == FStates; }
    // Adds a state: a clone of state 0 (or the master for MasterIndex -1).
    TClonedToolPlace *AddState(int MasterIndex, double Rotation, double Slope, const QString &EdgeNr);

private:
    int FAktState = 0;
    TClonedToolPlaces *FStates; // owned (Qt child); freed by this class
};

// The place of a saw state: "T<place> " before the tool place's name.
class TStateSawToolPlace : public TClonedToolPlace, public virtual IToolPlaceNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)

public:
    Q_INVOKABLE TStateSawToolPlace() = default;
    QString StoredDisplayName() const override;
    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }
    // Saw blades whose turning directions fit.
    bool AcceptsTool(IAbstractTool *Tool) override;

protected:
    void ToolPlaceNrChanged() override { Notifier().NotifyDisplayCaption(this); }
};

// A saw aggregate turning its blade between two directions.
class TStateSawAggregate : public TCustomStateAggregate,
                           public virtual IOemData,
                           public virtual IRotImageKontur,
                           public virtual IAxisControl,
                           public virtual IToolHeadNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolHeadNr READ GetToolHeadNr WRITE SetToolHeadNr)
    Q_PROPERTY(QObject *RotImageData READ RotImageComponent)

public:
    Q_INVOKABLE explicit TStateSawAggregate(QObject *AOwner = nullptr);
    ~TStateSawAggregate() override;

    QObject *RotImageComponent() const;
    int OemDataCount() const override { return TCustomAggregate::OemDataCount(); }
    int OemData(int Index) const override { return TCustomAggregate::OemData(Index); }
    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    QString GetToolHeadNr() const override { return ToolHeadNr(); }
    // The rotating picture turned by the rotation of the active state.
    TKontur *GetRotKontur() override;
    QString FriendlyName() const override { return QStringLiteral("Sägeaggregat"); }

protected:
    void StateChanged() override;

private:
    std::unique_ptr<TKontur> FRotImageKontur;
};

// The place of a tilting state: "T<place> D<edge>".
class TTiltedAggToolPlace : public TClonedToolPlace, public virtual IToolPlaceNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)

public:
    Q_INVOKABLE TTiltedAggToolPlace() = default;
    QString StoredDisplayName() const override;
    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }
    // A cylinder tool's length, else the place's value.
    double GetToolTipLength() const override;

protected:
    void ToolPlaceNrChanged() override { Notifier().NotifyDisplayCaption(this); }
};

// A tilting aggregate: its tool tilts to either side.
class TTiltedAggregate : public TCustomStateAggregate,
                         public virtual ISafetyDistZ,
                         public virtual IOemData,
                         public virtual IAxisControl,
                         public virtual IToolHeadNr
{
    Q_OBJECT
    Q_PROPERTY(double SafetyDistZ READ GetSafetyDistZ WRITE SetSafetyDistZ)
    Q_PROPERTY(QString ToolHeadNr READ GetToolHeadNr WRITE SetToolHeadNr)

public:
    Q_INVOKABLE explicit TTiltedAggregate(QObject *AOwner = nullptr);
    double GetSafetyDistZ() const override { return FSafetyDistZ; }
    void SetSafetyDistZ(double Value) { FSafetyDistZ = Value; }
    int OemDataCount() const override { return TCustomAggregate::OemDataCount(); }
    int OemData(int Index) const override { return TCustomAggregate::OemData(Index); }
    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    QString GetToolHeadNr() const override { return ToolHeadNr(); }
    QString FriendlyName() const override { return QStringLiteral("Kipp-Aggregat"); }

private:
    double FSafetyDistZ = 0;
};

// A beam carrying other units (its children).
class TCustomCarrier : public TCustomAggregate, public virtual IEditCaption
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomCarrier(QObject *AOwner = nullptr);
    QString GetEditCaption() override { return TCustomAggregate::GetEditCaption(); }
    void SetEditCaption(const QString &Value) override { TCustomAggregate::SetEditCaption(Value); }
};

class TCarrier : public TCustomCarrier, public virtual IAxisControl
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCarrier(QObject *AOwner = nullptr);
    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    QString FriendlyName() const override { return QStringLiteral("Träger"); }
};

// A laser pointer the machine moves like a tool, by its place number.
class TLaserPointer : public TCustomAggregate,
                      public virtual IToolPlaceNr,
                      public virtual IAxisControl,
                      public virtual IEditCaption
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)

public:
    Q_INVOKABLE explicit TLaserPointer(QObject *AOwner = nullptr);
    QString GetToolPlaceNr() const override { return FToolPlaceNr; }
    void SetToolPlaceNr(const QString &Value) { FToolPlaceNr = Value; }
    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    QString GetEditCaption() override { return TCustomAggregate::GetEditCaption(); }
    void SetEditCaption(const QString &Value) override { TCustomAggregate::SetEditCaption(Value); }
    QString FriendlyName() const override { return QStringLiteral("Punktlaser"); }

private:
    QString FToolPlaceNr;
};

// --- Magazine register ---------------------------------------------------------------------------

// Told when a magazine enters or leaves the magazine register.
class INotifyMagazine : public virtual IInterface
{
public:
    virtual void MagazineAdded(IMagazine *Magazine) = 0;
    virtual void MagazineRemoved(IMagazine *Magazine) = 0;
};

// The magazines in order; not owned.
class TMagazineList
{
public:
    virtual ~TMagazineList() = default;
    virtual void AddMagazine(IMagazine *Magazine);
    virtual void RemoveMagazine(IMagazine *Magazine);
    virtual void InsertMagazine(int Index, IMagazine *Magazine);
    IMagazine *GetMagazine(int Index) const;
    int MagazineCount() const { return static_cast<int>(FMagazines.size()); }
    int IndexOf(IMagazine *Magazine) const;

protected:
    std::vector<IMagazine *> FMagazines;
};

// Every magazine of the program; tells its clients (INotifyMagazine) when one comes
// (after it is listed) or goes (before it is removed).
class TMagazineRegister : public TMagazineList
{
public:
    TMagazineRegister();
    void AddMagazine(IMagazine *Magazine) override;
    void RemoveMagazine(IMagazine *Magazine) override;
    void InsertMagazine(int Index, IMagazine *Magazine) override;
    int AddClient(IInterface *Client) { return FNotifier.AddClient(Client); }
    int RemoveClient(IInterface *Client) { return FNotifier.RemoveClient(Client); }

private:
    void TellAdded(IMagazine *Magazine);
    TInterfaceNotifier FNotifier;
};

TMagazineRegister &MagazineRegister();

// --- Spindles ------------------------------------------------------------------------------------

// A driven unit that hosts exactly one tool (not owned). Named in the tool fitting by
// its identifier.
class TCustomSpindle : public TCustomDrive,
                       public virtual IAxisControl,
                       public virtual IToolHeadNr,
                       public virtual IIdentifier,
                       public virtual INotifyInstanceChange,
                       public virtual INotifyDisplayCaption,
                       public virtual ICfgToolHost,
                       public virtual INotifyDeletion
{
    Q_OBJECT
    Q_PROPERTY(QString Identifier READ GetIdentifier WRITE SetIdentifier)
    Q_PROPERTY(QString ToolHeadNr READ GetToolHeadNr WRITE SetToolHeadNr)

public:
    Q_INVOKABLE explicit TCustomSpindle(QObject *AOwner = nullptr);
    ~TCustomSpindle() override;

    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    QString GetToolHeadNr() const override { return ToolHeadNr(); }
    // An empty identifier is renewed when read.
    QString GetIdentifier() override;
    void SetIdentifier(const QString &Value) { FIdentifier = Value; }
    void ResetIdentifier() override { FIdentifier.clear(); }

    // ICfgToolHost
    IAbstractTool *GetAbstractTool() const override { return DoGetTool(); }
    void SetAbstractTool(IAbstractTool *Value) override { DoSetTool(Value); }
    bool GetToolLocked() const override { return GetToolLockedFlag(); }
    void SetToolLocked(bool Value) override { SetToolLockedFlag(Value); }
    bool CanAcceptTool(IAbstractTool *Tool) override { return CanHostTool(Tool); }
    bool HoldsTool(IInterface *Obj) override;
    void ReleaseTool(IAbstractTool *Tool) override;

    // Following the hosted tool.
    void InstanceChanged(IInterface *Sender, IInterface *NewInstance) override;
    void DisplayCaptionChanged(IInterface *Sender) override;
    void Deleted(IInterface *Sender) override;

    // The caption, then ": " and the tool's caption when a tool is hosted.
    QString GetDisplayCaption() override;
    TNotifyToolPlaceProxy &ToolNotifier();

protected:
    virtual IAbstractTool *DoGetTool() const { return FAbstractTool; }
    virtual void DoSetTool(IAbstractTool *Tool);
    virtual bool CanHostTool(IAbstractTool *Tool);
    // Whether the turning directions of a tool fit the spindle's.
    bool TurnFits(bool ToolLeft, bool ToolRight) const;

private:
    IAbstractTool *FAbstractTool = nullptr;
    QString FIdentifier;

protected:
    double FSafetyDistZ = 0;
};

// A spindle whose cutting tool stays mounted.
class TCustomFixedSpindle : public TCustomSpindle,
                            public virtual IOemData,
                            public virtual IToolPlaceData,
                            public virtual IToolPlaceNr
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)
    Q_PROPERTY(double ToolTipBaseOffset READ GetToolTipBaseOffset WRITE SetToolTipBaseOffset)
    Q_PROPERTY(double ToolTipLength READ GetToolTipLength WRITE SetToolTipLength)

public:
    Q_INVOKABLE explicit TCustomFixedSpindle(QObject *AOwner = nullptr);

    int OemDataCount() const override { return TCustomAggregate::OemDataCount(); }
    int OemData(int Index) const override { return TCustomAggregate::OemData(Index); }
    QString GetToolPlaceNr() const override { return FToolPlaceNr; }
    void SetToolPlaceNr(const QString &Value) { FToolPlaceNr = Value; }
    double GetToolTipBaseOffset() const override { return FToolTipBaseOffset; }
    void SetToolTipBaseOffset(double Value) override;
    // A hosted cylinder tool's length; the stored value otherwise.
    double GetToolTipLength() const override;
    void SetToolTipLength(double Value) override;
    // The hosted tool as a cutting tool, or null.
    ICustomTool *Tool() const { return Supports<ICustomTool>(GetAbstractTool()); }

    QString FriendlyName() const override { return QStringLiteral("Feste Vertikalspindel"); }
    void Assign(QObject *Source) override;

protected:
    void DoSetTool(IAbstractTool *Tool) override;
    bool CanHostTool(IAbstractTool *Tool) override;

private:
    QString FToolPlaceNr;
    double FToolTipBaseOffset = 0;
    double FToolTipLength = 0;
};

// A fixed spindle pointing down (slope 90).
class TFixedSpindle : public TCustomFixedSpindle
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFixedSpindle(QObject *AOwner = nullptr);
};

// A fixed horizontal or sloped spindle.
class TSlopedFixedSpindle : public TCustomFixedSpindle,
                            public virtual ISafetyDistZ,
                            public virtual IGeoSlope
{
    Q_OBJECT
    Q_PROPERTY(double SafetyDistZ READ GetSafetyDistZ WRITE SetSafetyDistZ)

public:
    Q_INVOKABLE explicit TSlopedFixedSpindle(QObject *AOwner = nullptr);
    double GetSafetyDistZ() const override { return FSafetyDistZ; }
    void SetSafetyDistZ(double Value) { FSafetyDistZ = Value; }
    double GetSlope() const override { return TCustomAggregate::GetSlope(); }
    void SetSlope(double Value) override { TCustomAggregate::SetSlope(Value); }
    QString FriendlyName() const override { return QStringLiteral("Horizontalspindel"); }
};

// A spindle that takes changeable aggregates from the magazines it is linked to.
class TChgSpindle : public TCustomSpindle,
                    public virtual IOemData,
                    public virtual ISafetyDistZ,
                    public virtual INotifyMagazine,
                    public virtual IToolPlaceNr,
                    public virtual IChgSpindle
{
    Q_OBJECT
    Q_PROPERTY(double SafetyDistZ READ GetSafetyDistZ WRITE SetSafetyDistZ)
    Q_PROPERTY(bool IsKardanKopf READ GetIsKardanKopf WRITE SetIsKardanKopf)
    Q_PROPERTY(long double PivotPunkt READ GetPivotPunkt WRITE SetPivotPunkt)

public:
    Q_INVOKABLE explicit TChgSpindle(QObject *AOwner = nullptr);
    ~TChgSpindle() override;

    int OemDataCount() const override { return TCustomAggregate::OemDataCount(); }
    int OemData(int Index) const override { return TCustomAggregate::OemData(Index); }
    double GetSafetyDistZ() const override { return FSafetyDistZ; }
    void SetSafetyDistZ(double Value) { FSafetyDistZ = Value; }
    bool GetIsKardanKopf() override { return FIsKardanKopf; }
    void SetIsKardanKopf(bool Value) { FIsKardanKopf = Value; }
    Extended GetPivotPunkt() override { return FPivotPunkt; }
    void SetPivotPunkt(Extended Value) { FPivotPunkt = Value; }

    // The place proxy lends its place number; empty without one.
    QString GetToolPlaceNr() const override;
    void SetToolPlaceNr(const QString &Value);
    IMagazinePlace *GetMagazinePlace() override { return FPlaceProxy; }
    void SetMagazinePlace(IMagazinePlace *Value) override { FPlaceProxy = Value; }

    IAbstractTool *GetAggregate() override;
    void SetAggregate(IAbstractTool *Value) override { DoSetTool(Value); }
    int MagazineCount() override { return static_cast<int>(FMagazines.size()); }
    IMagazine *Magazine(int Index) override { return FMagazines.at(static_cast<size_t>(Index)); }
    void AddMagazine(IMagazine *Value);
    void RemoveMagazine(IMagazine *Value);
    void InsertMagazine(int Index, IMagazine *Value);
    // Identifiers read from the file whose magazines are not registered yet.
    const QStringList &ExpectedMagazines() const { return FMagazineIds; }

    void MagazineAdded(IMagazine *Magazine) override;
    void MagazineRemoved(IMagazine *Magazine) override;

    QString FriendlyName() const override { return QStringLiteral("Wechselspindel"); }
    void DefineProperties(TEkFiler &Filer) override;

protected:
    void DoSetTool(IAbstractTool *Tool) override;
    bool CanHostTool(IAbstractTool *Tool) override;

private:
    void ReadMagazines(TEkReader &Reader);
    // True when Magazine lies in a machine other than the one this spindle lies in.
    bool MagazineOfOtherMachine(IMagazine *Magazine) const;

    IMagazinePlace *FPlaceProxy = nullptr;
    std::vector<IMagazine *> FMagazines;
    QStringList FMagazineIds;
    bool FIsKardanKopf = false;
    Extended FPivotPunkt = 0;
};

// --- Magazines ----------------------------------------------------------------------------------

class TCustomMagazine;

// A place of a magazine: holds a changeable aggregate, or puts a tool on the
// aggregate it holds. Named "T" and its number; identified by the magazine's
// identifier and its index.
class TMagazinePlace : public TAbstractPlace,
                       public virtual IImageKontur,
                       public virtual IToolPlaceNr,
                       public virtual IMagazinePlace
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)

public:
    Q_INVOKABLE TMagazinePlace();
    ~TMagazinePlace() override;

    QString StoredDisplayName() const override;
    QString FriendlyName() const override { return QStringLiteral("Magazinplatz"); }
    QString GetIdentifier() override;
    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }
    // The empty-place circle while empty, null while it holds something.
    TKontur *GetKontur() override;

    IAbstractTool *GetAggregate() override;
    void SetAggregate(IAbstractTool *Value) override { SetAbstractTool(Value); }
    TCustomMagazine *Magazine() const;

    bool AcceptsTool(IAbstractTool *Tool) override;
    void SetAbstractTool(IAbstractTool *Value) override;
    bool HoldsTool(IInterface *Obj) override;

private:
    std::unique_ptr<TKontur> FDefKontur;
};

class TMagazinePlaces : public TAbstractPlaces
{
    Q_OBJECT

public:
    explicit TMagazinePlaces(QObject *AOwner)
        : TAbstractPlaces(AOwner, CreatorOf<TMagazinePlace>())
    {
    }
    TMagazinePlace *Place(int Index) const { return static_cast<TMagazinePlace *>(Items(Index)); }
};

// A magazine: its places follow from a few settings. Every magazine is in the
// magazine register while it lives.
class TCustomMagazine : public TCustomAggregate,
                        public virtual ICheckSubStructure,
                        public virtual IIdentifier,
                        public virtual INotifySubStructure,
                        public virtual IEditCaption,
                        public virtual IMagazine
{
    Q_OBJECT
    Q_PROPERTY(QString Identifier READ GetIdentifier WRITE SetIdentifier)
    Q_PROPERTY(QObject *Places READ PlacesComponent STORED false)
    Q_PROPERTY(int PlaceCount READ PlaceCount WRITE SetPlaceCount)
    Q_PROPERTY(int PlaceFirstToolNr READ PlaceFirstToolNr WRITE SetPlaceFirstToolNr)
    Q_PROPERTY(int MagazineNr READ GetMagazineNr WRITE SetMagazineNr)
    Q_PROPERTY(double PlaceOrientation READ PlaceOrientation WRITE SetPlaceOrientation)

public:
    Q_INVOKABLE explicit TCustomMagazine(QObject *AOwner = nullptr);
    ~TCustomMagazine() override;

    QString GetIdentifier() override;
    // A new identifier: the magazine leaves the register and comes back with it.
    void SetIdentifier(const QString &Value);
    void ResetIdentifier() override { SetIdentifier(QString()); }

    QObject *PlacesComponent() const;
    TMagazinePlaces *Places() const { return FPlaces; }
    int PlaceCount() override { return std::max(0, FPlaceCount); }
    void SetPlaceCount(int Value);
    IMagazinePlace *Place(int Index) override { return FPlaces->Place(Index); }
    int PlaceFirstToolNr() const { return FPlaceFirstToolNr; }
    void SetPlaceFirstToolNr(int Value);
    int GetMagazineNr() override { return FMagazineNr; }
    void SetMagazineNr(int Value) { FMagazineNr = Value; }
    double PlaceOrientation() const { return FPlaceOrientation; }
    void SetPlaceOrientation(double Value);
    IAbstractTool *GetAggregate(int Index) { return FPlaces->Place(Index)->GetAggregate(); }
    void SetAggregate(int Index, IAbstractTool *Value) { FPlaces->Place(Index)->SetAggregate(Value); }

    QString GetEditCaption() override { return TCustomAggregate::GetEditCaption(); }
    void SetEditCaption(const QString &Value) override { TCustomAggregate::SetEditCaption(Value); }

    // Places first, then child units.
    int SubItemCount() override;
    IInterface *GetSubItem(int Index) override;
    int IndexOfSubItem(IInterface *Item) override;
    void SubStructureChanged(IInterface *Sender) override;

    // The aggregate's data, then the places (not the settings).
    void Assign(QObject *Source) override;
    void Loaded() override;
    TNotifyMagazineProxy &MagazineNotifier();

protected:
    bool IsOwnPart(const QObject *Child) const override { return Child == FPlaces; }
    void PlacesChanged();
    virtual void UpdatePlaces();
    virtual void AdjustPlaceCount();
    // Derives the settings from stored places (files without them).
    virtual void InitDataFromPlaces();
    void SetPlaceCountValue(int Value) { FPlaceCount = Value; }
    void SetPlaceFirstToolNrValue(int Value) { FPlaceFirstToolNr = Value; }

private:
    QString FIdentifier;
    int FPlaceCount = -1;
    int FPlaceFirstToolNr = 0;
    int FMagazineNr = 0;
    double FPlaceOrientation = 0;
    TMagazinePlaces *FPlaces; // owned (Qt child), freed with the magazine
};

// Places on a line leaving the magazine origin in PlaceDirection, at PlaceOffset.
class TLinearMagazine : public TCustomMagazine
{
    Q_OBJECT
    Q_PROPERTY(double PlaceDirection READ PlaceDirection WRITE SetPlaceDirection)
    Q_PROPERTY(double PlaceDistance READ PlaceDistance WRITE SetPlaceDistance)
    Q_PROPERTY(bool PlaceOrientationRight READ PlaceOrientationRight WRITE SetPlaceOrientationRight STORED false)

public:
    Q_INVOKABLE explicit TLinearMagazine(QObject *AOwner = nullptr);

    double PlaceDirection() const { return FPlaceDirection; }
    void SetPlaceDirection(double Value);
    // 0: the places are not evenly spaced.
    double PlaceDistance() const { return FPlaceDistance; }
    void SetPlaceDistance(double Value);
    double PlaceOffset(int Index) const { return FPlaceOffset.at(static_cast<size_t>(Index)); }
    // Moves the place and every place behind it.
    void SetPlaceOffset(int Index, double Value);
    bool PlaceOrientationRight() const { return false; }
    void SetPlaceOrientationRight(bool Value) { Q_UNUSED(Value); }

    void DefineProperties(TEkFiler &Filer) override;
    void Loaded() override;

protected:
    void UpdatePlaces() override;
    void AdjustPlaceCount() override;
    void InitDataFromPlaces() override;

private:
    double FPlaceDirection = 0;
    std::vector<double> FPlaceOffset;
    double FPlaceDistance = 100;
};

class TMovingMagazine : public TLinearMagazine, public virtual IAxisControl
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TMovingMagazine(QObject *AOwner = nullptr);
    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    QString FriendlyName() const override { return QStringLiteral("Linearmagazin"); }
};

class TPickupMagazine : public TLinearMagazine, public virtual IAxisControl
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TPickupMagazine(QObject *AOwner = nullptr);
    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    QString FriendlyName() const override { return QStringLiteral("Pickup-Wechsler"); }
};

class TManualMagazine : public TLinearMagazine
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TManualMagazine(QObject *AOwner = nullptr);
    QString FriendlyName() const override { return QStringLiteral("Handwechsler"); }
};

// Places on a circle about the magazine origin.
class TCircularMagazine : public TCustomMagazine, public virtual IRotImageKontur, public virtual IAxisControl
{
    Q_OBJECT
    Q_PROPERTY(double PlaceRadius READ PlaceRadius WRITE SetPlaceRadius)
    Q_PROPERTY(double PlaceStartAngle READ PlaceStartAngle WRITE SetPlaceStartAngle)
    Q_PROPERTY(bool PlaceClockWise READ PlaceClockWise WRITE SetPlaceClockWise)
    Q_PROPERTY(bool PlaceOrientationInside READ PlaceOrientationInside WRITE SetPlaceOrientationInside)

public:
    Q_INVOKABLE explicit TCircularMagazine(QObject *AOwner = nullptr);

    double PlaceRadius() const { return FPlaceRadius; }
    void SetPlaceRadius(double Value);
    double PlaceStartAngle() const { return FPlaceStartAngle; }
    void SetPlaceStartAngle(double Value);
    bool PlaceClockWise() const { return FPlaceClockWise; }
    void SetPlaceClockWise(bool Value);
    bool PlaceOrientationInside() const { return FPlaceOrientationInside; }
    void SetPlaceOrientationInside(bool Value);
    double FirstPlaceX();
    void SetFirstPlaceX(double Value);
    double FirstPlaceY();
    void SetFirstPlaceY(double Value);

    bool GetAxisControl(int Category) override { return TCustomAggregate::GetAxisControl(Category); }
    // The picture turns with the plate: it is offered as the rotating contour only.
    TKontur *GetRotKontur() override { return TCustomAggregate::GetKontur(); }
    TKontur *GetKontur() override { return nullptr; }
    QString FriendlyName() const override { return QStringLiteral("Tellermagazin"); }

protected:
    void UpdatePlaces() override;
    void InitDataFromPlaces() override;

private:
    void SetFirstPlace(double X, double Y);

    double FPlaceRadius = 250;
    double FPlaceStartAngle = 0;
    bool FPlaceClockWise = false;
    bool FPlaceOrientationInside = false;
};

// --- Aggregate file ----------------------------------------------------------------------------

// Writes the unit with its children as a binary component stream (beside, then
// renamed over an existing file).
void ExportAggregate(TCustomAggregate &Aggregate, const QString &FileName);
// Reads a unit (binary or text form) and offers it to Target at Index; true when
// taken. A unit the target refuses is freed. Stream errors name the file.
bool ImportAggregate(const QString &FileName, IInterface *Target, int Index);

// Registers the unit classes for streaming.
void RegisterCfgAggregateClasses();
// Puts the units a machine takes (inserted by kind or imported from a file) into the
// aggregate factory list, in the order the kind lists show them; and takes them out.
void RegisterCfgAggregateFactories();
void UnregisterCfgAggregateFactories();
