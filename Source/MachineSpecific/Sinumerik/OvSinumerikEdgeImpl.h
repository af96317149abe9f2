#pragma once
// Writes every table zero point (edge) of the machine into the control's base frames:
// SetPosition(offset id, x, y, z) per edge of every table, inside one update bracket of
// the base-frame object, whenever the object arrives or the machine changes.

#include "MachineSpecific/Sinumerik/OvSinumerikAutomation.h"

class IMachine;

class TSinumerikEdges
{
public:
    void SetMachine(IMachine *Value);
    void SetBaseFrames(std::shared_ptr<IBaseFrames> Value);
    // Nothing without both; a failing call propagates after the bracket was closed.
    void UpdateBaseFrames();

private:
    IMachine *FMachine = nullptr;
    std::shared_ptr<IBaseFrames> FBaseFrames;
};
