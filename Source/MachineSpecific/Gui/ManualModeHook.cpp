#include "MachineSpecific/Gui/ManualModeHook.h"

namespace
{
IManualModeHook *gManualModeHook = nullptr;
} // namespace

IManualModeHook *ManualModeHook()
{
    return gManualModeHook;
}

void SetManualModeHook(IManualModeHook *Hook)
{
    gManualModeHook = Hook;
}
