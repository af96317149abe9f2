#pragma once
// The errors of NC generation and the texts of the tool error codes.

#include "Common/EkCommon.h"

// An error of NC generation; it carries its message only.
class ENcException : public Exception
{
public:
    using Exception::Exception;
};

// A value outside its allowed range: "Wert außerhalb des zulässigen Bereichs".
class ENcRangeError : public Exception
{
public:
    ENcRangeError();
};

// The tool error codes of an NC object (the highest one met counts).
enum TNcToolError : int {
    teNone = 0,
    teType = 1,
    teDirection = 2,
    teTurn = 3,
    teDiameter = 4,
    teXMinus = 5,
    teYMinus = 6,
    teZMinus = 7,
    teXPlus = 8,
    teYPlus = 9,
    teZPlus = 10,
    teUsableLength = 11,
    // Not tool errors: the item was left out for a size or a depth that cannot be cut.
    teSize = 12,
    teDepth = 13,
    // The item was left out for a value that could not be evaluated.
    teEvaluation = 14,
    // The object was made before the first board: it has no work piece to lie on.
    teNoWorkPiece = 98,
    teNoTools = 99
};

// The more telling of two tool error codes, for the one an object reports when no tool
// fits. A tool passes the tests in the order type, direction, turn, diameter, usable
// length and then the reach of the axes: the code met furthest along names what kept
// the best tool out. So a tool that fitted in every way but could not reach the item
// reports the axis, not the usable length another tool lacked. Reach codes among
// themselves, and the codes beyond them (no work piece, no tools), count by size.
int MoreTellingToolError(int A, int B);

// The text of a tool error code; empty for 0 and for unknown codes.
QString ToolErrorText(int Code);
