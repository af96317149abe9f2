/*
 * Assigns suction-cup positions of the loaded panels to consoles that move along X, and finds an X
 * for each console that respects travel ranges and neighbour distances. The consoles are set up
 * first, then panels add positions, then Calculate searches for an assignment, exactly at first
 * and then within tolerances. Consoles left without cups are parked between or beside the used
 * ones before the result is published. Consoles hold indices into FPositions and positions hold
 * their console's index, so erasing or sorting positions is only valid when the assignments are
 * reset before they are used again.
 */
#include "Joblist/OvConsoleOptimization.h"

#include "Geometry/EkKonturen.h"
#include "ItemTypes/OvConsoleTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

// The tolerance window is cut off at the panel: a position at 120 with PrecisionX 50 on a panel
// starting at 100 has its lower end at 100, not 70.
double TConsoleOptimizer::TCupPos::XMin() const
{
    return std::max(PosX - PrecisionX, double(Panel.PMin.x));
}

double TConsoleOptimizer::TCupPos::XMax() const
{
    return std::min(PosX + PrecisionX, double(Panel.PMax.x));
}

// Builds the console list table by table. The order matters, because the neighbours of a console
// are simply the entries before and after it, expected at lower and higher X. Without a machine
// the lists end up empty.
void TConsoleOptimizer::LoadConsoles(IMachine *Machine)
{
    FPositions.clear();
    FConsoles.clear();
    FTables.clear();
    double lo = std::numeric_limits<double>::max();
    double hi = -lo;
    const int tables = Machine ? Machine->GetTableCount() : 0;
    for (int t = 0; t < tables; ++t) {
        IMachineTable *table = Machine->GetTable(t);
        TTableRef ref;
        if (table) {
            ref.MinXPos = double(table->GetMinPos().x);
            ref.MaxXPos = double(table->GetMaxPos().x);
            ref.ConCount = table->GetConsoleCount();
        }
        if (ref.MaxXPos < ref.MinXPos)
            std::swap(ref.MinXPos, ref.MaxXPos);
        lo = std::min(lo, ref.MinXPos);
        hi = std::max(hi, ref.MaxXPos);
        // A table that is null gets an entry as well, so that TableRefId, the table's index plus
        // 1, still points to the right one.
        FTables.push_back(ref);
        for (int i = 0; table && i < table->GetConsoleCount(); ++i) {
            IMachineConsole *c = table->GetConsole(i);
            if (!c)
                continue;
            TConsole con;
            con.TableRefId = t + 1;
            con.DispOffsetX = c->GetDispOffsetX();
            con.RefPosX = c->GetRefPosX();
            // These consoles count their positions backwards from the reference, so the lower
            // limit comes from the machine's upper one: reference 3000 with a range of 100 to 900
            // gives 2100 to 2900.
            if (c->GetRefX() == 2) {
                con.DefPosX = con.RefPosX - c->GetDefPosX();
                con.RangeXMin = con.RefPosX - c->GetRangeXMax();
                con.RangeXMax = con.RefPosX - c->GetRangeXMin();
            } else {
                con.DefPosX = con.RefPosX + c->GetDefPosX();
                con.RangeXMin = con.RefPosX + c->GetRangeXMin();
                con.RangeXMax = con.RefPosX + c->GetRangeXMax();
            }
            con.MinX = c->GetMinX();
            con.MaxX = c->GetMaxX();
            LoadConsoleKontur(con, c);
            FConsoles.push_back(con);
            // SetPosX works on the stored list and clamps to the console's range, so the console
            // must be appended with its range filled in first.
            SetPosX(int(FConsoles.size()) - 1, con.DefPosX);
        }
    }
    const size_t n = FConsoles.size();
    // Entry k is the smallest panel width for which AddDefaultTraversen uses k consoles. With five
    // consoles and tables spanning 0 to 3000, c is (3000 - 240) / 4 = 690, and the entries for 3,
    // 4 and 5 are 1275, 1965 and 2655. The span is only needed from three consoles on, when at
    // least one table has set lo and hi.
    FDefWidth.assign(n + 1, 0.0);
    FDefWidth[0] = 120.0;
    if (n > 1)
        FDefWidth[1] = 120.0;
    if (n > 2) {
        FDefWidth[2] = 400.0;
        const double c = (hi - lo - FDefWidth[0] - FDefWidth[1]) / double(n - 1);
        for (size_t k = 3; k <= n; ++k)
            FDefWidth[k] = FDefWidth[0] + FDefWidth[1] + (double(k) - 1.5) * c;
    }
    InitializeConsoles(0);
}

