#pragma once
// The length unit of the user interface. Models always hold millimetres; the user
// interface shows lengths in millimetres or inches and converts at its edge. Observers
// of the unit (attached to its subject) are told when the shown unit changes.

#include "Common/EkClasses.h"

class TLengUnit : public TEkInterfacedObject, public TSubject
{
public:
    TLengUnit() = default;

    // 0 millimetres, 1 inches; any other value selects millimetres. A change notifies
    // the observers, an unchanged value nobody.
    int Id() const { return FId; }
    void SetId(int Value);

    // Millimetres per unit.
    double Factor() const;
    // "mm" or "in".
    QString Text() const;
    // printf-style pattern with one floating-point argument.
    QString FormatString() const;
    // Digit patterns ("0" always written, "#" only when significant).
    QString LongFormat() const;
    QString ShortFormat() const;

    // Value (millimetres) shown in this unit, with the locale's decimal separator.
    QString FormatAsUnit(Extended Value) const;
    QString FormatAsUnitShort(Extended Value) const;
    QString FormatAsUnitLong(Extended Value) const;

private:
    int FId = 0;
};

// The unit the user chose; written by the system settings and by the unit labels of
// length fields.
TLengUnit &LengUnit();
// Always millimetres: shows a converted value beside a field shown in LengUnit.
TLengUnit &BaseLengUnit();
