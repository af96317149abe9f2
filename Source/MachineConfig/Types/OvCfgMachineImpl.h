#pragma once
// The machine description: the machine root with its axes, tables (zero points, work
// fields, consoles, grid), background picture and child units. The machine is what
// the machine file stores; every client reads it through IMachine and the interfaces
// it hands out and follows it through the notifications of its proxy.
//
// Child units (drives, spindles, drilling units, magazines, ...) are owned components
// of the machine; the machine holds them as generic components and knows no unit class.

#include "MachineConfig/Types/OvCfgCollections.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"

#include "ItemTypes/OvConsoleTypes.h"

#include "Common/EkComponentFactory.h"
#include "Common/OvAxisTypes.h"
#include "Geometry/EkGeometryObjects.h"

#include <QObject>
#include <memory>

class TAbstractMachine;
class TMachineTable;
class TDisplayCollection;

// --- Captioned collections -------------------------------------------------------------------

// An item with a caption stored under "DisplayName"; it gets the collection's stem and
// its insertion number when it enters a collection without one.
class TDisplayCollectionItem : public TEkCollectionItem,
                               public virtual ITempIdentifier,
                               public virtual IParentLink,
                               public virtual INotifierList,
                               public virtual IDisplayCaption,
                               public virtual IEditCaption,
                               public virtual IEditClassName
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)

public:
    TDisplayCollectionItem();
    ~TDisplayCollectionItem() override;

    TDisplayCollection *Collection() const { return FCollection; }
    int ID() const { return FID; }
    // Wiring by the collection that creates the item.
    void Attach(TDisplayCollection *ACollection, int AID);

    QString DisplayName() const { return FDisplayName; }
    virtual void SetDisplayName(const QString &Value);
    QString GetDisplayCaption() override { return FDisplayName; }
    QString GetEditCaption() override { return FDisplayName; }
    void SetEditCaption(const QString &Value) override { SetDisplayName(Value); }
    QString GetEditClassName() override { return QString::fromLatin1(metaObject()->className()); }
    IInterface *GetParent() override;

    void RegisterNotify(IInterface *Client) override { Notifier().RegisterNotify(Client); }
    void DeregisterNotify(IInterface *Client) override { Notifier().DeregisterNotify(Client); }
    TNotifyProxy &Notifier();

    virtual void Assign(const TDisplayCollectionItem &Source);

private:
    TDisplayCollection *FCollection = nullptr;
    int FID = 0;
    QString FDisplayName;
    std::unique_ptr<TNotifyProxy> FNotifier;
};