// The console's pictures are its outline about its position: they widen its extent to
// either side (an outline without elements changes nothing) and are moved by the
// console's Y offset afterwards.
void TConsoleOptimizer::LoadConsoleKontur(TConsole &Con, IMachineConsole *Source)
{
    auto *image = Supports<IImageKontur>(Source);
    const TKontur *picture = image ? image->GetKontur() : nullptr;
    if (!picture)
        return;
    // The outline is moved below, so a copy of its own is used and the machine's picture stays
    // where it is.
    auto k = std::make_shared<TKontur>();
    k->Assign(picture);
    k->GetMinMax();
    if (k->Head()) {
        // Extents are positive distances, hence the changed sign: an outline from -70 to 90 raises
        // a MinX of 60 to 70 and leaves a MaxX of 100 as it is.
        Con.MinX = std::max(-double(k->Min().x), Con.MinX);
        Con.MaxX = std::max(double(k->Max().x), Con.MaxX);
    }
    if (auto *offset = Supports<IGeoOffset>(Source))
        k->MoveDelta(0, offset->GetOffsetY(), 0);
    Con.Kontur = std::move(k);
}

// Takes ready-made tables and consoles instead of a machine and drops all positions. Table limits
// are used as given, so the minimum must not exceed the maximum. Each console starts at its
// DefPosX, whatever PosX the caller filled in.
void TConsoleOptimizer::SetConsoles(std::vector<TTableRef> Tables, std::vector<TConsole> Consoles)
{
    FPositions.clear();
    FTables = std::move(Tables);
    FConsoles = std::move(Consoles);
    double lo = std::numeric_limits<double>::max();
    double hi = -lo;
    for (const TTableRef &t : FTables) {
        lo = std::min(lo, t.MinXPos);
        hi = std::max(hi, t.MaxXPos);
    }
    const size_t n = FConsoles.size();
    FDefWidth.assign(n + 1, 0.0);
    FDefWidth[0] = 120.0;
    if (n > 1)
        FDefWidth[1] = 120.0;
    if (n > 2) {
        FDefWidth[2] = 400.0;
        const double c = (hi - lo - 240.0) / double(n - 1);
        for (size_t k = 3; k <= n; ++k)
            FDefWidth[k] = 240.0 + (double(k) - 1.5) * c;
    }
    InitializeConsoles(0);
}

// A TableRefId outside the list yields a default entry; it is static, so the returned reference
// stays valid.
const TConsoleOptimizer::TTableRef &TConsoleOptimizer::Ref(int Console) const
{
    static const TTableRef none;
    const int t = FConsoles[size_t(Console)].TableRefId;
    return t >= 1 && t <= int(FTables.size()) ? FTables[size_t(t - 1)] : none;
}

double TConsoleOptimizer::MinXPos(int I) const
{
    return std::max(Ref(I).MinXPos, FConsoles[size_t(I)].PosXMin);
}

double TConsoleOptimizer::MaxXPos(int I) const
{
    return std::min(Ref(I).MaxXPos, FConsoles[size_t(I)].PosXMax);
}

// Lowest X the console may take with its left neighbour where it is now: neighbour at 300 with
// MaxX 80, table distance 10 and own MinX 60 give 450, but never less than the travel range
// allows. The result changes as soon as the neighbour moves, so it must be asked for again after
// each move. A console with an empty range is fixed and returns that one position.
double TConsoleOptimizer::PrevMaxX(int I) const
{
    const TConsole &c = FConsoles[size_t(I)];
    if (c.RangeXMax == c.RangeXMin)
        return c.RangeXMin;
    const double v = I > 0 ? FConsoles[size_t(I - 1)].MaxX + FConsoles[size_t(I - 1)].PosX + Ref(I).MinXDist + c.MinX
                           : MinXPos(I);
    return v >= c.RangeXMin ? v : c.RangeXMin;
}

// Counterpart for the right neighbour: one at 1000 with MinX 60, distance 10 and an own MaxX of 80
// give 850. The last console is limited by its table instead.
double TConsoleOptimizer::NextMinX(int I) const
{
    const TConsole &c = FConsoles[size_t(I)];
    if (c.RangeXMax == c.RangeXMin)
        return c.RangeXMax;
    const double v = I < ConsoleCount() - 1
        ? FConsoles[size_t(I + 1)].PosX - FConsoles[size_t(I + 1)].MinX - Ref(I).MinXDist - c.MaxX
        : MaxXPos(I);
    return v > c.RangeXMax ? c.RangeXMax : v;
}

