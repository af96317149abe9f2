#pragma once
// The Windows ANSI code page (Windows-1252) of the text files the system shares with
// machines and installations that run Windows: INI files, MPR, CSV, NC text, streams.
// Our own small codec: it does not depend on the ICU build of Qt, and it maps every
// byte to one character and back, so text that is only passed through survives.

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the bytes of a text file were (or are to be) encoded.
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Windows-1252 bytes to text. The five bytes that code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the C1 control characters of the same value, as the
// Windows conversion does, so that decoding and encoding again gives the same bytes.
QString DecodeWindows1252(const QByteArray &bytes);

// Text to Windows-1252 bytes. A character the code page cannot hold becomes
// `replacement` (one byte per code point, a surrogate pair counts once).
QByteArray EncodeWindows1252(const QString &text, char replacement = '?');

// True when every character of `text` has a Windows-1252 byte.
bool IsWindows1252Text(const QString &text);

// Decodes the content of a text file: a leading UTF-8 or UTF-16 byte-order mark selects
// that encoding (and is dropped); without one the bytes are Windows-1252. `found`, when
// given, receives the encoding that was used.
QString DecodeAnsiText(const QByteArray &bytes, TTextEncoding *found = nullptr);

// Encodes text in the given encoding; the Unicode encodings get their byte-order mark.
QByteArray EncodeText(const QString &text, TTextEncoding encoding);

// Splits text into lines the way the system's text files are read: CR LF, a lone LF
// and a lone CR each end a line; a line break at the very end opens no further line.
QStringList SplitTextLines(const QString &text);

// Joins lines into the file form of the system: every line followed by CR LF.
QString JoinTextLines(const QStringList &lines);
