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
    FGroups.assign(FObjects.size(), 0);
    for (size_t k = 1; k < FObjects.size(); ++k) {
        const TObjTool &o = FObjects[k];
        size_t g = 0;
        while (g < FFirstOfGroup.size()) {
            const TObjTool &f = FObjects[FFirstOfGroup[g]];
            if (f.Head == o.Head && f.Tool == o.Tool && f.MultiSpindle == o.MultiSpindle
                && f.Tools == o.Tools)
                break;
            ++g;
        }
        if (g == FFirstOfGroup.size()) {
            // So many kinds of object are not worth telling apart: one group.
            if (g == cMaxGroups) {
                std::fill(FGroups.begin(), FGroups.end(), 0);
                FFirstOfGroup.assign(1, 1);
                return;
            }
            FFirstOfGroup.push_back(k);
        }
        FGroups[k] = static_cast<int>(g);
    }
}

void TNC_ObjDistanceAdjuster::AdjustDistance(int I, int J, Extended &Distance) const
{
    Distance = FMachine.GetRapidTime(Distance);
    const auto valid = [this](int K) { return K >= 1 && K < static_cast<int>(FObjects.size()); };
    if (!valid(I) || !valid(J))
        return;
    Distance = Adjusted(FObjects[static_cast<size_t>(I)], FObjects[static_cast<size_t>(J)], Distance);
}

Extended TNC_ObjDistanceAdjuster::Adjusted(const TObjTool &A, const TObjTool &B, Extended Distance) const
{
    if (A.Head == B.Head) {
        if (A.Tool != B.Tool) {
            if (A.MultiSpindle) {
                if (A.Tools != B.Tools)
                    Distance = std::max(Distance, FMachine.GetDrillChangeTime(A.Obj, B.Obj));
            } else {
                Distance += FMachine.GetToolChangeTime(A.Tool, B.Tool);
            }
        }
    } else {
        Distance += FMachine.GetHeadChangeTime(A.Obj, B.Obj);
    }
    return Distance;
}

int TNC_ObjDistanceAdjuster::Group(int I) const
{
    return I >= 1 && I < static_cast<int>(FGroups.size()) ? FGroups[static_cast<size_t>(I)] : 0;
}

Extended TNC_ObjDistanceAdjuster::GroupLowerBound(Extended Distance, int From, int To) const
{
    const auto first = [this](int G) -> const TObjTool & {
        return FObjects[FFirstOfGroup[static_cast<size_t>(G)]];
    };
    return Adjusted(first(From), first(To), FMachine.GetRapidTime(Distance));
}

Extended TNC_ObjDistanceAdjuster::LowerBound(Extended Distance) const
{
    // The changes only add time (or keep the larger one).
    return FMachine.GetRapidTime(Distance);
}
