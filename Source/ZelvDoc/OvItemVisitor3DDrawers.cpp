/*
 * Turns the items of a workpiece into 3D display primitives. A visit method takes an item's points
 * in its own frame, projects them onto the item's side, transforms them and passes them through
 * SpiegelZ; small helpers then wrap the results as lines, polygons and circles. Those go through
 * the virtual AddDispItem, which binds the primitive to its item and, in the list drawer, appends
 * it to a display list. The drawer carries state between calls: the panel planes used by
 * drillings, the master item that stands in for the visited one, and the direction of the current
 * tilted plane. The panel size must therefore be set before drillings are visited.
 */
#include "ZelvDoc/OvItemVisitor3DDrawers.h"

#include "Common/EkClasses.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "ZelvDoc/OvDisp3DDrilling.h"

#include <cmath>

namespace
{

// Without a configuration object the built-in default colour is used, so drawing does not depend
// on a loaded configuration.
TColor Colour3d(TGlbCfgItemColors::TItemColor Index)
{
    if (const TGlbCfgItemColors *c = GlbCfgItemColors())
        return c->Color(Index);
    return TGlbCfgItemColors::DefaultColor(Index);
}

bool ShowPriority3d()
{
    // No configuration counts as "do not show", so the label methods add nothing in that case.
    const TGlbCfgSystem *s = GlbCfgSystem();
    return s && s->ShowPriority();
}

// Pseudo side for the parts of an item that do not lie on its face: bottom outlines and the joins
// up to the face. It is below 6, so Bind3dDispItem's side test treats it like a real face.
constexpr int cDepthSide = -2;
constexpr TColor cGrey3d = 0x808080;
// The unfilled brush, passed wherever only the outline of a closed shape is wanted.
const TEkBrush cClear3d { clWhite, bsClear };

// Code comes from SeiteZuTransformCode. In the face frame z is the height across the face, so
// callers can work on a side as if it were the top; code 0 needs no change.
TVektor ToFace3d(int Code, const TVektor &P)
{
    return Code == 0 ? P : TransformVektor(Code, P);
}

// Inverse of ToFace3d: the negated code undoes the same transformation. Both calls must use the
// same Code, or the point ends up on another side.
TVektor FromFace3d(int Code, const TVektor &P)
{
    return Code == 0 ? P : TransformVektor(-Code, P);
}

// V turned about the axis through A with the unit direction U by Phi (radians).
TVektor TurnAboutAxis3d(const TVektor &V, const TVektor &A, const TVektor &U, Extended Phi)
{
    const TVektor p = V - A;
    const Extended c = std::cos(Phi);
    const Extended s = std::sin(Phi);
    // Rodrigues' rotation, with U * p as the cross product; U must have length 1, or the result is
    // also scaled. With A at zero, U = (0,0,1), p = (1,0,0) and Phi = 90 degrees, c is 0 and s is
    // 1, which leaves U * p = (0,1,0).
    return A + p * c + (U * p) * s + U * (U.SkalarProdukt(p) * (1 - c));
}

// The outline of a rectangle with rounded corners (120 points; 4 without radius) about
// C in the face plane, turned by W (radians).
TVektorDynArray RoundedRect3d(const TVektor &C, Extended HX, Extended HY, Extended R, Extended W)
{
    TVektorDynArray r;
    // With practically no radius the 120 arc points would collapse onto four places, so the plain
    // corners are returned. RechteckEcken is given the angle in degrees, hence the conversion.
    if (R < 0.001L) {
        const TPoint4 e = RechteckEcken(C, HX, HY, W * 180 / Pi);
        r.assign(e.begin(), e.end());
        return r;
    }
    // The radius is held to the shorter half side, otherwise the corner centres would cross over.
    // With HX 50, HY 20 and R 30 it becomes 20, and the centres lie at x = 30 and -30, y = 0.
    R = std::min({ R, HX, HY });
    const std::array<TVektor, 4> centres { TVektor { HX - R, HY - R, 0 }, { -(HX - R), HY - R, 0 },
        { -(HX - R), -(HY - R), 0 }, { HX - R, -(HY - R), 0 } };
    r.reserve(120);
    for (size_t q = 0; q < 4; ++q)
        for (int i = 0; i < 30; ++i) {
            // Dividing by 29 puts a point on both ends of the quarter: i = 0 gives 0 degrees and i
            // = 29 gives 90 for the first corner. The next corner starts at 90, so the straight
            // sides arise by joining neighbouring corners.
            const Extended t = Pi / 2 * (Extended(q) + Extended(i) / 29);
            const TVektor local = centres[q] + TVektor { R * std::cos(t), R * std::sin(t), 0 };
            // The corner is built around the origin and turned first; adding C afterwards keeps
            // the turn about the rectangle's own centre.
            r.push_back(C + DreheVektor(local, W));
        }
    return r;
}

} // namespace

// ----- TItem3DDispDrawer --------------------------------------------------------------------

TItem3DDispDrawer::TItem3DDispDrawer()
{
    // The setters also build FStandardPlane, so StandardPlane and OutDrilling find a valid plane
    // set even if no panel has been visited yet.
    SetDimX(0);
    SetDimY(0);
    SetDimZ(0);
}

// The plane set is replaced by a new constant object and not altered in place, because drillings
// made earlier were handed the former set. After a change of all three sizes the planes fit only
// once the last setter has run.
void TItem3DDispDrawer::SetDimX(Extended V)
{
    FDimX = V;
    FStandardPlane = std::make_shared<const TPanelPlanes3d>(PanelPlanes3d(FDimX, FDimY, FDimZ));
}

void TItem3DDispDrawer::SetDimY(Extended V)
{
    FDimY = V;
    FStandardPlane = std::make_shared<const TPanelPlanes3d>(PanelPlanes3d(FDimX, FDimY, FDimZ));
}

void TItem3DDispDrawer::SetDimZ(Extended V)
{
    FDimZ = V;
    FStandardPlane = std::make_shared<const TPanelPlanes3d>(PanelPlanes3d(FDimX, FDimY, FDimZ));
}

