// Rectangular and circular pockets: the objects' tool tests and tool correction, the
// choice among the seven strategies, depth passes and rings, and a geometric check of
// the paths that knows nothing of the strategies: every cutting move keeps the tool
// inside the pocket, and every point a tool disc can reach inside the pocket is cut.

#include "GeneratorTestMachine.h"

#include "Generator/OvNcPocketHandler.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr long double cPi = 3.14159265358979323846264338327950288L;

// One recorded machine call, reduced to what the geometric check needs. Depth grows with z, so a z
// above 0 lies in the material. Turns counts whole turns added to an arc's sweep, and K keeps the
// correction side passed with the call.
struct TPocketMove {
    enum TKind { Start, Line, Arc, End } Kind = Line;
    TVektor P; // end point (Start: the start point with its plunge depth in z)
    TVektor M; // arc centre
    bool CW = false;
    int Turns = 0;
    TCorrection K = ck_keine;
};

// Each override passes its call on to the recording base first, so the base keeps its own record,
// and then appends one move. The tests can therefore judge coordinates without parsing NC text.
class TPocketMachine : public TRecordingMachine
{
public:
    void Start(Extended X, Extended Y, Extended Z, Extended C, Extended Tiefe, int V, TCorrection K, int A, int W,
        int T, int T0, TToolSet &Tools) override
    {
        TRecordingMachine::Start(X, Y, Z, C, Tiefe, V, K, A, W, T, T0, Tools);
        // The call gives the start height and the plunge depth separately. Their sum is where the
        // tool stands after plunging, and the next piece of path has to begin there.
        Moves.push_back({ TPocketMove::Start, { X, Y, Z + Tiefe }, {}, false, 0, K });
    }
    void Gerade(Extended X, Extended Y, Extended Z, Extended C, TCorrection K, int V) override
    {
        TRecordingMachine::Gerade(X, Y, Z, C, K, V);
        Moves.push_back({ TPocketMove::Line, { X, Y, Z }, {}, false, 0, K });
    }
    // Ebene is passed on but not kept with the move: the check reads every arc as lying in X and
    // Y, with z changing evenly along it.
    void Bogen(Extended X, Extended Y, Extended Z, Extended C, Extended XM, Extended YM, Extended ZM, bool CW,
        int Turns, TCorrection K, int V, int Ebene) override
    {
        TRecordingMachine::Bogen(X, Y, Z, C, XM, YM, ZM, CW, Turns, K, V, Ebene);
        Moves.push_back({ TPocketMove::Arc, { X, Y, Z }, { XM, YM, ZM }, CW, Turns, K });
    }
    void Ende(Extended X, Extended Y, Extended Z, int B, int A) override
    {
        TRecordingMachine::Ende(X, Y, Z, B, A);
        Moves.push_back({ TPocketMove::End, { X, Y, Z }, {}, false, 0, ck_keine });
    }
    // Grows until cleared. Both Machine helpers of the fixture clear it, so a test sees only the
    // moves of the pocket it ran last.
    std::vector<TPocketMove> Moves;
};

// A piece of the cut: a straight piece of the tool centre's path at its depths.
struct TPocketSeg {
    TVektor A;
    TVektor B;
};

// The tool centre's path as short straight pieces: arcs are walked in their direction
// from the point before, with their full turns.
std::vector<TPocketSeg> PocketPath(const std::vector<TPocketMove> &Moves)
{
    std::vector<TPocketSeg> path;
    // The current tool centre. It is no point before a Start and again after an End, so two
    // separate cuts are not joined by a piece that was never milled.
    TVektor at = KeinPunkt;
    for (const TPocketMove &m : Moves) {
        switch (m.Kind) {
        case TPocketMove::Start:
            at = m.P;
            // A piece of no length, so the plunge point itself is checked against the wall and
            // counts as cut even if the tool never moves sideways.
            path.push_back({ at, at });
            break;
        case TPocketMove::Line:
            path.push_back({ at, m.P });
            at = m.P;
            break;
        case TPocketMove::Arc: {
            // Both ends of an arc must lie on one circle about its centre. The samples below use
            // the start radius alone, so a wrong centre would otherwise show up only as a jump at
            // the arc's end.
            const Extended r0 = std::hypot(at.x - m.M.x, at.y - m.M.y);
            const Extended r1 = std::hypot(m.P.x - m.M.x, m.P.y - m.M.y);
            EXPECT_NEAR(r0, r1, 0.001) << "arc end not on its circle";
            const Extended a0 = std::atan2(at.y - m.M.y, at.x - m.M.x);
            const Extended a1 = std::atan2(m.P.y - m.M.y, m.P.x - m.M.x);
            // From angle 0 to a quarter turn, counterclockwise gives pi/2. Clockwise gives -pi/2,
            // which the loop below lifts to 3*pi/2, the long way round.
            Extended sweep = m.CW ? a0 - a1 : a1 - a0; // positive in the arc's direction
            while (sweep < 0)
                sweep += 2 * cPi;
            // An arc ending where it began is a full circle. With Turns set, the whole turns are
            // added below, so filling in 2*pi here as well would count one turn too many.
            if (sweep < 1e-9 && m.Turns == 0)
                sweep = 2 * cPi;
            sweep += 2 * cPi * m.Turns;
            // At most half a degree per piece: a quarter circle becomes 180 pieces. On a radius of
            // 90 the chord then lies less than 0.001 inside the arc, well within the 0.01 the
            // check allows. The minimum of 4 covers very short arcs.
            const int n = std::max(4, static_cast<int>(std::ceil(sweep / (0.5L * cPi / 180))));
            TVektor prev = at;
            for (int i = 1; i <= n; ++i) {
                const Extended t = static_cast<Extended>(i) / n;
                const Extended a = a0 + (m.CW ? -1 : 1) * sweep * t;
                // Depth is spread evenly over the sweep, so an arc whose end is deeper than its
                // start is followed as a helix.
                const TVektor q { m.M.x + r0 * std::cos(a), m.M.y + r0 * std::sin(a), at.z + (m.P.z - at.z) * t };
                path.push_back({ prev, q });
                prev = q;
            }
            // Continues from the programmed end and not from the last sample, so rounding does not
            // add up from arc to arc.
            at = m.P;
            break;
        }
        case TPocketMove::End: at = KeinPunkt; break;
        }
    }
    return path;
}