double TConsoleOptimizer::EffPosXMin(int I) const
{
    return std::max(PrevMaxX(I), FConsoles[size_t(I)].PosXMin);
}

double TConsoleOptimizer::EffPosXMax(int I) const
{
    return std::min(NextMinX(I), FConsoles[size_t(I)].PosXMax);
}

double TConsoleOptimizer::MinDistToPrev(int I) const
{
    return I <= 0 ? 0 : FConsoles[size_t(I)].MinX + Ref(I).MinXDist + FConsoles[size_t(I - 1)].MaxX;
}

// Narrows the free range to what all positions already on the console tolerate. If the result
// exceeds PosObjXMax, no common X exists.
double TConsoleOptimizer::PosObjXMin(int I) const
{
    double v = EffPosXMin(I);
    for (const int p : FConsoles[size_t(I)].Positions)
        v = std::max(v, FPositions[size_t(p)].XMin());
    return v;
}

double TConsoleOptimizer::PosObjXMax(int I) const
{
    double v = EffPosXMax(I);
    for (const int p : FConsoles[size_t(I)].Positions)
        v = std::min(v, FPositions[size_t(p)].XMax());
    return v;
}

// Mean X of the carried positions; an empty console keeps its place, which also avoids a division
// by zero.
double TConsoleOptimizer::CalcMediumXPos(int I) const
{
    const TConsole &c = FConsoles[size_t(I)];
    if (c.Positions.empty())
        return c.PosX;
    double sum = 0;
    for (const int p : c.Positions)
        sum += FPositions[size_t(p)].PosX;
    return sum / double(c.Positions.size());
}

// The highest state in enum order wins. A console's own State counts only while it carries no
// positions; otherwise stFree is the starting value. Cups count too, so a console must lose its
// cups before it can read as unused.
TConsoleOptimizer::TState TConsoleOptimizer::GetState(int I) const
{
    const TConsole &c = FConsoles[size_t(I)];
    TState s = c.Positions.empty() ? c.State : stFree;
    for (const int p : c.Positions)
        s = std::max(s, FPositions[size_t(p)].State);
    for (const TCup &cup : c.Cups)
        s = std::max(s, cup.State);
    return s;
}

void TConsoleOptimizer::SetPosX(int I, double X)
{
    TConsole &c = FConsoles[size_t(I)];
    // The stored X can differ from the requested one, so callers that need the real position read
    // PosX back. The limits are sorted because std::clamp requires the lower one first.
    c.PosX = std::clamp(X, std::min(c.RangeXMin, c.RangeXMax), std::max(c.RangeXMin, c.RangeXMax));
}

void TConsoleOptimizer::SetConPos(int Index, double X)
{
    if (Index >= 0 && Index < ConsoleCount())
        SetPosX(Index, X);
}

// Keeps both directions of the link in step: the position leaves its old console's list before it
// enters the new one. A Console of -1 only detaches it. As the lists change here, callers looping
// over one must loop over a copy.
void TConsoleOptimizer::Assign(int Pos, int Console)
{
    TCupPos &p = FPositions[size_t(Pos)];
    if (p.Console >= 0) {
        auto &list = FConsoles[size_t(p.Console)].Positions;
        list.erase(std::remove(list.begin(), list.end(), Pos), list.end());
    }
    p.Console = Console;
    if (Console >= 0)
        FConsoles[size_t(Console)].Positions.push_back(Pos);
}

void TConsoleOptimizer::ResetAssignments()
{
    for (TCupPos &p : FPositions)
        p.Console = -1;
    for (TConsole &c : FConsoles)
        c.Positions.clear();
}

