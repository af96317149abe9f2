/*
 * Subscribes to the machine list for the proxy's lifetime and forwards the reported text, so both
 * referenced objects must outlive it.
 */
#include "Simulation/OvGlbConfigProxy.h"

#include "Simulation/OvSimulatorReg.h"

TGlbConfigProxy::TGlbConfigProxy(TGlbCfgMachineList &Machines, TSimulatorRegister &Register)
    : FMachines(Machines)
    , FRegister(Register)
{
    FMachines.RegisterNotify(this);
    PostprocessorChanged(&FMachines);
}

TGlbConfigProxy::~TGlbConfigProxy()
{
    FMachines.DeregisterNotify(this);
}

void TGlbConfigProxy::PostprocessorChanged(TGlbCfgMachineList *Sender)
{
    // A null sender passes on an empty text.
    FRegister.SetPostprocessorText(Sender != nullptr ? Sender->Postprocessor() : QString());
}
