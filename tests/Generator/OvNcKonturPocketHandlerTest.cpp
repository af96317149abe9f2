#include "GeneratorTestMachine.h"

#include "Generator/OvNcKonturElementHandler.h"
#include "Generator/OvNcKonturPocketHandler.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace
{
struct TPkPt {
    double x;
    double y;
};

// Writes every move as numbers: starts, feed lines and arcs at depth, ends.
class TPocketRecorder : public TRecordingMachine, public virtual IVisitK_Gerade, public virtual IVisitK_Bogen
{
public:
    // Elements go through the element handler, as the post-processors do.
    void VisitK_Gerade(TK_Gerade *Instance) override { TNcKonturElementHandler(this).Visit(Instance); }
    void VisitK_Bogen(TK_Bogen *Instance) override { TNcKonturElementHandler(this).Visit(Instance); }

    struct TMove {
        char Kind; // 'S' start, 'L' line, 'A' arc, 'E' end
        TPkPt P;
        TPkPt M;
        bool Cw = false;
    };
    std::vector<TMove> Moves;

    void Start(Extended X, Extended Y, Extended, Extended, Extended, int, TCorrection, int, int, int, int, TToolSet &) override
    {
        Moves.push_back({ 'S', { double(X), double(Y) }, {} });
    }
    void Gerade(Extended X, Extended Y, Extended, Extended, TCorrection, int) override
    {
        Moves.push_back({ 'L', { double(X), double(Y) }, {} });
    }
    void Bogen(Extended X, Extended Y, Extended, Extended, Extended XM, Extended YM, Extended, bool ClockWise, int,
        TCorrection, int, int) override
    {
        Moves.push_back({ 'A', { double(X), double(Y) }, { double(XM), double(YM) }, ClockWise });
    }
    void Ende(Extended, Extended, Extended, int, int) override { Moves.push_back({ 'E', {}, {} }); }

    // Points along every cutting move (lines and arcs at depth, links included).
    std::vector<TPkPt> CutPoints() const
    {
        std::vector<TPkPt> out;
        TPkPt at { 0, 0 };
        for (const TMove &m : Moves) {
            if (m.Kind == 'S') {
                at = m.P;
            } else if (m.Kind == 'L') {
                const int n = std::max(1, int(std::hypot(m.P.x - at.x, m.P.y - at.y) / 0.2));
                for (int i = 0; i <= n; ++i)
                    out.push_back({ at.x + (m.P.x - at.x) * i / n, at.y + (m.P.y - at.y) * i / n });
                at = m.P;
            } else if (m.Kind == 'A') {
                const double r = std::hypot(at.x - m.M.x, at.y - m.M.y);
                const double a0 = std::atan2(at.y - m.M.y, at.x - m.M.x);
                double a1 = std::atan2(m.P.y - m.M.y, m.P.x - m.M.x);
                double sweep = a1 - a0;
                const double two = 2 * std::numbers::pi;
                if (m.Cw)
                    while (sweep >= -1e-12) sweep -= two;
                else
                    while (sweep <= 1e-12) sweep += two;
                if (std::hypot(at.x - m.P.x, at.y - m.P.y) > 1e-6 && std::fabs(sweep) > two - 1e-9)
                    sweep = m.Cw ? sweep + two : sweep - two;
                const int n = std::max(2, int(std::fabs(sweep) * r / 0.2));
                for (int i = 0; i <= n; ++i) {
                    const double w = a0 + sweep * i / n;
                    out.push_back({ m.M.x + r * std::cos(w), m.M.y + r * std::sin(w) });
                }
                at = m.P;
            }
        }
        return out;
    }
};

double PkSegDist(TPkPt Q, TPkPt A, TPkPt B)
{
    const double dx = B.x - A.x, dy = B.y - A.y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((Q.x - A.x) * dx + (Q.y - A.y) * dy) / len2, 0.0, 1.0) : 0;
    return std::hypot(Q.x - A.x - t * dx, Q.y - A.y - t * dy);
}

// A polygon region with round holes, judged from first principles.
struct TPkRegion {
    std::vector<TPkPt> Outline;
    struct THole {
        TPkPt C;
        double R;
    };
    std::vector<THole> Holes;
    std::vector<std::vector<TPkPt>> PolyHoles;

    static bool InsidePolygon(const std::vector<TPkPt> &P, TPkPt Q)
    {
        bool in = false;
        for (size_t i = 0, j = P.size() - 1; i < P.size(); j = i++)
            if ((P[i].y > Q.y) != (P[j].y > Q.y) && Q.x < (P[j].x - P[i].x) * (Q.y - P[i].y) / (P[j].y - P[i].y) + P[i].x)
                in = !in;
        return in;
    }
    bool InsideOutline(TPkPt Q) const { return InsidePolygon(Outline, Q); }
    // Signed distance to the boundary: positive inside the region.
    double Depth(TPkPt Q) const
    {
        double d = 1e300;
        for (size_t i = 0; i < Outline.size(); ++i)
            d = std::min(d, PkSegDist(Q, Outline[i], Outline[(i + 1) % Outline.size()]));
        if (!InsideOutline(Q))
            d = -d;
        for (const THole &h : Holes)
            d = std::min(d, std::hypot(Q.x - h.C.x, Q.y - h.C.y) - h.R);
        for (const auto &p : PolyHoles) {
            double e = 1e300;
            for (size_t i = 0; i < p.size(); ++i)
                e = std::min(e, PkSegDist(Q, p[i], p[(i + 1) % p.size()]));
            d = std::min(d, InsidePolygon(p, Q) ? -e : e);
        }
        return d;
    }
};

