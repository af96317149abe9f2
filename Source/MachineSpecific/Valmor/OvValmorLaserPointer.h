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

class TValmorLaserPointerHandler : public TEkNamedPersistent, public virtual ILaserHandler
{
public:
    // Active reads laser mode; Signal pulses the laser-mode bit.
    TValmorLaserPointerHandler(const TSpecialConfigData &Config, std::function<bool()> Active,
                               std::function<void()> Signal);

    bool GetActive() const override { return FActive(); }
    // A pulse toggles: sent only when Value differs from the PLC's laser mode.
    void SetActive(bool Value) override
    {
        if (Value != GetActive())
            FSignal();
    }
    QString GetDescription() const override { return QStringLiteral("Laserpointer"); }
    // The own flag and the machine's laser pointer.
    bool GetEnabled() const override;
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool GetSelected() const override { return FSelected; }
    void SetSelected(bool Value) override { FSelected = Value; }

private:
    const TSpecialConfigData &FConfig;
    std::function<bool()> FActive;
    std::function<void()> FSignal;
    bool FEnabled = true;
    bool FSelected = false;
};
