#include "MachineSpecific/Valmor/OvValmorMachineTables.h"

#include "MachineSpecific/Valmor/OvValmorDataTypes.h"

TValmorMachineTables::TValmorMachineTables(TSpecialConfigData &Data)
    : FData(Data)
{
    RegisterClient();
}

TValmorMachineTables::~TValmorMachineTables()
{
    UnregisterClient();
}

void TValmorMachineTables::MachineChanged(IMachine *Machine)
{
    if (Machine == this->Machine())
        return;
    SetMachine(Machine);
    LoadData();
}

void TValmorMachineTables::LoadData()
{
    IMachine *machine = Machine();
    if (!machine || machine->GetTableCount() <= 0)
        return;
    // As the control's user data: the table count, then the edges of each table.
    QList<int> values { machine->GetTableCount() };
    for (int t = 0; t < machine->GetTableCount(); ++t) {
        IMachineTable *table = machine->GetTable(t);
        values << (table ? table->GetEdgeCount() : 0);
    }
    FData.LoadDataInt(values);
}
