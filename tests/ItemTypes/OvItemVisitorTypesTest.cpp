// The geometry visitor: drilling mirrors and through depths, rows on their grid, loops
// visited once per pass, grooves, pockets, panel and polylines; the cornice and ellipse
// geometry; the snap search.

#include "ItemTypes/OvItemVisitorTypes.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgWorkListManager.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ItemTypes/OvItemSnapVisitor.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ItemTypesTestItems.h"
#include "OvEllipseDistance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace
{

// One entry per OutDrilling call, in the order of the calls, so a test can check the sequence of
// bores as well as their number. Index tells which mirror image of the bore was emitted; 0 is the
// bore itself.
struct TDrill {
    int Side;
    TVektor P, D;
    int Index;
    double Depth;
};

struct TLine {
    int Side;
    TVektor A, B;
    // Panel outline and contour lines arrive with 0, while pocket edges and polyline segments
    // count from 1.
    int Number;
};

struct TPrio {
    int Side;
    double X, Y;
};

// Records what the visitor emits; AddLine and OutLine go to one list.
class TVisitorTypesRecorder : public TItemVisitor
{
public:
    std::vector<TDrill> Drills;
    std::vector<TLine> Lines;
    std::vector<TArcPiece> Arcs;
    std::vector<TPrio> Prios;
    std::vector<double> LoopValues; // the loop value at each drilling, when in a loop
    TItemLoop *Loop = nullptr;
    // The value is compared with the number of bores recorded so far, which is never negative, so
    // -1 switches the throwing off.
    int ThrowAt = -1;

    void OutDrilling(TItemBohrung *, int Side, const TVektor &P, const TVektor &D, int Index,
        Extended, Extended Depth, bool) override
    {
        // The test comes before the push, so the bore that raises the error is not recorded: with
        // ThrowAt 2 the third call throws and Drills keeps two entries.
        if (int(Drills.size()) == ThrowAt)
            throw Exception(QStringLiteral("stop"));
        Drills.push_back({ Side, P, D, Index, double(Depth) });
        // LoopValue is empty outside a pass, so LoopValues runs parallel to Drills only as long as
        // the bores emitted all lie inside the watched loop.
        if (Loop && Loop->LoopValue())
            LoopValues.push_back(*Loop->LoopValue());
    }
    void AddLine(TItemBase *, int Side, const TVektor &A, const TVektor &B, int N, int) override
    {
        Lines.push_back({ Side, A, B, N });
    }
    void OutLine(TItemBase *, int Side, const TVektor &A, const TVektor &B, int N, int) override
    {
        Lines.push_back({ Side, A, B, N });
    }
    void AddArc(TItemBase *, int, const TVektor &C, const TVektor &S, const TVektor &E, Extended,
        Extended, Extended R, Extended Sweep, int, int) override
    {
        // The order follows the members of TArcPiece: centre, start, end, radius, sweep. The two
        // values passed before the radius are dropped, since the tests get by with points and
        // sweep.
        Arcs.push_back({ C, S, E, R, Sweep });
    }
    void OutPriority(TItemBase *, int Side, Extended X, Extended Y) override
    {
        Prios.push_back({ Side, double(X), double(Y) });
    }
};

// Compares each coordinate on its own with a tolerance of 1e-9 and goes on after a miss, so one
// failure report shows all the coordinates that are off. The casts are there because the
// coordinates are not plain doubles.
void VisitorTypesExpectPoint(const TVektor &P, double X, double Y, double Z)
{
    EXPECT_NEAR(double(P.x), X, 1e-9);
    EXPECT_NEAR(double(P.y), Y, 1e-9);
    EXPECT_NEAR(double(P.z), Z, 1e-9);
}

// Holds a fresh panel of 600 x 400 x 19 for each test. The expected mirror points and through
// depths below are worked out from these three numbers, so changing them means recalculating the
// tables.
class VisitorTest : public ::testing::Test
{
protected:
    // Table tests call this again for each case to start with an empty board. The old board is
    // destroyed with its children, so item pointers from the previous case must not be used
    // afterwards.
    void SetUp() override
    {
        RegisterOvItemTypes();
        // The global panel size and the board's own size are set to the same figures, so the
        // expectations don't depend on which of the two a calculation uses.
        SetGlobalPanelSize(600, 400, 19);
        FBoard = std::make_unique<TItemPlatte>();
        FBoard->SetSize(600, 400, 19);
    }

    // Creates an item, hands its ownership to the given list or else to the board, and returns a
    // plain pointer for setting it up. The pointer lives only as long as the list that owns the
    // item.
    template <class T> T *Add(TItemBaseList *To = nullptr)
    {
        TItemBaseList *list = To ? To : FBoard.get();
        return static_cast<T *>(list->AddElement(std::make_unique<T>()));
    }

    // The board's children only (the panel's outline left out).
    void VisitChildren(TVisitorTypesRecorder &R) { R.VisitChildren(FBoard.get()); }

    // Owns the items of a test, directly or through nested groups, loops and contours.
    std::unique_ptr<TItemPlatte> FBoard;
};

} // namespace

// The index is a sum: 4 for a mirror in X, 2 for Y and 1 for Z. With all three on, the order 0, 4,
// 6, 7, 5, 2, 3, 1 reads as bore, X, XY, XYZ, XZ, Y, YZ, Z: each mirror is followed by its
// combinations with the later axes before the next one starts.
TEST_F(VisitorTest, DrillingMirrorsComeInTheirFixedOrder)
{
    struct TCase {
        const char *Name;
        bool X, Y, Z;
        std::vector<int> Indices;
    };
    const std::vector<TCase> cases {
        { "none", false, false, false, { 0 } },
        { "X and Z", true, false, true, { 0, 4, 5, 1 } },
        { "X and Y", true, true, false, { 0, 4, 6, 2 } },
        { "all three", true, true, true, { 0, 4, 6, 7, 5, 2, 3, 1 } },
        { "Y and Z", false, true, true, { 0, 2, 3, 1 } },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        auto *d = Add<TItemBohrung>();
        // The point lies off the middle of the panel in each direction, so no mirror image falls
        // onto the bore itself.
        d->Pos().SetRef(Vektor(100, 40, 0));
        d->SetMirX(c.X);
        d->SetMirY(c.Y);
        d->SetMirZ(c.Z);
        TVisitorTypesRecorder r;
        VisitChildren(r);
        std::vector<int> got;
        for (const TDrill &b : r.Drills)
            got.push_back(b.Index);
        // Comparing the whole list checks number, order and absence of duplicates at once.
        EXPECT_EQ(got, c.Indices);
        // One priority label, at the bore itself.
        ASSERT_EQ(r.Prios.size(), 1u);
        EXPECT_EQ(r.Prios[0].X, 100);
    }
}

