#include "Postprocessors/PpSinumerik840DBase.h"
