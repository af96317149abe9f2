#pragma once
// The variables of the NC service that the front end and the server read, write or
// link, with their defaults.

#include <QByteArray>
#include <QList>

class TSimVariableStore;

// The tables of the machine's own configuration without a machine description: 4 tables
// with 3, 1, 2 and 2 zero points (edges).
QList<int> SimDefaultTableEdges();

// Defines the variables with their defaults; the user data present the tables of
// tableEdges (the number of zero points of each table, table after table).
void LoadSimNcDefaults(TSimVariableStore &store, const QList<int> &tableEdges = SimDefaultTableEdges());

// The special-item definition file the simulator's root ships (the installation's
// choice): the PLC words and bytes of the machine builder's module and the spindle
// values, each section naming a variable of this model.
QByteArray SimSpecialItemsFile();
