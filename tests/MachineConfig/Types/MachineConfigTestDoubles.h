/*
 * Gives tests a machine that can be built in a few lines and walked through the same interfaces as
 * any other. TTestMachine owns a tool list and units as Qt children, a unit owns its place
 * collection, and a place holds the tool mounted on it. Tables, axes and magazines are value
 * records in deques, filled directly by the test and handed out as interface pointers.
 * RegisterTestDoubleClasses has to run before the machine, the unit or the tool list is read from
 * a stream.
 */
#pragma once
// Small stand-ins for the machine classes of the configuration's other share: a
// machine with tables, edges, fields and axes, a unit with a place collection, a
// change spindle with magazines, and a tool list. Tests build machines in code with
// them; the unit, the place and the lists also stream.

#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "Common/EkComponentRegistry.h"

#include <QObject>
#include <bitset>
#include <deque>
#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QString. It makes a failed comparison print readable text in quotes.
inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

// A place that takes every tool its turning sense allows and stores its tool.
class TTestPlace : public TAbstractPlace,
                   public virtual IToolPlaceNr,
                   public virtual IRotationSense,
                   public virtual ITransmission,
                   public virtual IWorkOffset
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ ToolPlaceNr WRITE SetToolPlaceNr)
    Q_PROPERTY(QString ToolEdgeNr READ ToolEdgeNr WRITE SetToolEdgeNr)

public:
    // Null is refused. A tool without ICustomTool has no turning sense to compare and is taken as
    // it is; for the others ToolRotationFits decides from the two turning flags of this place.
    bool AcceptsTool(IAbstractTool *Tool) override
    {
        return Tool && (!Supports<ICustomTool>(Tool) || ToolRotationFits(Supports<ICustomTool>(Tool), FLeft, FRight));
    }
    bool HasToolData() override { return GetAbstractTool() != nullptr; }
    QString GetToolPlaceNr() const override { return ToolPlaceNr(); }
    bool GetTurnLeft() const override { return FLeft; }
    void SetTurnLeft(bool V) override { FLeft = V; }
    bool GetTurnRight() const override { return FRight; }
    void SetTurnRight(bool V) override { FRight = V; }
    double GetTransmission() const override { return FRatio; }
    void SetTransmission(double V) override { FRatio = V; }
    bool GetReverse() const override { return FReverse; }
    void SetReverse(bool V) override { FReverse = V; }
    // Index counts from 1, so 1 reads WorkOffsets[0]. Index 0 becomes -1, turns into a huge
    // unsigned number and makes at() throw std::out_of_range.
    TVektor GetWorkOffset(int Index) override { return WorkOffsets.at(static_cast<size_t>(Index - 1)); }
    int WorkOffsetCount() override { return static_cast<int>(WorkOffsets.size()); }
    int WorkOffsetDefault() override { return 0; }
    std::vector<TVektor> WorkOffsets;

private:
    // A new place has both turning senses off; a test that mounts a tool with a turning sense sets
    // the flags it needs first.
    bool FLeft = false;
    bool FRight = false;
    double FRatio = 1;
    bool FReverse = false;
};

// A place with clamping data of its own.
class TTestDataPlace : public TTestPlace, public virtual IToolPlaceData
{
    Q_OBJECT

public:
    double GetToolTipBaseOffset() const override { return Base; }
    double GetToolTipLength() const override { return Length; }
    void SetToolTipBaseOffset(double V) override { Base = V; }
    void SetToolTipLength(double V) override { Length = V; }
    double Base = 0;
    double Length = 0;
};

// A unit (spindle head, drilling unit) with places; optional numbers and axis control.
class TTestUnit : public QObject,
                  public IEkStreamable,
                  public virtual ITempIdentifier,
                  public virtual ISubStructure,
                  public virtual IParentLink,
                  public virtual IHasGeoObject,
                  public virtual IEnabled,
                  public virtual IVisible,
                  public virtual IAxisControl,
                  public virtual IToolPlaceNr,
                  public virtual IToolHeadNr,
                  public virtual IToolSpeed
{
    Q_OBJECT
    Q_PROPERTY(QObject *Places READ PlacesComponent)
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)

