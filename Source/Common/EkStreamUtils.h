#pragma once
// Exact reads and writes on a binary stream. Every binary format of the system
// goes through these, so a truncated file or a full disk becomes an exception
// instead of half-filled records.

#include "Common/EkCommon.h"
#include "Common/EkStreamBinary.h" // EStreamError, EReadError

#include <QtGlobal>

class QIODevice;

// The texts of a short read and a short write.
QString StreamReadErrorText(); // "Stream-Lesefehler"
QString StreamWriteErrorText(); // "Stream-Schreibfehler"

// The stream took fewer bytes than given.
class EWriteError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

// Reads exactly Count bytes into Buffer or raises EReadError("Stream-Lesefehler"),
// a negative Count too.
void ReadBuffer(QIODevice &Stream, void *Buffer, qint64 Count);
// Writes exactly Count bytes from Buffer or raises EWriteError("Stream-Schreibfehler"),
// a negative Count too.
void WriteBuffer(QIODevice &Stream, const void *Buffer, qint64 Count);
