#pragma once
// The base of the machining handlers (contours, pockets, grooves): a visitor that
// writes through one machine.

#include "Common/EkClasses.h"

class TMachine;

class TNcBaseHandler : public virtual IVisitor
{
public:
    explicit TNcBaseHandler(TMachine *AMachine)
        : FMP(AMachine)
    {
    }
    TMachine *MP() const { return FMP; }

protected:
    TMachine *FMP;
};
