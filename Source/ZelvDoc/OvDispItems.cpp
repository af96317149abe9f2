/*
 * Draws document items in 2D, showing depth by an oblique projection that moves deeper points
 * towards plus x and minus y. Shapes fix their geometry when built and look up state and
 * transparency when drawn, reaching the document item through a stored id. TDispList owns the
 * display items, draws them in the order they were added and indexes them by parent id for
 * deletion, selection and error marks. The parent therefore has to be set before an item is added.
 */
#include "ZelvDoc/OvDispItems.h"

#include "Common/EkClasses.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkRealWorld.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{

// Falls back to the built-in default while no colour configuration exists, so display items can be
// built and drawn without one.
TColor DispItemColor(TGlbCfgItemColors::TItemColor Index)
{
    if (const TGlbCfgItemColors *c = GlbCfgItemColors())
        return c->Color(Index);
    return TGlbCfgItemColors::DefaultColor(Index);
}

// Without a system configuration the panel counts as opaque.
bool DispTransparent()
{
    const TGlbCfgSystem *s = GlbCfgSystem();
    return s && s->Transparent();
}

constexpr TColor cDispGrey = 0x808080;

} // namespace

// Half of the depth goes to each axis: (100, 50, 20) becomes (110, 40, 0). The result has z = 0,
// so projecting a point twice does no harm. The mapping is linear, which lets axis vectors be
// projected on their own, without their centre.
TVektor ObliqueProjection(const TVektor &P)
{
    return TVektor { P.x + P.z / 2, P.y - P.z / 2, 0 };
}

// ----- TDispItem ----------------------------------------------------------------------------

TDispItem::TDispItem(int ASide, TColor AColor, TColor AFillColor)
    : FColor(AColor)
    , FFillColor(AFillColor)
    , FSide(ASide)
{
}

TDispItem::~TDispItem() = default;

// The parent is looked up by id on each call, so the result may turn null between two calls once
// the item is gone. Id 0 stands for no parent.
TItemBase *TDispItem::ParentItem() const
{
    return FParentItemId != 0 ? dynamic_cast<TItemBase *>(FindObjectById(FParentItemId)) : nullptr;
}

void TDispItem::SetParentItem(TItemBase *Item)
{
    FParentItemId = Item ? Item->Id() : 0;
}

// A code set on the display item itself wins. Otherwise the parent is asked for the error of the
// part that FKennung names, and without a parent the answer is 0.
int TDispItem::Error() const
{
    if (FError != 0)
        return FError;
    const TItemBase *item = ParentItem();
    return item ? item->GetSubItemError(FKennung) : 0;
}

// The parent's selection overrides FSelected, which counts only while no parent can be found.
bool TDispItem::Selected() const
{
    const TItemBase *item = ParentItem();
    return item ? item->Selected() : FSelected;
}

// An item hidden on its selected layer is shown like a disabled one. Without a parent nothing is
// disabled.
bool TDispItem::Disabled() const
{
    const TItemBase *item = ParentItem();
    return item && (item->Disabled() || !item->IsVisibleOnLayer(item->SelectedLayer()));
}

// The order of the tests is the precedence: an error hides the selection, and the selection hides
// the disabled state. The colour -1 comes back as black, so callers that treat -1 specially must
// test Color() and not this result.
TColor TDispItem::GetStateColor(TColor AColor) const
{
    if (GetHasError())
        return DispItemColor(TGlbCfgItemColors::icErrors);
    if (Selected())
        return DispItemColor(TGlbCfgItemColors::icSelected);
    if (Disabled())
        return DispItemColor(TGlbCfgItemColors::icDisabled);
    return AColor == -1 ? clBlack : AColor;
}

bool TDispItem::IsForItem(const TItemBase *Item) const
{
    return Item && FParentItemId == Item->Id();
}

// A negative fill leaves the shape open. A fill equal to the shape's own colour follows the state,
// so a black shape filled black turns wholly to the selection colour when selected. A different
// fill keeps its colour, and only the outline shows the state.
void TDispItem::SetFillBrush(TRealWorld &W, TColor StateColor) const
{
    if (FFillColor < 0)
        W.SetBrush(clNone, bsClear);
    else if (FFillColor == FColor && StateColor != FColor)
        W.SetBrush(StateColor, bsSolid);
    else
        W.SetBrush(FFillColor, bsSolid);
}

void TDispItem::Draw(TRealWorld &) { }

