#pragma once
// The kernel of the Holz-Her post-processor family: the Sinumerik kernel plus the OV_*
// machining cycles its programs call, in programmed coordinates.

#include "Simulation/OvSinumerikNck.h"

#include <initializer_list>
#include <utility>

class THolzHerNck : public TSinumerikNck
{
public:
    // The Holz-Her face: 0 top, 1 to 4 the sides (apart from the G17..G19 plane).
    int Face() const { return FAktFace; }

    void OV_INITPROGRAM();
    void OV_SETFACE(int Face);
    void OV_PANEL(int FactorX, int FactorY, double XDim, double YDim, double ZDim, double XOfs,
                  double YOfs, double ZOfs);
    void OV_SETOFFSET(int IndOffs, Extended XOfs, Extended YOfs, Extended ZOfs, Extended SafeZ);
    void OV_RESTOREOFFSET() { Trans(); }
    void OV_TOOLROT(Extended Angle, Extended Edge);
    void OV_CHANGETOOL(int TNr, int DNr, int Pattern);
    // Only the first six values of the cycle's parameters are used.
    void OV_BORING(Extended XPos, Extended YPos, Extended ZPos, Extended SafeZ, Extended Depth, Extended Feed);
    void OV_ENDPROGRAM(Extended ParkX, Extended ParkY);

private:
    using TBlockWord = std::pair<TAddressIdent, Extended>;
    // Writes the words and ends the block.
    void Block(std::initializer_list<TBlockWord> Words);

    int FAktFace = 0;
};
