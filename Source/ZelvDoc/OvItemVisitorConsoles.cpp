/*
 * Writes clamping lines into two lists supplied by the caller, each line paired with the item it
 * came from. A console handler adds its own line first and then descends, so the cups it carries
 * are reached through it. The offset is added into a console's X, but for a cup it is written as
 * separate fields beside the cup's own position.
 */
#include "ZelvDoc/OvItemVisitorConsoles.h"

#include "ItemTypes/OvItemClampingTypes.h"

#include <cmath>

namespace
{

QString ConsoleFixed3(Extended V)
{
    return QString::number(double(V), 'f', 3);
}

// At least five integer digits and three decimals.
QString ConsoleXText(Extended V)
{
    // The sign is left off here so that the zeros go between it and the digits: -12.5 pads to
    // "00012.500" and returns "-00012.500".
    const QString digits = QString::number(std::fabs(double(V)), 'f', 3);
    const QString padded = digits.rightJustified(9, QLatin1Char('0'));
    // A value that rounds to zero loses its minus: -0.0004 gives "00000.000".
    return V < 0 && std::fabs(double(V)) >= 0.0005 ? QLatin1Char('-') + padded : padded;
}

// The item's own state: a disabled console does not silence the cups it carries.
bool ConsoleItemOff(const TItemBase *Item)
{
    return !Item->Enabled() || !Item->Visible();
}

} // namespace

TConsoleVisitor::TConsoleVisitor(
    const TVektor &AOffset, TConsoleLines *ATravPos, TConsoleLines *ASaugPos)
    : FOffset(AOffset)
    , FSaugPos(ASaugPos)
    , FTravPos(ATravPos)
{
}

void TConsoleVisitor::VisitItemTraverse(TItemTraverse *Item)
{
    AddTraverse(Item);
    VisitChildren(Item);
}

void TConsoleVisitor::VisitItemSaugerTraeger(TItemSaugerTraeger *Item)
{
    AddTraverse(Item);
    VisitChildren(Item);
}

void TConsoleVisitor::VisitItemSaugerRechteck(TItemSaugerRechteck *Item)
{
    AddSauger(Item, 0);
}

void TConsoleVisitor::VisitItemSaugerKreis(TItemSaugerKreis *Item)
{
    AddSauger(Item, 0);
}

void TConsoleVisitor::VisitItemSaugerKontur(TItemSaugerKontur *Item)
{
    // The sign of the type carries the swap: type 3 is written as -3 when swapped.
    const int typ = Item->Typ().Value();
    AddSauger(Item, Item->Swapped() ? -typ : typ);
}

void TConsoleVisitor::AddSauger(TItemBase *Item, int Typ)
{
    if (!FSaugPos || ConsoleItemOff(Item))
        return;
    const TVektor p = Item->GetAktPosition();
    FSaugPos->push_back({ QStringLiteral("%1 %2 %3 %4 %5 %6")
                              .arg(Item->Id())
                              .arg(Typ)
                              .arg(ConsoleFixed3(p.x), ConsoleFixed3(p.y), ConsoleFixed3(FOffset.x),
                                  ConsoleFixed3(FOffset.y)),
        Item });
}

void TConsoleVisitor::AddTraverse(TItemBase *Item)
{
    if (!FTravPos || ConsoleItemOff(Item))
        return;
    FTravPos->push_back({ ConsoleXText(Item->GetAktPosition().x + FOffset.x), Item });
}