// Projects the point onto the piece and clamps the foot to its ends. For a piece from (0, 0) to
// (10, 0) and the point (13, 4), t is 1.3, clamped to 1, and the distance is 5. A piece of no
// length keeps t at 0 and gives the distance to its one point, which the plunge points rely on.
Extended PocketSegDistance(const TPocketSeg &S, Extended X, Extended Y)
{
    const Extended dx = S.B.x - S.A.x;
    const Extended dy = S.B.y - S.A.y;
    const Extended l2 = dx * dx + dy * dy;
    Extended t = l2 > 0 ? ((X - S.A.x) * dx + (Y - S.A.y) * dy) / l2 : 0;
    t = std::clamp(t, Extended(0), Extended(1));
    return std::hypot(X - (S.A.x + t * dx), Y - (S.A.y + t * dy));
}

// A pocket wall as a signed distance: negative inside. A rounded rectangle about
// (CX, CY) turned by Angle with half extents BX, BY and corner radius Rho; a circle is
// the rounded square whose corner radius is its half extent.
struct TPocketShape {
    // Angle is in radians. For a circle BX, BY and Rho are all the radius, which leaves no
    // straight sides.
    Extended CX = 0, CY = 0, Angle = 0, BX = 0, BY = 0, Rho = 0;

    // The corner radius is a parameter so that the same wall can be measured with its own corners,
    // or with the wider ones a round tool leaves. With half extents 50 and 25 and sharp corners,
    // the centre gives -25 and a point 3 and 4 beyond a corner gives 5.
    Extended Distance(Extended X, Extended Y, Extended CornerRadius) const
    {
        const Extended c = std::cos(Angle);
        const Extended s = std::sin(Angle);
        // Turns the point back into the rectangle's own axes and folds it into one quadrant, so a
        // single corner stands for all four.
        const Extended lx = std::fabs((X - CX) * c + (Y - CY) * s);
        const Extended ly = std::fabs(-(X - CX) * s + (Y - CY) * c);
        const Extended qx = lx - (BX - CornerRadius);
        const Extended qy = ly - (BY - CornerRadius);
        const Extended outside = std::hypot(std::max(qx, Extended(0)), std::max(qy, Extended(0)));
        // The first term is the distance outside the inner rectangle that the corner centres span,
        // the second the negative depth inside it. Subtracting the corner radius moves the zero
        // line out to the wall: with half extents 50 and 25 and radius 10, the point (50, 0) gives
        // 10 + 0 - 10 = 0.
        return outside + std::min(std::max(qx, qy), Extended(0)) - CornerRadius;
    }
};

// Every cutting piece at least the tool radius R inside the wall (within 0.01), and
// every point a disc of radius R inside the wall can reach cut at the full depth Z,
// sampled on a grid of Step.
void ExpectPocketCut(const std::vector<TPocketMove> &Moves, const TPocketShape &Wall, Extended R, Extended Z,
    Extended Step, bool Clear)
{
    const std::vector<TPocketSeg> path = PocketPath(Moves);
    ASSERT_FALSE(path.empty());
    int outside = 0;
    for (const TPocketSeg &s : path)
        for (const TVektor &p : { s.A, s.B }) {
            // Checked before the wall, because a comparison with NaN is false and such a point
            // would pass as being inside.
            ASSERT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
            // Points at or above the surface cut nothing and may lie anywhere. The counter stands
            // last in the condition, so it counts only real violations. The first three are
            // printed and the total is tested afterwards.
            if (p.z > 1e-9 && Wall.Distance(p.x, p.y, Wall.Rho) > -R + 0.01 && ++outside < 4)
                ADD_FAILURE() << "tool centre (" << double(p.x) << ", " << double(p.y) << ", " << double(p.z)
                              << ") less than the tool radius inside the wall";
        }
    EXPECT_EQ(outside, 0);
    // A pocket milled only along its wall leaves its core standing, so coverage is not asked of
    // it.
    if (!Clear)
        return;
    // What the tool cuts at the full depth: pieces with both ends there, and the deep end
    // of a piece that descends or rises.
    std::vector<TPocketSeg> deep;
    for (const TPocketSeg &s : path) {
        // A ramp or helix reaches the full depth only at one end, so only that end is kept, as a
        // single point. Counting the whole piece would mark ground that was cut too shallow.
        const bool a = std::fabs(s.A.z - Z) < 1e-6;
        const bool b = std::fabs(s.B.z - Z) < 1e-6;
        if (a && b)
            deep.push_back(s);
        else if (a || b)
            deep.push_back({ a ? s.A : s.B, a ? s.A : s.B });
    }
    ASSERT_FALSE(deep.empty());
    // A round tool leaves corners of at least its own radius. In a sharp 100 x 50 pocket a tool of
    // radius 5 cannot reach the point 0.1 from both walls: with reach 5 its distance is about 1.9,
    // so it is not demanded.
    const Extended reach = std::max(Wall.Rho, R);
    // Half the diagonal, so the square grid about the centre covers the wall at any angle. For 100
    // x 50 that is 55.9 to each side.
    const Extended span = std::hypot(Wall.BX, Wall.BY);
    const int n = static_cast<int>(std::ceil(2 * span / Step)) + 1;
    const Extended x0 = Wall.CX - span;
    const Extended y0 = Wall.CY - span;
    // Each piece marks the grid points within the tool's reach.
    std::vector<char> cut(static_cast<size_t>(n) * n, 0);
    // A little more than the radius, to take up the chords of the sampled arcs and rounding.
    const Extended tol = R + 0.01;
    for (const TPocketSeg &s : deep) {
        // Only the grid points in the piece's bounding box, widened by the tool, are tested. The
        // range is clamped to the grid because a piece may reach past its edge.
        const int i0 = std::max(0, static_cast<int>(std::floor((std::min(s.A.x, s.B.x) - tol - x0) / Step)));
        const int i1 = std::min(n - 1, static_cast<int>(std::ceil((std::max(s.A.x, s.B.x) + tol - x0) / Step)));
        const int j0 = std::max(0, static_cast<int>(std::floor((std::min(s.A.y, s.B.y) - tol - y0) / Step)));
        const int j1 = std::min(n - 1, static_cast<int>(std::ceil((std::max(s.A.y, s.B.y) + tol - y0) / Step)));
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                if (!cut[static_cast<size_t>(i) * n + j] && PocketSegDistance(s, x0 + i * Step, y0 + j * Step) <= tol)
                    cut[static_cast<size_t>(i) * n + j] = 1;
    }
    int missed = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const Extended x = x0 + i * Step;
            const Extended y = y0 + j * Step;
            // Points within 0.02 of the wall are left out, so that tolerance at the edge does not
            // decide the result. As above, three points are printed and the total is tested.
            if (Wall.Distance(x, y, reach) <= -0.02 && !cut[static_cast<size_t>(i) * n + j] && ++missed < 4)
                ADD_FAILURE() << "point (" << double(x) << ", " << double(y) << ") not cut";
        }
    EXPECT_EQ(missed, 0);
}

