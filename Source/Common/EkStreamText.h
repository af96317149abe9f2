#pragma once
// The text form of the component stream ("object Name: TClass ... end", CR LF, two
// blanks of indentation per level) and its conversion to and from the binary form.

#include <QByteArray>

#include <vector>

// Where each property of a text form starts in the binary form it became: the offset of
// its name in the binary stream and its line in the text, in the order of both. A reader
// of the binary form names the line of the property it fails on.
struct TStreamLine {
    qsizetype Offset;
    int Line;
};
using TStreamLines = std::vector<TStreamLine>;

// Binary stream (with signature) to text form. Raises EReadError on a malformed stream.
QByteArray ObjectBinaryToText(const QByteArray &binary);
// Text form to binary stream (with signature). Raises EParserError with the line. Lines,
// when given, receives where each property starts.
QByteArray ObjectTextToBinary(const QByteArray &text, TStreamLines *lines = nullptr);
// The text line of the property starting at or before Offset of the binary form; 0 when
// Lines knows none.
int StreamLineAt(const TStreamLines &lines, qsizetype offset);
