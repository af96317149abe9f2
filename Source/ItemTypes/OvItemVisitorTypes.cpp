/*
 * Turns items into lines, arcs, bores and priority labels by walking the item tree and passing the
 * geometry to virtual output methods that are empty here. Container items only pass the visit on
 * to their children; leaf items compute their points and call the output methods. Grooves, pockets
 * and ellipses are computed in the frame of the side they lie on and then transformed back, so
 * output points are in the item's frame. Ellipses go through a recursive biarc approximation of
 * one quarter. The visitor keeps no state of its own, but loops and plates have cached values
 * invalidated around the visit of their children.
 */
#include "ItemTypes/OvItemVisitorTypes.h"

#include "ItemTypes/OvItem3dPlaneTypes.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkEllipses.h"
#include "Geometry/EkFillets.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgWorkListManager.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

#include <cmath>

namespace
{

// Code 0 means that the face frame is the item's frame. For other codes the positive code leads
// into the face and the negated one back, so ToFace and FromFace must be called with the same Code
// to cancel out.
TVektor ToFace(int Code, const TVektor &P)
{
    return Code == 0 ? P : TransformVektor(Code, P);
}

TVektor FromFace(int Code, const TVektor &P)
{
    return Code == 0 ? P : TransformVektor(-Code, P);
}

// The axis a bore on Side runs along: X for the sides at the X ends, Y for those at the
// Y ends, Z otherwise.
int BoreAxis(int Side)
{
    if (Side == 1 || Side == 3)
        return 1;
    if (Side == 2 || Side == 4)
        return 2;
    return 3;
}

// Takes the axis numbers of BoreAxis, counted from 1; a value other than 1 or 2 reads z.
Extended Coordinate(const TVektor &P, int Axis)
{
    return Axis == 1 ? P.x : Axis == 2 ? P.y : P.z;
}

// The largest deviation of the arc (centre C, radius R) between the ellipse points S and E
// with the joint P from the ellipse; the kernel routine wants its arguments ordered and
// inside the quarter, which rounding of the joint may break by a hair.
Extended ArcDeviation(Extended A, Extended B, const TVektor &C, Extended R, const TVektor &S,
    const TVektor &E, const TVektor &P)
{
    const Extended x1 = std::clamp(std::min(S.x, E.x), Extended(0), A);
    const Extended x2 = std::clamp(std::max(S.x, E.x), Extended(0), A);
    // An empty x range leaves nothing to measure; the check also comes before the clamp of P.x,
    // which needs x1 <= x2.
    if (x1 == x2)
        return 0;
    const Extended px = std::clamp(P.x, x1, x2);
    const Extended py = std::clamp(P.y, Extended(0), B);
    return EllipsenAbweichung(A, B, C.x, C.y, px, py, x1, x2, std::fabs(R));
}

// The tangent direction (radians) of the counter-clockwise ellipse at P.
Extended EllipseTangentAngle(const TVektor &P, Extended A, Extended B)
{
    Extended la = 0, lb = 0, lc = 0;
    if (EllipsenTangente(P, A, B, la, lb, lc) != 0)
        return 0;
    // The tangent is la*x + lb*y + lc = 0, so (-lb, la) is its normal (la, lb) turned a quarter to
    // the left. At (A, 0) with normal (1, 0) this gives Pi/2, the start direction EllipseQuarter
    // passes in.
    return std::atan2(la, -lb);
}

// Collects the pieces of one quarter. Piece fits a biarc, measures it against the ellipse and
// halves the range while it is too far off. The first half is finished before the second begins,
// so Pieces stays in order from start to end without sorting.
struct TEllipseApprox {
    Extended A, B, Tol;
    std::vector<TEllipsePiece> Pieces;

    // Centre, Radius and Sweep keep their defaults and IsArc stays false, so a reader must test
    // IsArc before using them.
    void Line(const TVektor &S, const TVektor &E)
    {
        TEllipsePiece p;
        p.Arc.Start = S;
        p.Arc.End = E;
        Pieces.push_back(p);
    }

    void Arc(const TVektor &M, const TVektor &S, const TVektor &E, Extended R, Extended Sweep)
    {
        TEllipsePiece p;
        p.IsArc = true;
        // The radius is stored without sign; the turning direction is carried by Sweep alone.
        p.Arc = { M, S, E, std::fabs(R), Sweep };
        Pieces.push_back(p);
    }

