#pragma once

// The single-sheet cutting problems of the classic test sets (gcut and their kin): the
// number of pieces; the sheet's length and width; per piece its length, width and value.
// Numbers are separated by any white space.

#include "Nesting/OvGuillotinePatterns.h"

#include <QString>

#include <vector>

struct TGcutProblem {
    qint64 Length = 0;
    qint64 Width = 0;
    std::vector<TGuillotinePiece> Pieces;
};

// The largest sheet side read: the programme keeps tables as long as the sheet's sides.
constexpr qint64 GcutMaxSheetSide = 10000000;

// Reads FileName into Problem. On failure Error holds "FILE:LINE: reason".
bool ReadGcutProblem(const QString &FileName, TGcutProblem &Problem, QString &Error);

// The same from text already read; FileName only names it in the error.
bool ParseGcutProblem(
    const QByteArray &Text, const QString &FileName, TGcutProblem &Problem, QString &Error);
