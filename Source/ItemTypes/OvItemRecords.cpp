/*
 * Loads a whole record into memory first and then decodes fields from that copy, so reading a
 * field never moves the stream. Field readers check that their bytes lie inside the record, and
 * the sequential ones first pass through Advance. Values that later arithmetic could not hold end
 * in Refuse, which throws.
 */
#include "ItemTypes/OvItemRecords.h"

#include "Common/EkStreamUtils.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <QBuffer>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

// The stream position is taken before ReadBuffer moves it; FStart must therefore stay the start of
// the record.
TFixedRecord::TFixedRecord(TStreamer &Streamer, int Size)
    : FStart(Streamer.Stream().pos())
    , FData(Size, '\0')
{
    Streamer.ReadBuffer(FData.data(), Size);
}

void TFixedRecord::Check(int Offset, int N) const
{
    // The end may touch the size: in a record of 36 bytes a 4-byte field fits at 32 but not at 33.
    if (Offset < 0 || N < 0 || Offset + N > FData.size())
        throw EReadError(StreamReadErrorText());
}

void TFixedRecord::Refuse(int Offset, const QString &Value) const
{
    // Reports the place in the stream: offset 8 in a record that starts at 100 gives 108.
    throw EItemStreamError(QStringLiteral("ungültiger Wert %1 an Position %2 (Datei beschädigt)")
                               .arg(Value)
                               .arg(FStart + Offset));
}

int TFixedRecord::Advance(int N)
{
    // Checked before FPos moves, so a field that does not fit leaves the position unchanged. A
    // negative N is refused too, so Skip cannot go back.
    Check(FPos, N);
    const int at = FPos;
    FPos += N;
    return at;
}

qint32 TFixedRecord::Int32(int Offset) const
{
    Check(Offset, 4);
    return qFromLittleEndian<qint32>(FData.constData() + Offset);
}

qint16 TFixedRecord::Int16(int Offset) const
{
    Check(Offset, 2);
    return qFromLittleEndian<qint16>(FData.constData() + Offset);
}

quint8 TFixedRecord::Byte(int Offset) const
{
    Check(Offset, 1);
    return quint8(FData[Offset]);
}

double TFixedRecord::Float64(int Offset) const
{
    Check(Offset, 8);
    // The byte order is settled on an integer, and memcpy then carries the bits over without
    // breaking the aliasing rules.
    const quint64 bits = qFromLittleEndian<quint64>(FData.constData() + Offset);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Extended TFixedRecord::Float80(int Offset) const
{
    Check(Offset, 10);
    QByteArray bytes = FData.mid(Offset, 10);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadStreamExtended(buffer);
}

qint32 TFixedRecord::Int32In(int Offset, qint32 Low, qint32 High) const
{
    const qint32 value = Int32(Offset);
    if (value < Low || value > High)
        Refuse(Offset, QString::number(value));
    return value;
}

qint32 TFixedRecord::Feed(int Offset) const
{
    // TExpFeed makes the feed ten times the code: it must be an int32 as well.
    return Int32In(Offset, std::numeric_limits<qint32>::min() / 10,
        std::numeric_limits<qint32>::max() / 10);
}

qint32 TFixedRecord::RoundedInt32(int Offset) const
{
    // Rounded before the range test: 2147483647.4 passes, 2147483647.5 is refused.
    const double value = std::nearbyint(Float64(Offset));
    // Written as a comparison that NaN fails.
    if (!(value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()))
        Refuse(Offset, QString::number(Float64(Offset), 'g', 17));
    // Converting a double outside the range would be undefined, so the test must come first.
    return qint32(value);
}

// The lowest type allowed is -2147483645, since 2 minus it is exactly 2147483647; one lower would
// overflow.
TPosRefOld TFixedRecord::PosRef(int Offset) const
{
    // 2 - type must be an int32 as well.
    const qint32 type = Int32In(Offset, std::numeric_limits<qint32>::min() + 3,
        std::numeric_limits<qint32>::max());
    return { type, Float64(Offset + 4) };
}

TPointRefOld TFixedRecord::PointRef(int Offset) const
{
    return { PosRef(Offset), PosRef(Offset + cPosRefOldSize), PosRef(Offset + 2 * cPosRefOldSize) };
}
