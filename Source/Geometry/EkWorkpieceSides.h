#pragma once
// The six faces of a rectangular workpiece and what the system derives from a face
// code: normals and tool directions, side angles, the transform codes that turn a
// side's local coordinates into workpiece coordinates, moves and depths along a
// side's axis, in-plane axes (with the DXF arbitrary-axis rule), tool directions on
// a side, plane-tagged directions, and the placement record TTransformation.
//
// Side codes: 0 top, 1 the side at smallest X, 2 smallest Y, 3 largest X,
// 4 largest Y, 5 bottom. They double as plane codes: 0/5 XY, 1/3 YZ, 2/4 XZ.
// Routines that read the side tables (normals, tool directions, spherical angles,
// SeitenRichtung, RichtungZuWinkel, EbenenAchsen) accept only 0..5 and fail their
// assertion for any other code; the others treat other codes as documented.

#include "Geometry/EkVectorTypes.h"

// ---- Sides ---------------------------------------------------------------------

// The outward normal of a face: 0 (0,0,1), 1 (-1,0,0), 2 (0,-1,0), 3 (1,0,0),
// 4 (0,1,0), 5 (0,0,-1).
TVektor SeitenNormale(int Seite);
// The direction in which a tool enters the face: the negated normal.
TVektor SeitenWerkzeugRichtung(int Seite);
// The normal in spherical form: (1, azimuth, polar angle), radians.
TVektor SeitenKugel(int Seite);
// Degrees about Z in which a tool enters the face: 0 for the top, otherwise
// Seite * 90 - 90 (so 360 for the bottom).
Extended SeitenWinkel(int Seite);
Extended SeitenWinkelAbs(int Seite);
// The side 1..4 whose entry angle (radians) W is, -1 when W is no quarter angle.
int WinkelZuSeite(Extended W);

// ---- Transform codes -------------------------------------------------------------

// The transform code that turns the local system of a side (its +Z the outward
// normal) into workpiece coordinates: 1 -> 2, 2 -> 1, 3 -> -2, 4 -> -1, 5 -> 21,
// everything else 0.
int SeiteZuTransformCode(int Seite);
// Valid codes: 0, +-1..3 (quarter turns about X, Y, Z), +-11..13 (mirror Y, X, Z),
// +-21..23 (half turns about X, Y, Z). Fails the assertion for any other code;
// makes the negative mirror and half-turn codes positive.
void NormiereTransformCode(int &Code);
TVektor TransformVektor(int Code, const TVektor &V);

// ---- Moves along a side's axis ---------------------------------------------------

// P moved by D along the side's axis: 0 z+D, 1 x+D, 2 y+D, 3 x-D, 4 y-D, 5 z-D;
// unchanged for other codes.
TVektor VersetzeSeite(int Seite, const TVektor &P, Extended D);
// The signed move along the same axis that takes A to B's depth; 0 for other codes.
Extended SeitenTiefe(int Seite, const TVektor &A, const TVektor &B);
// Basis with its two in-plane coordinates replaced by those of P; other codes
// leave Basis unchanged.
TVektor EbenenKoordinaten(int Ebene, const TVektor &Basis, const TVektor &P);
// The two in-plane axes of a side, each of length L.
void EbenenAchsen(int Ebene, Extended L, TVektor &XAchse, TVektor &YAchse);

// ---- Tool directions on a side (degrees) -----------------------------------------

// The direction of a tool on a side, turned by Drehung and inclined by Neigung.
// With both zero: (0,0,-1) on the top, (0,0,1) on the bottom, the outward normal
// on sides 1..4.
TVektor SeitenRichtung(int Seite, Extended Drehung, Extended Neigung);
// The inverse of SeitenRichtung; both angles normalised with NormWinkel180.
void RichtungZuWinkel(int Seite, const TVektor &V, Extended &Drehung, Extended &Neigung);

// ---- Plane-tagged directions -------------------------------------------------------

// (cos W, sin W, 2): a direction in the XY plane, tagged by the 2 in Z. W in degrees,
// exact at quarter angles.
TVektor RichtungsVektor(Extended W);
// Degrees: the direction angle of a plane-tagged vector (tags tested Z, Y, X).
Extended WinkelInEbene(const TVektor &V);

// ---- Arbitrary planes ---------------------------------------------------------------

// The X axis of the object coordinate system of a plane with normal N (the DXF
// arbitrary-axis rule).
TVektor FreieAchse(const TVektor &N);
// P.x U + P.y V + P.z W: a point given in the basis U, V, W.
TVektor BasisPunkt(const TVektor &U, const TVektor &V, const TVektor &W, const TVektor &P);
// P when P.z is within 1e-8 of 0; otherwise the point on Z = 0 of the line through P
// with direction D mirrored in the XY plane (D.x, D.y, -D.z). The panel import of
// tilted grooves relies on exactly this result.
TVektor SchnittZNull(const TVektor &D, const TVektor &P);

// ---- Placement --------------------------------------------------------------------

// Places an object in space: Transform(P) = FOrigin + Rz(FRotation) Rx(FSlope)
// Rz(FTurn) P, the turns right-handed. All angles in radians; all zero is the
// identity.
struct TTransformation {
    TVektor FOrigin; // translation, applied last
    Extended FRotation = 0; // about Z, applied after the slope
    Extended FSlope = 0; // about X, applied after the turn
    Extended FTurn = 0; // about Z, applied first

    static TTransformation Create(
        const TVektor &AOrigin, Extended ARotation, Extended ASlope, Extended ATurn);

    bool IsEmpty() const;
    TVektor Transform(const TVektor &Value) const;
    TVektor InvTransform(const TVektor &Value) const;
    // Composes a turn by AAngle about the vertical axis through ACenter, applied
    // before the present placement.
    void AddRotation(const TVektor &ACenter, Extended AAngle);
    // Composes the placement given by the four values, applied before the present one.
    void AddTransformation(
        const TVektor &AOffset, Extended ARotation, Extended ASlope, Extended ATurn);
    // Sets the three angles from the images of the X and Z unit axes; FOrigin is
    // kept. A vertical Z image gives slope 0, even when it points down.
    void SplitTransformation(const TVektor &XBild, const TVektor &ZBild);
};