enum TPocketCorrection {
    pcControl, // the control corrects the radius
    pcPocket, // the strategies correct it (UsePocketCorrect)
    pcShrink // nobody: tool correction shrinks the pocket
};

// A test first sets up the machine with Machine(D, ...), then builds a pocket with Circle or Rect,
// calls Load and runs it with Machine(Pocket). The order matters: Circle and Rect copy the tool
// diameter that the first call leaves in FD, and Load takes its tools from that machine.
class PocketHandlerTest : public ::testing::Test
{
protected:
    // A default machine for tests that do not set up their own. Most tests call Machine again,
    // some once for each case.
    void SetUp() override { Machine(20, 0, pcControl); }

    // A machine with one router (class 1) of diameter D and clearing width Clear, and
    // a drill (class 0) of the same diameter.
    void Machine(Extended D, Extended Clear, TPocketCorrection Mode, bool Helix = false, Extended Infeed = 0)
    {
        // Tests call this repeatedly on the same machine object, so moves and text of the case
        // before have to go first.
        FMachine.Moves.clear();
        FMachine.Text().clear();
        FMachine.Setup(QStringLiteral("M"), QStringLiteral("SPF"), QString(), QStringLiteral("."), TNcFolders());
        GenTestSetAxes(FMachine.Config(), { -500, -500, -100 }, { 3000, 1500, 300 });
        FMachine.Config().SetEdgeCount(1);
        TEdgeRec edge;
        edge.EdgeId = 1;
        edge.Enabled = true;
        FMachine.Config().SetEdge(1, edge);
        FBoard.Anschlag = 1;
        FBoard.Dim = { 1200, 800, 40 };
        FMachine.SetWorkPieceCount(1);
        FMachine.SetWorkPiece(0, &FBoard);
        FMachine.SetAktWorkPieceIndex(0);
        // The three modes come down to two switches: the control corrects, or the strategies do.
        // With pcShrink both are off, which leaves the correction to the pocket object.
        FMachine.Caps().HasCorrect = Mode == pcControl;
        // The capability and the option are switched together, so a helix is either possible and
        // wanted or neither.
        FMachine.Caps().CanHelix = Helix;
        FMachine.Options().UsePocketHelix = Helix;
        FMachine.Options().UsePocketCorrect = Mode == pcPocket;
        TToolRec router = GenTestDrill(1, D);
        router.ToolClass = 1;
        router.Neigung = 90;
        // A clearing width of 0 means none is given. The expected ring steps in the tests below
        // are then 0.85 of the diameter, 17 for a 20 mm tool.
        router.Raeumbreite = Clear;
        router.Zustellung = Infeed;
        router.AnfahrDistX = 5;
        TToolRec drill = GenTestDrill(2, D);
        drill.Neigung = 90;
        FMachine.Config().SetTools({ router, drill });
        FD = D;
    }

    // Brings a pocket to the state the handler expects: side and workpiece, topology, tool
    // candidates, the chosen tool, then tool correction. Correction comes last because it works
    // with the chosen tool and, with pcShrink, changes the pocket's size. A failed assertion here
    // ends only this helper, not the calling test.
    template <class P> void Load(P &Pocket, int Tool = 1)
    {
        Pocket.SetSide(0);
        Pocket.SetWPDataId(0);
        Pocket.GetTopology(nullptr);
        Pocket.LoadTools(FMachine);
        for (TRefNode *node : Pocket.ToolList())
            if (static_cast<TToolPos *>(node)->ToolNr == Tool)
                Pocket.SetAktToolPos(static_cast<TToolPos *>(node));
        ASSERT_EQ(Pocket.Tool(), Tool);
        Pocket.ToolCorrection(FMachine);
    }

    std::unique_ptr<TNC_KT> Circle(Extended Radius, bool Tasche, Extended Depth = 10, int Gleichlauf = 0)
    {
        auto kt = std::make_unique<TNC_KT>();
        // Centre (400, 300) is fixed: CentredArcRadii and many expected coordinates are written
        // against it. Radius is the wall's, before any correction.
        kt->SetData({ 400, 300, 0 }, Depth, Radius, 50, 0);
        kt->SetTasche(Tasche);
        kt->SetGleichlauf(Gleichlauf);
        kt->Diameter = FD;
        return kt;
    }