// ----- TDispOrigin, TDispMarker, TDispPick, TDispPolyline ---------------------------------

TDispOrigin::TDispOrigin(int ASide, const TVektor &P)
    : TDispItem(ASide, ASide == 0 ? clBlack : cDispGrey, ASide == 0 ? clBlack : cDispGrey)
    , FP(P)
{
}

void TDispOrigin::Draw(TRealWorld &W)
{
    // The symbol is laid out in window pixels around the converted point, so its size does not
    // change with the zoom. If the point cannot be converted, nothing is drawn.
    QPoint q;
    TEkCanvas *canvas = W.Canvas();
    if (!canvas || !W.RealToWindow(FP, q))
        return;
    const TColor c = GetStateColor(Color());
    const int x = q.x();
    const int y = q.y();
    W.SetPen(c, psSolid, 1);
    W.SetBrush(clNone, bsClear);
    canvas->Ellipse(x - 5, y - 5, x + 6, y + 6);
    // The full circle was drawn with a clear brush. Only now is the fill set, so that just the two
    // opposite quarters are filled.
    SetFillBrush(W, c);
    // Counter-clockwise from the top to the left, and from the bottom to the right.
    canvas->Pie(x - 5, y - 5, x + 6, y + 6, x, y - 5, x - 5, y);
    canvas->Pie(x - 5, y - 5, x + 6, y + 6, x, y + 5, x + 5, y);
    canvas->DrawLine(QPoint(x, y - 6), QPoint(x, y + 7));
    canvas->DrawLine(QPoint(x - 6, y), QPoint(x + 7, y));
}

TDispMarker::TDispMarker(int ASide, const TVektor &P)
    : TDispItem(ASide, DispItemColor(TGlbCfgItemColors::icPanelFrame), -1)
    , FP(P)
{
}

void TDispMarker::Draw(TRealWorld &W)
{
    W.SetPen(GetStateColor(Color()), psSolid, 1);
    W.SetBrush(clNone, bsClear);
    W.Marker(FP);
}

TDispPick::TDispPick(int ASide, const TVektor &P, int AKennung)
    : TDispMarker(ASide, P)
{
    // The value selects the part of the parent whose error TDispItem::Error and
    // TDispList::NotifyItem ask for.
    SetKennung(AKennung);
}

void TDispPick::Draw(TRealWorld &W)
{
    // A pick point appears only while selected. It takes the selection colour directly, so an
    // error does not change its colour.
    if (!Selected())
        return;
    W.SetPen(DispItemColor(TGlbCfgItemColors::icSelected), psSolid, 1);
    W.SetBrush(clNone, bsClear);
    W.Marker(FP);
}

TDispPolyline::TDispPolyline(
    int ASide, const TVektor &Ref, const TVektorDynArray &Points, int AWide, TColor AColor)
    : TDispItem(ASide, AColor, -1)
    , FWide(AWide)
{
    // Points are offsets from Ref. They are added while still in 3D and then projected, so Draw
    // needs no further conversion.
    FArr.reserve(Points.size());
    for (const TVektor &p : Points)
        FArr.push_back(ObliqueProjection(Ref + p));
}

void TDispPolyline::Draw(TRealWorld &W)
{
    // A width of 0 or more gives a solid line of that width; a negative width asks for a dashed
    // line of width 1. TDispLine, TDispArc and TDispEllArc follow the same rule.
    const TColor c = GetStateColor(Color());
    if (FWide >= 0)
        W.SetPen(c, psSolid, FWide);
    else
        W.SetPen(c, psDash, 1);
    W.SetBrush(clNone, bsClear);
    W.Polyline(FArr);
}

// ----- TDispRect ----------------------------------------------------------------------------

TDispRect::TDispRect(int ASide, const TVektor &P1, const TVektor &P2, TColor AColor, TColor AFillColor)
    : TDispItem(ASide, AColor, AFillColor)
    , FR { TVektor { std::min(P1.x, P2.x), std::min(P1.y, P2.y), 0 },
        TVektor { std::max(P1.x, P2.x), std::max(P1.y, P2.y), 0 } }
{
}

void TDispRect::Draw(TRealWorld &W)
{
    // GetStateColor has already turned an own colour of -1 into black, so the early return is
    // reached only when a configured state colour is -1. An own colour of -1 shows as a dashed
    // outline.
    const TColor c = GetStateColor(Color());
    if (c == -1)
        return;
    W.SetPen(c, Color() != -1 ? psSolid : psDash, 1);
    SetFillBrush(W, c);
    W.Rectangle(FR);
}

