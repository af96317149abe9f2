#pragma once
// The bound of the passes one machining makes: over its depth (a typed pass count, or
// the depth divided by the infeed) and across its area (the rings of a pocket). Every
// pass is written as moves that the simulation walks again; an infeed of 0.0000001 mm
// (a typo for 1) or a pass count of a hundred million would write without end. Such a
// machining is refused with the value before anything of it is written.

#include "Common/EkCommon.h"

#include <QString>

class TMachineConfig;

// The number of whole steps of Step in Length (signs ignored), saturated at the
// largest qint64; 0 for a step of 0 or a value that is no number.
qint64 NcStepCount(Extended Length, Extended Step);

// Empty when Count passes are within the bound; otherwise the item error
// "Anzahl 100000000 ist größer als 100000".
QString NcPassCountRefusal(qint64 Count);

// Empty when Length taken in steps of Step stays within the bound; otherwise the item
// error naming the step, e.g. "Zustellung 0.0000001 mm: Anzahl 200000000 ist größer
// als 100000". StepName is the shown name of the step ("Zustellung", "Räumbreite").
QString NcStepRefusal(const QString &StepName, Extended Length, Extended Step);

// Empty when the depth passes of a contour or contour pocket stay within the bound:
// DeltaCount passes when it is at least 1; the passes go in steps of ToolInfeed (the
// tool's infeed), else of Step (the item's), and never more than Step at once.
QString NcContourDepthRefusal(int DeltaCount, Extended Depth, Extended Step, Extended ToolInfeed);

// The depth passes of a contour or a contour pocket from Start down to Target: the step
// of one pass (the depth divided by DeltaCount when that is at least 1, else DeltaStep)
// and, when the passes would go past the bound, the item error (NcContourDepthRefusal,
// with the infeed of the machine's record of Tool, as the passes after the first see it).
struct TNcContourDepthPasses {
    Extended Step = 0;
    QString Refusal;
};
TNcContourDepthPasses NcContourDepthPasses(int DeltaCount, Extended DeltaStep, Extended Start, Extended Target,
    int Tool, const TMachineConfig &Config);
