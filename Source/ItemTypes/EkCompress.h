#pragma once
// Deflate and inflate of whole streams in the raw format (RFC 1951: no zlib or gzip
// header or trailer), the form of the compressed document body.

#include "Common/EkCommon.h"

#include <QByteArray>

class QIODevice;

// Damaged or truncated deflate data: "Invalid compressed data".
class EDecompressionError : public Exception
{
public:
    EDecompressionError();
};

// Deflates Source from its current position to its end and appends it to Dest.
void CompressStream(QIODevice &Source, QIODevice &Dest);
// Inflates Source from its current position; the data must end with the final block.
void DecompressStream(QIODevice &Source, QIODevice &Dest);

// The most a compressed document body of CompressedSize bytes may inflate to. Real
// documents shrink about tenfold, while a few hundred kilobytes of deflate data can ask
// for a gigabyte: a hundred times the compressed size (at least 16 MB), never more than
// an uncompressed document may be (cMaxDataFileSize).
qint64 MaxInflatedSize(qint64 CompressedSize);

QByteArray CompressBuffer(const QByteArray &Data);
// Inflates Data; raises Exception "entpackt mehr als N Bytes ..." as soon as the output
// passes MaxSize (by default MaxInflatedSize(Data.size())).
QByteArray DecompressBuffer(const QByteArray &Data, qint64 MaxSize = -1);