// Nested shapes: the first, less the second, less the third, ... each inside the one
// before, so that the region alternates: outline, island, pocket in the island, ...
struct TPkShape {
    std::vector<TPkPt> Poly; // a polygon, or else a circle:
    TPkPt C { 0, 0 };
    double R = 0;

    double Depth(TPkPt Q) const
    {
        if (Poly.empty())
            return R - std::hypot(Q.x - C.x, Q.y - C.y);
        double d = 1e300;
        for (size_t i = 0; i < Poly.size(); ++i)
            d = std::min(d, PkSegDist(Q, Poly[i], Poly[(i + 1) % Poly.size()]));
        return TPkRegion::InsidePolygon(Poly, Q) ? d : -d;
    }
};

struct TPkNested {
    std::vector<TPkShape> Chain;
    std::vector<TPkPt> Outline; // the box the grid covers

    TPkNested(std::vector<TPkShape> AChain)
        : Chain(std::move(AChain))
    {
        const TPkShape &o = Chain.front();
        Outline = o.Poly.empty()
            ? std::vector<TPkPt> { { o.C.x - o.R, o.C.y - o.R }, { o.C.x + o.R, o.C.y + o.R } }
            : o.Poly;
    }
    // S0 \ (S1 \ (S2 \ ...)): the depth of a difference is the smaller of the first's
    // depth and the negated depth of the second.
    double Depth(TPkPt Q) const
    {
        double d = Chain.back().Depth(Q);
        for (size_t i = Chain.size() - 1; i-- > 0;)
            d = std::min(Chain[i].Depth(Q), -d);
        return d;
    }
};

std::unique_ptr<TNC_KN> PkIsland(const TPkShape &S)
{
    auto island = std::make_unique<TNC_KN>();
    if (S.Poly.empty()) {
        island->SetData({ S.C.x + S.R, S.C.y, 0 }, 5, 100, 0, 0);
        auto a = std::make_unique<TK_Bogen>();
        a->Init(0, { S.C.x, S.C.y, 0 }, { S.C.x + S.R, S.C.y, 0 }, 5, 5, -2 * std::numbers::pi, 100, 0);
        island->AddElement(std::move(a));
    } else {
        const auto &o = S.Poly;
        island->SetData({ o[0].x, o[0].y, 0 }, 5, 100, 0, 0);
        for (size_t i = 0; i < o.size(); ++i) {
            auto l = std::make_unique<TK_Gerade>();
            l->Init(0, { o[i].x, o[i].y, 0 }, { o[(i + 1) % o.size()].x, o[(i + 1) % o.size()].y, 0 }, 5, 5, 100, 0);
            island->AddElement(std::move(l));
        }
    }
    island->CalcTopologyClosed();
    return island;
}

struct TPkSetup {
    TPocketRecorder MP;
    TRefList Objects;
    TNC_KN *Pocket = nullptr;

    // Extra: further islands of the pocket (which may hold islands of their own).
    TPkSetup(const TPkRegion &Region, TPkPt Ref, double Diameter, double Width,
        std::vector<std::unique_ptr<TNC_KN>> Extra = {}, std::unique_ptr<TNC_KN> Chain = nullptr)
    {
        TToolRec tool = GenTestDrill(1, Diameter);
        tool.ToolClass = 1;
        tool.Raeumbreite = Width;
        MP.Config().SetToolCount(1);
        MP.Config().SetTool(1, tool);
        auto k = std::make_unique<TNC_KN>();
        k->SetData({ Ref.x, Ref.y, 0 }, 5, 100, 0, 0);
        k->ZOverride = 1;
        k->Tasche = true;
        const auto &o = Region.Outline;
        for (size_t i = 0; i < o.size(); ++i) {
            auto l = std::make_unique<TK_Gerade>();
            l->Init(0, { o[i].x, o[i].y, 0 }, { o[(i + 1) % o.size()].x, o[(i + 1) % o.size()].y, 0 }, 5, 5, 100, 0);
            k->AddElement(std::move(l));
        }
        for (const auto &h : Region.Holes) {
            auto island = std::make_unique<TNC_KN>();
            island->SetData({ h.C.x + h.R, h.C.y, 0 }, 5, 100, 0, 0);
            auto a = std::make_unique<TK_Bogen>();
            a->Init(0, { h.C.x, h.C.y, 0 }, { h.C.x + h.R, h.C.y, 0 }, 5, 5, -2 * std::numbers::pi, 100, 0);
            island->AddElement(std::move(a));
            island->CalcTopologyClosed();
            k->SubKonturs().Append(std::move(island));
        }
        for (auto &island : Extra)
            k->SubKonturs().Append(std::move(island));
        // Chain: its elements instead of the region's polygon.
        while (Chain && Chain->Elements().Head())
            k->AddElement(std::unique_ptr<TK_Element>(
                static_cast<TK_Element *>(Chain->Elements().Remove(Chain->Elements().Head()).release())));
        Pocket = k.get();
        Objects.Append(std::move(k));
        Pocket->GetTopology(nullptr);
        Pocket->InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, Pocket, Pocket->P0(), Pocket->P1()));
        Pocket->SetAktToolPos(Pocket->FirstTool());
    }
};

