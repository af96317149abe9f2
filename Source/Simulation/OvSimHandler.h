#pragma once
// The base of the receivers of a kernel's motion events: each holds the kernel it
// reads its moves back from, set and cleared by the compiler that attaches it.

#include "Simulation/OvSimNck.h"

class TSimHandler : public virtual ISimHandler
{
public:
    TSimHandler() = default;
    TSimHandler(const TSimHandler &) = delete;
    TSimHandler &operator=(const TSimHandler &) = delete;

    ISimNck *SimNck() const { return FSimNck; }
    void SetSimNck(ISimNck *Value) { FSimNck = Value; }

private:
    ISimNck *FSimNck = nullptr;
};