// The access is range-checked: a side outside the table throws, and a negative one turns into a
// huge index and is rejected the same way.
const std::array<Extended, 4> &TItem3DDispDrawer::StandardPlane(int Side) const
{
    return FStandardPlane->at(size_t(Side));
}

// The check comes before the dispatch, so a hidden item also keeps its children from being
// visited.
void TItem3DDispDrawer::VisitItem(TItemBase *Item)
{
    if (!Item || !Item->Visible())
        return;
    TItemVisitor::VisitItem(Item);
}

// Links a primitive to the item it stands for and settles its visibility on a tilted plane.
// Overrides of AddDispItem must call it before they give the primitive away.
void TItem3DDispDrawer::Bind3dDispItem(TItemBase *Item, T3dDisplayItem &Disp, int Kennung)
{
    // With a master item set, primitives of the visited children are bound to the master, so that
    // picking a letter of a routed text leads to the text item.
    TItemBase *owner = FMasterItem ? FMasterItem : Item;
    if (owner) {
        // Consecutive primitives of the same owner and code share one proxy. Only the last is
        // remembered, so the code sequence 0, 1, 0 makes three proxies.
        if (!FLastProxy || FLastProxy->ItemId() != owner->Id() || FLastProxy->Kennung() != Kennung)
            FLastProxy = std::make_shared<TItemProxy>(owner, Kennung);
        Disp.SetItemInfo(FLastProxy);
    }
    // On a tilted plane the side number does not say which way a primitive faces, so tmNever is
    // replaced by a test against the plane's direction. Other modes, such as tmSelected, stay as
    // they were set.
    if (FIsOnPlane && Disp.Transparent() == tmNever && Disp.Side() < 6) {
        Disp.SetTransparent(tmDirVisible);
        Disp.SetDirection(FCurrentDirection);
    }
}

// The base class stores nothing: the primitive is bound and then freed when the parameter goes out
// of scope. Keeping it is the subclass's business.
void TItem3DDispDrawer::AddDispItem(TItemBase *Item, std::unique_ptr<T3dDisplayItem> Disp, int Kennung)
{
    if (Disp)
        Bind3dDispItem(Item, *Disp, Kennung);
}

void TItem3DDispDrawer::AddLine3d(TItemBase *Item, int Side, const TVektor &A, const TVektor &B,
    TColor Colour, TPenStyle Style, TTransparentMode Mode, int Kennung)
{
    auto l = std::make_unique<T3dDisplayLine>(Side, A, B, Colour);
    l->Pen().Style = Style;
    l->SetTransparent(Mode);
    AddDispItem(Item, std::move(l), Kennung);
}

// Closed picks the primitive type; the points, pen, brush and mode are then set through the common
// base, so callers can use one call for open and closed outlines.
void TItem3DDispDrawer::AddPoly(TItemBase *Item, int Side, const TVektorDynArray &Points,
    bool Closed, TColor Colour, TPenStyle Style, const TEkBrush &Brush, TTransparentMode Mode,
    int Kennung)
{
    std::unique_ptr<T3dDisplayAbstractPoly> p;
    if (Closed)
        p = std::make_unique<T3dDisplayPolygon>(Side);
    else
        p = std::make_unique<T3dDisplayPolyline>(Side);
    p->SetAsArray(Points);
    p->Pen().Color = Colour;
    p->Pen().Style = Style;
    p->Brush() = Brush;
    p->SetTransparent(Mode);
    AddDispItem(Item, std::move(p), Kennung);
}

void TItem3DDispDrawer::AddCircle(TItemBase *Item, int Side, const TVektor &Centre,
    const TVektor &Direction, Extended Radius, TColor Colour, TPenStyle Style, const TEkBrush &Brush,
    TTransparentMode Mode, int Kennung)
{
    TVektor a, b;
    // Fills a and b with two vectors in the plane across Direction, both of length Radius; an
    // ellipse on equal axes is the circle.
    RadiusVectors3d(Direction, Radius, a, b);
    auto e = MakeFull3dEllipse(Side, Centre, a, b, Colour);
    e->Pen().Style = Style;
    e->Brush() = Brush;
    e->SetTransparent(Mode);
    AddDispItem(Item, std::move(e), Kennung);
}

void TItem3DDispDrawer::AddJoins(TItemBase *Item, const TVektorDynArray &A, const TVektorDynArray &B,
    TColor Colour, int Kennung)
{
    // Point i of one outline is joined to point i of the other, so callers must build both in the
    // same order. The shorter list sets the count, and an empty one gives no joins.
    const size_t n = std::min(A.size(), B.size());
    for (size_t i = 0; i < n; ++i)
        AddLine3d(Item, cDepthSide, A[i], B[i], Colour, psDash, tmAllways, Kennung);
}

void TItem3DDispDrawer::AddPickMarker(TItemBase *Item, const TVektor &P)
{
    // The parts of a routed text get no markers of their own, since they are not edited singly but
    // belong to the master item.
    if (FMasterItem)
        return;
    // P is expected in the item's own frame; projection and transformation happen here, so callers
    // must not transform it first.
    auto m = std::make_unique<T3dDisplayMarker>(Item->Side(),
        SpiegelZ(Item->DoTransformation(Item->ProjToSide(Item->Side(), P))));
    m->SetOnlyFront(true);
    m->SetTransparent(tmSelected);
    AddDispItem(Item, std::move(m), 0);
}

// P must already be a finished display point, unlike the coordinates given to OutPriority, which
// are transformed there. A negative priority means no label.
void TItem3DDispDrawer::AddPriorityLabel(TItemBase *Item, const TVektor &P)
{
    if (!ShowPriority3d() || Item->Priority() < 0)
        return;
    AddDispItem(Item, std::make_unique<T3dDisplayPriority>(Item->Side(), P, QString()), 0);
}

void TItem3DDispDrawer::OutPriority(TItemBase *Item, int Side, Extended X, Extended Y)
{
    if (!ShowPriority3d() || Item->Priority() < 0)
        return;
    AddDispItem(Item,
        std::make_unique<T3dDisplayPriority>(
            Side, SpiegelZ(Item->DoTransformation(TVektor { X, Y, 0 })), QString()),
        0);
}

