// Feeds arbitrary bytes to the machine file reader, as a damaged ".OvMDF" file would,
// in the binary and the text form; a machine that loads is written again in both forms
// and read back.

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

#include "Common/EkCommon.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = [] {
        RegisterCfgToolClasses();
        RegisterCfgAggregateClasses();
        RegisterCfgChgAggregateClasses();
        RegisterCfgMachineClasses();
        return true;
    }();
    (void)registered;
    try {
        const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
        std::unique_ptr<TAbstractMachine> machine = LoadMachineData(bytes, QStringLiteral("fuzz.OvMDF"));
        machine->Changed();
        const QByteArray binary = machine->SaveToData();
        LoadMachineData(binary, QStringLiteral("again.OvMDF"));
        LoadMachineData(ComponentToData(*machine, true), QStringLiteral("again.txt"));
    } catch (const Exception &) {
        // the system's own errors are an answer; anything else escaping is a bug
    }
    return 0;
}
