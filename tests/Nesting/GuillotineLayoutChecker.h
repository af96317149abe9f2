#pragma once

// Checks a layout without trusting the optimiser: every piece inside the sheet, no two
// overlapping, turned only where allowed, and the whole layout cut free by guillotine
// cuts in at most the given number of stages (0: any number; the last stage may trim).

#include "Nesting/OvGuillotinePatterns.h"

#include <QString>

#include <vector>

// Empty when the layout is sound, else what is wrong with it.
QString CheckGuillotineLayout(qint64 Length, qint64 Width, const std::vector<TGuillotinePiece> &Pieces,
    const std::vector<TGuillotinePlacement> &Placements, int Stages = 0, qint64 Kerf = 0);
