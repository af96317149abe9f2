/*
 * Walks a tree of workpiece items and turns each visited item into display primitives or into
 * contour elements. The visit methods compute points in item coordinates, project and transform
 * them, and pass finished primitives to the virtual AddDispItem, whose override decides whether
 * they are stored in a list or drawn at once. A second family of overrides uses the same traversal
 * to collect lines, arcs and circles of side 0 in a contour. Which sides appear, and whether they
 * are solid or dashed, depends on the shown sides and the global transparency setting. Routed
 * texts nest a whole display list inside one primitive.
 */
#include "ZelvDoc/OvItemDispDrawers.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkRealWorld.h"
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

#include <cmath>

namespace
{

// Falls back to the built-in default colour while no colour configuration exists, so drawing works
// without one.
TColor DrawerColor(TGlbCfgItemColors::TItemColor Index)
{
    if (const TGlbCfgItemColors *c = GlbCfgItemColors())
        return c->Color(Index);
    return TGlbCfgItemColors::DefaultColor(Index);
}

// A missing system configuration counts as opaque, which leaves hidden sides undrawn.
bool DrawerTransparent()
{
    const TGlbCfgSystem *s = GlbCfgSystem();
    return s && s->Transparent();
}

bool DrawerShowPriority()
{
    const TGlbCfgSystem *s = GlbCfgSystem();
    return s && s->ShowPriority();
}

// Radians to degrees, for angles from GetTransformationAngle: Pi / 2 becomes 90.
constexpr Extended cDrawerDegPerRad = Extended(180) / Pi;

// Width 0 (solid) on a shown face, -1 (dashed) on a hidden one.
int DrawerWidth(int Side)
{
    return TItemDispDrawer::IsShownSide(Side) ? 0 : -1;
}

// Hidden sides pass only in transparent mode, so callers that test this first reach the dashed
// width of DrawerWidth only then.
bool DrawerShows(int Side)
{
    return TItemDispDrawer::IsShownSide(Side) || DrawerTransparent();
}

// The contour a TDispKontur shows, asked afresh of its item at every draw; the item is
// found by id so that a deleted item simply shows nothing.
template <class TItem> TGetKonturEvent DrawerKonturSource(TItem *Item)
{
    // The callback hands out a raw pointer, so something must own the contour after it returns.
    // The shared holder does, and copies of the callback share it; a pointer handed out is valid
    // only until the next call through any of these copies.
    auto keep = std::make_shared<std::unique_ptr<TKontur>>();
    const quint32 id = Item->Id();
    return [keep, id](TDispKontur &, TKontur *&AKontur) {
        keep->reset();
        // The cast also covers an id that now belongs to an item of another type. In that case, as
        // for an id not found, the holder stays empty and AKontur becomes null.
        if (auto *item = dynamic_cast<TItem *>(FindItemById(id)))
            *keep = item->GetKontur();
        AKontur = keep->get();
    };
}

} // namespace

// ----- TItemDispDrawer ----------------------------------------------------------------------

TItemDispDrawer::TItemDispDrawer() = default;

bool TItemDispDrawer::IsShownSide(int Side)
{
    return Side == 0 || Side == 2 || Side == 3;
}

// Skipping an invisible item also skips its children, because they are visited from within the
// item's own visit method.
void TItemDispDrawer::VisitItem(TItemBase *Item)
{
    if (!Item || !Item->Visible())
        return;
    TItemVisitor::VisitItem(Item);
}

// Common to all AddDispItem variants, and run before a primitive is stored or drawn so that it
// already knows its parent and selection. With no item, the primitive keeps the selection state it
// had.
void TItemDispDrawer::BindDispItem(TItemBase *Item, TDispItem &Disp, int Kennung)
{
    Disp.SetParentItem(Item);
    if (Item)
        Disp.SetSelected(Item->Selected());
    Disp.SetKennung(Kennung);
}

// The base version binds the primitive and then destroys it on return, as nothing takes it over.
// Derived drawers override this to give it a destination.
void TItemDispDrawer::AddDispItem(TItemBase *Item, std::unique_ptr<TDispItem> Disp, int Kennung)
{
    if (Disp)
        BindDispItem(Item, *Disp, Kennung);
}

// P must already be transformed; only the oblique projection is applied here.
void TItemDispDrawer::AddPick(TItemBase *Item, int Side, const TVektor &P)
{
    AddDispItem(Item, std::make_unique<TDispPick>(Side, ObliqueProjection(P), 0), 0);
}

// A negative priority means no label. P is used as given, so callers pass the final display
// position.
void TItemDispDrawer::AddPriorityLabel(TItemBase *Item, const TVektor &P)
{
    if (DrawerShowPriority() && Item->Priority() >= 0)
        AddDispItem(Item, std::make_unique<TDispPriority>(0, P), 0);
}