// An ordered, owned list of captioned items of one class.
class TDisplayCollection : public TEkCollection,
                           public virtual ITempIdentifier,
                           public virtual IChangeableSubStructure,
                           public virtual INotifierList,
                           public virtual IDisplayCaption,
                           public virtual IEditCaption
{
    Q_OBJECT

public:
    using TItemFactory = std::function<std::unique_ptr<TDisplayCollectionItem>()>;
    // Stem: the singular that names new items ("Achse"); Plural: the display caption.
    TDisplayCollection(TItemFactory Factory, QString Stem, QString Plural);
    ~TDisplayCollection() override;
    qint64 ReadBound() const override;

    template <class T> static TItemFactory FactoryOf()
    {
        return [] { return std::make_unique<T>(); };
    }

    TDisplayCollectionItem *Items(int Index) const;
    TDisplayCollectionItem *AddItem() { return static_cast<TDisplayCollectionItem *>(Add()); }
    // Copies Source item by item (the items' own Assign).
    void AssignItems(const TDisplayCollection &Source);

    const QString &Stem() const { return FStem; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    QString GetDisplayCaption() override { return FPlural; }
    QString GetEditCaption() override { return FCaption; }
    void SetEditCaption(const QString &Value) override { SetCaption(Value); }
    QString QueryType() const { return FStem; }

    int SubItemCount() override { return Count(); }
    IInterface *GetSubItem(int Index) override { return Items(Index); }
    int IndexOfSubItem(IInterface *Item) override;
    // Each change tells the clients of the collection's new structure.
    IInterface *AddSubItem() override;
    IInterface *InsertSubItem(int Index) override;
    void ClearSubItems() override;
    void DeleteSubItem(int Index) override;
    void MoveSubItem(int Index, int NewIndex) override;
    QString SubItemTypeName() override { return FStem; }

    void RegisterNotify(IInterface *Client) override { Notifier().RegisterNotify(Client); }
    void DeregisterNotify(IInterface *Client) override { Notifier().DeregisterNotify(Client); }
    TNotifyProxy &Notifier();

    // The machine or table the collection belongs to (not owned).
    IInterface *OwnerIntf() const { return FOwnerIntf; }
    void SetOwnerIntf(IInterface *Value) { FOwnerIntf = Value; }

private:
    QString FStem;
    QString FPlural;
    QString FCaption;
    int FNextId = 0;
    IInterface *FOwnerIntf = nullptr;
    std::unique_ptr<TNotifyProxy> FNotifier;
};

// An item of a collection owned by the machine, and one owned by a table.
class TMachineCollectionItem : public TDisplayCollectionItem
{
    Q_OBJECT
public:
    // The owning machine; raises when the item is not in a machine's collection.
    TAbstractMachine *Machine() const;
};

class TMachineTableCollectionItem : public TDisplayCollectionItem
{
    Q_OBJECT
public:
    // The owning table; raises when the item is not in a table's collection.
    TMachineTable *Table() const;
};

// --- Axes ------------------------------------------------------------------------------------

class TMachineAxis : public TMachineCollectionItem, public virtual IMachineAxis
{
    Q_OBJECT
    Q_PROPERTY(double DefPos READ GetDefPos WRITE SetDefPos)
    Q_PROPERTY(bool IsModulo READ GetIsModulo WRITE SetIsModulo)
    Q_PROPERTY(bool IsRot READ GetIsRot WRITE SetIsRot)
    Q_PROPERTY(double MaxPos READ GetMaxPos WRITE SetMaxPos)
    Q_PROPERTY(double MinPos READ GetMinPos WRITE SetMinPos)
    // Kept for older files: reads as IsRot, setting it sets IsRot and IsModulo.
    Q_PROPERTY(bool Mode READ GetIsRot WRITE SetMode STORED false)
    Q_PROPERTY(double OfsPos READ GetOfsPos WRITE SetOfsPos)
    Q_PROPERTY(int TypeID READ GetTypeID WRITE SetTypeID)

public:
    Q_INVOKABLE TMachineAxis() = default;

    double GetDefPos() override { return FDefPos; }
    // A different value tells the machine's clients of the new axis values.
    void SetDefPos(double Value);
    bool GetIsModulo() override { return FIsModulo; }
    void SetIsModulo(bool Value) { FIsModulo = Value; }
    bool GetIsRot() override { return FIsRot; }
    void SetIsRot(bool Value) { FIsRot = Value; }
    double GetMaxPos() override { return FMaxPos; }
    void SetMaxPos(double Value) { FMaxPos = Value; }
    double GetMinPos() override { return FMinPos; }
    void SetMinPos(double Value) { FMinPos = Value; }
    void SetMode(bool Value)
    {
        FIsRot = Value;
        FIsModulo = Value;
    }
    double GetOfsPos() override { return FOfsPos; }
    void SetOfsPos(double Value) { FOfsPos = Value; }
    int GetTypeID() override { return FTypeID; }
    void SetTypeID(int Value) { FTypeID = Value; }
    QString GetDisplayName() override { return DisplayName(); }

    // The low byte of TypeID.
    int AxisCategory() const { return FTypeID & 0xFF; }
    void SetAxisCategory(TAxisCategory Value) { FTypeID = static_cast<int>(Value); }
    // One of the four magazine axes.
    bool GetIsChgAxis() override;

    void Assign(const TDisplayCollectionItem &Source) override;

private:
    double FDefPos = 0;
    bool FIsModulo = false;
    bool FIsRot = false;
    double FMaxPos = 0;
    double FMinPos = 0;
    double FOfsPos = 0;
    int FTypeID = 0;
};

class TMachineAxes : public TDisplayCollection
{
    Q_OBJECT
public:
    TMachineAxes();
    TMachineAxis *Axis(int Index) const { return static_cast<TMachineAxis *>(Items(Index)); }
    TMachineAxis *AddAxis() { return static_cast<TMachineAxis *>(AddItem()); }
};

// --- Tables ----------------------------------------------------------------------------------

// The grid of a table; its keys are stored under "GridData.".
class TMachineGridData : public QObject, public TChangeNotifier, public virtual IMachineGridData
{
    Q_OBJECT
    Q_PROPERTY(double DistX READ GetDistX WRITE SetDistX)
    Q_PROPERTY(double DistY READ GetDistY WRITE SetDistY)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(double MaxX READ GetMaxX WRITE SetMaxX)
    Q_PROPERTY(double MaxY READ GetMaxY WRITE SetMaxY)
    Q_PROPERTY(double MinX READ GetMinX WRITE SetMinX)
    Q_PROPERTY(double MinY READ GetMinY WRITE SetMinY)
    Q_PROPERTY(int ModX READ GetModX WRITE SetModX)
    Q_PROPERTY(int ModY READ GetModY WRITE SetModY)
    Q_PROPERTY(int RefEdge READ GetRefEdge WRITE SetRefEdge)

public:
    explicit TMachineGridData(TMachineTable *ATable = nullptr);

    double GetDistX() override { return FDistX; }
    void SetDistX(double Value) { SetValue(FDistX, Value); }
    double GetDistY() override { return FDistY; }
    void SetDistY(double Value) { SetValue(FDistY, Value); }
    bool GetEnabled() override { return FEnabled; }
    void SetEnabled(bool Value) { SetValue(FEnabled, Value); }
    double GetMaxX() override { return FMaxX; }
    void SetMaxX(double Value) { SetValue(FMaxX, Value); }
    double GetMaxY() override { return FMaxY; }
    void SetMaxY(double Value) { SetValue(FMaxY, Value); }
    double GetMinX() override { return FMinX; }
    void SetMinX(double Value) { SetValue(FMinX, Value); }
    double GetMinY() override { return FMinY; }
    void SetMinY(double Value) { SetValue(FMinY, Value); }
    int GetModX() override { return FModX; }
    void SetModX(int Value) { SetValue(FModX, Value); }
    int GetModY() override { return FModY; }
    void SetModY(int Value) { SetValue(FModY, Value); }
    int GetRefEdge() const { return FRefEdge; }
    void SetRefEdge(int Value) { SetValue(FRefEdge, Value); }

    TMachineTable *Table() const;
    // Index of the reference zero point in the table, -1 for none.
    int RefEdgeIdx() const;
    // Copies everything but Enabled, without a change report.
    void Assign(const TMachineGridData &Source);

private:
    template <class T> void SetValue(T &Field, T Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Change();
    }

    TMachineTable *FTable;
    double FDistX = 0;
    double FDistY = 0;
    bool FEnabled = false;
    double FMaxX = 0;
    double FMaxY = 0;
    double FMinX = 0;
    double FMinY = 0;
    int FModX = 0;
    int FModY = 0;
    int FRefEdge = 0;
};

// A zero point of a table (an edge stop a workpiece is placed against).
class TMachineEdge : public TMachineTableCollectionItem,
                     public virtual INotifyDisplayGraphics,
                     public virtual IGeometryChanged,
                     public virtual IGeoOffset,
                     public virtual IImageKontur,
                     public virtual IEnabled,
                     public virtual IMachineEdge
{
    Q_OBJECT
    Q_PROPERTY(int CodeId READ GetCodeId WRITE SetCodeId)
    Q_PROPERTY(int ModeId READ GetModeId WRITE SetModeId)
    Q_PROPERTY(bool DefMirrorX READ GetDefMirrorX WRITE SetDefMirrorX)
    Q_PROPERTY(bool DefMirrorY READ GetDefMirrorY WRITE SetDefMirrorY)
    Q_PROPERTY(bool DefMirrorZ READ GetDefMirrorZ WRITE SetDefMirrorZ)
    Q_PROPERTY(bool DefRotated READ GetDefRotated WRITE SetDefRotated)
    Q_PROPERTY(int EdgeId READ StoredEdgeId WRITE SetEdgeId)
    Q_PROPERTY(int EdgeX READ GetEdgeX WRITE SetEdgeX)
    Q_PROPERTY(int EdgeY READ GetEdgeY WRITE SetEdgeY)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QObject *ImageData READ ImageDataComponent)
    Q_PROPERTY(QObject *Position READ PositionComponent)
    Q_PROPERTY(bool SymbolDrawing READ GetSymbolDrawing WRITE SetSymbolDrawing)
    Q_CLASSINFO("EkDefault:CodeId", "0")
    Q_CLASSINFO("EkDefault:ModeId", "0")
    Q_CLASSINFO("EkDefault:EdgeId", "-1")

public:
    Q_INVOKABLE TMachineEdge();
    ~TMachineEdge() override;

    // The id counter of the whole program run (the last id handed out).
    static int RunEdgeIdCounter();

    int GetCodeId() override { return FCodeId; }
    void SetCodeId(int Value) { FCodeId = Value; }
    int GetModeId() override { return FModeId; }
    void SetModeId(int Value) { FModeId = Value; }
    bool GetDefMirrorX() override { return FDefMirrorX; }
    void SetDefMirrorX(bool Value) { FDefMirrorX = Value; }
    bool GetDefMirrorY() override { return FDefMirrorY; }
    void SetDefMirrorY(bool Value) { FDefMirrorY = Value; }
    bool GetDefMirrorZ() const { return FDefMirrorZ; }
    void SetDefMirrorZ(bool Value) { FDefMirrorZ = Value; }
    bool GetDefRotated() const { return FDefRotated; }
    void SetDefRotated(bool Value) { FDefRotated = Value; }
    int StoredEdgeId() const { return FEdgeId; }
    // A negative id is first replaced by the machine's next zero-point id.
    int EdgeId();
    void SetEdgeId(int Value) { FEdgeId = Value; }
    int GetEdgeX() override { return FEdgeX; }
    void SetEdgeX(int Value) { FEdgeX = Value; }
    int GetEdgeY() override { return FEdgeY; }
    void SetEdgeY(int Value) { FEdgeY = Value; }
    bool GetEnabled() override { return FEnabled; }
    void SetEnabled(bool Value) override;
    bool GetSymbolDrawing() override { return FSymbolDrawing; }
    void SetSymbolDrawing(bool Value) { FSymbolDrawing = Value; }
    QObject *ImageDataComponent() const { return FImageData.get(); }
    TImageFileData *ImageData() const { return FImageData.get(); }
    // Copies the picture and tells of new graphics every time.
    void SetImageData(const TImageFileData &Value);
    QObject *PositionComponent() const { return FPosition.get(); }
    TEkCoordinateVector *Position() const { return FPosition.get(); }

    IImageData *GetPicture() override { return FImageData.get(); }
    TVektor GetPosition() override { return FPosition->AsVektor(); }
    int GetTempId() override;
    QString GetDisplayName() override { return DisplayName(); }
    int GetOffsetID() override { return FOffsetID; }
    void SetOffsetID(int Value) { FOffsetID = Value; }
    int GetTableId() override;

    double GetOffsetX() const override { return FPosition->X(); }
    void SetOffsetX(double Value) override { FPosition->SetX(Value); }
    double GetOffsetY() const override { return FPosition->Y(); }
    void SetOffsetY(double Value) override { FPosition->SetY(Value); }
    double GetOffsetZ() const override { return FPosition->Z(); }
    void SetOffsetZ(double Value) override { FPosition->SetZ(Value); }
    TKontur *GetKontur() override { return FImageData->GetKontur(); }
    void DisplayGraphicsChanged(IInterface *Sender) override;
    void GeometryChanged(IInterface *Sender) override;

    void Assign(const TDisplayCollectionItem &Source) override;

private:
    int FCodeId = 0;
    int FModeId = 0;
    bool FDefMirrorX = false;
    bool FDefMirrorY = false;
    bool FDefMirrorZ = false;
    bool FDefRotated = false;
    int FEdgeId;
    int FEdgeX = 0;
    int FEdgeY = 0;
    bool FEnabled = false;
    std::unique_ptr<TImageFileData> FImageData;
    int FOffsetID = 0;
    std::unique_ptr<TEkCoordinateVector> FPosition;
    bool FSymbolDrawing = false;
};

