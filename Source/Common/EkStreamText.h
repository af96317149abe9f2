#pragma once
// The text form of the component stream ("object Name: TClass ... end", CR LF, two
// blanks of indentation per level) and its conversion to and from the binary form.

#include <QByteArray>

// Binary stream (with signature) to text form. Raises EReadError on a malformed stream.
QByteArray ObjectBinaryToText(const QByteArray &binary);
// Text form to binary stream (with signature). Raises EParserError with the line.
QByteArray ObjectTextToBinary(const QByteArray &text);