// Draws four lines: the solid one on the face, the dashed one at the true depth, and a dashed join
// at both ends.
void TItem3DDispDrawer::OutLine(
    TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number, int Tag)
{
    // Tag carries the colour here; AddLine and VisitItemLine pack it in this way.
    const TColor colour = TColor(Tag);
    // The projection onto the side works in the item's frame and so comes before the
    // transformation. Swapping the two would project a turned or shifted item against the wrong
    // face.
    const TVektor fs = SpiegelZ(Item->DoTransformation(Item->ProjToSide(Side, Start)));
    const TVektor fe = SpiegelZ(Item->DoTransformation(Item->ProjToSide(Side, End)));
    const TVektor ds = SpiegelZ(Item->DoTransformation(Start));
    const TVektor de = SpiegelZ(Item->DoTransformation(End));
    AddLine3d(Item, Side, fs, fe, colour, psSolid, tmAllways, Number);
    AddLine3d(Item, cDepthSide, ds, de, colour, psDash, tmAllways, Number);
    AddLine3d(Item, cDepthSide, ds, fs, colour, psDash, tmAllways, Number);
    AddLine3d(Item, cDepthSide, de, fe, colour, psDash, tmAllways, Number);
}

void TItem3DDispDrawer::AddLine(
    TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number, int)
{
    // The incoming tag is dropped and replaced by the routing colour, because OutLine reads its
    // tag as a colour.
    OutLine(Item, Side, Start, End, Number, int(Colour3d(TGlbCfgItemColors::icFraesLinie)));
}

void TItem3DDispDrawer::AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
    const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
    int Number, int)
{
    // As in AddLine, the tag passed on is the colour and not the caller's value.
    OutArc(Item, Side, Centre, Start, End, DepthStart, DepthEnd, Radius, Sweep, Number,
        int(Colour3d(TGlbCfgItemColors::icFraesLinie)));
}

void TItem3DDispDrawer::OutArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
    const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
    int Number, int Tag)
{
    // A vanishing radius gives no usable base vectors, so nothing is drawn.
    if (std::fabs(Radius) < 0.001L)
        return;
    const TColor colour = TColor(Tag);
    const TVektor fc = Item->ProjToSide(Side, Centre);
    const TVektor fs = Item->ProjToSide(Side, Start);
    const TVektor fe = Item->ProjToSide(Side, End);
    const auto world = [Item](const TVektor &P) { return SpiegelZ(Item->DoTransformation(P)); };
    TVektor c = world(fc), s = world(fs), e = world(fe);
    // Start and end have their own depths, so the lower curve can climb or fall like a helix while
    // the curve on the face stays flat.
    TVektor ds = world(VersetzeSeite(Side, fs, DepthStart));
    TVektor de = world(VersetzeSeite(Side, fe, DepthEnd));
    const TVektor dc = world(VersetzeSeite(Side, fc, DepthStart));
    // Sides 0 to 5 have a direction of their own; other side numbers fall back to the negative Z
    // axis. The item's transformation turns it along with the points.
    const TVektor dir = Normiere(
        SpiegelZ(Item->TransformDirection(Side >= 0 && Side <= 5 ? SeitenRichtung(Side, 0, 0) : ZAchseNeg)));
    // A negative sweep is turned into a positive one by exchanging the ends: from 90 to 0 degrees
    // with -90 becomes from 0 to 90 with +90. The depth points are swapped too, so that ds stays
    // below s and the joins at the end do not cross.
    if (Sweep < 0) {
        std::swap(s, e);
        std::swap(ds, de);
        Sweep = -Sweep;
    }
    TVektor a, b;
    RadiusVectors3d(dir, std::fabs(Radius), a, b);
    // Counts the full turns only: a sweep of 5 Pi is 2.5 turns and gives 2. The rest follows from
    // the start and end points.
    const int turns = int(std::trunc(Sweep / (2 * Pi)));
    auto arc = std::make_unique<T3dDisplayArc>(Side);
    arc->Pen().Color = colour;
    arc->SetCenter(c);
    arc->SetBaseX(a);
    arc->SetBaseY(b);
    arc->SetP0(s);
    arc->SetP1(e);
    arc->SetPhi(Sweep);
    arc->SetTurns(turns);
    arc->SetTransparent(tmAllways);
    AddDispItem(Item, std::move(arc), Number);
    TVektorDynArray depth;
    // The lower curve is computed as points and drawn as an open polyline, since its two ends may
    // differ in depth.
    BogenPunkte3D(a, b, dc, ds, de, turns, 0, depth);
    AddPoly(Item, cDepthSide, depth, false, colour, psDash, cClear3d, tmAllways, Number);
    AddLine3d(Item, cDepthSide, ds, s, colour, psDash, tmAllways, Number);
    AddLine3d(Item, cDepthSide, de, e, colour, psDash, tmAllways, Number);
}

void TItem3DDispDrawer::OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point,
    const TVektor &Direction, int Index, Extended Diameter, Extended Depth, bool Through)
{
    T3dDrillingShape shape;
    shape.Side = Side;
    // On side 5 the drilling takes the disabled colour, while Bore keeps the normal drilling
    // colour on all sides.
    shape.Colour = Side == 5 ? Colour3d(TGlbCfgItemColors::icDisabled)
                             : Colour3d(TGlbCfgItemColors::icBohrung);
    shape.Bore = Colour3d(TGlbCfgItemColors::icBohrung);
    shape.Radius = Diameter / 2;
    const TVektor topW = Item->DoTransformation(Point);
    shape.Top = SpiegelZ(topW);
    // The bottom lies Depth away from the point, against Direction. It is computed in the item's
    // frame and transformed afterwards, so a turned item tilts the whole drilling.
    shape.Bottom = SpiegelZ(Item->DoTransformation(Point - Direction * Depth));
    shape.Through = Through;
    shape.Tilted = Item->IsOnTiltedPlane();
    // On a tilted plane no panel side fits, so the top itself counts as the face point. Otherwise
    // the transformed point is projected, because ProjToPanelSide is used with panel coordinates.
    shape.Face = shape.Tilted ? shape.Top : SpiegelZ(Item->ProjToPanelSide(Side, topW));
    shape.Planes = FStandardPlane;
    AddDispItem(Item, std::make_unique<T3dDisplayDrilling>(shape), Index);
}

