#include "Joblist/OvJoblistTypes.h"

QString DefaultSubProgramName(int Table, int Edge, int Part)
{
    if (Table <= 0)
        return {};
    QString name = QStringLiteral("OVSub") + QChar(QLatin1Char(char('A' + (Table - 1) % 26)));
    if (Edge > 0)
        name += QString::number(Edge);
    if (Part > 0)
        name += QLatin1Char('_') + QString::number(Part);
    return name + QStringLiteral(".spf");
}