void TItemDispDrawer::AddClosedPolyline(
    TItemBase *Item, const TVektorDynArray &Points, TColor Colour)
{
    // Works on a copy because the first point is appended to close the outline: four corners
    // become five points. An empty list stays empty, since front() needs at least one element.
    TVektorDynArray closed = Points;
    if (!closed.empty())
        closed.push_back(closed.front());
    AddDispItem(Item,
        std::make_unique<TDispPolyline>(Item->Side(), NullVektor, closed, 0, Colour), 0);
}

void TItemDispDrawer::VisitItemArc(TItemArc *Item)
{
    TVektor pm, p0, p1;
    Extended r = 0, phi = 0, t0 = 0, t1 = 0;
    Item->GetTransferData(pm, p0, p1, r, phi, t0, t1);
    // A radius this close to zero gives no usable arc, so nothing is drawn, not even the pick
    // points.
    if (std::fabs(r) < 0.001L)
        return;
    const int side = Item->Side();
    if (!DrawerShows(side))
        return;
    // A negative sweep is turned into the opposite run by exchanging the ends. The depths must be
    // exchanged with them, or the start depth would end up at the wrong end of a sloping arc.
    if (phi < 0) {
        std::swap(p0, p1);
        std::swap(t0, t1);
    }
    // The arc at depth: centre and start lowered by the start depth, the end by the end
    // depth, along the side's depth axis.
    TVektor u, v;
    EbenenAchsen(side, r, u, v);
    const TVektor cs = Item->ProjToSide(side, pm);
    const TVektor ss = Item->ProjToSide(side, p0);
    const TVektor es = Item->ProjToSide(side, p1);
    const TVektor cd = VersetzeSeite(side, cs, t0);
    const TVektor sd = VersetzeSeite(side, ss, t0);
    const TVektor ed = VersetzeSeite(side, es, t1);
    TVektorDynArray depth;
    BogenPunkte3D(u, v, cd, sd, ed, Item->ArcDef().Turns().Value(), 0, depth);
    TVektorDynArray surface;
    surface.reserve(depth.size());
    for (TVektor &p : depth) {
        // The surface point has to be derived before p is overwritten: projection works on the
        // untransformed point, and the next line replaces p with its transformed position.
        surface.push_back(Item->DoTransformation(Item->ProjToSide(side, p)));
        p = Item->DoTransformation(p);
    }
    const TColor colour = DrawerColor(TGlbCfgItemColors::icFraesLinie);
    // Transparent mode adds the dashed curve at depth and two dashed lines joining its ends to the
    // surface curve. The emptiness test guards front() and back() of both arrays, which have equal
    // length.
    if (DrawerTransparent() && !depth.empty()) {
        AddDispItem(Item, std::make_unique<TDispPolyline>(side, NullVektor, depth, -1, colour), 0);
        AddDispItem(Item,
            std::make_unique<TDispPolyline>(
                side, NullVektor, TVektorDynArray { depth.front(), surface.front() }, -1, colour),
            0);
        AddDispItem(Item,
            std::make_unique<TDispPolyline>(
                side, NullVektor, TVektorDynArray { depth.back(), surface.back() }, -1, colour),
            0);
    }
    AddDispItem(Item,
        std::make_unique<TDispPolyline>(side, NullVektor, surface, DrawerWidth(side), colour), 0);
    // Pick points for centre, start and end exist on side 0 only. They use the surface
    // projections, not the lowered points.
    if (side == 0) {
        AddPick(Item, side, Item->DoTransformation(cs));
        AddPick(Item, side, Item->DoTransformation(ss));
        AddPick(Item, side, Item->DoTransformation(es));
    }
}

// With priorities switched on, the label combines priority and info text through TDispDINPrior;
// otherwise only the extended info is shown.
void TItemDispDrawer::VisitItemDIN(TItemDIN *Item)
{
    const TVektor p = Item->GetAktPosition();
    if (DrawerShowPriority())
        AddDispItem(Item, std::make_unique<TDispDINPrior>(Item->Side(), p), 0);
    else
        AddDispItem(Item, std::make_unique<TDispText>(Item->Side(), p, Item->ExtInfo()), 0);
}

void TItemDispDrawer::VisitItemEllipse(TItemEllipse *Item)
{
    const int side = Item->Side();
    if (!DrawerShows(side))
        return;
    const int t = SeiteZuTransformCode(side);
    const TVektor centre = Item->GetRefPoint(Item->PCenter());
    // Degrees to radians, because the transformation angle added below is in radians too: 90
    // becomes Pi / 2.
    Extended rho = Item->Drehung().Value() * Pi / 180;
    // The semi-axes are direction vectors and do not go through DoTransformation as the centre
    // does, so on sides 0 and 5 the item's rotation has to be added here.
    if (side == 0 || side == 5)
        rho += Item->GetTransformationAngle(centre);
    // Scales a base vector to its radius and turns it by rho. For a non-zero transform code the
    // vector is first brought into the side's coordinates, turned there, and taken back with the
    // negated code, so that the rotation happens in the plane of the side.
    const auto axis = [&](const TVektor &Base, Extended R) {
        const TVektor inSide = t == 0 ? Base : TransformVektor(t, Base);
        const TVektor turned = DreheVektor(inSide * R, rho);
        return t == 0 ? turned : TransformVektor(-t, turned);
    };
    const TVektor a = axis(Item->Base1(), Item->Radius1().Value());
    const TVektor b = axis(Item->Base2(), Item->Radius2().Value());
    const TVektor c = Item->DoTransformation(centre);
    const TVektor s = c + a;
    const TVektor e = c + b;
    AddDispItem(Item,
        std::make_unique<TDispEllArc>(side, a, b, Item->ProjToSide(side, c),
            Item->ProjToSide(side, s), Item->ProjToSide(side, e), c, s, e, 0,
            DrawerColor(TGlbCfgItemColors::icFraesLinie)),
        1);
}

