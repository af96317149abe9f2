#pragma once
// The tool centre's path of an 840D program with the control's radius correction as
// the control applies it by default: the correction is switched on with the tool put
// perpendicular to the next element's start (NORM), outer corners get transition
// circles about the programmed corner (G450), inner corners the intersection of the
// offset elements, and the G40 block runs from the last offset point to its own
// programmed point. A test's second path to the generated contour programs.

#include <QString>
#include <QStringList>
#include <vector>

struct TNcPathPoint {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// One stretch of the tool centre's path: a straight piece between two points.
struct TNcPathPiece {
    TNcPathPoint A;
    TNcPathPoint B;
    bool Rapid = false;
};

struct TNcCorrectedPath {
    std::vector<TNcPathPiece> Pieces;
    // What the control would refuse or this model cannot follow (empty when none).
    QStringList Faults;
};

// Runs the motion blocks of Program (G0 to G3 with X, Y, Z, I, J, TURN and G40 to G42;
// other blocks are skipped, frames must be the identity) with tool radius R. TURN counts
// the full circles beyond the programmed arc, and an arc back at its start is a full
// circle, as the control counts them.
TNcCorrectedPath NcCorrectedPath(const QStringList &Program, double R);
