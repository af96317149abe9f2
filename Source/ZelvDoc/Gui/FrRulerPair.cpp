#include "ZelvDoc/Gui/FrRulerPair.h"

#include "Geometry/Gui/EkZoomler.h"

void TFrRulerPair::Adapt(const TFRect &Full, const TFRect &Visible)
{
    if (FX && !FScrollingX) {
        FAdaptingX = true;
        FX->BeginUpdate();
        FX->SetMinMax(double(Full.P1.x), double(Full.P2.x));
        FX->SetStartFinish(double(Visible.P1.x), double(Visible.P2.x));
        FX->EndUpdate();
        FAdaptingX = false;
    }
    if (FY && !FScrollingY) {
        FAdaptingY = true;
        FY->BeginUpdate();
        FY->SetMinMax(double(-Full.P2.y), double(-Full.P1.y));
        FY->SetStartFinish(double(-Visible.P2.y), double(-Visible.P1.y));
        FY->EndUpdate();
        FAdaptingY = false;
    }
}

bool TFrRulerPair::Changed(TEkZoomler *Ruler, const TSetRange &SetX, const TSetRange &SetY)
{
    const bool x = Ruler == FX;
    if (x ? (FAdaptingX || FScrollingX) : (FAdaptingY || FScrollingY))
        return false;
    bool &scrolling = x ? FScrollingX : FScrollingY;
    scrolling = true;
    if (x)
        SetX(Ruler->RangeStart(), Ruler->RangeFinish());
    else
        SetY(-Ruler->RangeFinish(), -Ruler->RangeStart());
    scrolling = false;
    return true;
}
