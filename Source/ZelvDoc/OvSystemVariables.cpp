#include "ZelvDoc/OvSystemVariables.h"

#include "ItemTypes/OvItemGroupTypes.h"

const QStringList &SystemVariableNames()
{
    static const QStringList names { QStringLiteral("DX"), QStringLiteral("DY"), QStringLiteral("DZ"),
        QStringLiteral("OX"), QStringLiteral("OY"), QStringLiteral("OZ"),
        QStringLiteral("_SystemEllipsePrecision"), QStringLiteral("_SystemTextPrecision") };
    return names;
}

double SystemVariableValue(const TItemPanel *Panel, int Index)
{
    if (Index == 6)
        return 0;
    if (Index == 7)
        return 8;
    if (!Panel || Index < 0 || Index > 5)
        return 0;
    const double v[6] = { Panel->DX(), Panel->DY(), Panel->DZ(), Panel->OX(), Panel->OY(), Panel->OZ() };
    return v[Index];
}
