#include "ImportExport/DXF/OvDxfContourChains.h"

#include "ImportExport/DXF/OvDxfContourJoints.h"
#include "ImportExport/DXF/OvDxfImportBase.h"
#include "ItemTypes/OvItemContourChains.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace
{

// Every child of Group, in order, out of it (from the end, which keeps it linear).
std::vector<std::unique_ptr<TItemBase>> TakeChildren(TItemGruppe &Group)
{
    std::vector<std::unique_ptr<TItemBase>> children;
    children.reserve(size_t(Group.Count()));
    while (Group.Count() > 0)
        children.push_back(Group.ExtractElement(Group.Items(Group.Count() - 1)));
    std::reverse(children.begin(), children.end());
    return children;
}

} // namespace

void TDxfContourChainer::AddCurve(const std::vector<const TItemKonturElement *> &Elements)
{
    for (const TItemKonturElement *e : Elements)
        FCurveOf[e] = FCurves;
    ++FCurves;
}

void TDxfContourChainer::Clear()
{
    FCurveOf.clear();
    FCurves = 0;
}

void TDxfContourChainer::Chain(std::vector<std::unique_ptr<TItemBase>> &Children, const std::vector<TItemBase *> &Skip,
    bool TakeBehind)
{
    std::vector<TItemBase *> items;
    items.reserve(Children.size());
    for (const auto &c : Children)
        items.push_back(c.get());
    TItemChainOptions options;
    options.Eps = Extended(cDxfJointTolerance);
    options.TakeBehind = TakeBehind;
    options.CurveOf = [this](const TItemBase *Item) {
        const auto it = FCurveOf.find(Item);
        return it == FCurveOf.end() ? -1 : it->second;
    };
    options.TakesPart = [&Skip](const TItemBase *Item) {
        return std::find(Skip.begin(), Skip.end(), Item) == Skip.end();
    };
    // The drawing's points as read (the items are not in a document yet).
    options.PointOf = [](TItemBase *Item, bool End) {
        if (auto *k = dynamic_cast<TItemKontur *>(Item))
            return k->Position().Ref();
        auto *e = static_cast<TItemKonturElement *>(Item);
        return End ? e->PEnd().Ref() : e->PStart().Ref();
    };
    const TItemChains chains = ChainItemContours(items, options);
    std::unordered_map<const TItemBase *, size_t> at;
    for (size_t c = 0; c < Children.size(); ++c)
        at.emplace(Children[c].get(), c);
    for (size_t h = 0; h < chains.Heads.size(); ++h) {
        TItemKontur &k = *chains.Heads[h];
        for (const TItemChainLink &l : chains.Taken[h]) {
            std::unique_ptr<TItemBase> &child = Children[at.at(l.Element)];
            if (l.Reversed)
                l.Element->Swap();
            // A curve carries no depth of its own: it lies at its contour's.
            if (l.Curve)
                SetDxfElementDepthAt(*l.Element, k.Position().Ref());
            k.AddElement(std::move(child));
        }
    }
}

std::unique_ptr<TItemBase> TDxfContourChainer::ChainBlock(std::unique_ptr<TItemGruppe> Group)
{
    if (Group->Count() <= 1)
        return Group;
    int first = -1;
    for (int i = 0; i < Group->Count() && first < 0; ++i)
        if (dynamic_cast<TItemKontur *>(Group->Items(i)))
            first = i;
    if (first < 0)
        return Group;
    std::vector<std::unique_ptr<TItemBase>> children = TakeChildren(*Group);
    // Only the first contour starts a chain; any other follows it as a child.
    std::vector<TItemBase *> others;
    for (size_t c = 0; c < children.size(); ++c)
        if (int(c) != first && dynamic_cast<TItemKontur *>(children[c].get()))
            others.push_back(children[c].get());
    Chain(children, others, false);
    auto kontur = std::unique_ptr<TItemKontur>(static_cast<TItemKontur *>(children[size_t(first)].release()));
    // What does not meet the chain follows it, in its order; a curve among it lies at the
    // contour's depth as well.
    for (auto &c : children)
        if (c) {
            if (IsCurveElement(c.get()))
                SetDxfElementDepthAt(*static_cast<TItemKonturElement *>(c.get()), kontur->Position().Ref());
            kontur->AddElement(std::move(c));
        }
    return kontur;
}

void TDxfContourChainer::ChainOpenHeads(TItemGruppe &Group)
{
    bool heads = false;
    for (int i = 0; i < Group.Count() && !heads; ++i)
        heads = dynamic_cast<TItemKontur *>(Group.Items(i)) != nullptr;
    if (!heads)
        return;
    std::vector<std::unique_ptr<TItemBase>> children = TakeChildren(Group);
    Chain(children, {}, true);
    for (auto &c : children)
        if (c)
            Group.AddElement(std::move(c));
}
