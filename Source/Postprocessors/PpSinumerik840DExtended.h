#pragma once
// The 840D post-processor for machines with the machine builder's full cycle set: fixed
// first drill numbers per face, program start and end cycles (the end with the park
// position), the face cycle with the face alone, the laser cup positions, and tools
// T90 and T91 following each other without a head change.

#include "Postprocessors/PpSinumerik840D.h"

class TExtended840D : public TBase840D
{
public:
    bool HeadChangeFollows() const override;

protected:
    void ReadGlobalOptions() override;
    void WriteProgramInit() override;
    void WriteProgramEnd() override;
    void WriteCupPosition(Extended X, Extended Y, Extended Z) override;
    void WriteSetFace() override;
};
