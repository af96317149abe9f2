#include "TSimMachineTables.h"

#include "Common/EkCommon.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

bool ReadSimTableEdges(const QString &FileName, QList<int> &Edges, QString &Error)
{
    static const bool registered = [] {
        RegisterCfgMachineFileClasses();
        return true;
    }();
    (void)registered;
    std::unique_ptr<TAbstractMachine> machine;
    try {
        machine = LoadMachineFile(FileName);
    } catch (const Exception &error) {
        Error = error.Message();
        return false;
    }
    QList<int> edges;
    for (int t = 0; t < machine->GetTableCount(); ++t)
        edges.append(machine->GetTable(t)->GetEdgeCount());
    if (edges.isEmpty()) {
        Error = QStringLiteral("%1: the machine has no table").arg(FileName);
        return false;
    }
    Edges = edges;
    return true;
}
