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

inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

// A place that takes every tool its turning sense allows and stores its tool.
class TTestPlace : public TAbstractPlace,
                   public virtual IToolPlaceNr,
                   public virtual IRotationSense,
                   public virtual ITransmission
{
    Q_OBJECT
    Q_PROPERTY(QString ToolPlaceNr READ ToolPlaceNr WRITE SetToolPlaceNr)
    Q_PROPERTY(QString ToolEdgeNr READ ToolEdgeNr WRITE SetToolEdgeNr)

public:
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

private:
    bool FLeft = false;
    bool FRight = false;
    double FRatio = 1;
    bool FReverse = false;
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
                  public virtual IToolHeadNr
{
    Q_OBJECT
    Q_PROPERTY(QObject *Places READ PlacesComponent)
    Q_PROPERTY(QString ToolPlaceNr READ GetToolPlaceNr WRITE SetToolPlaceNr)

public:
    Q_INVOKABLE explicit TTestUnit(QObject *AOwner = nullptr)
        : QObject(AOwner)
        , FGeo(std::make_unique<TEkGeoObject>(this))
        , FPlaces(new TAbstractPlaces(this, TAbstractPlaces::CreatorOf<TTestPlace>()))
    {
        if (auto *parentGeo = GeoObjectOf(dynamic_cast<IInterface *>(AOwner)))
            FGeo->SetParent(parentGeo);
    }
    ~TTestUnit() override { delete FPlaces; }

    QObject *PlacesComponent() const { return FPlaces; }
    TAbstractPlaces *Places() const { return FPlaces; }
    TTestPlace *Place(int i) const { return static_cast<TTestPlace *>(FPlaces->Items(i)); }
    TTestPlace *AddPlace() { return static_cast<TTestPlace *>(FPlaces->AddPlace()); }

    int SubItemCount() override { return FPlaces->Count(); }
    IInterface *GetSubItem(int Index) override { return FPlaces->Items(Index); }
    int IndexOfSubItem(IInterface *Item) override { return FPlaces->IndexOfSubItem(Item); }
    IInterface *GetParent() override { return dynamic_cast<IInterface *>(parent()); }
    IGeoObject *GetGeoObject() override { return FGeo.get(); }
    bool GetEnabled() override { return FEnabled; }
    void SetEnabled(bool V) override { FEnabled = V; }
    bool GetVisible() override { return FVisible; }
    void SetVisible(bool V) { FVisible = V; }
    bool GetAxisControl(int Category) override { return Category >= 0 && Category < 14 && FAxes[static_cast<size_t>(Category)]; }
    void SetAxisControl(int Category, bool V) { FAxes[static_cast<size_t>(Category)] = V; }
    QString GetToolPlaceNr() const override { return FPlaceNr; }
    void SetToolPlaceNr(const QString &V) { FPlaceNr = V; }
    QString GetToolHeadNr() const override { return FHeadNr; }
    void SetToolHeadNr(const QString &V) { FHeadNr = V; }

private:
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
    template <class T> T *Add()
    {
        auto tool = std::make_unique<T>();
        T *result = tool.get();
        AddComponent(std::move(tool));
        result->RegisterTool();
        return result;
    }
};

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

struct TTestTable : public IMachineTable {
    TVektor Min, Max;
    TTestGrid Grid;
    std::deque<TTestEdge> Edges;
    std::deque<TTestField> Fields;
    IMachineGridData *GetGridData() override { return &Grid; }
    TVektor GetMaxPos() override { return Max; }
    TVektor GetMinPos() override { return Min; }
    int GetEdgeCount() override { return static_cast<int>(Edges.size()); }
    IMachineEdge *GetEdge(int i) override { return &Edges.at(static_cast<size_t>(i)); }
    int GetFieldCount() override { return static_cast<int>(Fields.size()); }
    IMachineField *GetField(int i) override { return &Fields.at(static_cast<size_t>(i)); }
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
    ~TTestMachine() override { ClearItems(); }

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
    TTestUnit *AddUnit()
    {
        Tools();
        auto unit = std::make_unique<TTestUnit>(this);
        TTestUnit *result = unit.get();
        unit.release();
        return result;
    }

    int GetAxisCount() override { return static_cast<int>(Axes.size()); }
    IMachineAxis *GetAxis(int i) override { return &Axes.at(static_cast<size_t>(i)); }
    int GetTableCount() override { return static_cast<int>(Tables.size()); }
    IMachineTable *GetTable(int i) override { return &Tables.at(static_cast<size_t>(i)); }
    void ReadUserData() override { }
    void WriteUserData() override { }
    void Changed() override
    {
        FClients.IterateClients([this](IInterface *c) {
            if (auto *client = Supports<INotifyMachine>(c))
                client->MachineDataChanged(this);
        });
    }
    void RegisterNotify(IInterface *Client) override
    {
        FClients.RegisterNotify(Client);
        if (auto *client = Supports<INotifyMachine>(Client))
            client->MachineDataChanged(this);
    }
    void DeregisterNotify(IInterface *Client) override { FClients.DeregisterNotify(Client); }
    int ClientCount() const { return FClients.ClientCount(); }

    std::deque<TTestAxis> Axes;
    std::deque<TTestTable> Tables;

private:
    TInterfaceNotifier FClients { nullptr, QStringLiteral("TTestMachine") };
};

inline void RegisterTestDoubleClasses()
{
    RegisterCfgToolClasses();
    auto &registry = TEkComponentRegistry::Instance();
    registry.RegisterClass<TTestMachine>();
    registry.RegisterClass<TTestToolList>();
    registry.RegisterClass<TTestUnit>();
}
