#include "Common/OvTextLineReader.h"

#include "Common/OvFileRead.h"

#include <algorithm>

namespace
{
// Read in pieces of this size: a line longer than that is gathered from several.
constexpr qint64 cLineReaderChunk = qint64(64) << 10;
} // namespace

TTextLineReader::TTextLineReader(const QString &FileName, qint64 MaxBytes)
    : FFileName(FileName)
    , FMaxBytes(MaxBytes)
    , FFile(FileName)
{
    FError = CheckInputFile(FileName, MaxBytes);
    if (FError.isEmpty() && !FFile.open(QIODevice::ReadOnly))
        FError = CannotReadFileText(FileName, FFile.errorString());
    FAtEnd = !FError.isEmpty();
}

bool TTextLineReader::Fill()
{
    if (FAtEnd)
        return false;
    if (FPos > 0) {
        FBuffer.remove(0, FPos);
        FPos = 0;
    }
    // One byte more than the bound allows tells a file that grew too large since it was
    // looked at.
    const QByteArray more = FFile.read(std::min(cLineReaderChunk, FMaxBytes + 1 - FBytesRead));
    if (FFile.error() != QFileDevice::NoError) {
        FError = CannotReadFileText(FFileName, FFile.errorString());
        FAtEnd = true;
        return false;
    }
    const bool first = FBytesRead == 0;
    FBytesRead += more.size();
    if (FBytesRead > FMaxBytes) {
        FError = CheckInputFile(FFileName, FMaxBytes);
        if (FError.isEmpty())
            FError = FileTooLargeText(FFileName, FBytesRead, FMaxBytes);
        FAtEnd = true;
        return false;
    }
    if (more.isEmpty()) {
        FAtEnd = true;
        return false;
    }
    FBuffer += more;
    // The first piece of a regular file holds the whole BOM when the file has one.
    if (first && FBuffer.startsWith("\xEF\xBB\xBF"))
        FPos = 3;
    return true;
}

bool TTextLineReader::Next(QString &Line)
{
    qsizetype scan = FPos; // the bytes before scan hold no line end
    for (;;) {
        const char *data = FBuffer.constData();
        const qsizetype size = FBuffer.size();
        qsizetype end = std::max(scan, FPos);
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        // A CR as the last byte read may be the first half of a CR LF: more is read first.
        if (end < size && (data[end] == '\n' || end + 1 < size || FAtEnd)) {
            Line = QString::fromUtf8(data + FPos, end - FPos);
            FPos = end + 1;
            if (data[end] == '\r' && FPos < size && data[FPos] == '\n')
                ++FPos;
            ++FLineNo;
            return true;
        }
        if (!FAtEnd) {
            const qsizetype shift = FPos; // Fill moves the unread rest to the front
            if (!Fill() && !FError.isEmpty())
                return false;
            scan = end - shift;
            continue;
        }
        // At the end of the file: what is left is a last line without its line end.
        if (FPos >= size)
            return false;
        Line = QString::fromUtf8(data + FPos, size - FPos);
        FPos = size;
        FLastLineCut = true;
        ++FLineNo;
        return true;
    }
}