// The inherited visit runs first; GetTransferData then supplies the three points that get pick
// markers, still in the item's frame.
void TItem3DDispDrawer::VisitItemArc(TItemArc *Item)
{
    TItemVisitor::VisitItemArc(Item);
    TVektor pm, p0, p1;
    Extended r = 0, phi = 0, t0 = 0, t1 = 0;
    Item->GetTransferData(pm, p0, p1, r, phi, t0, t1);
    AddPickMarker(Item, pm);
    AddPickMarker(Item, p0);
    AddPickMarker(Item, p1);
}

void TItem3DDispDrawer::VisitItemDIN(TItemDIN *Item)
{
    const TVektor p = SpiegelZ(
        Item->DoTransformation(Item->ProjToSide(Item->Side(), Item->GetRefPoint(Item->Position()))));
    // One primitive or the other is added, never both, as they share the same place.
    if (ShowPriority3d())
        AddDispItem(Item, std::make_unique<T3dDisplayInfoPriority>(Item->Side(), p, QString()), 0);
    else
        AddDispItem(Item, std::make_unique<T3dDisplayInfo>(Item->Side(), p, QString()), 0);
}

void TItem3DDispDrawer::VisitItemEllipse(TItemEllipse *Item)
{
    const int side = Item->Side();
    const int t = SeiteZuTransformCode(side);
    const TVektor centre = Item->GetRefPoint(Item->PCenter());
    Extended rho = Item->Drehung().Value() * Pi / 180;
    // Only on the top and bottom faces does a turn of the surrounding items act as a turn within
    // the face, so only there is it added to the ellipse's own angle.
    if (side == 0 || side == 5)
        rho += Item->GetTransformationAngle(centre);
    // The axis is scaled and turned in the face frame, where the turn is about z, and then brought
    // back. It is a direction, so the centre is added later.
    const auto axis = [&](const TVektor &Base, Extended R) {
        return FromFace3d(t, DreheVektor(ToFace3d(t, Base) * R, rho));
    };
    const TVektor a = SpiegelZ(axis(Item->Base1(), Item->Radius1().Value()));
    const TVektor b = SpiegelZ(axis(Item->Base2(), Item->Radius2().Value()));
    const TVektor cd = Item->DoTransformation(centre);
    const TVektor cf = SpiegelZ(Item->ProjToSide(side, cd));
    const TVektor cdm = SpiegelZ(cd);
    const TColor colour = Colour3d(TGlbCfgItemColors::icFraesLinie);
    // Both ellipses use the same axes a and b and differ only in centre, side and style. That
    // keeps them parallel, and two joins at the axis tips are enough to show the depth.
    const auto make = [&](int Side, const TVektor &C, TPenStyle Style, TTransparentMode Mode) {
        auto e = std::make_unique<T3dDisplayEllipse>(Side);
        e->Pen().Color = colour;
        e->Pen().Style = Style;
        e->SetCenter(C);
        e->SetBaseX(a);
        e->SetBaseY(b);
        e->SetP0(C + a);
        e->SetP1(C + b);
        e->SetTransparent(Mode);
        AddDispItem(Item, std::move(e), 1);
    };
    make(side, cf, psSolid, tmAllways);
    make(cDepthSide, cdm, psDash, tmAllways);
    AddLine3d(Item, cDepthSide, cf + a, cdm + a, colour, psDash, tmAllways, 1);
    AddLine3d(Item, cDepthSide, cf + b, cdm + b, colour, psDash, tmAllways, 1);
}

// Also used by VisitItemKontur for its elements. InvalidateMinMax is called on both sides of the
// child visit, a pattern repeated for carriers, traverses and loops.
void TItem3DDispDrawer::VisitItemGruppe(TItemGruppe *Item)
{
    Item->InvalidateMinMax();
    // The frame is left out within a routed text, where the master item stands for the whole.
    if (!FMasterItem) {
        const int side = Item->Side();
        const int t = SeiteZuTransformCode(side);
        const TVektor p0 = ToFace3d(t, Item->PRef0());
        const TVektor p1 = ToFace3d(t, Item->PRef1());
        std::array<TVektor, 8> c;
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose between the two reference points per axis: i = 5 is binary 101
            // and takes x and z from p1 but y from p0.
            const TVektor local { (i & 1) ? p1.x : p0.x, (i & 2) ? p1.y : p0.y, (i & 4) ? p1.z : p0.z };
            c[size_t(i)] = SpiegelZ(Item->DoTransformation(FromFace3d(t, local)));
        }
        // The corners of a pair differ in exactly one bit, which makes it an edge of the box. The
        // table relies on the bit order used above.
        static constexpr int edges[12][2] = { { 0, 1 }, { 1, 3 }, { 3, 2 }, { 2, 0 }, { 4, 5 },
            { 5, 7 }, { 7, 6 }, { 6, 4 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 } };
        for (const auto &e : edges)
            AddLine3d(Item, side, c[size_t(e[0])], c[size_t(e[1])], clBlack, psDash, tmSelected, 0);
    }
    VisitChildren(Item);
    Item->InvalidateMinMax();
}

