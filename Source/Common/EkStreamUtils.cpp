#include "Common/EkStreamUtils.h"

#include <QIODevice>

EReadError::EReadError()
    : EStreamError(QStringLiteral("Stream-Lesefehler"))
{
}

EWriteError::EWriteError()
    : EStreamError(QStringLiteral("Stream-Schreibfehler"))
{
}

void ReadBuffer(QIODevice &Stream, void *Buffer, qint64 Count)
{
    if (Count < 0)
        throw EReadError();
    char *p = static_cast<char *>(Buffer);
    qint64 done = 0;
    // A device may deliver fewer bytes per call than it still holds; only a read
    // that gives nothing (end of data) or fails is the short read.
    while (done < Count) {
        const qint64 n = Stream.read(p + done, Count - done);
        if (n <= 0)
            throw EReadError();
        done += n;
    }
}

void WriteBuffer(QIODevice &Stream, const void *Buffer, qint64 Count)
{
    if (Count < 0)
        throw EWriteError();
    const char *p = static_cast<const char *>(Buffer);
    qint64 done = 0;
    while (done < Count) {
        const qint64 n = Stream.write(p + done, Count - done);
        if (n <= 0)
            throw EWriteError();
        done += n;
    }
}
