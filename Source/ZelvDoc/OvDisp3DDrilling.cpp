/*
 * Builds the circles, lines and polygons of a drilling from its compact shape whenever they are
 * asked for. MakeParts derives a unit axis from the top and bottom points, spans two radius
 * vectors across it and hands the depth body, the face circle and the side silhouettes to the sink
 * one by one. The cosines and sines of the circle points come from one table shared by all
 * drillings, and the panel's planes are shared through the shape.
 */
#include "ZelvDoc/OvDisp3DDrilling.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ZelvDoc/OvDisp3DList.h"

#include <cmath>

namespace
{

constexpr int cDepthSide = -2;
const TEkBrush cClear3d { clWhite, bsClear };

// cos and sin of the 17 angles of CirclePoints3d, worked out once (the same values).
struct TCircleTable {
    std::array<Extended, 17> Cos {};
    std::array<Extended, 17> Sin {};
    TCircleTable()
    {
        for (int i = 0; i <= 16; ++i) {
            const Extended t = 2 * Pi * i / 16;
            Cos[size_t(i)] = std::cos(t);
            Sin[size_t(i)] = std::sin(t);
        }
    }
};

const TCircleTable &CircleTable()
{
    static const TCircleTable table;
    return table;
}

std::unique_ptr<T3dDisplayEllipse> Circle3d(int Side, const TVektor &Centre, const TVektor &A,
    const TVektor &B, TColor Colour, const TEkBrush &Brush, TTransparentMode Mode)
{
    auto e = MakeFull3dEllipse(Side, Centre, A, B, Colour);
    e->Pen().Style = psSolid;
    e->Brush() = Brush;
    e->SetTransparent(Mode);
    return e;
}

} // namespace

TVektor SideDirection3d(int Side)
{
    return SpiegelZ(Side >= 0 && Side <= 5 ? SeitenRichtung(Side, 0, 0) : ZAchseNeg);
}

// B is the cross product of Direction and the free axis, so Direction must have length 1, or B
// comes out longer or shorter than A and the circle becomes an ellipse.
void RadiusVectors3d(const TVektor &Direction, Extended R, TVektor &A, TVektor &B)
{
    const TVektor x = FreieAchse(Direction);
    A = x * R;
    B = (Direction * x) * R;
}

TVektorDynArray CirclePoints3d(const TVektor &C, const TVektor &A, const TVektor &B)
{
    const TCircleTable &table = CircleTable();
    TVektorDynArray r;
    r.reserve(17);
    for (size_t i = 0; i <= 16; ++i)
        r.push_back(C + A * table.Cos[i] + B * table.Sin[i]);
    return r;
}

TPanelPlanes3d PanelPlanes3d(Extended DimX, Extended DimY, Extended DimZ)
{
    // The normals point out of the panel, so a point inside gives a negative value. With DimZ =
    // -19 the plane of side 5 is -z - 19: 0 at z = -19 on the bottom and -19 at z = 0 on the top.
    return { { { 0, 0, 1, 0 }, { -1, 0, 0, 0 }, { 0, -1, 0, 0 }, { 1, 0, 0, -DimX },
        { 0, 1, 0, -DimY }, { 0, 0, -1, DimZ } } };
}

T3dDisplayDrilling::T3dDisplayDrilling(const T3dDrillingShape &AShape)
    : T3dDisplayCompound(AShape.Side)
    , FShape(AShape)
{
    // MakeParts dereferences the planes without a further check.
    EK_ASSERT(FShape.Planes != nullptr);
    // Whatever the side code, the drawer decides on the mode (see MakeParts).
    SetTransparent(tmNever);
}

