#pragma once
// Dynamic arrays of 80-bit floats and the copy of a slice into 64-bit floats that the
// statistics functions compute with.

#include "Common/EkCommon.h"

#include <vector>

using TExtendedDynArray = std::vector<Extended>;
using TDoubleDynArray = std::vector<double>;

// Elements First..Last of Source as 64-bit floats (element First + k becomes element
// k); empty when Last is below First. The indices must lie within Source.
TDoubleDynArray CopyExtendedArray(const TExtendedDynArray &Source, int First, int Last);
// The tail of Source from First.
TDoubleDynArray CopyExtendedArray(const TExtendedDynArray &Source, int First);
// The whole of Source.
TDoubleDynArray CopyExtendedArray(const TExtendedDynArray &Source);