void TItemDispDrawer::VisitItemGruppe(TItemGruppe *Item)
{
    // Extents are invalidated before and after the visit, so that drawing does not start from old
    // values and values computed during the visit do not outlast it.
    Item->InvalidateMinMax();
    const int side = Item->Side();
    if (DrawerShows(side)) {
        TVektor p0 = Item->DoTransformation(Item->PRef0());
        TVektor p1 = Item->DoTransformation(Item->PRef1());
        // In opaque mode the reference corners are moved onto the panel side; in transparent mode
        // they keep their own depth.
        if (!DrawerTransparent()) {
            p0 = Item->ProjToPanelSide(side, p0);
            p1 = Item->ProjToPanelSide(side, p1);
        }
        AddDispItem(Item,
            std::make_unique<TDispGruppe>(side, ObliqueProjection(p0), ObliqueProjection(p1)), 0);
    }
    // Children are visited even when the group's own side is not shown, as each child decides by
    // its own side.
    VisitChildren(Item);
    Item->InvalidateMinMax();
}

void TItemDispDrawer::VisitItemKontur(TItemKontur *Item)
{
    const int side = Item->Side();
    if (DrawerShows(side)) {
        const TVektor ref = Item->GetRefPoint(Item->Position());
        const TVektor surface = Item->ProjToSide(side, ref);
        // The start point cylinder reaches from the surface to the actual start position, so its
        // depth is the distance between the two: a start 5 below the surface gives 5.
        const Extended depth = Abstand3D(ref, surface);
        // The correction is applied to the transformed surface point, and the priority label uses
        // the same corrected centre.
        const TVektor centre = Item->GetKorrPunkt(Item->DoTransformation(surface));
        const Extended rotation = Item->GetTransformationAngle(ref) * cDrawerDegPerRad;
        AddDispItem(Item,
            std::make_unique<TDispCylinder>(side, centre, depth, Item->Diameter().Value() / 2,
                rotation, 0, DrawerColor(TGlbCfgItemColors::icStartpunkt), -1),
            0);
        if (side == 0)
            AddPriorityLabel(Item, centre);
    }
    // Continues as a group, which adds the group marker and visits the contour's elements. This
    // stays outside the side test because the group makes its own.
    VisitItemGruppe(Item);
}

void TItemDispDrawer::VisitItemKT(TItemKT *Item)
{
    const int side = Item->Side();
    if (!DrawerShows(side))
        return;
    TVektor centre = Item->GetAktPosition();
    if (!DrawerTransparent())
        centre = Item->ProjToPanelSide(side, centre);
    // Only a pocket gets a fill colour; otherwise -1 is passed in its place.
    const bool pocket = Item->Pocket().Value();
    AddDispItem(Item,
        std::make_unique<TDispKT>(side, centre, Item->Depth().Value(), Item->Diameter().Value(), 0,
            0, pocket, DrawerColor(TGlbCfgItemColors::icFraesLinie),
            pocket ? DrawerColor(TGlbCfgItemColors::icPocket) : -1),
        0);
    if (side == 0)
        AddPriorityLabel(Item, centre);
}

void TItemDispDrawer::VisitItemLine(TItemLine *Item)
{
    // The ends are resolved against their reference point but not yet transformed: OutLine
    // projects and transforms them itself. The pick points bypass OutLine and therefore need
    // DoTransformation here.
    const TVektor a = Item->GetRefPoint(Item->P0());
    const TVektor b = Item->GetRefPoint(Item->P1());
    OutLine(Item, Item->Side(), a, b, 0, DrawerColor(TGlbCfgItemColors::icFraesLinie));
    if (Item->Side() == 0 && DrawerShows(0)) {
        AddPick(Item, 0, Item->DoTransformation(a));
        AddPick(Item, 0, Item->DoTransformation(b));
    }
}

