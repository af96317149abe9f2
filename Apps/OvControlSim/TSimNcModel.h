#pragma once
// The variables of the NC service that the front end and the server read, write or
// link, with their defaults.

#include <QByteArray>

class TSimVariableStore;

void LoadSimNcDefaults(TSimVariableStore &store);

// The special-item definition file the simulator's root ships (the installation's
// choice): the PLC words and bytes of the machine builder's module and the spindle
// values, each section naming a variable of this model.
QByteArray SimSpecialItemsFile();
