#pragma once
// Which contour a drawing's lines, arcs and curves belong to is found by where they
// meet, by the one rule of contour chains that generation and the exports ask too
// (ItemTypes/OvItemContourChains): programs write a contour's start circle before or
// after its elements, and a curve (an ellipse, a spline) before or after the lines it
// continues. A contour takes, from the point its start circle marks, the element or curve
// that has an end there (turned round when it is its end), then the one at that one's
// other end, and so on, until it closes or nothing continues it. A curve is taken as
// one, only at one of its two ends, and lies at the depth of its contour's start (it
// carries no thickness of its own).

#include "Geometry/EkDxfVisitors.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TItemBase;
class TItemGruppe;
class TItemKontur;
class TItemKonturElement;

class TDxfContourChainer
{
public:
    // The elements of one curve, in the curve's order.
    void AddCurve(const std::vector<const TItemKonturElement *> &Elements);
    // Forgets every curve.
    void Clear();

    // A finished block: its first contour takes, from its reference point, what meets
    // there and on, and then every other child in its order; the contour takes the
    // group's place. The group itself when it has no contour or at most one child.
    std::unique_ptr<TItemBase> ChainBlock(std::unique_ptr<TItemGruppe> Group);

    // The drawing outside blocks: every contour head among Group's children takes what
    // continues it from its start; a chain stops where it closes and never passes where
    // another head starts or what another head's start took. A head that nothing meets
    // takes the element or curve written right behind it, if still free, and on from
    // there (a contour's start need not lie on it: this program's drawings write the
    // circle at the start, its elements behind it). What no head takes stays in the
    // group in its order.
    void ChainOpenHeads(TItemGruppe &Group);

private:
    // Moves into the heads among Children (a group's children, in order) what their
    // chains take, leaving those null; Skip: heads that start no chain. With
    // TakeBehind, a head that nothing meets takes what is written right behind it.
    void Chain(std::vector<std::unique_ptr<TItemBase>> &Children, const std::vector<TItemBase *> &Skip,
        bool TakeBehind);
    bool IsCurveElement(const TItemBase *Item) const { return FCurveOf.count(Item) > 0; }

    // The curve each curve element belongs to.
    std::unordered_map<const TItemBase *, int> FCurveOf;
    int FCurves = 0;
};
