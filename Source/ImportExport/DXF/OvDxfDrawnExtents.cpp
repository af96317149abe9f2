#include "ImportExport/DXF/OvDxfDrawnExtents.h"

#include "Geometry/EkDxfUtils.h"

#include <algorithm>
#include <cmath>

void TDxfDrawnExtents::VisitDxfLine(TDxfLine *Line)
{
    Add(Line->P0());
    Add(Line->P1());
}

void TDxfDrawnExtents::VisitDxfArc(TDxfArc *Arc)
{
    AddCircle(Arc->P0(), Arc->ECS(), Arc->Radius());
}

void TDxfDrawnExtents::VisitDxfCircle(TDxfCircle *Circle)
{
    AddCircle(Circle->P0(), Circle->ECS(), Circle->Radius());
}

void TDxfDrawnExtents::AddCircle(const TVektor &Centre, const TVektor &Normal, Extended Radius)
{
    // The square round the circle in its plane, carried into the drawing.
    const Extended r = std::fabs(Radius);
    for (const TVektor &d : { TVektor { -r, -r, 0 }, TVektor { r, r, 0 } })
        Add(OcsToWcs(TVektor { Centre.x + d.x, Centre.y + d.y, Centre.z }, Normal));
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
