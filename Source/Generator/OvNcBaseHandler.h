#pragma once
// The base of the machining handlers (contours, pockets, grooves): a visitor that
// writes through one machine.

#include "Common/EkClasses.h"

class TMachine;
class TNC_KN;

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

// The working plane and tool orientation of a contour object set on the machine for its
// machining (with the dynamic rotation of the tool where the head can follow), given
// back when the scope ends, also when a move fails.
class TNcKonturPlaneScope
{
public:
    TNcKonturPlaneScope(TMachine &MP, TNC_KN &Instance);
    ~TNcKonturPlaneScope();
    TNcKonturPlaneScope(const TNcKonturPlaneScope &) = delete;
    TNcKonturPlaneScope &operator=(const TNcKonturPlaneScope &) = delete;
    // The tool can be turned about the axis: a C axis, or a sloped tool.
    bool CAxisUsable() const { return FCAxisUsable; }

private:
    TMachine &FMP;
    bool FCAxisUsable = false;
};