void TItem3DDispDrawer::VisitItemKontur(TItemKontur *Item)
{
    const int side = Item->Side();
    const TVektor ref = Item->GetRefPoint(Item->Position());
    const TVektor face = Item->ProjToSide(side, ref);
    // The start circle is drawn at the corrected point, and GetKorrPunkt takes the already
    // transformed one.
    const TVektor corrFace = Item->GetKorrPunkt(Item->DoTransformation(face));
    // The depth offset is the difference of the two transformed points, added to the corrected
    // face point. This way the correction moves the bottom exactly as far as the top.
    const TVektor corrDepth = corrFace + (Item->DoTransformation(ref) - Item->DoTransformation(face));
    const TVektor dir = SideDirection3d(side);
    const Extended r = Item->Diameter().Value() / 2;
    const TColor colour = Colour3d(TGlbCfgItemColors::icStartpunkt);
    const bool pocket = Item->IsTasche().Value();
    // Without a tool diameter there is no start circle; the label and the elements still follow.
    if (r > 1e-12L) {
        TVektor a, b;
        RadiusVectors3d(dir, r, a, b);
        const TVektor top = SpiegelZ(corrFace);
        const TVektor bottom = SpiegelZ(corrDepth);
        AddCircle(Item, cDepthSide, bottom, dir, r, colour, psDash,
            pocket ? TEkBrush { colour, bsCross } : cClear3d, tmAllways, 0);
        AddCircle(Item, cDepthSide, top, dir, r, colour, psSolid, cClear3d, tmAllways, 0);
        AddCircle(Item, side, top, dir, r, colour, psSolid, pocket ? TEkBrush { colour, bsSolid } : cClear3d,
            tmAllways, 0);
        AddJoins(Item, CirclePoints3d(bottom, a, b), CirclePoints3d(top, a, b), colour, 0);
    }
    AddPriorityLabel(Item, SpiegelZ(Item->DoTransformation(face)));
    VisitItemGruppe(Item);
}

// GetAktPosition is used without DoTransformation here, so the point goes straight to the
// projection onto the panel side.
void TItem3DDispDrawer::VisitItemKT(TItemKT *Item)
{
    const int side = Item->Side();
    const TVektor topW = Item->GetAktPosition();
    const TVektor dir = SideDirection3d(side);
    const TVektor top = SpiegelZ(Item->ProjToPanelSide(side, topW));
    // The two minus signs cancel, so this is top + dir * Depth: a depth of 10 lies 10 along dir,
    // one of -10 the same distance against it.
    const TVektor bottom = top - dir * -Item->Depth().Value();
    const Extended r = Item->Diameter().Value() / 2;
    const TColor colour = Colour3d(TGlbCfgItemColors::icFraesLinie);
    const bool pocket = Item->Pocket().Value();
    const TEkBrush brush = pocket ? TEkBrush { Colour3d(TGlbCfgItemColors::icPocket), bsDiagCross } : cClear3d;
    if (r > 1e-12L) {
        TVektor a, b;
        RadiusVectors3d(dir, r, a, b);
        AddCircle(Item, cDepthSide, bottom, dir, r, colour, psDash, brush, tmAllways, 0);
        // The filled face of a pocket uses tmNever, which Bind3dDispItem may change on a tilted
        // plane. The unfilled circle added next keeps its outline drawn with tmAllways.
        AddCircle(Item, side, top, dir, r, colour, psSolid, brush, pocket ? tmNever : tmAllways, 0);
        if (pocket)
            AddCircle(Item, cDepthSide, top, dir, r, colour, psSolid, cClear3d, tmAllways, 0);
        AddJoins(Item, CirclePoints3d(bottom, a, b), CirclePoints3d(top, a, b), colour, 0);
    }
    AddPriorityLabel(Item, top);
}

void TItem3DDispDrawer::VisitItemLine(TItemLine *Item)
{
    const TVektor a = Item->GetRefPoint(Item->P0());
    const TVektor b = Item->GetRefPoint(Item->P1());
    OutLine(Item, Item->Side(), a, b, 0, int(Colour3d(TGlbCfgItemColors::icFraesLinie)));
    // The markers get the untransformed reference points, because AddPickMarker transforms them
    // itself.
    AddPickMarker(Item, a);
    AddPickMarker(Item, b);
}

void TItem3DDispDrawer::VisitItemNut(TItemNut *Item)
{
    TVektor q1, q2, q3, q4;
    GetNutLines(Item, q1, q2, q3, q4);
    const int side = Item->Side();
    const int t = SeiteZuTransformCode(side);
    // In the face frame: the face plane's height and the groove axis, at the face unless
    // the slope refers to the bottom. A sloped groove is the upright one turned about
    // that axis; its face corners lie along the turned side direction.
    const TVektor startRef = Item->GetRefPoint(Item->P0());
    const TVektor endRef = Item->GetRefPoint(Item->P1());
    const Extended faceZ = ToFace3d(t, Item->ProjToSide(side, startRef)).z;
    TVektor a = ToFace3d(t, startRef);
    TVektor b = ToFace3d(t, endRef);
    // The slope turns the groove about its axis, so the height of the axis decides what stays in
    // place: the line on the face, or the one at the bottom.
    if (!Item->SlopeRefBottom()) {
        a.z = faceZ;
        b.z = faceZ;
    }
    Extended slope = Item->Slope().Value() * Pi / 180;
    if (Item->SlopeInvert())
        slope = -slope;
    const TVektor axis = Normiere(b - a);
    // A groove of no length has no axis to turn about, and a slope of zero needs no turn; both are
    // drawn upright.
    const bool turned = std::fabs(slope) > 1e-12L && axis != NullVektor;
    // Points from the groove towards the face: down if the start lies above the face plane,
    // otherwise up. The corners are later carried to the face along it.
    TVektor up { 0, 0, ToFace3d(t, startRef).z > faceZ ? Extended(-1) : Extended(1) };
    if (turned)
        up = TurnAboutAxis3d(up, NullVektor, axis, slope);
    TVektorDynArray bottom, face;
    for (const TVektor &q : { q1, q2, q3, q4 }) {
        TVektor low = ToFace3d(t, q);
        if (turned)
            low = TurnAboutAxis3d(low, a, axis, slope);
        TVektor high = low;
        // Goes along the sloped wall until the face height is reached. With the face at 0, a
        // corner at -10 and a 30 degree slope, up.z is 0.866, the step 11.55, and the corner
        // shifts sideways by 5.77. A wall parallel to the face would divide by zero and is
        // skipped.
        if (std::fabs(up.z) > 1e-9L)
            high = low + up * ((faceZ - low.z) / up.z);
        // Removes rounding left by the step; if the step was skipped, it puts the corner straight
        // across from the lower one.
        high.z = faceZ;
        bottom.push_back(SpiegelZ(Item->DoTransformation(FromFace3d(t, low))));
        face.push_back(SpiegelZ(Item->DoTransformation(FromFace3d(t, high))));
    }
    const TColor colour = Colour3d(TGlbCfgItemColors::icNuten);
    AddPoly(Item, side, face, true, colour, psSolid, cClear3d, tmAllways, 0);
    AddPoly(Item, cDepthSide, bottom, true, colour, psDash, cClear3d, tmAllways, 0);
    AddJoins(Item, bottom, face, colour, 0);
    AddPriorityLabel(Item, face[3]);
}

