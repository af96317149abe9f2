#include "Generator/OvNcObjDistanceAdjuster.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcObj.h"

#include <algorithm>

TNC_ObjDistanceAdjuster::TNC_ObjDistanceAdjuster(const TMachine &MP, const std::vector<TNC_Obj *> &Run)
    : FMachine(MP)
{
    FObjects.resize(Run.size() + 1);
    for (size_t k = 0; k < Run.size(); ++k) {
        TObjTool &o = FObjects[k + 1];
        o.Obj = Run[k];
        o.Tool = Run[k]->Tool();
        o.Head = Run[k]->HeadNr();
        o.Tools = Run[k]->Tools();
        o.MultiSpindle = o.Tool >= 1 && o.Tool <= MP.Config().ToolCount() && MP.Config().Tool(o.Tool).IsMultiSpindle;
    }
}

void TNC_ObjDistanceAdjuster::AdjustDistance(int I, int J, Extended &Distance) const
{
    Distance = FMachine.GetRapidTime(Distance);
    const auto valid = [this](int K) { return K >= 1 && K < static_cast<int>(FObjects.size()); };
    if (!valid(I) || !valid(J))
        return;
    const TObjTool &a = FObjects[static_cast<size_t>(I)];
    const TObjTool &b = FObjects[static_cast<size_t>(J)];
    if (a.Head == b.Head) {
        if (a.Tool != b.Tool) {
            if (a.MultiSpindle) {
                if (a.Tools != b.Tools)
                    Distance = std::max(Distance, FMachine.GetDrillChangeTime(a.Obj, b.Obj));
            } else {
                Distance += FMachine.GetToolChangeTime(a.Tool, b.Tool);
            }
        }
    } else {
        Distance += FMachine.GetHeadChangeTime(a.Obj, b.Obj);
    }
}

Extended TNC_ObjDistanceAdjuster::LowerBound(Extended Distance) const
{
    // The changes only add time (or keep the larger one).
    return FMachine.GetRapidTime(Distance);
}