// Resets limits, states and positions. XOrder 0 leaves the consoles at their defaults, 1 packs
// them tightly towards low X and 2 towards high X. Cups are kept in the lists but lose state and
// type.
void TConsoleOptimizer::InitializeConsoles(int XOrder)
{
    const int n = ConsoleCount();
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i) {
        TConsole &c = FConsoles[size_t(i)];
        c.PosXMin = c.RangeXMin;
        c.PosXMax = c.RangeXMax;
        SetPosX(i, c.DefPosX);
        c.State = stUndefined;
        for (TCup &cup : c.Cups) {
            cup.State = stUndefined;
            cup.Typ = 0;
        }
    }
    if (XOrder == 2) {
        // Packing starts at the top, since each console is set off from its right neighbour: with
        // that one at 3000, MinX 60, distance 10 and MaxX 80, the next stands at 2850.
        SetPosX(n - 1, MaxXPos(n - 1));
        for (int i = n - 2; i >= 0; --i)
            SetPosX(i, FConsoles[size_t(i + 1)].PosX - FConsoles[size_t(i + 1)].MinX - Ref(i + 1).MinXDist
                    - FConsoles[size_t(i)].MaxX);
    } else if (XOrder == 1) {
        SetPosX(0, MinXPos(0));
        for (int i = 1; i < n; ++i)
            SetPosX(i, FConsoles[size_t(i - 1)].PosX + FConsoles[size_t(i - 1)].MaxX + Ref(i - 1).MinXDist
                    + FConsoles[size_t(i)].MinX);
    }
}

void TConsoleOptimizer::Clear()
{
    ResetAssignments();
    FPositions.clear();
    FProblems.clear();
}

void TConsoleOptimizer::Initialize()
{
    Clear();
    InitializeConsoles(0);
}

// Turns the board into its rectangle at the table edge and hands it on with its cup lines. A
// document without a panel or an edge adds nothing.
void TConsoleOptimizer::AddDoc(IZelvDoc &Doc)
{
    TItemPlatte *board = Doc.ItemPlatte();
    TItemPanel *panel = board ? board->Panel() : nullptr;
    const std::shared_ptr<IEdge> edge = Doc.Edge();
    if (!panel || !edge)
        return;
    const TFRect r = edge->MakeRect(panel->OX(), panel->OY(), panel->DX(), panel->DY());
    TWorkPanel p;
    p.ID = Doc.ID();
    p.Name = QFileInfo(Doc.AktFileName()).fileName();
    // The edge may return the corners in either order, while the later range tests need a true
    // minimum and maximum.
    p.PMin = TVektor { std::min(r.P1.x, r.P2.x), std::min(r.P1.y, r.P2.y), 0 };
    p.PMax = TVektor { std::max(r.P1.x, r.P2.x), std::max(r.P1.y, r.P2.y), 0 };
    AddPanel(p, Doc.SaugerPositionen());
}

// Cup coordinates count from the panel's low corner: x 150 on a panel starting at 1000 becomes
// 1150. A panel without cup lines gets default positions instead.
void TConsoleOptimizer::AddPanel(const TWorkPanel &Panel, const QStringList &CupLines)
{
    if (CupLines.isEmpty()) {
        AddDefaultTraversen(Panel);
        return;
    }
    for (const QString &line : CupLines) {
        const QStringList f = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto num = [&](int I) { return I < f.size() ? f.at(I).toDouble() : 0.0; };
        TCupPos p;
        p.Id = f.size() > 0 ? f.at(0).toInt() : 0;
        p.Typ = f.size() > 1 ? f.at(1).toInt() : 0;
        p.Panel = Panel;
        p.PosX = double(Panel.PMin.x) + num(2);
        p.PosY = double(Panel.PMin.y) + num(3);
        const bool in = Panel.PMin.x <= p.PosX && p.PosX <= Panel.PMax.x && Panel.PMin.y <= p.PosY
            && p.PosY <= Panel.PMax.y;
        // A position off its panel is not dropped; it takes part in the search and only carries
        // the weaker state.
        p.State = in ? stFixed : stFree;
        // A position of the same panel and id replaces the earlier one.
        const auto same = std::find_if(FPositions.begin(), FPositions.end(),
            [&](const TCupPos &Q) { return Q.Panel.ID == p.Panel.ID && Q.Id == p.Id; });
        // Erasing shifts the indices of later positions, so panels belong between Initialize and
        // Calculate, while no console holds an index.
        if (same != FPositions.end())
            FPositions.erase(same);
        FPositions.push_back(p);
    }
}