class TMachineEdges : public TDisplayCollection, public virtual ICheckSubStructure
{
    Q_OBJECT
public:
    TMachineEdges();
    TMachineEdge *Edge(int Index) const { return static_cast<TMachineEdge *>(Items(Index)); }
    TMachineEdge *AddEdge() { return static_cast<TMachineEdge *>(AddItem()); }
    // The first zero point whose TempId is Value, -1 for none.
    int FindEdgeIdxByTempId(int Value) const;
};

// A work field of a table.
class TMachineField : public TMachineTableCollectionItem,
                      public virtual INotifyDisplayGraphics,
                      public virtual IGeometryChanged,
                      public virtual IGeoOffset,
                      public virtual IImageKontur,
                      public virtual IEnabled,
                      public virtual IMachineField
{
    Q_OBJECT
    Q_PROPERTY(int CodeId READ GetCodeId WRITE SetCodeId)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QObject *ImageData READ ImageDataComponent)
    Q_PROPERTY(QObject *MaxPos READ MaxPosComponent)
    Q_PROPERTY(QObject *MinPos READ MinPosComponent)
    Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)

public:
    Q_INVOKABLE TMachineField();
    ~TMachineField() override;

    int GetCodeId() override { return FCodeId; }
    void SetCodeId(int Value) { FCodeId = Value; }
    bool GetEnabled() override { return FEnabled; }
    void SetEnabled(bool Value) override;
    bool GetVisible() override { return FVisible; }
    void SetVisible(bool Value);
    QObject *ImageDataComponent() const { return FImageData.get(); }
    TImageFileData *ImageData() const { return FImageData.get(); }
    QObject *MaxPosComponent() const { return FMaxPos.get(); }
    QObject *MinPosComponent() const { return FMinPos.get(); }
    TEkCoordinateVector *MaxPos() const { return FMaxPos.get(); }
    TEkCoordinateVector *MinPos() const { return FMinPos.get(); }

    QString GetDisplayName() override { return DisplayName(); }
    TVektor GetMaxPos() override { return FMaxPos->AsVektor(); }
    TVektor GetMinPos() override { return FMinPos->AsVektor(); }
    int GetTableId() override;

    double GetOffsetX() const override { return FMinPos->X(); }
    void SetOffsetX(double Value) override { FMinPos->SetX(Value); }
    double GetOffsetY() const override { return FMinPos->Y(); }
    void SetOffsetY(double Value) override { FMinPos->SetY(Value); }
    double GetOffsetZ() const override { return FMinPos->Z(); }
    void SetOffsetZ(double Value) override { FMinPos->SetZ(Value); }
    TKontur *GetKontur() override { return FImageData->GetKontur(); }
    void DisplayGraphicsChanged(IInterface *Sender) override;
    void GeometryChanged(IInterface *Sender) override;

    void Assign(const TDisplayCollectionItem &Source) override;

