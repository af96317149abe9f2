#include "ZelvDoc/OvZelvDocDrawers.h"

#include "Geometry/EkBasicGeometry.h"
#include "ZelvDoc/OvDispItems.h"

#include <algorithm>

TFRect ZelvDocRealRange(const TVektor &Offset, const TVektor &Size, int Scaling)
{
    const TVektor q = Offset + Size;
    const TVektor a = ObliqueProjection(TVektor { q.x, Offset.y, q.z });
    const TVektor b = ObliqueProjection(TVektor { Offset.x, q.y, Offset.z });
    TFRect r { TVektor { std::min(a.x, b.x), std::min(a.y, b.y), 0 },
        TVektor { std::max(a.x, b.x), std::max(a.y, b.y), 0 } };
    if (Scaling > 0)
        ScaleFRect(r, Extended(100) / Scaling);
    return r;
}
