#pragma once
// The names of the item elements of the XML workpiece format: item class name to
// element name and back.

#include <QString>

class TItemBase;

class TXmlDictionary
{
public:
    // The element of a class name (compared without case); empty when none.
    static QString Translate(const QString &ClassName);
    // The class of the first pair whose element name equals Value exactly; empty when none.
    static QString InvTranslate(const QString &Value);
    // The element an item is written as: its class's, else that of the nearest base class
    // that has one (drilling and row kinds as "drilling" and "drillrow"); empty for an
    // item the format does not hold.
    static QString ElementOf(const TItemBase &Item);
};
