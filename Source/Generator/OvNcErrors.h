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
    // The object was made before the first board: it has no work piece to lie on.
    teNoWorkPiece = 98,
    teNoTools = 99
};

// The text of a tool error code; empty for 0 and for unknown codes.
QString ToolErrorText(int Code);
