#pragma once
// The simulator compilers' question to NC generation, answered from the post-processor
// register: whether a code has a machine class, and whether that class writes for the
// Sinumerik 840D (derives from its base writer). The answer for a code is found once by
// creating a machine of the class and kept.

#include "Simulation/OvSimCompilerFactories.h"

#include <map>
#include <mutex>

class TSimPostprocessorClasses : public ISimMachineClasses
{
public:
    bool HasMachineClass(int Code) const override;
    bool IsSinumerik840D(int Code) const override;

private:
    mutable std::mutex FLock;
    mutable std::map<int, bool> FIs840D;
};