TDispGruppe::TDispGruppe(int ASide, const TVektor &P1, const TVektor &P2)
    : TDispRect(ASide, P1, P2, -1, -1)
{
}

void TDispGruppe::Draw(TRealWorld &W)
{
    // Both colours are -1, so a selected group appears as a dashed, unfilled frame.
    if (Selected())
        TDispRect::Draw(W);
}

// ----- TDispPanel ---------------------------------------------------------------------------

TDispPanel::TDispPanel(Extended DX, Extended DY, Extended DZ)
    : TDispRect(0, TVektor { 0, 0, 0 }, TVektor { DX, DY, 0 },
        DispItemColor(TGlbCfgItemColors::icPanelFrame), DispItemColor(TGlbCfgItemColors::icPanelTop))
    , FDX(DX)
    , FDY(DY)
    , FDZ(DZ)
{
}

void TDispPanel::Draw(TRealWorld &W)
{
    // The colours are read again at each draw, so a changed configuration shows without rebuilding
    // the panel.
    SetColor(DispItemColor(TGlbCfgItemColors::icPanelFrame));
    const TColor top = DispItemColor(TGlbCfgItemColors::icPanelTop);
    SetFillColor(top);
    TDispRect::Draw(W);
    // A panel without thickness is only its top rectangle.
    if (FDZ <= 0)
        return;
    // This is the offset that ObliqueProjection gives to a depth of FDZ. For a panel of 600 x 400
    // x 20 it is 10, which puts the lower corner below (600, 400) at (610, 390).
    const Extended h = FDZ / 2;
    const TColor c = GetStateColor(Color());
    W.SetPen(c, psSolid, 1);
    W.SetBrush(top == -1 ? clNone : top, top == -1 ? bsClear : bsSolid);
    W.Line(TVektor { FDX, FDY, 0 }, TVektor { FDX + h, FDY - h, 0 });
    W.Line(TVektor { FDX + h, FDY - h, 0 }, TVektor { FDX + h, -h, 0 });
    W.Line(TVektor { 0, 0, 0 }, TVektor { h, -h, 0 });
    W.Line(TVektor { h, -h, 0 }, TVektor { FDX + h, -h, 0 });
    const bool transparent = DispTransparent();
    // In transparent mode the top brush set above stays in use for the band.
    if (!transparent) {
        const TColor side = DispItemColor(TGlbCfgItemColors::icPanelSide);
        W.SetBrush(side == -1 ? clNone : side, side == -1 ? bsClear : bsSolid);
    }
    // One L-shaped polygon covers both visible side faces, the one at x = FDX and the one at y =
    // 0. The edge between them is drawn afterwards, since the fill would cover it.
    const std::array<TVektor, 6> band { TVektor { FDX, FDY, 0 }, TVektor { FDX + h, FDY - h, 0 },
        TVektor { FDX + h, -h, 0 }, TVektor { h, -h, 0 }, TVektor { 0, 0, 0 }, TVektor { FDX, 0, 0 } };
    W.Polygon(band);
    W.Line(TVektor { FDX, 0, 0 }, TVektor { FDX + h, -h, 0 });
    // These are the three hidden edges that meet at the lower corner (h, FDY - h). They come last
    // so that the filled areas do not cover them.
    if (transparent) {
        W.SetPen(cDispGrey, psSolid, 1);
        W.Line(TVektor { h, -h, 0 }, TVektor { h, FDY - h, 0 });
        W.Line(TVektor { h, FDY - h, 0 }, TVektor { FDX + h, FDY - h, 0 });
        W.Line(TVektor { 0, FDY, 0 }, TVektor { h, FDY - h, 0 });
    }
}

// ----- TDispLine ----------------------------------------------------------------------------

TDispLine::TDispLine(int ASide, const TVektor &Start, const TVektor &End, const TVektor &DepthStart,
    const TVektor &DepthEnd, int AWide, TColor AColor)
    : TDispKonturElement(ASide, AColor, -1)
    , FP1(ObliqueProjection(Start))
    , FP2(ObliqueProjection(End))
    , FP3(ObliqueProjection(DepthStart))
    , FP4(ObliqueProjection(DepthEnd))
    , FWide(AWide)
{
}