private:
    int FCodeId = 0;
    bool FEnabled = false;
    std::unique_ptr<TImageFileData> FImageData;
    std::unique_ptr<TEkCoordinateVector> FMaxPos;
    std::unique_ptr<TEkCoordinateVector> FMinPos;
    bool FVisible = false;
};

class TMachineFields : public TDisplayCollection
{
    Q_OBJECT
public:
    TMachineFields();
    TMachineField *Field(int Index) const { return static_cast<TMachineField *>(Items(Index)); }
    TMachineField *AddField() { return static_cast<TMachineField *>(AddItem()); }
};

// The reference of a console or the console row: a zero point of the same table.
struct TConsoleReference {
    int EdgeIdx = -1;
    double PosX = 0;
    double PosY = 0;
    int RefX = 0;
    int RefY = 0;
};

// A clamping console of a table.
class TMachineConsole : public TMachineTableCollectionItem,
                        public virtual INotifyDisplayGraphics,
                        public virtual IGeoOffset,
                        public virtual IImageKontur,
                        public virtual IMachineConsole
{
    Q_OBJECT
    Q_PROPERTY(double DefPosX READ GetDefPosX WRITE SetDefPosX)
    Q_PROPERTY(double DispOffsetX READ GetDispOffsetX WRITE SetDispOffsetX)
    Q_PROPERTY(QObject *ImageData READ ImageDataComponent)
    Q_PROPERTY(double MaxX READ GetMaxX WRITE SetMaxX)
    Q_PROPERTY(double MinX READ GetMinX WRITE SetMinX)
    Q_PROPERTY(double RangeXMax READ GetRangeXMax WRITE SetRangeXMax)
    Q_PROPERTY(double RangeXMin READ GetRangeXMin WRITE SetRangeXMin)
    Q_PROPERTY(int RefEdge READ GetRefEdge WRITE SetRefEdge)

public:
    Q_INVOKABLE TMachineConsole();
    ~TMachineConsole() override;

    double GetDefPosX() override { return FDefPosX; }
    void SetDefPosX(double Value) override;
    double GetDispOffsetX() override { return FDispOffsetX; }
    void SetDispOffsetX(double Value) override { FDispOffsetX = Value; }
    double GetMaxX() override { return FMaxX; }
    void SetMaxX(double Value) override { FMaxX = Value; }
    double GetMinX() override { return FMinX; }
    void SetMinX(double Value) override { FMinX = Value; }
    double GetRangeXMax() override { return FRangeXMax; }
    void SetRangeXMax(double Value) override { FRangeXMax = Value; }
    double GetRangeXMin() override { return FRangeXMin; }
    void SetRangeXMin(double Value) override { FRangeXMin = Value; }
    int GetRefEdge() override { return FRefEdge; }
    void SetRefEdge(int Value) override { FRefEdge = Value; }
    QObject *ImageDataComponent() const { return FImageData.get(); }
    TImageDataList *ImageData() const { return FImageData.get(); }
    IImageDataList *GetImageData() override { return FImageData.get(); }

    double GetMaxXPos() override { return FRangeXMax; }
    double GetMinXPos() override { return FRangeXMin; }
    int GetRefEdgeIdx() override { return Reference().EdgeIdx; }
    // A negative index: machine coordinates (RefEdge 0).
    void SetRefEdgeIdx(int Value) override;
    double GetRefPosX() override { return Reference().PosX; }
    double GetRefPosY() override { return Reference().PosY; }
    int GetRefX() override { return Reference().RefX; }
    int GetRefY() override { return Reference().RefY; }
    IMachineTable *GetTable() override;

    // The console's X in machine coordinates, measured from its reference.
    double GetOffsetX() const override;
    void SetOffsetX(double Value) override { SetDefPosX(Value); }
    double GetOffsetY() const override;
    void SetOffsetY(double) override { }
    double GetOffsetZ() const override { return 0; }
    void SetOffsetZ(double) override { }
    TKontur *GetKontur() override;
    void DisplayGraphicsChanged(IInterface *Sender) override;

    // The console as the console server and the job list see a console (IConsole: their
    // values in extended precision, so it cannot share this object's own getters). Lives
    // as long as the console.
    IConsole *Console();

private:
    TConsoleReference Reference() const;

    std::unique_ptr<IConsole> FConsoleView;
    double FDefPosX = 0;
    double FDispOffsetX = 0;
    std::unique_ptr<TImageDataList> FImageData;
    double FMaxX = 0;
    double FMinX = 0;
    double FRangeXMax = 0;
    double FRangeXMin = 0;
    int FRefEdge = 0;
};

