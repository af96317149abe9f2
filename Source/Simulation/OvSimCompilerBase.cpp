/*
 * Keeps a simulated kernel and its attached handler in step: both are reset together, and each is
 * told of the other when the handler changes.
 */
#include "Simulation/OvSimCompilerBase.h"

#include "Simulation/OvMachineInfo.h"

TSimCompilerBase::~TSimCompilerBase() = default;

std::unique_ptr<TNckState> TSimCompilerBase::GenerateEndState()
{
    return GetSimNck()->CreateState();
}

void TSimCompilerBase::Reset()
{
    FErrors.clear();
    GetSimNck()->Reset();
    if (FSimHandler != nullptr)
        FSimHandler->Reset();
}

void TSimCompilerBase::SetSimHandler(TSimHandler *Value)
{
    if (Value == FSimHandler)
        return;
    // The old handler must let go of the kernel first, since after the assignment below it can no
    // longer be reached from here.
    if (FSimHandler != nullptr)
        FSimHandler->SetSimNck(nullptr);
    FSimHandler = Value;
    GetSimNck()->SetSimHandler(Value);
    if (Value != nullptr)
        Value->SetSimNck(GetSimNck());
}

QString TSimCompilerBase::AxName(TAxisCategory Axis)
{
    const TMachineInfo *info = MachineInfoServer();
    if (info == nullptr || !info->Axis(Axis).Enabled)
        return {};
    return info->Axis(Axis).Name;
}
