#include "Nesting/OvConfigurationRestoreReaders.h"

#include "GlobalConfig/OvRestoreReaders.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "Nesting/OvMaterialList.h"
#include "ZelvDoc/OvSaugerDefs.h"

void AddConfigurationRestoreReaders(TRestoreReaders &Readers, std::function<QString()> DxfDir)
{
    AddMachineRestoreReaders(Readers);
    AddSaugerRestoreReader(Readers, std::move(DxfDir));
    AddMaterialListRestoreReader(Readers);
}
