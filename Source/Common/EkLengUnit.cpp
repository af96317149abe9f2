/*
 * Holds the two length units of the user interface and turns millimetre values into text. A unit
 * object keeps just an index into a constant table that supplies factor, label and patterns, so a
 * new index switches them together before the observers are told.
 */
#include "Common/EkLengUnit.h"

#include "Common/EkGlobalUtilities.h"

namespace
{

struct TLengUnitDef {
    double Factor;
    const char *Text;
    const char *FormatString;
    const char *LongFormat;
    const char *ShortFormat;
};

// The row number is the id. SetId keeps it at 0 or 1, so the accessors can index unchecked.
constexpr TLengUnitDef LengUnits[2] = {
    { 1.0, "mm", "%1.3f", "####0.000", "####0.###" },
    { 25.4, "in", "%1.4f", "###0.0000", "###0.####" },
};

// Both units live as long as the program; the base unit goes first.
struct TLengUnits {
    std::shared_ptr<TLengUnit> Chosen = std::make_shared<TLengUnit>();
    std::shared_ptr<TLengUnit> Base = std::make_shared<TLengUnit>();

    ~TLengUnits() { Base.reset(); }
};

TLengUnits &Units()
{
    static TLengUnits units;
    return units;
}

} // namespace

void TLengUnit::SetId(int Value)
{
    if (Value < 0 || Value > 1)
        Value = 0;
    if (Value == FId)
        return;
    // Stored before notifying, so an observer that formats a value in its callback already gets
    // the new unit.
    FId = Value;
    Notify();
}

double TLengUnit::Factor() const
{
    return LengUnits[FId].Factor;
}

QString TLengUnit::Text() const
{
    return QString::fromLatin1(LengUnits[FId].Text);
}

QString TLengUnit::FormatString() const
{
    return QString::fromLatin1(LengUnits[FId].FormatString);
}

QString TLengUnit::LongFormat() const
{
    return QString::fromLatin1(LengUnits[FId].LongFormat);
}

QString TLengUnit::ShortFormat() const
{
    return QString::fromLatin1(LengUnits[FId].ShortFormat);
}

// In inches, 12.7 mm gives 12.7 / 25.4 = 0.5, printed as "0.5000"; asprintf writes a point, which
// the locale's separator then replaces.
QString TLengUnit::FormatAsUnit(Extended Value) const
{
    QString text = QString::asprintf(LengUnits[FId].FormatString, double(Value / Factor()));
    return text.replace(u'.', LocalDecimalSeparator());
}

QString TLengUnit::FormatAsUnitShort(Extended Value) const
{
    return FormatFloatPattern(ShortFormat(), Value / Factor(), LocalDecimalSeparator());
}

QString TLengUnit::FormatAsUnitLong(Extended Value) const
{
    return FormatFloatPattern(LongFormat(), Value / Factor(), LocalDecimalSeparator());
}

TLengUnit &LengUnit()
{
    return *Units().Chosen;
}

TLengUnit &BaseLengUnit()
{
    return *Units().Base;
}