void TItemDispDrawer::VisitItemNut(TItemNut *Item)
{
    TVektor q1, q2, q3, q4;
    // The four corners come in outline order, so joining each to the next and q4 back to q1 closes
    // the groove. They are untransformed, hence the transformation for the label at q4.
    GetNutLines(Item, q1, q2, q3, q4);
    const int side = Item->Side();
    const TColor colour = DrawerColor(TGlbCfgItemColors::icNuten);
    OutLine(Item, side, q1, q2, 0, colour);
    OutLine(Item, side, q2, q3, 0, colour);
    OutLine(Item, side, q3, q4, 0, colour);
    OutLine(Item, side, q4, q1, 0, colour);
    if (side == 0)
        AddPriorityLabel(Item, Item->DoTransformation(q4));
}

void TItemDispDrawer::VisitItemPanel(TItemPanel *Item)
{
    const Extended dx = Item->DX();
    const Extended dy = Item->DY();
    const Extended dz = Item->DZ();
    AddDispItem(Item, std::make_unique<TDispPanel>(dx, dy, dz), 0);
    // The origin marker gets Kennung 1, which tells it apart from the panel body with 0.
    if (Item->DoDrawOrigin()) {
        const TVektor ref { Item->OX(), Item->OY(), Item->OZ() };
        AddDispItem(Item, std::make_unique<TDispOrigin>(0, ObliqueProjection(ref)), 1);
    }
    const TColor frame = DrawerColor(TGlbCfgItemColors::icPanelFrame);
    // Outline of the panel at z = 0, in running order: a panel of 800 by 400 gives (0,0), (800,0),
    // (800,400), (0,400).
    const TVektor c0 { 0, 0, 0 }, c1 { dx, 0, 0 }, c2 { dx, dy, 0 }, c3 { 0, dy, 0 };
    OutLine(Item, 0, c0, c1, 0, frame);
    OutLine(Item, 0, c1, c2, 0, frame);
    OutLine(Item, 0, c2, c3, 0, frame);
    OutLine(Item, 0, c3, c0, 0, frame);
}

void TItemDispDrawer::VisitItemPolyline(TItemPolyline *Item)
{
    const int side = Item->Side();
    if (!DrawerShows(side))
        return;
    // The polyline's points are offsets from this reference. With a reference of (100,50), the
    // point (10,0) lies at (110,50) before the transformation.
    const TVektor ref = Item->GetRefPoint(Item->Position());
    TVektorDynArray points;
    points.reserve(size_t(Item->Count()));
    for (int i = 0; i < Item->Count(); ++i)
        points.push_back(Item->DoTransformation(ref + Item->GetPunkt(i)));
    AddDispItem(Item,
        std::make_unique<TDispPolyline>(side, NullVektor, points, DrawerWidth(side),
            DrawerColor(TGlbCfgItemColors::icFraesLinie)),
        0);
    if (side == 0)
        AddPick(Item, 0, Item->DoTransformation(ref));
}

void TItemDispDrawer::VisitItemRT(TItemRT *Item)
{
    const int side = Item->Side();
    if (!DrawerShows(side))
        return;
    // Corners are fetched twice, on the face and at depth, in matching order, so that index i
    // names the same corner in both arrays.
    const std::array<TVektor, 4> face = GetRTCorners(Item, false);
    const std::array<TVektor, 4> depth = GetRTCorners(Item, true);
    TDispCorners f, d;
    for (size_t i = 0; i < 4; ++i) {
        f[i] = Item->DoTransformation(face[i]);
        d[i] = Item->DoTransformation(depth[i]);
    }
    const TColor colour = DrawerColor(TGlbCfgItemColors::icFraesLinie);
    // The filled area needs a real extent in both directions. It is added before the edges, so the
    // edges follow it in the order of output.
    if (Item->Pocket().Value() && Item->Width().Value() > 0 && Item->Height().Value() > 0)
        AddDispItem(Item,
            std::make_unique<TDispRT>(side, f, d, colour, DrawerColor(TGlbCfgItemColors::icPocket)), 0);
    for (size_t i = 0; i < 4; ++i) {
        // The modulo closes the rectangle: after corner 3 comes corner 0.
        const size_t j = (i + 1) % 4;
        AddDispItem(Item, std::make_unique<TDispLine>(side, f[i], f[j], d[i], d[j], 0, colour), 0);
    }
    if (side == 0)
        AddPriorityLabel(Item, f[0]);
}

// Labels a cup with its rounded position. The numbers include the display offset, while the text
// itself is placed at the position without it. A cup on a carrier shows Y only: with zero offset,
// (120.4, 80.6) reads "81" there and "120,81" elsewhere.
void TItemDispDrawer::AddPositionLabel(TItemSauger *Item)
{
    if (!FSaugerPosVisible)
        return;
    const TVektor pos = Item->GetAktPosition();
    const TVektor p = pos + Item->GetDispOffset();
    const QString text = Item->Traeger()
        ? QString::number(qRound64(double(p.y)))
        : QStringLiteral("%1,%2").arg(qRound64(double(p.x))).arg(qRound64(double(p.y)));
    AddDispItem(Item, std::make_unique<TDispText>(Item->Side(), pos, text), 0);
}

