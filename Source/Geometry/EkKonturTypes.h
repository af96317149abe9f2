#pragma once
// How any drawn object presents itself as a contour element to geometric queries (a
// line with two end points, a curve with a centre, an arc with radius and sweep, an
// elliptic arc with its half-axis vectors), the exceptions of failed geometric
// constructions, and the snap routines that compute a point or an angle on such
// objects. The routines test the interfaces with Supports, the most specific first,
// and work in X and Y.

#include "Common/EkClasses.h"
#include "Geometry/EkVectorTypes.h"

// Base of the failed geometric constructions; never raised itself.
class ECadException : public Exception
{
public:
    using Exception::Exception;
};

// "kein KonturElement"
class ENoKonturElement : public ECadException
{
public:
    ENoKonturElement();
};
// "kein CenterElement"
class ENoCenter : public ECadException
{
public:
    ENoCenter();
};
// "kein Lotpunkt möglich"
class ENoLot : public ECadException
{
public:
    ENoLot();
};
// "kein Tangentenwinkel möglich"
class ENoTangAngle : public ECadException
{
public:
    ENoTangAngle();
};
// "kein Schnittpunkt"
class ENoIntersection : public ECadException
{
public:
    ENoIntersection();
};
// "keine Tangente möglich"
class ENoTangentPossible : public ECadException
{
public:
    ENoTangentPossible();
};
// "kein Objekt gefunden": the construction input picked nothing.
class ENoObjectFound : public ECadException
{
public:
    ENoObjectFound();
};

class IKonturElement : public virtual IInterface
{
public:
    virtual void GetP0(TVektor &P) const = 0;
    virtual void GetP1(TVektor &P) const = 0;
};

class IKonturCustomLine : public virtual IKonturElement
{
};

// A straight segment from P0 to P1.
class IKonturLine : public virtual IKonturCustomLine
{
};

class IKonturCustomCurve : public virtual IKonturElement
{
};

class IKonturCenteredCurve : public virtual IKonturCustomCurve
{
public:
    virtual void GetCenter(TVektor &P) const = 0;
};

class IKonturCustomArc : public virtual IKonturCenteredCurve
{
public:
    virtual Extended GetRadius() const = 0;
};

class IKonturArc : public virtual IKonturCustomArc
{
public:
    // The signed sweep, negative clockwise.
    virtual Extended GetPhi() const = 0;
};

// A full circle.
class IKonturCircle : public virtual IKonturCustomArc
{
};

class IKonturEllipticArc : public virtual IKonturCenteredCurve
{
public:
    // The two conjugate half-axis vectors.
    virtual void GetBaseX(TVektor &V) const = 0;
    virtual void GetBaseY(TVektor &V) const = 0;
};

// The end point nearer to Target (the start on a tie).
TVektor ElementNearestEndPoint(IInterface *Element, const TVektor &Target);
// A centred curve's centre, else the midpoint of a plain element's ends.
TVektor ElementCenterPoint(IInterface *Element);
// The intersection of the two objects' carriers (infinite lines, full circles and
// ellipses) nearest to Target.
TVektor ElementIntersectPoint(IInterface *Element1, IInterface *Element2, const TVektor &Target);
// The touching point, nearer to Target, of a tangent from FromPoint to the object.
TVektor ElementTangentPoint(IInterface *Element, const TVektor &FromPoint, const TVektor &Target);
// The foot of the perpendicular from FromPoint onto the object.
TVektor ElementLotPoint(IInterface *Element, const TVektor &FromPoint);
// The tangent direction (radians, in [-pi, pi]) of the object near Target.
Extended ElementTangentAngle(IInterface *Element, const TVektor &Target);
