#pragma once
// The sizes of an item that nothing can be cut with: a width, height, radius, diameter or
// distance below zero, or of zero where the item would then have no extent (a pocket 0
// wide, a board 0 thick); and the counts that follow the same rule (the holes of a row,
// the depth passes of a contour or pocket, the turns of a helix, the passes of a loop).
// An editor field refuses such a value when it is typed; one
// reached through a variable (or read from a file) arrives here: generation leaves the
// item out and names the size and its value instead of cutting something else, and the
// geometry trace says so in place of the item's lines.

#include <QString>

class TItemBase;

// Why Item cannot be cut as it stands ("Breite b = -200 mm kann nicht gefertigt werden",
// "Anzahl n = -3 kann nicht gefertigt werden"),
// for its own sizes only (not those of its children; a board's panel is an item of its
// own, whose length, width and thickness must be above 0); empty when every size can be
// cut.
QString ItemSizeRefusal(const TItemBase &Item);