// The concrete type is needed to build the contour callback, since DrawerKonturSource casts back
// to it at each draw. For other item types disp stays null, and AddDispItem ignores a null
// primitive.
void TItemDispDrawer::AddKonturOf(TItemBase *Item)
{
    std::unique_ptr<TDispKontur> disp;
    if (auto *cup = dynamic_cast<TItemSaugerKontur *>(Item))
        disp = std::make_unique<TDispKontur>(0, DrawerKonturSource(cup));
    else if (auto *console = dynamic_cast<TItemTraverse *>(Item))
        disp = std::make_unique<TDispKontur>(0, DrawerKonturSource(console));
    AddDispItem(Item, std::move(disp), 0);
}

void TItemDispDrawer::VisitItemSaugerKontur(TItemSaugerKontur *Item)
{
    if (Item->Side() != 0 || !FSaugerVisible)
        return;
    AddKonturOf(Item);
    AddPositionLabel(Item);
}

void TItemDispDrawer::VisitItemSaugerKreis(TItemSaugerKreis *Item)
{
    if (Item->Side() != 0 || !FSaugerVisible)
        return;
    // In opaque mode the cup is moved onto the panel side; the position label still takes its
    // numbers from the item itself.
    TVektor p = Item->GetAktPosition();
    if (!DrawerTransparent())
        p = Item->ProjToPanelSide(0, p);
    const Extended r = Item->Diameter().Value() / 2;
    const TColor frame = DrawerColor(TGlbCfgItemColors::icPanelFrame);
    AddDispItem(Item, std::make_unique<TDispCir>(0, p, r, 0, 0, frame, -1), 0);
    // The second circle marks the collision distance around the cup: diameter 120 and distance 10
    // give radii 60 and 70.
    AddDispItem(Item,
        std::make_unique<TDispCir>(0, p, r + Item->CollisionDistance().Value(), 0, 0,
            DrawerColor(TGlbCfgItemColors::icDisabled), -1),
        0);
    // Centre mark with a fixed radius, independent of the cup's size.
    AddDispItem(Item, std::make_unique<TDispCir>(0, p, 5, 0, 0, frame, -1), 0);
    AddPositionLabel(Item);
}

void TItemDispDrawer::VisitItemSaugerRechteck(TItemSaugerRechteck *Item)
{
    if (Item->Side() != 0 || !FSaugerVisible)
        return;
    TVektor p = Item->GetAktPosition();
    if (!DrawerTransparent())
        p = Item->ProjToPanelSide(0, p);
    const Extended rot = Item->Drehung().Value() * Pi / 180;
    // Builds the corners around the origin, turns them, then shifts them to p, so the rectangle
    // rotates about its own centre. Grow is added to each half size: 100 by 60 with a growth of 10
    // gives half sizes 60 and 40, at the same angle.
    const auto rect = [&](Extended Grow) {
        const Extended w = Item->Breite().Value() / 2 + Grow;
        const Extended h = Item->Hoehe().Value() / 2 + Grow;
        TVektorDynArray pts;
        for (const TVektor &c : { TVektor { -w, -h, 0 }, TVektor { w, -h, 0 }, TVektor { w, h, 0 },
                 TVektor { -w, h, 0 } })
            pts.push_back(p + DreheVektor(c, rot));
        return pts;
    };
    const TColor frame = DrawerColor(TGlbCfgItemColors::icPanelFrame);
    AddClosedPolyline(Item, rect(0), frame);
    AddClosedPolyline(Item, rect(Item->CollisionDistance().Value()), frame);
    AddDispItem(Item, std::make_unique<TDispCir>(0, p, 5, 0, 0, frame, -1), 0);
    AddPositionLabel(Item);
}

void TItemDispDrawer::VisitItemSaugerTraeger(TItemSaugerTraeger *Item)
{
    if (Item->Side() != 0)
        return;
    Item->InvalidateMinMax();
    // The visibility switch covers only the carrier's outline; the cups on it are visited in any
    // case and have a switch of their own.
    if (FTraverseVisible) {
        TVektor c = Item->GetCenterPos();
        if (!DrawerTransparent())
            c = Item->ProjToPanelSide(0, c);
        // The carrier runs along Y: its length is its extent in Y.
        const Extended w = Item->Length().Value() / 2;
        // The half width goes to X and the half length to Y: a length of 1000 and a width of 100
        // span 50 to either side in X and 500 in Y.
        const Extended l = Item->Width().Value() / 2;
        AddClosedPolyline(Item,
            { c + TVektor { -l, -w, 0 }, c + TVektor { l, -w, 0 }, c + TVektor { l, w, 0 },
                c + TVektor { -l, w, 0 } },
            DrawerColor(TGlbCfgItemColors::icPanelFrame));
    }
    VisitChildren(Item);
    Item->InvalidateMinMax();
}

void TItemDispDrawer::VisitItemText(TItemText *Item)
{
    // The text's contour is expanded when the primitive is built, so this one primitive stands for
    // all strokes of the text.
    AddDispItem(Item, std::make_unique<TDispRoutedText>(Item), 0);
}