public:
    // Kind of its places: 0 plain, 1 with clamping data, 2 change spindles.
    Q_INVOKABLE explicit TTestUnit(QObject *AOwner = nullptr, int Kind = 0)
        : QObject(AOwner)
        , FGeo(std::make_unique<TEkGeoObject>(this))
        , FPlaces(new TAbstractPlaces(this, PlaceCreator(Kind)))
    {
        // An owner with geometry becomes the parent of this unit's geometry, so the unit is placed
        // relative to it. The cast goes sideways from QObject to the interface and gives null for
        // a missing owner or one without interfaces.
        if (auto *parentGeo = GeoObjectOf(dynamic_cast<IInterface *>(AOwner)))
            FGeo->SetParent(parentGeo);
    }
    // The destructor body runs before the members are destroyed, so the places go while FGeo still
    // exists. Leaving them to the QObject base would be too late, as a base is destroyed after the
    // members.
    ~TTestUnit() override { delete FPlaces; }
    // Only declared here: the body needs the change spindle type, which is defined further down.
    static TAbstractPlaces::TPlaceCreator PlaceCreator(int Kind);

    QObject *PlacesComponent() const { return FPlaces; }
    TAbstractPlaces *Places() const { return FPlaces; }
    // The cast is unchecked. It holds because each creator PlaceCreator can return makes a
    // TTestPlace or a class derived from it; a new kind must keep to that.
    TTestPlace *Place(int i) const { return static_cast<TTestPlace *>(FPlaces->Items(i)); }
    TTestPlace *AddPlace() { return static_cast<TTestPlace *>(FPlaces->AddPlace()); }

    // The places are the unit's children in the configuration tree, although in Qt terms they
    // belong to the collection and not to the unit.
    int SubItemCount() override { return FPlaces->Count(); }
    IInterface *GetSubItem(int Index) override { return FPlaces->Items(Index); }
    int IndexOfSubItem(IInterface *Item) override { return FPlaces->IndexOfSubItem(Item); }
    IInterface *GetParent() override { return dynamic_cast<IInterface *>(parent()); }
    IGeoObject *GetGeoObject() override { return FGeo.get(); }
    bool GetEnabled() override { return FEnabled; }
    void SetEnabled(bool V) override { FEnabled = V; }
    bool GetVisible() override { return FVisible; }
    void SetVisible(bool V) { FVisible = V; }
    // The range is tested before indexing, because the bitset's index operator does not check it.
    // Categories 0 to 13 can be on; -1 or 14 answers false.
    bool GetAxisControl(int Category) override { return Category >= 0 && Category < 14 && FAxes[static_cast<size_t>(Category)]; }
    void SetAxisControl(int Category, bool V) { FAxes[static_cast<size_t>(Category)] = V; }
    QString GetToolPlaceNr() const override { return FPlaceNr; }
    void SetToolPlaceNr(const QString &V) { FPlaceNr = V; }
    QString GetToolHeadNr() const override { return FHeadNr; }
    void SetToolHeadNr(const QString &V) { FHeadNr = V; }
    double GetSpeed() const override { return Speed; }
    // The limits are not kept: they read as 0 whatever is passed to their setters. Tests can rely
    // on the speed itself only.
    double GetSpeedMax() const override { return 0; }
    double GetSpeedMin() const override { return 0; }
    void SetSpeed(double V) override { Speed = V; }
    void SetSpeedMax(double) override { }
    void SetSpeedMin(double) override { }
    double Speed = 0;

private:
    // Declared ahead of FPlaces, so the geometry is also constructed first.
    std::unique_ptr<TEkGeoObject> FGeo;
    TAbstractPlaces *FPlaces; // owned; freed before the geometry object
    bool FEnabled = true;
    bool FVisible = true;
    std::bitset<14> FAxes;
    QString FPlaceNr;
    QString FHeadNr;
};