    // S and E at the parametric angles TS and TE, with their tangent directions WS, WE.
    void Piece(Extended TS, Extended TE, const TVektor &S, const TVektor &E, Extended WS,
        Extended WE, int Depth)
    {
        TVektor j, m1, m2;
        Extended r1 = 0, r2 = 0, b1 = 0, b2 = 0;
        // Without a biarc the range becomes its chord, whatever its length, and is not split
        // further.
        if (Doppelbogen(S, E, WS, WE, j, m1, m2, r1, r2, b1, b2) == 0) {
            Line(S, E);
            return;
        }
        const Extended chord = Abstand2D(S, E);
        // The depth bound only guards against a tolerance that rounding can never meet.
        if (chord >= 0.05L && Tol > 0 && Depth < 40
            && (ArcDeviation(A, B, m1, r1, S, j, j) > Tol
                || ArcDeviation(A, B, m2, r2, j, E, j) > Tol)) {
            // The split halves the parametric angle, not the length, which puts m exactly on the
            // ellipse. For A = 100, B = 40 and the whole quarter, tm = Pi/4 and m is about (70.7,
            // 28.3). Both halves get the same point and tangent there, so they join smoothly.
            const Extended tm = (TS + TE) / 2;
            const TVektor m { A * std::cos(tm), B * std::sin(tm), S.z };
            const Extended wm = EllipseTangentAngle(m, A, B);
            Piece(TS, tm, S, m, WS, wm, Depth + 1);
            Piece(tm, TE, m, E, wm, WE, Depth + 1);
            return;
        }
        // Reached when the biarc is good enough or may not be split. Chords under 0.01 become
        // lines; those from 0.01 up to 0.05 keep their biarc without a tolerance check.
        if (chord < 0.01L) {
            Line(S, E);
            return;
        }
        Arc(m1, S, j, r1, b1);
        Arc(m2, j, E, r2, b2);
    }
};

} // namespace

// ----- Work lists ---------------------------------------------------------------------------

void GetMultiTools(int ToolType, std::vector<TMultiTool> &Tools)
{
    // Cleared before the first early return, so a caller never sees steps from a previous call.
    Tools.clear();
    TGlbCfgWorkListManager *cfg = GlbCfgWorkListManager();
    if (!cfg)
        return;
    TWorkListManager &mgr = cfg->WorkListManager();
    // Lists are found by name, the tool type written in decimal: type 120 looks for "120". A
    // negative index means there is no such list.
    const int index = mgr.ListByName(QString::number(ToolType));
    if (index < 0)
        return;
    const TWorkList *list = mgr.WorkListList().Lists(index);
    if (!list)
        return;
    for (const TWorkListEntry *e : list->EntryList()) {
        if (!e || e->Tooltype() < 0)
            continue;
        TMultiTool t;
        t.FTooltype = e->Tooltype();
        t.FPriority = e->Priority();
        t.FZOverride = e->ZOverride();
        t.FDiameter = e->Diameter();
        t.FOffsetXY = e->OffsetXY();
        t.FOffsetZ = e->OffsetZ();
        t.FFixedZ = e->FixedZ();
        t.FStop0 = e->Stop0();
        t.FStop1 = e->Stop1();
        t.FFeed = e->Feed();
        // These three do not come from the list entry; each step starts with the same fixed
        // values.
        t.FCorrection = -1;
        t.FKante = 0;
        t.FReverse = false;
        Tools.push_back(t);
    }
}

// ----- Geometry -----------------------------------------------------------------------------

void NutKanten(const TVektor &A, const TVektor &B, Extended Width, int Correct, TVektor &Q1,
    TVektor &Q2, TVektor &Q3, TVektor &Q4)
{
    // Signed offsets of the two edges from the path. Width 10 gives -5 and 5 when centred, 0 and
    // 10 for code 1, -10 and 0 for code 2. Any other code counts as centred.
    Extended first = -Width / 2;
    Extended second = Width / 2;
    if (Correct == 1) {
        first = 0;
        second = Width;
    } else if (Correct == 2) {
        first = -Width;
        second = 0;
    }
    Q1 = A;
    Q2 = B;
    // Shifts both points in place, which is why each edge starts from fresh copies of A and B.
    ParalleleStrecke(Q1, Q2, first);
    Q4 = A;
    Q3 = B;
    ParalleleStrecke(Q4, Q3, second);
}

