#pragma once
// Tools fitted into the sample machine for the tool synchronisation's tests: the first
// free place with an edge number of its own that takes the tool (the machine file comes
// without its tool fitting).

#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineSpecific/Sinumerik/OvSinumerikToolServer.h"

#include <memory>

class TToolSyncFitting
{
public:
    struct TFitted {
        ICfgToolSupport *Place = nullptr;
        int TNr = 0;
        int DNr = 0;
    };

    // Fits Tool (kept here) and answers where: its tool and edge number.
    template <class T> T *Fit(TSinumerikToolServer &Sync, IMachine *Machine, TFitted &Where)
    {
        auto tool = std::make_unique<T>();
        T *result = tool.get();
        Sync.WalkTools(Machine, 0, [&](IInterface *Obj, int TNr, int DNr) {
            auto *host = Supports<ICfgToolHost>(Obj);
            auto *edge = Supports<IToolEdgeNr>(Obj);
            if (DNr != 0 || !host || !edge || edge->GetToolEdgeNr().toInt() < 1 || host->GetAbstractTool()
                || !host->CanAcceptTool(result))
                return false;
            host->SetAbstractTool(result);
            Where = TFitted {host, TNr, edge->GetToolEdgeNr().toInt()};
            return true;
        });
        if (!Where.Place)
            return nullptr;
        FFitted.push_back({Where.Place, std::move(tool)});
        return result;
    }
    // Takes every tool out again (before the machine goes).
    void Clear()
    {
        for (auto &[place, tool] : FFitted)
            place->SetAbstractTool(nullptr);
        FFitted.clear();
    }
    ~TToolSyncFitting() { Clear(); }

private:
    std::vector<std::pair<ICfgToolSupport *, std::unique_ptr<TAbstractTool>>> FFitted;
};