// The tool list of a machine: owns its tools.
class TTestToolList : public TComponentListComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTestToolList(QObject *AOwner = nullptr)
        : TComponentListComponent(AOwner)
    {
    }
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The list
    // owns the tool; the returned pointer is valid as long as the tool stays in it. RegisterTool
    // comes last, so the tool already sits in its list when it registers.
    template <class T> T *Add()
    {
        auto tool = std::make_unique<T>();
        T *result = tool.get();
        AddComponent(std::move(tool));
        result->RegisterTool();
        return result;
    }
};

// An axis as plain values. TypeId starts at -1, so a test that looks for an axis by type has to
// set it. The change-axis answer is fixed to false.
struct TTestAxis : public IMachineAxis {
    QString Name;
    int TypeId = -1;
    double Min = 0, Max = 0, Def = 0, Ofs = 0;
    bool Rot = false, Modulo = false;
    double GetMaxPos() override { return Max; }
    double GetMinPos() override { return Min; }
    bool GetIsRot() override { return Rot; }
    int GetTypeID() override { return TypeId; }
    double GetDefPos() override { return Def; }
    QString GetDisplayName() override { return Name; }
    bool GetIsChgAxis() override { return false; }
    bool GetIsModulo() override { return Modulo; }
    double GetOfsPos() override { return Ofs; }
};

// An edge as plain values, enabled and drawn as a symbol unless the test says otherwise. It has no
// picture, so callers get null from GetPicture.
struct TTestEdge : public IMachineEdge {
    QString Name;
    int Id = 0, Code = 0, EdgeXValue = 0, EdgeYValue = 0, Mode = 0, Offset = 0, Table = 0;
    bool MirrorX = false, MirrorY = false, Symbol = true, Enabled = true;
    TVektor Pos;
    int GetCodeId() override { return Code; }
    bool GetDefMirrorX() override { return MirrorX; }
    bool GetDefMirrorY() override { return MirrorY; }
    int GetEdgeX() override { return EdgeXValue; }
    int GetEdgeY() override { return EdgeYValue; }
    bool GetSymbolDrawing() override { return Symbol; }
    IImageData *GetPicture() override { return nullptr; }
    TVektor GetPosition() override { return Pos; }
    bool GetEnabled() override { return Enabled; }
    int GetTempId() override { return Id; }
    QString GetDisplayName() override { return Name; }
    int GetModeId() override { return Mode; }
    int GetOffsetID() override { return Offset; }
    int GetTableId() override { return Table; }
};

// A field as plain values, visible by default. Its table id is fixed at 0, whichever table holds
// it.
struct TTestField : public IMachineField {
    QString Name;
    int Code = 0;
    TVektor Min, Max;
    bool Visible = true;
    int GetCodeId() override { return Code; }
    QString GetDisplayName() override { return Name; }
    TVektor GetMaxPos() override { return Max; }
    TVektor GetMinPos() override { return Min; }
    bool GetVisible() override { return Visible; }
    int GetTableId() override { return 0; }
};

// Grid values of one table. The grid starts disabled with zero distances, so a test that wants
// snapping to it must switch it on and set the distances.
struct TTestGrid : public IMachineGridData {
    double DistX = 0, DistY = 0, MaxX = 0, MaxY = 0, MinX = 0, MinY = 0;
    bool Enabled = false;
    int ModX = 0, ModY = 0;
    double GetDistX() override { return DistX; }
    double GetDistY() override { return DistY; }
    bool GetEnabled() override { return Enabled; }
    double GetMaxX() override { return MaxX; }
    double GetMaxY() override { return MaxY; }
    double GetMinX() override { return MinX; }
    double GetMinY() override { return MinY; }
    int GetModX() override { return ModX; }
    int GetModY() override { return ModY; }
};