void TItem3DDispDrawer::VisitItemPanel(TItemPanel *Item)
{
    // Rebuilds the panel planes, so drillings drawn afterwards are measured against this panel.
    SetDimX(Item->DX());
    SetDimY(Item->DY());
    // The top lies at z = 0 and the panel extends downwards, hence the negative size.
    SetDimZ(-Item->DZ());
    const Extended x = FDimX, y = FDimY, z = FDimZ;
    // Corners: bit 0 x, bit 1 y, bit 2 z (0 top, 1 bottom).
    const auto corner = [&](int I) {
        return TVektor { (I & 1) ? x : 0, (I & 2) ? y : 0, (I & 4) ? z : 0 };
    };
    // The row number is the side number given to the primitives, and a row runs around its face
    // without crossing. Changing the order of rows would attach the faces to the wrong sides.
    static constexpr int faces[6][4] = { { 0, 1, 3, 2 }, { 0, 2, 6, 4 }, { 0, 4, 5, 1 },
        { 1, 5, 7, 3 }, { 2, 3, 7, 6 }, { 4, 6, 7, 5 } };
    const TColor top = Colour3d(TGlbCfgItemColors::icPanelTop);
    const TColor sideColour = Colour3d(TGlbCfgItemColors::icPanelSide);
    for (int f = 0; f < 6; ++f) {
        TVektorDynArray pts;
        for (int i : faces[f])
            pts.push_back(corner(i));
        auto p = std::make_unique<T3dDisplayPolygon>(f);
        p->SetAsArray(pts);
        p->Pen().Color = clBlack;
        p->Brush() = TEkBrush { f == 0 ? top : sideColour, bsSolid };
        p->SetTransparent(tmSideVisible);
        // The surfaces only fill the picture; picking the panel is left to the edge lines below.
        p->SetSelectable(false);
        p->SetShowDynamic(true);
        AddDispItem(Item, std::move(p), 0);
    }
    static constexpr int edges[12][2] = { { 0, 1 }, { 1, 3 }, { 3, 2 }, { 2, 0 }, { 4, 5 }, { 5, 7 },
        { 7, 6 }, { 6, 4 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 } };
    // The grey edges show through from any view, while the black ones added next appear only with
    // a visible side.
    for (const auto &e : edges)
        AddLine3d(Item, cDepthSide, corner(e[0]), corner(e[1]), cGrey3d, psSolid, tmAllways, 0);
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 4; ++i) {
            // The remainder closes the loop: after i = 3 comes corner 0. An edge belongs to two
            // faces and so is added once for both.
            const TVektor a = corner(faces[f][i]);
            const TVektor b = corner(faces[f][(i + 1) % 4]);
            auto visible = std::make_unique<T3dDisplayLine>(f, a, b, clBlack);
            visible->SetTransparent(tmSideVisible);
            visible->SetSelectable(false);
            AddDispItem(Item, std::move(visible), 0);
            // An unseen line for picking only: its pen draws nothing, and code 1 tells it apart
            // from the panel's other primitives, which use 0.
            auto pick = std::make_unique<T3dDisplayLine>(f, a, b, clNone);
            pick->Pen().Style = psClear;
            pick->SetOnlyFront(true);
            AddDispItem(Item, std::move(pick), 1);
        }
    if (FOriginVisible)
        AddDispItem(Item,
            std::make_unique<T3dDisplayOrigin>(SpiegelZ(TVektor { Item->OX(), Item->OY(), Item->OZ() })),
            0);
}

void TItem3DDispDrawer::VisitItemPolyline(TItemPolyline *Item)
{
    const int side = Item->Side();
    const TVektor ref = Item->GetRefPoint(Item->Position());
    TVektorDynArray face, depth;
    for (int i = 0; i < Item->Count(); ++i) {
        // The points are stored relative to the reference point, so it must be added before
        // projecting and transforming.
        const TVektor p = ref + Item->GetPunkt(i);
        face.push_back(SpiegelZ(Item->DoTransformation(Item->ProjToSide(side, p))));
        depth.push_back(SpiegelZ(Item->DoTransformation(p)));
    }
    const TColor colour = Colour3d(TGlbCfgItemColors::icFraesLinie);
    const bool closed = Item->Closed();
    // The face outline has code 1, while the depth outline and the joins have 0.
    AddPoly(Item, side, face, closed, colour, psSolid, cClear3d, tmAllways, 1);
    AddPoly(Item, cDepthSide, depth, closed, colour, psDash, cClear3d, tmAllways, 0);
    AddJoins(Item, depth, face, colour, 0);
    AddPickMarker(Item, ref);
}

void TItem3DDispDrawer::VisitItemRT(TItemRT *Item)
{
    const Extended hx = Item->Width().Value() / 2;
    const Extended hy = Item->Height().Value() / 2;
    // A rectangle with a vanishing side is skipped altogether, its priority label included.
    if (hx < 0.001L || hy < 0.001L)
        return;
    const int side = Item->Side();
    const int t = SeiteZuTransformCode(side);
    const TVektor c = ToFace3d(t, Item->GetRefPoint(Item->P0()));
    const Extended angle = WinkelInEbene(Item->AngleV()) * Pi / 180;
    // The outline is built in the face frame, so the same corner arithmetic serves all sides.
    const TVektorDynArray outline = RoundedRect3d(c, hx, hy, Item->Radius().Value(), angle);
    TVektorDynArray face, depth;
    // The point is a copy on purpose: the face point is taken first, then z is moved by the depth
    // for the lower one.
    for (TVektor p : outline) {
        const TVektor item = FromFace3d(t, p);
        face.push_back(SpiegelZ(Item->DoTransformation(Item->ProjToSide(side, item))));
        p.z += Item->Depth().Value();
        depth.push_back(SpiegelZ(Item->DoTransformation(FromFace3d(t, p))));
    }
    const TColor colour = Colour3d(TGlbCfgItemColors::icFraesLinie);
    const bool pocket = Item->Pocket().Value();
    const TEkBrush brush = pocket ? TEkBrush { Colour3d(TGlbCfgItemColors::icPocket), bsDiagCross } : cClear3d;
    AddPoly(Item, cDepthSide, depth, true, colour, psDash, brush, tmAllways, 0);
    // Same treatment as for a circular pocket: the fill on the face uses tmNever, the extra
    // outline tmAllways.
    AddPoly(Item, side, face, true, colour, psSolid, brush, pocket ? tmNever : tmAllways, 0);
    if (pocket)
        AddPoly(Item, cDepthSide, face, true, colour, psSolid, cClear3d, tmAllways, 0);
    AddJoins(Item, depth, face, colour, 0);
    // The first point exists, because the outline has 4 or 120 points.
    AddPriorityLabel(Item, face.front());
}