// The tool stays the radius inside the region, and every point a tool disc can reach
// is cut (a grid of half the step-over).
template <class TRegion>
void PkCheckGeometry(const TRegion &Region, const std::vector<TPkPt> &Cut, double R, double Step)
{
    ASSERT_FALSE(Cut.empty());
    for (const TPkPt &q : Cut)
        ASSERT_GE(Region.Depth(q), R - 0.01) << q.x << " " << q.y;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const TPkPt &p : Region.Outline) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Cut points in 5 mm buckets, for the nearest-cut search.
    std::map<std::pair<int, int>, std::vector<TPkPt>> buckets;
    auto key = [](double X, double Y) { return std::make_pair(int(std::floor(X / 5)), int(std::floor(Y / 5))); };
    for (const TPkPt &c : Cut)
        buckets[key(c.x, c.y)].push_back(c);
    const double g = Step / 2;
    int checked = 0;
    for (double x = x0; x <= x1; x += g)
        for (double y = y0; y <= y1; y += g) {
            const TPkPt q { x, y };
            if (Region.Depth(q) < 0)
                continue;
            // Reachable: some disc of radius R inside the region covers q.
            bool reachable = false;
            for (double cx = x - R; cx <= x + R && !reachable; cx += 0.5)
                for (double cy = y - R; cy <= y + R && !reachable; cy += 0.5)
                    reachable = std::hypot(cx - x, cy - y) <= R - 0.05 && Region.Depth({ cx, cy }) >= R + 0.01;
            if (!reachable)
                continue;
            double d = 1e300;
            const auto [bx, by] = key(x, y);
            const int span = int(std::ceil(R / 5)) + 1;
            for (int i = bx - span; i <= bx + span; ++i)
                for (int j = by - span; j <= by + span; ++j)
                    if (auto it = buckets.find({ i, j }); it != buckets.end())
                        for (const TPkPt &c : it->second)
                            d = std::min(d, std::hypot(c.x - x, c.y - y));
            ++checked;
            ASSERT_LE(d, R + 0.05) << "not cut: " << x << " " << y;
        }
    EXPECT_GT(checked, 0);
}
} // namespace

TEST(NcKonturPocketHandler, RectangleRingsFromTheInsideOutLinkedAtDepth)
{
    const TPkRegion region { { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } }, {}, {} };
    TPkSetup s(region, { 50, 25 }, 10, 0);
    TNcKonturPocketHandler handler(&s.MP);
    handler.ClearPocket(s.Pocket);
    EXPECT_NEAR(double(handler.Versatz()), 5, 1e-12);
    // One start: every ring begins within one diameter of where the last one ended.
    std::vector<std::pair<double, double>> rings; // x extent of each written loop
    int starts = 0, ends = 0;
    double lo = 1e300, hi = -1e300;
    for (const auto &m : s.MP.Moves) {
        starts += m.Kind == 'S';
        ends += m.Kind == 'E';
        if (m.Kind == 'L' || m.Kind == 'A') {
            lo = std::min(lo, m.P.x);
            hi = std::max(hi, m.P.x);
        }
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(lo, 5, 1e-6);
    EXPECT_NEAR(hi, 95, 1e-6);
    // The innermost ring (offset 20: x from 20 to 80) comes first, the outline ring last.
    double firstHi = -1e300;
    for (size_t i = 1; i < s.MP.Moves.size() && s.MP.Moves[i].Kind != 'E'; ++i)
        if (i < 6)
            firstHi = std::max(firstHi, s.MP.Moves[i].P.x);
    EXPECT_NEAR(firstHi, 80, 1e-6);
    PkCheckGeometry(region, s.MP.CutPoints(), 5, 5);
}

// A pass count or infeed typed wrong would clear the pocket again without end: beyond
// the bound the pocket is an item error naming the value, and nothing of it is written.
TEST(NcKonturPocketHandler, DepthPassesBeyondTheBoundAreAnItemError)
{
    const struct {
        double DeltaTiefe;
        int DeltaCount;
        double Infeed;
        const char *Start, *End;
    } cases[] = {
        { 0, 100000000, 0, "Anzahl 100000000 ist größer als 100000", "" },
        { 0.0000001, 0, 0, "Zustellung 0.0000001 mm: Anzahl ", " ist größer als 100000" },
        { 0, 0, 0.0000001, "Zustellung 0.0000001 mm: Anzahl ", " ist größer als 100000" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Start);
        const TPkRegion region { { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } }, {}, {} };
        TPkSetup s(region, { 50, 25 }, 10, 0);
        TToolRec tool = s.MP.Config().Tool(1);
        tool.Zustellung = c.Infeed;
        s.MP.Config().SetTool(1, tool);
        s.Pocket->SetDeltaTiefe(c.DeltaTiefe);
        s.Pocket->SetDeltaCount(c.DeltaCount);
        s.Pocket->ElementId = 3;
        TNcKonturPocketHandler(&s.MP).VisitNC_KN(s.Pocket);
        EXPECT_TRUE(s.MP.Moves.empty());
        ASSERT_EQ(s.MP.SkippedObjects().size(), 1u);
        EXPECT_EQ(s.MP.SkippedObjects()[0].ItemId, 3);
        const QString reason = s.MP.SkippedObjects()[0].Reason;
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.Start)) && reason.endsWith(QString::fromUtf8(c.End)))
            << reason.toStdString();
    }
}

