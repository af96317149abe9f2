#pragma once
// The search for the place a dragged item snaps to: the snap visitor walks a subtree and
// asks every item that offers snapping (IItemSnapIn) whether it takes the dragged item
// near the pointed position, keeping the closest answer within the search radius.

#include "ItemTypes/OvItemBaseTypes.h"

class IItemSnapVisitor : public virtual IInterface
{
public:
    // Result: the closest target or null; SnapPos comes in as the pointed position and
    // goes out as the snap position (unchanged when nothing snapped).
    virtual void FindSnapTarget(TItemBase *Source, TItemBase *Target, IItemSnapIn *&Result,
        TVektor &SnapPos, Extended Distance)
        = 0;
};

class TItemSnapVisitor : public TItemVisitorBase, public virtual IItemSnapVisitor
{
public:
    void FindSnapTarget(TItemBase *Source, TItemBase *Target, IItemSnapIn *&Result,
        TVektor &SnapPos, Extended Distance) override;
    void VisitItemBase(TItemBase *Item) override;

protected:
    // Stops once a target sits exactly at the pointed position: nothing can come closer.
    void QueryStop(bool &AStopped) override;

private:
    Extended FDistance = 0;
    TVektor FOrgPos;
    TVektor FSnapPos;
    TItemBase *FSource = nullptr;
    IItemSnapIn *FResult = nullptr;
};