void TItem3DDispDrawer::AddPositionLabel(TItemSauger *Item)
{
    if (!FSaugerPosVisible)
        return;
    const TVektor pos = Item->GetAktPosition();
    TVektor p = pos;
    // With edge 2 the value is measured from the opposite side: a panel size of 1000 and x = 300
    // give 700. Only then is the panel's offset added.
    if (Item->GetPosEdge(1) == 2)
        p.x = Item->GetPanelD(1) - p.x;
    if (Item->GetPosEdge(2) == 2)
        p.y = Item->GetPanelD(2) - p.y;
    p.x += Item->GetPanel0(1);
    p.y += Item->GetPanel0(2);
    // A cup on a carrier shows just its y value, a free one both. The values are rounded to whole
    // numbers, and the text stands at the real position, not at the converted one.
    const QString text = Item->Traeger()
        ? QString::number(qRound64(double(p.y)))
        : QStringLiteral("%1,%2").arg(qRound64(double(p.x))).arg(qRound64(double(p.y)));
    AddDispItem(Item, std::make_unique<T3dDisplayText>(0, SpiegelZ(pos), text), 0);
}

void TItem3DDispDrawer::AddKonturItem(TItemBase *Item, const TKontur *Kontur)
{
    // The callers free the contour when they return, so T3dDisplayKontur can rely on the pointer
    // only while it is being constructed.
    if (Kontur)
        AddDispItem(Item, std::make_unique<T3dDisplayKontur>(Item, Kontur), 0);
}

void TItem3DDispDrawer::VisitItemSaugerKontur(TItemSaugerKontur *Item)
{
    if (Item->Side() != 0 || !FSaugerVisible)
        return;
    const std::unique_ptr<TKontur> k = Item->GetKontur();
    AddKonturItem(Item, k.get());
    AddPositionLabel(Item);
}

void TItem3DDispDrawer::VisitItemSaugerKreis(TItemSaugerKreis *Item)
{
    if (Item->Side() != 0 || !FSaugerVisible)
        return;
    const TVektor p = SpiegelZ(Item->ProjToPanelSide(0, Item->GetAktPosition()));
    const TVektor up { 0, 0, 1 };
    const Extended r = Item->Diameter().Value() / 2;
    const TColor frame = Colour3d(TGlbCfgItemColors::icPanelFrame);
    AddCircle(Item, 0, p, up, r, frame, psSolid, cClear3d, tmNever, 0);
    // The outer circle adds the collision distance to the radius, marking the space to keep free
    // around the cup.
    AddCircle(Item, 0, p, up, r + Item->CollisionDistance().Value(),
        Colour3d(TGlbCfgItemColors::icDisabled), psSolid, cClear3d, tmNever, 0);
    // The centre mark has a fixed radius of 5, whatever the size of the cup.
    AddCircle(Item, 0, p, up, 5, frame, psSolid, cClear3d, tmNever, 0);
    AddPositionLabel(Item);
}

void TItem3DDispDrawer::VisitItemSaugerRechteck(TItemSaugerRechteck *Item)
{
    if (Item->Side() != 0 || !FSaugerVisible)
        return;
    const TVektor p = SpiegelZ(Item->ProjToPanelSide(0, Item->GetAktPosition()));
    const Extended rot = Item->Drehung().Value() * Pi / 180;
    // Grow is added to both half sides: a width of 100 with a distance of 10 gives 60, so 120 in
    // full. The corners are turned about p, and the margin turns with the cup.
    const auto rect = [&](Extended Grow) {
        const Extended w = Item->Breite().Value() / 2 + Grow;
        const Extended h = Item->Hoehe().Value() / 2 + Grow;
        TVektorDynArray pts;
        for (const TVektor &c : { TVektor { -w, -h, 0 }, TVektor { w, -h, 0 }, TVektor { w, h, 0 },
                 TVektor { -w, h, 0 } })
            pts.push_back(p + DreheVektor(c, rot));
        return pts;
    };
    AddPoly(Item, 0, rect(0), true, Colour3d(TGlbCfgItemColors::icPanelFrame), psSolid, cClear3d,
        tmNever, 0);
    AddPoly(Item, 0, rect(Item->CollisionDistance().Value()), true,
        Colour3d(TGlbCfgItemColors::icDisabled), psSolid, cClear3d, tmNever, 0);
    AddCircle(Item, 0, p, { 0, 0, 1 }, 5, Colour3d(TGlbCfgItemColors::icPanelFrame), psSolid,
        cClear3d, tmNever, 0);
    AddPositionLabel(Item);
}

void TItem3DDispDrawer::VisitItemSaugerTraeger(TItemSaugerTraeger *Item)
{
    if (Item->Side() != 0)
        return;
    Item->InvalidateMinMax();
    // The switch hides the carrier's outline only; the cups on it are visited below in any case
    // and follow FSaugerVisible.
    if (FTraverseVisible) {
        const TVektor c = SpiegelZ(Item->ProjToPanelSide(0, Item->GetCenterPos()));
        // The carrier runs along Y: its length is its extent in Y.
        const Extended w = Item->Length().Value() / 2;
        const Extended l = Item->Width().Value() / 2;
        AddPoly(Item, 0,
            { c + TVektor { -l, -w, 0 }, c + TVektor { l, -w, 0 }, c + TVektor { l, w, 0 },
                c + TVektor { -l, w, 0 } },
            true, Colour3d(TGlbCfgItemColors::icPanelFrame), psSolid, cClear3d, tmNever, 0);
    }
    VisitChildren(Item);
    Item->InvalidateMinMax();
}

