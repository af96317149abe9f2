#pragma once
// Lists the clamping of a workpiece for the job list: one line per console with its X
// on the machine table and one line per suction cup with its id, type and position.
// The job list's console optimisation parses the lines back, so numbers are written
// with "." in every locale.

#include "ItemTypes/OvItemVisitorAbstract.h"

#include <vector>

// One line and the item it stands for.
struct TConsoleLine {
    QString Text;
    TItemBase *Item = nullptr;
};
using TConsoleLines = std::vector<TConsoleLine>;

class TConsoleVisitor : public TItemVisitorBase,
                        public virtual IItemTraverseVisitor,
                        public virtual IItemSaugerTraegerVisitor,
                        public virtual IItemSaugerRechteckVisitor,
                        public virtual IItemSaugerKreisVisitor,
                        public virtual IItemSaugerKonturVisitor
{
public:
    // The lists are not owned; either may be null.
    TConsoleVisitor(const TVektor &AOffset, TConsoleLines *ATravPos, TConsoleLines *ASaugPos);

    void VisitItemTraverse(TItemTraverse *Item) override;
    void VisitItemSaugerTraeger(TItemSaugerTraeger *Item) override;
    void VisitItemSaugerRechteck(TItemSaugerRechteck *Item) override;
    void VisitItemSaugerKreis(TItemSaugerKreis *Item) override;
    void VisitItemSaugerKontur(TItemSaugerKontur *Item) override;

    // Items switched off themselves (not enabled, or not existing) give no line.
    // "%d %d %.3f %.3f %.3f %.3f": id, type, cup X and Y, offset X and Y.
    virtual void AddSauger(TItemBase *Item, int Typ);
    // "00000.000": the console's X plus the offset's X.
    virtual void AddTraverse(TItemBase *Item);

private:
    TVektor FOffset;
    TConsoleLines *FSaugPos;
    TConsoleLines *FTravPos;
};