void TDispLine::Draw(TRealWorld &W)
{
    const TColor c = GetStateColor(Color());
    // The depth line and its two connections are drawn first, so the face line lies on top where
    // they cross.
    if (DispTransparent()) {
        W.SetPen(c, psDash, 1);
        W.Line(FP3, FP4);
        W.Line(FP1, FP3);
        W.Line(FP2, FP4);
    }
    if (FWide >= 0)
        W.SetPen(c, psSolid, FWide);
    else
        W.SetPen(c, psDash, 1);
    W.Line(FP1, FP2);
}

// The element is built from the projected points, so it matches the line on the screen and not its
// position in the workpiece. The caller owns it.
std::unique_ptr<TElement> TDispLine::GetKonturElement() const
{
    return std::make_unique<TGerade>(FP1, FP2);
}

// ----- TDispCir -----------------------------------------------------------------------------

TDispCir::TDispCir(int ASide, const TVektor &Centre, Extended Radius, Extended Rotation,
    Extended Inclination, TColor AColor, TColor AFillColor)
    : TDispKonturElement(ASide, AColor, AFillColor)
    , FPm(Centre)
    , FRadius(Radius)
{
    // Rotation and Inclination come in degrees. At inclination 0 each case yields two
    // perpendicular unit vectors in the plane of the face, ordered so that BaseC points out of the
    // workpiece. For side 1 they are (0, -1, 0) and (0, 0, 1), whose cross product is (-1, 0, 0).
    // Swapping them or changing one sign would make TDispCylinder::Bottom lie outside the panel.
    const Extended toRad = std::numbers::pi_v<Extended> / 180;
    const Extended s = std::sin(-Inclination * toRad);
    const Extended c = std::cos(-Inclination * toRad);
    switch (ASide) {
    case 1:
        FBaseA = { 0, -1, 0 };
        FBaseB = { s, 0, c };
        break;
    case 2:
        FBaseA = { 1, 0, 0 };
        FBaseB = { 0, s, c };
        break;
    case 3:
        FBaseA = { 0, 1, 0 };
        FBaseB = { -s, 0, c };
        break;
    case 4:
        FBaseA = { -1, 0, 0 };
        FBaseB = { 0, -s, c };
        break;
    case 5:
        FBaseA = { 1, 0, 0 };
        FBaseB = { 0, c, -s };
        break;
    default:
        FBaseA = { 1, 0, 0 };
        FBaseB = { 0, -c, s };
        break;
    }
    // The rotation has to come after the tilt, and both vectors must turn by the same angle to
    // stay perpendicular.
    FBaseA = DreheVektor(FBaseA, Rotation * toRad);
    FBaseB = DreheVektor(FBaseB, Rotation * toRad);
}

// The cross product of FBaseA and FBaseB, which is the axis of the circle. It has length 1 because
// both are perpendicular unit vectors.
TVektor TDispCir::BaseC() const
{
    return TVektor { FBaseA.y * FBaseB.z - FBaseA.z * FBaseB.y, FBaseA.z * FBaseB.x - FBaseA.x * FBaseB.z,
        FBaseA.x * FBaseB.y - FBaseA.y * FBaseB.x };
}

// Half axis of the ellipse that the circle becomes on the screen. On side 1 with radius 10 and no
// tilt, Fa is (0, -10) and Fb is (5, -5).
TVektor TDispCir::Fa() const
{
    return ObliqueProjection(FBaseA * FRadius);
}

TVektor TDispCir::Fb() const
{
    return ObliqueProjection(FBaseB * FRadius);
}

void TDispCir::Draw(TRealWorld &W)
{
    const TColor c = GetStateColor(Color());
    W.SetPen(c, Color() == -1 ? psDash : psSolid, 1);
    SetFillBrush(W, c);
    if (Side() == 0)
        W.Circle(FPm, FRadius);
    else
        W.Ellipse(FPm, Fa(), Fb());
}

std::unique_ptr<TElement> TDispCir::GetKonturElement() const
{
    return std::make_unique<TKreis>(FPm, FPm + TVektor { FRadius, 0, 0 });
}

// ----- TDispArc, TDispEllArc ----------------------------------------------------------------

