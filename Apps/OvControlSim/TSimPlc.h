#pragma once
// The PLC areas of the simulated control: data blocks (1024 bytes each, made on first
// use, DB0 to DB1023), memory, inputs and outputs (1024 bytes each), S7 counters and timers (256 words
// each). Variables: "/PLC/<DataBlock|Memory|Input|Output>/<Kind>[-Fast]" with Kind Bit,
// Byte, Word, DoubleWord or Float ("c<n>" names the data block), and
// "/PLC/S7Counter[-Fast]", "/PLC/S7Timer[-Fast]". Element k of a word is bytes 2k and
// 2k+1, of a double word or float bytes 4k..4k+3 (big-endian, IEEE single floats), so
// addresses match the PLC's own (MW10 is word 5). Pokes of words keep the low 16 bits;
// bytes outside 0..255 and negative double words are refused.

#include "TSimAddress.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

class TSimPlc
{
public:
    static constexpr int AreaBytes = 1024;
    static constexpr int S7Words = 256;
    static constexpr int MaxDataBlocks = 1024; // DB0 .. DB1023

    static bool IsPlcName(const QString &name);

    // Raise EDdeRefused for an unknown variable, a bad element or value.
    QString Request(const TSimAddress &address);
    void Poke(const TSimAddress &address, const QString &data);

    // Direct access for the machine model and tests (data block n, byte index).
    int DataByte(int block, int index);
    void SetDataByte(int block, int index, int value);
    int DataWord(int block, int index);
    void SetDataWord(int block, int index, int value);

private:
    enum class TKind { Bit, Byte, Word, DoubleWord, Float, Counter, Timer };
    struct TTarget {
        TKind Kind = TKind::Byte;
        QByteArray *Bytes = nullptr;   // byte areas
        QVector<quint16> *Words = nullptr; // counters and timers
    };
    TTarget Resolve(const TSimAddress &address);
    static int ElementSize(TKind kind);
    QByteArray &Block(int number);

    QHash<int, QByteArray> FBlocks;
    QByteArray FMemory = QByteArray(AreaBytes, '\0');
    QByteArray FInputs = QByteArray(AreaBytes, '\0');
    QByteArray FOutputs = QByteArray(AreaBytes, '\0');
    QVector<quint16> FCounters = QVector<quint16>(S7Words, 0);
    QVector<quint16> FTimers = QVector<quint16>(S7Words, 0);
};
