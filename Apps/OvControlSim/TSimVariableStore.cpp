#include "TSimVariableStore.h"

#include "Platform/Opc/IDdeTopicHandler.h"

#include <QLocale>

namespace {
TSimAddress ParsedOrRefused(const QString &text)
{
    QString error;
    const std::optional<TSimAddress> address = ParseSimAddress(text, &error);
    if (!address)
        throw EDdeRefused(QStringLiteral("Bad address %1: %2").arg(text, error));
    return *address;
}

bool IsPlcName(const QString &name)
{
    return name.startsWith(QLatin1String("/PLC/"), Qt::CaseInsensitive);
}

// An element as an integer; a float element is rounded into the 64-bit range.
qlonglong StoreElementInteger(const QVariant &value, TSimVariableStore::TType type)
{
    return type == TSimVariableStore::TType::Float ? SimRoundedInteger(value.toDouble()) : value.toLongLong();
}

QString PlainNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
} // namespace

void TSimVariableStore::Define(const QString &address, TType type, int count, const QVariant &init)
{
    const TSimAddress parsed = ParsedOrRefused(address);
    TVariable variable;
    variable.Type = type;
    for (int i = 0; i < std::max(count, 1); ++i)
        variable.Values << init;
    FVariables.insert(parsed.Key(), variable);
}

void TSimVariableStore::Create(const QString &name, const QString &init)
{
    const QString trimmed = init.trimmed();
    bool ok = false;
    const qlonglong integer = trimmed.toLongLong(&ok);
    if (ok) {
        Define(name, TType::Integer, 1, integer);
    } else {
        const double number = QLocale::c().toDouble(trimmed, &ok);
        if (ok)
            Define(name, TType::Float, 1, number);
        else
            Define(name, TType::Text, 1, trimmed);
    }
    Changed();
}

void TSimVariableStore::SetText(const QString &address, const QString &text)
{
    TVariable variable;
    variable.Type = TType::Text;
    variable.Values << text;
    FVariables.insert(ParsedOrRefused(address).Key(), variable);
    Changed();
}

QString TSimVariableStore::KeyOf(const TSimAddress &address) const
{
    // An address without a unit names the first one, as the control takes it
    // ("/Channel/Parameter/R[1,#4]" is "/Channel/Parameter/R[u1,1,#4]").
    QString key = address.Key();
    if (address.Unit || FVariables.contains(key))
        return key;
    TSimAddress first = address;
    first.Unit = 1;
    return first.Key();
}

bool TSimVariableStore::Exists(const QString &address) const
{
    const std::optional<TSimAddress> parsed = ParseSimAddress(address);
    return parsed && FVariables.contains(KeyOf(*parsed));
}

const TSimVariableStore::TVariable &TSimVariableStore::Find(const TSimAddress &address) const
{
    const auto found = FVariables.constFind(KeyOf(address));
    if (found == FVariables.constEnd())
        throw EDdeRefused(QStringLiteral("Unknown variable %1").arg(address.Name));
    return *found;
}

TSimVariableStore::TVariable &TSimVariableStore::Find(const TSimAddress &address)
{
    const auto found = FVariables.find(KeyOf(address));
    if (found == FVariables.end())
        throw EDdeRefused(QStringLiteral("Unknown variable %1").arg(address.Name));
    return *found;
}

TSimVariableStore::TRange TSimVariableStore::RangeOf(const TSimAddress &address,
                                                     const TVariable &variable)
{
    // NC elements count from 1, PLC bytes from 0; a byte and bit address names its byte.
    const int base = IsPlcName(address.Name) ? 0 : 1;
    TRange range;
    const int first = address.Byte ? *address.Byte : address.First.value_or(base);
    range.First = first - base;
    if (address.Count)
        range.Count = *address.Count;
    else if (address.Last)
        range.Count = *address.Last - first + 1;
    if (range.First < 0 || range.Count < 1 || range.First + range.Count > variable.Values.size())
        throw EDdeRefused(QStringLiteral("Bad element of %1").arg(address.Name));
    return range;
}

