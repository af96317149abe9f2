#include "ItemTypes/OvItemRecords.h"

#include "Common/EkStreamUtils.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>

TFixedRecord::TFixedRecord(TStreamer &Streamer, int Size)
    : FData(Size, '\0')
{
    Streamer.ReadBuffer(FData.data(), Size);
}

void TFixedRecord::Check(int Offset, int N) const
{
    if (Offset < 0 || N < 0 || Offset + N > FData.size())
        throw EReadError(StreamReadErrorText());
}

int TFixedRecord::Advance(int N)
{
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

TPosRefOld TFixedRecord::PosRef(int Offset) const
{
    return { Int32(Offset), Float64(Offset + 4) };
}

TPointRefOld TFixedRecord::PointRef(int Offset) const
{
    return { PosRef(Offset), PosRef(Offset + cPosRefOldSize), PosRef(Offset + 2 * cPosRefOldSize) };
}
