#pragma once
// The control's variable addresses as the operator software's servers take them:
//   address := name [ "[" arg *( "," arg ) "]" ] [ "(" '"' format '"' ")" ]
//   arg     := "u" int | "c" int | "#" int | int "." int | int
// "u" unit/channel, "c" column (channel, data block, tool), "#n" count, "b.x" byte and
// bit; plain integers: first, then last element. Blanks around arguments are ignored.

#include <QByteArray>
#include <QString>

#include <optional>

enum class TSimFormat { None, Float3, Integer, Hex2, Text };

struct TSimAddress {
    QString Name;
    std::optional<int> Unit;
    std::optional<int> Column;
    std::optional<int> Count;
    std::optional<int> Byte;
    std::optional<int> Bit;
    std::optional<int> First;
    std::optional<int> Last;
    TSimFormat Format = TSimFormat::None;

    // The variable's key: name without case, unit and column.
    QString Key() const;
};

// Parses an address; nothing when it does not follow the grammar (error names the
// position). Numbers are limited to 0..1,000,000 so no index can grow a variable
// without bound.
std::optional<TSimAddress> ParseSimAddress(const QString &text, QString *error = nullptr);

// A value as the integer formats render it: rounded, NaN as 0, and beyond the 64-bit
// range the nearest end (a float variable holds any double a client poked, a PLC float
// any bit pattern).
qint64 SimRoundedInteger(double value);

// The same from raw bytes (UTF-8), for the fuzzer.
std::optional<TSimAddress> ParseSimAddressBytes(const QByteArray &bytes);
