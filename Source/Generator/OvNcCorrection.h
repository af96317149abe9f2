#pragma once
// The tool-radius correction side of a path.

enum TCorrection : int {
    ck_keine = 0, // no side given: the control keeps its state
    ck_aus = 1, // correction off
    ck_links = 2, // tool left of the path
    ck_rechts = 3 // tool right of the path
};

// Reversing a path swaps left and right.
inline TCorrection ReversedCorrection(TCorrection K)
{
    return K == ck_links ? ck_rechts : K == ck_rechts ? ck_links : K;
}
