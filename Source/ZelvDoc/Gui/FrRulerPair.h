#pragma once

// The two rulers of a drawing frame and their link to the view: showing the full range
// and the visible port (the vertical ruler runs downwards), and handing a range the user
// dragged back to the view, without the two feeding each other.

#include "Geometry/EkVectorTypes.h"

#include <functional>

class TEkZoomler;

class TFrRulerPair
{
public:
    using TSetRange = std::function<void(double Start, double Finish)>;

    void SetRulers(TEkZoomler *X, TEkZoomler *Y)
    {
        FX = X;
        FY = Y;
    }
    // A ruler the user is dragging keeps its range.
    void Adapt(const TFRect &Full, const TFRect &Visible);
    // A ruler moved by the user: its range goes to SetX, or (turned upwards) to SetY.
    // False when the move came from Adapt or from a drag in progress.
    bool Changed(TEkZoomler *Ruler, const TSetRange &SetX, const TSetRange &SetY);

private:
    TEkZoomler *FX = nullptr;
    TEkZoomler *FY = nullptr;
    bool FAdaptingX = false;
    bool FAdaptingY = false;
    bool FScrollingX = false;
    bool FScrollingY = false;
};
