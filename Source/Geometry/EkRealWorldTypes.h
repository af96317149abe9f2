#pragma once
// The immediate 2D drawing contract of the system. The 2D surface implements it and
// so does every stage of the 3D pipeline, so the contour drawer and the item drawers
// draw into a 2D view and a 3D view alike. Points are world points (millimetres);
// angles are radians, positive counter-clockwise in world terms.

#include "Common/EkClasses.h"
#include "Geometry/EkKonturen.h" // TColor, TPenStyle, TBrushStyle
#include "Geometry/EkVectorTypes.h"

#include <memory>
#include <span>

class IRealWorld : public virtual IInterface
{
public:
    // A 5 x 5 pixel square at a world point.
    virtual void Marker(const TVektor &P) = 0;
    virtual void Line(const TVektor &P1, const TVektor &P2) = 0;
    // Filled with the current brush.
    virtual void Polygon(std::span<const TVektor> Points) = 0;
    virtual void Polyline(std::span<const TVektor> Points) = 0;
    // About PM from P1 with the signed sweep Phi.
    virtual void Arc(const TVektor &PM, const TVektor &P1, Extended Phi) = 0;
    // From P1 through P2 to P3.
    virtual void Arc3P(const TVektor &P1, const TVektor &P2, const TVektor &P3) = 0;
    virtual void Circle(const TVektor &PM, Extended R) = 0;
    // The full ellipse from its centre and two conjugate half-axis vectors.
    virtual void Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb) = 0;
    // The elliptic arc from P1 to P2 (the clockwise one when Clockwise is set).
    virtual void EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, const TVektor &P1,
        const TVektor &P2, bool Clockwise)
        = 0;
    // Pixels per world unit.
    virtual Extended GetScale() = 0;
    virtual TColor GetForcedColor() = 0;
    virtual void SetForcedColor(TColor Value) = 0;
    virtual void Changed() = 0;
    // Restricts drawing to a world rectangle; false when it lies outside the view.
    virtual bool SetClipPanel(const TFRect &R) = 0;
    virtual void ResetClipPanel() = 0;
    virtual void RestoreStatus(const std::shared_ptr<IInterface> &Status) = 0;
    // A snapshot of pen, brush and font.
    virtual std::shared_ptr<IInterface> SaveStatus() = 0;
    // The colour is kept when Color is clNone.
    virtual void SetBrush(TColor Color, TBrushStyle Style) = 0;
    virtual void SetPen(TColor Color, TPenStyle Style, int Width) = 0;
};
