#pragma once
// Fixed records of the old document format: each item kept a packed little-endian record
// of a known size. TFixedRecord reads the whole record at once (a short file raises the
// stream's read error) and hands out its fields by offset, so that readers follow the
// offset tables of the old format field by field. A field whose value no document of
// the system can hold (a damaged file) raises EItemStreamError naming its position in
// the stream, so that nothing computes with it.

#include "Common/OvBaseObjects.h"
#include "ItemTypes/OvPointRefs.h"

#include <QByteArray>

class TStreamer;

class TFixedRecord
{
public:
    // Reads Size bytes from the streamer's stream.
    TFixedRecord(TStreamer &Streamer, int Size);

    int Size() const { return int(FData.size()); }
    // Fields at a byte offset; an offset that does not fit raises EReadError.
    qint32 Int32(int Offset) const;
    qint16 Int16(int Offset) const;
    quint8 Byte(int Offset) const;
    bool Boolean(int Offset) const { return Byte(Offset) != 0; }
    double Float64(int Offset) const;
    Extended Float80(int Offset) const;
    // An int32 within Low..High.
    qint32 Int32In(int Offset, qint32 Low, qint32 High) const;
    // An old feed code (int32) that TExpFeed.SetOldValue can convert.
    qint32 Feed(int Offset) const;
    // A float64 rounded to the nearest int32 (ties to even); NaN and values beyond the
    // int32 range are refused.
    qint32 RoundedInt32(int Offset) const;
    // Reference type (int32) and offset (float64): 12 bytes. The type must allow the
    // mirrored form 2 - type that old records use for Y.
    TPosRefOld PosRef(int Offset) const;
    // X, Y and Z as three old references: 36 bytes.
    TPointRefOld PointRef(int Offset) const;

    // Sequential reading from the current offset.
    qint32 NextInt32() { return Int32(Advance(4)); }
    qint32 NextInt32In(qint32 Low, qint32 High) { return Int32In(Advance(4), Low, High); }
    qint32 NextFeed() { return Feed(Advance(4)); }
    qint32 NextRoundedInt32() { return RoundedInt32(Advance(8)); }
    qint16 NextInt16() { return Int16(Advance(2)); }
    bool NextBoolean() { return Boolean(Advance(1)); }
    double NextFloat64() { return Float64(Advance(8)); }
    Extended NextFloat80() { return Float80(Advance(10)); }
    TPosRefOld NextPosRef() { return PosRef(Advance(12)); }
    TPointRefOld NextPointRef() { return PointRef(Advance(36)); }
    void Skip(int N) { Advance(N); }
    int Offset() const { return FPos; }

private:
    int Advance(int N);
    void Check(int Offset, int N) const;
    [[noreturn]] void Refuse(int Offset, const QString &Value) const;

    qint64 FStart; // position of the record in the stream, for messages
    QByteArray FData;
    int FPos = 0;
};

inline constexpr int cPosRefOldSize = 12;
inline constexpr int cPointRefOldSize = 36;
