/*
 * Answers which drawn element lies at a workpiece point. PickOne asks the drawer for the display
 * item, ElementOf rebuilds it in workpiece coordinates through the inverse screen transform, and
 * the copy carries the item's id rather than a pointer. ItemOf later looks that id up in the
 * document tree, so an item deleted meanwhile yields null instead of a dangling pointer. Two
 * answers are cached, and Invalidate must be called whenever picture or document changes.
 */
#include "CAD/OvCadViewHelper.h"

#include "Geometry/Ek3dDisplayItems.h"
#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkPlaneGeometry.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/OvZelvDocDrawers.h"

#include <cmath>

TCadViewHelper::TCadViewHelper(TZelvDoc3DDrawer &ADrawer, T3dRealWorldBase &AWorld)
    : FDrawer(ADrawer)
    , FWorld(AWorld)
{
}

TCadElementPtr TCadViewHelper::PickOne(const TVektor &P)
{
    // Only an exact match of x and y counts. A null element is a valid answer too, so an empty
    // spot is not searched again.
    for (const TCached &c : FCache)
        if (c.Valid && c.P.x == P.x && c.P.y == P.y)
            return c.E;
    const T3dDisplayItem *disp = FDrawer.PickOne(P);
    TCadElementPtr e = disp ? ElementOf(*disp) : nullptr;
    TCached &slot = FCache[FNextCache];
    // Switches between slots 0 and 1, so the older answer is overwritten.
    FNextCache = 1 - FNextCache;
    slot.Valid = true;
    slot.P = P;
    slot.E = e;
    return e;
}

void TCadViewHelper::Invalidate()
{
    for (TCached &c : FCache) {
        c.Valid = false;
        c.E.reset();
    }
}

TCadElementPtr TCadViewHelper::ElementOf(const T3dDisplayItem &Disp) const
{
    const TItemBase *item = TZelvDoc3DDrawer::ItemFromDisp(&Disp);
    // Id 0 stands for no item; CadFindItem returns null for it.
    const quint32 id = item ? item->Id() : 0;
    T3dScreenSystem &screen = FWorld.Screen();
    if (const auto *arc = dynamic_cast<const T3dDisplayArc *>(&Disp)) {
        const TVektor m = screen.InvTransform(arc->Center());
        const TVektor p0 = screen.InvTransform(arc->P0());
        const Extended phi = arc->GetPhi();
        if (std::fabs(phi) >= 2 * M_PI - 1e-9) {
            // Dividing by the scale turns the drawn radius into workpiece units; without a
            // positive scale it is measured between the transformed points.
            const Extended scale = FWorld.Scale();
            const Extended r = scale > 0 ? arc->GetRadius() / scale : Abstand2D(m, p0);
            return std::make_shared<TCadCircleElement>(m, r, id);
        }
        // The screen may turn the sense of rotation: a point half-way along tells.
        const TVektor half = screen.InvTransform(DrehePunkt(arc->P0(), arc->Center(), phi / 2));
        // Only the sign of s is used; the size of the angle stays that of phi.
        const Extended s = BogenWinkelPi(p0, half, m);
        return std::make_shared<TCadArcElement>(m, p0, s < 0 ? -std::fabs(phi) : std::fabs(phi), id);
    }
    if (const auto *ell = dynamic_cast<const T3dDisplayEllipse *>(&Disp)) {
        // A circle or circular arc seen from above is drawn as an ellipse of equal axes.
        const TVektor m = screen.InvTransform(ell->Center());
        const TVektor u = screen.InvTransform(ell->Center() + ell->BaseX()) - m;
        const TVektor v = screen.InvTransform(ell->Center() + ell->BaseY()) - m;
        const Extended ru = std::hypot(u.x, u.y);
        const Extended rv = std::hypot(v.x, v.y);
        const Extended cross = u.x * v.y - u.y * v.x;
        // The tolerance grows with the radius: 1e-6 up to radius 1, 5e-4 at radius 500.
        const Extended tol = 1e-6 * std::max<Extended>(1, ru);
        // Axes of equal length at right angles make a circle. A real ellipse falls through and, if
        // it is a contour element, keeps just its end points.
        if (ru > 0 && std::fabs(ru - rv) <= tol && std::fabs(u.x * v.x + u.y * v.y) <= tol * ru) {
            const TVektor p0 = screen.InvTransform(ell->P0());
            const TVektor p1 = screen.InvTransform(ell->P1());
            // Coinciding end points mean the full circle, for which an angle between them would
            // tell nothing.
            if (Abstand2D(p0, p1) <= tol)
                return std::make_shared<TCadCircleElement>(m, ru, id);
            // A negative cross product means the transformed axes run clockwise, which sets the
            // arc's direction.
            return std::make_shared<TCadArcElement>(m, p0, BogenWinkel(p0, p1, m, cross < 0), id);
        }
    }
    const auto *element = dynamic_cast<const IKonturElement *>(&Disp);
    if (!element)
        return nullptr;
    TVektor a;
    TVektor b;
    element->GetP0(a);
    element->GetP1(b);
    a = screen.InvTransform(a);
    b = screen.InvTransform(b);
    if (dynamic_cast<const IKonturLine *>(&Disp))
        return std::make_shared<TCadLineElement>(a, b, id);
    return std::make_shared<TCadElement>(a, b, id);
}

TItemBase *CadFindItem(TItemBase *Root, quint32 Id)
{
    if (!Root || Id == 0)
        return nullptr;
    if (Root->Id() == Id)
        return Root;
    // Depth first, and each node is tested before its children, so the first match in list order
    // wins.
    if (auto *list = dynamic_cast<TItemBaseList *>(Root))
        for (int i = 0; i < list->Count(); ++i)
            if (TItemBase *found = CadFindItem(list->Items(i), Id))
                return found;
    return nullptr;
}

TItemBase *TCadViewHelper::ItemOf(const TCadElement *E)
{
    if (!E || !FDrawer.ZelvDoc())
        return nullptr;
    return CadFindItem(FDrawer.ZelvDoc()->ItemPlatte(), E->ItemId());
}

void TCadViewHelper::ReturnFocus()
{
    if (OnReturnFocus)
        OnReturnFocus();
}
