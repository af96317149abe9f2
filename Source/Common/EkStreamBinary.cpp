/*
 * Turns values of the component stream into bytes and back: one byte for the kind, then the
 * content, with numbers in little-endian order. The reader moves a single position through the
 * data, and each read passes Need, which throws before the position moves beyond the end. The
 * tagged reads fetch the kind, decode what follows and, when the kind does not suit them, step
 * back onto it before they throw. The writer only appends; for integers, strings and names it
 * picks the kind from the value. SkipValue reuses the tagged reads and nests by recursion, limited
 * by a depth count.
 */
#include "Common/EkStreamBinary.h"

#include "Common/EkCodePage.h"
#include "Common/OvNumberRead.h"

#include <QCoreApplication>
#include <QStringList>
#include <charconv>
#include <cstring>

namespace
{

// Indexed by the stored code, so the order must follow TValueType exactly and the last entry must
// be that of cMaxValueType; a new kind needs its name here at the same place.
const char *const cValueTypeNames[]
    = { "vaNull", "vaList", "vaInt8", "vaInt16", "vaInt32", "vaExtended", "vaString", "vaIdent",
          "vaFalse", "vaTrue", "vaBinary", "vaSet", "vaLString", "vaNil", "vaCollection",
          "vaSingle", "vaCurrency", "vaDate", "vaWString", "vaInt64", "vaUTF8String", "vaDouble" };

QString ReadErrorText()
{
    return QCoreApplication::translate("EkStream", "Stream-Lesefehler");
}

template <typename T> T FromLittleEndian(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof(T)); // x86-64 is little-endian, like the stored files
    return value;
}

template <typename T> void AppendRaw(QByteArray &data, T value)
{
    data.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

} // namespace

QString StreamTooDeepText()
{
    return QCoreApplication::translate("EkStream", "Verschachtelung tiefer als %1 Ebenen")
        .arg(cMaxStreamDepth);
}

QString InvalidFloatText(const QString &Shown, const QString &Why)
{
    return QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert %1: %2").arg(Shown, Why);
}

QString ValueTypeName(int valueType)
{
    if (valueType < 0 || valueType > cMaxValueType)
        return {};
    return QString::fromLatin1(cValueTypeNames[valueType]);
}

int ValueTypeFromName(const QString &name)
{
    // The comparison respects case: "vaInt8" gives 2, "vaint8" gives -1.
    for (int i = 0; i <= cMaxValueType; ++i)
        if (name == QLatin1String(cValueTypeNames[i]))
            return i;
    return -1;
}

QString AnsiToString(const QByteArray &bytes)
{
    return DecodeWindows1252(bytes);
}

QByteArray StringToAnsi(const QString &text)
{
    return EncodeWindows1252(text);
}

// --- TEkBinaryReader -------------------------------------------------------------------

TEkBinaryReader::TEkBinaryReader(const QByteArray &data, qsizetype position)
    : FData(data)
    , FPos(position)
{
    // FData is a reference, so the byte array must outlive the reader and must not shrink while it
    // is read. A position equal to the size is valid and means the end.
    EK_ASSERT(position >= 0 && position <= data.size());
}

void TEkBinaryReader::SetPosition(qsizetype position)
{
    EK_ASSERT(position >= 0 && position <= FData.size());
    FPos = position;
}

void TEkBinaryReader::Need(qint64 count) const
{
    // Lengths from the data arrive here as signed numbers, so a negative one is refused like one
    // that is too large.
    if (count < 0 || count > Remaining())
        throw EReadError(ReadErrorText());
}

quint8 TEkBinaryReader::ReadByte()
{
    Need(1);
    return static_cast<quint8>(FData[FPos++]);
}

QByteArray TEkBinaryReader::ReadBytes(qint64 count)
{
    Need(count);
    QByteArray result = FData.mid(FPos, count);
    FPos += count;
    return result;
}

// Serves as the whole body of a raw read: it declares value and returns it, and the caller
// supplies the last semicolon.
#define EK_READ_RAW(T)                                                                             \
    Need(sizeof(T));                                                                               \
    const T value = FromLittleEndian<T>(FData.constData() + FPos);                                 \
    FPos += sizeof(T);                                                                             \
    return value