// A table that owns its grid, edges and fields by value. They sit in deques because appending to a
// deque leaves the addresses of existing elements valid, so an IMachineEdge pointer taken earlier
// survives another push_back. A vector could move its elements and leave that pointer dangling.
struct TTestTable : public IMachineTable {
    TVektor Min, Max;
    TTestGrid Grid;
    std::deque<TTestEdge> Edges;
    std::deque<TTestField> Fields;
    IMachineGridData *GetGridData() override { return &Grid; }
    TVektor GetMaxPos() override { return Max; }
    TVektor GetMinPos() override { return Min; }
    int GetEdgeCount() override { return static_cast<int>(Edges.size()); }
    // Counts from 0, unlike the work offsets of a place; an index past the end throws
    // std::out_of_range.
    IMachineEdge *GetEdge(int i) override { return &Edges.at(static_cast<size_t>(i)); }
    int GetFieldCount() override { return static_cast<int>(Fields.size()); }
    IMachineField *GetField(int i) override { return &Fields.at(static_cast<size_t>(i)); }
    int GetConsoleCount() override { return 0; }
    IMachineConsole *GetConsole(int) override { return nullptr; }
};

// A machine: its children are the tool list first, then the units; tables and axes
// are plain records. Registering a client answers it at once, as the real machine does.
class TTestMachine : public TComponentListComponent, public virtual IMachine
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TTestMachine(QObject *AOwner = nullptr)
        : TComponentListComponent(AOwner)
    {
    }
    // The children are freed here, while the machine's own members, the notifier among them, still
    // exist. The base destructor would run only after those members are gone.
    ~TTestMachine() override { ClearItems(); }

    // Finds the list among the children and creates it on first use, so repeated calls return the
    // same list. A list that came in as a child by another way, such as from a stream, is found as
    // well and not doubled.
    TTestToolList *Tools()
    {
        for (QObject *child : children())
            if (auto *list = qobject_cast<TTestToolList *>(child))
                return list;
        auto list = std::make_unique<TTestToolList>();
        TTestToolList *result = list.get();
        AddComponent(std::move(list));
        return result;
    }
    TTestUnit *AddUnit(int Kind = 0)
    {
        // Called for its side effect: it creates the list before the first unit, which keeps the
        // list ahead of the units in the child order.
        Tools();
        auto unit = std::make_unique<TTestUnit>(this, Kind);
        TTestUnit *result = unit.get();
        // The constructor has already made the machine the unit's Qt parent and so its owner.
        // Without the release the unique_ptr would delete the unit at the end of this method, and
        // the returned pointer would dangle.
        unit.release();
        return result;
    }

    // The configuration tree below the machine: its units, not the tool list.
    int SubItemCount() override { return static_cast<int>(Units().size()); }
    // The index counts units and not children. With the children list, A, B, index 0 is A and
    // index 1 is B.
    IInterface *GetSubItem(int Index) override { return dynamic_cast<IInterface *>(Units().at(Index)); }
    // Collected anew on each call from the children in their order, so there is no second list to
    // keep in step when units come or go. Each child that is not a tool list counts as a unit.
    QList<QObject *> Units() const
    {
        QList<QObject *> result;
        for (QObject *child : children())
            if (!qobject_cast<TTestToolList *>(child))
                result.append(child);
        return result;
    }

    int GetAxisCount() override { return static_cast<int>(Axes.size()); }
    IMachineAxis *GetAxis(int i) override { return &Axes.at(static_cast<size_t>(i)); }
    int GetTableCount() override { return static_cast<int>(Tables.size()); }
    IMachineTable *GetTable(int i) override { return &Tables.at(static_cast<size_t>(i)); }
    void ReadUserData() override { }
    void WriteUserData() override { }
    // Tests call this after changing axes or tables directly, as the public deques report nothing
    // themselves. Registered clients without INotifyMachine are passed over.
    void Changed() override
    {
        FClients.IterateClients([this](IInterface *c) {
            if (auto *client = Supports<INotifyMachine>(c))
                client->MachineDataChanged(this);
        });
    }
    void RegisterNotify(IInterface *Client) override
    {
        // The client is entered before it is called, so it already counts as registered while it
        // handles the first MachineDataChanged. A client must therefore be ready to read the
        // machine when it registers.
        FClients.RegisterNotify(Client);
        if (auto *client = Supports<INotifyMachine>(Client))
            client->MachineDataChanged(this);
    }
    void DeregisterNotify(IInterface *Client) override { FClients.DeregisterNotify(Client); }
    // Lets a test check that a client has signed off again.
    int ClientCount() const { return FClients.ClientCount(); }

    // Public and filled by the test. As with the table's deques, appending leaves pointers to
    // earlier axes and tables valid.
    std::deque<TTestAxis> Axes;
    std::deque<TTestTable> Tables;

