#pragma once
// The tables of a machine description (".OvMDF", either form) as the control's user
// data keep them: the number of zero points (edges) of each table, table after table.
// So the simulated control can present the configuration of the machine the front end
// runs with.

#include <QList>
#include <QString>

// False with Error naming the file (and the position for the binary form) when the file
// cannot be read, is no machine or has no table.
bool ReadSimTableEdges(const QString &FileName, QList<int> &Edges, QString &Error);
