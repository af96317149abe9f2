#pragma once
// Tool radius correction of a finished interpolation list: every run of blocks under
// G41 or G42 is offset by half the diameter of its first block's tool, with the
// connecting elements the offset inserts as interpolations of their own.

#include "Simulation/OvInterpolations.h"

// InitialState: the state before the first block.
void CalcRadiusCorrection(TInterpolationList &List, const TNckState &InitialState);
