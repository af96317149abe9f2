#pragma once
// A drawing's lines are read rounded to 0.001 while its arcs keep their drawn centre and
// radius (rounding an arc's ends would move its centre), so a line and the arc beside it
// meet up to 0.0007 apart: a closed contour would come in with gaps. This closes them
// after the import: wherever an element of a contour ends within 0.001 of where the next
// one starts (and the last one of where the first starts), the line's end is moved onto
// the arc's. Arcs are never moved; two lines meet at the line that follows.

class TItemGruppe;

// The largest distance per axis at which two ends are taken as one point, both when the
// elements are chained into contours and when their ends are joined here.
inline constexpr double cDxfJointTolerance = 0.001;

// Every contour among Root's children, at any depth.
void JoinDxfContourEnds(TItemGruppe &Root);
