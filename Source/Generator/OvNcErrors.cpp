#include "Generator/OvNcErrors.h"

#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QCoreApplication>

ENcRangeError::ENcRangeError()
    : Exception(QCoreApplication::translate("ENcRangeError", "Wert außerhalb des zulässigen Bereichs"))
{
}

QString ToolErrorText(int Code)
{
    if (Code == teNoWorkPiece)
        return QCoreApplication::translate("TNcToolError", "kein Werkstück");
    return ItemErrorText(Code);
}
