/*
 * Supplies message texts for generation errors and ranks tool error codes by how far a tool got.
 */
#include "Generator/OvNcErrors.h"

#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QCoreApplication>

ENcRangeError::ENcRangeError()
    : Exception(QCoreApplication::translate("ENcRangeError", "Wert außerhalb des zulässigen Bereichs"))
{
}

namespace
{

int ToolErrorRank(int Code)
{
    // Doubling leaves odd ranks free: usable length gets 9, between diameter (8) and teXMinus
    // (10).
    if (Code == teUsableLength)
        return 2 * teDiameter + 1;
    return 2 * Code;
}

} // namespace

int MoreTellingToolError(int A, int B)
{
    return ToolErrorRank(B) > ToolErrorRank(A) ? B : A;
}

QString ToolErrorText(int Code)
{
    if (Code == teNoWorkPiece)
        return QCoreApplication::translate("TNcToolError", "kein Werkstück");
    return ItemErrorText(Code);
}