// Needs A >= B. With A = 40 and B = 100 the difference is -60, below 0.001, and the quarter would
// be taken for a circle; VisitItemEllipse therefore swaps the axes first.
std::vector<TEllipsePiece> EllipseQuarter(Extended A, Extended B, Extended Tol)
{
    if (B < 0.001L)
        return {};
    if (A - B < 0.001L) {
        TEllipsePiece circle;
        circle.IsArc = true;
        circle.Arc = { TVektor { 0, 0, 0 }, TVektor { A, 0, 0 }, TVektor { 0, B, 0 }, A, Pi / 2 };
        return { circle };
    }
    TEllipseApprox approx { A, B, Tol, {} };
    // At (A, 0) the counter-clockwise tangent points up, Pi/2; at (0, B) it points to negative x,
    // Pi.
    approx.Piece(0, Pi / 2, TVektor { A, 0, 0 }, TVektor { 0, B, 0 }, Pi / 2, Pi, 0);
    // A member of a local object is not moved implicitly on return; without std::move the vector
    // would be copied.
    return std::move(approx.Pieces);
}

// ----- TItemVisitor -------------------------------------------------------------------------

TItemVisitor::TItemVisitor() = default;

TItemVisitor::~TItemVisitor() = default;

void TItemVisitor::VisitItemArc(TItemArc *Item)
{
    DoArc(Item);
}

void TItemVisitor::VisitItemCornice(TItemCornice *Item)
{
    // Without a profile the cornice is drawn as its straight line. If it has one but GetProfile
    // fails, nothing is output, not even the line.
    if (!Item->HasProfile()) {
        DoLine(Item, 0);
        return;
    }
    TCorniceProfile profile;
    if (!Item->GetProfile(profile))
        return;
    for (int i = 0; i < 3; ++i) {
        const TCorniceArc &a = profile.Arcs[size_t(i)];
        AddArc(Item, Item->Side(), a.Centre, a.Start, a.End, profile.Depth, profile.Depth, a.Radius,
            a.Sweep, i, 0);
    }
    // One label for the whole cornice, at the start of its first arc, and only on side 0.
    if (Item->Side() == 0)
        OutPriority(Item, 0, profile.Arcs[0].Start.x, profile.Arcs[0].Start.y);
}

void TItemVisitor::VisitItemEllipse(TItemEllipse *Item)
{
    const int side = Item->Side();
    const int a = SeiteZuTransformCode(side);
    Extended r1 = Item->Radius1().Value();
    Extended r2 = Item->Radius2().Value();
    // A negative radius flips the direction of its semi-axis, while the quarter itself is computed
    // with positive lengths.
    const Extended s1 = r1 < 0 ? -1 : 1;
    const Extended s2 = r2 < 0 ? -1 : 1;
    r1 = std::fabs(r1);
    r2 = std::fabs(r2);
    const TVektor centre = Item->GetRefPoint(Item->PCenter());
    const Extended depth = Abstand3D(centre, Item->ProjToSide(side, centre));
    const TVektor c = ToFace(a, centre);
    // The semi-axis directions in the face, turned by the item's rotation. The points
    // stay in the item's frame: the parents' turn is theirs to apply.
    const Extended rho = Item->Drehung().Value() * Pi / 180;
    TVektor u1 = DreheVektor(ToFace(a, Item->Base1()), rho);
    TVektor u2 = DreheVektor(ToFace(a, Item->Base2()), rho);
    u1.z = u2.z = 0;
    u1 = VektorMul(u1, s1);
    u2 = VektorMul(u2, s2);
    // The quarter is computed with the longer semi-axis along x; exchanging the axes
    // mirrors it, as does an axis pair of negative turn.
    const bool exchanged = r2 > r1;
    if (exchanged) {
        std::swap(r1, r2);
        std::swap(u1, u2);
    }
    // Negative when u1 to u2 turns clockwise, so the mapping mirrors and each sweep must change
    // its sign. Radii 40 and 100 on unturned axes are exchanged to u1 = (0, 1), u2 = (1, 0): the
    // cross product is -1 and the arcs run clockwise.
    const Extended sense = (u1.x * u2.y - u1.y * u2.x) < 0 ? -1 : 1;
    // From the ellipse's own frame into the face, then into the item's frame. Arc radii are passed
    // on unscaled, so u1 and u2 must be perpendicular unit vectors. All points share the centre's
    // z in the face.
    const auto map = [&](const TVektor &P) {
        return FromFace(
            a, TVektor { c.x + u1.x * P.x + u2.x * P.y, c.y + u1.y * P.x + u2.y * P.y, c.z });
    };
    const Extended resolution = Item->Resolution();
    // The tolerance is positive in either case, so the unlimited mode of EllipseQuarter is not
    // used from here.
    const Extended tolerance = resolution > 0 ? resolution : cEllipseDefaultTolerance;
    for (const TEllipsePiece &p : EllipseQuarter(r1, r2, tolerance)) {
        if (p.IsArc)
            AddArc(Item, side, map(p.Arc.Centre), map(p.Arc.Start), map(p.Arc.End), depth, depth,
                p.Arc.Radius, p.Arc.Sweep * sense, 0, 0);
        else
            AddLine(Item, side, map(p.Arc.Start), map(p.Arc.End), 0, 0);
    }
}