void TItemDispDrawer::VisitItemTraverse(TItemTraverse *Item)
{
    if (Item->Side() != 0)
        return;
    Item->InvalidateMinMax();
    // Hiding the console suppresses its contour but not its children, which are visited below.
    if (FTraverseVisible)
        AddKonturOf(Item);
    VisitChildren(Item);
    Item->InvalidateMinMax();
}

void TItemDispDrawer::VisitItemLoop(TItemLoop *Item)
{
    Item->InvalidateMinMax();
    // The base visitor handles the loop itself; this override only adds the invalidation of
    // extents around it.
    TItemVisitor::VisitItemLoop(Item);
    Item->InvalidateMinMax();
}

void TItemDispDrawer::VisitItemProbe(TItemProbe *Item)
{
    if (Item->Side() == 0)
        AddDispItem(Item,
            std::make_unique<TDispMarker>(0, ObliqueProjection(Item->GetAktPosition())), 0);
}

// Takes untransformed points. The two depth parameters are unused, because the depth is already
// contained in the points, and Tag carries the colour.
void TItemDispDrawer::OutArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
    const TVektor &End, Extended, Extended, Extended Radius, Extended Sweep, int Number, int Tag)
{
    if (std::fabs(Radius) < 0.001L || !DrawerShows(Side))
        return;
    const TVektor cd = Item->DoTransformation(Centre);
    const TVektor sd = Item->DoTransformation(Start);
    const TVektor ed = Item->DoTransformation(End);
    // Projection to the side comes before the transformation, as in OutLine, so that the ends of
    // arcs and lines that meet also coincide on the surface.
    const TVektor cs = Item->DoTransformation(Item->ProjToSide(Side, Centre));
    const TVektor ss = Item->DoTransformation(Item->ProjToSide(Side, Start));
    const TVektor es = Item->DoTransformation(Item->ProjToSide(Side, End));
    const TColor colour = TColor(Tag);
    if (Side == 0 || Side == 5) {
        // Side 5 takes the opposite sense of rotation, so a positive sweep becomes negative there.
        const Extended sweep = Side == 5 ? -Sweep : Sweep;
        AddDispItem(Item,
            std::make_unique<TDispArc>(
                Side, cs, ss, cd, sd, sweep, 0, 0, 0, DrawerWidth(Side), colour),
            Number);
        return;
    }
    // On an end face the arc shows as an elliptic arc run counter-clockwise; its
    // semi-axes are two perpendicular radius vectors of the circle in the side's plane.
    Extended sweep = (Side == 1 || Side == 4) ? -Sweep : Sweep;
    TVektor s1 = ss, e1 = es, s2 = sd, e2 = ed;
    if (sweep < 0) {
        std::swap(s1, e1);
        std::swap(s2, e2);
    }
    TVektor u, v;
    EbenenAchsen(Side, std::fabs(Radius), u, v);
    AddDispItem(Item,
        std::make_unique<TDispEllArc>(
            Side, u, v, cs, s1, e1, cd, s2, e2, DrawerWidth(Side), colour),
        0);
}

void TItemDispDrawer::OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point,
    const TVektor &Direction, int Index, Extended Diameter, Extended Depth, bool Through)
{
    Extended rotation = 0, inclination = 0;
    // The direction can be turned into angles only for the six sides 0 to 5; for another side
    // number both angles stay 0.
    if (Side >= 0 && Side <= 5)
        RichtungZuWinkel(Side, Direction, rotation, inclination);
    // Index is passed on as the Kennung, which keeps the several drillings of one item
    // distinguishable.
    AddDispItem(Item,
        std::make_unique<TDispBohrung>(Side, Item->DoTransformation(Point), Depth, Diameter / 2,
            rotation, inclination, DrawerColor(TGlbCfgItemColors::icBohrung), !Through),
        Index);
}

// Uses the milling colour for contour arcs. The caller's tag is ignored, because OutArc reads its
// own Tag as a colour.
void TItemDispDrawer::AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
    const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
    int Number, int)
{
    OutArc(Item, Side, Centre, Start, End, DepthStart, DepthEnd, Radius, Sweep, Number,
        int(DrawerColor(TGlbCfgItemColors::icFraesLinie)));
}

void TItemDispDrawer::AddLine(
    TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number, int)
{
    OutLine(Item, Side, Start, End, Number, int(DrawerColor(TGlbCfgItemColors::icFraesLinie)));
}

// Passes the line as two pairs of points, first on the surface and then at its real depth. Tag is
// the colour, and the number is not used.
void TItemDispDrawer::OutLine(
    TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int, int Tag)
{
    if (!DrawerShows(Side))
        return;
    AddDispItem(Item,
        std::make_unique<TDispLine>(Side, Item->DoTransformation(Item->ProjToSide(Side, Start)),
            Item->DoTransformation(Item->ProjToSide(Side, End)), Item->DoTransformation(Start),
            Item->DoTransformation(End), DrawerWidth(Side), TColor(Tag)),
        0);
}

