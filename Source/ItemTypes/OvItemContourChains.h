#pragma once
// Which loose lines and arcs of a list (a board, a group, a drawing being read) each
// contour start of that list takes, by the one rule of contour chains
// (Geometry/EkKonturChains): the import of a drawing, the exports and the editor's
// document all ask here, the generation asks the same rule of its NC elements. A
// contour's own elements (its children) are its own; a loose element is taken only by
// a chain it continues.

#include "Geometry/EkVectorTypes.h"

#include <functional>
#include <vector>

class TItemBase;
class TItemKontur;
class TItemKonturElement;

struct TItemChainOptions {
    // Points meet within this distance.
    Extended Eps = 0.001L;
    // The curve a loose element belongs to (-1: none): the elements of a curve that
    // stand one behind the other are taken as one, only at the curve's two ends, and
    // meet any depth (a drawing's curve has none of its own).
    std::function<int(const TItemBase *)> CurveOf;
    // A start that nothing meets takes the element written right behind it (a drawing
    // writes a contour behind its start circle, which need not lie on it).
    bool TakeBehind = false;
    // Whether an item takes part (a switched-off item does not); all by default.
    std::function<bool(const TItemBase *)> TakesPart;
    // The start or end point of an element, or the start of a contour (End false), as
    // the chain compares them; by default the item's points in its own frame.
    std::function<TVektor(TItemBase *, bool End)> PointOf;
};

struct TItemChainLink {
    TItemKonturElement *Element = nullptr;
    // Taken from its end to its start.
    bool Reversed = false;
    // One of the elements of a curve.
    bool Curve = false;
};

struct TItemChainPath {
    std::vector<TItemChainLink> Links;
    // It comes back to its first point.
    bool Closed = false;
};

struct TItemChains {
    // Per contour start of Items, in their order: the loose elements it takes, in the
    // order its chains take them (a curve's elements in the order they are run).
    std::vector<TItemKontur *> Heads;
    std::vector<std::vector<TItemChainLink>> Taken;
    // Per contour start: its own elements (its children) as its chains run them, the
    // chain from its start first, then the further paths of what that chain left.
    std::vector<std::vector<TItemChainPath>> Own;
    // The loose elements no contour takes, in their order.
    std::vector<TItemKonturElement *> Untaken;

    // The links of Head; none when it is not among the heads.
    const std::vector<TItemChainLink> &TakenBy(const TItemKontur *Head) const;
};

// The contour starts and loose elements among Items (the children of one list, in
// their order; other items are passed over).
TItemChains ChainItemContours(const std::vector<TItemBase *> &Items, const TItemChainOptions &Options = {});