// The consoles of a table; the row's own values are stored as "Consoles." keys.
class TMachineConsoles : public TDisplayCollection
{
    Q_OBJECT
    Q_PROPERTY(double MaxXPos READ MaxXPos WRITE SetMaxXPos)
    Q_PROPERTY(double MinXDist READ MinXDist WRITE SetMinXDist)
    Q_PROPERTY(double MinXPos READ MinXPos WRITE SetMinXPos)
    Q_PROPERTY(int RefEdge READ RefEdge WRITE SetRefEdge)

public:
    TMachineConsoles();
    TMachineConsole *Console(int Index) const { return static_cast<TMachineConsole *>(Items(Index)); }
    TMachineConsole *AddConsole() { return static_cast<TMachineConsole *>(AddItem()); }

    double MaxXPos() const { return FMaxXPos; }
    void SetMaxXPos(double Value) { FMaxXPos = Value; }
    double MinXDist() const { return FMinXDist; }
    void SetMinXDist(double Value) { FMinXDist = Value; }
    double MinXPos() const { return FMinXPos; }
    void SetMinXPos(double Value) { FMinXPos = Value; }
    int RefEdge() const { return FRefEdge; }
    void SetRefEdge(int Value) { FRefEdge = Value; }
    int RefEdgeIdx() const;

private:
    double FMaxXPos = 0;
    double FMinXDist = 0;
    double FMinXPos = 0;
    int FRefEdge = 0;
};