void TItemVisitor::VisitItemBohrung(TItemBohrung *Item)
{
    const TVektor p = Item->GetRefPoint(Item->Pos());
    DrillingOutput(Item, p);
    // One label per bore, at the original point; mirrored copies get none.
    if (Item->Side() != 5)
        OutPriority(Item, Item->Side(), p.x, p.y);
}

void TItemVisitor::VisitItemGruppe(TItemGruppe *Item)
{
    VisitChildren(Item);
}

void TItemVisitor::VisitItemKontur(TItemKontur *Item)
{
    VisitChildren(Item);
}

void TItemVisitor::VisitItemLine(TItemLine *Item)
{
    DoLine(Item, 0);
}

void TItemVisitor::VisitItemLochreihe(TItemLochreihe *Item)
{
    // Each bore of the row goes through DrillingOutput and so brings its own mirrored copies; only
    // number 0 carries the label.
    Item->ResolveLochreiheNr([this](TItemLochreihe *Row, const TVektor &P, qint64 Nr) {
        DrillingOutput(Row, P);
        if (Nr == 0 && Row->Side() != 5)
            OutPriority(Row, Row->Side(), P.x, P.y);
    });
}

void TItemVisitor::VisitRowShown(TItemLochreihe *Item)
{
    // The qualified call bypasses virtual dispatch, so an override of VisitItemLochreihe may call
    // VisitRowShown without calling itself again.
    TItemVisitor::VisitItemLochreihe(Item);
    if (!Item->C_Count() || Item->Count().Value() >= 1)
        return;
    const TVektor p = Item->StartPoint();
    DrillingOutput(Item, p);
    if (Item->Side() != 5)
        OutPriority(Item, Item->Side(), p.x, p.y);
}

void TItemVisitor::VisitItemNut(TItemNut *Item)
{
    TVektor q1, q2, q3, q4;
    GetNutLines(Item, q1, q2, q3, q4);
    AddRect(Item, Item->Side(), q1, q2, q3, q4, 0, 0, 0, 0, 0);
}

void TItemVisitor::VisitItemPanel(TItemPanel *Item)
{
    const Extended dx = Item->DX();
    const Extended dy = Item->DY();
    AddRect(Item, 0, TVektor { 0, 0, 0 }, TVektor { dx, 0, 0 }, TVektor { dx, dy, 0 },
        TVektor { 0, dy, 0 }, 0, 0, 0, 0, 0);
}

void TItemVisitor::VisitItemPlatte(TItemPlatte *Item)
{
    if (Item->Panel())
        VisitItem(Item->Panel());
    // Invalidated before the children, so that the visit does not work with older bounds, and
    // again afterwards, so that bounds found during it are not kept.
    Item->InvalidateMinMax();
    VisitChildren(Item);
    Item->InvalidateMinMax();
}

