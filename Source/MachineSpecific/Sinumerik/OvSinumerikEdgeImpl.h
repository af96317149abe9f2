#pragma once
// Writes every table zero point (edge) of the machine into the control's base frames:
// SetPosition(offset id, x, y, z) per edge of every table, inside one update bracket of
// the base-frame object. A machine client: it follows the machine handler's current
// machine from its creation and rewrites the frames when the object arrives, when
// another machine becomes current and when the machine's data change (a zero point
// edited in the configuration reaches the control at once).

#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineSpecific/Sinumerik/OvSinumerikAutomation.h"

#include <functional>

class TSinumerikEdges : public TBaseMachineClient
{
public:
    // Registers with the machine handler, which hands over the current machine.
    TSinumerikEdges();
    ~TSinumerikEdges() override;

    // Another machine (the handler's notification, or a caller holding its own).
    void SetMachine(IMachine *Value);
    void MachineChanged(IMachine *Machine) override { SetMachine(Machine); }
    void SetBaseFrames(std::shared_ptr<IBaseFrames> Value);
    bool HasBaseFrames() const { return FBaseFrames != nullptr; }
    // Nothing without both; a failing call propagates after the bracket was closed.
    void UpdateBaseFrames();

    // A write the server refused while following the machine (a notification has no
    // caller to hand the failure to).
    std::function<void(const QString &)> OnError;

protected:
    // The machine's data changed: the frames are written again.
    void LoadData() override;

private:
    void UpdateReported();
    std::shared_ptr<IBaseFrames> FBaseFrames;
};