// Spreads pairs of positions, one near each Y side, over as many consoles as the width allows.
// Using the widths worked out for five consoles over 3000 mm, a panel of 1500 gets three pairs, at
// 120, 1380 and 750.
void TConsoleOptimizer::AddDefaultTraversen(const TWorkPanel &Panel)
{
    const double w = double(Panel.PMax.x - Panel.PMin.x);
    const double h = double(Panel.PMax.y - Panel.PMin.y);
    int a = ConsoleCount();
    while (a > 1 && FDefWidth[size_t(a)] > w)
        --a;
    const auto pair = [&](int K, double X) {
        for (int side = 0; side < 2; ++side) {
            TCupPos p;
            // Pair 1 gets the ids -1 and -2, pair 2 gets -3 and -4, so ids within a panel stay
            // distinct.
            p.Id = side == 0 ? 1 - 2 * K : -2 * K;
            p.Panel = Panel;
            p.PosX = double(Panel.PMin.x) + X;
            p.PosY = side == 0 ? double(Panel.PMin.y) + FDefHeight[0] : double(Panel.PMin.y) + h - FDefHeight[1];
            p.PrecisionX = DefPrecision;
            const bool in = Panel.PMin.x <= p.PosX && p.PosX <= Panel.PMax.x;
            p.State = in ? stFixed : stFree;
            FPositions.push_back(p);
        }
    };
    if (a <= 1) {
        // A single pair sits in the middle but at least 120 from the reference side: a width of
        // 600 gives 300 either way, a width of 200 gives 120, or 80 with RefRight.
        pair(1, Panel.RefRight ? std::min(w - 120.0, w / 2) : std::max(120.0, w / 2));
        return;
    }
    pair(1, 120.0);
    pair(2, w - 120.0);
    // Inner pairs divide the stretch between the two outer ones evenly; with a = 4 they stand at
    // one and two thirds of it. Solve sorts by X later, so the order of adding does not matter.
    for (int k = 3; k <= a; ++k)
        pair(k, 120.0 + (w - 240.0) * double(k - 2) / double(a - 1));
}

// Tries to stand consoles exactly at the cups' X and allows the tolerance windows only if that
// fails. The problem list is cleared once for both passes, because the first pass removes the
// positions it reports and the second would not find them again. A negative result means no
// assignment exists, and the consoles are then packed at high X.
int TConsoleOptimizer::Calculate()
{
    FProblems.clear();
    int r = Solve(false);
    if (r < 0)
        r = Solve(true);
    if (r < 0) {
        ResetAssignments();
        InitializeConsoles(2);
    }
    return r;
}

// A console already in use takes the position only if it stands within 1 mm of it. An empty one
// moves there if the position lies inside its current limits, with up to 1 mm to spare: limits 450
// to 850 still accept 850.8.
bool TConsoleOptimizer::FitExact(int C, int P)
{
    TConsole &c = FConsoles[size_t(C)];
    const TCupPos &p = FPositions[size_t(P)];
    bool ok;
    if (!c.Positions.empty()) {
        ok = std::fabs(p.PosX - c.PosX) < 1.0;
    } else {
        const double a = std::max(p.PosX, EffPosXMin(C));
        const double b = std::min(p.PosX, EffPosXMax(C));
        ok = a <= b + 1.0;
        if (ok)
            SetPosX(C, p.PosX);
    }
    if (ok) {
        Assign(P, C);
        return true;
    }
    // If the position lies wholly below the console's reach, handing over would not help, so the
    // console is left alone.
    if (p.XMax() >= EffPosXMin(C))
        HandOver(C, p.PosX);
    return false;
}

// Lets positions of different panels share a console when their windows overlap, while two columns
// of one panel 1 mm or more apart are kept on separate consoles.
bool TConsoleOptimizer::FitRange(int C, int P)
{
    const TCupPos &p = FPositions[size_t(P)];
    TConsole &c = FConsoles[size_t(C)];
    if (!c.Positions.empty()) {
        for (const int q : c.Positions)
            if (FPositions[size_t(q)].Panel.ID == p.Panel.ID && std::fabs(FPositions[size_t(q)].PosX - p.PosX) >= 1.0)
                return false;
        const double a = std::max(p.XMin(), PosObjXMin(C));
        const double b = std::min(p.XMax(), PosObjXMax(C));
        if (a <= b + 1.0) {
            Assign(P, C);
            // The position is assigned first so that the mean includes it: cups at 500 and 520
            // with a tolerance of 30 share 490 to 530, and the console goes to 510.
            SetPosX(C, CalcMediumXPos(C));
            return true;
        }
    } else {
        const double a = std::max(p.XMin(), EffPosXMin(C));
        const double b = std::min(p.XMax(), EffPosXMax(C));
        if (a <= b + 1.0) {
            Assign(P, C);
            SetPosX(C, std::max(a, std::min(b, p.PosX)));
            return true;
        }
    }
    HandOver(C, p.PosX);
    return false;
}

