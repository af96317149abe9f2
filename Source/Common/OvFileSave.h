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

// The same for a file the user keeps by marking it read-only (no write permission for
// its owner): such a file is refused also for a user whom the system would let write it
// (root), as the settings file is. The configuration's machine, tool and fitting files
// are written this way.
void SaveKeptFileContentOrThrow(const QString &FileName, const QByteArray &Bytes);