    std::unique_ptr<TNC_RT> Rect(Extended W, Extended H, bool Tasche, Extended Angle = 0, Extended Radius = 0,
        Extended Depth = 10, int Gleichlauf = 0)
    {
        auto rt = std::make_unique<TNC_RT>();
        const TVektor c { 400, 300, 0 };
        // The corner function takes half extents, while SetWidth and SetHeight below take the full
        // ones. Corners and extents must describe the same rectangle, since the object holds both.
        const TPoint4 e = RechteckEcken(c, W / 2, H / 2, Angle);
        rt->SetData(c, e[0], e[1], e[2], e[3], Depth, 50, 0);
        rt->SetWidth(W);
        rt->SetHeight(H);
        rt->SetAngle(Angle);
        rt->SetRadius(Radius);
        rt->SetCenter(c);
        rt->SetTasche(Tasche);
        rt->SetGleichlauf(Gleichlauf);
        rt->Diameter = FD;
        return rt;
    }

    // Runs a loaded pocket through the handler and leaves its moves in FMachine.Moves. The
    // correction is fetched for the pocket's tool before the handler runs, the same order the
    // strategy test keeps before it asks for a strategy.
    void Machine(TNC_Pocket &Pocket)
    {
        FMachine.Moves.clear();
        FMachine.OpenNC();
        FMachine.GetKorrection(Pocket.Tool());
        Pocket.AdjustToolOrientation(FMachine);
        TNcPocketHandler handler(&FMachine);
        handler.Visit(&Pocket);
    }

    // The radii of the arcs about the pocket's centre, in the order written, once each.
    std::vector<Extended> CentredArcRadii() const
    {
        // Arcs with another centre, such as rounded corners or approaches off centre, are left
        // out. Radii are rounded to a millionth so that the arcs of one ring compare equal. Only
        // neighbours are merged, so a radius that returns later is listed again.
        std::vector<Extended> radii;
        for (const TPocketMove &m : FMachine.Moves)
            if (m.Kind == TPocketMove::Arc && std::hypot(m.M.x - 400, m.M.y - 300) < 1e-9) {
                const Extended r = std::round(std::hypot(m.P.x - 400, m.P.y - 300) * 1e6L) / 1e6L;
                if (radii.empty() || radii.back() != r)
                    radii.push_back(r);
            }
        return radii;
    }

    TPocketMachine FMachine;
    TWorkPieceData FBoard;
    Extended FD = 20;
};

} // namespace

// ----- the objects -------------------------------------------------------------------------

TEST_F(PocketHandlerTest, ToolCorrectionShrinksOnlyWhereNobodyElseCorrects)
{
    // The tool is 10 wide: where the object corrects, 100 x 50 becomes 90 x 40 and radius 30
    // becomes 25. In the last case the rectangle shrinks and the circle keeps its 30.
    const struct {
        TPocketCorrection Mode;
        bool Tasche;
        Extended Width, Height, Radius;
    } cases[] = {
        { pcShrink, true, 90, 40, 25 },
        { pcShrink, false, 90, 40, 25 },
        { pcControl, true, 100, 50, 30 },
        { pcPocket, true, 100, 50, 30 },
        // The wall of a frame is still shrunk by the object; the strategy takes it back.
        { pcPocket, false, 90, 40, 30 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " pocket " << c.Tasche);
        Machine(10, 0, c.Mode);
        auto rt = Rect(100, 50, c.Tasche);
        Load(*rt);
        EXPECT_NEAR(rt->Width(), c.Width, 1e-12);
        EXPECT_NEAR(rt->Height(), c.Height, 1e-12);
        // A width of 90 marks the shrunk cases. Half extents 45 and 20 about (400, 300) put one
        // corner at (355, 280) and the opposite one at (445, 320).
        if (c.Width == 90) {
            // Each corner 5 along both of its edges.
            EXPECT_NEAR(rt->PA().x, 355, 1e-9);
            EXPECT_NEAR(rt->PA().y, 280, 1e-9);
            EXPECT_NEAR(rt->PC().x, 445, 1e-9);
            EXPECT_NEAR(rt->PC().y, 320, 1e-9);
        }
        auto kt = Circle(30, c.Tasche);
        Load(*kt);
        EXPECT_NEAR(kt->Radius(), c.Radius, 1e-12);
    }
}

TEST_F(PocketHandlerTest, MovingARectangleKeepsItsShape)
{
    // The angle keeps the corners off the axes, so a corner that was rebuilt wrongly instead of
    // moved would show.
    auto rt = Rect(100, 50, true, 0.3L);
    const TVektor d { 12, -7, 1 };
    const TVektor a = rt->PA(), b = rt->PB(), c = rt->PC(), e = rt->PD(), m = rt->Center();
    rt->MoveDelta(d);
    // P0 is compared with the old centre because Rect passes the same point for both. Leaving out
    // one of the six points would tear the shape apart.
    const std::vector<std::pair<TVektor, TVektor>> moved { { a, rt->PA() }, { b, rt->PB() }, { c, rt->PC() },
        { e, rt->PD() }, { m, rt->Center() }, { m, rt->P0() } };
    for (const auto &[before, after] : moved) {
        EXPECT_NEAR(after.x - before.x, 12, 1e-12);
        EXPECT_NEAR(after.y - before.y, -7, 1e-12);
        EXPECT_NEAR(after.z - before.z, 1, 1e-12);
    }
    // Ownership goes from the returned pointer to the copy with release, so the object is freed
    // once. The comparisons after Assign are exact because the values are copied and not computed
    // again.
    auto copy = std::unique_ptr<TNC_RT>(static_cast<TNC_RT *>(rt->NewInstance().release()));
    copy->Assign(*rt);
    EXPECT_EQ(copy->PC().x, rt->PC().x);
    EXPECT_EQ(copy->PC().y, rt->PC().y);
    EXPECT_EQ(copy->Width(), 100);
    EXPECT_EQ(copy->Angle(), 0.3L);
}

