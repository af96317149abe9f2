#pragma once
// The machine's own laser pointer, switched by the PLC: laser mode is a bit of the
// machine-control bytes, and the PLC toggles it on a pulse of its laser-mode bit. The
// pointer pulses only when the wanted state differs from the PLC's, so that switching
// off (as the laser control does when the pointer leaves it) never switches on.
// Offered to the laser control only where the control's user data say the machine has
// one.

#include "Joblist/OvLaserControl.h"

#include <functional>

class TSpecialConfigData;

// Derived from the pointer base, so its laser mode makes job control send the tables'
// laser programs.
class TValmorLaserPointerHandler : public TLaserPointerHandler
{
public:
    // Active reads laser mode; Signal pulses the laser-mode bit.
    TValmorLaserPointerHandler(const TSpecialConfigData &Config, std::function<bool()> Active,
                               std::function<void()> Signal);

    void SetEnabled(bool Value) { Enabled = Value; }

protected:
    bool DoGetActive() const override { return FActive(); }
    // A pulse toggles: sent only when Value differs from the PLC's laser mode.
    void DoSetActive(bool Value) override
    {
        if (Value != DoGetActive())
            FSignal();
    }
    // The machine's laser pointer, as the control's user data say.
    bool IsAvailable() const override;

private:
    const TSpecialConfigData &FConfig;
    std::function<bool()> FActive;
    std::function<void()> FSignal;
};