// X and Y are item coordinates at z = 0 and are transformed here, unlike the point given to
// AddPriorityLabel.
void TItemDispDrawer::OutPriority(TItemBase *Item, int Side, Extended X, Extended Y)
{
    if (DrawerShowPriority() && Item->Priority() >= 0)
        AddDispItem(Item,
            std::make_unique<TDispPriority>(
                Side, Item->DoTransformation(TVektor { X, Y, 0 })),
            0);
}

// ----- TItemDispListDrawer / TItemRealWorldDrawer -------------------------------------------

TItemDispListDrawer::TItemDispListDrawer(TDispList *AList)
    : FDispList(AList)
{
}

// Ownership moves into the list. Without a list the primitive is destroyed on return.
void TItemDispListDrawer::AddDispItem(TItemBase *Item, std::unique_ptr<TDispItem> Disp, int Kennung)
{
    if (!Disp)
        return;
    BindDispItem(Item, *Disp, Kennung);
    if (FDispList)
        FDispList->Add(std::move(Disp));
}

TItemRealWorldDrawer::TItemRealWorldDrawer(TRealWorld *AWorld)
    : FRealWorld(AWorld)
{
}

// Draws at once and then lets the primitive go, so nothing may refer to it afterwards. Binding has
// to come first because drawing may depend on parent and selection.
void TItemRealWorldDrawer::AddDispItem(
    TItemBase *Item, std::unique_ptr<TDispItem> Disp, int Kennung)
{
    if (!Disp)
        return;
    BindDispItem(Item, *Disp, Kennung);
    if (FRealWorld)
        Disp->Draw(*FRealWorld);
}

// ----- TItemKonturDrawer --------------------------------------------------------------------

TItemKonturDrawer::TItemKonturDrawer(TKontur *AKontur)
    : FKontur(AKontur)
{
}

// True when the depth, counted from Z, reaches the panel's far limit. With an origin of 0, an
// extent of 19 and Z = 0, a depth of 19 goes through and 12 does not. The small tolerance absorbs
// rounding when both are nominally equal.
bool TItemKonturDrawer::GoesThrough(TItemBase *Item, Extended Depth, Extended Z)
{
    return Depth + Z >= Item->GetPanel0(3) + Item->GetPanelD(3) - 1e-9L;
}

// Of the contours, only those on side 0 with UseZLaser set contribute. The start point and the
// group marker of the display version are left out.
void TItemKonturDrawer::VisitItemKontur(TItemKontur *Item)
{
    if (Item->Side() == 0 && Item->UseZLaser().Value())
        VisitChildren(Item);
}

void TItemKonturDrawer::VisitItemKT(TItemKT *Item)
{
    if (Item->Side() != 0 || !FKontur)
        return;
    // Only a circle cut through the panel is added; one that ends inside the material leaves no
    // trace in the contour.
    const TVektor p = Item->GetAktPosition();
    if (GoesThrough(Item, Item->Depth().Value(), p.z))
        FKontur->AddElement(std::make_unique<TKreis>(p, Item->Diameter().Value() / 2));
}

void TItemKonturDrawer::VisitItemPolyline(TItemPolyline *Item)
{
    if (Item->Side() != 0 || !FKontur)
        return;
    const TVektor ref = Item->GetRefPoint(Item->Position());
    // Starts at 1 because each line needs its predecessor: four points give three lines, and fewer
    // than two give none. The last point is not joined to the first.
    for (int i = 1; i < Item->Count(); ++i)
        FKontur->AddGerade(Item->DoTransformation(ref + Item->GetPunkt(i - 1)),
            Item->DoTransformation(ref + Item->GetPunkt(i)));
}

void TItemKonturDrawer::VisitItemSaugerKontur(TItemSaugerKontur *Item)
{
    if (!FKontur)
        return;
    // k frees the contour when this statement ends, so the raw pointer passed on is valid only
    // during the call.
    if (std::unique_ptr<TKontur> k = Item->GetKontur())
        FKontur->AppendKontur(k.get(), true);
}

void TItemKonturDrawer::VisitItemSaugerKreis(TItemSaugerKreis *Item)
{
    if (Item->Side() != 0 || !FKontur)
        return;
    TVektor p = Item->GetAktPosition();
    // Cups are placed at the negated panel extent instead of at their own z.
    p.z = -Item->GetPanelD(3);
    // The cup is represented by a cross of two lines, each 44 long, whatever its diameter.
    FKontur->AddGerade(p + TVektor { -22, 0, 0 }, p + TVektor { 22, 0, 0 });
    FKontur->AddGerade(p + TVektor { 0, -22, 0 }, p + TVektor { 0, 22, 0 });
}