void TItemVisitor::VisitItemPolyline(TItemPolyline *Item)
{
    const TVektor p = Item->GetRefPoint(Item->Position());
    // Segment i joins points i - 1 and i and carries the number i: four points give segments 1 to
    // 3. Fewer than two points give nothing, and no closing segment is added.
    for (int i = 1; i < Item->Count(); ++i)
        AddLine(Item, Item->Side(), p + Item->GetPunkt(i - 1), p + Item->GetPunkt(i), i, 0);
}

void TItemVisitor::VisitItemRT(TItemRT *Item)
{
    const std::array<TVektor, 4> c = GetRTCorners(Item, true);
    AddRect(Item, Item->Side(), c[0], c[1], c[2], c[3], 1, 2, 3, 4, 0);
}

void TItemVisitor::VisitItemLoop(TItemLoop *Item)
{
    // The children are evaluated afresh for every pass; once the loop is closed its
    // variable reads the start value again, so what they cached for the last pass is
    // thrown away as well.
    Item->LoopStart();
    try {
        Item->LoopReset();
        while (Item->LoopNext()) {
            Item->Invalidate();
            VisitChildren(Item);
        }
    } catch (...) {
        Item->LoopFinish();
        Item->Invalidate();
        throw;
    }
    Item->LoopFinish();
    Item->Invalidate();
}

void TItemVisitor::DoArc(TItemKonturArc *Item)
{
    TVektor pm, p0, p1;
    Extended r = 0, phi = 0, t0 = 0, t1 = 0;
    Item->GetTransferData(pm, p0, p1, r, phi, t0, t1);
    AddArc(Item, Item->Side(), pm, p0, p1, t0, t1, r, phi, 0, 0);
}

void TItemVisitor::DoLine(TItemKonturElement *Item, int Tag)
{
    AddLine(
        Item, Item->Side(), Item->GetRefPoint(Item->P0()), Item->GetRefPoint(Item->P1()), 0, Tag);
}

// A descendant gets only what it overrides. Contour elements and polylines arrive through AddLine
// and AddArc, but the outlines of panels, grooves and pockets come from AddRect through OutLine.
void TItemVisitor::OutArc(TItemBase *, int, const TVektor &, const TVektor &, const TVektor &,
    Extended, Extended, Extended, Extended, int, int)
{
}

void TItemVisitor::OutDrilling(
    TItemBohrung *, int, const TVektor &, const TVektor &, int, Extended, Extended, bool)
{
}

void TItemVisitor::AddArc(TItemBase *, int, const TVektor &, const TVektor &, const TVektor &,
    Extended, Extended, Extended, Extended, int, int)
{
}

void TItemVisitor::AddLine(TItemBase *, int, const TVektor &, const TVektor &, int, int) { }

void TItemVisitor::OutLine(TItemBase *, int, const TVektor &, const TVektor &, int, int) { }

void TItemVisitor::OutPriority(TItemBase *, int, Extended, Extended) { }

void TItemVisitor::VisitItem3dPlane(TItem3dPlane *Item)
{
    VisitPlane(Item);
}

void TItemVisitor::VisitPlane(TItemBaseList *Plane)
{
    VisitChildren(Plane);
}

// Closes the outline C1, C2, C3, C4 and back to C1; N1 to N4 number the edges by their starting
// corner.
void TItemVisitor::AddRect(TItemBase *Item, int Side, const TVektor &C1, const TVektor &C2,
    const TVektor &C3, const TVektor &C4, int N1, int N2, int N3, int N4, int Tag)
{
    OutLine(Item, Side, C1, C2, N1, Tag);
    OutLine(Item, Side, C2, C3, N2, Tag);
    OutLine(Item, Side, C3, C4, N3, Tag);
    OutLine(Item, Side, C4, C1, N4, Tag);
}

