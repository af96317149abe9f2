#pragma once
// Exact reads and writes on a binary stream. Every binary format of the system
// goes through these, so a truncated file or a full disk becomes an exception
// instead of half-filled records.

#include "Common/EkCommon.h"

#include <QtGlobal>

class QIODevice;

// Base of the stream errors.
class EStreamError : public Exception
{
public:
    using Exception::Exception;
};

// Fewer bytes could be read than the format needs: "Stream-Lesefehler" unless a
// reader names the fault itself.
class EReadError : public EStreamError
{
public:
    EReadError();
    using EStreamError::EStreamError;
};

// The stream took fewer bytes than given: "Stream-Schreibfehler".
class EWriteError : public EStreamError
{
public:
    EWriteError();
    using EStreamError::EStreamError;
};

// Reads exactly Count bytes into Buffer or raises EReadError (a negative Count too).
void ReadBuffer(QIODevice &Stream, void *Buffer, qint64 Count);
// Writes exactly Count bytes from Buffer or raises EWriteError (a negative Count too).
void WriteBuffer(QIODevice &Stream, const void *Buffer, qint64 Count);
