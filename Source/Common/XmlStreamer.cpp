/*
 * Converts a component stream into XML elements and back, using the binary stream form as the
 * middle step in both directions. One converter walks the binary tokens and builds nested
 * elements; the other walks the elements and writes the tokens in the matching order, so a change
 * to one side needs its counterpart on the other. Both recurse through objects, lists and
 * collections, and a depth count in the converter stops nesting that goes too deep. Small helpers
 * turn element text into numbers and dates, and their failures name the object, the property and,
 * where known, the line.
 */
#include "Common/XmlStreamer.h"

#include "Common/EkComponentStream.h"
#include "Common/EkStreamText.h"
#include "Common/OvNumberRead.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDomDocument>
#include <QStringList>
#include <charconv>
#include <cmath>

namespace
{

// The position in this table is the flag's bit number: both converters test 1 << index against it.
// Reordering the names would change the meaning of files already written. Flags of 5 set bits 0
// and 2 and are written as "ffInherited, ffInline".
const char *const cFlagNames[] = { "ffInherited", "ffChildPos", "ffInline" };

// The shortest text that reads back to the same value, without regard to the locale.
template <typename T> QString FloatText(T value)
{
    // std::to_chars writes no terminating zero, so the length comes from result.ptr. The overload
    // follows T, which matters for a float: 0.1f gives "0.1", while the same value widened to
    // double first would give 0.10000000149011612.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// A value of an element that does not read as its kind: the object, the property, the
// value and the element's line are named.
[[noreturn]] void Invalid(const QDomElement &element, const QString &objectName,
    const QString &propName, const QString &why)
{
    // QDom knows a line number only for nodes that came out of parsing. For an element built in
    // memory it is -1, and the message then goes out without a line.
    const int line = element.lineNumber();
    const QString told = line > 0 ? QCoreApplication::translate("EkStream", "%1 in Zeile %2").arg(why).arg(line) : why;
    throw EParserError(QCoreApplication::translate("EkStream", "Fehler beim Lesen von %1.%2: %3").arg(objectName, propName, told));
}

// Keeps a faulty value from flooding the message: up to 40 characters are shown whole, a longer
// text is cut after the 40th and ends in three dots.
QString ShownText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.size() <= 40 ? trimmed : trimmed.left(40) + QStringLiteral("...");
}

// Text that holds no number gets the general message; the other faults get a message built from
// what the number reader found. Invalid does not return, so the second call is reached only for
// those other faults and no value has to be returned after it.
Extended ParseFloat(const QDomElement &element, const QString &objectName, const QString &propName)
{
    const QString text = element.text();
    const TNumberRead read = ReadNumber(text);
    if (read.Ok())
        return read.Value;
    if (read.Fault == TNumberFault::NoNumber)
        Invalid(element, objectName, propName,
            QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert '%1'").arg(ShownText(text)));
    Invalid(element, objectName, propName, InvalidFloatText(ShownText(text), NumberFaultText(read)));
}

qint64 ParseInteger(const QDomElement &element, const QString &objectName, const QString &propName)
{
    const QString text = element.text();
    bool ok = false;
    // The conversion ignores the locale and fails on empty text, on fractions and on values that
    // do not fit 64 bits: " 42 " gives 42, while "4.5" and "" are rejected.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        Invalid(element, objectName, propName,
            QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert '%1'").arg(ShownText(text)));
    return value;
}

const QDate cXmlDelphiEpoch(1899, 12, 30);

QString DateText(double days)
{
    const double whole = std::floor(days);
    const auto msecs = static_cast<int>(std::llround((days - whole) * 86400000.0));
    // A fraction just below 1 can round up to 86400000 ms, which is no valid time of day; the
    // limit keeps it at the last millisecond of the same day.
    const QDateTime dateTime(cXmlDelphiEpoch.addDays(static_cast<qint64>(whole)),
        QTime::fromMSecsSinceStartOfDay(std::min(msecs, 86399999)));
    return dateTime.toString(msecs % 1000 ? Qt::ISODateWithMs : Qt::ISODate);
}

// The inverse of DateText: days since the epoch plus the part of the day gone by, so
// "1900-01-01T12:00:00" gives 2 + 0.5 = 2.5. For an earlier date the day count is negative and the
// time is still added to it, which matches the std::floor there.
double DateDays(const QDomElement &element, const QString &objectName, const QString &propName)
{
    const QString text = element.text();
    const QDateTime dateTime = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!dateTime.isValid())
        Invalid(element, objectName, propName,
            QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert '%1'").arg(ShownText(text)));
    return double(cXmlDelphiEpoch.daysTo(dateTime.date()))
        + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

// Binary stream to elements.
class TBinToNode
{
public:
    explicit TBinToNode(const QByteArray &binary)
        : FBin(binary)
    {
    }

    // The target has to belong to a document, because the new elements are created by its owner
    // document. They are attached before they are filled, so an exception half way leaves the
    // target partly built.
    void Convert(QDomElement &target)
    {
        if (FBin.Remaining() < 4 || FBin.ReadBytes(4) != QByteArray(cFilerSignature, 4))
            throw EStreamError(QCoreApplication::translate("EkStream", "ungültiges Datenformat"));
        ConvertObject(target);
    }

private:
    // Reads one object in stream order: optional flag prefix, class name, object name, properties
    // up to a list end, child objects up to a second list end. Both ends have to be consumed even
    // when the lists are empty; otherwise the parent would take the leftover marker for the end of
    // its own list.
    void ConvertObject(QDomElement &element)
    {
        const TStreamLevel level(FDepth);
        if (level.TooDeep())
            throw EReadError(StreamTooDeepText());
        TFilerFlags flags = 0;
        int position = -1;
        // A high nibble of F marks the optional prefix byte, and its low nibble holds the flags:
        // 0xF4 gives flags 4. Without a prefix the byte seen here already belongs to the class
        // name, so it is only looked at and not consumed.
        if ((static_cast<quint8>(FBin.NextValue()) & 0xF0) == 0xF0) {
            flags = FBin.ReadByte() & 0x0F;
            if (flags & (1 << ffChildPos))
                position = static_cast<int>(FBin.ReadInteger());
        }
        const QString className = FBin.ReadShortString();
        const QString objectName = FBin.ReadShortString();
        // Error messages need a name even for an object without one, so its class stands in.
        const QString displayName = objectName.isEmpty() ? className : objectName;
        element.setTagName(QStringLiteral("object"));
        QStringList flagNames;
        for (int bit = 0; bit < 3; ++bit)
            if (flags & (1 << bit))
                flagNames.append(QLatin1String(cFlagNames[bit]));
        element.setAttribute(QStringLiteral("flags"), flagNames.join(QStringLiteral(", ")));
        element.setAttribute(QStringLiteral("name"), objectName);
        element.setAttribute(QStringLiteral("class"), className);
        if (flags & (1 << ffChildPos))
            element.setAttribute(QStringLiteral("index"), position);
        QDomDocument document = element.ownerDocument();
        while (!FBin.EndOfList()) {
            const QString propName = FBin.ReadShortString();
            QDomElement prop = document.createElement(QStringLiteral("prop"));
            element.appendChild(prop);
            prop.setAttribute(QStringLiteral("name"), propName);
            ConvertValue(prop, displayName, propName);
        }
        FBin.ReadListEnd();
        while (!FBin.EndOfList()) {
            QDomElement child = document.createElement(QStringLiteral("object"));
            element.appendChild(child);
            ConvertObject(child);
        }
        FBin.ReadListEnd();
    }

    static void SetText(QDomElement &element, const QString &text)
    {
        element.appendChild(element.ownerDocument().createTextNode(text));
    }

    // NextValue only looks ahead. The branches that read raw data or walk a list take the type
    // byte with ReadValue first; ReadInteger, ReadString, ReadIdent, ReadBinary and ReadSet are
    // called with the type byte still in place. Mixing the two ways up would shift everything read
    // afterwards.
    void ConvertValue(QDomElement &element, const QString &objectName, const QString &propName)
    {
        const TStreamLevel level(FDepth);
        if (level.TooDeep())
            throw EReadError(StreamTooDeepText());
        const int kind = FBin.NextValue();
        if (kind > cMaxValueType)
            throw EReadError(
                QCoreApplication::translate("EkStream", "Fehler beim Lesen von %1.%2: %3")
                    .arg(objectName, propName)
                    .arg(kind));
        element.setAttribute(QStringLiteral("type"), ValueTypeName(kind));
        QDomDocument document = element.ownerDocument();
        switch (kind) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil:
            FBin.ReadValue();
            break;
        case vaList:
            FBin.ReadValue();
            while (!FBin.EndOfList()) {
                QDomElement item = document.createElement(QStringLiteral("item"));
                element.appendChild(item);
                ConvertValue(item, objectName, propName);
            }
            FBin.ReadListEnd();
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            SetText(element, QString::number(FBin.ReadInteger()));
            break;
        case vaExtended: {
            FBin.ReadValue();
            Extended value = FBin.ReadExtendedRaw();
            // Magnitudes up to the limit are written as plain 0, which also turns a negative zero
            // into 0. The limit depends on the type: 1e-16 here, 1e-12 for a double and 1e-4 for a
            // single.
            if (std::fabs(value) <= 1e-16L)
                value = 0;
            SetText(element, FloatText(value));
            break;
        }
        case vaDouble: {
            FBin.ReadValue();
            double value = FBin.ReadDoubleRaw();
            if (std::fabs(value) <= 1e-12)
                value = 0;
            SetText(element, FloatText(value));
            break;
        }
        case vaSingle: {
            FBin.ReadValue();
            float value = FBin.ReadSingleRaw();
            if (std::fabs(value) <= 1e-4f)
                value = 0;
            SetText(element, FloatText(value));
            break;
        }
        case vaCurrency: {
            FBin.ReadValue();
            // Currency is stored as a whole number of ten-thousandths: 123400 becomes 12.34. The
            // cast has to come before the division, since an integer division would drop the
            // decimals.
            Extended value = static_cast<Extended>(FBin.ReadInt64Raw()) / 10000;
            if (std::fabs(value) <= 1e-16L)
                value = 0;
            SetText(element, FloatText(value));
            break;
        }
        case vaDate:
            FBin.ReadValue();
            SetText(element, DateText(FBin.ReadDoubleRaw()));
            break;
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            SetText(element, FBin.ReadString());
            break;
        case vaIdent:
            SetText(element, FBin.ReadIdent());
            break;
        case vaBinary:
            SetText(element, QString::fromLatin1(FBin.ReadBinary().toHex().toUpper()));
            break;
        case vaSet:
            SetText(element,
                QLatin1Char('[') + FBin.ReadSet().join(QStringLiteral(", ")) + QLatin1Char(']'));
            break;
        case vaCollection:
            FBin.ReadValue();
            while (!FBin.EndOfList()) {
                QDomElement item = document.createElement(QStringLiteral("item"));
                element.appendChild(item);
                // An item may carry an index in front of its property list. An integer type at
                // this place means the index is there and is read first; after that the list start
                // has to follow in either case.
                const TValueType next = FBin.NextValue();
                if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                    item.setAttribute(QStringLiteral("index"), FBin.ReadInteger());
                FBin.CheckValue(vaList);
                while (!FBin.EndOfList()) {
                    const QString itemProp = FBin.ReadShortString();
                    QDomElement prop = document.createElement(QStringLiteral("prop"));
                    item.appendChild(prop);
                    prop.setAttribute(QStringLiteral("name"), itemProp);
                    ConvertValue(prop, objectName, itemProp);
                }
                FBin.ReadListEnd();
            }
            FBin.ReadListEnd();
            break;
        }
    }

    TEkBinaryReader FBin;
    int FDepth = 0; // objects, lists and collections being converted
};

// Elements to binary stream.
class TNodeToBin
{
public:
    explicit TNodeToBin(QByteArray &out)
        : FOut(out)
    {
    }

    void Convert(const QDomElement &source)
    {
        FOut.WriteBytes(QByteArray(cFilerSignature, 4));
        ConvertObject(source);
    }

private:
    // Takes direct children only, in document order. Since an object asks for its "prop" elements
    // first and for its "object" elements afterwards, the stream gets the properties before the
    // child objects even when the XML mixes them.
    static QList<QDomElement> Children(const QDomElement &element, const QString &tag)
    {
        QList<QDomElement> result;
        for (QDomElement child = element.firstChildElement(tag); !child.isNull();
             child = child.nextSiblingElement(tag))
            result.append(child);
        return result;
    }

    void ConvertObject(const QDomElement &element)
    {
        const TStreamLevel level(FDepth);
        if (level.TooDeep())
            throw EParserError(StreamTooDeepText());
        const QString className = element.attribute(QStringLiteral("class"));
        const QString objectName = element.attribute(QStringLiteral("name"));
        bool hasIndex = false;
        const int index = element.attribute(QStringLiteral("index")).toInt(&hasIndex);
        TFilerFlags flags = 0;
        // Names are compared after trimming, so blanks around the commas do not matter. A name
        // that is not in the table sets no bit.
        for (const QString &part :
            element.attribute(QStringLiteral("flags")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            for (int bit = 0; bit < 3; ++bit)
                if (part.trimmed() == QLatin1String(cFlagNames[bit]))
                    flags |= 1 << bit;
        // The prefix byte goes out only when a flag is set; the reader recognises it by the high
        // nibble. With ffChildPos the reader expects a position next, so a missing or unreadable
        // index is written as -1 and not left out.
        if (flags != 0) {
            FOut.WriteByte(0xF0 | flags);
            if (flags & (1 << ffChildPos))
                FOut.WriteInteger(hasIndex ? index : -1);
        }
        FOut.WriteShortString(className);
        FOut.WriteShortString(objectName);
        const QString displayName = objectName.isEmpty() ? className : objectName;
        for (const QDomElement &prop : Children(element, QStringLiteral("prop"))) {
            const QString name = prop.attribute(QStringLiteral("name"));
            FOut.WriteShortString(name);
            ConvertValue(prop, displayName, name);
        }
        FOut.WriteListEnd();
        for (const QDomElement &child : Children(element, QStringLiteral("object")))
            ConvertObject(child);
        FOut.WriteListEnd();
    }

    // The type attribute chooses the writer. The integer types share one call that is given only
    // the value, and extended and double share another, so the width named in the XML is not
    // passed on. Items of a list recurse under the name of their property, so that an error inside
    // them can still be placed.
    void ConvertValue(
        const QDomElement &element, const QString &objectName, const QString &propName)
    {
        const TStreamLevel level(FDepth);
        if (level.TooDeep())
            throw EParserError(StreamTooDeepText());
        const QString typeName = element.attribute(QStringLiteral("type"));
        const int kind = ValueTypeFromName(typeName);
        const QString text = element.text();
        switch (kind) {
        case vaNull:
            FOut.WriteIdent(QStringLiteral("Null"));
            return;
        case vaFalse:
            FOut.WriteIdent(QStringLiteral("False"));
            return;
        case vaTrue:
            FOut.WriteIdent(QStringLiteral("True"));
            return;
        case vaNil:
            FOut.WriteIdent(QStringLiteral("nil"));
            return;
        case vaList:
            FOut.WriteListBegin();
            for (const QDomElement &item : Children(element, QStringLiteral("item")))
                ConvertValue(item, objectName, propName);
            FOut.WriteListEnd();
            return;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            FOut.WriteInteger(ParseInteger(element, objectName, propName));
            return;
        case vaExtended:
        case vaDouble:
            FOut.WriteExtended(ParseFloat(element, objectName, propName));
            return;
        case vaSingle:
            FOut.WriteSingle(static_cast<float>(ParseFloat(element, objectName, propName)));
            return;
        case vaCurrency:
            // Back to ten-thousandths: 12.34 becomes 123400. Rounding matters because the product
            // may land just below the whole number, and a plain cast would then lose one unit.
            FOut.WriteCurrency(static_cast<qint64>(std::llround(ParseFloat(element, objectName, propName) * 10000)));
            return;
        case vaDate:
            FOut.WriteDate(DateDays(element, objectName, propName));
            return;
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            FOut.WriteString(text);
            return;
        case vaIdent:
            FOut.WriteIdent(text);
            return;
        case vaBinary:
            FOut.WriteBinary(DecodeHex(text));
            return;
        case vaSet: {
            const QString trimmed = text.trimmed();
            EK_ASSERT(trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('['))
                && trimmed.endsWith(QLatin1Char(']')));
            QStringList names;
            // Blanks and empty parts between the commas are dropped: "[a, b]" gives the names a
            // and b, "[ ]" gives an empty set.
            for (const QString &name : trimmed.mid(1, trimmed.size() - 2)
                                           .trimmed()
                                           .split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!name.trimmed().isEmpty())
                    names.append(name.trimmed());
            FOut.WriteSet(names);
            return;
        }
        case vaCollection:
            // Each item writes its own list start and end, and one more list end closes the
            // collection. The index goes in front of the item's list and only when the attribute
            // reads as a number, which is how the reader tells the two forms apart.
            FOut.WriteValue(vaCollection);
            for (const QDomElement &item : Children(element, QStringLiteral("item"))) {
                bool hasIndex = false;
                const int index = item.attribute(QStringLiteral("index")).toInt(&hasIndex);
                if (hasIndex)
                    FOut.WriteInteger(index);
                FOut.WriteListBegin();
                for (const QDomElement &prop : Children(item, QStringLiteral("prop"))) {
                    const QString name = prop.attribute(QStringLiteral("name"));
                    FOut.WriteShortString(name);
                    ConvertValue(prop, objectName, name);
                }
                FOut.WriteListEnd();
            }
            FOut.WriteListEnd();
            return;
        default:
            throw EReadError(
                QCoreApplication::translate("EkStream", "Fehler beim Lesen von %1.%2: %3")
                    .arg(objectName, propName, typeName));
        }
    }

    // Hexadecimal digits, two per byte, decoded in chunks of up to 256 bytes.
    static QByteArray DecodeHex(const QString &text)
    {
        const QByteArray digits = text.trimmed().toLatin1();
        QByteArray bytes;
        constexpr qsizetype cChunk = 512; // hexadecimal digits per chunk
        for (qsizetype at = 0; at < digits.size(); at += cChunk) {
            const QByteArray chunk = digits.mid(at, cChunk);
            // The chunk size is even, so only the last chunk can have an odd length: 514 digits
            // make chunks of 512 and 2, that is 256 bytes and 1 byte.
            if (chunk.size() % 2 != 0)
                throw EParserError(QCoreApplication::translate("EkStream", "ungültiger Binärwert"));
            // QByteArray::fromHex skips characters that are no hexadecimal digits, so a typing
            // error would shorten the data without notice. The check therefore has to come before
            // the decoding.
            for (const char c : chunk)
                if (!std::isxdigit(static_cast<unsigned char>(c)))
                    throw EParserError(
                        QCoreApplication::translate("EkStream", "ungültiger Binärwert"));
            bytes.append(QByteArray::fromHex(chunk));
        }
        return bytes;
    }

    TEkBinaryWriter FOut;
    int FDepth = 0; // objects, lists and collections being converted
};

} // namespace

void TXmlStreamer::ComponentToNode(QObject &component, QDomElement &target)
{
    StreamToNode(ComponentToData(component), target);
}

void TXmlStreamer::ComponentFromNode(QObject &component, const QDomElement &source)
{
    ComponentFromData(NodeToStream(source), component);
}

std::unique_ptr<QObject> TXmlStreamer::ComponentFromNode(const QDomElement &source)
{
    return ComponentFromData(NodeToStream(source));
}

void TXmlStreamer::StreamToNode(const QByteArray &input, QDomElement &target)
{
    switch (TestStreamFormat(input)) {
    case TStreamOriginalFormat::sofBinary:
        TBinToNode(input).Convert(target);
        return;
    case TStreamOriginalFormat::sofText:
        // The text form is brought into binary form first, so that one reader serves both. The
        // temporary array lives until the whole statement ends, which covers the conversion.
        TBinToNode(ObjectTextToBinary(input)).Convert(target);
        return;
    default:
        throw EStreamError(QCoreApplication::translate("EkStream", "ungültiges Datenformat"));
    }
}

QByteArray TXmlStreamer::NodeToStream(const QDomElement &source, bool asText)
{
    QByteArray binary;
    TNodeToBin converter(binary);
    converter.Convert(source);
    return asText ? ObjectBinaryToText(binary) : binary;
}