// Mirroring reflects the point within the panel, x to 600 - x and z to 19 - z, and turns side and
// direction along with it. The bore at (0, 40, 9) on side 1 thus gives (600, 40, 9) on side 3 in
// X, and (0, 40, 10) still on side 1 in Z.
TEST_F(VisitorTest, MirroredBoresTakeTheMirroredPointSideAndDirection)
{
    auto *d = Add<TItemBohrung>();
    d->Pos().SetRef(Vektor(0, 40, 9));
    d->SetSide(1);
    d->SetDirection(Vektor(1, 0, 0));
    d->SetMirX(true);
    d->SetMirZ(true);
    TVisitorTypesRecorder r;
    VisitChildren(r);
    // Fatal on a wrong count, because the fixed subscripts below would otherwise read past the
    // end.
    ASSERT_EQ(r.Drills.size(), 4u);
    const TDrill &x = r.Drills[1]; // index 4: mirrored in X
    EXPECT_EQ(x.Index, 4);
    EXPECT_EQ(x.Side, 3);
    VisitorTypesExpectPoint(x.P, 600, 40, 9);
    VisitorTypesExpectPoint(x.D, -1, 0, 0);
    // The combined image keeps the side of the X mirror and adds only the change in height, 19 - 9
    // = 10.
    const TDrill &xz = r.Drills[2]; // index 5: X, then Z
    EXPECT_EQ(xz.Index, 5);
    EXPECT_EQ(xz.Side, 3);
    VisitorTypesExpectPoint(xz.P, 600, 40, 10);
    const TDrill &z = r.Drills[3];
    EXPECT_EQ(z.Index, 1);
    EXPECT_EQ(z.Side, 1);
    VisitorTypesExpectPoint(z.P, 0, 40, 10);
}

