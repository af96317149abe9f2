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

// The items one workpiece may hold where it is made: read from a foreign file (an MPR
// program, a DXF drawing, an XML workpiece, DIN code) with what its groups read from
// their files, and the groups read into a document. Every item takes a kilobyte or two
// and is walked again and again by evaluation, drawing and generation. Real workpieces
// hold hundreds of items and a large imported drawing some ten thousand; this is the most
// elements a drawing import hands on, and a file that would make more is refused while it
// is read, before it takes the memory. Items are counted as the document stream counts
// them: every item, each element of a contour, each copy of a contour milled again.
inline constexpr qint64 cMaxDocumentItems = qint64(1) << 17;

// The items a workpiece document (".ldf") may hold when it is read and written, and any
// copy of a document in memory: four times what a document may be made with. A document
// grown in the editor past what an import makes is still saved and opened again, and so
// are documents made before imports were bounded (a contour of 50,000 elements milled
// three times). The writer refuses a document of more, so the program never writes a
// file it would refuse to read.
inline constexpr qint64 cMaxStoredDocumentItems = 4 * cMaxDocumentItems;

// "mehr als N Elemente", the one text for a workpiece that expands to more items.
inline QString DocumentItemsTooManyText(qint64 Bound = cMaxDocumentItems)
{
    return QStringLiteral("mehr als %1 Elemente").arg(Bound);
}
