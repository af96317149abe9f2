#pragma once
// One work piece (board) of a generation: where it lies and how it is left.

#include "Geometry/EkVectorTypes.h"

#include <QString>
#include <array>

struct TWorkPieceData {
    // Stop number (edge) the panel lies against.
    int Anschlag = 0;
    // Panel size X, Y, Z.
    TVektor Dim;
    // Table fields (suction zones) used.
    QString Fields;
    // Work-panel id.
    int ID = 0;
    // Final (parking) position.
    TVektor ParkPosition;
    // Offset of the panel from its stop.
    TVektor Offset;
    // Safety distance per face: 0 top, 1 to 4 the edges, 5 bottom.
    std::array<Extended, 6> SafetyDist {};
    // Move to the final position on that axis at the end.
    bool UseFinX = false;
    bool UseFinY = false;
    bool UseFinZ = false;
    int TableID = 0;
};
