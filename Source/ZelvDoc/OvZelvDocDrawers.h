#pragma once
// The document drawers: one connects a workpiece document to a 2D surface, one to a 3D
// surface. Each owns the document's display list, hands the document the display-list
// interface through which it adds, deletes and recolours single items, and recomputes
// the surface's world range when the panel changes.

#include "Geometry/EkVectorTypes.h"

// The world range of a workpiece at Offset with the extents Size in the oblique view,
// widened about its centre by 100 / Scaling (a percentage: 80 enlarges it by 1.25).
TFRect ZelvDocRealRange(const TVektor &Offset, const TVektor &Size, int Scaling);
