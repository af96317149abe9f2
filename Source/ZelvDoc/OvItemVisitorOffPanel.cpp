#include "ZelvDoc/OvItemVisitorOffPanel.h"

#include "ItemTypes/OvItemDrillTypes.h"

#include <QCoreApplication>

void TItemVisitorOffPanel::OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point,
    const TVektor &, int, Extended Diameter, Extended, bool)
{
    // Where generation puts the hole: in the panel's frame, after the groups' rotations.
    const TVektor p = Item->DoTransformation(Point);
    if (Item->InPanel(p.x, p.y, Diameter / 2))
        return;
    FPlaces << QCoreApplication::translate("TItemVisitorOffPanel", "%1: Seite %2 bei X %3, Y %4")
                   .arg(Item->GetCaption())
                   .arg(Side)
                   .arg(double(p.x))
                   .arg(double(p.y));
}