void TItemKonturDrawer::VisitItemSaugerRechteck(TItemSaugerRechteck *Item)
{
    if (Item->Side() != 0 || !FKontur)
        return;
    TVektor p = Item->GetAktPosition();
    p.z = -Item->GetPanelD(3);
    const Extended rot = Item->Drehung().Value() * Pi / 180;
    const Extended w = Item->Breite().Value() / 2;
    const Extended h = Item->Hoehe().Value() / 2;
    // Corners of the nominal rectangle, turned about its centre; the collision distance plays no
    // part here.
    const std::array<TVektor, 4> c { p + DreheVektor(TVektor { -w, -h, 0 }, rot),
        p + DreheVektor(TVektor { w, -h, 0 }, rot), p + DreheVektor(TVektor { w, h, 0 }, rot),
        p + DreheVektor(TVektor { -w, h, 0 }, rot) };
    for (size_t i = 0; i < 4; ++i)
        FKontur->AddGerade(c[i], c[(i + 1) % 4]);
}

void TItemKonturDrawer::OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point,
    const TVektor &, int, Extended Diameter, Extended Depth, bool Through)
{
    if (Side != 0 || !FKontur)
        return;
    const TVektor p = Item->DoTransformation(Point);
    // A drilling flagged as through is accepted regardless of its depth; otherwise the depth must
    // reach the far limit.
    if (Through || GoesThrough(Item, Depth, p.z))
        FKontur->AddElement(std::make_unique<TKreis>(p, Diameter / 2));
}

void TItemKonturDrawer::AddArc(TItemBase *Item, int Side, const TVektor &Centre,
    const TVektor &Start, const TVektor &, Extended, Extended, Extended, Extended Sweep, int, int)
{
    if (Side != 0 || !FKontur)
        return;
    // The end point is not passed on: start, centre and sweep already determine the arc.
    FKontur->AddBogen(Item->DoTransformation(Start), Item->DoTransformation(Centre), Sweep);
}

void TItemKonturDrawer::AddLine(
    TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number, int Tag)
{
    // Goes straight to this class's OutLine, which ignores the tag, so no colour is looked up.
    OutLine(Item, Side, Start, End, Number, Tag);
}

void TItemKonturDrawer::OutLine(
    TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int, int)
{
    if (Side != 0 || !FKontur)
        return;
    FKontur->AddGerade(Item->DoTransformation(Start), Item->DoTransformation(End));
}

// ----- TDispRoutedText / TDispDINPrior ------------------------------------------------------

TDispRoutedText::TDispRoutedText(TItemText *Item)
    : TDispItem(Item->Side(), -1, -1)
{
    TItemKontur &kontur = Item->Kontur();
    // The id is kept instead of a pointer, so IsForItemOrKontur can compare later without touching
    // the contour.
    FKonturId = kontur.Id();
    // Expands the contour once, at construction. Later changes to the text appear only in a newly
    // built primitive, and an invisible contour leaves the nested list empty.
    DrawKonturToDispList(&kontur, FDispList);
}

TDispRoutedText::~TDispRoutedText() = default;

void TDispRoutedText::Draw(TRealWorld &W)
{
    FDispList.Draw(W);
}

// The nested primitives draw themselves, so the state has to be set on each of them as well as on
// this one. The two setters below follow the same pattern.
void TDispRoutedText::SetError(int V)
{
    TDispItem::SetError(V);
    for (int i = 0; i < FDispList.Count(); ++i)
        FDispList.Items(i)->SetError(V);
}

void TDispRoutedText::SetHasError(bool V)
{
    TDispItem::SetHasError(V);
    for (int i = 0; i < FDispList.Count(); ++i)
        FDispList.Items(i)->SetHasError(V);
}

// Called by BindDispItem, so the selection of the text item replaces the one the nested primitives
// took from the contour.
void TDispRoutedText::SetSelected(bool V)
{
    TDispItem::SetSelected(V);
    for (int i = 0; i < FDispList.Count(); ++i)
        FDispList.Items(i)->SetSelected(V);
}

// The strokes belong to the text's inner contour, so a search for either the text or that contour
// finds this primitive.
bool TDispRoutedText::IsForItemOrKontur(const TItemBase *Item) const
{
    return IsForItem(Item) || (Item && Item->Id() == FKonturId);
}

// A priority of 3 and the info "G0" give "3:G0". The parent is set by BindDispItem; without one,
// the plain priority text is used.
QString TDispDINPrior::GetValue() const
{
    if (const TItemBase *item = ParentItem())
        return QStringLiteral("%1:%2").arg(item->Priority()).arg(item->Info());
    return TDispPriority::GetValue();
}

// ----- Free functions -----------------------------------------------------------------------

void DrawItemToRealWorld(TItemBase *Item, TRealWorld &World)
{
    // The drawer lives only for this call, and everything is drawn before it returns.
    TItemRealWorldDrawer drawer(&World);
    drawer.VisitItem(Item);
}

// Appends to the list without clearing it first. TDispRoutedText relies on this function to fill
// its nested list.
void DrawKonturToDispList(TItemBase *Kontur, TDispList &List)
{
    TItemDispListDrawer drawer(&List);
    drawer.VisitItem(Kontur);
}