TEST_F(PocketHandlerTest, ToolTestsOfBothShapes)
{
    // A drill of the circle's diameter: accepted one quality worse than the router;
    // never for a rectangle.
    Machine(20, 0, pcControl);
    auto kt = Circle(10, true);
    kt->SetWPDataId(0);
    kt->LoadTools(FMachine);
    ASSERT_EQ(kt->ToolListCount(), 2);
    const auto *first = static_cast<TToolPos *>(kt->ToolList().Head());
    const auto *second = first->NextPos();
    EXPECT_EQ(first->ToolNr, 1);
    EXPECT_EQ(second->ToolNr, 2);
    EXPECT_EQ(second->Quality, first->Quality + 1);

    // The smaller extent decides whether the router fits: 20 passes, 19 does not. The corner
    // radius may be at most half the smaller extent, so for 100 x 50 the limit of 25 is still
    // accepted and 25.5 refused.
    const struct {
        const char *Name;
        Extended W, H, CornerRadius;
        int Candidates;
    } rects[] = {
        { "100 x 20 takes the router only", 100, 20, 0, 1 },
        { "smaller extent 19 refuses a 20 mm router", 100, 19, 0, 0 },
        { "corner radius above half the smaller extent", 100, 50, 25.5, 0 },
        { "corner radius of half the smaller extent", 100, 50, 25, 1 },
    };
    for (const auto &c : rects) {
        SCOPED_TRACE(c.Name);
        auto rt = Rect(c.W, c.H, true, 0, c.CornerRadius);
        rt->SetWPDataId(0);
        rt->LoadTools(FMachine);
        EXPECT_EQ(rt->ToolListCount(), c.Candidates);
        if (c.Candidates == 0) {
            EXPECT_EQ(rt->MaxToolError, 4);
        }
    }
    // Radius 9 is 18 across, too narrow for both 20 mm tools.
    auto small = Circle(9, true);
    small->SetWPDataId(0);
    small->LoadTools(FMachine);
    EXPECT_EQ(small->ToolListCount(), 0);
}

TEST_F(PocketHandlerTest, RunningDirectionFollowsMillingDirectionAndTurn)
{
    // Gleichlauf 1 runs clockwise with a left-turning tool and 2 with a right-turning one. The
    // opposite pairs run counterclockwise. 0 gives clockwise for either turn.
    const struct {
        int Gleichlauf;
        bool TurnLeft;
        bool Clockwise;
    } cases[] = { { 1, true, true }, { 2, false, true }, { 0, false, true }, { 0, true, true },
        { 1, false, false }, { 2, true, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "Gleichlauf " << c.Gleichlauf << " left " << c.TurnLeft);
        Machine(20, 0, pcControl);
        TToolRec t = FMachine.Config().Tool(1);
        t.TurnLeft = c.TurnLeft;
        FMachine.Config().SetTools({ t });
        auto rt = Rect(200, 100, true, 0, 0, 10, c.Gleichlauf);
        Load(*rt);
        EXPECT_EQ(rt->Clockwise(), c.Clockwise);
        Machine(*rt);
        // The first feed move carries the correction side; every arc runs that way.
        const auto feed = std::find_if(FMachine.Moves.begin(), FMachine.Moves.end(),
            [](const TPocketMove &m) { return m.Kind == TPocketMove::Line && m.K != ck_keine; });
        ASSERT_NE(feed, FMachine.Moves.end());
        // Running clockwise inside a pocket keeps the wall on the left, so the tool stands to the
        // right of the contour.
        EXPECT_EQ(feed->K, c.Clockwise ? ck_rechts : ck_links);
    }
    // When the strategies correct, the path written is already the tool centre's. A correction
    // side in the output would offset it a second time.
    Machine(20, 0, pcPocket);
    auto rt = Rect(200, 100, true, 0, 0, 10, 1);
    Load(*rt);
    Machine(*rt);
    for (const TPocketMove &m : FMachine.Moves)
        EXPECT_TRUE(m.K == ck_aus || m.K == ck_keine);
}

// ----- strategies --------------------------------------------------------------------------

TEST_F(PocketHandlerTest, StrategyFollowsSizeToolAndMachine)
{
    using S = TNcPocketStrategy;
    // A is the radius for circles; A and B are the extents for rectangles. With a 20 mm tool the
    // limit for milling the wall alone is a width of 40: radius 20 is cleared even without Tasche
    // and radius 30 is framed, likewise 100 x 30 against 100 x 50. The shrunk 100 x 50 wall
    // arrives as 80 x 30 and must still count as 50 wide, or it would be cleared.
    const struct {
        const char *Name;
        TPocketCorrection Mode;
        bool Helix;
        bool Circle;
        Extended A, B;
        bool Tasche;
        S Want;
    } cases[] = {
        { "circle as wide as the tool", pcControl, false, true, 10, 0, true, S::CircDrill },
        { "circle wall", pcControl, false, true, 30, 0, false, S::CircFrame },
        { "small circle on a helix", pcControl, true, true, 15, 0, true, S::CircHelix },
        { "larger circle in rings even with helix", pcControl, true, true, 30, 0, true, S::CircSimple },
        { "circle wall no wider than twice the tool is cleared", pcControl, false, true, 20, 0, false, S::CircSimple },
        { "slot with Tasche", pcControl, false, false, 100, 20, true, S::RectGroove },
        { "slot without Tasche", pcControl, false, false, 100, 20, false, S::RectGroove },
        { "rectangle wall", pcControl, false, false, 100, 50, false, S::RectFrame },
        { "narrow wall is cleared", pcControl, false, false, 100, 30, false, S::RectSimple },
        // Sizes compared as walls also where tool correction shrank the pocket.
        { "shrunk circle as wide as the tool", pcShrink, false, true, 10, 0, true, S::CircDrill },
        { "shrunk circle twice the tool", pcShrink, false, true, 20, 0, true, S::CircSimple },
        { "shrunk slot", pcShrink, false, false, 100, 20, false, S::RectGroove },
        { "shrunk rectangle wall", pcShrink, false, false, 100, 50, false, S::RectFrame },
        { "pocket-corrected slot", pcPocket, false, false, 100, 20, true, S::RectGroove },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Machine(20, 0, c.Mode, c.Helix);
        if (c.Circle) {
            auto kt = Circle(c.A, c.Tasche);
            Load(*kt);
            FMachine.GetKorrection(kt->Tool());
            EXPECT_EQ(NcPocketStrategyOf(FMachine, *kt), c.Want);
        } else {
            auto rt = Rect(c.A, c.B, c.Tasche);
            Load(*rt);
            FMachine.GetKorrection(rt->Tool());
            EXPECT_EQ(NcPocketStrategyOf(FMachine, *rt), c.Want);
        }
    }
}