private:
    TInterfaceNotifier FClients { nullptr, QStringLiteral("TTestMachine") };
};

// A magazine place: keeps an aggregate (not a host of it) and its turn.
class TTestMagazinePlace : public virtual IMagazinePlace, public virtual IEnabled, public virtual IGeoRotation
{
public:
    IAbstractTool *GetAggregate() override { return Aggregate; }
    void SetAggregate(IAbstractTool *V) override { Aggregate = V; }
    bool GetEnabled() override { return Enabled; }
    void SetEnabled(bool V) override { Enabled = V; }
    double GetRotation() const override { return Rotation; }
    void SetRotation(double V) override { Rotation = V; }
    // Not owned: whoever created the aggregate must keep it alive while it lies here.
    IAbstractTool *Aggregate = nullptr;
    bool Enabled = true;
    double Rotation = 0;
};

// A magazine with its places held by value. Places are counted from 0, and pointers to them stay
// valid while further places are appended.
class TTestMagazine : public virtual IMagazine
{
public:
    int PlaceCount() override { return static_cast<int>(Places.size()); }
    IMagazinePlace *Place(int Index) override { return &Places.at(static_cast<size_t>(Index)); }
    int GetMagazineNr() override { return Number; }
    std::deque<TTestMagazinePlace> Places;
    int Number = 0;
};

// A change spindle of a unit: mounts the aggregates of its magazines.
class TTestChgSpindle : public TTestPlace, public virtual IChgSpindle
{
    Q_OBJECT

public:
    // The aggregate is the tool mounted on the place itself. Both views share one slot, so there
    // are no two pointers that could disagree.
    IAbstractTool *GetAggregate() override { return GetAbstractTool(); }
    void SetAggregate(IAbstractTool *V) override { SetAbstractTool(V); }
    int MagazineCount() override { return static_cast<int>(Magazines.size()); }
    IMagazine *Magazine(int Index) override { return &Magazines.at(static_cast<size_t>(Index)); }
    // The place the current aggregate was taken from, as set by the caller. Changing it does not
    // touch the mounted aggregate, nor does mounting change it; code under test has to set both.
    IMagazinePlace *GetMagazinePlace() override { return Current; }
    void SetMagazinePlace(IMagazinePlace *V) override { Current = V; }
    bool GetIsKardanKopf() override { return false; }
    Extended GetPivotPunkt() override { return 0; }
    std::deque<TTestMagazine> Magazines;
    IMagazinePlace *Current = nullptr;
};

// Stands at the end because make_unique needs the complete types. A kind other than 1 or 2 gives
// plain places.
inline TAbstractPlaces::TPlaceCreator TTestUnit::PlaceCreator(int Kind)
{
    if (Kind == 1)
        return [] { return std::make_unique<TTestDataPlace>(); };
    if (Kind == 2)
        return [] { return std::make_unique<TTestChgSpindle>(); };
    return TAbstractPlaces::CreatorOf<TTestPlace>();
}

// Makes the tool classes and the streamed doubles known to the registry. The place classes are not
// entered, because a unit's collection makes its places with its own creator.
inline void RegisterTestDoubleClasses()
{
    RegisterCfgToolClasses();
    auto &registry = TEkComponentRegistry::Instance();
    registry.RegisterClass<TTestMachine>();
    registry.RegisterClass<TTestToolList>();
    registry.RegisterClass<TTestUnit>();
}
