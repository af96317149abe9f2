#include "MachineSpecific/DBasicModule.h"

void TdmBasicModule::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    Activate(Value);
}

void TdmBasicModule::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    if (!Value)
        SetActive(false);
    FEnabled = Value;
}

void TdmBasicModule::Initialize()
{
    if (FEnabled)
        SetActive(true);
    else
        StartDisabled();
}

void TdmBasicModule::Finalize()
{
    if (FEnabled)
        SetActive(false);
    else
        StopDisabled();
}
