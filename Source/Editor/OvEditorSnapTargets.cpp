#include "Editor/OvEditorSnapTargets.h"

#include "ItemTypes/OvItemContourTypes.h"

namespace
{

// Every item offering snapping in the subtree, in the order of the snap search.
class TEditorSnapTargetWalk : public TItemVisitorBase
{
public:
    void VisitItemBase(TItemBase *Item) override
    {
        if (auto *target = Supports<IItemSnapIn>(static_cast<IVisited *>(Item)))
            Found.push_back({ Item, target });
    }
    std::vector<std::pair<TItemBase *, IItemSnapIn *>> Found;
};

} // namespace

TEditorSnapTargets::~TEditorSnapTargets()
{
    StopListening();
}

void TEditorSnapTargets::Collect(TItemBase *Source, TItemBase *Within)
{
    Clear();
    FSource = Source;
    FWithin = Within;
    if (!Source || !Within)
        return;
    TEditorSnapTargetWalk walk;
    walk.VisitItem(Within);
    auto *dragging = Supports<IItemDragging>(Source);
    for (const auto &[item, target] : walk.Found) {
        // A contour element asks the dragged item's MaySnapTo first and refuses with it.
        if (dynamic_cast<TItemKonturElement *>(item) && (!dragging || !dragging->MaySnapTo(item)))
            continue;
        FTargets.push_back({ item, target });
        Listen(item);
    }
    Listen(Within);
}

void TEditorSnapTargets::Clear()
{
    StopListening();
    FTargets.clear();
    FSource = nullptr;
    FWithin = nullptr;
    FStale = false;
}

IItemSnapIn *TEditorSnapTargets::Find(const TVektor &Pos, TVektor &SnapPos, Extended Distance)
{
    SnapPos = Pos;
    if (FStale) {
        TItemBase *source = FSource;
        TItemBase *within = FWithin;
        Collect(source, within);
    }
    IItemSnapIn *result = nullptr;
    for (const TTarget &t : FTargets) {
        // A target answers true only when it comes closer than the distance it is given
        // and lowers it; one at distance 0 cannot be beaten.
        TVektor p = Pos;
        if (t.SnapIn->SnapIn(FSource, Pos, p, Distance)) {
            result = t.SnapIn;
            SnapPos = p;
            if (Distance == 0)
                break;
        }
    }
    return result;
}

void TEditorSnapTargets::ItemStateChanged(TItemBase *Item)
{
    // Only the listener list forgets the freed item here; the search walks again.
    for (TItemBase *&l : FListened)
        if (l == Item) {
            Item->DeregisterDeletionNotify(this);
            l = nullptr;
        }
    FTargets.clear();
    if (Item == FWithin)
        FWithin = nullptr;
    if (Item == FSource)
        FSource = nullptr;
    FStale = true;
}

void TEditorSnapTargets::Listen(TItemBase *Item)
{
    Item->RegisterDeletionNotify(this);
    FListened.push_back(Item);
}

void TEditorSnapTargets::StopListening()
{
    for (TItemBase *item : FListened)
        if (item)
            item->DeregisterDeletionNotify(this);
    FListened.clear();
}
