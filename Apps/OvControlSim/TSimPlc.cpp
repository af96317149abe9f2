/*
 * Keeps the PLC areas as raw big-endian bytes, and the counters and timers as 16-bit words, and
 * reads or writes them by address. Request and Poke both begin with Resolve, which turns a
 * variable name into an element kind and a pointer to its storage; they then check the element
 * range and convert between bytes and text. Because kinds are only views on the same bytes, a
 * value written as a word can be read back as bytes or bits. The direct data-block methods reach
 * the same storage without going through names.
 */
#include "TSimPlc.h"

#include "Platform/Opc/IDdeTopicHandler.h"

#include <QLocale>
#include <QtEndian>

#include <cstring>

namespace {
// Being noreturn, it lets the code after a failed check rely on the checked condition, and lets
// Resolve end in a refusal without a return value.
[[noreturn]] void PlcRefuse(const QString &message)
{
    throw EDdeRefused(message);
}

quint32 PlcBigEndian32(const QByteArray &bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

void PlcSetBigEndian32(QByteArray &bytes, int at, quint32 value)
{
    qToBigEndian<quint32>(value, bytes.data() + at);
}
} // namespace

bool TSimPlc::IsPlcName(const QString &name)
{
    return name.startsWith(QLatin1String("/PLC/"), Qt::CaseInsensitive);
}

// Reading an unused block also creates it, filled with zeros. The reference points into the hash,
// so use it before another block is requested: an insertion may move the entries.
QByteArray &TSimPlc::Block(int number)
{
    auto found = FBlocks.find(number);
    if (found == FBlocks.end())
        found = FBlocks.insert(number, QByteArray(AreaBytes, '\0'));
    return *found;
}

// Gives the bytes per element, which sets both the offset and the element limit. Counters and
// timers fall into the default, but their limit is S7Words and does not use this size.
int TSimPlc::ElementSize(TKind kind)
{
    switch (kind) {
    case TKind::Word:
        return 2;
    case TKind::DoubleWord:
    case TKind::Float:
        return 4;
    default:
        return 1;
    }
}

TSimPlc::TTarget TSimPlc::Resolve(const TSimAddress &address)
{
    // Expects a name for which IsPlcName holds: the five characters dropped are "/PLC/". Lower
    // case makes the comparisons below independent of case, so "/PLC/Memory/Word-Fast" becomes
    // "memory" and "word".
    QStringList parts = address.Name.mid(5).toLower().split(QLatin1Char('/'));
    for (QString &part : parts)
        if (part.endsWith(QLatin1String("-fast")))
            part.chop(5);
    TTarget target;
    if (parts.size() == 1 && (parts[0] == QLatin1String("s7counter") || parts[0] == QLatin1String("s7timer"))) {
        const bool counter = parts[0] == QLatin1String("s7counter");
        target.Kind = counter ? TKind::Counter : TKind::Timer;
        target.Words = counter ? &FCounters : &FTimers;
        if (address.Column || address.Byte)
            PlcRefuse(QStringLiteral("Bad element of %1").arg(address.Name));
        return target;
    }
    // From here on there are exactly two parts, so both indexes below are valid.
    if (parts.size() != 2)
        PlcRefuse(QStringLiteral("Unknown variable %1").arg(address.Name));
    const QString &area = parts[0];
    if (area == QLatin1String("datablock")) {
        // The range is checked before Block is called, so a bad number never creates a block.
        if (!address.Column || *address.Column < 0 || *address.Column >= MaxDataBlocks)
            PlcRefuse(QStringLiteral("%1 needs its data block (c<n>)").arg(address.Name));
        target.Bytes = &Block(*address.Column);
    } else if (address.Column) {
        PlcRefuse(QStringLiteral("Bad element of %1").arg(address.Name));
    } else if (area == QLatin1String("memory")) {
        target.Bytes = &FMemory;
    } else if (area == QLatin1String("input")) {
        target.Bytes = &FInputs;
    } else if (area == QLatin1String("output")) {
        target.Bytes = &FOutputs;
    } else {
        PlcRefuse(QStringLiteral("Unknown variable %1").arg(address.Name));
    }
    static const struct {
        const char *Name;
        TKind Kind;
    } kinds[] = {{"bit", TKind::Bit}, {"byte", TKind::Byte}, {"word", TKind::Word},
                 {"doubleword", TKind::DoubleWord}, {"float", TKind::Float}};
    for (const auto &k : kinds)
        if (parts[1] == QLatin1String(k.Name)) {
            target.Kind = k.Kind;
            // The kind Bit has no element index of its own; it works only with a byte and a bit
            // number.
            if (k.Kind == TKind::Bit && !address.Bit)
                PlcRefuse(QStringLiteral("%1 needs byte.bit").arg(address.Name));
            return target;
        }
    PlcRefuse(QStringLiteral("Unknown variable %1").arg(address.Name));
}

QString TSimPlc::Request(const TSimAddress &address)
{
    const TTarget target = Resolve(address);
    // Counters and timers have no byte area, so a bit of them is refused here.
    if (address.Bit) {
        if (!target.Bytes || *address.Byte >= AreaBytes)
            PlcRefuse(QStringLiteral("Bad element of %1").arg(address.Name));
        // Bit 0 is the lowest: a byte of 20 (binary 10100) gives 1 for bit 2 and 0 for bit 3.
        return QString::number((static_cast<quint8>(target.Bytes->at(*address.Byte)) >> *address.Bit) & 1);
    }
    const int first = address.First.value_or(0);
    // An explicit count wins, then a last element, which is inclusive: first 10 and last 12 give 3
    // elements. With neither, one element is read.
    const int count = address.Count ? *address.Count : address.Last ? *address.Last - first + 1 : 1;
    const int size = ElementSize(target.Kind);
    // 1024 bytes hold 512 words or 256 double words or floats, so word 511 is the last one.
    const int limit = target.Words ? S7Words : AreaBytes / size;
    if (first < 0 || count < 1 || first + count > limit)
        PlcRefuse(QStringLiteral("Bad element of %1").arg(address.Name));
    QStringList plain;
    QString out;
    for (int k = first; k < first + count; ++k) {
        // A double holds every 32-bit integer and every float exactly, so one variable serves all
        // kinds.
        double value = 0;
        bool isFloat = false;
        if (target.Words) {
            value = target.Words->at(k);
        } else if (target.Kind == TKind::Word) {
            value = qFromBigEndian<quint16>(target.Bytes->constData() + 2 * k);
        } else if (target.Kind == TKind::DoubleWord) {
            // Read as signed: four bytes of 255 give -1, although Poke takes no negative double
            // word.
            value = static_cast<qint32>(PlcBigEndian32(*target.Bytes, 4 * k));
        } else if (target.Kind == TKind::Float) {
            const quint32 bits = PlcBigEndian32(*target.Bytes, 4 * k);
            float f = 0;
            std::memcpy(&f, &bits, sizeof f);
            value = f;
            isFloat = true;
        } else {
            value = static_cast<quint8>(target.Bytes->at(k));
        }
        // Formatted elements are run together in out, each ending in ";" except for Hex2. Without
        // a format they are collected in plain and joined by line breaks, with none after the
        // last.
        switch (address.Format) {
        case TSimFormat::Float3:
            out += QString::asprintf("%.3f;", value);
            break;
        case TSimFormat::Integer:
            out += QString::number(SimRoundedInteger(value)) + QLatin1Char(';');
            break;
        case TSimFormat::Hex2:
            // Two hex digits of the low byte without a separator: 10 and 255 give "0aff", and 266
            // gives "0a".
            out += QString::asprintf("%02llx", static_cast<long long>(SimRoundedInteger(value)) & 0xFF);
            break;
        case TSimFormat::Text:
            out += QString::number(value, 'g', QLocale::FloatingPointShortest) + QLatin1Char(';');
            break;
        case TSimFormat::None:
            plain << (isFloat ? QString::number(value, 'g', QLocale::FloatingPointShortest)
                              : QString::number(SimRoundedInteger(value)));
            break;
        }
    }
    return address.Format == TSimFormat::None ? plain.join(QStringLiteral("\r\n")) : out;
}

void TSimPlc::Poke(const TSimAddress &address, const QString &data)
{
    const TTarget target = Resolve(address);
    // A leading colon marks an array, so ":1:2:3" is three values. Without it the whole text is
    // one value, and "1:2" fails to parse.
    const QStringList parts = data.startsWith(QLatin1Char(':')) ? data.mid(1).split(QLatin1Char(':'))
                                                                : QStringList{data};
    if (address.Bit) {
        if (!target.Bytes || *address.Byte >= AreaBytes || parts.size() != 1)
            PlcRefuse(QStringLiteral("Bad element of %1").arg(address.Name));
        bool ok = false;
        const int bit = parts[0].trimmed().toInt(&ok);
        if (!ok)
            PlcRefuse(QStringLiteral("Bad value %1").arg(data));
        // Any nonzero integer sets the bit and zero clears it, leaving the other seven alone. For
        // bit 4 the mask is 16, so a byte of 1 becomes 17 when set.
        char &byte = (*target.Bytes)[*address.Byte];
        const char mask = static_cast<char>(1 << *address.Bit);
        byte = bit ? static_cast<char>(byte | mask) : static_cast<char>(byte & ~mask);
        return;
    }
    const int first = address.First.value_or(0);
    const int size = ElementSize(target.Kind);
    const int limit = target.Words ? S7Words : AreaBytes / size;
    // Without a count, the number of values given decides. Fewer values than the count are
    // accepted and the remaining elements stay unchanged; more are refused.
    const int count = address.Count ? *address.Count : static_cast<int>(parts.size());
    if (first < 0 || static_cast<int>(parts.size()) > count || first + static_cast<int>(parts.size()) > limit)
        PlcRefuse(QStringLiteral("Bad element of %1").arg(address.Name));
    // Parse every element before changing any.
    QList<double> values;
    for (const QString &part : parts) {
        bool ok = false;
        // Only floats accept a fraction, with a point as decimal sign whatever the system locale
        // is; "1.5" for a word is refused.
        const double value = target.Kind == TKind::Float ? QLocale::c().toDouble(part.trimmed(), &ok)
                                                          : static_cast<double>(part.trimmed().toLongLong(&ok));
        if (!ok || (target.Kind == TKind::Byte && (value < 0 || value > 255)) ||
            (target.Kind == TKind::DoubleWord && (value < 0 || value > 2147483647.0)))
            PlcRefuse(QStringLiteral("Bad value %1 for %2").arg(part, address.Name));
        values << value;
    }
    // Bit pokes have returned above, so the last branch below handles bytes only, already checked
    // to be 0 to 255.
    for (int i = 0; i < values.size(); ++i) {
        const int k = first + i;
        if (target.Words) {
            (*target.Words)[k] = static_cast<quint16>(static_cast<qint64>(values[i]) & 0xFFFF);
        } else if (target.Kind == TKind::Word) {
            // The low 16 bits are kept, so -1 is stored as 65535 and 65537 as 1.
            qToBigEndian<quint16>(static_cast<quint16>(static_cast<qint64>(values[i]) & 0xFFFF),
                                  target.Bytes->data() + 2 * k);
        } else if (target.Kind == TKind::DoubleWord) {
            PlcSetBigEndian32(*target.Bytes, 4 * k, static_cast<quint32>(values[i]));
        } else if (target.Kind == TKind::Float) {
            const float f = static_cast<float>(values[i]);
            quint32 bits = 0;
            // Copies the bit pattern instead of converting the number: 1.0 becomes 3F800000 and is
            // stored as the bytes 3F 80 00 00.
            std::memcpy(&bits, &f, sizeof bits);
            PlcSetBigEndian32(*target.Bytes, 4 * k, bits);
        } else {
            (*target.Bytes)[k] = static_cast<char>(static_cast<int>(values[i]));
        }
    }
}

// The cast to unsigned makes a stored 255 come back as 255 and not -1. The caller must keep index
// within 0 to 1023; the element checks of Request do not apply here.
int TSimPlc::DataByte(int block, int index)
{
    return static_cast<quint8>(Block(block).at(index));
}

// Stores the low eight bits, so 266 is kept as 10, where Poke would refuse it.
void TSimPlc::SetDataByte(int block, int index, int value)
{
    Block(block)[index] = static_cast<char>(value);
}

// The index counts words, not bytes: index 5 reads bytes 10 and 11, and 511 is the highest.
int TSimPlc::DataWord(int block, int index)
{
    return qFromBigEndian<quint16>(Block(block).constData() + 2 * index);
}

void TSimPlc::SetDataWord(int block, int index, int value)
{
    qToBigEndian<quint16>(static_cast<quint16>(value), Block(block).data() + 2 * index);
}
