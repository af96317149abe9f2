#pragma once
// The compiler of the Holz-Her post-processors: the Sinumerik API plus the OV_* cycles
// of its kernel; it needs no definition files.

#include "Simulation/OvCustomSinumerikCompiler.h"
#include "Simulation/OvHolzHerNck.h"

class THolzHerCompiler : public TCustomSinumerikCompiler
{
public:
    THolzHerCompiler();

    THolzHerNck &HolzHerNck();

protected:
    std::unique_ptr<TSinumerikNck> CreateNck() override;
    void RegisterScriptApi() override;
};