TEST_F(PocketHandlerTest, DepthPassesOfThePeckingStrategy)
{
    // A depth of 12 with infeed 5 gives 5 and 10 and a last pass cut short at 12. A count of 4
    // replaces the infeed by 12 / 4 = 3, and the item's own infeed of 4 goes before the tool's 5.
    // No infeed means one pass.
    const struct {
        Extended Depth, Infeed, DeltaTiefe;
        int DeltaCount;
        std::vector<Extended> Passes;
    } cases[] = {
        { 12, 5, 0, 0, { 5, 10, 12 } },
        { 10, 5, 0, 0, { 5, 10 } },
        { 12, 5, 0, 4, { 3, 6, 9, 12 } },
        { 12, 5, 4, 0, { 4, 8, 12 } },
        { 12, 0, 0, 0, { 12 } },
        { 3, 5, 0, 0, { 3 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << double(c.Depth) << " infeed " << double(c.Infeed));
        Machine(20, 0, pcControl, false, c.Infeed);
        // Radius 10 is exactly the tool's, which selects the pecking strategy.
        auto kt = Circle(10, true, c.Depth);
        kt->SetDeltaTiefe(c.DeltaTiefe);
        kt->SetDeltaCount(c.DeltaCount);
        Load(*kt);
        Machine(*kt);
        std::vector<Extended> passes;
        for (const TPocketMove &m : FMachine.Moves) {
            // Lines ending above depth 0 are the retracts between pecks; the rest are the passes,
            // which must stay on the centre.
            if (m.Kind == TPocketMove::Line && m.P.z > 0) {
                EXPECT_EQ(m.P.x, 400);
                EXPECT_EQ(m.P.y, 300);
                passes.push_back(m.P.z);
            }
        }
        ASSERT_EQ(passes.size(), c.Passes.size());
        for (size_t i = 0; i < passes.size(); ++i)
            EXPECT_NEAR(passes[i], c.Passes[i], 1e-12);
        EXPECT_EQ(FMachine.Moves.back().Kind, TPocketMove::End);
    }
}

// A pass count or an infeed typed wrong (100000000 passes, 0.0000001 mm for 1), or a
// clearing width of next to nothing, would write passes without end: beyond the bound
// the pocket is an item error naming the value, and nothing of it is written.
TEST_F(PocketHandlerTest, PassesBeyondTheBoundAreAnItemErrorAndNothingIsWritten)
{
    // Start and End enclose the reason text; a count between them is not compared. In the last
    // case 1000 passes and 4000 rings each stay under 100000, but their product of 4000000 does
    // not, so the bound has to be applied to the product.
    const struct {
        const char *Name;
        bool Rect;
        int DeltaCount;
        Extended DeltaTiefe, Infeed, Clear;
        const char *Start, *End;
    } cases[] = {
        { "pass count of a pecked circle", false, 100000000, 0, 0, 0, "Anzahl 100000000 ist größer als 100000", "" },
        { "pass count of a rectangle", true, 100000000, 0, 0, 0, "Anzahl 100000000 ist größer als 100000", "" },
        { "the item's infeed", true, 0, 0.0000001L, 0, 0, "Zustellung 0.0000001 mm: Anzahl ", " ist größer als 100000" },
        { "the tool's infeed", false, 0, 0, 0.0000001L, 0, "Zustellung 0.0000001 mm: Anzahl ", " ist größer als 100000" },
        { "clearing width of a rectangle", true, 0, 0, 0, 0.00001L, "Räumbreite 0.00001 mm: Anzahl ",
            " ist größer als 100000" },
        { "passes times rings", true, 1000, 0, 0, 0.01L, "1000 Zustellungen × 4000 Bahnen: Anzahl 4000000 ist größer als 100000", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Machine(20, c.Clear, pcControl, false, c.Infeed);
        std::unique_ptr<TNC_Pocket> pocket;
        if (c.Rect)
            pocket = Rect(200, 100, true);
        else
            pocket = Circle(10, true);
        pocket->SetDeltaTiefe(c.DeltaTiefe);
        pocket->SetDeltaCount(c.DeltaCount);
        // Lets the test tell that the skipped entry names this pocket.
        pocket->ElementId = 9;
        if (c.Rect)
            Load(static_cast<TNC_RT &>(*pocket));
        else
            Load(static_cast<TNC_KT &>(*pocket));
        Machine(*pocket);
        EXPECT_TRUE(FMachine.Moves.empty());
        ASSERT_EQ(FMachine.SkippedObjects().size(), 1u);
        EXPECT_EQ(FMachine.SkippedObjects()[0].ItemId, 9);
        const QString reason = FMachine.SkippedObjects()[0].Reason;
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.Start)) && reason.endsWith(QString::fromUtf8(c.End)))
            << reason.toStdString();
        // The working plane is the machine's again.
        EXPECT_EQ(FMachine.AktRotation(), 0);
    }
}

