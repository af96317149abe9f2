#pragma once
// What every fuzz target shares: the Qt application the readers expect, quiet logging,
// and a private folder for targets whose reader takes a file name.

#include "Common/EkCommon.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size);
// Creates the application object and the private folder; libFuzzer calls it before the
// first input, the replay driver too.
extern "C" int LLVMFuzzerInitialize(int *Argc, char ***Argv);

inline QByteArray FuzzBytes(const uint8_t *Data, size_t Size)
{
    return QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size));
}

// Writes Data to the file FileName (no folder part) in the target's private folder and
// answers its full path; the file is overwritten by the next input.
QString FuzzInputFile(const QByteArray &Data, const QString &FileName);

// Runs Body; an Exception is how a reader refuses bad input and ends the run quietly.
// A failed assertion is a fault of the program and goes on to the fuzzer.
template <class TBody> void RunRefusingQuietly(TBody &&Body)
{
    try {
        Body();
    } catch (const EAssertionFailed &) {
        throw;
    } catch (const Exception &) {
    }
}

// Data split at lines "--8<--" into Count parts (the last takes the rest; missing parts
// are empty), for targets that read several files at once.
QList<QByteArray> FuzzParts(const QByteArray &Data, int Count);