void TItemVisitor::DrillingOutput(TItemBohrung *Item, const TVektor &P)
{
    // The bore, then its mirror images in a fixed order; the index tells which mirrors
    // made a copy (4 X, 2 Y, 1 Z).
    std::vector<int> indices { 0 };
    if (Item->MirX()) {
        indices.push_back(4);
        if (Item->MirY()) {
            indices.push_back(6);
            if (Item->MirZ())
                indices.push_back(7);
        }
        if (Item->MirZ())
            indices.push_back(5);
    }
    if (Item->MirY()) {
        indices.push_back(2);
        if (Item->MirZ())
            indices.push_back(3);
    }
    if (Item->MirZ())
        indices.push_back(1);

    const Extended diameter = Item->Diameter().Value();
    for (const int index : indices) {
        // Point, direction and side start from the original for every copy and pass through the
        // mirrors together, in the order X, Y, Z. The mirror codes are not the axis numbers of
        // BoreAxis: X uses 2 and 12, Y uses 1 and 11, Z uses 3 and 13.
        TVektor p = P;
        TVektor d = Item->Direction();
        int side = Item->Side();
        if (index & 4) {
            p = Item->GetMirPoint(2, p);
            side = MirrorSide(2, side);
            d = TransformVektor(12, d);
        }
        if (index & 2) {
            p = Item->GetMirPoint(1, p);
            side = MirrorSide(1, side);
            d = TransformVektor(11, d);
        }
        if (index & 1) {
            p = Item->GetMirPoint(3, p);
            side = MirrorSide(3, side);
            d = TransformVektor(13, d);
        }
        Extended depth = Item->Depth().Value();
        if (Item->Through()) {
            if (side > 5)
                continue;
            // What is left of the panel along the bore's axis. A bore entering at the far
            // face (sides 3, 4, 5) runs back towards the panel's origin: its depth is its
            // distance from there, not from the far face, which would be nothing.
            const int axis = BoreAxis(side);
            const Extended c = Coordinate(p, axis);
            // With GetPanel0 and GetMin at 0 and GetPanelD at 600, a bore on side 3 at X 600 gets
            // 600 - 0 = 600, and one on side 1 at X 0 gets 600 - 0 = 600.
            if (side >= 3)
                depth = c - Item->GetPanel0(axis);
            else
                depth = std::fabs(Item->GetPanelD(axis) - Item->GetMin(Item, axis)) - c;
        }
        OutDrilling(Item, side, p, d, index, diameter, depth, Item->Through());
    }
}

void TItemVisitor::GetNutLines(TItemNut *Groove, TVektor &Q1, TVektor &Q2, TVektor &Q3, TVektor &Q4)
{
    const int a = SeiteZuTransformCode(Groove->Side());
    const TVektor pa = ToFace(a, Groove->GetRefPoint(Groove->P0()));
    const TVektor pb = ToFace(a, Groove->GetRefPoint(Groove->P1()));
    // The shift is done in the face frame so that the edges move within the face for grooves on
    // any side.
    NutKanten(pa, pb, Groove->Width().Value(), Groove->Correct().Value(), Q1, Q2, Q3, Q4);
    Q1 = FromFace(a, Q1);
    Q2 = FromFace(a, Q2);
    Q3 = FromFace(a, Q3);
    Q4 = FromFace(a, Q4);
}

void TItemVisitor::GetNutEdges(TItemNut *Groove, TVektor &A0, TVektor &A1, TVektor &B0,
    TVektor &B1, Extended &Z0, Extended &Z1)
{
    // B1 and B0 are passed in this order because Q3 is the P1 end and Q4 the P0 end of the second
    // edge.
    GetNutLines(Groove, A0, A1, B1, B0);
    Z0 = Groove->GetRefPoint(Groove->P0()).z;
    Z1 = Groove->GetRefPoint(Groove->P1()).z;
}

std::array<TVektor, 4> TItemVisitor::GetRTCorners(TItemRT *Pocket, bool AddDepth)
{
    const int a = SeiteZuTransformCode(Pocket->Side());
    const TVektor c = ToFace(a, Pocket->GetRefPoint(Pocket->P0()));
    const Extended angle = WinkelInEbene(Pocket->AngleV()) * Pi / 180;
    // Takes half the width and half the height, measured from the centre c, and the angle in
    // radians.
    TPoint4 corners
        = RechteckEcken(c, Pocket->Width().Value() / 2, Pocket->Height().Value() / 2, angle);
    std::array<TVektor, 4> r;
    for (size_t i = 0; i < 4; ++i) {
        // Added before the way back, so the depth runs along the z axis of the face, not that of
        // the item.
        if (AddDepth)
            corners[i].z += Pocket->Depth().Value();
        r[i] = FromFace(a, corners[i]);
    }
    return r;
}
