#include "ImportExport/DXF/OvDxfDrawnExtents.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkDxfUtils.h"

#include <algorithm>
#include <utility>
#include <cmath>

void TDxfDrawnExtents::VisitDxfLine(TDxfLine *Line)
{
    Add(Line->P0());
    Add(Line->P1());
}

void TDxfDrawnExtents::VisitDxfArc(TDxfArc *Arc)
{
    const Extended t0 = Arc->Phi0();
    const Extended t1 = t0 + Arc->Phi();
    AddCircleArc(Arc->P0(), Arc->ECS(), Arc->Radius(), std::min(t0, t1), std::max(t0, t1));
}

void TDxfDrawnExtents::VisitDxfCircle(TDxfCircle *Circle)
{
    AddCircleArc(Circle->P0(), Circle->ECS(), Circle->Radius(), 0, 2 * Pi);
}

void TDxfDrawnExtents::VisitDxfEllipse(TDxfEllipse *Ellipse)
{
    // Centre and major axis are world coordinates; the minor axis is N x major.
    const TVektor a = Ellipse->MajorAxis();
    const TVektor b = VektorMul(KreuzProdukt(Normiere(Ellipse->ECS()), a), Ellipse->RadiusRatio());
    Extended t0 = Ellipse->StartParameter(), t1 = Ellipse->EndParameter();
    if (!std::isfinite(double(t0)) || !std::isfinite(double(t1)))
        return;
    while (t1 < t0)
        t1 += 2 * Pi;
    if (t1 - t0 > 2 * Pi)
        t1 = t0 + 2 * Pi;
    AddEllipticArc(Ellipse->Center(), a, b, t0, t1);
}

void TDxfDrawnExtents::AddCircleArc(
    const TVektor &Centre, const TVektor &Normal, Extended Radius, Extended T0, Extended T1)
{
    // The circle's axes in its plane, carried into the drawing.
    const TVektor c = OcsToWcs(Centre, Normal);
    const TVektor u = OcsToWcs(TVektor { Centre.x + Radius, Centre.y, Centre.z }, Normal) - c;
    const TVektor v = OcsToWcs(TVektor { Centre.x, Centre.y + Radius, Centre.z }, Normal) - c;
    AddEllipticArc(c, u, v, T0, std::min(T1, T0 + 2 * Pi));
}

void TDxfDrawnExtents::AddEllipticArc(
    const TVektor &Centre, const TVektor &A, const TVektor &B, Extended T0, Extended T1)
{
    if (!std::isfinite(double(T0)) || !std::isfinite(double(T1)))
        return;
    const auto at = [&](Extended T) { return Centre + VektorMul(A, std::cos(T)) + VektorMul(B, std::sin(T)); };
    Add(at(T0));
    Add(at(T1));
    // Along each axis the curve turns where cos t A + sin t B has no slope: at
    // atan2(B, A) and half a turn on, each taken where it lies within the sweep.
    for (const auto &[a, b] : { std::pair { A.x, B.x }, std::pair { A.y, B.y }, std::pair { A.z, B.z } }) {
        const Extended base = std::atan2(b, a);
        for (int k = 0; k < 2; ++k) {
            Extended t = base + k * Pi;
            t += 2 * Pi * std::ceil((T0 - t) / (2 * Pi));
            if (t <= T1)
                Add(at(t));
        }
    }
}

void TDxfDrawnExtents::Add(const TVektor &P)
{
    // A point that is not a number, or lies at an unset marker, draws nothing.
    for (const Extended v : { P.x, P.y, P.z })
        if (!std::isfinite(double(v)) || std::fabs(v) >= 1e19L)
            return;
    if (!FFound) {
        FMin = FMax = P;
        FFound = true;
        return;
    }
    FMin = { std::min(FMin.x, P.x), std::min(FMin.y, P.y), std::min(FMin.z, P.z) };
    FMax = { std::max(FMax.x, P.x), std::max(FMax.y, P.y), std::max(FMax.z, P.z) };
}

bool TDxfDrawnExtents::HeaderExtentsSet(const TVektor &Min, const TVektor &Max)
{
    for (const Extended v : { Min.x, Min.y, Max.x, Max.y })
        if (!std::isfinite(double(v)) || std::fabs(v) >= 1e19L)
            return false;
    return Min.x <= Max.x && Min.y <= Max.y;
}
