#pragma once
// The offset pocket clearing gives a closed chain for each of its rings: every element
// moved by the offset on its own, elements that cannot follow (a zero length, an arc
// whose radius the offset uses up) dropped, and neighbours bridged again: cut at their
// crossing, or joined by an arc about their old corner where they part at an outer
// corner, or by a line. An offset exactly as long as the shortest element is done in two
// halves, so that no element shrinks to a point while its neighbours still meet at its
// ends. Crossings the result may have are left to the loop splitter.

#include "Generator/OvNcKonturData.h"

// Offsets K's closed chain (not its islands) by D: positive to the left of the chain.
void NcPocketChainOffset(TNC_KN &K, Extended D);

// Every element of K's chain starts where the one before ends. Neighbours apart meet at
// the crossing of their curves when it lies near the gap (within the gap's length of its
// middle); otherwise an element after an arc starts at the arc's end, two lines meet at
// the middle of the gap, and a line before an arc ends at the arc's start.
void NcPocketCloseGaps(TNC_KN &K);

// Splits the elements of K's outline and islands where they cross one another (the
// outline's own pairs only with more than two elements), not within 0.00001 of an
// element's end: every crossing becomes a common end point of the pieces.
void NcPocketSplitCrossings(TNC_KN &K);
