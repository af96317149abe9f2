#pragma once
// Helpers for the tests of the machine's units: setting every key of the aggregate
// base, listing the keys a component writes, and the binary → text → binary check.

#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include "Common/EkComponentStream.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// The keys of the root object in the order the text form gives them (nested
// objects as dotted keys, defined properties after the published ones).
inline QStringList TopLevelKeys(QObject &Component)
{
    static const QRegularExpression keyLine(QStringLiteral("^  ([A-Za-z][A-Za-z0-9_.]*) = "));
    QStringList keys;
    for (const QString &line : QString::fromUtf8(ComponentToData(Component, true)).split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch match = keyLine.match(line);
        if (match.hasMatch())
            keys.append(match.captured(1));
    }
    return keys;
}

// Binary, read back, written as text, read back, written as binary: the same bytes.
inline void ExpectByteIdenticalRoundTrip(QObject &Component)
{
    const QByteArray binary = ComponentToData(Component);
    const std::unique_ptr<QObject> fromBinary = ComponentFromData(binary);
    const QByteArray text = ComponentToData(*fromBinary, true);
    const std::unique_ptr<QObject> fromText = ComponentFromData(text);
    const QByteArray again = ComponentToData(*fromText);
    EXPECT_TRUE(again == binary) << "first written:\n"
                                 << ComponentToData(*fromBinary, true).toStdString() << "\nafter the text form:\n"
                                 << ComponentToData(*fromText, true).toStdString();
}

// Gives every key of the aggregate base a value that is written.
inline void SetEveryAggregateKey(TCustomAggregate &Unit)
{
    Unit.SetTag(7);
    Unit.Image()->SetImageFileName(QStringLiteral("unit.dxf"));
    Unit.Image()->SetImageOffsetX(1.5);
    Unit.Image()->SetImageOffsetY(-2.25);
    Unit.Image()->SetImageRotation(90);
    Unit.GeoObject()->SetRotation(30);
    Unit.GeoObject()->SetSlope(45);
    Unit.GeoObject()->SetOffsetX(10);
    Unit.GeoObject()->SetOffsetY(20);
    Unit.GeoObject()->SetOffsetZ(-30);
    Unit.SetEnabled(false);
    Unit.SetAxisControl(cAxisB2, true);
    Unit.SetDustControlPosValue(3);
    Unit.SetEditClassName(QStringLiteral("TFrameUnit"));
    Unit.SetCaption(QStringLiteral("Einheit \"1\" Ä"));
    Unit.SetWorkOffsetDefault(2);
    Unit.SetWorkOffsetCount(2);
    Unit.SetWorkOffset(1, TVektor { 1, 2, 3 });
    Unit.SetWorkOffset(2, TVektor { -4, 5.125, 0 });
    Unit.SetOemDataCount(3);
    Unit.SetOemData(1, 42);
}
