#pragma once
// The places a dragged item may snap to, found once when the drag starts instead of on
// every mouse move: the walk over a document of many items costs far more than one move
// may take. Contour elements the dragged item refuses whatever the position (its
// MaySnapTo) are left out at once; everything else that offers snapping is asked on each
// move, in the order of the document, so the answer is the one a full search gives.
// A target freed during the drag makes the next search walk the subtree again.

#include "ItemTypes/OvItemBaseTypes.h"

#include <vector>

class TEditorSnapTargets : public virtual INotifyItemState
{
public:
    TEditorSnapTargets() = default;
    ~TEditorSnapTargets() override;
    TEditorSnapTargets(const TEditorSnapTargets &) = delete;
    TEditorSnapTargets &operator=(const TEditorSnapTargets &) = delete;

    // The targets for Source within the subtree of Within (Within itself included).
    void Collect(TItemBase *Source, TItemBase *Within);
    void Clear();
    // The closest target within Distance of Pos, or null; SnapPos is the snap position
    // (Pos when nothing snapped).
    IItemSnapIn *Find(const TVektor &Pos, TVektor &SnapPos, Extended Distance);
    int Count() const { return int(FTargets.size()); }

    // INotifyItemState: a target (or the subtree's root) is being freed.
    void ItemStateChanged(TItemBase *Item) override;

private:
    struct TTarget {
        TItemBase *Item;
        IItemSnapIn *SnapIn;
    };
    void Listen(TItemBase *Item);
    void StopListening();

    TItemBase *FSource = nullptr;
    TItemBase *FWithin = nullptr;
    std::vector<TTarget> FTargets;
    std::vector<TItemBase *> FListened;
    bool FStale = false;
};
