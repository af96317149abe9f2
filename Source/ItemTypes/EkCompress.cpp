#include "ItemTypes/EkCompress.h"

#include "Common/EkStreamUtils.h"
#include "Common/OvFileRead.h"

#include <QIODevice>
#include <zlib.h>

#include <algorithm>

namespace
{

// Negative window bits select raw deflate without header and trailer.
constexpr int cRawWindowBits = -15;
constexpr int cChunk = 64 * 1024;
constexpr qint64 cInflateFactor = 100;
constexpr qint64 cMinInflateLimit = qint64(16) << 20;

} // namespace

EDecompressionError::EDecompressionError()
    : Exception(QStringLiteral("Invalid compressed data"))
{
}

QByteArray CompressBuffer(const QByteArray &Data)
{
    z_stream z {};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, cRawWindowBits, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw Exception(QStringLiteral("Deflate: initialisation failed"));
    QByteArray out;
    out.resize(qsizetype(deflateBound(&z, uLong(Data.size()))));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
    z.avail_in = uInt(Data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const auto written = qsizetype(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw Exception(QStringLiteral("Deflate failed"));
    out.resize(written);
    return out;
}

qint64 MaxInflatedSize(qint64 CompressedSize)
{
    return std::min(cMaxDataFileSize, std::max(cMinInflateLimit, cInflateFactor * std::max<qint64>(CompressedSize, 0)));
}

QByteArray DecompressBuffer(const QByteArray &Data, qint64 MaxSize)
{
    if (MaxSize < 0)
        MaxSize = MaxInflatedSize(Data.size());
    z_stream z {};
    if (inflateInit2(&z, cRawWindowBits) != Z_OK)
        throw Exception(QStringLiteral("Inflate: initialisation failed"));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
    z.avail_in = uInt(Data.size());
    QByteArray out;
    char buffer[cChunk];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = cChunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw EDecompressionError();
        }
        const auto produced = qsizetype(cChunk - z.avail_out);
        if (out.size() + produced > MaxSize) {
            inflateEnd(&z);
            throw Exception(QStringLiteral("komprimierter Inhalt von %1 Bytes ergibt entpackt mehr als "
                                           "%2 Bytes (die Grenze)")
                                .arg(Data.size())
                                .arg(MaxSize));
        }
        out.append(buffer, produced);
        // No progress and no more input: the data ended before its final block.
        if (rc == Z_OK && produced == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            throw EDecompressionError();
        }
    }
    inflateEnd(&z);
    return out;
}

void CompressStream(QIODevice &Source, QIODevice &Dest)
{
    const QByteArray out = CompressBuffer(Source.readAll());
    WriteBuffer(Dest, out.constData(), out.size());
}

void DecompressStream(QIODevice &Source, QIODevice &Dest)
{
    const QByteArray out = DecompressBuffer(Source.readAll());
    WriteBuffer(Dest, out.constData(), out.size());
}