// A clearing width typed far too small would make more rings than the bound allows,
// inside the pocket and around it: an item error naming the width, nothing written.
TEST(NcKonturPocketHandler, AClearingWidthBeyondTheBoundIsAnItemError)
{
    const struct {
        const char *Name;
        TPkPt Ref; // inside or outside the contour
        double Width;
        const char *Start; // the count as the width is stored: a hair below the quotient
    } cases[] = {
        // Half the narrower side, 200 mm, in steps of 0.001 mm.
        { "inside", { 200, 100 }, 0.001, "Räumbreite 0.001 mm: Anzahl 19999" },
        // The panel's longer side and the tool around it, 510 mm, in steps of 0.004 mm.
        { "outside", { -20, -20 }, 0.004, "Räumbreite 0.004 mm: Anzahl 12749" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TPkRegion region { { { 0, 0 }, { 800, 0 }, { 800, 400 }, { 0, 400 } }, {}, {} };
        TPkSetup s(region, c.Ref, 10, c.Width);
        s.MP.SetPanel(500, 300, 19, TVektor { 0, 0, 0 });
        s.Pocket->ElementId = 7;
        TNcKonturPocketHandler(&s.MP).VisitNC_KN(s.Pocket);
        EXPECT_TRUE(s.MP.Moves.empty());
        ASSERT_EQ(s.MP.SkippedObjects().size(), 1u);
        EXPECT_EQ(s.MP.SkippedObjects()[0].ItemId, 7);
        const QString reason = s.MP.SkippedObjects()[0].Reason;
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.Start)) && reason.endsWith(QStringLiteral(" ist größer als 100000")))
            << reason.toStdString();
    }
}

namespace
{
// Runs Body on a thread with a stack of Size bytes: work that nests once per ring would
// overflow it.
void PkOnSmallStack(size_t Size, const std::function<void()> &Body)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, Size), 0);
    pthread_t thread;
    const int created = pthread_create(
        &thread, &attr,
        [](void *Arg) -> void * {
            (*static_cast<const std::function<void()> *>(Arg))();
            return nullptr;
        },
        const_cast<std::function<void()> *>(&Body));
    pthread_attr_destroy(&attr);
    ASSERT_EQ(created, 0);
    pthread_join(thread, nullptr);
}
} // namespace

// Thousands of rings (a narrow clearing width within the bound) are cleared in order on
// a small stack: the rings are not nested on the call stack.
TEST(NcKonturPocketHandler, ThousandsOfRingsNeedNoDeepStack)
{
    const TPkRegion region { { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, {}, {} };
    TPkSetup s(region, { 50, 50 }, 10, 0.01);
    TNcKonturPocketHandler handler(&s.MP);
    PkOnSmallStack(size_t(512) << 10, [&] { handler.ClearPocket(s.Pocket); });
    // Rings from the tool radius (5) to the middle (50) every 0.01 mm: about 4500.
    EXPECT_GT(handler.Iteration(), 4400);
    // Inside out: the first ring is the innermost (around the middle), the outline ring
    // (5 to 95) the last.
    std::vector<TPkPt> lines;
    for (const auto &m : s.MP.Moves)
        if (m.Kind == 'L')
            lines.push_back(m.P);
    ASSERT_GT(lines.size(), 4u * 4400);
    double first = 0, last = 1e300;
    for (size_t i = 0; i < 4; ++i) {
        first = std::max(first, std::fabs(lines[i].x - 50));
        last = std::min(last, lines[lines.size() - 1 - i].x);
    }
    EXPECT_LT(first, 1);
    EXPECT_NEAR(last, 5, 1e-6);
}

TEST(NcKonturPocketHandler, StepOverFromTheClearingWidth)
{
    const struct {
        double Width, Want;
    } cases[] = { { 3, 3 }, { 8, 5 }, { 0, 5 }, { -4, 4 } };
    for (const auto &c : cases) {
        const TPkRegion region { { { 0, 0 }, { 60, 0 }, { 60, 40 }, { 0, 40 } }, {}, {} };
        TPkSetup s(region, { 30, 20 }, 10, c.Width);
        TNcKonturPocketHandler handler(&s.MP);
        handler.ClearPocket(s.Pocket);
        EXPECT_NEAR(double(handler.Versatz()), c.Want, 1e-12) << c.Width;
        PkCheckGeometry(region, s.MP.CutPoints(), 5, c.Want);
    }
}

TEST(NcKonturPocketHandler, KeepsClearOfIslandsAndCoversTheRest)
{
    const TPkRegion region { { { 0, 0 }, { 200, 0 }, { 200, 120 }, { 0, 120 } }, { { { 100, 60 }, 20 } }, {} };
    TPkSetup s(region, { 20, 20 }, 10, 0);
    TNcKonturPocketHandler handler(&s.MP);
    handler.ClearPocket(s.Pocket);
    PkCheckGeometry(region, s.MP.CutPoints(), 5, 5);
}

TEST(NcKonturPocketHandler, RandomConvexPocketsAreClearedWithinTheirBounds)
{
    std::mt19937 rng(181214);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    std::uniform_real_distribution<double> radius(30, 70);
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        const int n = 3 + run % 6;
        std::vector<double> a;
        for (int i = 0; i < n; ++i)
            a.push_back(angle(rng));
        std::sort(a.begin(), a.end());
        const double r = radius(rng);
        TPkRegion region { {}, {}, {} };
        for (double w : a)
            region.Outline.push_back({ 100 + r * std::cos(w), 100 + r * std::sin(w) });
        TPkPt c { 0, 0 };
        for (const TPkPt &p : region.Outline)
            c = { c.x + p.x / n, c.y + p.y / n };
        if (region.Depth(c) < 8)
            continue;
        TPkSetup s(region, c, 8, 0);
        TNcKonturPocketHandler handler(&s.MP);
        handler.ClearPocket(s.Pocket);
        PkCheckGeometry(region, s.MP.CutPoints(), 4, 4);
    }
}

