/*
 * Derives the two end points of arcs and circles from their centre data at construction, and later
 * reads centre and radius back by runtime type.
 */
#include "CAD/OvCadElement.h"

#include "Geometry/EkPlaneGeometry.h"

TCadElement::TCadElement(const TVektor &AP0, const TVektor &AP1, quint32 AItemId)
    : FP0(AP0)
    , FP1(AP1)
    , FItemId(AItemId)
{
}

TCadArcElement::TCadArcElement(const TVektor &AM, const TVektor &AP0, Extended APhi, quint32 AItemId)
    : TCadElement(AP0, DrehePunkt(AP0, AM, APhi), AItemId)
    , FM(AM)
    , FR(Abstand2D(AM, AP0))
    , FPhi(APhi)
{
}

// Both ends are the same point on the +X side: centre (10, 5) with radius 3 gives (13, 5).
TCadCircleElement::TCadCircleElement(const TVektor &AM, Extended AR, quint32 AItemId)
    : TCadElement(TVektor { AM.x + AR, AM.y, AM.z }, TVektor { AM.x + AR, AM.y, AM.z }, AItemId)
    , FM(AM)
    , FR(AR)
{
}

// A null E also yields false, and M and R then keep the caller's values.
bool CadElementCircle(const TCadElement *E, TVektor &M, Extended &R)
{
    if (const auto *a = dynamic_cast<const TCadArcElement *>(E)) {
        M = a->M();
        R = a->GetRadius();
        return true;
    }
    if (const auto *c = dynamic_cast<const TCadCircleElement *>(E)) {
        M = c->M();
        R = c->GetRadius();
        return true;
    }
    return false;
}
