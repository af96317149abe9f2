#pragma once
// MPR files on disk: their lines in and out. A byte-order mark selects the encoding,
// otherwise the bytes are Windows-1252; CR LF, LF and CR each end a line. Files are
// written in Windows-1252 with CR LF, beside the target and renamed over it, with the
// missing folders created.

#include <QString>
#include <QStringList>

// The lines of the file; an error naming the file when it cannot be read.
QStringList ReadMprFileLines(const QString &FileName);
// An error naming the file when it cannot be written; nothing of an old file is lost.
void WriteMprFileLines(const QString &FileName, const QStringList &Lines);
// The refusal of a file the reader found no section in (no "[H", "<100", ...): a text of
// another kind or bytes, all of whose lines were skipped.
QString NoMprSectionText(const QString &FileName);