TEST(NcKonturPocketHandler, RandomStarShapedPocketsAreClearedWithinTheirBounds)
{
    // Concave outlines: every vertex at its own distance from the centre.
    std::mt19937 rng(20261214);
    std::uniform_real_distribution<double> radius(35, 70);
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        const int n = 5 + run % 5;
        TPkRegion region { {}, {}, {} };
        for (int i = 0; i < n; ++i) {
            const double w = 2 * std::numbers::pi * i / n;
            const double r = radius(rng);
            region.Outline.push_back({ 100 + r * std::cos(w), 100 + r * std::sin(w) });
        }
        if (region.Depth({ 100, 100 }) < 8)
            continue;
        TPkSetup s(region, { 100, 100 }, 8, 0);
        TNcKonturPocketHandler handler(&s.MP);
        handler.ClearPocket(s.Pocket);
        PkCheckGeometry(region, s.MP.CutPoints(), 4, 4);
    }
}

TEST(NcKonturPocketHandler, AReferencePointOutsideClearsThePanelAroundTheContour)
{
    const std::vector<TPkPt> contour { { 100, 60 }, { 200, 60 }, { 200, 140 }, { 100, 140 } };
    TPkRegion region { contour, {}, {} };
    TPkSetup s(region, { 20, 20 }, 10, 0);
    s.MP.SetPanel(300, 200, 19, TVektor { 0, 0, 0 });
    ASSERT_FALSE(s.Pocket->Inside());
    TNcKonturPocketHandler handler(&s.MP);
    handler.ClearPocket(s.Pocket);
    // The cleared region: the panel widened by the radius, without the contour.
    const TPkRegion around { { { -5, -5 }, { 305, -5 }, { 305, 205 }, { -5, 205 } }, {}, { contour } };
    PkCheckGeometry(around, s.MP.CutPoints(), 5, 5);
}

TEST(NcKonturPocketHandler, TheNcToleranceIsTheGenerationsOwnAndComesBack)
{
    const TPkRegion region { { { 0, 0 }, { 60, 0 }, { 60, 40 }, { 0, 40 } }, {}, {} };
    TPkSetup s(region, { 30, 20 }, 10, 0);
    s.MP.Context().SetNcEps(0.01L);
    TNcContext other;
    const Extended before = other.NcEps();
    TNcKonturPocketHandler handler(&s.MP);
    handler.ClearPocket(s.Pocket);
    EXPECT_EQ(s.MP.Context().NcEps(), 0.01L);
    EXPECT_EQ(other.NcEps(), before);
    EXPECT_EQ(NcStartTolerances().Eps, before);
}

TEST(NcKonturPocketHandler, OnlyClosedPocketsAreCleared)
{
    const TPkRegion region { { { 0, 0 }, { 60, 0 }, { 60, 40 }, { 0, 40 } }, {}, {} };
    TPkSetup s(region, { 30, 20 }, 10, 0);
    s.Pocket->Tasche = false;
    TNcKonturPocketHandler handler(&s.MP);
    handler.ClearPocket(s.Pocket);
    EXPECT_TRUE(s.MP.Moves.empty());
}

