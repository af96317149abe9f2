#pragma once
// A module of the control link that is switched on and off as a whole: enabled by its
// settings, switched on by the loader's Initialize and off by Finalize (or at the
// latest when it goes).

class TdmBasicModule
{
public:
    TdmBasicModule() = default;
    virtual ~TdmBasicModule() = default;
    TdmBasicModule(const TdmBasicModule &) = delete;
    TdmBasicModule &operator=(const TdmBasicModule &) = delete;

    bool Active() const { return FActive; }
    // A change stores the value and calls Activate with it.
    void SetActive(bool Value);
    bool Enabled() const { return FEnabled; }
    // Disabling switches off first; enabling never switches on by itself.
    void SetEnabled(bool Value);

    // Enabled: switched on; otherwise StartDisabled.
    virtual void Initialize();
    // Enabled: switched off; otherwise StopDisabled.
    virtual void Finalize();

protected:
    virtual void Activate(bool) { }
    virtual void StartDisabled() { }
    virtual void StopDisabled() { }
    // Derived destructors call this so that Activate(false) still sees their members.
    void SwitchOffForDestruction() { SetActive(false); }

private:
    bool FActive = false;
    bool FEnabled = false;
};
