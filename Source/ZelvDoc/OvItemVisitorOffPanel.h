#pragma once
// Finds the drillings whose hole does not meet the board: a group turned a quarter round
// in a box that is not square carries its items past the panel's edges, and generation
// leaves such a drilling undrilled. The editor names them after the turn.

#include "ItemTypes/OvItemVisitorTypes.h"

#include <QStringList>

class TItemVisitorOffPanel : public TItemVisitor
{
public:
    // "CAPTION: Seite S bei X x, Y y" for each hole (and each mirrored copy) whose
    // centre lies farther than its radius beside the panel's outline.
    void OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point, const TVektor &Direction,
        int Index, Extended Diameter, Extended Depth, bool Through) override;

    // A working plane places its items by its own placement, not in the panel's
    // outline: generation does not judge them by it either.
    void VisitItem3dPlane(TItem3dPlane *) override { }

    const QStringList &Places() const { return FPlaces; }

private:
    QStringList FPlaces;
};