TEST(NcKonturPocketHandler, IslandsInsideIslandsNestTheirOffsets)
{
    // Outline 200 x 120; island A, a square; inside A the shapes below. Held by A,
    // a shape is a pocket in the island (cut, its wall r inside it), and a shape it
    // holds is material again. Given flat as further islands of the pocket, a shape
    // inside A lies in the island's material: nothing inside A is cut.
    const TPkShape outline { { { 0, 0 }, { 200, 0 }, { 200, 120 }, { 0, 120 } }, {}, 0 };
    const TPkShape a { { { 50, 10 }, { 150, 10 }, { 150, 110 }, { 50, 110 } }, {}, 0 };
    const TPkShape b { {}, { 100, 60 }, 35 };
    const TPkShape bSquare { { { 75, 35 }, { 125, 35 }, { 125, 85 }, { 75, 85 } }, {}, 0 };
    const TPkShape c { {}, { 100, 60 }, 8 };
    const struct {
        const char *Name;
        int Nesting; // 0 flat, else how deep the shapes hang below A
        std::vector<TPkShape> Inside; // below A
        double Diameter;
    } cases[] = {
        { "pocket in the island", 1, { b }, 10 },
        { "square pocket in the island", 1, { bSquare }, 8 },
        { "island in the pocket in the island", 2, { b, c }, 6 },
        { "flat: swallowed by the island", 0, { b }, 10 },
        { "flat, two deep: swallowed", 0, { b, c }, 10 },
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.Name);
        std::vector<std::unique_ptr<TNC_KN>> islands;
        islands.push_back(PkIsland(a));
        TNC_KN *holder = static_cast<TNC_KN *>(islands.back().get());
        for (const TPkShape &shape : cs.Inside) {
            if (cs.Nesting == 0) {
                islands.push_back(PkIsland(shape));
                continue;
            }
            auto inner = PkIsland(shape);
            TNC_KN *next = inner.get();
            holder->SubKonturs().Append(std::move(inner));
            holder = next;
        }
        const TPkRegion outer { outline.Poly, {}, {} };
        TPkSetup s(outer, { 20, 20 }, cs.Diameter, 0, std::move(islands));
        TNcKonturPocketHandler handler(&s.MP);
        handler.ClearPocket(s.Pocket);
        std::vector<TPkShape> chain { outline, a };
        if (cs.Nesting > 0)
            chain.insert(chain.end(), cs.Inside.begin(), cs.Inside.end());
        PkCheckGeometry(TPkNested(chain), s.MP.CutPoints(), cs.Diameter / 2, cs.Diameter / 2);
        // With the pocket in the island, its middle is cut too.
        const auto cut = s.MP.CutPoints();
        const bool inB = std::any_of(
            cut.begin(), cut.end(), [&](const TPkPt &q) { return cs.Inside.front().Depth(q) > 0; });
        EXPECT_EQ(inB, cs.Nesting > 0);
        if (cs.Inside.size() == 2 && cs.Nesting > 0) {
            // The wall around the innermost island (radius 8 + 3) is cut once, as the
            // island of the pocket around it only.
            double sweep = 0;
            TPkPt at { 0, 0 };
            for (const auto &m : s.MP.Moves) {
                if (m.Kind == 'A' && std::hypot(m.M.x - 100, m.M.y - 60) < 1e-6
                    && std::fabs(std::hypot(at.x - 100, at.y - 60) - 11) < 1e-3) {
                    double w = std::atan2(m.P.y - 60, m.P.x - 100) - std::atan2(at.y - 60, at.x - 100);
                    while (w <= 1e-9)
                        w += 2 * std::numbers::pi;
                    sweep += w;
                }
                if (m.Kind != 'E')
                    at = m.P;
            }
            EXPECT_NEAR(sweep, 2 * std::numbers::pi, 1e-6);
        }
    }
}

TEST(NcKonturPocketHandler, ARoundPocketOfOneElementGoesAroundItsIsland)
{
    // A full circle is one element: its rings may not simply shrink through the island.
    const TPkShape outline { {}, { 100, 100 }, 60 };
    const TPkShape island { {}, { 125, 95 }, 15 };
    std::vector<std::unique_ptr<TNC_KN>> islands;
    islands.push_back(PkIsland(island));
    TPkSetup s({ {}, {}, {} }, { 70, 100 }, 10, 0, std::move(islands), PkIsland(outline));
    ASSERT_EQ(s.Pocket->ElementCount(), 1);
    ASSERT_TRUE(s.Pocket->Inside());
    TNcKonturPocketHandler handler(&s.MP);
    handler.ClearPocket(s.Pocket);
    PkCheckGeometry(TPkNested({ outline, island }), s.MP.CutPoints(), 5, 5);
}

TEST(NcKonturPocketHandler, OutsideClearingCutsPocketsInsideTheContourAroundTheirIslands)
{
    // Reference point outside: the panel around the contour is cleared, and so are the
    // contour's islands (pockets inside it), except the island held by such a pocket.
    const TPkShape panel { { { -5, -5 }, { 305, -5 }, { 305, 205 }, { -5, 205 } }, {}, 0 };
    const TPkShape contour { { { 100, 40 }, { 220, 40 }, { 220, 160 }, { 100, 160 } }, {}, 0 };
    const TPkShape pocket { {}, { 160, 100 }, 40 };
    const TPkShape material { {}, { 160, 100 }, 12 };
    std::vector<std::unique_ptr<TNC_KN>> islands;
    islands.push_back(PkIsland(pocket));
    static_cast<TNC_KN *>(islands.back().get())->SubKonturs().Append(PkIsland(material));
    const TPkRegion region { contour.Poly, {}, {} };
    TPkSetup s(region, { 20, 20 }, 10, 0, std::move(islands));
    s.MP.SetPanel(300, 200, 19, TVektor { 0, 0, 0 });
    ASSERT_FALSE(s.Pocket->Inside());
    TNcKonturPocketHandler handler(&s.MP);
    handler.ClearPocket(s.Pocket);
    PkCheckGeometry(TPkNested({ panel, contour, pocket, material }), s.MP.CutPoints(), 5, 5);
}