TEST_F(PocketHandlerTest, CircleRingsStepRoundedUpToATenth)
{
    // Last ring 50 with a 20 mm tool of clearing width 15, the control correcting.
    Machine(20, 15, pcControl);
    auto kt = Circle(50, true, 10);
    Load(*kt);
    Machine(*kt);
    // From the first ring at 15 to the last at 50 there are 35 mm. With at most 15 per step that
    // takes 3 steps of 11.67, rounded up to 11.7: 26.7 and 38.4. The fourth would be 50.1 and is
    // held at 50.
    const std::vector<Extended> want { 15, 26.7L, 38.4L, 50 };
    std::vector<Extended> radii = CentredArcRadii();
    ASSERT_GE(radii.size(), 4u);
    // Radii after the fourth belong to moves after the last ring was first reached and are not
    // compared.
    radii.resize(4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(radii[i], want[i], 1e-9);

    // The overrun on a last ring of 40: 0.3 radians past the half circle, running clockwise.
    Machine(20, 0, pcControl);
    auto small = Circle(40, true, 5);
    Load(*small);
    Machine(*small);
    const TPocketMove *overrun = nullptr;
    // Half circles about the centre end at y 300, so the first arc ending more than 1 away from it
    // is taken as the overrun.
    for (const TPocketMove &m : FMachine.Moves)
        if (m.Kind == TPocketMove::Arc && std::fabs(m.P.y - 300) > 1)
            overrun = overrun ? overrun : &m;
    ASSERT_NE(overrun, nullptr);
    const Extended angle = std::atan2(overrun->P.y - 300, overrun->P.x - 400);
    // The half circle ends at angle pi. Clockwise means a falling angle, so 0.3 radians further on
    // is pi - 0.3.
    EXPECT_NEAR(angle, cPi - 0.3L, 1e-12);
}

TEST_F(PocketHandlerTest, RectangleRingsAndClosingOverlap)
{
    // 200 x 100, 20 mm tool without clearing width, the control correcting: step 17
    // rounded to 15.8 over two rings.
    Machine(20, 0, pcControl);
    auto rt = Rect(200, 100, true);
    Load(*rt);
    Machine(*rt);
    // Distances from the centre, without sign, so that the opposite sides of a ring give one
    // value. Rounding to a millionth lets the exact search below find them.
    std::vector<Extended> halfX, halfY;
    for (const TPocketMove &m : FMachine.Moves)
        if (m.Kind == TPocketMove::Line) {
            const Extended x = std::round(std::fabs(m.P.x - 400) * 1e6L) / 1e6L;
            const Extended y = std::round(std::fabs(m.P.y - 300) * 1e6L) / 1e6L;
            if (std::find(halfX.begin(), halfX.end(), x) == halfX.end())
                halfX.push_back(x);
            if (std::find(halfY.begin(), halfY.end(), y) == halfY.end())
                halfY.push_back(y);
        }
    // Both extents grow by the same step: from 68.5 to 100 is 31.5, two steps of at most 17, so
    // 15.75 rounded up to 15.8. That gives 84.3, then 100 in place of 100.1. Across, the same
    // steps give 18.5, 34.3 and 50.
    for (Extended x : { 68.5L, 84.3L, 100.0L })
        EXPECT_NE(std::find(halfX.begin(), halfX.end(), x), halfX.end()) << double(x);
    for (Extended y : { 18.5L, 34.3L, 50.0L })
        EXPECT_NE(std::find(halfY.begin(), halfY.end(), y), halfY.end()) << double(y);
    // After the last ring on along the first side by the overlap of 29.
    const TPocketMove &back = FMachine.Moves[FMachine.Moves.size() - 3];
    // The overlap runs along the side at X 100 from its corner at Y 50, so it ends 50 - 29 = 21
    // from the centre line.
    EXPECT_NEAR(std::fabs(back.P.x - 400), 100, 1e-9);
    EXPECT_NEAR(std::fabs(back.P.y - 300), 50 - 29, 1e-9);

    // 50 wide and 100 high at angle 0: run with local X along the 100.
    auto tall = Rect(50, 100, true);
    Load(*tall);
    Machine(*tall);
    Extended spanX = 0, spanY = 0;
    for (const TPocketMove &m : FMachine.Moves) {
        spanX = std::max(spanX, std::fabs(m.P.x - 400));
        spanY = std::max(spanY, std::fabs(m.P.y - 300));
    }
    // The control corrects here, so the path written is the wall itself and reaches exactly the
    // half extents. Swapped values would mean the pocket was milled lying on its side.
    EXPECT_NEAR(spanX, 25, 1e-9);
    EXPECT_NEAR(spanY, 50, 1e-9);
}

TEST_F(PocketHandlerTest, CircleShrunkToAPointIsPeckedAndBelowIsReported)
{
    // A pocket exactly as wide as the nominal tool on a machine where nobody corrects:
    // tool correction leaves radius 0.
    Machine(20, 0, pcShrink);
    // Radius 10 less the tool radius of 10 leaves exactly 0, so every move has to stay on the
    // centre.
    auto kt = Circle(10, true, 8);
    Load(*kt);
    EXPECT_EQ(kt->Radius(), 0);
    Machine(*kt);
    ASSERT_FALSE(FMachine.Moves.empty());
    for (const TPocketMove &m : FMachine.Moves) {
        EXPECT_FALSE(std::isnan(m.P.x) || std::isnan(m.P.y) || std::isnan(m.P.z));
        EXPECT_EQ(m.P.x, 400);
        EXPECT_EQ(m.P.y, 300);
    }
    // A negative radius (no tool test lets one through, but the object must not write
    // NaN coordinates either way): nothing written, the object reported.
    Machine(20, 0, pcControl);
    // Load would fail its assertion here, since no tool is accepted. The tool position is
    // therefore put in by hand; the pocket takes ownership, and the pointer is fetched back
    // through FirstTool.
    auto negative = Circle(-1, true, 8);
    negative->SetSide(0);
    negative->SetWPDataId(0);
    negative->ElementId = 7;
    negative->InsertToolPos(std::make_unique<TToolPos>(1, 1, 0, 0, negative.get(), TVektor {}, TVektor {}));
    negative->SetAktToolPos(negative->FirstTool());
    Machine(*negative);
    EXPECT_EQ(NcPocketStrategyOf(FMachine, *negative), TNcPocketStrategy::None);
    EXPECT_TRUE(FMachine.Moves.empty());
    ASSERT_EQ(FMachine.SkippedObjects().size(), 1u);
    EXPECT_EQ(FMachine.SkippedObjects()[0].ItemId, 7);
}

// ----- geometric check ---------------------------------------------------------------------

TEST_F(PocketHandlerTest, PathsStayInsideAndClearEveryReachablePoint)
{
    // W is the diameter for a circle, whose H, Angle and Rho are not used. Clear 0 and Infeed 0
    // mean that no such value is given.
    struct TCase {
        TPocketCorrection Mode;
        Extended D, Clear;
        bool Circle;
        Extended W, H, Angle, Rho;
        int Gleichlauf;
        Extended Depth, Infeed;
        bool Tasche;
    };
    // pcControl does not appear, because there the path written is the wall's and not the tool
    // centre's, so the check of the tool radius would not apply. These fixed cases hold the edges:
    // slots as wide as the tool, a circle of the tool's diameter and walls without Tasche.
    std::vector<TCase> cases {
        { pcPocket, 10, 0, false, 100, 50, 0, 0, 0, 12, 5, true },
        { pcShrink, 10, 0, false, 100, 50, 0, 0, 0, 12, 5, true },
        { pcPocket, 20, 15, true, 120, 0, 0, 0, 0, 10, 0, true },
        { pcShrink, 20, 15, true, 120, 0, 0, 0, 2, 10, 0, true },
        { pcPocket, 20, 0, false, 200, 100, 0.5L, 30, 1, 6, 0, true },
        { pcShrink, 20, 0, false, 200, 100, -0.5L, 30, 2, 6, 0, true },
        { pcPocket, 10, 0, false, 100, 10, 0, 0, 0, 6, 2, true },
        { pcShrink, 10, 0, false, 100, 10, 0, 0, 0, 6, 2, false },
        { pcPocket, 10, 0, false, 100, 50, 0, 8, 0, 6, 0, false },
        { pcShrink, 10, 0, true, 80, 0, 0, 0, 1, 6, 2, false },
        { pcPocket, 10, 0, true, 10, 0, 0, 0, 0, 6, 2, true },
    };
    // A fixed seed repeats the same cases on every run, so a failure can be found again from the
    // trace below.
    std::mt19937 random(20261214);
    auto uniform = [&](Extended Lo, Extended Hi) {
        return Lo + (Hi - Lo) * std::uniform_real_distribution<double>(0, 1)(random);
    };
    const Extended diameters[] = { 6, 10, 20 };
    for (int i = 0; i < 40; ++i) {
        TCase c;
        // The different moduli mix mode, tool, shape, clearing width and direction over the 40
        // cases. Infeed follows the mode: with pcPocket the depth of 8 is cut at 3, 6 and 8, with
        // pcShrink in one pass.
        c.Mode = i % 2 == 0 ? pcPocket : pcShrink;
        c.D = diameters[i % 3];
        c.Clear = i % 4 == 0 ? 0 : std::round(uniform(0.3L, 0.8L) * c.D * 10) / 10;
        c.Circle = i % 5 < 2;
        // At least 1 mm more than the tool, so that a tool is always found.
        c.W = std::round(uniform(c.D + 1, 180) * 100) / 100;
        c.H = std::round(uniform(c.D + 1, 120) * 100) / 100;
        c.Angle = uniform(-cPi, cPi);
        // The corner radius is drawn up to half the smaller extent, the limit the tool test sets.
        c.Rho = i % 3 == 0 ? 0 : std::round(uniform(0, std::min(c.W, c.H) / 2) * 100) / 100;
        c.Gleichlauf = i % 3;
        c.Depth = 8;
        c.Infeed = i % 2 == 0 ? 3 : 0;
        c.Tasche = i % 7 != 3;
        cases.push_back(c);
    }
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Circle ? "circle " : "rectangle ") << double(c.W) << " x "
                                        << double(c.H) << " angle " << double(c.Angle) << " corner "
                                        << double(c.Rho) << " tool " << double(c.D) << " clear "
                                        << double(c.Clear) << " mode " << c.Mode << " Gleichlauf "
                                        << c.Gleichlauf << " pocket " << c.Tasche);
        Machine(c.D, c.Clear, c.Mode, false, c.Infeed);
        // Built from the nominal sizes and not read from the pocket, because with pcShrink Load
        // has already changed the pocket. The check has to measure against the real wall.
        TPocketShape wall { 400, 300, 0, 0, 0, 0 };
        std::unique_ptr<TNC_Pocket> pocket;
        if (c.Circle) {
            wall.BX = wall.BY = wall.Rho = c.W / 2;
            pocket = Circle(c.W / 2, c.Tasche, c.Depth, c.Gleichlauf);
            Load(static_cast<TNC_KT &>(*pocket));
        } else {
            wall.BX = c.W / 2;
            wall.BY = c.H / 2;
            wall.Angle = c.Angle;
            wall.Rho = c.Rho;
            pocket = Rect(c.W, c.H, c.Tasche, c.Angle, c.Rho, c.Depth, c.Gleichlauf);
            Load(static_cast<TNC_RT &>(*pocket));
        }
        Machine(*pocket);
        EXPECT_TRUE(FMachine.SkippedObjects().empty());
        // Half the clearing width, or half of 0.85 of the diameter if none is given, so that grid
        // points also fall between neighbouring rings.
        const Extended step = (c.Clear > 0 ? c.Clear : 0.85L * c.D) / 2;
        const Extended narrow = c.Circle ? c.W : std::min(c.W, c.H);
        // Clearing is also expected without Tasche when the pocket is no wider than twice the
        // tool, since the strategy then clears it instead of following the wall.
        ExpectPocketCut(FMachine.Moves, wall, c.D / 2, c.Depth, step, c.Tasche || narrow <= 2 * c.D);
    }
}