void T3dDisplayDrilling::MakeParts(const TPartSink &Sink) const
{
    const bool byDirection = Transparent() == tmDirVisible;
    // Each part lives only until Sink returns, so a sink must not keep its address.
    const auto give = [&](std::unique_ptr<T3dDisplayItem> Part) {
        if (byDirection && Part->Transparent() == tmNever && Part->Side() < 6) {
            Part->SetTransparent(tmDirVisible);
            Part->SetDirection(Direction());
        }
        Sink(*Part);
    };
    const T3dDrillingShape &s = FShape;
    const Extended r = s.Radius;
    TVektor dir = s.Top - s.Bottom;
    const Extended len = Laenge3D(dir);
    // The axis points from the bottom to the top: a top at z = 0 and a bottom at z = -12 give (0,
    // 0, 1). Without any depth there is nothing to normalise, and the side's reversed machining
    // direction takes its place.
    dir = len > 1e-12L ? dir * (1 / len) : SideDirection3d(s.Side) * -1;
    TVektor a, b;
    RadiusVectors3d(dir, r, a, b);
    const TEkBrush cross = s.Through ? cClear3d : TEkBrush { s.Colour, bsDiagCross };
    give(Circle3d(cDepthSide, s.Bottom, a, b, s.Colour, cross, tmAllways));
    give(Circle3d(cDepthSide, s.Top, a, b, s.Colour, cClear3d, tmAllways));
    const TVektorDynArray bottom = CirclePoints3d(s.Bottom, a, b);
    const TVektorDynArray top = CirclePoints3d(s.Top, a, b);
    for (size_t i = 0; i < bottom.size(); ++i) {
        auto l = std::make_unique<T3dDisplayLine>(cDepthSide, bottom[i], top[i], s.Colour);
        l->Pen().Style = psDash;
        l->SetTransparent(tmAllways);
        give(std::move(l));
    }
    const TEkBrush fill = s.Through ? cClear3d : TEkBrush { s.Bore, bsSolid };
    give(Circle3d(s.Side, s.Face, a, b, s.Bore, fill, tmNever));
    if (s.Side == 5 && !s.Tilted) {
        // A blind drilling from below, filled on the top face where the panel is seen.
        const TVektor topW = SpiegelZ(s.Top);
        TVektor onTop = topW;
        onTop.z = 0;
        auto e = MakeFull3dEllipse(0, SpiegelZ(onTop), a, b, s.Colour);
        // A through drilling from below gets this circle too, but only as an outline.
        e->Brush() = s.Through ? cClear3d : TEkBrush { s.Colour, bsSolid };
        e->SetTransparent(tmNever);
        e->SetSelectable(false);
        give(std::move(e));
    }
    // A side outside 0..5 must not get past this point, as it indexes the opposite table below.
    if (s.Tilted || s.Side < 0 || s.Side > 5)
        return;
    // The silhouettes on the faces beside the drilled one: the axis projected onto each
    // face, widened by the radius, dashed, seen only when that face is in front.
    static constexpr int opposite[6] = { 5, 3, 4, 1, 2, 0 };
    const TPanelPlanes3d &planes = *s.Planes;
    for (int face = 0; face < 6; ++face) {
        if (face == s.Side || face == opposite[s.Side])
            continue;
        const std::array<Extended, 4> &pl = planes[size_t(face)];
        const TVektor n { pl[0], pl[1], pl[2] };
        // Moves P along the normal by its signed distance, which is right only for normals of
        // length 1. On side 3 with DimX = 720, a point at x = 100 has d = -620 and lands at x =
        // 720.
        const auto onFace = [&](const TVektor &P) {
            const Extended d = n.x * P.x + n.y * P.y + n.z * P.z + pl[3];
            return P - n * d;
        };
        const TVektor t = onFace(s.Top);
        const TVektor u = onFace(s.Bottom);
        const TVektor axis = u - t;
        TVektor w = axis * n;
        const Extended wl = Laenge3D(w);
        // The projected axis has no length or runs along the normal, so there is no width
        // direction, and the division below would be by almost zero.
        if (wl < 1e-9L)
            continue;
        // w now lies in the face, across the axis, with length r; adding and subtracting it gives
        // a strip 2r wide, 10 for a radius of 5.
        w = w * (r / wl);
        auto p = std::make_unique<T3dDisplayPolygon>(face);
        p->SetAsArray({ t + w, u + w, u - w, t - w });
        p->Pen().Color = s.Bore;
        p->Pen().Style = psDash;
        p->Brush() = cClear3d;
        p->SetOnlyFront(true);
        give(std::move(p));
    }
}