TEST(NcKonturPocketHandler, AnEdgeDrawnInPiecesIsClearedAsOne)
{
    // The same outlines, an edge drawn as two or three collinear lines: the rings are
    // the same moves (a continuing neighbour becomes part of its element).
    const struct {
        const char *Name;
        std::vector<TPkPt> Whole, Pieces;
    } cases[] = {
        { "rectangle", { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } },
            { { 0, 0 }, { 40, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } } },
        { "L shape, two edges in pieces", { { 0, 0 }, { 120, 0 }, { 120, 40 }, { 50, 40 }, { 50, 90 }, { 0, 90 } },
            { { 0, 0 }, { 30, 0 }, { 70, 0 }, { 120, 0 }, { 120, 40 }, { 50, 40 }, { 50, 65 }, { 50, 90 }, { 0, 90 } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TPkSetup whole({ c.Whole, {}, {} }, { 1, 1 }, 10, 0);
        TPkSetup pieces({ c.Pieces, {}, {} }, { 1, 1 }, 10, 0);
        TNcKonturPocketHandler(&whole.MP).ClearPocket(whole.Pocket);
        TNcKonturPocketHandler(&pieces.MP).ClearPocket(pieces.Pocket);
        ASSERT_EQ(pieces.MP.Moves.size(), whole.MP.Moves.size());
        for (size_t i = 0; i < whole.MP.Moves.size(); ++i) {
            const auto &a = whole.MP.Moves[i];
            const auto &b = pieces.MP.Moves[i];
            EXPECT_EQ(b.Kind, a.Kind) << i;
            EXPECT_NEAR(b.P.x, a.P.x, 1e-6) << i;
            EXPECT_NEAR(b.P.y, a.P.y, 1e-6) << i;
        }
        PkCheckGeometry(TPkRegion { c.Whole, {}, {} }, pieces.MP.CutPoints(), 5, 5);
    }
}

namespace
{
// A rectangle with rounded corners (centre, half sizes, corner radius), judged from
// first principles, and its chain: four lines and four quarter arcs, counter-clockwise.
struct TPkRounded {
    TPkPt C;
    TPkPt Half;
    double Fillet;
    std::vector<TPkPt> Outline; // the box

    TPkRounded(TPkPt AC, TPkPt AHalf, double AFillet)
        : C(AC)
        , Half(AHalf)
        , Fillet(AFillet)
        , Outline { { C.x - Half.x, C.y - Half.y }, { C.x + Half.x, C.y + Half.y } }
    {
    }
    double Depth(TPkPt Q) const
    {
        const double qx = std::fabs(Q.x - C.x) - (Half.x - Fillet);
        const double qy = std::fabs(Q.y - C.y) - (Half.y - Fillet);
        const double out = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
        return Fillet - out;
    }
    std::unique_ptr<TNC_KN> Chain() const
    {
        auto k = std::make_unique<TNC_KN>();
        const double x0 = C.x - Half.x, x1 = C.x + Half.x, y0 = C.y - Half.y, y1 = C.y + Half.y, f = Fillet;
        k->SetData({ x0 + f, y0, 0 }, 5, 100, 0, 0);
        auto line = [&](double Ax, double Ay, double Bx, double By) {
            auto l = std::make_unique<TK_Gerade>();
            l->Init(0, { Ax, Ay, 0 }, { Bx, By, 0 }, 5, 5, 100, 0);
            k->AddElement(std::move(l));
        };
        auto arc = [&](double Mx, double My, double Sx, double Sy) {
            auto a = std::make_unique<TK_Bogen>();
            a->Init(0, { Mx, My, 0 }, { Sx, Sy, 0 }, 5, 5, std::numbers::pi / 2, 100, 0);
            k->AddElement(std::move(a));
        };
        line(x0 + f, y0, x1 - f, y0);
        arc(x1 - f, y0 + f, x1 - f, y0);
        line(x1, y0 + f, x1, y1 - f);
        arc(x1 - f, y1 - f, x1, y1 - f);
        line(x1 - f, y1, x0 + f, y1);
        arc(x0 + f, y1 - f, x0 + f, y1);
        line(x0, y1 - f, x0, y0 + f);
        arc(x0 + f, y0 + f, x0, y0 + f);
        k->CalcTopologyClosed();
        return k;
    }
};
} // namespace

// Where offsetting turns a corner arc over (a corner radius below the offset) or uses it
// up exactly, where an element is exactly as long as the offset (a contour offset cuts
// such a corner by 0.2 mm), and around a rounded island, the region cleared is the one
// the tool can reach, no more.
TEST(NcKonturPocketHandler, CornerArcsAndShortElementsStayExact)
{
    const struct {
        const char *Name;
        TPkRounded Shape;
        double Diameter;
    } rounded[] = {
        { "corner radius 3, tool 10: turned over at once", { { 100, 60 }, { 60, 35 }, 3 }, 10 },
        { "corner radius 8, tool 10: turned over on the second ring", { { 100, 60 }, { 60, 35 }, 8 }, 10 },
        { "corner radius 5 = tool radius", { { 100, 60 }, { 50, 30 }, 5 }, 10 },
        { "corner radius 20", { { 100, 60 }, { 60, 40 }, 20 }, 8 },
    };
    for (const auto &c : rounded) {
        SCOPED_TRACE(c.Name);
        TPkSetup s({ {}, {}, {} }, { c.Shape.C.x, c.Shape.C.y }, c.Diameter, 0, {}, c.Shape.Chain());
        ASSERT_TRUE(s.Pocket->Inside());
        TNcKonturPocketHandler handler(&s.MP);
        handler.ClearPocket(s.Pocket);
        PkCheckGeometry(c.Shape, s.MP.CutPoints(), c.Diameter / 2, c.Diameter / 2);
    }
    // Notches and steps whose edges are exactly as long as the tool radius (5).
    const std::vector<TPkPt> notchIn { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 55, 50 }, { 55, 45 }, { 50, 45 }, { 50, 50 },
        { 0, 50 } };
    const std::vector<TPkPt> notchOut { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 55, 50 }, { 55, 55 }, { 50, 55 }, { 50, 50 },
        { 0, 50 } };
    const std::vector<TPkPt> step { { 0, 0 }, { 100, 0 }, { 100, 45 }, { 95, 45 }, { 95, 50 }, { 0, 50 } };
    for (const auto *outline : { &notchIn, &notchOut, &step }) {
        const TPkRegion region { *outline, {}, {} };
        TPkSetup s(region, { 20, 20 }, 10, 0);
        TNcKonturPocketHandler handler(&s.MP);
        handler.ClearPocket(s.Pocket);
        PkCheckGeometry(region, s.MP.CutPoints(), 5, 5);
    }
    // A rounded island in a rounded pocket: its corner arcs grow while the pocket's shrink.
    const TPkRounded pocket { { 100, 60 }, { 70, 45 }, 6 };
    std::vector<std::unique_ptr<TNC_KN>> islands;
    islands.push_back(TPkRounded({ 110, 55 }, { 20, 15 }, 4).Chain());
    TPkSetup s({ {}, {}, {} }, { 40, 30 }, 10, 0, std::move(islands), pocket.Chain());
    TNcKonturPocketHandler handler(&s.MP);
    handler.ClearPocket(s.Pocket);
    const TPkRounded island { { 110, 55 }, { 20, 15 }, 4 };
    struct {
        const TPkRounded &P, &I;
        std::vector<TPkPt> Outline;
        double Depth(TPkPt Q) const { return std::min(P.Depth(Q), -I.Depth(Q)); }
    } withIsland { pocket, island, pocket.Outline };
    PkCheckGeometry(withIsland, s.MP.CutPoints(), 5, 5);
}

