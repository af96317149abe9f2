#pragma once
// The registry's link to the global machine list: passes the post-processor code text
// of the selected machine description on whenever the selection changes.

#include "GlobalConfig/OvGlbCfgMachine.h"

class TSimulatorRegister;

class TGlbConfigProxy : public virtual INotifyPostprocessor
{
public:
    // Registers with the list and passes the current text at once.
    TGlbConfigProxy(TGlbCfgMachineList &Machines, TSimulatorRegister &Register);
    ~TGlbConfigProxy() override;
    TGlbConfigProxy(const TGlbConfigProxy &) = delete;
    TGlbConfigProxy &operator=(const TGlbConfigProxy &) = delete;

    void PostprocessorChanged(TGlbCfgMachineList *Sender) override;

private:
    TGlbCfgMachineList &FMachines;
    TSimulatorRegister &FRegister;
};