// A through bore takes its depth from the panel's extent along its axis: the thickness 19 from
// sides 0 and 5, the length 600 from sides 1 and 3, the width 400 from sides 2 and 4. Each start
// point lies on the face the bore enters.
TEST_F(VisitorTest, ThroughBoresReachTheOppositeFaceFromEverySide)
{
    struct TCase {
        const char *Name;
        int Side;
        TVektor P;
        double Depth;
    };
    const std::vector<TCase> cases {
        { "top", 0, Vektor(100, 40, 0), 19 },
        { "bottom", 5, Vektor(100, 40, 19), 19 },
        { "left end", 1, Vektor(0, 40, 9), 600 },
        { "right end", 3, Vektor(600, 40, 9), 600 },
        { "front", 2, Vektor(100, 0, 9), 400 },
        { "back", 4, Vektor(100, 400, 9), 400 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        auto *d = Add<TItemBohrung>();
        d->SetSide(c.Side);
        d->Pos().SetRef(c.P);
        // The depth of 5 matches none of the expected values, so a result of 5 would show that the
        // through flag was ignored.
        d->Depth().SetValue(5);
        d->SetThrough(true);
        TVisitorTypesRecorder r;
        VisitChildren(r);
        ASSERT_EQ(r.Drills.size(), 1u);
        EXPECT_NEAR(r.Drills[0].Depth, c.Depth, 1e-9);
        // Bottom bores carry no priority label.
        EXPECT_EQ(r.Prios.size(), c.Side == 5 ? 0u : 1u);
    }
    // A plain bore keeps its own depth.
    SetUp();
    // Through stays at its default here; the entered depth must come out unchanged.
    auto *d = Add<TItemBohrung>();
    d->Depth().SetValue(5);
    TVisitorTypesRecorder r;
    VisitChildren(r);
    ASSERT_EQ(r.Drills.size(), 1u);
    EXPECT_EQ(r.Drills[0].Depth, 5);
}

// Checks where a row puts its bores, which of them are dropped, and that each switched-on row slot
// yields its own bores and label.
TEST_F(VisitorTest, RowBoresSitOnTheirGridWithOneLabelPerRow)
{
    struct TCase {
        const char *Name;
        int AdjType;
        double Grid;
        // With this flag the number of bores comes from Count; without it the row is filled from
        // the grid, and Count 0 has no effect.
        bool CCount;
        int Count;
        double X;
        std::vector<int> Rows; // switched-on row slots
        std::vector<double> Xs; // bores of one row
        size_t Prios;
    };
    // In the two-row case the grid of 200 runs 100, 300, 500 and stops there, as 700 lies beyond
    // the panel's 600. In the last case three bores with grid 50 would stand at -30, 20 and 70;
    // the one at -30 is left out and the label goes with it. A grid of 0 leaves a single bore at
    // the position instead of an endless row.
    const std::vector<TCase> cases {
        // Trunc(2 * 100 / 32) + 1 = 7 bores, centred about 100: from 100 - 96 = 4.
        { "centred", 1, 32, false, 0, 100, {}, { 4, 36, 68, 100, 132, 164, 196 }, 1 },
        { "grid 0", 0, 0, false, 0, 100, {}, { 100 }, 1 },
        { "two rows", 0, 200, false, 0, 100, { 1, 3 }, { 100, 300, 500 }, 2 },
        // The first bore lies off the panel: its row has no label.
        { "first bore outside", 0, 50, true, 3, -30, {}, { 20, 70 }, 0 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        auto *row = Add<TItemLochreihe>();
        row->Pos().SetRef(Vektor(c.X, 40, 0));
        row->Margin().SetValue(0);
        row->Diameter().SetValue(8);
        row->SetAdjType(c.AdjType);
        row->Grid().SetValue(c.Grid);
        row->SetC_Count(c.CCount);
        row->Count().SetValue(c.Count);
        for (int slot : c.Rows) {
            // The slot number is worked into the offset, 10 for slot 1 and 30 for slot 3, so that
            // a label's Y tells which row it belongs to.
            row->PosA(slot).SetPosRef(0, QString(), 10 * slot);
            row->SetChkA(slot, true);
        }
        TVisitorTypesRecorder r;
        VisitChildren(r);
        // A row with no slot switched on still counts as one row, the one at the item's own
        // position.
        const size_t rows = c.Rows.empty() ? 1 : c.Rows.size();
        ASSERT_EQ(r.Drills.size(), c.Xs.size() * rows);
        for (size_t i = 0; i < r.Drills.size(); ++i) {
            // Bores arrive row by row, so the remainder restarts the expected X values with each
            // row: with three values, bore 3 is compared with Xs[0] again.
            EXPECT_NEAR(double(r.Drills[i].P.x), c.Xs[i % c.Xs.size()], 1e-9) << i;
            EXPECT_EQ(r.Drills[i].Index, 0);
        }
        ASSERT_EQ(r.Prios.size(), c.Prios);
        // The case with the first bore off the panel has no label, so there is no element 0 to
        // look at.
        if (c.Prios > 0) {
            EXPECT_NEAR(r.Prios[0].X, c.Xs[0], 1e-9);
        }
        // The second label must come from slot 3, whose offset is 30; the slots are visited in
        // ascending order.
        if (c.Rows.size() == 2) {
            EXPECT_EQ(r.Prios[1].Y, 30);
        }
    }
}

// The children of a loop are visited once per value, with the loop variable set for that pass. The
// final value is included when a step lands on it, and a pass beyond it is not run: 0 to 1 in
// steps of 0.3 ends at 0.9, as 1.2 would be too far. Equal initial and final values give no pass.
TEST_F(VisitorTest, LoopChildrenRunOncePerPassWithTheirValue)
{
    struct TCase {
        const char *Name;
        double From, To, Step;
        bool Reversed;
        std::vector<double> Values;
    };
    const std::vector<TCase> cases {
        { "three passes", 1, 3, 1, false, { 1, 2, 3 } },
        // 0.1 has no exact binary form: a running sum would end at 0.30000000000000004
        // and lose the last pass.
        { "tenths", 0, 0.3, 0.1, false, { 0, 0.1, 0.2, 0.3 } },
        { "uneven step", 0, 1, 0.3, false, { 0, 0.3, 0.6, 0.9 } },
        { "reversed", 0, 4, 2, true, { 4, 2, 0 } },
        { "no pass", 5, 5, 1, false, {} },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        TSimpleVariables context;
        // The board passes expressions to this evaluator, which is needed to work out the bore's
        // X. The handler keeps only a reference, so context has to exist whenever an expression is
        // evaluated in this case.
        FBoard->SetOnEvaluate([&context](IInterface *Sender, const QString &E, QVariant &R) {
            context.Evaluate(Sender, E, R);
        });
        auto *loop = Add<TItemLoop>();
        loop->InitialValue().SetValue(c.From);
        loop->FinalValue().SetValue(c.To);
        loop->StepValue().SetValue(c.Step);
        loop->SetReversed(c.Reversed);
        auto *d = Add<TItemBohrung>(loop);
        d->Pos().SetRef(Vektor(0, 40, 0));
        // The position depends on the loop variable idx, which makes a value left over from an
        // earlier pass visible: pass value 2 must give x = 210.
        d->Pos().PosX().SetExpression(QStringLiteral("100*idx+10"));
        TVisitorTypesRecorder r;
        // Set before the walk, since the recorder reads the loop's value at the moment each bore
        // is emitted.
        r.Loop = loop;
        VisitChildren(r);
        // The count has to be right before the element checks, because they use the same index for
        // the bores and the expected values.
        ASSERT_EQ(r.Drills.size(), c.Values.size());
        for (size_t i = 0; i < c.Values.size(); ++i) {
            EXPECT_NEAR(r.LoopValues[i], c.Values[i], 1e-12) << i;
            // The child was evaluated afresh for the pass.
            EXPECT_NEAR(double(r.Drills[i].P.x), 100 * c.Values[i] + 10, 1e-9) << i;
        }
        // The walk must leave the loop closed, or later evaluations would go on seeing the value
        // of the last pass.
        EXPECT_FALSE(loop->InLoop());
        // Afterwards the child reads the loop variable as outside any pass again.
        EXPECT_NEAR(
            double(d->GetRefPoint(d->Pos()).x), 100 * (c.Reversed ? c.To : c.From) + 10, 1e-9);
    }
}

// An exception from an output method passes through the visitor to the caller and cuts the walk
// short. The loop's pass state must still be reset on the way out, which InLoop and the second
// walk check.
TEST_F(VisitorTest, AnOutputErrorEndsTheWalkAndClosesTheLoop)
{
    auto *loop = Add<TItemLoop>();
    loop->FinalValue().SetValue(5);
    Add<TItemBohrung>(loop);
    TVisitorTypesRecorder r;
    // Stops in the third pass, when the loop is open and two bores are already recorded.
    r.ThrowAt = 2;
    EXPECT_THROW(VisitChildren(r), Exception);
    EXPECT_EQ(r.Drills.size(), 2u);
    EXPECT_FALSE(loop->InLoop());
    // The loop can be visited again.
    TVisitorTypesRecorder again;
    VisitChildren(again);
    // Six bores for a final value of 5: the second walk starts from the beginning and does not
    // resume at the pass that failed.
    EXPECT_EQ(again.Drills.size(), 6u);
}

// The correction decides where the groove's width of 10 lies in relation to the line from P0 to
// P1: 0 puts half on each side (95 to 105), 1 all of it to the left of the direction of travel
// (100 to 110), 2 all of it to the right (90 to 100).
TEST_F(VisitorTest, GrooveOutlineFollowsTheCorrection)
{
    struct TCase {
        const char *Name;
        int Correct;
        double Y1, Y2; // first and second edge
    };
    const std::vector<TCase> cases {
        { "centred", 0, 95, 105 },
        { "left", 1, 100, 110 },
        { "right", 2, 90, 100 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        auto *n = Add<TItemNut>();
        n->P0().SetRef(Vektor(100, 100, 0));
        n->P1().SetRef(Vektor(300, 100, 0));
        n->Width().SetValue(10);
        n->Correct().SetValue(c.Correct);
        TVisitorTypesRecorder r;
        VisitChildren(r);
        // Four lines form a closed outline: along the first edge, across the P1 end, back along
        // the second edge and across the P0 end to the starting point.
        ASSERT_EQ(r.Lines.size(), 4u);
        VisitorTypesExpectPoint(r.Lines[0].A, 100, c.Y1, 0);
        VisitorTypesExpectPoint(r.Lines[0].B, 300, c.Y1, 0);
        VisitorTypesExpectPoint(r.Lines[1].B, 300, c.Y2, 0);
        VisitorTypesExpectPoint(r.Lines[2].B, 100, c.Y2, 0);
        VisitorTypesExpectPoint(r.Lines[3].B, 100, c.Y1, 0);
        // The same edges as two lines from the P0 end to the P1 end, with the end depths.
        n->P0().SetRef(Vektor(100, 100, -4));
        n->P1().SetRef(Vektor(300, 100, -9));
        TVektor a0, a1, b0, b1;
        Extended z0 = 0, z1 = 0;
        // Unlike the outline, where the second edge runs backwards, both edges are returned here
        // in the direction from P0 to P1. The end depths come from the z of the two reference
        // points, so a groove that slopes from -4 to -9 keeps both values.
        TItemVisitor::GetNutEdges(n, a0, a1, b0, b1, z0, z1);
        VisitorTypesExpectPoint(a0, 100, c.Y1, -4);
        VisitorTypesExpectPoint(a1, 300, c.Y1, -9);
        VisitorTypesExpectPoint(b0, 100, c.Y2, -4);
        VisitorTypesExpectPoint(b1, 300, c.Y2, -9);
        EXPECT_DOUBLE_EQ(static_cast<double>(z0), -4);
        EXPECT_DOUBLE_EQ(static_cast<double>(z1), -9);
    }
}

// The pocket's reference point is its centre: 300 ± 100/2 gives x from 250 to 350, and 200 ± 50/2
// gives y from 175 to 225. The corners are reported at z = 8, the pocket's depth below a reference
// at z = 0.
TEST_F(VisitorTest, PocketCornersAtDepthAndPanelOutline)
{
    auto *p = Add<TItemRT>();
    p->P0().SetRef(Vektor(300, 200, 0));
    p->Width().SetValue(100);
    p->Height().SetValue(50);
    p->Depth().SetValue(8);
    TVisitorTypesRecorder r;
    // Visiting the board as an item, not just its children, is what brings in the panel's own
    // outline.
    r.VisitItem(FBoard.get());
    // The panel first, then the pocket.
    ASSERT_EQ(r.Lines.size(), 8u);
    VisitorTypesExpectPoint(r.Lines[0].A, 0, 0, 0);
    VisitorTypesExpectPoint(r.Lines[1].A, 600, 0, 0);
    VisitorTypesExpectPoint(r.Lines[2].A, 600, 400, 0);
    VisitorTypesExpectPoint(r.Lines[3].A, 0, 400, 0);
    VisitorTypesExpectPoint(r.Lines[4].A, 250, 175, 8);
    VisitorTypesExpectPoint(r.Lines[5].A, 350, 175, 8);
    VisitorTypesExpectPoint(r.Lines[6].A, 350, 225, 8);
    VisitorTypesExpectPoint(r.Lines[7].A, 250, 225, 8);
    // The line number tells the two outlines apart: 0 on each panel line, 1 to 4 round the pocket.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r.Lines[size_t(i)].Number, 0);
        EXPECT_EQ(r.Lines[size_t(i) + 4].Number, i + 1);
    }
}

// The points are relative to the polyline's position, so the last one comes out at (10 + 100, 20 +
// 50) = (110, 70). Three points make two segments.
TEST_F(VisitorTest, PolylineSegmentsAreNumberedFromOne)
{
    auto *pl = Add<TItemPolyline>();
    pl->Position().SetRef(Vektor(10, 20, 0));
    pl->SetCount(3);
    pl->SetPunkt(0, Vektor(0, 0, 0));
    pl->SetPunkt(1, Vektor(100, 0, 0));
    pl->SetPunkt(2, Vektor(100, 50, 0));
    // A single point has no segment; it must add no line and leave the numbering of the other
    // polyline alone.
    auto *single = Add<TItemPolyline>();
    single->SetCount(1);
    TVisitorTypesRecorder r;
    VisitChildren(r);
    ASSERT_EQ(r.Lines.size(), 2u);
    VisitorTypesExpectPoint(r.Lines[0].A, 10, 20, 0);
    VisitorTypesExpectPoint(r.Lines[1].B, 110, 70, 0);
    EXPECT_EQ(r.Lines[0].Number, 1);
    EXPECT_EQ(r.Lines[1].Number, 2);
}

// The contour hands its elements on one by one, each through the output method for its kind, with
// the coordinates unchanged.
TEST_F(VisitorTest, ArcsAndLinesOfAContourPassThroughAddArcAndAddLine)
{
    auto *k = Add<TItemKontur>();
    auto *l = Add<TItemLine>(k);
    l->P0().SetRef(Vektor(0, 100, 0));
    l->P1().SetRef(Vektor(200, 100, 0));
    auto *a = Add<TItemArc>(k);
    // Takes start, centre and an angle in degrees; the visitor reports the sweep in radians. From
    // (200, 100), a quarter turn round (100, 100) ends at (100, 200), and going from +X towards +Y
    // counts as positive.
    a->SetData1(Vektor(200, 100, 0), Vektor(100, 100, 0), false, 90);
    TVisitorTypesRecorder r;
    VisitChildren(r);
    ASSERT_EQ(r.Lines.size(), 1u);
    VisitorTypesExpectPoint(r.Lines[0].A, 0, 100, 0);
    VisitorTypesExpectPoint(r.Lines[0].B, 200, 100, 0);
    EXPECT_EQ(r.Lines[0].Number, 0);
    ASSERT_EQ(r.Arcs.size(), 1u);
    VisitorTypesExpectPoint(r.Arcs[0].Centre, 100, 100, 0);
    VisitorTypesExpectPoint(r.Arcs[0].Start, 200, 100, 0);
    VisitorTypesExpectPoint(r.Arcs[0].End, 100, 200, 0);
    EXPECT_NEAR(double(r.Arcs[0].Radius), 100, 1e-9);
    EXPECT_NEAR(double(r.Arcs[0].Sweep), double(Pi / 2), 1e-9);
}

// With both ratios set, the cornice is emitted as three arcs, each starting where the one before
// ended. With Ratio2 at 0 the arcs give way to one straight line from P0 to P1.
TEST_F(VisitorTest, CorniceIsThreeJoinedArcsOrOneLine)
{
    auto *c = Add<TItemCornice>();
    c->P0().SetRef(Vektor(100, 100, 0));
    c->P1().SetRef(Vektor(200, 100, 0));
    c->Height().SetValue(10);
    c->Ratio1().SetValue(1);
    c->Ratio2().SetValue(2);
    TVisitorTypesRecorder r;
    VisitChildren(r);
    ASSERT_EQ(r.Arcs.size(), 3u);
    EXPECT_TRUE(r.Lines.empty());
    VisitorTypesExpectPoint(r.Arcs[0].Start, 100, 100, 0);
    VisitorTypesExpectPoint(r.Arcs[2].End, 200, 100, 0);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_NEAR(double(Abstand2D(r.Arcs[i].Start, r.Arcs[i - 1].End)), 0, 1e-9);
    ASSERT_EQ(r.Prios.size(), 1u);
    // The single label stands at the cornice's start point, P0.
    EXPECT_EQ(r.Prios[0].X, 100);

    c->Ratio2().SetValue(0);
    // A second recorder is needed because the first still holds the three arcs, and nothing clears
    // it between walks.
    TVisitorTypesRecorder line;
    VisitChildren(line);
    EXPECT_TRUE(line.Arcs.empty());
    ASSERT_EQ(line.Lines.size(), 1u);
    VisitorTypesExpectPoint(line.Lines[0].B, 200, 100, 0);
}

namespace
{

// The largest distance of the pieces' points (21 along each arc) from the ellipse.
double VisitorTypesLargestOff(double A, double B, double CX, double CY, const std::vector<TArcPiece> &Pieces)
{
    // With no pieces the result is 0, which looks like a perfect fit, so a caller should make sure
    // first that the list is not empty.
    double most = 0;
    for (const TArcPiece &p : Pieces)
        for (int k = 0; k <= 20; ++k) {
            // Turns the arc's start round its centre by k twentieths of the sweep; k = 0 gives the
            // start and k = 20 the end, so the joints are measured too.
            const TVektor q = DrehePunkt(p.Start, p.Centre, p.Sweep * k / 20);
            // The distance function works with an ellipse centred on the origin, so the centre is
            // subtracted from the point first.
            most = std::max(most, OvEllipseDistance(A, B, double(q.x) - CX, double(q.y) - CY));
        }
    return most;
}

} // namespace

// A document that sets no ellipse precision: the quarter 100 x 40 round (300, 200) is
// approximated within 0.1 of the ellipse (one biarc, as an unlimited tolerance gives, lies
// 1.58 off it and measures 114.910). Its length, the integral of the speed
// sqrt(100^2 sin^2 t + 40^2 cos^2 t) over the quarter (midpoint rule), is 115.0656; the
// arcs' within 0.05 of it.
TEST_F(VisitorTest, EllipseItemWithoutPrecisionStaysWithinTheDefaultBound)
{
    auto *e = Add<TItemEllipse>();
    e->PCenter().SetRef(Vektor(300, 200, 0));
    e->Radius1().SetValue(100);
    e->Radius2().SetValue(40);
    // Precondition of the test: a resolution of 0 means that no precision is set, so the default
    // bound has to take effect.
    ASSERT_EQ(double(e->Resolution()), 0);
    TVisitorTypesRecorder r;
    VisitChildren(r);
    // More than two arcs rules out the single biarc, which consists of two.
    ASSERT_GT(r.Arcs.size(), 2u);
    // The chain runs from the end of the first axis, 300 + 100, to the end of the second, 200 +
    // 40.
    VisitorTypesExpectPoint(r.Arcs.front().Start, 400, 200, 0);
    VisitorTypesExpectPoint(r.Arcs.back().End, 300, 240, 0);
    EXPECT_LE(VisitorTypesLargestOff(100, 40, 300, 200, r.Arcs), 0.1);
    double length = 0;
    // The length of an arc is radius times sweep; the absolute value makes it independent of the
    // turning sense.
    for (const TArcPiece &p : r.Arcs)
        length += double(std::fabs(p.Radius * p.Sweep));
    double quarter = 0;
    const int n = 100000;
    for (int k = 0; k < n; ++k) {
        // The angle in the middle of step k; the steps divide the quarter turn into n equal parts.
        const double t = (k + 0.5) * std::numbers::pi / 2 / n;
        quarter += std::hypot(100 * std::sin(t), 40 * std::cos(t)) * std::numbers::pi / 2 / n;
    }
    // Checks the reference value itself against the figure worked out beforehand, so that a slip
    // in the integration can't hide an error in the arcs.
    EXPECT_NEAR(quarter, 115.0656, 0.0001);
    EXPECT_NEAR(length, quarter, 0.05);
}

// The chain starts at the end of the longer axis, whichever radius that is, and runs to the end of
// the shorter one. If the second axis is longer, it goes from (300, 300) to (350, 200), which
// turns backwards. A negative radius mirrors the quarter and reverses the sense too.
TEST_F(VisitorTest, EllipseItemIsApproximatedOnItsOwnAxes)
{
    struct TCase {
        const char *Name;
        double R1, R2;
        TVektor Start, End;
        int Sense; // sign of the sweeps; 0: no arcs expected
    };
    const std::vector<TCase> cases {
        { "first axis longer", 100, 50, Vektor(400, 200, 0), Vektor(300, 250, 0), 1 },
        { "second axis longer", 50, 100, Vektor(300, 300, 0), Vektor(350, 200, 0), -1 },
        { "first axis negative", -100, 50, Vektor(200, 200, 0), Vektor(300, 250, 0), -1 },
        { "circle", 60, 60, Vektor(360, 200, 0), Vektor(300, 260, 0), 1 },
        { "degenerate", 100, 0.0005, Vektor(0, 0, 0), Vektor(0, 0, 0), 0 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        TSimpleVariables context;
        FBoard->SetOnEvaluate([&context](IInterface *Sender, const QString &E, QVariant &R) {
            context.Evaluate(Sender, E, R);
        });
        auto *g = Add<TItemGruppe>();
        // The precision is set as a parameter of the enclosing group, not on the ellipse. The
        // assertion on Resolution below makes sure that it reaches the child before the arcs are
        // judged by it.
        g->SetParams({ QStringLiteral("_SystemEllipsePrecision=0.01") });
        auto *e = Add<TItemEllipse>(g);
        e->PCenter().SetRef(Vektor(300, 200, 0));
        e->Radius1().SetValue(c.R1);
        e->Radius2().SetValue(c.R2);
        ASSERT_NEAR(double(e->Resolution()), 0.01, 1e-12);
        TVisitorTypesRecorder r;
        VisitChildren(r);
        // With a half axis of only 0.0005 nothing is emitted at all, neither arcs nor a line in
        // their place.
        if (c.Sense == 0) {
            EXPECT_TRUE(r.Arcs.empty());
            EXPECT_TRUE(r.Lines.empty());
            continue;
        }
        ASSERT_FALSE(r.Arcs.empty());
        VisitorTypesExpectPoint(r.Arcs.front().Start, double(c.Start.x), double(c.Start.y), 0);
        VisitorTypesExpectPoint(r.Arcs.back().End, double(c.End.x), double(c.End.y), 0);
        // The longer and the shorter half axis without sign, so the checks below serve every case
        // of the table.
        const double a = std::max(std::fabs(c.R1), std::fabs(c.R2));
        const double b = std::min(std::fabs(c.R1), std::fabs(c.R2));
        for (const TArcPiece &p : r.Arcs) {
            EXPECT_EQ(p.Sweep > 0 ? 1 : -1, c.Sense);
            // The middle of every arc lies on the ellipse within the tolerance.
            const TVektor m = DrehePunkt(p.Start, p.Centre, p.Sweep / 2);
            const double x = double(m.x) - 300, y = double(m.y) - 200;
            // The normalised radius is 1 exactly on the ellipse, above 1 outside and below 1
            // inside. Each coordinate is divided by the half axis in its own direction, which is
            // why the choice depends on which radius is longer.
            const double f = std::fabs(c.R1) >= std::fabs(c.R2) ? std::hypot(x / a, y / b)
                                                                : std::hypot(x / b, y / a);
            // Multiplying by the shorter half axis turns the ratio back into a length: with b =
            // 50, a factor of 1.0002 stands for 0.01.
            EXPECT_LT(std::fabs(f - 1) * b, 0.01 + 1e-6);
        }
        // The circle is left out, as one arc is enough for it.
        if (a - b > 1) {
            EXPECT_GT(r.Arcs.size(), 2u);
        }
    }
}

// Tests the approximation directly, without items: centred on the origin, from (A, 0) to (0, B). A
// smaller tolerance needs more pieces, so the table gives a lower bound and no exact count.
TEST(VisitorGeometry, EllipseQuarterIsAChainOfArcsWithinTheTolerance)
{
    struct TCase {
        const char *Name;
        double A, B, Tol;
        size_t MinPieces;
    };
    for (const TCase &c :
        std::vector<TCase> { { "coarse", 100, 50, 1, 2 }, { "fine", 100, 50, 0.001, 4 },
            { "flat", 300, 10, 0.01, 4 }, { "no limit", 100, 50, 0, 2 },
            { "default bound", 100, 40, double(cEllipseDefaultTolerance), 3 } }) {
        SCOPED_TRACE(c.Name);
        const std::vector<TEllipsePiece> pieces = EllipseQuarter(c.A, c.B, c.Tol);
        ASSERT_GE(pieces.size(), c.MinPieces);
        VisitorTypesExpectPoint(pieces.front().Arc.Start, c.A, 0, 0);
        VisitorTypesExpectPoint(pieces.back().Arc.End, 0, c.B, 0);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const TArcPiece &p = pieces[i].Arc;
            // The first piece has no predecessor; its start was already compared with (A, 0).
            if (i > 0) {
                EXPECT_NEAR(double(Abstand2D(p.Start, pieces[i - 1].Arc.End)), 0, 1e-9);
            }
            // A straight piece has no sweep to check, and a tolerance of 0 means no limit, so
            // there is nothing to measure against. Ends and joints are checked in those cases as
            // well.
            if (!pieces[i].IsArc || c.Tol <= 0)
                continue;
            // The quarter runs from +X to +Y, so each arc must turn the positive way; a negative
            // sweep would mean that the chain doubles back.
            EXPECT_GT(double(p.Sweep), 0);
            // The arc's middle stays within the tolerance of the ellipse.
            const TVektor m = DrehePunkt(p.Start, p.Centre, p.Sweep / 2);
            const double f = std::hypot(double(m.x) / c.A, double(m.y) / c.B);
            EXPECT_LT(std::fabs(f - 1) * c.B, c.Tol + 1e-6) << i;
            // So does every point of it.
            EXPECT_LE(VisitorTypesLargestOff(c.A, c.B, 0, 0, { p }), c.Tol + 1e-6) << i;
        }
    }
    // A circle is one quarter arc; a degenerate ellipse nothing.
    const std::vector<TEllipsePiece> circle = EllipseQuarter(50, 50, 0.01);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_TRUE(circle[0].IsArc);
    EXPECT_NEAR(double(circle[0].Arc.Sweep), double(Pi / 2), 1e-12);
    // A half axis this small yields an empty list, so callers must not assume that there is a
    // first piece.
    EXPECT_TRUE(EllipseQuarter(50, 0.0005, 0.01).empty());
}

// ----- Snapping -----------------------------------------------------------------------------

namespace
{

// A target that lies at a fixed distance and snaps to its own point.
class TSnapTarget : public TTestItem, public virtual IItemSnapIn
{
public:
    TSnapTarget(Extended ADistance, const TVektor &APoint)
        : FDist(ADistance)
        , FPoint(APoint)
    {
    }
    // Distance goes in as the best distance so far and comes out smaller if this target wins. That
    // is how one variable serves as both the search radius and the comparison between targets.
    bool SnapIn(TItemBase *, const TVektor &, TVektor &SnapPos, Extended &Distance) override
    {
        ++Asked;
        // An equal distance is refused, so of two equally close targets the one asked first stays.
        // SnapPos and Distance are left untouched in that case.
        if (FDist >= Distance)
            return false;
        Distance = FDist;
        SnapPos = FPoint;
        return true;
    }
    void DoSnapIn(TItemBase *, const TVektor &) override { }
    int Asked = 0;

private:
    Extended FDist;
    TVektor FPoint;
};

} // namespace

// The search narrows its radius with each hit. With radius 10 and distances 5 and 3 both targets
// are accepted in turn and the second wins; with 3 and 5 the second is refused. A target exactly
// at 10 is already out of reach.
TEST_F(VisitorTest, SnapFindsTheClosestTargetWithinTheRadius)
{
    struct TCase {
        const char *Name;
        std::vector<double> Distances; // in visiting order
        int Winner; // -1 none
    };
    const std::vector<TCase> cases {
        { "nothing offers snapping", {}, -1 },
        { "closer later", { 5, 3 }, 1 },
        { "closer first", { 3, 5 }, 0 },
        { "all beyond the radius", { 12, 10 }, -1 },
        { "exact hit stays", { 0, 0 }, 0 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        auto *g = Add<TItemGruppe>();
        // A bore is placed in front of the targets as an item that offers no snapping; the search
        // has to pass over it.
        Add<TItemBohrung>(g);
        std::vector<TSnapTarget *> targets;
        // The target's index is stored as the X of its snap point, so the returned position shows
        // which target supplied it. The group owns the targets; the vector only refers to them.
        for (size_t i = 0; i < c.Distances.size(); ++i)
            targets.push_back(static_cast<TSnapTarget *>(g->AddElement(
                std::make_unique<TSnapTarget>(c.Distances[i], Vektor(double(i), 7, 0)))));
        TItemSnapVisitor v;
        IItemSnapIn *result = nullptr;
        // Passed in as the position to search from and overwritten with the snap point on a hit;
        // without one it must keep its value.
        TVektor pos = Vektor(50, 50, 0);
        v.FindSnapTarget(nullptr, FBoard.get(), result, pos, 10);
        if (c.Winner < 0) {
            EXPECT_EQ(result, nullptr);
            VisitorTypesExpectPoint(pos, 50, 50, 0);
        } else {
            EXPECT_EQ(result, static_cast<IItemSnapIn *>(targets[size_t(c.Winner)]));
            VisitorTypesExpectPoint(pos, c.Winner, 7, 0);
        }
    }
}

// GetMultiTools looks up the work list named after the given number and copies one entry per step
// with a tool, in the order of the list. The vector is emptied first, also when there is no
// configuration or no such list.
TEST(VisitorWorkLists, MultiToolsAreTheStepsWithATool)
{
    // Starts with three entries so that an empty result proves the old contents were cleared.
    std::vector<TMultiTool> tools(3);
    GetMultiTools(5, tools); // no configuration
    EXPECT_TRUE(tools.empty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    {
        // The inner block closes the file before the configuration is initialised, so that its
        // contents are written out by then.
        QFile ini(dir.filePath(QStringLiteral("bin/Prog.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[System]\r\n");
    }
    // The program's path is passed without an extension; the ini file of the same name was put
    // beside it.
    GlobalConfigInitialize(dir.filePath(QStringLiteral("bin/Prog")));
    TWorkListManager &mgr = GlbCfgWorkListManager()->WorkListManager();
    TWorkList *list = mgr.WorkListList().Lists(mgr.AddWorkList(QStringLiteral("5")));
    // Creates an entry in the manager's list and returns a pointer to it, which the work list then
    // takes up as a step. Correction, edge and reverse are left alone, so the checks further down
    // see their defaults.
    const auto entry = [&mgr](const char *Name, int Type, int Prio) {
        TWorkListEntry *e
            = mgr.WorkListEntryList().Entries(mgr.AddWorkListEntry(QString::fromUtf8(Name)));
        e->SetTooltype(Type);
        e->SetPriority(Prio);
        e->SetDiameter(8);
        e->SetFeed(70);
        e->SetStop1(1);
        return e;
    };
    // Type -1 stands for a step without a tool and is left out, while 0 is a valid type and must
    // stay. A check for a value other than zero would lose the drill.
    list->EntryList() = { entry("saw", 2, 10), entry("none", -1, 20), entry("drill", 0, 30) };
    GetMultiTools(5, tools);
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].FTooltype, 2);
    EXPECT_EQ(tools[0].FPriority, 10);
    EXPECT_EQ(tools[1].FTooltype, 0);
    EXPECT_EQ(tools[1].FPriority, 30);
    EXPECT_EQ(tools[1].FDiameter, 8);
    EXPECT_EQ(tools[1].FFeed, 70);
    EXPECT_EQ(tools[1].FStop1, 1);
    EXPECT_EQ(tools[1].FCorrection, -1);
    EXPECT_EQ(tools[1].FKante, 0);
    EXPECT_FALSE(tools[1].FReverse);
    GetMultiTools(6, tools);
    EXPECT_TRUE(tools.empty());
    // Ends the global configuration, which would otherwise outlast this test; the first call above
    // relies on there being none.
    GlobalConfigFinalize();
}

// The contour is both the dragged item and the place searched, so it may snap to its own open
// path. The pointer at (101, 96) is about 4.1 away from the end (100, 100), well inside the radius
// of 10.
TEST_F(VisitorTest, DraggedContourSnapsOntoTheEndOfItsOwnElement)
{
    auto *k = Add<TItemKontur>();
    auto *a = Add<TItemLine>(k);
    a->P0().SetRef(Vektor(0, 0, 0));
    a->P1().SetRef(Vektor(100, 0, 0));
    auto *b = Add<TItemLine>(k);
    b->P0().SetRef(Vektor(100, 0, 0));
    b->P1().SetRef(Vektor(100, 100, 0));
    TItemSnapVisitor v;
    IItemSnapIn *result = nullptr;
    TVektor pos = Vektor(101, 96, 0);
    v.FindSnapTarget(k, k, result, pos, 10);
    ASSERT_EQ(result, static_cast<IItemSnapIn *>(b));
    VisitorTypesExpectPoint(pos, 100, 100, 0);
    // Near the middle of the open path there is no end to snap to.
    result = nullptr;
    // From (52, 1) the nearest corner, (100, 0), is some 48 away, and the line passing only 1
    // below does not count as a target.
    TVektor middle = Vektor(52, 1, 0);
    v.FindSnapTarget(k, k, result, middle, 10);
    EXPECT_EQ(result, nullptr);
    VisitorTypesExpectPoint(middle, 52, 1, 0);
    // Taking the snap: the contour now starts at the far end of the second line.
    b->DoSnapIn(k, Vektor(101, 96, 0));
    EXPECT_EQ(k->First(), b);
    EXPECT_EQ(k->RefItem(), b);
    EXPECT_TRUE(k->Position().Matches(0, Vektor(100, 100, 0), 1e-9));
}

// The sign of Height chooses the side of the chord on which the profile bulges, and with it the
// turning sense of all three arcs. A cornice without length gives neither arcs nor a label.
TEST_F(VisitorTest, CorniceProfileBulgesToTheSideOfItsHeight)
{
    struct TCase {
        const char *Name;
        int Side;
        TVektor P0, P1;
        double Height;
        size_t Arcs; // 0: nothing at all
        // NAN marks a case in which the position of the middle arc and the turning senses are not
        // checked; only the ends and the ratio of the sweeps are.
        double MiddleY; // where the middle arc crosses the chord's perpendicular
        int OuterSense; // sign of the outer arcs' sweeps
        size_t Prios;
    };
    const std::vector<TCase> cases {
        { "height up", 0, Vektor(100, 100, 0), Vektor(200, 100, 0), 10, 3, 110, 1, 1 },
        { "height down", 0, Vektor(100, 100, 0), Vektor(200, 100, 0), -10, 3, 90, -1, 1 },
        { "start on the end", 0, Vektor(100, 100, 0), Vektor(100, 100, 0), 10, 0, 0, 0, 0 },
        // Only a cornice on the top face carries a priority label.
        { "bottom face", 5, Vektor(100, 100, 19), Vektor(200, 100, 19), 10, 3, NAN, 0, 0 },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        auto *k = Add<TItemCornice>();
        k->SetSide(c.Side);
        k->P0().SetRef(c.P0);
        k->P1().SetRef(c.P1);
        k->Height().SetValue(c.Height);
        k->Ratio1().SetValue(1);
        k->Ratio2().SetValue(2);
        TVisitorTypesRecorder r;
        VisitChildren(r);
        EXPECT_TRUE(r.Lines.empty());
        ASSERT_EQ(r.Arcs.size(), c.Arcs);
        EXPECT_EQ(r.Prios.size(), c.Prios);
        if (c.Arcs == 0)
            continue;
        // Outer arcs turn one way, the middle arc the other, and the three are tangent.
        EXPECT_NEAR(double(r.Arcs[1].Sweep), -2 * double(r.Arcs[0].Sweep), 1e-9);
        // The profile runs from the cornice's start to its end, on every face.
        VisitorTypesExpectPoint(r.Arcs[0].Start, double(c.P0.x), double(c.P0.y), double(c.P0.z));
        VisitorTypesExpectPoint(r.Arcs[2].End, double(c.P1.x), double(c.P1.y), double(c.P1.z));
        // NAN compares unequal to everything, itself included, so it has to be detected with
        // isnan.
        if (std::isnan(c.MiddleY))
            continue;
        EXPECT_EQ(r.Arcs[0].Sweep > 0 ? 1 : -1, c.OuterSense);
        EXPECT_EQ(r.Arcs[2].Sweep > 0 ? 1 : -1, c.OuterSense);
        EXPECT_EQ(r.Arcs[1].Sweep > 0 ? 1 : -1, -c.OuterSense);
        // The middle arc passes |Height| off the chord's midpoint, to the side of the sign.
        const TVektor m = DrehePunkt(r.Arcs[1].Start, r.Arcs[1].Centre, r.Arcs[1].Sweep / 2);
        // Half the sweep leads to the crest, which lies above or below the chord's midpoint x =
        // (100 + 200) / 2 = 150.
        VisitorTypesExpectPoint(m, 150, c.MiddleY, 0);
        EXPECT_NEAR(
            double(Abstand2D(r.Arcs[1].Start, r.Arcs[1].Centre)), double(r.Arcs[1].Radius), 1e-9);
    }
}
