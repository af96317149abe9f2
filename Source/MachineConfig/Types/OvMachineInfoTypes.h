#pragma once
// The flat copy of the machine that NC generation, the simulator and the tool logs
// read instead of the configuration tree: fourteen axis records indexed by axis
// category and numbered arrays of edges, fields, tables and tools.

#include "Common/OvAxisTypes.h"
#include "Geometry/EkVectorTypes.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

struct TAxisRec {
    QString Name;
    Extended RangeMin = 0;
    Extended RangeMax = 0;
    Extended Position = 0;
    Extended OffsetPos = 0;
    bool IsRot = false;
    bool IsModulo = false;
    bool Enabled = false;

    void Clear() { *this = TAxisRec(); }
    // Brings an angle into the travel range by whole turns; the axis must be rotary.
    Extended EnsureRange(Extended X) const;
};

struct TEdgeRec {
    QString Name;
    int EdgeId = 0;
    bool Enabled = false;
    int EdgeX = 0;
    int EdgeY = 0;
    int CodeId = 0;
    int OffsetId = 0;
    int TableId = 0;
    TVektor Position;
    bool MirrorX = false;
    bool MirrorY = false;
    int Mode = 0;
    bool Visible = false;
    QString Image;

    void Clear() { *this = TEdgeRec(); }
};

struct TFieldRec {
    QString Name;
    int CodeId = 0;
    TVektor MinPos;
    TVektor MaxPos;
    bool Visible = false;

    void Clear() { *this = TFieldRec(); }
};

struct TGridRec {
    double DistX = 0;
    double DistY = 0;
    bool Enabled = false;
    double MaxX = 0;
    double MaxY = 0;
    double MinX = 0;
    double MinY = 0;
    int ModX = 0;
    int ModY = 0;
};

struct TTableRec {
    TVektor MinPos;
    TVektor MaxPos;
    TVektor ParkPos;
    TGridRec Grid;

    void Clear() { *this = TTableRec(); }
};

struct TToolRec {
    QString Identifier;
    QString ToolID;
    QString AggID;
    QString Description;
    bool Rotating = false;
    bool Sloping = false;
    bool Is5Axis = false;
    bool Kardanik = false;
    bool UseCAxis = false;
    bool UseBAxis = false;
    int ToolClass = 0;
    int ToolType = 0;
    int HeadNr = 0;
    int WerkzeugNr = 0;
    int SchneidenNr = 0;
    int SpindelNr = 0;
    int MagazinNr = 0;
    int Direc = 0;
    int Schneiden = 0;
    int PosAbsaugung = 0;
    int LiftMode = 0;
    bool TurnLeft = false;
    int XAxis = 0;
    int YAxis = 0;
    int ZAxis = 0;
    int CAxis = 0;
    int BAxis = 0;
    bool IsMultiSpindle = false;
    int FixedDrills = 0;
    bool WechselSpindel = false;
    bool Aggregat = false;
    TVektor Korrekt;
    TVektor BaseKorrekt;
    TVektor Position;
    TVektor BasePosition;
    TVektor Sicherheit;
    Extended Laenge = 0;
    Extended Nutzlaenge = 0;
    Extended OffsetC = 0;
    Extended Raeumbreite = 0;
    Extended Overlap = 0;
    Extended Drehzahl = 0;
    Extended Durchmesser = 0;
    Extended MinSpeed = 0;
    Extended MaxSpeed = 0;
    Extended Schnittspeed = 0;
    Extended VorschubZ = 0;
    Extended Vorschub = 0;
    Extended Zahnvorschub = 0;
    Extended MinFeed = 0;
    Extended MaxFeed = 0;
    Extended AnfahrDistX = 0;
    Extended AnfahrDistZ = 0;
    Extended AbnutzungD = 0;
    Extended Transmission = 0;
    Extended Drehung = 0;
    Extended Neigung = 0;
    Extended NeigungMin = 0;
    Extended NeigungMax = 0;
    Extended Zustellung = 0;
    Extended EdgeAngle = 0;
    Extended EdgeOverlap = 0;
    Extended PosC_WzW = 0;
    Extended PivotPunkt = 0;
    Extended MagRotation = 0;
    Extended UnterSchneiden = 0;
    // Entry 0 is the tool's own position: one entry more than there are carriers.
    std::vector<TVektor> ToolCarrierOffset = std::vector<TVektor>(1);
    int ToolCarrierDef = 0;
    int MovingToolCarrier = 0;
    int SelectedToolCarrier = 0;
    std::vector<int> OemMode;

