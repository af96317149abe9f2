#pragma once
// The start-up of every program that loads a machine's tools: without the tool palette
// storage the machine's fitting names tools that no one registered, and the machine has
// no tools (no lengths, no diameters for the radius correction).

#include "MachineConfig/Types/OvToolPaletteStorage.h"

// Registers the classes of the tool palette's entries and installs the tool loader that
// generation asks for the flat machine. With a machine list (Machines, else the global one
// once the application settings are open) it also creates the program's tool palette
// storage unless it exists: the storage loads the tool file of the selected machine and
// follows it, so call this before the current machine is loaded. Warnings of its loads go
// to the log. A tool file that cannot be read raises its error naming the file. Answers
// the storage (null without a machine list).
TGlobalToolPaletteStorage *StartMachineTools(TGlbCfgMachineList *Machines = nullptr);
// Frees the program's tool palette storage and its tools (nothing when there is none);
// before the machine list it follows goes.
void StopMachineTools();

// Stops the machine tools when it goes: declared after the holder of the machine list and
// before the current machine.
class TMachineToolsStop
{
public:
    TMachineToolsStop() = default;
    ~TMachineToolsStop() { StopMachineTools(); }
    TMachineToolsStop(const TMachineToolsStop &) = delete;
    TMachineToolsStop &operator=(const TMachineToolsStop &) = delete;
};
