#pragma once
// The one way a whole input file is read: only a regular file (after following symbolic
// links) is opened, so a FIFO without a writer cannot block and a device such as
// /dev/zero cannot fill the memory, and a file larger than any real file of its kind is
// refused before it is read. Every error names the file.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Bounds of the size of an input file, far above what real files of the kind reach.
// Texts: scripts, variables and macro functions, INI settings, machine and tool files,
// palettes, cycle and alarm texts.
inline constexpr qint64 cMaxTextFileSize = qint64(64) << 20;
// Data: workpiece documents, drawings, NC programs, cut lists.
inline constexpr qint64 cMaxDataFileSize = qint64(256) << 20;

// The longest path the system opens, in bytes with its terminating zero (PATH_MAX): a
// longer name names no file, whatever it holds.
inline constexpr qsizetype cMaxPathBytes = 4096;
// True when Name, encoded as the system takes file names, is longer than a path may be.
[[nodiscard]] bool IsPathTooLong(const QString &Name);

// "Datei "FileName" ist zu groß (Size Bytes, höchstens MaxBytes)", the one text for a file
// above its bound.
[[nodiscard]] QString FileTooLargeText(const QString &FileName, qint64 Size, qint64 MaxBytes);
// "Datei "FileName" kann nicht gelesen werden. Reason", the one text for a file that
// cannot be read.
[[nodiscard]] QString CannotReadFileText(const QString &FileName, const QString &Reason);

// "Datei "FileName" ist keine reguläre Datei", the one text for such a file.
[[nodiscard]] QString NotARegularFileText(const QString &FileName);

// An empty text when FileName is a regular file of at most MaxBytes, else the reason
// naming the file (also when it does not exist).
[[nodiscard]] QString CheckInputFile(const QString &FileName, qint64 MaxBytes);

// Reads the whole content into Bytes. Answers an empty text, or the reason naming the
// file when it is not a regular file, is larger than MaxBytes or cannot be read.
[[nodiscard]] QString ReadFileContent(const QString &FileName, qint64 MaxBytes, QByteArray &Bytes);

// The same, throwing EInOutError with the reason.
[[nodiscard]] QByteArray ReadFileContentOrThrow(const QString &FileName, qint64 MaxBytes);

// Why Lines, read from FileName, is no text: "Datei "FileName", Zeile N: Steuerzeichen
// (0x00), keine Textdatei" for the first line holding a character no text file of the
// system holds (a control character other than the tab, the form feed and the end mark
// of old editors, Ctrl-Z); empty when there is none. A file of zeros, a binary file or
// random bytes have one at once.
[[nodiscard]] QString TextFileRefusal(const QString &FileName, const QStringList &Lines);
