#include "MachineSpecific/Valmor/OvValmorLaserPointer.h"

#include "MachineSpecific/Valmor/OvValmorDataTypes.h"

TValmorLaserPointerHandler::TValmorLaserPointerHandler(const TSpecialConfigData &Config, std::function<bool()> Active,
                                                       std::function<void()> Signal)
    : FConfig(Config)
    , FActive(std::move(Active))
    , FSignal(std::move(Signal))
{
}

bool TValmorLaserPointerHandler::IsAvailable() const { return FConfig.LaserPointer(0); }