void TItem3DDispDrawer::VisitItemText(TItemText *Item)
{
    // The panel size is handed over because the text draws its contour with a drawer of its own,
    // which would otherwise start with a size of zero.
    AddDispItem(Item, std::make_unique<T3dDisplayRoutedText>(Item, FDimX, FDimY, FDimZ), 0);
}

void TItem3DDispDrawer::VisitItemTraverse(TItemTraverse *Item)
{
    if (Item->Side() != 0)
        return;
    Item->InvalidateMinMax();
    // As with the carrier, hiding the traverse does not hide its children.
    if (FTraverseVisible) {
        const std::unique_ptr<TKontur> k = Item->GetKontur();
        AddKonturItem(Item, k.get());
    }
    VisitChildren(Item);
    Item->InvalidateMinMax();
}

void TItem3DDispDrawer::VisitItem3dPlane(TItem3dPlane *Item)
{
    const TColor colour = Colour3d(TGlbCfgItemColors::icFraesLinie);
    TItemBase *parent = Item->ParentItem();
    // The plane's points are placed by its parent's transformation; without a parent they are
    // taken as they are.
    const auto place = [parent](const TVektor &P) {
        return SpiegelZ(parent ? parent->DoTransformation(P) : P);
    };
    TVektorDynArray outline;
    for (const TVektor &p : Item->CalcArrayAbsolute())
        outline.push_back(place(p));
    if (!outline.empty())
        AddPoly(Item, SideNone, outline, true, colour, psDot,
            TEkBrush { Colour3d(TGlbCfgItemColors::icPocket), bsDiagCross }, tmAllways, 0);
    TVektorDynArray rect;
    for (const TVektor &p : Item->RectAsArray())
        rect.push_back(place(p));
    // The dashed frame uses tmSelected, in contrast to the hatched outline, which uses tmAllways.
    AddPoly(Item, SideNone, rect, true, colour, psDash, cClear3d, tmSelected, 0);
    VisitPlane(Item);
}

void TItem3DDispDrawer::VisitPlane(TItemBaseList *Plane)
{
    // Planes can be nested, so the outer state is kept and put back afterwards, also when the
    // visit throws. Otherwise later items would be shown or hidden by the direction of a plane
    // they are not on.
    const bool wasOnPlane = FIsOnPlane;
    const TVektor wasDirection = FCurrentDirection;
    FIsOnPlane = true;
    // A list of another type leaves the direction as it was, but still counts as a plane.
    if (auto *p = dynamic_cast<TItemCustomPlane *>(Plane))
        FCurrentDirection = SpiegelZ(p->Rotate(TVektor { 0, 0, 1 }));
    try {
        TItemVisitor::VisitPlane(Plane);
    } catch (...) {
        FIsOnPlane = wasOnPlane;
        FCurrentDirection = wasDirection;
        throw;
    }
    FIsOnPlane = wasOnPlane;
    FCurrentDirection = wasDirection;
}

void TItem3DDispDrawer::VisitItemLoop(TItemLoop *Item)
{
    Item->InvalidateMinMax();
    TItemVisitor::VisitItemLoop(Item);
    Item->InvalidateMinMax();
}

void TItem3DDispDrawer::VisitItemProbe(TItemProbe *Item)
{
    // The current position is projected without a further DoTransformation, unlike the reference
    // points of other items.
    const TVektor p = SpiegelZ(Item->ProjToSide(Item->Side(), Item->GetAktPosition()));
    auto m = std::make_unique<T3dDisplayProbe>(Item->Side(), p);
    m->SetTransparent(tmAllways);
    AddDispItem(Item, std::move(m), 0);
    if (ShowPriority3d())
        AddDispItem(Item, std::make_unique<T3dDisplayInfo>(Item->Side(), p, QString()), 0);
}

// ----- TItem3DDispListDrawer ----------------------------------------------------------------

TItem3DDispListDrawer::TItem3DDispListDrawer(T3DDispList *ADispList)
    : FDispList(ADispList)
{
}

void TItem3DDispListDrawer::AddDispItem(
    TItemBase *Item, std::unique_ptr<T3dDisplayItem> Disp, int Kennung)
{
    if (!Disp)
        return;
    // Binding must come before the move, which leaves Disp empty. Without a list the bound
    // primitive is simply freed on return.
    Bind3dDispItem(Item, *Disp, Kennung);
    if (FDispList)
        FDispList->AppendItem(std::move(Disp));
}

// ----- T3dDisplayRoutedText -----------------------------------------------------------------

T3dDisplayRoutedText::T3dDisplayRoutedText(
    TItemText *Item, Extended DimX, Extended DimY, Extended DimZ)
    : T3dDispListItem(Item->Side())
{
    // The drawer is temporary and only points to this primitive's own list, which keeps what it
    // appends.
    TItem3DDispListDrawer drawer(&DispList());
    drawer.SetDimX(DimX);
    drawer.SetDimY(DimY);
    drawer.SetDimZ(DimZ);
    // Must be set before the visit: it binds the letters to the text item and suppresses their
    // markers and group frames.
    drawer.SetMasterItem(Item);
    drawer.VisitItem(&Item->Kontur());
}

void T3dDisplayRoutedText::NotifyItem(TItemBase *Item)
{
    // The item is looked up through the proxy and may be missing or of another type; both end here
    // without action. Only a message about the text's own contour makes it adjust its error state.
    const TItemProxy *proxy = ProxyOf(*this);
    auto *text = proxy ? dynamic_cast<TItemText *>(proxy->GetItem()) : nullptr;
    if (text && text->HasKontur() && Item == &text->Kontur())
        text->AdjustError();
}