// Called when empty console C could not serve X and the search moves on to the next. C then takes
// over the cups and place of the console before it, which in turn may take over from its
// predecessor. The unused console so travels towards the low end instead of staying between used
// ones. A console with positions, the first, the last and one behind an empty console take nothing
// over.
void TConsoleOptimizer::HandOver(int C, double X)
{
    if (!FConsoles[size_t(C)].Positions.empty())
        return;
    SetPosX(C, EffPosXMin(C));
    if (C == 0 || C == ConsoleCount() - 1 || FConsoles[size_t(C - 1)].Positions.empty())
        return;
    const int P = C - 1;
    const double p = FConsoles[size_t(P)].PosX;
    if (p < MinXPos(C) || X > MaxXPos(C))
        return;
    // The predecessor is moved down on trial, as only then is it clear whether C can reach its old
    // place p; if not, it is put back.
    SetPosX(P, EffPosXMin(P));
    if (p < EffPosXMin(C)) {
        SetPosX(P, p);
        return;
    }
    const std::vector<int> moved = FConsoles[size_t(P)].Positions;
    for (const int q : moved)
        Assign(q, C);
    HandOver(P, p);
    SetPosX(C, p);
}

// Assigns positions in ascending X to consoles in ascending order, going back when one fits
// nowhere. Returns 0 on success, also when there is nothing to place, and -1 when the search is
// exhausted.
int TConsoleOptimizer::Solve(bool Ranged)
{
    const int n = ConsoleCount();
    if (n == 0)
        return 0;
    const double lo = FConsoles.front().RangeXMin;
    const double hi = FConsoles.back().RangeXMax;
    // Counting down keeps the remaining indices valid while entries are erased. The message is
    // built first because p refers to the entry being removed.
    for (int i = int(FPositions.size()) - 1; i >= 0; --i) {
        const TCupPos &p = FPositions[size_t(i)];
        if (p.PosX < lo || p.PosX > hi) {
            const QString workpiece = p.Panel.Name.isEmpty() ? QCoreApplication::translate("TConsoleOptimizer", "Werkstück %1").arg(p.Panel.ID)
                                                              : QStringLiteral("\"%1\"").arg(p.Panel.Name);
            FProblems.append(QCoreApplication::translate("TConsoleOptimizer",
                                                         "Saugnapf %1 von %2 bei X %3 liegt außerhalb des Bereichs "
                                                         "der Konsolen %4 .. %5")
                                 .arg(p.Id)
                                 .arg(workpiece)
                                 .arg(p.PosX, 0, 'f', 1)
                                 .arg(lo, 0, 'f', 1)
                                 .arg(hi, 0, 'f', 1));
            FPositions.erase(FPositions.begin() + i);
        }
    }
    if (FPositions.empty()) {
        InitializeConsoles(0);
        return 0;
    }
    ResetAssignments();
    // Starting packed at high X gives each console room below its right neighbour while the search
    // fills them from the low end.
    InitializeConsoles(2);
    for (TConsole &c : FConsoles)
        c.Cups.clear();
    // Sorting renumbers the positions, which is why the assignments were dropped before. Equal X
    // is ordered by Y.
    std::stable_sort(FPositions.begin(), FPositions.end(), [](const TCupPos &A, const TCupPos &B) {
        if (std::fabs(A.PosX - B.PosX) >= 0.001)
            return A.PosX < B.PosX;
        return std::fabs(A.PosY - B.PosY) >= 0.001 && A.PosY < B.PosY;
    });

    const int count = int(FPositions.size());
    int k = 0;
    int i = 0;
    while (i < count) {
        bool accepted = false;
        // The search starts at the console used last, so neighbouring cups can share it, and never
        // goes below it, as X only rises.
        for (int j = k; j < n; ++j)
            if (Ranged ? FitRange(j, i) : FitExact(j, i)) {
                k = j;
                accepted = true;
                break;
            }
        if (accepted) {
            ++i;
            continue;
        }
        if (--i < 0) {
            ResetAssignments();
            InitializeConsoles(2);
            return -1;
        }
        // The console is read from the position rather than from k, since HandOver may have moved
        // the assignment meanwhile.
        const int c = FPositions[size_t(i)].Console;
        Assign(i, -1);
        SetPosX(c, EffPosXMin(c));
        k = c + 1;
        if (k >= n) {
            ResetAssignments();
            InitializeConsoles(2);
            return -1;
        }
        // All positions on the given-up console are released together. If positions 0 and 1 sit on
        // console 1 and position 2 fits nowhere, the search resumes with position 0 at console 2.
        while (i > 0 && FPositions[size_t(i - 1)].Console == c) {
            --i;
            Assign(i, -1);
        }
    }
    for (int c = 0; c < n; ++c) {
        TConsole &con = FConsoles[size_t(c)];
        // Cups are listed by ascending Y, which fixes the index under which PublishTo reports
        // them. A copy is sorted, so the console's own list keeps its order.
        std::vector<int> list = con.Positions;
        std::stable_sort(list.begin(), list.end(), [&](int A, int B) {
            return FPositions[size_t(A)].PosY < FPositions[size_t(B)].PosY - 0.001;
        });
        for (const int p : list)
            con.Cups.push_back(TCup { FPositions[size_t(p)].PosY, FPositions[size_t(p)].Typ, FPositions[size_t(p)].State });
    }
    SetOrphanPositions();
    return 0;
}

