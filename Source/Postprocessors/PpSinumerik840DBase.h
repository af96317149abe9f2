#pragma once
// The common base of the Sinumerik post-processors: the simulator recognises a
// Sinumerik program writer by its deriving from this class.

#include "Postprocessors/OvNcMachine.h"

class TPpSinumerik840DBase : public TMachX
{
};
