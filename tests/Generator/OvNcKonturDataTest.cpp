#include "GeneratorTestMachine.h"

#include "Generator/OvNcKonturData.h"
#include "Common/EkInifilesExt.h"
#include "Geometry/EkBasicGeometry.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace
{
struct TKnPt {
    double x;
    double y;
};

std::unique_ptr<TK_Gerade> KnTestLine(TKnPt A, TKnPt B)
{
    auto l = std::make_unique<TK_Gerade>();
    l->Init(0, { A.x, A.y, 0 }, { B.x, B.y, 0 }, 0, 0, 100, 0);
    return l;
}

// A contour of the polygon's edges, added in the order given by Order (negative: the
// edge reversed), with its reference point.
std::unique_ptr<TNC_KN> KnTestPolygon(const std::vector<TKnPt> &P, TKnPt Ref, const std::vector<int> &Order = {})
{
    auto k = std::make_unique<TNC_KN>();
    k->SetData({ Ref.x, Ref.y, 0 }, 0, 100, 0, 0);
    const int n = static_cast<int>(P.size());
    std::vector<int> order = Order;
    if (order.empty())
        for (int i = 1; i <= n; ++i)
            order.push_back(i);
    for (int o : order) {
        const int i = std::abs(o) - 1;
        const TKnPt a = P[size_t(i)], b = P[size_t((i + 1) % n)];
        k->AddElement(o > 0 ? KnTestLine(a, b) : KnTestLine(b, a));
    }
    return k;
}

// Distance of Q from the segment AB, computed here from first principles.
double KnSegDist(TKnPt Q, TKnPt A, TKnPt B)
{
    const double dx = B.x - A.x, dy = B.y - A.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((Q.x - A.x) * dx + (Q.y - A.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(Q.x - A.x - t * dx, Q.y - A.y - t * dy);
}

bool KnInsidePolygon(TKnPt Q, const std::vector<TKnPt> &P)
{
    bool in = false;
    for (size_t i = 0, j = P.size() - 1; i < P.size(); j = i++)
        if ((P[i].y > Q.y) != (P[j].y > Q.y) && Q.x < (P[j].x - P[i].x) * (Q.y - P[i].y) / (P[j].y - P[i].y) + P[i].x)
            in = !in;
    return in;
}

// Points along every element of the chain (lines and arcs), every 0.5 mm.
std::vector<TKnPt> KnSamplePath(const TNC_KN &K)
{
    std::vector<TKnPt> out;
    for (TRefNode *n : K.Elements()) {
        if (const auto *arc = dynamic_cast<const TK_Bogen *>(n)) {
            const int steps = std::max(2, int(std::fabs(arc->R() * arc->Phi()) / 0.5));
            for (int s = 0; s <= steps; ++s) {
                const double w = double(arc->Phi0() + arc->Phi() * s / steps);
                out.push_back({ double(arc->PM().x) + std::fabs(double(arc->R())) * std::cos(w),
                    double(arc->PM().y) + std::fabs(double(arc->R())) * std::sin(w) });
            }
        } else {
            const auto *e = static_cast<const TK_Element *>(n);
            const TKnPt a { double(e->P0().x), double(e->P0().y) }, b { double(e->P1().x), double(e->P1().y) };
            const int steps = std::max(2, int(std::hypot(b.x - a.x, b.y - a.y) / 0.5));
            for (int s = 0; s <= steps; ++s)
                out.push_back({ a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps });
        }
    }
    return out;
}
} // namespace

TEST(NcKonturData, ChainsFromTheReferencePointAndChoosesThePocketSide)
{
    const std::vector<TKnPt> square { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    const std::vector<TKnPt> clockwise { { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 } };
    const struct {
        const char *Name;
        std::vector<TKnPt> Poly;
        TKnPt Ref;
        std::vector<int> Order;
        bool RefInside;
    } cases[] = {
        // Elements out of order and partly reversed: chained from the one at the
        // reference point, all running one way.
        { "ccw, shuffled, ref at a corner", square, { 0, 0 }, { 3, -1, 4, -2 }, true },
        { "ccw, ref inside", square, { 50, 50 }, {}, true },
        { "cw, ref inside", clockwise, { 50, 50 }, {}, true },
        // No element starts at the reference point: the nearest one starts the chain,
        // turned when its end is the nearer, so the chain's sense comes from it.
        { "ccw, ref outside", square, { 150, 50 }, {}, false },
        { "cw, ref outside", clockwise, { 150, 50 }, {}, false },
        { "ccw, ref outside below", square, { 50, -30 }, {}, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRefList objects;
        auto k = KnTestPolygon(c.Poly, c.Ref, c.Order);
        k->Tasche = true;
        TNC_KN *raw = k.get();
        objects.Append(std::move(k));
        raw->GetTopology(nullptr);
        ASSERT_EQ(raw->ElementCount(), 4);
        EXPECT_TRUE(raw->Closed());
        EXPECT_NEAR(double(raw->Flaeche), 10000, 1e-9);
        // The sense of the chain as built, from the signed area computed here.
        double area = 0;
        for (TRefNode *n : raw->Elements()) {
            const auto *e = static_cast<TK_Element *>(n);
            area += double(e->P0().x * e->P1().y - e->P1().x * e->P0().y) / 2;
        }
        EXPECT_EQ(raw->Positiv(), area > 0);
        EXPECT_EQ(raw->Inside(), c.RefInside);
        if (c.Ref.x == 0 && c.Ref.y == 0) {
            // At the chain's start the side stays open.
            EXPECT_EQ(raw->Korrektur, ck_keine);
        } else {
            // The tool stays on the side of the reference point: left of a
            // counter-clockwise chain is inside.
            EXPECT_EQ(raw->Korrektur, (area > 0) == c.RefInside ? ck_links : ck_rechts);
        }
        for (TRefNode *n = raw->Elements().Head(); n && n->Next(); n = n->Next())
            EXPECT_LT(double(Abstand2D(static_cast<TK_Element *>(n)->P1(), static_cast<TK_Element *>(n->Next())->P0())), 1e-9);
    }
}

TEST(NcKonturData, SecondClosedChainIsAnIslandOfAPocketElseAContourOfItsOwn)
{
    for (const bool pocket : { true, false }) {
        SCOPED_TRACE(pocket);
        TRefList objects;
        auto k = KnTestPolygon({ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, { 0, 0 });
        auto inner = KnTestPolygon({ { 40, 40 }, { 40, 60 }, { 60, 60 }, { 60, 40 } }, { 40, 40 });
        while (inner->Elements().Head())
            k->AddElement(std::unique_ptr<TK_Element>(static_cast<TK_Element *>(inner->Elements().Remove(inner->Elements().Head()).release())));
        k->Tasche = pocket;
        TNC_KN *raw = k.get();
        objects.Append(std::move(k));
        raw->GetTopology(nullptr);
        EXPECT_EQ(raw->ElementCount(), 4);
        EXPECT_EQ(raw->SubKonturs().Size(), pocket ? 1 : 0);
        EXPECT_EQ(objects.Size(), pocket ? 1 : 2);
    }
}

// Every separate path of one contour item is machined: each chain's leftovers are chained
// in turn (three, four paths), pockets keep theirs as islands.
TEST(NcKonturData, EverySeparatePathOfAContourIsKept)
{
    for (const int paths : { 2, 3, 4 })
        for (const bool pocket : { false, true }) {
            SCOPED_TRACE(paths);
            SCOPED_TRACE(pocket);
            TRefList objects;
            // Squares of 20 side by side; a pocket's outline holds them all.
            auto k = pocket ? KnTestPolygon({ { -10, -10 }, { 300, -10 }, { 300, 40 }, { -10, 40 } }, { 0, 0 })
                            : KnTestPolygon({ { 0, 0 }, { 20, 0 }, { 20, 20 }, { 0, 20 } }, { 0, 0 });
            for (int i = pocket ? 0 : 1; i < paths; ++i) {
                const double x = 50.0 * i;
                auto sq = KnTestPolygon({ { x, 0 }, { x + 20, 0 }, { x + 20, 20 }, { x, 20 } }, { 0, 0 });
                while (sq->Elements().Head())
                    k->AddElement(std::unique_ptr<TK_Element>(
                        static_cast<TK_Element *>(sq->Elements().Remove(sq->Elements().Head()).release())));
            }
            k->Tasche = pocket;
            objects.Append(std::move(k));
            // The generation's pass: every object in the list, also those placed behind.
            for (TRefNode *n = objects.Head(); n; n = n->Next())
                static_cast<TNC_KN *>(n)->GetTopology(nullptr);
            int chains = 0;
            for (TRefNode *n : objects) {
                const auto *kn = static_cast<const TNC_KN *>(n);
                EXPECT_TRUE(kn->Closed());
                EXPECT_EQ(kn->ElementCount(), 4);
                chains += 1 + kn->SubKonturs().Size();
            }
            EXPECT_EQ(objects.Size(), pocket ? 1 : paths);
            EXPECT_EQ(chains, pocket ? paths + 1 : paths);
        }
}

TEST(NcKonturData, ReversingAnOpenContourSwapsApproachAndDeparture)
{
    const struct {
        int An, Ab, WantAn, WantAb;
    } cases[] = { { -3, 2, -2, 3 }, { 0, 4, 4, 0 }, { 1, -2, 2, -1 } };
    for (const auto &c : cases) {
        auto k = KnTestPolygon({ { 0, 0 }, { 50, 0 }, { 50, 50 } }, { 0, 0 }, { 1, 2 });
        k->GetTopology(nullptr);
        k->Anfahren = c.An;
        k->Abfahren = c.Ab;
        k->Korrektur = ck_links;
        k->Reverse();
        EXPECT_EQ(k->Anfahren, c.WantAn);
        EXPECT_EQ(k->Abfahren, c.WantAb);
        EXPECT_EQ(k->Korrektur, ck_rechts);
        EXPECT_NEAR(double(k->P0().x), 50, 1e-12);
        EXPECT_NEAR(double(k->P0().y), 50, 1e-12);
    }
}

// The tool-centre path the system offsets itself keeps at least the tool radius from
// the contour: checked against the polygon with a distance computed here, on seeded
// random convex polygons, offset outwards (right of a counter-clockwise chain).
TEST(NcKonturData, OffsetPathKeepsTheToolRadiusFromTheContour)
{
    std::mt19937 rng(20261214);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    std::uniform_real_distribution<double> radius(20, 200);
    for (int run = 0; run < 200; ++run) {
        const int n = 3 + run % 8;
        std::vector<double> a;
        for (int i = 0; i < n; ++i)
            a.push_back(angle(rng));
        std::sort(a.begin(), a.end());
        const double r = radius(rng);
        std::vector<TKnPt> poly;
        for (double w : a)
            poly.push_back({ 300 + r * std::cos(w), 300 + r * std::sin(w) });
        bool degenerate = false;
        for (int i = 0; i < n; ++i)
            degenerate |= std::hypot(poly[size_t(i)].x - poly[size_t((i + 1) % n)].x, poly[size_t(i)].y - poly[size_t((i + 1) % n)].y) < 1;
        if (degenerate)
            continue;
        const double tool = 5 + run % 4;
        SCOPED_TRACE(run);
        TRefList objects;
        auto k = KnTestPolygon(poly, poly[0]);
        TNC_KN *raw = k.get();
        objects.Append(std::move(k));
        raw->GetTopology(nullptr);
        ASSERT_TRUE(raw->Positiv());
        // Inwards only where the polygon is wide enough for the tool (the path of a
        // too narrow corner is left to loop removal).
        TKnPt c { 0, 0 };
        for (const TKnPt &p : poly)
            c = { c.x + p.x / n, c.y + p.y / n };
        double inner = 1e300;
        for (int i = 0; i < n; ++i)
            inner = std::min(inner, KnSegDist(c, poly[size_t(i)], poly[size_t((i + 1) % n)]));
        for (const bool outwards : { true, false }) {
            if (!outwards && inner < 4 * tool)
                continue;
            SCOPED_TRACE(outwards);
            auto copy = std::make_unique<TNC_KN>();
            copy->Assign(*raw);
            TNC_KN *k2 = copy.get();
            objects.Append(std::move(copy));
            k2->Parallele(true, outwards ? -tool : tool);
            ASSERT_GT(k2->ElementCount(), 0);
            EXPECT_TRUE(k2->Closed());
            for (const TKnPt &q : KnSamplePath(*k2)) {
                double d = 1e300;
                for (int i = 0; i < n; ++i)
                    d = std::min(d, KnSegDist(q, poly[size_t(i)], poly[size_t((i + 1) % n)]));
                ASSERT_EQ(KnInsidePolygon(q, poly), !outwards) << q.x << " " << q.y;
                ASSERT_GE(d, tool - 0.01) << q.x << " " << q.y;
            }
        }
    }
}

// A V-shaped cutter reaches into each corner towards its side: the path rises to the
// surface at the point whose distance from both edges is the cutter's radius there
// (depth over the tangent of the edge angle).
TEST(NcKonturData, EdgeAngleToolsLiftIntoTheCorners)
{
    const struct {
        double Angle;
        double Depth;
        TCorrection Side;
        int Lifted;
    } cases[] = { { 45, 5, ck_links, 3 }, { 30, 6, ck_links, 3 }, { 45, 5, ck_rechts, 0 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Angle);
        // Counter-clockwise square: every corner turns left.
        const std::vector<TKnPt> square { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
        TRefList objects;
        auto k = std::make_unique<TNC_KN>();
        k->SetData({ 0, 0, 0 }, c.Depth, 100, 0, 0);
        k->ZOverride = 1;
        for (size_t i = 0; i < 4; ++i) {
            auto l = KnTestLine(square[i], square[(i + 1) % 4]);
            k->AddElement(std::move(l));
        }
        TNC_KN *raw = k.get();
        objects.Append(std::move(k));
        raw->GetTopology(nullptr);
        raw->Korrektur = c.Side;
        TRecordingMachine mp;
        TToolRec tool = GenTestDrill(1, 20);
        tool.ToolClass = 1;
        tool.EdgeAngle = c.Angle;
        mp.Config().SetToolCount(1);
        mp.Config().SetTool(1, tool);
        raw->InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, raw, raw->P0(), raw->P1()));
        raw->SetAktToolPos(raw->FirstTool());
        raw->ToolCorrection(mp);
        // The path is now the tool's path.
        EXPECT_EQ(raw->Korrektur, ck_keine);
        const double w = c.Depth / std::tan(c.Angle * std::numbers::pi / 180);
        int lifted = 0;
        for (TRefNode *n : raw->Elements()) {
            const auto *e = static_cast<TK_Element *>(n);
            if (n->Next()) {
                EXPECT_LT(double(Abstand2D(e->P1(), static_cast<TK_Element *>(n->Next())->P0())), 1e-9);
            }
            if (double(e->Tiefe1()) != 0)
                continue;
            ++lifted;
            // The nearest corner of the square and its two edges.
            const TKnPt q { double(e->P1().x), double(e->P1().y) };
            const double dx = std::min(std::fabs(q.x), std::fabs(q.x - 100));
            const double dy = std::min(std::fabs(q.y), std::fabs(q.y - 100));
            EXPECT_NEAR(dx, w, 1e-9);
            EXPECT_NEAR(dy, w, 1e-9);
        }
        EXPECT_EQ(lifted, c.Lifted);
    }
}

TEST(NcKonturData, SplitByTurnPutsTurnTwoRunsReversedInFront)
{
    // Turn needs of the four edges of an open path: 1, 2, 2, 0.
    TRefList objects;
    auto k = KnTestPolygon({ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 }, { 40, 0 } }, { 0, 0 }, { 1, 2, 3, 4 });
    const int turns[4] = { 1, 2, 2, 0 };
    int i = 0;
    for (TRefNode *n : k->Elements())
        static_cast<TK_Element *>(n)->TurnNeeded = turns[i++];
    k->CheckLR = true;
    TNC_KN *raw = k.get();
    objects.Append(std::move(k));
    raw->GetTopology(nullptr);
    raw->DepartLeftRight();
    EXPECT_TRUE(raw->Redundant);
    EXPECT_FALSE(raw->CheckLR);
    // Turn 2 (reversed: 30 -> 10), the original (dropped later), turn 1 (0 -> 10),
    // the rest without a need (30 -> 40).
    ASSERT_EQ(objects.Size(), 4);
    const struct {
        double X0, X1;
        int Elements;
    } want[4] = { { 30, 10, 2 }, { 0, 0, 0 }, { 0, 10, 1 }, { 30, 40, 1 } };
    int j = 0;
    for (TRefNode *n : objects) {
        const auto *c = static_cast<TNC_KN *>(n);
        if (c != raw) {
            EXPECT_EQ(c->ElementCount(), want[j].Elements) << j;
            EXPECT_NEAR(double(c->P0().x), want[j].X0, 1e-12) << j;
            EXPECT_NEAR(double(c->P1().x), want[j].X1, 1e-12) << j;
        }
        ++j;
    }
}

namespace
{
// The y of every point of the chain (the paths below run along the X axis).
std::vector<double> KnYs(const TNC_KN &K)
{
    std::vector<double> ys;
    for (const TKnPt &q : KnSamplePath(K))
        ys.push_back(q.y);
    return ys;
}
} // namespace

// A five-axis path that turns back on itself keeps the tool on one side of the
// workpiece: the offset and the correction side swap at every reversal.
TEST(NcKonturData, OffsetWithTurnsSwapsTheSideWhereThePathTurnsBack)
{
    const struct {
        const char *Name;
        std::vector<TKnPt> Path;
        TCorrection Side;
        std::vector<TCorrection> Sides; // of the elements afterwards
        double Y; // where every point ends up
    } cases[] = {
        { "straight", { { 0, 0 }, { 100, 0 } }, ck_links, { ck_links }, 4 },
        { "one reversal", { { 0, 0 }, { 100, 0 }, { 50, 0 } }, ck_links, { ck_links, ck_rechts }, 4 },
        { "two reversals", { { 0, 0 }, { 100, 0 }, { 50, 0 }, { 120, 0 } }, ck_rechts,
            { ck_rechts, ck_links, ck_rechts }, -4 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRefList objects;
        auto k = std::make_unique<TNC_KN>();
        k->SetData({ c.Path[0].x, c.Path[0].y, 0 }, 0, 100, 0, 0);
        for (size_t i = 0; i + 1 < c.Path.size(); ++i)
            k->AddElement(KnTestLine(c.Path[i], c.Path[i + 1]));
        TNC_KN *raw = k.get();
        objects.Append(std::move(k));
        raw->GetTopology(nullptr);
        raw->Korrektur = c.Side;
        raw->ParalleleWithTurns(false, c.Side == ck_links ? 4 : -4);
        ASSERT_EQ(raw->ElementCount(), int(c.Sides.size()));
        int i = 0;
        for (TRefNode *n : raw->Elements())
            EXPECT_EQ(static_cast<TK_Element *>(n)->Korrektur, c.Sides[size_t(i++)]);
        for (const double y : KnYs(*raw))
            ASSERT_NEAR(y, c.Y, 1e-9);
        // The plain offset keeps the side: at a reversal the way back lands on the other
        // side, where the join drops it.
        auto plain = std::make_unique<TNC_KN>();
        plain->Assign(*raw);
        plain->Elements().Clear();
        for (size_t j = 0; j + 1 < c.Path.size(); ++j)
            plain->AddElement(KnTestLine(c.Path[j], c.Path[j + 1]));
        plain->Parallele(false, c.Side == ck_links ? 4 : -4);
        const std::vector<double> ys = KnYs(*plain);
        const bool same = plain->ElementCount() == raw->ElementCount()
            && std::all_of(ys.begin(), ys.end(), [&](double Y) { return std::fabs(Y - c.Y) < 1e-9; });
        EXPECT_EQ(same, c.Sides.size() == 1);
    }
}

// A tilted tool on a path whose rotation follows it (five-axis head): the control gets
// the path of the tool tip. Tip 100 below the pivot, tilted by s: it reaches
// 100 sin s sideways and rises by 100 (1 - cos s); the tilted tool's radius seen from
// above is r cos s. With three-dimensional correction the control does all of it.
TEST(NcKonturData, FiveAxisCorrectionFollowsTheTiltedTip)
{
    const double pi = std::numbers::pi;
    const struct {
        const char *Name;
        double Slope;
        bool Correct3D;
        bool NewCAxis;
        TCorrection Side;
    } cases[] = {
        { "tilted 20, left", 20, false, false, ck_links },
        { "tilted 30, right", 30, false, false, ck_rechts },
        { "tilted 30, right, reversals handled", 30, false, true, ck_rechts },
        { "control corrects in 3D", 30, true, false, ck_links },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMemIniFile ini { QString() };
        ini.WriteString(QStringLiteral("System"), QStringLiteral("NewCAxisHandling"),
            c.NewCAxis ? QStringLiteral("1") : QStringLiteral("0"));
        LoadSystemSettings(ini);
        TRefList objects;
        auto k = std::make_unique<TNC_KN>();
        k->SetData({ 0, 0, 0 }, 0, 100, 0, 0);
        k->AddElement(KnTestLine({ 0, 0 }, { 100, 0 }));
        k->AddElement(KnTestLine({ 100, 0 }, { 40, 0 }));
        TNC_KN *raw = k.get();
        objects.Append(std::move(k));
        raw->GetTopology(nullptr);
        raw->Korrektur = c.Side;
        raw->DynRotation = true;
        raw->ToolSlope = c.Slope;
        TRecordingMachine mp;
        mp.Caps().HasCorrect = true;
        mp.Caps().HasCorrect3D = c.Correct3D;
        TToolRec tool = GenTestDrill(1, 10);
        tool.ToolClass = 1;
        tool.Is5Axis = true;
        tool.Direc = -1;
        tool.Korrekt = { 0, 0, -100 };
        tool.BasePosition = { 7, 8, 9 };
        mp.Config().SetToolCount(1);
        mp.Config().SetTool(1, tool);
        raw->InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, raw, raw->P0(), raw->P1()));
        raw->SetAktToolPos(raw->FirstTool());
        raw->ToolCorrection(mp);
        const double s = c.Slope * pi / 180;
        const double d = c.Correct3D ? 0 : 5 * std::cos(s) + 100 * std::sin(s);
        const double rise = c.Correct3D ? 0 : 100 * (1 - std::cos(s));
        const double y = c.Side == ck_links ? d : -d;
        // Without the reversal handling the plain offset drops the way back.
        ASSERT_EQ(raw->ElementCount(), c.Correct3D || c.NewCAxis ? 2 : 1);
        for (TRefNode *n : raw->Elements()) {
            const auto *e = static_cast<TK_Element *>(n);
            EXPECT_NEAR(double(e->P0().y), y, 1e-9);
            EXPECT_NEAR(double(e->P1().y), y, 1e-9);
            EXPECT_NEAR(double(e->P0().z), rise, 1e-9);
        }
    }
    LoadSystemSettings(TMemIniFile(QString()));
}

// The door drawn in the editor: each pass's start took the outline's first line as its
// own, the other lines lie loose on the board at the pass's depth, both passes start at
// one corner. Chained together, each pass takes its own depth's outline and closes
// there; the handle line stays with its own start; nothing is taken from elsewhere.
TEST(NcKonturData, EachPassTakesItsOwnOutlineAndStopsWhereItCloses)
{
    const auto line = [](TKnPt A, TKnPt B, double Z) {
        auto l = std::make_unique<TK_Gerade>();
        l->Init(0, { A.x, A.y, 0 }, { B.x, B.y, 0 }, Z, Z, 100, 0);
        return l;
    };
    const std::vector<TKnPt> corner { { 0, 0 }, { 716, 0 }, { 716, 396 }, { 0, 396 } };
    TRefList objects;
    TRefList pool;
    std::vector<TNC_KN *> heads;
    for (const double z : { 5.0, 19.5 }) {
        auto k = std::make_unique<TNC_KN>();
        k->SetData({ 0, 0, 0 }, z, 100, 0, 0);
        k->AddElement(line(corner[0], corner[1], z));
        for (size_t i = 1; i < 4; ++i)
            pool.Append(line(corner[i], corner[(i + 1) % 4], z));
        heads.push_back(k.get());
        objects.Append(std::move(k));
    }
    auto handle = std::make_unique<TNC_KN>();
    handle->SetData({ 294, 300, 0 }, 2, 100, 0, 0);
    handle->AddElement(line({ 294, 300 }, { 422, 300 }, 2));
    heads.push_back(handle.get());
    objects.Append(std::move(handle));
    // A stray line on the board that no start meets.
    pool.Append(line({ 100, 100 }, { 200, 150 }, 3));

    TNC_KN::ChainContours(heads, &pool);
    ASSERT_EQ(objects.Size(), 3);
    for (size_t h = 0; h < 2; ++h) {
        SCOPED_TRACE(h);
        const TNC_KN &k = *heads[h];
        EXPECT_TRUE(k.Closed());
        ASSERT_EQ(k.ElementCount(), 4);
        size_t i = 0;
        for (const TRefNode *n : k.Elements()) {
            const auto *e = static_cast<const TK_Element *>(n);
            EXPECT_NEAR(double(e->P0().x), corner[i].x, 1e-9);
            EXPECT_NEAR(double(e->P0().y), corner[i].y, 1e-9);
            EXPECT_NEAR(double(e->Tiefe1()), h == 0 ? 5.0 : 19.5, 1e-9);
            ++i;
        }
    }
    EXPECT_EQ(heads[2]->ElementCount(), 1);
    EXPECT_FALSE(heads[2]->Closed());
    EXPECT_EQ(pool.Size(), 1);
}

// Points that are no numbers chain to nothing and end every chain: no chain runs on
// without taking an element (it recursed once per leftover and overflowed the stack).
TEST(NcKonturData, PointsThatAreNoNumbersEndTheChain)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TRefList objects;
    auto k = std::make_unique<TNC_KN>();
    k->SetData({ nan, nan, 0 }, 0, 100, 0, 0);
    for (int i = 0; i < 20000; ++i)
        k->AddElement(KnTestLine({ nan, double(i) }, { double(i), nan }));
    TNC_KN *raw = k.get();
    objects.Append(std::move(k));
    TRefList pool;
    pool.Append(KnTestLine({ nan, 0 }, { 0, 0 }));
    TNC_KN::ChainContours({ raw }, &pool);
    // Each element a path of its own, each behind the other: all kept, nothing looped.
    EXPECT_EQ(objects.Size(), 20000);
    EXPECT_EQ(pool.Size(), 1);
}
