#pragma once
// The moves of a simulated program as the command-line simulation lists them: one line
// per interpolation after tool radius correction, "LINE KIND MS X Y Z" (KIND G0, G1, G2,
// G3 or wait; MS its duration in milliseconds; X Y Z the tool tip at its end, relative to
// the panel zero point), then "total MS".

#include "Common/EkCommon.h"
#include "Geometry/EkBasicGeometry.h"

class QTextStream;
class TdmSimulator;

// A number with three decimals, never "-0.000".
QString OvSimNumber(Extended Value);
// "X Y Z" of OvSimNumber.
QString OvSimPosition(const TVektor &Position);

// Writes the moves of the program Module has loaded and run; answers 0.
int WriteOvSimMoves(TdmSimulator &Module, QTextStream &Out);