// Finds places for consoles without cups. They are settled at the low end, then at the high end,
// then between used consoles; parking marks a console stFree, so later steps skip it.
void TConsoleOptimizer::SetOrphanPositions()
{
    const int n = ConsoleCount();
    if (n == 0)
        return;
    const auto undefined = [&](int I) { return GetState(I) == stUndefined; };
    int u = 0;
    for (int i = 0; i < n; ++i)
        if (undefined(i))
            ++u;
    if (u == 0)
        return;
    // With no console in use there is nothing to make room for, so all return to their defaults.
    if (u == n) {
        InitializeConsoles(0);
        return;
    }
    const auto park = [&](int I, double X) {
        FConsoles[size_t(I)].Cups.clear();
        SetPosX(I, X);
        FConsoles[size_t(I)].State = stFree;
    };
    int first = 0;
    // Going upwards matters, because each lower limit depends on the left neighbour just parked;
    // the loop for the high end runs downwards for the same reason.
    for (; first < n && undefined(first); ++first) {
        park(first, EffPosXMin(first));
        --u;
    }
    for (int i = n - 1; i >= 0 && undefined(i); --i) {
        park(i, EffPosXMax(i));
        --u;
    }
    if (u <= 0)
        return;
    ShiftPass(u, first);
    // Spacing: a run of unused consoles between used ones is centred in the free space,
    // pushed up or down when a neighbour leaves no room.
    int s = 1;
    while (s < n - 1) {
        if (!undefined(s)) {
            ++s;
            continue;
        }
        int e = s + 1;
        while (e < n - 1 && MinXPos(e) <= MaxXPos(s) && undefined(e))
            ++e;
        if (MinXPos(e) > MaxXPos(s)) {
            // The console above the run works in a separate range, so the run moves to its own
            // upper end, away from the used console below.
            for (int j = e - 1; j >= s; --j)
                park(j, EffPosXMax(j));
        } else if (MinXPos(s) > MaxXPos(s - 1)) {
            // Here the separate range lies below, so the run is packed at its lower end.
            for (int j = s; j < e; ++j)
                park(j, EffPosXMin(j));
        } else {
            double d = 0;
            for (int j = s + 1; j < e; ++j)
                d += MinDistToPrev(j);
            // Half of the slack goes before the run. Two consoles with limits 450 and 1050 and a
            // distance of 150 leave h = 225: they stand at 675 and 825, again 225 below the upper
            // limit.
            const double h = (EffPosXMax(e - 1) - EffPosXMin(s) - d) * 0.5;
            for (int j = e - 1; j >= s; --j)
                park(j, EffPosXMax(j));
            park(s, EffPosXMin(s) + h);
            for (int j = s + 1; j < e; ++j)
                park(j, EffPosXMin(j));
        }
        s = e;
    }
}

void TConsoleOptimizer::MovePositions(int From, int To)
{
    TConsole &from = FConsoles[size_t(From)];
    const std::vector<int> moved = from.Positions;
    for (const int q : moved)
        Assign(q, To);
    // The cups go along at their Y (one cup per position).
    std::vector<TCup> &cups = FConsoles[size_t(To)].Cups;
    cups.insert(cups.end(), from.Cups.begin(), from.Cups.end());
    from.Cups.clear();
}

