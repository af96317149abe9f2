#pragma once
// The one bound of a repetition count read from outside (a document, an import, an
// editor field, a cut list): the holes of a drilling row, the pieces of one part to cut.
// Each repetition becomes a bore or a piece that generation and nesting walk again and
// again: real rows have dozens of holes and real cut lists hundreds of pieces, while a
// count of a hundred million in a few bytes would take gigabytes and hours.

#include <QString>

inline constexpr qint64 cMaxRepeatCount = 100000;

// The places of one tool magazine a machine file may set. The configuration editor
// offers 0 to 100 places; each place is an object with its drawing, so a count of a
// hundred million in a few bytes would take all the memory while loading.
inline constexpr qint64 cMaxMagazinePlaceCount = 1000;

// The axes, tables, stops, fields, consoles and pictures one machine file may list in
// each of its lists: real machines have a few dozen of each, and each is an object with
// its drawing, made while the file is read.
inline constexpr qint64 cMaxMachinePartCount = 1000;

// "Anzahl N ist größer als 100000", the one text for such a count.
inline QString RepeatCountTooLargeText(qint64 Count, qint64 Bound = cMaxRepeatCount)
{
    return QStringLiteral("Anzahl %1 ist größer als %2").arg(Count).arg(Bound);
}

// The longest side of a board a machine table holds, in mm: the job list's panel sizes
// and the stock sheets of nesting. A plan or sheet for a larger board reaches no machine.
inline constexpr double cMaxBoardSize = 20000;

// The items one workpiece may expand to when it is read (its own, and those its external
// groups read from their files): every item takes some kilobytes and is walked again and
// again by evaluation, drawing and generation. Real workpieces hold hundreds of items and
// a large imported drawing some ten thousand; this is the most elements a drawing import
// hands on (8 KB each in a quarter of an office PC's memory), and a file asking for more
// is refused while it is read, before it takes the memory.
inline constexpr qint64 cMaxDocumentItems = qint64(1) << 17;

// "mehr als N Elemente", the one text for a workpiece that expands to more items.
inline QString DocumentItemsTooManyText(qint64 Bound = cMaxDocumentItems)
{
    return QStringLiteral("mehr als %1 Elemente").arg(Bound);
}