// A machine table with its zero points, fields, consoles and grid.
class TMachineTable : public TMachineCollectionItem,
                      public virtual IImageKontur,
                      public virtual ISubStructure,
                      public virtual INotifyChange,
                      public virtual IGeometryChanged,
                      public virtual IMachineTable
{
    Q_OBJECT
    Q_PROPERTY(QObject *Consoles READ ConsolesComponent)
    Q_PROPERTY(QObject *Edges READ EdgesComponent)
    Q_PROPERTY(QObject *Fields READ FieldsComponent)
    Q_PROPERTY(QObject *GridData READ GridDataComponent)
    Q_PROPERTY(QObject *ImageData READ ImageDataComponent)
    Q_PROPERTY(QObject *MaxPos READ MaxPosComponent)
    Q_PROPERTY(QObject *MinPos READ MinPosComponent)
    Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)

public:
    Q_INVOKABLE TMachineTable();
    ~TMachineTable() override;

    TMachineConsoles *Consoles() const { return FConsoles.get(); }
    TMachineEdges *Edges() const { return FEdges.get(); }
    TMachineFields *Fields() const { return FFields.get(); }
    TMachineGridData *GridData() const { return FGridData.get(); }
    TImageFileData *ImageData() const { return FImageData.get(); }
    TEkCoordinateVector *MaxPos() const { return FMaxPos.get(); }
    TEkCoordinateVector *MinPos() const { return FMinPos.get(); }
    QObject *ConsolesComponent() const { return FConsoles.get(); }
    QObject *EdgesComponent() const { return FEdges.get(); }
    QObject *FieldsComponent() const { return FFields.get(); }
    QObject *GridDataComponent() const { return FGridData.get(); }
    QObject *ImageDataComponent() const { return FImageData.get(); }
    QObject *MaxPosComponent() const { return FMaxPos.get(); }
    QObject *MinPosComponent() const { return FMinPos.get(); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);

    // Index of the table in the machine's tables, -1 outside a machine.
    int TableIndex() const;

    IMachineGridData *GetGridData() override { return FGridData.get(); }
    TVektor GetMaxPos() override { return FMaxPos->AsVektor(); }
    TVektor GetMinPos() override { return FMinPos->AsVektor(); }
    int GetEdgeCount() override { return FEdges->Count(); }
    IMachineEdge *GetEdge(int Index) override;
    int GetFieldCount() override { return FFields->Count(); }
    IMachineField *GetField(int Index) override;
    int GetConsoleCount() override { return FConsoles->Count(); }
    IMachineConsole *GetConsole(int Index) override;

    // Fields, zero points, consoles.
    int SubItemCount() override { return 3; }
    IInterface *GetSubItem(int Index) override;
    int IndexOfSubItem(IInterface *Item) override;
    TKontur *GetKontur() override { return FImageData->GetKontur(); }
    void NotifyChange(IInterface *Sender) override;
    void GeometryChanged(IInterface *Sender) override;

    void Assign(const TDisplayCollectionItem &Source) override;

