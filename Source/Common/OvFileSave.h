#pragma once
// The one way every file of the system is written: beside the original, flushed and
// synced to disk and checked, and only then renamed over it. A save that fails (a full
// disk, a folder without rights) leaves the original byte for byte as it was.

#include <QByteArray>
#include <QString>

// Writes Bytes as the whole content of FileName. Answers an empty text when the file is
// saved, else the reason, naming the file. A target that exists and is not a regular
// file (a device, a FIFO, a folder, also behind a symbolic link) is left untouched.
[[nodiscard]] QString SaveFileContent(const QString &FileName, const QByteArray &Bytes);

// The same, throwing EInOutError with the reason when the save fails.
void SaveFileContentOrThrow(const QString &FileName, const QByteArray &Bytes);
