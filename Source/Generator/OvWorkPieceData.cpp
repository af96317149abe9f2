#include "Generator/OvWorkPieceData.h"