private:
    std::unique_ptr<TEkCoordinateVector> FMaxPos;
    std::unique_ptr<TEkCoordinateVector> FMinPos;
    std::unique_ptr<TMachineEdges> FEdges;
    std::unique_ptr<TMachineFields> FFields;
    std::unique_ptr<TMachineConsoles> FConsoles;
    std::unique_ptr<TMachineGridData> FGridData;
    std::unique_ptr<TImageFileData> FImageData;
    bool FVisible = false;
};

class TMachineTables : public TDisplayCollection
{
    Q_OBJECT
public:
    TMachineTables();
    TMachineTable *Table(int Index) const { return static_cast<TMachineTable *>(Items(Index)); }
    TMachineTable *AddTable() { return static_cast<TMachineTable *>(AddItem()); }
};

// --- Machine ----------------------------------------------------------------------------------

// The machine's notifications beyond those of every configuration object.
class TNotifyMachineProxy : public TNotifyProxy
{
public:
    using TNotifyProxy::TNotifyProxy;

    // Target null: every client; else that client alone.
    void DoNotifyMachine(IInterface *Target, IInterface *Sender);
    void DoNotifyMachineEdges(IInterface *Target, IInterface *Sender);
    void DoNotifyAxisValues(IInterface *Target, const TAxisSet &Changed, const TAxisValues &Values);
    void DoReadUserData(IInterface *Target);
    void DoWriteUserData(IInterface *Target);
    void NotifyMachine(IInterface *Sender) { DoNotifyMachine(nullptr, Sender); }
    void NotifyMachineEdges(IInterface *Sender) { DoNotifyMachineEdges(nullptr, Sender); }
};

