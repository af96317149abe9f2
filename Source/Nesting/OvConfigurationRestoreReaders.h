#pragma once
// The readers of every configuration file the main program reads again after a restore,
// gathered where all of them are known: the settings, palettes and INI files, the
// machines and their tool fittings, the suction cups and the material list. A restore
// tries each file of an archive with them before it replaces anything.

#include <QString>
#include <functional>

class TRestoreReaders;

// Adds the machines, fittings, cups and material list to Readers (the standard ones are
// already there); DxfDir gives the folder of the cups' DXF pictures when they are read.
void AddConfigurationRestoreReaders(TRestoreReaders &Readers, std::function<QString()> DxfDir);