TEST(NcKonturPocketHandler, RandomRoundedPocketsWithAnIslandAreClearedWithinTheirBounds)
{
    // Seeded: sizes, corner radii from 0.5 to 25 (often below the tool radius), tools
    // of 6 to 12, a round island somewhere inside.
    std::mt19937 rng(1812);
    std::uniform_real_distribution<double> half(30, 80), fillet(0.5, 25), shift(-0.5, 0.5), island(4, 15);
    int cleared = 0;
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        const TPkPt h { half(rng), half(rng) * 0.7 };
        const TPkRounded pocket({ 150, 120 }, h, std::min(fillet(rng), std::min(h.x, h.y) - 1));
        const double diameter = 6 + 2 * (run % 4);
        const TPkShape hole { {}, { 150 + shift(rng) * h.x, 120 + shift(rng) * h.y }, island(rng) };
        std::vector<std::unique_ptr<TNC_KN>> islands;
        islands.push_back(PkIsland(hole));
        // The reference point in a corner, clear of the island.
        const TPkPt ref { 150 - h.x + diameter, 120 - h.y + diameter };
        if (hole.Depth(ref) > -diameter)
            continue;
        TPkSetup s({ {}, {}, {} }, ref, diameter, 0, std::move(islands), pocket.Chain());
        ASSERT_TRUE(s.Pocket->Inside());
        TNcKonturPocketHandler handler(&s.MP);
        handler.ClearPocket(s.Pocket);
        struct {
            const TPkRounded &P;
            const TPkShape &I;
            std::vector<TPkPt> Outline;
            double Depth(TPkPt Q) const { return std::min(P.Depth(Q), -I.Depth(Q)); }
        } region { pocket, hole, pocket.Outline };
        PkCheckGeometry(region, s.MP.CutPoints(), diameter / 2, diameter / 2);
        ++cleared;
    }
    EXPECT_GE(cleared, 8);
}
