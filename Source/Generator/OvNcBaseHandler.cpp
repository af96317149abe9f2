/*
 * Puts the working plane of a contour object on the machine, in degrees and with the slope
 * negated, then the tool orientation within it, and sets the plane back to zero on destruction.
 */
#include "Generator/OvNcBaseHandler.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcKonturData.h"

#include <cmath>

TNcKonturPlaneScope::TNcKonturPlaneScope(TMachine &MP, TNC_KN &Instance)
    : FMP(MP)
{
    constexpr Extended radToDeg = 180 / Pi;
    FMP.SetAktPlane(Instance.TransOrigin(), Instance.TransRotation() * radToDeg,
        -Instance.TransSlope() * radToDeg);
    Extended rotation = 0;
    Extended slope = 0;
    // On other sides the tool orientation stays at rotation 0 and slope 0.
    if (Instance.Side() == 0)
        Instance.CalcRelToolOrientation(rotation, slope);
    FMP.SetAktToolOrientation(rotation, slope);
    const TToolRec &tool = FMP.AktToolRec();
    FCAxisUsable = tool.UseCAxis || std::fabs(Instance.ToolSlope) > 0.001L;
    FMP.Caps().ToolDynRotation
        = FCAxisUsable && Instance.DynRotation && Instance.Side() == 0 && tool.ToolClass != 2;
}

TNcKonturPlaneScope::~TNcKonturPlaneScope()
{
    FMP.SetAktPlane(TVektor { 0, 0, 0 }, 0, 0);
    FMP.Caps().CheckMaxTiefe = false;
}
