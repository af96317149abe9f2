#include "Generator/OvNcBaseHandler.h"