    void Clear() { *this = TToolRec(); }
    int GetToolCarrierCount() const { return static_cast<int>(ToolCarrierOffset.size()) - 1; }
    void SetToolCarrierCount(int N) { ToolCarrierOffset.resize(static_cast<size_t>(N < 0 ? 0 : N) + 1); }
    int GetOemModeCount() const { return static_cast<int>(OemMode.size()); }
    void SetOemModeCount(int N) { OemMode.resize(static_cast<size_t>(N < 0 ? 0 : N)); }
    Extended EffDiameter() const { return Durchmesser - AbnutzungD; }
    Extended EffRadius() const { return EffDiameter() / 2; }
};

// The flat machine as generation receives it. Edges, fields, tables and tools count
// from 1; a read below 1 answers a cleared record, a read above the count is a broken
// contract.
class TMachineConfig
{
public:
    const TAxisRec &Axis(TAxisCategory Category) const { return FAxis[static_cast<size_t>(Category)]; }
    void SetAxis(TAxisCategory Category, const TAxisRec &Rec) { FAxis[static_cast<size_t>(Category)] = Rec; }

    int EdgeCount() const { return static_cast<int>(FEdge.size()); }
    void SetEdgeCount(int N) { FEdge.resize(static_cast<size_t>(N < 0 ? 0 : N)); }
    TEdgeRec Edge(int Index) const;
    void SetEdge(int Index, const TEdgeRec &Rec);

    int FieldCount() const { return static_cast<int>(FField.size()); }
    void SetFieldCount(int N) { FField.resize(static_cast<size_t>(N < 0 ? 0 : N)); }
    TFieldRec Field(int Index) const;
    void SetField(int Index, const TFieldRec &Rec);

    int TableCount() const { return static_cast<int>(FTable.size()); }
    void SetTableCount(int N) { FTable.resize(static_cast<size_t>(N < 0 ? 0 : N)); }
    TTableRec Table(int Index) const;
    void SetTable(int Index, const TTableRec &Rec);

    int ToolCount() const { return static_cast<int>(FTool.size()); }
    void SetToolCount(int N) { FTool.resize(static_cast<size_t>(N < 0 ? 0 : N)); }
    TToolRec Tool(int Index) const;
    void SetTool(int Index, const TToolRec &Rec);
    void SetTool(int Index, TToolRec &&Rec);
    // All tools at once (count and records).
    void SetTools(std::vector<TToolRec> &&Tools) { FTool = std::move(Tools); }

private:
    std::array<TAxisRec, cAxisCategoryCount> FAxis;
    std::vector<TEdgeRec> FEdge;
    std::vector<TFieldRec> FField;
    std::vector<TTableRec> FTable;
    std::vector<TToolRec> FTool;
};

// Fills the flat machine for generation, from the current machine or from files.
class IToolLoader
{
public:
    virtual ~IToolLoader() = default;
    virtual void Clear() = 0;
    virtual void LoadMachineConfig(TMachineConfig &Target) = 0;
    // Machine file, tool file, tool fitting file.
    virtual void LoadConfiguration(const QString &AFileName, const QString &AToolFile, const QString &AConfig) = 0;
};

// Makes the loader generation asks for; until the configuration installs its own, a
// loader that does nothing.
using TToolLoaderFactory = std::function<std::unique_ptr<IToolLoader>()>;
TToolLoaderFactory &ToolLoaderFactory();
