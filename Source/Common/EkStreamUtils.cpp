#include "Common/EkStreamUtils.h"

#include <QIODevice>

QString StreamReadErrorText()
{
    return QStringLiteral("Stream-Lesefehler");
}

QString StreamWriteErrorText()
{
    return QStringLiteral("Stream-Schreibfehler");
}

void ReadBuffer(QIODevice &Stream, void *Buffer, qint64 Count)
{
    if (Count < 0)
        throw EReadError(StreamReadErrorText());
    char *p = static_cast<char *>(Buffer);
    qint64 done = 0;
    // A device may deliver fewer bytes per call than it still holds; only a read
    // that gives nothing (end of data) or fails is the short read.
    while (done < Count) {
        const qint64 n = Stream.read(p + done, Count - done);
        if (n == 0)
            throw EReadPastEnd(StreamReadErrorText());
        if (n < 0)
            throw EReadError(StreamReadErrorText());
        done += n;
    }
}

void WriteBuffer(QIODevice &Stream, const void *Buffer, qint64 Count)
{
    if (Count < 0)
        throw EWriteError(StreamWriteErrorText());
    const char *p = static_cast<const char *>(Buffer);
    qint64 done = 0;
    while (done < Count) {
        const qint64 n = Stream.write(p + done, Count - done);
        if (n <= 0)
            throw EWriteError(StreamWriteErrorText());
        done += n;
    }
}
