#include "Geometry/EkVectorTypes.h"

// The record and its operators are inline; this unit holds the layout checks the
// stream forms rely on.
static_assert(sizeof(TVektor) == 48, "TVektor: three 16-byte slots, as the 48-byte form");
static_assert(offsetof(TVektor, y) == 16 && offsetof(TVektor, z) == 32);
