/*
 * Looks codes up in the machine register and remembers the Sinumerik answers.
 */
#include "Simulation/Postprocessors/OvSimPostprocessorClasses.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvBaseMachineReg.h"
#include "Postprocessors/PpSinumerik840DBase.h"

bool TSimPostprocessorClasses::HasMachineClass(int Code) const
{
    return TMachineRegister::IsRegistered(Code);
}

bool TSimPostprocessorClasses::IsSinumerik840D(int Code) const
{
    // Held over the creation too, so two concurrent callers cannot both create a machine.
    const std::lock_guard<std::mutex> lock(FLock);
    const auto known = FIs840D.find(Code);
    if (known != FIs840D.end())
        return known->second;
    const TMachineClass factory = TMachineRegister::GetMachineClass(Code);
    // Without a factory the machine is null, and false is kept.
    const std::unique_ptr<TMachine> machine = factory ? factory() : nullptr;
    const bool is840D = dynamic_cast<const TPpSinumerik840DBase *>(machine.get()) != nullptr;
    FIs840D.emplace(Code, is840D);
    return is840D;
}