qint16 TEkBinaryReader::ReadInt16()
{
    EK_READ_RAW(qint16);
}
quint16 TEkBinaryReader::ReadUInt16()
{
    EK_READ_RAW(quint16);
}
qint32 TEkBinaryReader::ReadInt32()
{
    EK_READ_RAW(qint32);
}
qint64 TEkBinaryReader::ReadInt64Raw()
{
    EK_READ_RAW(qint64);
}
float TEkBinaryReader::ReadSingleRaw()
{
    EK_READ_RAW(float);
}
double TEkBinaryReader::ReadDoubleRaw()
{
    EK_READ_RAW(double);
}
#undef EK_READ_RAW

Extended TEkBinaryReader::ReadExtendedRaw()
{
    Need(10);
    // Zeroed first because only ten bytes are copied in; the rest of the object would otherwise
    // stay undefined.
    Extended value = 0;
    std::memcpy(&value, FData.constData() + FPos, 10); // x87 extended: the 10 value bytes
    FPos += 10;
    return value;
}

QString TEkBinaryReader::ReadShortString()
{
    const int length = ReadByte();
    return QString::fromUtf8(ReadBytes(length));
}

TValueType TEkBinaryReader::NextValue() const
{
    Need(1);
    // The byte is passed on as it is, even when it is no known kind: the text conversion peeks an
    // object's prefix byte this way, and a switch over kinds needs its default.
    const auto kind = static_cast<quint8>(FData[FPos]);
    return static_cast<TValueType>(kind);
}

TValueType TEkBinaryReader::ReadValue()
{
    return static_cast<TValueType>(ReadByte());
}

void TEkBinaryReader::ReadListEnd()
{
    CheckValue(vaNull);
}

