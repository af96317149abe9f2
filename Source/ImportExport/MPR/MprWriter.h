#pragma once
// Writes an MPR object model as the lines of an MPR program file: the header, the
// variable blocks, the coordinate systems, the contours, the items with their common
// machining keys, the end line "!" and behind it every embedded component's own text.
// Numbers are written with "." whatever the locale. The system variables (_BSX, _ok,
// ...) are not written as variables.

#include "ImportExport/MPR/MprBaseItems.h"

class TMprWriter
{
public:
    // The lines of the workpiece; raises "Visitor doesn't support TBaseItem" for a model
    // object the writer has no rule for.
    QStringList Write(TBaseItem &Workpiece);
    // What was written differently from the stored text, one line each: a value holding
    // two adjacent double quotes is written with its quotes doubled, so that it reads
    // back unchanged.
    const QStringList &Warnings() const { return FWarnings; }

    // The fifteen system variable names, in the order of the expression rewrite.
    static const QStringList &SystemVariableNames();

private:
    class TOutput;
    QStringList FWarnings;
};