class TAbstractMachine : public TComponentListComponent,
                         public virtual IAxisValueProvider,
                         public virtual IFriendlyClassName,
                         public virtual IConfigMode,
                         public virtual ICheckSubStructure,
                         public virtual IComponentSink,
                         public virtual INotifyDisplayGraphics,
                         public virtual IDisplayCaption,
                         public virtual IEditCaption,
                         public virtual IChangeableSubStructureMultiType,
                         public virtual IMachine
{
    Q_OBJECT

public:
    explicit TAbstractMachine(QObject *AOwner = nullptr);
    ~TAbstractMachine() override;

    TMachineAxes *Axes() const { return FAxes.get(); }
    TImageFileData *BackImage() const { return FBackImage.get(); }
    TMachineTables *Tables() const { return FTables.get(); }
    QObject *AxesComponent() const { return FAxes.get(); }
    QObject *BackImageComponent() const { return FBackImage.get(); }
    QObject *TablesComponent() const { return FTables.get(); }
    QString MachineName() const { return FMachineName; }
    void SetMachineName(const QString &Value);

    // The units as the editor changes them: the type token is an aggregate factory.
    IInterface *AddSubItem() override { return AddItem(); }
    IInterface *InsertSubItem(int Index) override { return InsertItem(Index); }
    void ClearSubItems() override { ClearItems(); }
    void DeleteSubItem(int Index) override { DeleteItem(Index); }
    void MoveSubItem(int Index, int NewIndex) override { MoveItem(Index, NewIndex); }
    QString SubItemTypeName() override { return QueryType(); }
    std::vector<TSubItemType> SubItemTypes(int Index) override;
    IInterface *AddSubItemType(const void *TypeToken) override;
    IInterface *InsertSubItemType(const void *TypeToken, int Index) override;

    int LastEdgeId() const { return FLastEdgeId; }
    void SetLastEdgeId(int Value) { FLastEdgeId = Value; }
    QString ValidStandardTools() const { return FValidStandardTools; }
    void SetValidStandardTools(const QString &Value) { FValidStandardTools = Value; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // LastEdgeId + 1, stored and answered.
    int GetNextEdgeId();
    // Numbers the zero points of all tables 1, 2, ... in table and collection order.
    void NumberOffsets();
    // Takes a unit as owned child component at Index (at the end when negative).
    // Identifiers of the unit's subtree that the machine already has are renewed first,
    // so a copy never takes the name of what it was copied from.
    void InsertUnit(std::unique_ptr<QObject> Unit, int Index = -1);

    // Units by type. Factory (one of the aggregate factory list) makes the unit, which
    // is inserted at Index (at the end when negative); null when it made none. A null
    // factory is a broken contract (assertion); so are AddItem and InsertItem, which
    // name no type.
    IInterface *AddItemType(TEkComponentFactory *Factory);
    IInterface *InsertItemType(TEkComponentFactory *Factory, int Index);
    IInterface *AddItem() { return DoInsertItemType(nullptr, -1); }
    IInterface *InsertItem(int Index) { return DoInsertItemType(nullptr, Index); }
    // The unit kinds offered, from the aggregate factory list (ordered by category).
    std::vector<TFactoryEntry> GetItemTypes() const;
    QString QueryType() const;
    // Gives unit Index the position NewIndex.
    void MoveItem(int Index, int NewIndex);
    // A unit the machine owns already, or one whose class a factory of the aggregate
    // factory list makes.
    bool CanAcceptComponent(QObject *Component) const;
    // Takes an acceptable unit from its owner (which is told of its loss) at Index (the
    // end when negative); without Perform only the answer.
    bool AcceptComponent(QObject *AComponent, int Index, bool Perform) override;
    // The units show as a checked sub-structure only in set-up mode.
    bool AnswersCheckSubStructure() override { return FConfigMode; }
    // Copies axes, picture, name, tables and ValidStandardTools; not units, not ids.
    void Assign(const TAbstractMachine &Source);
    // Empties the machine before it is read again: units, tables, axes, picture, name.
    void ClearBeforeLoad();
    // Reads the machine again from a binary stream into this object.
    void LoadFromData(const QByteArray &Data);
    QByteArray SaveToData();

    // IMachine
    int GetAxisCount() override { return FAxes->Count(); }
    IMachineAxis *GetAxis(int Index) override;
    int GetTableCount() override { return FTables->Count(); }
    IMachineTable *GetTable(int Index) override;
    void ReadUserData() override;
    void WriteUserData() override;
    void Changed() override;

    double AxisValue(TAxisCategory Category) override;
    void AxisValueChanged();
    QString GetFriendlyClassName() override;
    bool GetConfigMode() override { return FConfigMode; }
    void SetConfigMode(bool Value) override;
    void DisplayGraphicsChanged(IInterface *Sender) override;
    QString GetDisplayCaption() override;
    QString GetEditCaption() override { return FMachineName; }
    void SetEditCaption(const QString &Value) override { SetMachineName(Value); }

    // Registration answers the new client at once with both machine notifications.
    void RegisterNotify(IInterface *Client) override;
    void DeregisterNotify(IInterface *Client) override;
    TNotifyMachineProxy &MachineNotifier() { return FProxy; }
    int ClientCount() const { return FProxy.ClientCount(); }

    void Loaded() override;

protected:
    // The machine's clients are those of its machine proxy.
    void NotifyOwnStructure() override { FProxy.NotifySubStructure(this); }
    // The unit a factory makes, without owner; a null factory fails an assertion.
    virtual std::unique_ptr<QObject> CreateSubItem(TEkComponentFactory *Factory);
    IInterface *DoInsertItemType(TEkComponentFactory *Factory, int Index);

private:
    std::unique_ptr<TMachineAxes> FAxes;
    std::unique_ptr<TImageFileData> FBackImage;
    std::unique_ptr<TMachineTables> FTables;
    bool FConfigMode = false;
    QString FMachineName;
    int FLastEdgeId = 0;
    QString FValidStandardTools;
    int FTag = 0;
    TNotifyMachineProxy FProxy;
};

// The machine class of every machine file.
class TStandardMachine : public TAbstractMachine, public virtual IEditClassName
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QObject *Axes READ AxesComponent)
    Q_PROPERTY(QObject *BackImage READ BackImageComponent)
    Q_PROPERTY(QString MachineName READ MachineName WRITE SetMachineName)
    Q_PROPERTY(int LastEdgeId READ LastEdgeId WRITE SetLastEdgeId)
    Q_PROPERTY(QObject *Tables READ TablesComponent)
    Q_PROPERTY(QString ValidStandardTools READ ValidStandardTools WRITE SetValidStandardTools)
    Q_CLASSINFO("EkDefault:Tag", "0")

public:
    Q_INVOKABLE explicit TStandardMachine(QObject *AOwner = nullptr);
    QString GetEditClassName() override { return QStringLiteral("TStandardMachine"); }
};

// Registers the machine description's streamable classes.
void RegisterCfgMachineClasses();
