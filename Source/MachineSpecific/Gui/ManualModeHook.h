#pragma once
// How the soft key of the manual mode reaches the manual-mode form: the form registers
// itself here while it exists; the key then asks it whether the manual mode can be
// opened and opens it. Without a registered form the key runs the global store's
// manual-mode command instead.

class IManualModeHook
{
public:
    virtual ~IManualModeHook() = default;
    // Whether the manual mode can be opened now (the key is disabled otherwise).
    virtual bool ManualModeAvailable() const = 0;
    virtual void ShowManualMode() = 0;
};

// The registered form; null when none. Registering null (or another form) replaces it;
// a form unregisters itself before it goes.
IManualModeHook *ManualModeHook();
void SetManualModeHook(IManualModeHook *Hook);
