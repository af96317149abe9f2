/*
 * Turns PLC address text into an area or block number, a data type and an element index, and
 * formats PLC values for display. Parse normalises the text, picks the area from its prefix and
 * leaves the bit and typed forms to a helper, which scales byte addresses to units of the type. A
 * failure at any step yields a default-constructed address instead of a partly filled one.
 */
#include "MachineSpecific/OvPlcAddress.h"

namespace
{

// A whole non-negative decimal number; -1 when Text is empty or anything else.
int PlcNumber(const QString &Text)
{
    if (Text.isEmpty())
        return -1;
    // Checked by character because toInt would also take a sign; isDigit alone accepts digits of
    // other scripts, hence the second test. A number too big for int, such as 2147483648, passes
    // here but fails in toInt.
    for (const QChar c : Text)
        if (!c.isDigit() || c.unicode() > '9')
            return -1;
    bool ok = false;
    const int value = Text.toInt(&ok);
    return ok ? value : -1;
}

TPlcDataType TypeOfLetter(QChar Letter)
{
    switch (Letter.unicode()) {
    case 'B':
        return TPlcDataType::plcByte;
    case 'W':
        return TPlcDataType::plcWord;
    case 'D':
        return TPlcDataType::plcDWord;
    case 'F':
    case 'G':
        return TPlcDataType::plcFloat;
    default:
        return TPlcDataType::plcNone;
    }
}

int IndexOf(TPlcDataType Type, int ByteAddress)
{
    // Converts a byte address to an element index: word 10 is element 5, double word or float 8 is
    // element 2, and a byte keeps its address.
    switch (Type) {
    case TPlcDataType::plcWord:
        return ByteAddress / 2;
    case TPlcDataType::plcDWord:
    case TPlcDataType::plcFloat:
        return ByteAddress / 4;
    default:
        return ByteAddress;
    }
}

// "byte.bit" (a bit) or a type letter and the byte address, as in the memory area and,
// after "DBX"/"DB?", in data blocks. False when the text does not follow that form.
bool ParseByteOrBit(const QString &Rest, bool BitNeedsX, TPlcAddress &A)
{
    if (Rest.isEmpty())
        return false;
    QString text = Rest;
    // In a data block an X marks the bit form, as in DBX4.3; elsewhere a leading digit does, as in
    // M4.3.
    const bool bitForm = BitNeedsX ? text.startsWith(QLatin1Char('X')) : text.front().isDigit();
    if (bitForm) {
        if (BitNeedsX)
            text = text.mid(1);
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return false;
        const int byte = PlcNumber(text.left(dot));
        const QString bitText = text.mid(dot + 1);
        if (byte < 0 || bitText.size() != 1 || !bitText.front().isDigit())
            return false;
        A.DataType = TPlcDataType::plcBit;
        A.Index = byte;
        A.Bit = bitText.front().digitValue();
        return true;
    }
    const TPlcDataType type = TypeOfLetter(text.front());
    const int byte = PlcNumber(text.mid(1));
    if (type == TPlcDataType::plcNone || byte < 0)
        return false;
    A.DataType = type;
    A.Index = IndexOf(type, byte);
    return true;
}

} // namespace

int TPlcAddress::ValidBits() const
{
    switch (DataType) {
    case TPlcDataType::plcBit:
        return 1;
    case TPlcDataType::plcByte:
        return 8;
    case TPlcDataType::plcWord:
        return 16;
    case TPlcDataType::plcDWord:
        return 32;
    default:
        return 0;
    }
}

TPlcAddress TPlcAddress::Parse(const QString &Text)
{
    QString s = Text;
    // Only the part after the first equals sign counts: "Name = mw 10" is cleaned up to "MW10",
    // which gives the memory area, type word and index 5.
    const qsizetype equals = s.indexOf(QLatin1Char('='));
    if (equals >= 0)
        s = s.mid(equals + 1);
    s = s.trimmed().remove(QLatin1Char(' ')).toUpper();

    TPlcAddress a;
    TPlcAddress invalid;
    if (s.isEmpty())
        return invalid;
    bool ok = false;
    if (s.startsWith(QLatin1String("DB"))) {
        const qsizetype dot = s.indexOf(QLatin1Char('.'));
        // For DB10.DBW4 the dot is at 4, so two characters give block 10; the rest, W4, becomes
        // word index 2.
        const int block = dot < 0 ? -1 : PlcNumber(s.mid(2, dot - 2));
        const QString rest = dot < 0 ? QString() : s.mid(dot + 1);
        if (block < 0 || !rest.startsWith(QLatin1String("DB")))
            return invalid;
        a.Kennung = block;
        ok = ParseByteOrBit(rest.mid(2), true, a);
    } else {
        switch (s.front().unicode()) {
        case 'A':
        case 'O':
            a.Kennung = AreaOutputs;
            ok = ParseByteOrBit(s.mid(1), false, a);
            break;
        case 'E':
        case 'I':
            a.Kennung = AreaInputs;
            ok = ParseByteOrBit(s.mid(1), false, a);
            break;
        case 'M':
            a.Kennung = AreaMemory;
            ok = ParseByteOrBit(s.mid(1), false, a);
            break;
        case 'T':
        case 'C':
        case 'Z':
            a.Kennung = s.front() == QLatin1Char('T') ? AreaTimers : AreaCounters;
            a.DataType = TPlcDataType::plcWord;
            // The number is the index itself here, not a byte address to be halved as for other
            // words.
            a.Index = PlcNumber(s.mid(1));
            ok = a.Index >= 0;
            break;
        default:
            break;
        }
    }
    return ok ? a : invalid;
}

TPlcValueTexts PlcIntegerTexts(qint64 Value)
{
    TPlcValueTexts t;
    t.Decimal = QString::number(Value);
    // Shows the low 32 bits, so -1 reads ffffffff, while the decimal text keeps the full value.
    t.Hex = QStringLiteral("%1").arg(quint32(Value), 8, 16, QLatin1Char('0'));
    // Light n shows bit n: value 5 turns on lights 0 and 2.
    for (int n = 0; n < 16; ++n)
        t.Lights[size_t(n)] = (Value >> n) & 1;
    return t;
}

TPlcValueTexts PlcFloatTexts(double Value)
{
    TPlcValueTexts t;
    // Fixed at four decimals, so 1.5 reads 1.5000; the hex text and lights keep their defaults.
    t.Decimal = QString::number(Value, 'f', 4);
    return t;
}
