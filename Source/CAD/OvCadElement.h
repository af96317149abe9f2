#pragma once
// A picked element as the constructions see it: a copy of one drawn element's geometry in
// workpiece coordinates (a line, an arc, a full circle or another curve with only its two
// ends), with the item it was drawn for. The kernel's snap routines take it as a contour
// element, so end points, centres, intersections, tangent and perpendicular points are
// computed in millimetres whatever the view shows. A copy stays valid while the view
// redraws; the item is found again by its id, so an item deleted meanwhile is none.

#include "Geometry/EkKonturTypes.h"

#include <functional>
#include <memory>

class TItemBase;

enum class TCadElementKind { Other, Line, Arc, Circle };

class TCadElement : public virtual IKonturElement
{
public:
    TCadElement(const TVektor &AP0, const TVektor &AP1, quint32 AItemId);
    virtual TCadElementKind Kind() const { return TCadElementKind::Other; }
    void GetP0(TVektor &P) const override { P = FP0; }
    void GetP1(TVektor &P) const override { P = FP1; }
    const TVektor &P0() const { return FP0; }
    const TVektor &P1() const { return FP1; }
    // The id of the item the element was drawn for; 0 for none.
    quint32 ItemId() const { return FItemId; }

private:
    TVektor FP0;
    TVektor FP1;
    quint32 FItemId;
};

class TCadLineElement : public TCadElement, public virtual IKonturLine
{
public:
    using TCadElement::TCadElement;
    TCadElementKind Kind() const override { return TCadElementKind::Line; }
};

// An arc about M from P0 with the signed sweep Phi (negative clockwise), or with a sweep
// of a full turn a circle.
class TCadArcElement : public TCadElement, public virtual IKonturArc
{
public:
    TCadArcElement(const TVektor &AM, const TVektor &AP0, Extended APhi, quint32 AItemId);
    TCadElementKind Kind() const override { return TCadElementKind::Arc; }
    void GetCenter(TVektor &P) const override { P = FM; }
    Extended GetRadius() const override { return FR; }
    Extended GetPhi() const override { return FPhi; }
    const TVektor &M() const { return FM; }

private:
    TVektor FM;
    Extended FR;
    Extended FPhi;
};

class TCadCircleElement : public TCadElement, public virtual IKonturCircle
{
public:
    TCadCircleElement(const TVektor &AM, Extended AR, quint32 AItemId);
    TCadElementKind Kind() const override { return TCadElementKind::Circle; }
    void GetCenter(TVektor &P) const override { P = FM; }
    Extended GetRadius() const override { return FR; }
    const TVektor &M() const { return FM; }

private:
    TVektor FM;
    Extended FR;
};

using TCadElementPtr = std::shared_ptr<TCadElement>;

// Centre and radius of an arc or circle element; false for the other kinds.
bool CadElementCircle(const TCadElement *E, TVektor &M, Extended &R);