void TEkBinaryReader::CheckValue(TValueType kind)
{
    if (ReadValue() != kind) {
        // Back onto the kind byte, so that Position() points at the offending value and the caller
        // can try another read.
        --FPos;
        throw EReadError(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
    }
}

qint64 TEkBinaryReader::ReadInteger()
{
    switch (ReadValue()) {
    case vaInt8:
        // The cast to qint8 restores the sign: the byte 0xFE is -2, not 254.
        return static_cast<qint8>(ReadByte());
    case vaInt16:
        return ReadInt16();
    case vaInt32:
        return ReadInt32();
    case vaInt64:
        return ReadInt64Raw();
    default:
        --FPos;
        throw EReadError(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
    }
}

Extended TEkBinaryReader::ReadFloat()
{
    // Remembers the kind byte, since a refused number is noticed only after its content has been
    // consumed.
    const qsizetype start = FPos;
    Extended value = 0;
    switch (NextValue()) {
    case vaExtended:
        ReadValue();
        value = ReadExtendedRaw();
        break;
    case vaDouble:
    case vaDate:
        ReadValue();
        value = ReadDoubleRaw();
        break;
    case vaSingle:
        ReadValue();
        value = ReadSingleRaw();
        break;
    case vaCurrency:
        ReadValue();
        // The stored integer counts ten-thousandths: 12345 becomes 1.2345.
        value = static_cast<Extended>(ReadInt64Raw()) / 10000;
        break;
    default:
        // The remaining kinds go to ReadInteger, which throws for those that are no integer; an
        // integer then passes the same check as a float.
        value = static_cast<Extended>(ReadInteger());
        break;
    }
    // A NaN or infinity of ten bytes, or a value such as 1e308, is no measure of any
    // machine, tool or palette: it would reach generation as it stands.
    const TNumberRead read = CheckNumber(value);
    if (!read.Ok()) {
        FPos = start;
        char text[64];
        const auto shown = std::to_chars(text, text + sizeof text, value);
        throw EReadError(InvalidFloatText(QString::fromLatin1(text, shown.ptr - text), NumberFaultText(read)));
    }
    return value;
}

QString TEkBinaryReader::ReadString()
{
    switch (ReadValue()) {
    case vaString: {
        const int length = ReadByte();
        return AnsiToString(ReadBytes(length));
    }
    case vaLString: {
        const qint32 length = ReadInt32();
        return AnsiToString(ReadBytes(length));
    }
    case vaUTF8String: {
        const qint32 length = ReadInt32();
        return QString::fromUtf8(ReadBytes(length));
    }
    case vaWString: {
        const qint32 count = ReadInt32();
        // Multiplied as qint64, because a count of 0x40000000 would already overflow 32 bits. A
        // negative count must stop here as well, since fromUtf16 takes -1 to mean a text ended by
        // a zero.
        Need(qint64(count) * 2);
        const QByteArray bytes = ReadBytes(qint64(count) * 2);
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), count);
    }
    default:
        --FPos;
        throw EReadError(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
    }
}

QString TEkBinaryReader::ReadIdent()
{
    // Constants come back as the words the text form uses, so WriteIdent turns them into the same
    // kinds again.
    switch (ReadValue()) {
    case vaIdent:
        return ReadShortString();
    case vaFalse:
        return QStringLiteral("False");
    case vaTrue:
        return QStringLiteral("True");
    case vaNil:
        return QStringLiteral("nil");
    case vaNull:
        return QStringLiteral("Null");
    default:
        --FPos;
        throw EReadError(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
    }
}

QByteArray TEkBinaryReader::ReadBinary()
{
    CheckValue(vaBinary);
    const qint32 count = ReadInt32();
    return ReadBytes(count);
}

QStringList TEkBinaryReader::ReadSet()
{
    CheckValue(vaSet);
    QStringList names;
    // Each name starts with its length, so the zero byte that ends the set reads as an empty name:
    // the bytes 11, 1, 'A', 0 are the set [A].
    for (;;) {
        const QString name = ReadShortString();
        if (name.isEmpty())
            break;
        names.append(name);
    }
    return names;
}

void TEkBinaryReader::SkipValue()
{
    // Counts this call and is undone on every way out, also by an exception, so FSkipDepth is back
    // at its old value afterwards.
    const TStreamLevel level(FSkipDepth);
    if (level.TooDeep())
        throw EReadError(StreamTooDeepText());
    switch (NextValue()) {
    case vaList:
        ReadValue();
        while (!EndOfList())
            SkipValue();
        ReadListEnd();
        break;
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        ReadInteger();
        break;
    case vaExtended:
    case vaDouble:
    case vaDate:
    case vaSingle:
    case vaCurrency:
        // Skipping decodes the number as well, so a float that ReadFloat refuses raises an error
        // here too.
        ReadFloat();
        break;
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        ReadString();
        break;
    case vaIdent:
    case vaFalse:
    case vaTrue:
    case vaNil:
    case vaNull:
        ReadIdent();
        break;
    case vaBinary:
        ReadBinary();
        break;
    case vaSet:
        ReadSet();
        break;
    case vaCollection:
        ReadValue();
        while (!EndOfList()) {
            if (NextValue() == vaInt8 || NextValue() == vaInt16 || NextValue() == vaInt32)
                ReadInteger();
            CheckValue(vaList);
            // Property names begin with their length byte, and a length of zero equals vaNull, so
            // the same test finds the end of the properties.
            while (!EndOfList()) {
                ReadShortString();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        break;
    default:
        throw EReadError(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
    }
}

// --- TEkBinaryWriter -------------------------------------------------------------------

void TEkBinaryWriter::WriteInt16(qint16 value)
{
    AppendRaw(FData, value);
}
void TEkBinaryWriter::WriteUInt16(quint16 value)
{
    AppendRaw(FData, value);
}
void TEkBinaryWriter::WriteInt32(qint32 value)
{
    AppendRaw(FData, value);
}
void TEkBinaryWriter::WriteInt64Raw(qint64 value)
{
    AppendRaw(FData, value);
}
void TEkBinaryWriter::WriteSingleRaw(float value)
{
    AppendRaw(FData, value);
}
void TEkBinaryWriter::WriteDoubleRaw(double value)
{
    AppendRaw(FData, value);
}

void TEkBinaryWriter::WriteExtendedRaw(Extended value)
{
    // Only the ten value bytes are stored; what an Extended holds beyond them in memory is padding
    // without fixed content.
    char bytes[16] = {};
    std::memcpy(bytes, &value, 10);
    FData.append(bytes, 10);
}

void TEkBinaryWriter::WriteShortString(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > 255) {
        // Cut before a continuation byte so that no character is split.
        qsizetype cut = 255;
        // bytes[cut] is the first byte dropped. With 254 ASCII letters and an "ä", byte 255 is the
        // second half of the "ä", so cut goes down to 254 and the whole letter is left out.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    WriteByte(static_cast<quint8>(bytes.size()));
    FData.append(bytes);
}

void TEkBinaryWriter::WriteInteger(qint64 value)
{
    // Tried from the narrowest range up: 127 takes vaInt8, 128 takes vaInt16 and 40000 takes
    // vaInt32.
    if (value >= -128 && value <= 127) {
        WriteValue(vaInt8);
        WriteByte(static_cast<quint8>(static_cast<qint8>(value)));
    } else if (value >= -32768 && value <= 32767) {
        WriteValue(vaInt16);
        WriteInt16(static_cast<qint16>(value));
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        WriteValue(vaInt32);
        WriteInt32(static_cast<qint32>(value));
    } else {
        WriteValue(vaInt64);
        WriteInt64Raw(value);
    }
}

void TEkBinaryWriter::WriteExtended(Extended value)
{
    WriteValue(vaExtended);
    WriteExtendedRaw(value);
}

void TEkBinaryWriter::WriteSingle(float value)
{
    WriteValue(vaSingle);
    WriteSingleRaw(value);
}

void TEkBinaryWriter::WriteDouble(double value)
{
    WriteValue(vaDouble);
    WriteDoubleRaw(value);
}

void TEkBinaryWriter::WriteCurrency(qint64 scaledBy10000)
{
    WriteValue(vaCurrency);
    WriteInt64Raw(scaledBy10000);
}

void TEkBinaryWriter::WriteDate(double days)
{
    WriteValue(vaDate);
    WriteDoubleRaw(days);
}

void TEkBinaryWriter::WriteString(const QString &text)
{
    // ASCII has the same bytes in Windows-1252 and UTF-8, so only such text goes into the ANSI
    // kinds and no character can be lost. Otherwise the sizes decide: "äb" takes 3 bytes in UTF-8
    // against 4 in UTF-16 and becomes vaUTF8String, while "ä" takes 2 against 2 and becomes
    // vaWString.
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() > 127) {
            ascii = false;
            break;
        }
    if (ascii)
        WriteStringAs(text.size() <= 255 ? vaString : vaLString, text);
    else if (text.toUtf8().size() < 2 * text.size())
        WriteStringAs(vaUTF8String, text);
    else
        WriteStringAs(vaWString, text);
}

void TEkBinaryWriter::WriteStringAs(TValueType kind, const QString &text)
{
    switch (kind) {
    case vaString: {
        const QByteArray bytes = StringToAnsi(text);
        EK_ASSERT(bytes.size() <= 255);
        WriteValue(vaString);
        WriteByte(static_cast<quint8>(bytes.size()));
        FData.append(bytes);
        break;
    }
    case vaLString: {
        const QByteArray bytes = StringToAnsi(text);
        WriteValue(vaLString);
        WriteInt32(static_cast<qint32>(bytes.size()));
        FData.append(bytes);
        break;
    }
    case vaUTF8String: {
        const QByteArray bytes = text.toUtf8();
        WriteValue(vaUTF8String);
        WriteInt32(static_cast<qint32>(bytes.size()));
        FData.append(bytes);
        break;
    }
    case vaWString:
        WriteValue(vaWString);
        WriteInt32(static_cast<qint32>(text.size()));
        // The count above is in UTF-16 units, the length here in bytes, hence the factor of two.
        FData.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        break;
    default:
        EK_ASSERT(false);
    }
}

void TEkBinaryWriter::WriteIdent(const QString &ident)
{
    // Compared without case, so "TRUE" is stored as vaTrue and reads back as "True".
    if (ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        WriteValue(vaFalse);
    else if (ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        WriteValue(vaTrue);
    else if (ident.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
        WriteValue(vaNil);
    else if (ident.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        WriteValue(vaNull);
    else {
        WriteValue(vaIdent);
        WriteShortString(ident);
    }
}

void TEkBinaryWriter::WriteBinary(const QByteArray &bytes)
{
    WriteValue(vaBinary);
    WriteInt32(static_cast<qint32>(bytes.size()));
    FData.append(bytes);
}

void TEkBinaryWriter::WriteSet(const QStringList &names)
{
    WriteValue(vaSet);
    for (const QString &name : names)
        WriteShortString(name);
    // The empty name is the end mark that ReadSet looks for, so the entries of names must not be
    // empty themselves.
    WriteShortString(QString());
}
