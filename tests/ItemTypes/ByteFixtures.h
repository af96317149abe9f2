#pragma once
// Little-endian byte pieces for hand-made stream and fixed-record fixtures.

#include <QByteArray>
#include <QtGlobal>

inline QByteArray Int32(qint32 V)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(V) >> (8 * i)) & 0xFF);
    return b;
}

inline QByteArray Float64(double V)
{
    return QByteArray(reinterpret_cast<const char *>(&V), 8);
}
