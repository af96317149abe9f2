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

QByteArray CompressBuffer(const QByteArray &Data);
QByteArray DecompressBuffer(const QByteArray &Data);
