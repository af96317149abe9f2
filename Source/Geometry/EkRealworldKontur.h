#pragma once
// Two visitors over contours and their elements: TRealWorldKonturDrawer draws them
// on a drawing surface (IRealWorld: a 2D view or any stage of a 3D view), and
// TKonturTransform moves every point of a contour through an overridable point
// transform; TKonturTransformZ0 drops every point onto Z = 0.

#include "Common/EkClasses.h"
#include "Geometry/EkKonturen.h"
#include "Geometry/EkRealWorldTypes.h"

#include <memory>

class TRealWorldKonturDrawer : public TVisitor,
                               public virtual IFilledPolylineVisitor,
                               public virtual IPolylineVisitor,
                               public virtual IFilledRectangleVisitor,
                               public virtual IRectangleVisitor,
                               public virtual IEllipsenBogenVisitor,
                               public virtual IFilledCircleVisitor,
                               public virtual IKreisVisitor,
                               public virtual IBogenVisitor,
                               public virtual IGeradeVisitor,
                               public virtual IPunktVisitor,
                               public virtual IKonturVisitor
{
public:
    TRealWorldKonturDrawer() = default;
    explicit TRealWorldKonturDrawer(IRealWorld *AWorld)
        : FWorld(AWorld)
    {
    }

    IRealWorld *World() const { return FWorld; }
    void SetWorld(IRealWorld *V) { FWorld = V; }

    void DrawElement(TElement *Element);
    // On AWorld for this call only; World is restored also when drawing fails.
    void DrawElement(IRealWorld *AWorld, TElement *Element);
    void DrawKontur(TKontur *Kontur);
    void DrawKontur(IRealWorld *AWorld, TKontur *Kontur);

    void VisitKontur(TKontur *Kontur) override;
    void VisitPunkt(TPunkt *Element) override;
    void VisitGerade(TGerade *Element) override;
    void VisitBogen(TBogen *Element) override;
    void VisitKreis(TKreis *Element) override;
    void VisitFilledCircle(TFilledCircle *Element) override;
    void VisitEllipsenBogen(TEllipsenBogen *Element) override;
    void VisitRectangle(TRectangle *Element) override;
    void VisitFilledRectangle(TFilledRectangle *Element) override;
    void VisitPolyline(TPolyline *Element) override;
    void VisitFilledPolyline(TFilledPolyline *Element) override;

protected:
    // Pen width from the element's width in pixels; dashed for a negative feed when
    // thinner than 2 pixels; the surface's forced colour over the element's colour.
    virtual void SetDrawStyle(TElement *E, bool Filled);

private:
    // Saves the surface's tools, sets the style, draws, restores (also on failure).
    template <class F> void Styled(TElement *E, bool Filled, F Draw);

    IRealWorld *FWorld = nullptr;
};

class TKonturTransform : public TVisitor,
                         public virtual IPolylineVisitor,
                         public virtual IFilledRectangleVisitor,
                         public virtual IRectangleVisitor,
                         public virtual IEllipsenBogenVisitor,
                         public virtual ICustomBogenVisitor,
                         public virtual IGeradeVisitor,
                         public virtual IPunktVisitor,
                         public virtual IKonturVisitor
{
public:
    // In place.
    void TransformKontur(TKontur *Kontur);
    // A transformed copy owned by the caller (with every field of Kontur); null for
    // null. Kontur itself is not changed.
    std::unique_ptr<TKontur> TransformKonturCopy(const TKontur *Kontur);

    void VisitKontur(TKontur *Kontur) override;
    void VisitPunkt(TPunkt *Element) override;
    void VisitGerade(TGerade *Element) override;
    void VisitCustomBogen(TCustomBogen *Element) override;
    void VisitEllipsenBogen(TEllipsenBogen *Element) override;
    // A rectangle is replaced by the polyline of its transformed corners.
    void VisitFilledRectangle(TFilledRectangle *Element) override;
    void VisitPolyline(TPolyline *Element) override;
    void VisitRectangle(TRectangle *Element) override;

    virtual void TransformPoint(const TVektor &P, TVektor &Q) { Q = P; }

protected:
    TVektor T(const TVektor &P)
    {
        TVektor Q;
        TransformPoint(P, Q);
        return Q;
    }
};

class TKonturTransformZ0 : public TKonturTransform
{
public:
    void TransformPoint(const TVektor &P, TVektor &Q) override { Q = { P.x, P.y, 0 }; }
};
