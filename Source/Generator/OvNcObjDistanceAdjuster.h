#pragma once
// Costs between the NC objects of one run as machine time: the rapid travel, plus the
// tool change, the drill change of a multi-spindle head or the head change that the
// step from one object to the next needs.

#include "Generator/OvNcPathOptimization.h"
#include "Generator/OvToolSet.h"

#include <vector>

class TMachine;
class TNC_Obj;

class TNC_ObjDistanceAdjuster : public TDistanceAdjuster
{
public:
    // Point k (k >= 1) stands for Run[k - 1]; point 0, the start, for no object. The
    // tools of the objects are read once here: the costs are asked for from several
    // threads.
    TNC_ObjDistanceAdjuster(const TMachine &MP, const std::vector<TNC_Obj *> &Run);
    void AdjustDistance(int I, int J, Extended &Distance) const override;
    Extended LowerBound(Extended Distance) const override;
    // Objects of one group share head, tool, drill set and kind of tool, so that a step
    // between them costs the rapid travel alone; between groups the change the step
    // needs is added as for any two of their objects (the machine's change times depend
    // on the objects' tools and heads).
    int Group(int I) const override;
    Extended GroupLowerBound(Extended Distance, int From, int To) const override;

private:
    struct TObjTool {
        const TNC_Obj *Obj = nullptr;
        int Tool = 0;
        int Head = 0;
        bool MultiSpindle = false;
        TToolSet Tools;
    };
    // The step from A to B at the rapid time Distance.
    Extended Adjusted(const TObjTool &A, const TObjTool &B, Extended Distance) const;

    const TMachine &FMachine;
    std::vector<TObjTool> FObjects;
    static constexpr size_t cMaxGroups = 16;
    // By point: its group; by group: the index of its first object.
    std::vector<int> FGroups;
    std::vector<size_t> FFirstOfGroup;
};
