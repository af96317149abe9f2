#pragma once
// Without a control link nobody reports the machine's tables: the current machine's own
// tables (their count and the edges of each) stand in for the control's user data, so
// the job list and the soft keys offer the tables the machine has. A machine client: it
// follows the current machine and its changes; without a machine the data stay as they
// are.

#include "MachineConfig/Types/OvCfgMachineTypes.h"

class TSpecialConfigData;

class TValmorMachineTables : public TBaseMachineClient
{
public:
    // Registers with the machine handler, which hands over the current machine.
    explicit TValmorMachineTables(TSpecialConfigData &Data);
    ~TValmorMachineTables() override;

    void MachineChanged(IMachine *Machine) override;

protected:
    void LoadData() override;

private:
    TSpecialConfigData &FData;
};
