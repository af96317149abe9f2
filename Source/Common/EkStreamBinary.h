#pragma once
// The value layer of the component stream: value kinds and the little-endian reader
// and writer of tagged values. Everything above (components, text form, XML form)
// is built on these two classes.

#include "Common/EkCommon.h"

#include <QByteArray>
#include <QString>

// The value kinds of the component stream, with their stored codes.
enum TValueType : quint8 {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
    vaDouble = 21
};
constexpr int cMaxValueType = vaDouble;

// Objects, lists and collections nest at most this deep in a stream (in every form):
// each level is read by recursion, and a file that nests deeper (a few bytes per level)
// would end the program on its stack. Real machine files nest a dozen levels.
constexpr int cMaxStreamDepth = 256;
// "Nesting deeper than 256 levels", the error of a stream that nests deeper.
QString StreamTooDeepText();

// One level of nesting while it lives, counted in Depth.
class TStreamLevel
{
public:
    explicit TStreamLevel(int &Depth)
        : FDepth(Depth)
    {
        ++FDepth;
    }
    ~TStreamLevel() { --FDepth; }
    TStreamLevel(const TStreamLevel &) = delete;
    TStreamLevel &operator=(const TStreamLevel &) = delete;
    bool TooDeep() const { return FDepth > cMaxStreamDepth; }

private:
    int &FDepth;
};

// Filer flags of an object's prefix byte (bit numbers).
enum TFilerFlag : quint8 { ffInherited = 0, ffChildPos = 1, ffInline = 2 };
using TFilerFlags = quint8; // bit set of TFilerFlag

// The signature that opens every binary component stream.
inline constexpr char cFilerSignature[] = "TPF0";

// "ungültiger Eigenschaftswert 1e400: Wert außerhalb von ±1e9", the error of a float of a
// stream that is no finite number within the readers' bound; Shown is the value as
// the stream gives it.
QString InvalidFloatText(const QString &Shown, const QString &Why);

// "vaInt8" for vaInt8; an empty text for codes outside the table.
QString ValueTypeName(int valueType);
// The code of a value-kind name, or -1.
int ValueTypeFromName(const QString &name);

// Stream content of the wrong kind or a value the reader cannot take.
class EStreamError : public Exception
{
public:
    using Exception::Exception;
};
// A malformed or truncated stream, or a value that does not fit its property.
class EReadError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};
// A read that asks for more bytes than the stream still holds: the data ends early (a
// file cut off), wherever the cut fell.
class EReadPastEnd : public EReadError
{
public:
    using EReadError::EReadError;
};
// A class name that no registered persistent class carries.
class EClassNotFound : public EStreamError
{
public:
    using EStreamError::EStreamError;
};
// A syntax error in the text form (the message names the line).
class EParserError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

// Text of the system's ANSI code page (Windows-1252) to and from QString.
QString AnsiToString(const QByteArray &bytes);
QByteArray StringToAnsi(const QString &text);

// Reads tagged values from a byte array. Every length and count taken from the data
// is checked against what is left before anything is allocated; running past the end
// raises EReadError("Stream read error").
class TEkBinaryReader
{
public:
    explicit TEkBinaryReader(const QByteArray &data, qsizetype position = 0);

    qsizetype Position() const { return FPos; }
    void SetPosition(qsizetype position);
    const QByteArray &Data() const { return FData; }
    qsizetype Size() const { return FData.size(); }
    qsizetype Remaining() const { return FData.size() - FPos; }
    bool AtEnd() const { return FPos >= FData.size(); }

    // Raw values.
    quint8 ReadByte();
    QByteArray ReadBytes(qint64 count);
    qint16 ReadInt16();
    quint16 ReadUInt16();
    qint32 ReadInt32();
    qint64 ReadInt64Raw();
    float ReadSingleRaw();
    double ReadDoubleRaw();
    Extended ReadExtendedRaw();
    // A length byte and that many UTF-8 bytes.
    QString ReadShortString();

    // Tagged values.
    TValueType NextValue() const; // peeks the next kind without consuming it
    TValueType ReadValue();
    bool EndOfList() const { return NextValue() == vaNull; }
    void ReadListEnd(); // consumes vaNull, anything else is an error
    void CheckValue(TValueType kind); // consumes a kind that must be `kind`
    qint64 ReadInteger(); // vaInt8/16/32/64
    Extended ReadFloat(); // vaExtended/vaDouble/vaSingle/vaCurrency/vaDate, integers
    QString ReadString(); // every string kind
    QString ReadIdent(); // vaIdent, vaFalse, vaTrue, vaNil, vaNull
    QByteArray ReadBinary(); // vaBinary: 32-bit count and bytes
    QStringList ReadSet(); // vaSet: names up to the empty name

    // Skips one complete value of any kind.
    void SkipValue();

private:
    void Need(qint64 count) const;

    const QByteArray &FData;
    qsizetype FPos = 0;
    int FSkipDepth = 0;
};

// Appends tagged values to a byte array.
class TEkBinaryWriter
{
public:
    explicit TEkBinaryWriter(QByteArray &data)
        : FData(data)
    {
    }

    QByteArray &Data() { return FData; }

    void WriteByte(quint8 value) { FData.append(char(value)); }
    void WriteBytes(const QByteArray &bytes) { FData.append(bytes); }
    void WriteInt16(qint16 value);
    void WriteUInt16(quint16 value);
    void WriteInt32(qint32 value);
    void WriteInt64Raw(qint64 value);
    void WriteSingleRaw(float value);
    void WriteDoubleRaw(double value);
    void WriteExtendedRaw(Extended value);
    // Length byte and UTF-8 bytes, cut to 255 bytes at a character boundary.
    void WriteShortString(const QString &text);

    void WriteValue(TValueType kind) { WriteByte(kind); }
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    // The smallest integer kind that holds the value.
    void WriteInteger(qint64 value);
    void WriteExtended(Extended value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    void WriteCurrency(qint64 scaledBy10000);
    void WriteDate(double days);
    // The string kind by content and length: vaString for ASCII up to 255 bytes,
    // vaLString for longer ASCII, vaUTF8String when the UTF-8 form takes fewer than
    // two bytes per character, vaWString otherwise.
    void WriteString(const QString &text);
    void WriteStringAs(TValueType kind, const QString &text);
    // "False", "True", "nil" and "Null" become their own kinds; others vaIdent.
    void WriteIdent(const QString &ident);
    void WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }
    void WriteBinary(const QByteArray &bytes);
    void WriteSet(const QStringList &names);

private:
    QByteArray &FData;
};