// Moves a run of used consoles one console up, so that the unused console above it
// takes the run's last positions and the run's first console becomes free for parking
// at the low end. A run that cannot move (a console would have to go below its lower
// limit) stays as it was, and the search goes on above it.
void TConsoleOptimizer::ShiftPass(int &U, int F)
{
    const int n = ConsoleCount();
    while (U > 0 && F <= n) {
        int s = F;
        while (s < n && GetState(s) == stFree)
            ++s;
        int e = s + 1;
        while (e < n && GetState(e) != stUndefined)
            ++e;
        if (e >= n)
            return;
        // GetState counts cups too, and MovePositions appends to the target's cups, so leftovers
        // on the receiving console must go first.
        FConsoles[size_t(e)].Cups.clear();
        // Working from the top down empties each console before it receives the cups of the one
        // below.
        for (int j = e - 1; j >= s; --j)
            MovePositions(j, j + 1);
        std::vector<double> previous;
        for (int j = s; j <= e; ++j)
            previous.push_back(FConsoles[size_t(j)].PosX);
        // Each console takes the X its lower neighbour had, so the cups keep their place: a run at
        // 500 and 900 below a free console leaves the first at its low limit and the next two at
        // 500 and 900.
        double x = FConsoles[size_t(s)].PosX;
        SetPosX(s, EffPosXMin(s));
        int j = s + 1;
        for (; j <= e; ++j) {
            if (x < EffPosXMin(j))
                break;
            const double old = FConsoles[size_t(j)].PosX;
            SetPosX(j, x);
            x = old;
        }
        if (j > e) {
            FConsoles[size_t(s)].State = stUndefined;
            --U;
            continue;
        }
        // Only the consoles before j were moved, so only these get their old X back.
        for (int k = s; k < j; ++k)
            SetPosX(k, previous[size_t(k - s)]);
        // The way back runs upwards, again so that each target is empty when its cups return.
        for (int k = s + 1; k <= e; ++k)
            MovePositions(k, k - 1);
        // Unused consoles directly above the blocked run are skipped and no longer counted, which
        // lets the outer loop end.
        while (e < n && GetState(e) == stUndefined) {
            ++e;
            --U;
        }
        F = e;
    }
}

// Replaces the receiver's whole picture in one update. Old consoles are cleared first, and each
// cup count is set before cups are written by index. EndUpdate is also called when a call throws,
// so the receiver is not left inside an open update.
void TConsoleOptimizer::PublishTo(IConsoleInfo &Info) const
{
    Info.BeginUpdate();
    try {
        Info.ClearConsoles();
        for (int i = 0; i < ConsoleCount(); ++i) {
            const TConsole &c = FConsoles[size_t(i)];
            Info.ClearSauger(i);
            Info.SetConsolePos(i, c.PosX);
            Info.SetSaugerPosCount(i, int(c.Cups.size()));
            for (size_t j = 0; j < c.Cups.size(); ++j) {
                Info.SetSaugerPos(i, int(j), c.Cups[j].PosY);
                Info.SetSaugerTyp(i, int(j), c.Cups[j].Typ);
            }
        }
    } catch (...) {
        Info.EndUpdate();
        throw;
    }
    Info.EndUpdate();
}

// Sends whatever the consoles hold now, so it belongs after a successful solve; after a failed one
// they are merely packed at high X.
void TConsoleOptimizer::UpdateInfoServer() const
{
    // The server hands every call to its clients; as a receiver of its own kind it is
    // wrapped once here.
    class TServerInfo : public virtual IConsoleInfo
    {
    public:
        explicit TServerInfo(TConsoleInfoServer &Server)
            : FServer(Server)
        {
        }
        void SetConsolePos(int Index, double Value) override { FServer.SetConsolePos(Index, Value); }
        void SetSaugerPos(int C, int Index, double Value) override { FServer.SetSaugerPos(C, Index, Value); }
        void SetSaugerTyp(int C, int Index, qint32 Value) override { FServer.SetSaugerTyp(C, Index, Value); }
        void ClearConsoles() override { FServer.ClearConsoles(); }
        void ClearSauger(int C) override { FServer.ClearSauger(C); }
        void BeginUpdate() override { FServer.BeginUpdate(); }
        void EndUpdate() override { FServer.EndUpdate(); }
        void SetSaugerPosCount(int C, int Value) override { FServer.SetSaugerPosCount(C, Value); }

    private:
        TConsoleInfoServer &FServer;
    };
    TServerInfo info(ConsoleInfoServer());
    PublishTo(info);
}
