#include "Generator/OvBaseMachineReg.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcErrors.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/PpCodes.h"

#include <map>
#include <mutex>

namespace
{
struct TMachineRegisterData {
    std::mutex Mutex;
    std::map<int, TMachineClass> Classes;
};

TMachineRegisterData &MachineRegisterData()
{
    static TMachineRegisterData data;
    return data;
}
} // namespace

void TMachineRegister::RegisterMachineClass(int Id, TMachineClass MC)
{
    if (Id < 0 || Id > 39)
        return;
    TMachineRegisterData &data = MachineRegisterData();
    {
        const std::lock_guard<std::mutex> lock(data.Mutex);
        if (data.Classes.count(Id) != 0)
            throw ENcException(QStringLiteral("Duplicates not allowed"));
        data.Classes.emplace(Id, std::move(MC));
    }
    IncludeRegisteredPpCode(Id);
}

TMachineClass TMachineRegister::GetMachineClass(int PPCode)
{
    TMachineRegisterData &data = MachineRegisterData();
    const std::lock_guard<std::mutex> lock(data.Mutex);
    const auto it = data.Classes.find(PPCode);
    return it == data.Classes.end() ? TMachineClass() : it->second;
}

bool TMachineRegister::IsRegistered(int PPCode)
{
    return static_cast<bool>(GetMachineClass(PPCode));
}

std::unique_ptr<TMachine> TMachineRegister::CreateMachine(const TMachineDesc *Desc)
{
    if (!Desc)
        return nullptr;
    bool ok = false;
    int code = Desc->Postprocessor().trimmed().toInt(&ok);
    if (!ok)
        code = 0;
    const TMachineClass factory = GetMachineClass(code);
    if (!factory)
        return nullptr;
    std::unique_ptr<TMachine> machine = factory();
    if (!machine)
        return nullptr;
    machine->Setup(Desc->Name(), Desc->Ext(), Desc->PPIniFileName(), Desc->Nc_Path());
    machine->SetAktConfigName(Desc->ConfigFileName());
    return machine;
}

std::unique_ptr<TMachine> TMachineRegister::CreateAktMachine()
{
    const TGlbCfgMachineList *list = GlbCfgMachine();
    return CreateMachine(list ? list->MachineDesc() : nullptr);
}

void TMachineRegister::ClearForTests()
{
    TMachineRegisterData &data = MachineRegisterData();
    const std::lock_guard<std::mutex> lock(data.Mutex);
    data.Classes.clear();
}