namespace
{

// Turns only the offset from Centre, so the distance to Centre is kept. Angle is in radians.
TVektor DispTurnAbout(const TVektor &Centre, const TVektor &P, Extended Angle)
{
    return Centre + DreheVektor(P - Centre, Angle);
}

// The straight distance from Centre to P, which TDispArc uses as its radius: an offset of (3, 4,
// 0) gives 5.
Extended DispArcLength(const TVektor &Centre, const TVektor &P)
{
    const TVektor d = P - Centre;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

// The end points are not passed in but found by turning the start points by Sweep. FPhi2 is
// computed from FPhi1, so FPhi1 must stay declared before it in the class.
TDispArc::TDispArc(int ASide, const TVektor &FaceCentre, const TVektor &FaceStart,
    const TVektor &DepthCentre, const TVektor &DepthStart, Extended Sweep, Extended Rotation,
    Extended Inclination, int Turns, int AWide, TColor AColor)
    : TDispCir(ASide, FaceCentre, DispArcLength(FaceCentre, FaceStart), Rotation, Inclination, AColor, -1)
    , FP1(ObliqueProjection(FaceStart))
    , FP2(ObliqueProjection(DispTurnAbout(FaceCentre, FaceStart, Sweep)))
    , FPhi(Sweep)
    , FPhi1(std::atan2(FaceStart.y - FaceCentre.y, FaceStart.x - FaceCentre.x))
    , FPhi2(FPhi1 + Sweep)
    , FQ1(ObliqueProjection(DepthStart))
    , FQ2(ObliqueProjection(DispTurnAbout(DepthCentre, DepthStart, Sweep)))
    , FQm(ObliqueProjection(DepthCentre))
    , FTurns(Turns)
    , FWide(AWide)
{
}

// Carries the plain sweep; the extra full turns affect only the drawing.
std::unique_ptr<TElement> TDispArc::GetKonturElement() const
{
    return std::make_unique<TBogen>(FPm, FP1, FPhi);
}

void TDispArc::Draw(TRealWorld &W)
{
    // Full turns are added in the direction of the sweep: -pi/2 with 2 turns becomes -4.5 pi. A
    // sweep of practically zero has no direction, so it gets no turns.
    const Extended sign = std::abs(FPhi) < 1e-12 ? 0 : (FPhi > 0 ? 1 : -1);
    const Extended sweep = FPhi + sign * FTurns * 2 * std::numbers::pi_v<Extended>;
    const TColor c = GetStateColor(Color());
    W.SetBrush(clNone, bsClear);
    if (DispTransparent()) {
        W.SetPen(c, psDash, 1);
        W.Arc(FQm, FQ1, sweep);
        W.Line(FP1, FQ1);
        W.Line(FP2, FQ2);
    }
    if (FWide >= 0)
        W.SetPen(c, psSolid, FWide);
    else
        W.SetPen(c, psDash, 1);
    W.Arc(FPm, FP1, sweep);
}

// Face and depth ellipses share the projected half axes, because shifting an ellipse in depth
// moves only its centre.
TDispEllArc::TDispEllArc(int ASide, const TVektor &SemiAxisA, const TVektor &SemiAxisB,
    const TVektor &FaceCentre, const TVektor &FaceStart, const TVektor &FaceEnd,
    const TVektor &DepthCentre, const TVektor &DepthStart, const TVektor &DepthEnd, int AWide,
    TColor AColor)
    : TDispKonturElement(ASide, AColor, -1)
    , FBaseX(SemiAxisA)
    , FBaseY(SemiAxisB)
    , FFa(ObliqueProjection(SemiAxisA))
    , FFb(ObliqueProjection(SemiAxisB))
    , FP1(ObliqueProjection(FaceStart))
    , FP2(ObliqueProjection(FaceEnd))
    , FPm(ObliqueProjection(FaceCentre))
    , FQ1(ObliqueProjection(DepthStart))
    , FQ2(ObliqueProjection(DepthEnd))
    , FQm(ObliqueProjection(DepthCentre))
    , FWide(AWide)
{
}

// An elliptical arc offers no contour element, so callers must be ready for null.
std::unique_ptr<TElement> TDispEllArc::GetKonturElement() const
{
    return nullptr;
}

void TDispEllArc::Draw(TRealWorld &W)
{
    const TColor c = GetStateColor(Color());
    W.SetBrush(clNone, bsClear);
    if (DispTransparent()) {
        W.SetPen(c, psDash, 1);
        W.EllArc(FQm, FFa, FFb, FQ1, FQ2, false);
        W.Line(FP1, FQ1);
        W.Line(FP2, FQ2);
    }
    if (FWide >= 0)
        W.SetPen(c, psSolid, FWide);
    else
        W.SetPen(c, psDash, 1);
    W.EllArc(FPm, FFa, FFb, FP1, FP2, false);
}

// ----- TDispCylinder ------------------------------------------------------------------------

TDispCylinder::TDispCylinder(int ASide, const TVektor &Centre, Extended Depth, Extended Radius,
    Extended Rotation, Extended Inclination, TColor AColor, TColor AFillColor)
    : TDispCir(ASide, Centre, Radius, Rotation, Inclination, AColor, AFillColor)
    , FDepth(Depth)
    , FRotation(Rotation)
{
}

// Returns the centre first, then the four rim points at plus and minus each half axis. Draw relies
// on this order when it joins index 1 to 4 of the face rim with the same index of the depth rim.
std::array<TVektor, 5> TDispCylinder::Rim(const TVektor &P) const
{
    const TVektor a = BaseA() * Radius();
    const TVektor b = BaseB() * Radius();
    return { ObliqueProjection(P), ObliqueProjection(P + a), ObliqueProjection(P - a),
        ObliqueProjection(P + b), ObliqueProjection(P - b) };
}

// BaseC points outwards, so the depth is applied negatively. On side 0 with depth 10 and
// inclination 30 the offset is (0, -5, 8.66): the depth is measured along the tilted axis, not
// straight down.
TVektor TDispCylinder::Bottom() const
{
    return Pm() + BaseC() * -FDepth;
}

// The lengthwise section through the axis, two corners at the face and two at the bottom. On side
// 1 with centre (0, 100, 9), depth 30, radius 4 and no angles it runs from (0, 104, 9) over (30,
// 104, 9) and (30, 96, 9) to (0, 96, 9). On sides 0 and 5 the width vector stays zero, and Draw
// does not ask for those.
std::array<TVektor, 4> TDispCylinder::SideView() const
{
    const int side = Side();
    TVektor v { 0, 0, 0 };
    if (side == 1 || side == 3)
        v = { 0, Radius(), 0 };
    else if (side == 2 || side == 4)
        v = { Radius(), 0, 0 };
    v = DreheVektor(v, FRotation * std::numbers::pi_v<Extended> / 180);
    const TVektor bottom = Bottom();
    return { Pm() + v, bottom + v, bottom - v, Pm() - v };
}

void TDispCylinder::Draw(TRealWorld &W)
{
    const TColor c = GetStateColor(Color());
    const int side = Side();
    // Transparent mode shows both ends for whichever side, with the face end last so that it lies
    // on top. It returns before the section view and the opaque drawing.
    if (DispTransparent()) {
        const std::array<TVektor, 5> face = Rim(Pm());
        const std::array<TVektor, 5> depth = Rim(Bottom());
        W.SetPen(c, psDot, 1);
        if (FillColor() < 0)
            W.SetBrush(clNone, bsClear);
        else
            W.SetBrush(c, bsBDiagonal);
        const TVektor fa = Fa();
        const TVektor fb = Fb();
        W.Ellipse(depth[0], fa, fb);
        for (size_t i = 1; i <= 4; ++i)
            W.Line(face[i], depth[i]);
        W.Ellipse(face[0], fa, fb);
        return;
    }
    if (FShowRect && side >= 1 && side <= 4) {
        W.SetPen(c, psDash, 1);
        W.SetBrush(clNone, bsClear);
        W.Polygon(SideView());
    }
    W.SetPen(c, psSolid, 1);
    SetFillBrush(W, c);
    // In an opaque panel only the top and sides 2 and 3 face the viewer; these two are the side
    // faces that TDispPanel paints as its band. For sides 1 and 4 just the dashed section can
    // appear, and for side 5 nothing.
    if (side == 0)
        W.Circle(FPm, FRadius);
    else if (side == 2 || side == 3)
        W.Ellipse(ObliqueProjection(FPm), Fa(), Fb());
}

TDispBohrung::TDispBohrung(int ASide, const TVektor &Centre, Extended Depth, Extended Radius,
    Extended Rotation, Extended Inclination, TColor AColor, bool Filled)
    : TDispCylinder(ASide, Centre, Depth, Radius, Rotation, Inclination,
        AColor < 0 ? DispItemColor(TGlbCfgItemColors::icBohrung) : AColor, -1)
{
    // The fill is set here and not passed to the base, because Color() is known only after the
    // base has resolved a negative AColor. A filled hole uses its own colour and so follows the
    // state. An unfilled one is painted in the background colour, which covers the panel and looks
    // like an opening.
    SetShowRect(true);
    SetFillColor(Filled ? Color() : DispItemColor(TGlbCfgItemColors::icBackGround));
}

// ----- TDispKT, TDispRT --------------------------------------------------------------------

namespace
{

// The fill rule of every primitive, with a diagonal cross hatch for a pocket.
void DispPocketBrush(TRealWorld &W, TColor FillColor, TColor OwnColor, TColor StateColor)
{
    // The same cases as TDispItem::SetFillBrush; a change to the rule there has to be repeated
    // here.
    if (FillColor < 0)
        W.SetBrush(clNone, bsClear);
    else if (FillColor == OwnColor && StateColor != OwnColor)
        W.SetBrush(StateColor, bsDiagCross);
    else
        W.SetBrush(FillColor, bsDiagCross);
}

TColor DispMillingColor(TColor AColor)
{
    return AColor < 0 ? DispItemColor(TGlbCfgItemColors::icFraesLinie) : AColor;
}

} // namespace

// The base expects a radius, hence the halved diameter. AFillColor counts only for a pocket;
// otherwise the fill is -1 and the circle stays open.
TDispKT::TDispKT(int ASide, const TVektor &Centre, Extended Depth, Extended Diameter,
    Extended Rotation, Extended Inclination, bool APocket, TColor AColor, TColor AFillColor)
    : TDispCylinder(ASide, Centre, Depth, Diameter / 2, Rotation, Inclination,
        DispMillingColor(AColor), APocket ? AFillColor : -1)
    , FPocket(APocket)
{
}

void TDispKT::SetFillBrush(TRealWorld &W, TColor StateColor) const
{
    DispPocketBrush(W, FillColor(), Color(), StateColor);
}

TDispRT::TDispRT(int ASide, const TDispCorners &Face, const TDispCorners &Depth, TColor AColor,
    TColor AFillColor)
    : TDispItem(ASide, DispMillingColor(AColor), AFillColor)
{
    // Draw joins corners of equal index, so the caller must list Face and Depth in the same order.
    for (size_t i = 0; i < 4; ++i) {
        FP[i] = ObliqueProjection(Face[i]);
        FP1[i] = ObliqueProjection(Depth[i]);
    }
}

void TDispRT::SetFillBrush(TRealWorld &W, TColor StateColor) const
{
    DispPocketBrush(W, FillColor(), Color(), StateColor);
}

void TDispRT::Draw(TRealWorld &W)
{
    const TColor c = GetStateColor(Color());
    if (DispTransparent()) {
        W.SetPen(c, psDot, 1);
        W.SetBrush(c, bsBDiagonal);
        W.Polygon(FP1);
        for (size_t i = 0; i < 4; ++i)
            W.Line(FP[i], FP1[i]);
    }
    W.SetPen(c, psClear, 1);
    SetFillBrush(W, c);
    W.Polygon(FP);
}

// ----- TDispKontur, TDispText, TDispPriority ---------------------------------------------

TDispKontur::TDispKontur(int ASide, TGetKonturEvent AOnGetKontur)
    : TDispItem(ASide, clBlack, -1)
    , FOnGetKontur(std::move(AOnGetKontur))
{
}

void TDispKontur::Draw(TRealWorld &W)
{
    // The contour is fetched anew for each draw and not kept, so its owner may replace it between
    // draws. A missing handler or a null contour draws nothing.
    TKontur *kontur = nullptr;
    if (FOnGetKontur)
        FOnGetKontur(*this, kontur);
    if (!kontur)
        return;
    const TColor c = GetStateColor(clBlack);
    // The forced colour makes the elements of a selected contour appear in the state colour. It is
    // left off during dragging.
    const bool forced = Selected() && !W.Dragging();
    if (forced)
        W.SetForcedColor(c);
    W.SetPen(c, psSolid, 1);
    W.SetBrush(clNone, bsClear);
    try {
        FDrawer.DrawKontur(&W, kontur);
    } catch (...) {
        // The forced colour belongs to the drawing surface, so without this reset an exception
        // would leave it in force for whatever is drawn next.
        W.SetForcedColor(clNone);
        throw;
    }
    W.SetForcedColor(clNone);
}

TDispText::TDispText(int ASide, const TVektor &Position, const QString &AValue)
    : TDispItem(ASide, -1, -1)
    , FRef(ObliqueProjection(Position))
    , FPos0(FRef)
    , FPos1(FRef)
    , FValue(AValue)
{
}

void TDispText::Draw(TRealWorld &W)
{
    // FPos0 and FPos1 hold the box of the last drawing, so they mean something only after Draw has
    // run. Empty text shrinks the box to the reference point, so no old extent remains. The
    // colours depend on the selection alone; errors and the disabled state do not show.
    const QString text = GetValue();
    if (text.isEmpty()) {
        FPos0 = FRef;
        FPos1 = FRef;
        return;
    }
    const bool selected = Selected();
    TFRect box { FRef, FRef };
    W.DrawText(text, FRef, selected ? clWhite : clBlack, selected ? clRed : clYellow, 2, 1, box);
    FPos0 = box.P1;
    FPos1 = box.P2;
}

TDispPriority::TDispPriority(int ASide, const TVektor &Position)
    : TDispText(ASide, Position, QString())
{
}

// The priority is read at each call, so a change shows at the next draw. Priority 3 with the text
// ABC gives 3 ABC with a leading blank. Without a parent only the text is left, and if that is
// empty nothing is drawn.
QString TDispPriority::GetValue() const
{
    const QString text = TDispText::GetValue();
    const TItemBase *item = ParentItem();
    return item ? u' ' + QString::number(item->Priority()) + u' ' + text : text;
}

// ----- TDispList ----------------------------------------------------------------------------

TDispList::TDispList() = default;

TDispList::~TDispList() = default;

// Takes ownership and returns a plain pointer that stays valid until the item is deleted or the
// list cleared. The index entry is made from the parent id at this moment; a later SetParentItem
// does not move it, and DeleteItem and ItemsOf would still go by the old id.
TDispItem *TDispList::Add(std::unique_ptr<TDispItem> Item)
{
    if (!Item)
        return nullptr;
    TDispItem *p = Item.get();
    FList.push_back(std::move(Item));
    if (p->ParentItemId() != 0)
        FIndex[p->ParentItemId()].push_back(std::prev(FList.end()));
    return p;
}

// The index holds iterators into FList, so the two must be emptied together.
void TDispList::Clear()
{
    FIndex.clear();
    FList.clear();
}

void TDispList::DeleteItem(const TItemBase *Item)
{
    if (!Item)
        return;
    const auto found = FIndex.find(Item->Id());
    if (found == FIndex.end())
        return;
    // Erasing one element leaves the other stored iterators valid because FList is a linked list;
    // a vector would break this loop and the index.
    for (auto it = found->second.rbegin(); it != found->second.rend(); ++it)
        FList.erase(*it);
    FIndex.erase(found);
}

void TDispList::Draw(TRealWorld &W)
{
    for (auto &p : FList)
        p->Draw(W);
}

// Walks from the start of the list, so a loop over all indexes takes quadratic time. An index
// outside 0 to Count() - 1 throws.
TDispItem *TDispList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return std::next(FList.begin(), Index)->get();
}

// Gives the display items in the order they were added, or an empty vector for an unknown id. The
// pointers still belong to the list.
std::vector<TDispItem *> TDispList::ItemsOf(quint32 ItemId) const
{
    std::vector<TDispItem *> r;
    if (const auto found = FIndex.find(ItemId); found != FIndex.end())
        for (const auto &it : found->second)
            r.push_back(it->get());
    return r;
}

// Sets only the items' own flags. While a parent can be found, TDispItem::Selected goes on
// answering with the parent's state.
void TDispList::SelectAll(bool Flag)
{
    for (auto &p : FList)
        p->SetSelected(Flag);
}

// Null means that nothing is selected any more, so the flags of all display items are cleared.
void TDispList::SelectItem(TItemBase *Item)
{
    if (!Item) {
        SelectAll(false);
        return;
    }
    for (TDispItem *p : ItemsOf(Item->Id()))
        p->SetSelected(Item->Selected());
}

void TDispList::SetAllError(int V)
{
    for (auto &p : FList)
        p->SetError(V);
}

void TDispList::SetAllHasError(bool V)
{
    for (auto &p : FList)
        p->SetHasError(V);
}

// Null clears the error marks in the whole list but leaves the stored codes. For an item, only
// parts with a nonzero code are touched, so a mark is not removed when its error has gone; a call
// with null has to come before a fresh round of notifications.
void TDispList::NotifyItem(TItemBase *Item)
{
    if (!Item) {
        SetAllHasError(false);
        return;
    }
    for (TDispItem *p : ItemsOf(Item->Id())) {
        const int code = Item->GetSubItemError(p->Kennung());
        if (code != 0) {
            p->SetError(code);
            p->SetHasError(true);
        }
    }
}
