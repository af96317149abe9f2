#pragma once
// Kinematics of a cardan head: a two-axis swivel head whose C axis turns the whole
// head about the vertical, and whose B axis turns the lower part about an axis
// inclined by 45 degrees. Converts between the head angles B and C and the tool
// orientation (rotation Drehung about Z, inclination Neigung from the vertical),
// computes the vector from the pivot point to the tool tip and the range of
// inclinations the tool can reach. All angles in degrees, lengths in millimetres.

#include "Geometry/EkVectorTypes.h"

// The B axis direction: (0, 0, 1) turned by -45 degrees about Y,
// (-sqrt(1/2), 0, sqrt(1/2)).
extern const TVektor KopfAchse;

class TKardanKopf
{
public:
    // Sets CAchse, BAchse, CAchse2 and BAchse2 for the wanted Drehung and Neigung
    // (the first solution first; exchanged for a negative Neigung) and returns true.
    // An orientation out of reach keeps B and C, resets Drehung and Neigung to the
    // orientation they give, and returns false.
    bool CalcBCAchse();
    // Drehung (0..360) and Neigung (-180..180) from BAchse, CAchse and the tool
    // mounting. A vertical tool has no rotation of its own: Drehung then becomes
    // C - 90 or C + 90, whichever is nearer to the present Drehung.
    void CalcDrehungNeigung();
    // ToolKorr for the present B and C (plus the radius offset for tool type 1),
    // ToolMinN and ToolMaxN.
    void CalcKorrekturVektor();

    Extended CAchse() const { return FCAchse; }
    void SetCAchse(Extended Value) { FCAchse = Value; }
    Extended BAchse() const { return FBAchse; }
    void SetBAchse(Extended Value) { FBAchse = Value; }
    Extended CAchse2() const { return FCAchse2; }
    Extended BAchse2() const { return FBAchse2; }
    Extended Drehung() const { return FDrehung; }
    void SetDrehung(Extended Value) { FDrehung = Value; }
    Extended Neigung() const { return FNeigung; }
    void SetNeigung(Extended Value) { FNeigung = Value; }
    Extended ToolRot() const { return FToolRot; }
    void SetToolRot(Extended Value) { FToolRot = Value; }
    // 90 for a tool along the head's Z axis, 0 for a horizontal tool.
    Extended ToolSlope() const { return FToolSlope; }
    void SetToolSlope(Extended Value) { FToolSlope = Value; }
    Extended ToolZOffset() const { return FToolZOffset; }
    void SetToolZOffset(Extended Value) { FToolZOffset = Value; }
    Extended ToolLeng1() const { return FToolLeng1; }
    void SetToolLeng1(Extended Value) { FToolLeng1 = Value; }
    Extended ToolLeng2() const { return FToolLeng2; }
    void SetToolLeng2(Extended Value) { FToolLeng2 = Value; }
    Extended ToolRadius() const { return FToolRadius; }
    void SetToolRadius(Extended Value) { FToolRadius = Value; }
    // 1 adds the radius offset to the correction vector.
    int ToolType() const { return FToolType; }
    void SetToolType(int Value) { FToolType = Value; }
    const TVektor &ToolKorr() const { return FToolKorr; }
    Extended ToolMinN() const { return FToolMinN; }
    Extended ToolMaxN() const { return FToolMaxN; }

private:
    // The unit tool direction in head coordinates and its split against the B axis.
    struct TZerlegung {
        Extended E; // polar angle of the tool, radians: 90 - ToolSlope
        Extended H; // component along the B axis
        Extended M; // component across it
        Extended A0; // angle of the tool about the B axis at B = 0
    };
    TZerlegung Zerlege() const;

    Extended FToolLeng2 = 0;
    Extended FCAchse2 = 0;
    Extended FCAchse = 0;
    Extended FToolRot = 0;
    Extended FToolLeng1 = 0;
    Extended FToolSlope = 0;
    Extended FToolZOffset = 0;
    Extended FBAchse2 = 0;
    Extended FNeigung = 0;
    Extended FBAchse = 0;
    Extended FDrehung = 0;
    TVektor FToolKorr;
    Extended FToolMaxN = 0;
    Extended FToolMinN = 0;
    int FToolType = 0;
    Extended FToolRadius = 0;
};