QVariant TSimVariableStore::ParseElement(TType type, const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = true;
    QVariant value;
    switch (type) {
    case TType::Integer:
        value = trimmed.toLongLong(&ok);
        break;
    case TType::Float:
        value = QLocale::c().toDouble(trimmed, &ok);
        break;
    case TType::Text:
        value = text;
        break;
    }
    if (!ok)
        throw EDdeRefused(QStringLiteral("Bad value %1").arg(text));
    return value;
}

QString TSimVariableStore::Request(const QString &addressText) const
{
    const TSimAddress address = ParsedOrRefused(addressText);
    if (TSimPlc::IsPlcName(address.Name))
        return FPlc.Request(address);
    const TVariable &variable = Find(address);
    const TRange range = RangeOf(address, variable);
    if (address.Bit) {
        const qlonglong byte = StoreElementInteger(variable.Values.at(range.First), variable.Type);
        return QString::number((byte >> *address.Bit) & 1);
    }
    QStringList elements;
    QString out;
    for (int i = range.First; i < range.First + range.Count; ++i) {
        const QVariant &value = variable.Values.at(i);
        switch (address.Format) {
        case TSimFormat::Float3:
            out += QString::asprintf("%.3f;", value.toDouble());
            break;
        case TSimFormat::Integer:
            out += QString::number(StoreElementInteger(value, variable.Type)) + QLatin1Char(';');
            break;
        case TSimFormat::Hex2:
            out += QString::asprintf("%02llx", StoreElementInteger(value, variable.Type) & 0xFF);
            break;
        case TSimFormat::Text:
            out += value.toString() + QLatin1Char(';');
            break;
        case TSimFormat::None:
            elements << (variable.Type == TType::Float ? PlainNumber(value.toDouble())
                                                       : value.toString());
            break;
        }
    }
    return address.Format == TSimFormat::None ? elements.join(QStringLiteral("\r\n")) : out;
}

void TSimVariableStore::Poke(const QString &addressText, const QString &data)
{
    const TSimAddress address = ParsedOrRefused(addressText);
    if (TSimPlc::IsPlcName(address.Name)) {
        FPlc.Poke(address, data);
        Changed();
        return;
    }
    TVariable &variable = Find(address);
    QStringList parts;
    if (data.startsWith(QLatin1Char(':')))
        parts = data.mid(1).split(QLatin1Char(':'));
    else
        parts << data;
    TSimAddress target = address;
    if (!target.Count && !target.Last)
        target.Count = static_cast<int>(parts.size());
    const TRange range = RangeOf(target, variable);
    if (address.Bit) {
        const QVariant bit = ParseElement(TType::Integer, parts.front());
        qlonglong byte = StoreElementInteger(variable.Values.at(range.First), variable.Type);
        const qlonglong mask = qlonglong(1) << *address.Bit;
        byte = bit.toLongLong() ? (byte | mask) : (byte & ~mask);
        variable.Values[range.First] = byte;
        Changed();
        return;
    }
    if (parts.size() > range.Count)
        throw EDdeRefused(QStringLiteral("Too many values for %1").arg(address.Name));
    QVariantList parsed;
    for (const QString &part : parts)
        parsed << ParseElement(variable.Type, part);
    for (int i = 0; i < parsed.size(); ++i)
        variable.Values[range.First + i] = parsed[i];
    Changed();
}

bool TSimVariableStore::IsFloatVariable(const TSimAddress &address) const
{
    const auto found = FVariables.constFind(KeyOf(address));
    return found != FVariables.constEnd() && found->Type == TType::Float;
}

QList<double> TSimVariableStore::ReadFloats(const TSimAddress &address) const
{
    const TVariable &variable = Find(address);
    const TRange range = RangeOf(address, variable);
    QList<double> values;
    for (int i = range.First; i < range.First + range.Count; ++i)
        values << variable.Values.at(i).toDouble();
    return values;
}

void TSimVariableStore::WriteFloats(const TSimAddress &address, const QList<double> &values)
{
    TVariable &variable = Find(address);
    const TRange range = RangeOf(address, variable);
    for (int i = 0; i < range.Count && i < values.size(); ++i)
        variable.Values[range.First + i] = values[i];
    Changed();
}

void TSimVariableStore::Changed() const
{
    if (OnChanged)
        OnChanged();
}
