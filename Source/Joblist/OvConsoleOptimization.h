#pragma once
// Console and suction-cup placement: where the clamping consoles (moving in X) and the cups
// on them (moving in Y) must stand so that every workpiece of the job list rests on cups at
// the positions its document asks for, or on default pairs when it asks for none. A first
// pass puts consoles exactly at the positions, a second allows each position its
// precision; consoles no workpiece needs are parked or spread over the free space.
// Positions outside the consoles' travel are reported by cup and workpiece, never dropped
// silently.

#include "Common/EkBaseTypes.h"
#include "Geometry/EkVectorTypes.h"

#include <QStringList>
#include <memory>
#include <vector>

class IConsoleInfo;
class IMachine;
class IMachineConsole;
class IZelvDoc;
class TKontur;

class TConsoleOptimizer
{
public:
    enum TState { stUndefined = 0, stFree = 1, stFixed = 2 };

    struct TWorkPanel {
        int ID = 0;
        TVektor PMin {};
        TVektor PMax {};
        bool RefRight = false;
        // The document's file name, for messages.
        QString Name;
    };
    struct TCup {
        double PosY = 0;
        int Typ = 0;
        TState State = stUndefined;
    };
    struct TConsole {
        int TableRefId = 1;
        double PosX = 0;
        double RangeXMin = 0, RangeXMax = 0, DefPosX = 0;
        double MinX = 0, MaxX = 0, DispOffsetX = 0, RefPosX = 0;
        double PosXMin = 0, PosXMax = 0; // stored limits
        TState State = stUndefined;
        std::vector<int> Positions; // indices into the position list
        std::vector<TCup> Cups;
        // The outline about PosX (the console's pictures, moved by its Y offset); null
        // without pictures. Shared: it never changes after loading.
        std::shared_ptr<const TKontur> Kontur;
    };
    struct TCupPos {
        int Id = 0;
        int Typ = 0;
        TWorkPanel Panel;
        double PosX = 0, PosY = 0;
        double PrecisionX = 0, PrecisionY = 0;
        TState State = stFree;
        int Console = -1;
        double XMin() const;
        double XMax() const;
    };
    struct TTableRef {
        double MinXPos = 0, MaxXPos = 0;
        double MinXDist = 10.0;
        int ConCount = 0;
    };

    static constexpr double DefPrecision = 120.0;

    TConsoleOptimizer() = default;

    // Consoles and tables of the machine (null: none).
    void LoadConsoles(IMachine *Machine);
    // Tests and benchmarks: tables and consoles given directly (each console's RangeXMin,
    // RangeXMax, DefPosX, MinX, MaxX and TableRefId set).
    void SetConsoles(std::vector<TTableRef> Tables, std::vector<TConsole> Consoles);
    int ConsoleCount() const { return int(FConsoles.size()); }
    const TConsole &Console(int Index) const { return FConsoles.at(size_t(Index)); }
    void SetConPos(int Index, double X);
    const std::vector<double> &DefWidth() const { return FDefWidth; }
    // The outline of a machine's console from its pictures (see LoadConsoles).
    static void LoadConsoleKontur(TConsole &Con, IMachineConsole *Source);
    bool Enabled = true;

    // Clear, then every console back to its parking position.
    void Initialize();
    void Clear();
    // The first part of a placed document: its cup lines, or default pairs without any.
    void AddDoc(IZelvDoc &Doc);
    // A panel with its cup lines ("id type x y ox oy", relative to the panel corner).
    void AddPanel(const TWorkPanel &Panel, const QStringList &CupLines);
    void AddDefaultTraversen(const TWorkPanel &Panel);
    // Success; the reasons of dropped positions are in Problems().
    bool Optimize() { return Calculate() >= 0; }
    int Calculate();
    const QStringList &Problems() const { return FProblems; }
    const std::vector<TCupPos> &Positions() const { return FPositions; }
    // Publishes consoles and cups to the console info server's clients (the control
    // link's console positions), in one update bracket.
    void UpdateInfoServer() const;
    // The same to one receiver.
    void PublishTo(IConsoleInfo &Info) const;

private:
    const TTableRef &Ref(int Console) const;
    double MinXPos(int I) const;
    double MaxXPos(int I) const;
    double PrevMaxX(int I) const;
    double NextMinX(int I) const;
    double EffPosXMin(int I) const;
    double EffPosXMax(int I) const;
    double MinDistToPrev(int I) const;
    double PosObjXMin(int I) const;
    double PosObjXMax(int I) const;
    double CalcMediumXPos(int I) const;
    TState GetState(int I) const;
    void SetPosX(int I, double X);
    void Assign(int Pos, int Console);
    void InitializeConsoles(int XOrder);
    int Solve(bool Ranged);
    bool FitExact(int C, int P);
    bool FitRange(int C, int P);
    void HandOver(int C, double X);
    void SetOrphanPositions();
    void ShiftPass(int &U, int F);
    void MovePositions(int From, int To);
    void ResetAssignments();

    std::vector<TTableRef> FTables;
    std::vector<TConsole> FConsoles;
    std::vector<double> FDefWidth;
    double FDefHeight[2] { 0, 0 };
    std::vector<TCupPos> FPositions;
    QStringList FProblems;
};
