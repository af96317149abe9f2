#pragma once
// The names a document gives every workpiece, in their order: the panel's size and offset
// (DX, DY, DZ, OX, OY, OZ), then the ellipse and the text precision. A document takes
// them from its global variables where those define them, else with the values below.

#include <QStringList>

class TItemPanel;

const QStringList &SystemVariableNames();
// The value system variable Index (in the order above) has for Panel: its size or offset
// (0 without a panel), 0 for the ellipse precision (the item's own bound) and 8 for the
// text precision.
double SystemVariableValue(const TItemPanel *Panel, int Index);
