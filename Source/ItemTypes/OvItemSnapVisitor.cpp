#include "ItemTypes/OvItemSnapVisitor.h"

void TItemSnapVisitor::FindSnapTarget(
    TItemBase *Source, TItemBase *Target, IItemSnapIn *&Result, TVektor &SnapPos, Extended Distance)
{
    FSource = Source;
    FOrgPos = SnapPos;
    FSnapPos = SnapPos;
    FDistance = Distance;
    FResult = nullptr;
    if (Target)
        VisitItem(Target);
    Result = FResult;
    SnapPos = FSnapPos;
}

void TItemSnapVisitor::VisitItemBase(TItemBase *Item)
{
    auto *target = Supports<IItemSnapIn>(static_cast<IVisited *>(Item));
    if (!target)
        return;
    // A candidate answers true only when it comes closer than the distance it is given
    // and lowers that distance, so later candidates must be closer still.
    TVektor p = FOrgPos;
    if (target->SnapIn(FSource, FOrgPos, p, FDistance)) {
        FResult = target;
        FSnapPos = p;
    }
}

void TItemSnapVisitor::QueryStop(bool &AStopped)
{
    AStopped = FResult != nullptr && FDistance == 0;
}
