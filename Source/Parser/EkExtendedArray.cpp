/*
 * Copies a range of extended values into doubles, rounding each to 64 bits; the two shorter
 * overloads only fill in the bounds.
 */
#include "Parser/EkExtendedArray.h"

TDoubleDynArray CopyExtendedArray(const TExtendedDynArray &Source, int First, int Last)
{
    TDoubleDynArray Result;
    // Tested before the assertion, so copying an empty Source, with bounds 0 and -1, gives an
    // empty result.
    if (Last < First)
        return Result;
    EK_ASSERT(First >= 0 && Last < int(Source.size()));
    Result.reserve(std::size_t(Last - First + 1));
    for (int I = First; I <= Last; ++I)
        Result.push_back(double(Source[std::size_t(I)]));
    return Result;
}

TDoubleDynArray CopyExtendedArray(const TExtendedDynArray &Source, int First)
{
    return CopyExtendedArray(Source, First, int(Source.size()) - 1);
}

TDoubleDynArray CopyExtendedArray(const TExtendedDynArray &Source)
{
    return CopyExtendedArray(Source, 0, int(Source.size()) - 1);
}
