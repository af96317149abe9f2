#pragma once
// A drilling in the 3D view as one display item. A document may hold tens of thousands
// of drillings; shown as its two dozen lines and curves each would cost kilobytes, while
// what they are made of (its axis, radius, colours and the panel's faces) is a few
// hundred bytes. The parts are made when the item is drawn, exactly as the item drawer
// used to append them: the bottom circle (hatched when blind), the top circle and 17
// dashed joins of the depth body (the first one twice), the circle on the face, for a
// blind drilling from the bottom its filled circle on the top face, and its silhouettes
// on the four faces beside the drilled one.
//
// World coordinates with Z up out of the top face, as the 3D display keeps a workpiece.

#include "Geometry/Ek3dDisplayItems.h"

#include <array>

// The machining direction of a side (0..5, anything else: into the top) with Z up.
TVektor SideDirection3d(int Side);
// Two radius vectors A, B at right angles to Direction, of length R.
void RadiusVectors3d(const TVektor &Direction, Extended R, TVektor &A, TVektor &B);
// 17 points C + A cos t + B sin t, t = 0, 1/16, ... of a turn (the first repeated at the end).
TVektorDynArray CirclePoints3d(const TVektor &C, const TVektor &A, const TVektor &B);
// The face planes (a, b, c, d) of the panel's sides 0..5 with Z up.
using TPanelPlanes3d = std::array<std::array<Extended, 4>, 6>;
// DimZ: minus the panel thickness.
TPanelPlanes3d PanelPlanes3d(Extended DimX, Extended DimY, Extended DimZ);

struct T3dDrillingShape {
    int Side = 0; // the drilling's side
    TColor Colour = clBlack; // the depth body
    TColor Bore = clBlack; // the circle on the face and the silhouettes
    bool Through = false;
    bool Tilted = false; // on a tilted working plane: no projection onto the faces
    TVektor Top; // the axis at the face
    TVektor Bottom; // the axis at the depth
    TVektor Face; // the centre of the circle on the face
    Extended Radius = 0;
    // The panel's faces, shared by every drilling the drawer shows; never null.
    std::shared_ptr<const TPanelPlanes3d> Planes;
};

class T3dDisplayDrilling : public T3dDisplayCompound
{
public:
    // Bound to the drilling's side; tmNever until the drawer shows it by direction.
    explicit T3dDisplayDrilling(const T3dDrillingShape &AShape);
    const T3dDrillingShape &Shape() const { return FShape; }

protected:
    // On a working plane (Transparent tmDirVisible) every part that would never be shown
    // through the body is shown by the item's direction instead.
    void MakeParts(const TPartSink &Sink) const override;

private:
    T3dDrillingShape FShape;
};
