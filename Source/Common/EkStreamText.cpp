/*
 * Converts a binary component stream to its text form and back. Both directions descend
 * recursively through the same grammar of objects, properties and values: TBinaryToText pulls
 * values from a TEkBinaryReader and appends indented text, while TTextToBinary works with one
 * token of lookahead and appends to a TEkBinaryWriter. Each converter object serves a single
 * conversion and counts nested objects and values together towards the nesting limit. While text
 * is converted, the offset and line of every property can be recorded, and StreamLineAt later
 * finds the line for a position in the binary data.
 */
#include "Common/EkStreamText.h"

#include "Common/EkStreamBinary.h"
#include "Common/OvNumberRead.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace
{

constexpr int cLineLength = 64; // characters of a string per text line
constexpr int cBytesPerLine = 32; // bytes of binary data per text line

// Fixed notation with 18 decimals and a point, as the text form stores floats.
QByteArray FormatExtended(Extended value)
{
    // std::to_chars ignores the C locale, which a GUI program takes from the user.
    char buffer[128];
    // Below 1e18 the fixed form needs at most 18 digits, a point and 18 decimals besides the sign,
    // which fits the buffer: 1.5 becomes 1.500000000000000000. Larger values would grow with their
    // size and take the scientific form.
    const bool fixed = std::isfinite(value) && std::fabs(value) < 1e18L;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
        fixed ? std::chars_format::fixed : std::chars_format::scientific, 18);
    return QByteArray(buffer, result.ptr - buffer);
}

template <typename T> QByteArray Shortest(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

// Writes the text while reading the binary data once from front to back. FLevel is only the
// indentation and FDepth only the recursion; they differ, because a collection item indents
// without counting and a plain value counts without indenting. The binary data must outlive the
// object, as the reader keeps a reference to it.
class TBinaryToText
{
public:
    explicit TBinaryToText(const QByteArray &binary)
        : FBin(binary)
    {
    }

    QByteArray Convert()
    {
        // The length is tested first so that data shorter than the signature is reported as a
        // wrong format and not as a read error.
        if (FBin.Remaining() < 4 || FBin.ReadBytes(4) != QByteArray(cFilerSignature, 4))
            throw EStreamError(QCoreApplication::translate("EkStream", "ungültiges Datenformat"));
        ConvertObject();
        return FOut;
    }

private:
    void Indent() { FOut.append(QByteArray(FLevel * 2, ' ')); }
    void NewLine()
    {
        FOut.append("\r\n");
        Indent();
    }

    void ConvertObject()
    {
        const TStreamLevel level(FDepth);
        if (level.TooDeep())
            throw EReadError(StreamTooDeepText());
        TFilerFlags flags = 0;
        int position = -1;
        // An object starts either with a prefix byte, whose upper four bits are set, or directly
        // with the length of its class name, so the byte is only peeked. 0xF2 means flags 2, which
        // is ffChildPos, and a tagged integer with the position follows.
        if ((static_cast<quint8>(FBin.NextValue()) & 0xF0) == 0xF0) {
            flags = FBin.ReadByte() & 0x0F;
            if (flags & (1 << ffChildPos))
                position = static_cast<int>(FBin.ReadInteger());
        }
        const QString className = FBin.ReadShortString();
        // Kept for the error message of ConvertValue. The properties come before the child
        // objects, so the name is still this object's while they are converted.
        FObjectName = FBin.ReadShortString();
        Indent();
        if (flags & (1 << ffInherited))
            FOut.append("inherited ");
        else if (flags & (1 << ffInline))
            FOut.append("inline ");
        else
            FOut.append("object ");
        if (!FObjectName.isEmpty())
            FOut.append(FObjectName.toUtf8()).append(": ");
        FOut.append(className.toUtf8());
        if (flags & (1 << ffChildPos))
            FOut.append(" [").append(QByteArray::number(position)).append("]");
        FOut.append("\r\n");
        ++FLevel;
        while (!FBin.EndOfList())
            ConvertProperty();
        FBin.ReadListEnd();
        while (!FBin.EndOfList())
            ConvertObject();
        FBin.ReadListEnd();
        --FLevel;
        Indent();
        FOut.append("end\r\n");
    }

    void ConvertProperty()
    {
        FPropName = FBin.ReadShortString();
        Indent();
        FOut.append(FPropName.toUtf8()).append(" = ");
        ConvertValue();
        FOut.append("\r\n");
    }

    // Splits the text into quoted runs of ASCII and #codes for quotes, control characters and
    // everything above 127, so the output stays ASCII: it's becomes 'it'#39's'. The empty text
    // needs its own case, as the loop would write nothing for it.
    void ConvertString(const QString &text)
    {
        const qsizetype length = text.size();
        if (length == 0) {
            FOut.append("''");
            return;
        }
        ++FLevel;
        if (length > cLineLength)
            NewLine();
        qsizetype i = 0;
        qsizetype lineStart = 0;
        while (i < length) {
            bool lineBreak = false;
            const char16_t c = text[i].unicode();
            if (c >= u' ' && c != u'\'' && c <= 127) {
                qsizetype j = i;
                // The first character has been tested already, so the run takes it before checking
                // the next. The limit counts characters of the text, not quotes or code digits:
                // 100 letters give one line of 64 and one of 36.
                do
                    ++i;
                while (i < length && text[i].unicode() >= u' ' && text[i] != u'\''
                    && text[i].unicode() <= 127 && i - lineStart < cLineLength);
                if (i - lineStart >= cLineLength)
                    lineBreak = true;
                FOut.append('\'');
                for (; j < i; ++j)
                    FOut.append(char(text[j].unicode()));
                FOut.append('\'');
            } else {
                FOut.append('#').append(QByteArray::number(int(c)));
                ++i;
                if (i - lineStart >= cLineLength)
                    lineBreak = true;
            }
            // There is no break after the last character, because a trailing + would demand
            // another string.
            if (lineBreak && i < length) {
                FOut.append(" +");
                NewLine();
                lineStart = i;
            }
        }
        --FLevel;
    }

    void ConvertBinary()
    {
        const QByteArray bytes = FBin.ReadBinary();
        FOut.append('{');
        ++FLevel;
        // Short data stays on the line of the property; from 32 bytes on, each group of 32 gets
        // its own line, so 40 bytes give lines of 64 and 16 hex digits. Empty data gives {}.
        const bool multiLine = bytes.size() >= cBytesPerLine;
        for (qsizetype i = 0; i < bytes.size(); i += cBytesPerLine) {
            if (multiLine)
                NewLine();
            FOut.append(bytes.mid(i, cBytesPerLine).toHex().toUpper());
        }
        --FLevel;
        FOut.append('}');
    }

    void ConvertValue()
    {
        const TStreamLevel level(FDepth);
        if (level.TooDeep())
            throw EReadError(StreamTooDeepText());
        // Only peeked, because some branches hand the value to a tagged read that wants the kind
        // byte itself; branches that decode the content on their own consume it with ReadValue
        // first.
        const TValueType kind = FBin.NextValue();
        switch (kind) {
        case vaList:
            FBin.ReadValue();
            FOut.append('(');
            ++FLevel;
            while (!FBin.EndOfList()) {
                NewLine();
                ConvertValue();
            }
            FBin.ReadListEnd();
            --FLevel;
            FOut.append(')');
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
            FOut.append(QByteArray::number(FBin.ReadInteger()));
            break;
        // Both kinds share one notation without a suffix, which the way back stores as vaExtended.
        case vaExtended:
        case vaDouble:
            FOut.append(FormatExtended(FBin.ReadFloat()));
            break;
        // The suffix s, c or d records the stored kind, so the way back writes vaSingle,
        // vaCurrency or vaDate again.
        case vaSingle:
            FBin.ReadValue();
            FOut.append(Shortest(FBin.ReadSingleRaw())).append('s');
            break;
        // The number is the stored integer, still scaled: 1.2345 appears as 12345c.
        case vaCurrency:
            FBin.ReadValue();
            FOut.append(QByteArray::number(FBin.ReadInt64Raw())).append('c');
            break;
        case vaDate:
            FBin.ReadValue();
            FOut.append(Shortest(FBin.ReadDoubleRaw())).append('d');
            break;
        // The four string kinds look alike in the text; on the way back WriteString chooses the
        // kind anew from the content.
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            ConvertString(FBin.ReadString());
            break;
        case vaIdent:
        case vaFalse:
        case vaTrue:
        case vaNil:
        case vaNull:
            FOut.append(FBin.ReadIdent().toUtf8());
            break;
        case vaBinary:
            ConvertBinary();
            break;
        case vaSet: {
            FOut.append('[');
            const QStringList names = FBin.ReadSet();
            FOut.append(names.join(QStringLiteral(", ")).toUtf8());
            FOut.append(']');
            break;
        }
        case vaCollection:
            FBin.ReadValue();
            FOut.append('<');
            ++FLevel;
            while (!FBin.EndOfList()) {
                NewLine();
                FOut.append("item");
                const TValueType next = FBin.NextValue();
                if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
                    FOut.append(" [");
                    ConvertValue();
                    FOut.append(']');
                }
                FOut.append("\r\n");
                // An item's properties form a list whose vaNull ends the item; the vaNull after
                // the last item ends the collection.
                FBin.CheckValue(vaList);
                ++FLevel;
                while (!FBin.EndOfList())
                    ConvertProperty();
                FBin.ReadListEnd();
                --FLevel;
                Indent();
                FOut.append("end");
            }
            FBin.ReadListEnd();
            --FLevel;
            FOut.append('>');
            break;
        default:
            throw EReadError(
                QCoreApplication::translate("EkStream", "Fehler beim Lesen von %1.%2: %3")
                    .arg(FObjectName, FPropName)
                    .arg(static_cast<int>(kind)));
        }
    }

    TEkBinaryReader FBin;
    QByteArray FOut;
    int FLevel = 0;
    int FDepth = 0; // objects, lists and collections being converted
    QString FObjectName;
    QString FPropName;
};

// --- text to binary ----------------------------------------------------------------

enum class TToken { Eof, Symbol, Integer, Float, String, Char };

// Each Convert method below the public one starts with its first token in FToken and leaves the
// token after its last one there. FOut holds a reference to FData, so the object must not be
// copied, and the text must outlive it.
class TTextToBinary
{
public:
    TTextToBinary(const QByteArray &text, TStreamLines *lines)
        : FText(text)
        , FOut(FData)
        , FLines(lines)
    {
    }

    QByteArray Convert()
    {
        NextToken();
        FOut.WriteBytes(QByteArray(cFilerSignature, 4));
        ConvertObject();
        return FData;
    }

private:
    [[noreturn]] void Error(const QString &message) const
    {
        // FTokenLine is where the current token starts, so an error inside a hex block names the
        // line of its opening brace.
        throw EParserError(
            QCoreApplication::translate("EkStream", "%1 in Zeile %2").arg(message).arg(FTokenLine));
    }

    char Peek(qsizetype offset = 0) const
    {
        const qsizetype at = FPos + offset;
        // The zero byte past the end matches no digit, letter or quote, so the scanning loops stop
        // there without a test of their own.
        return at < FText.size() ? FText[at] : '\0';
    }

    void SkipBlanks()
    {
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            // Line ends are counted nowhere else. That suffices because no token spans lines: an
            // unclosed quote at a line end is an error, and hex blocks skip their blanks through
            // here.
            if (c == '\n')
                ++FLine;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
                break;
            ++FPos;
        }
    }

    static bool IsIdentStart(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    void NextToken()
    {
        SkipBlanks();
        FTokenLine = FLine;
        FTokenText.clear();
        // Cleared for each token; a suffix left from an earlier number would change the kind of
        // the next float.
        FFloatSuffix = 0;
        if (FPos >= FText.size()) {
            FToken = TToken::Eof;
            return;
        }
        const char c = FText[FPos];
        if (IsIdentStart(c)) {
            const qsizetype start = FPos;
            while (IsIdentStart(Peek()) || IsDigit(Peek()))
                ++FPos;
            FTokenText = QString::fromLatin1(FText.mid(start, FPos - start));
            FToken = TToken::Symbol;
        } else if (c == '\'' || c == '#') {
            ReadStringToken();
        } else if (c == '$') {
            const qsizetype start = ++FPos;
            while (std::isxdigit(static_cast<unsigned char>(Peek())))
                ++FPos;
            bool ok = false;
            FInteger = FText.mid(start, FPos - start).toLongLong(&ok, 16);
            if (!ok)
                Error(QCoreApplication::translate("EkStream", "Zahl erwartet"));
            FToken = TToken::Integer;
        } else if (IsDigit(c) || (c == '-' && IsDigit(Peek(1)))) {
            // A minus belongs to the number only when a digit follows; any other minus becomes a
            // Char token.
            const qsizetype start = FPos++;
            bool isFloat = false;
            // A sign inside the number is taken only right after an e, so 1e-5 is one token, while
            // 1-5 is read as 1 and then -5.
            while (IsDigit(Peek()) || Peek() == '.' || Peek() == 'e' || Peek() == 'E'
                || ((Peek() == '+' || Peek() == '-')
                    && (FText[FPos - 1] == 'e' || FText[FPos - 1] == 'E'))) {
                if (!IsDigit(Peek()))
                    isFloat = true;
                ++FPos;
            }
            const QByteArray number = FText.mid(start, FPos - start);
            const char suffix = Peek();
            // The suffix makes even whole digits a float: 12345c is a Float token with the suffix
            // c and not an Integer.
            if (suffix == 's' || suffix == 'S' || suffix == 'c' || suffix == 'C' || suffix == 'd'
                || suffix == 'D') {
                FFloatSuffix = static_cast<char>(std::tolower(suffix));
                isFloat = true;
                ++FPos;
            }
            if (isFloat) {
                const TNumberRead read = ReadNumber(std::string_view(number.constData(), size_t(number.size())));
                if (read.Fault == TNumberFault::NoNumber)
                    Error(QCoreApplication::translate("EkStream", "Zahl erwartet"));
                if (!read.Ok())
                    Error(InvalidFloatText(QString::fromLatin1(number), NumberFaultText(read)));
                FFloat = read.Value;
                FToken = TToken::Float;
            } else {
                bool ok = false;
                // Digits beyond 64 bits make the conversion fail, so an overflow is an error and
                // not a wrapped value.
                FInteger = number.toLongLong(&ok);
                if (!ok)
                    Error(QCoreApplication::translate("EkStream", "Zahl erwartet"));
                FToken = TToken::Integer;
            }
        } else {
            FToken = TToken::Char;
            FChar = c;
            ++FPos;
        }
    }

    // Joins quoted runs and #codes that touch each other into one string: 'it'#39's' gives it's. A
    // blank ends the token; parts on the next line are joined by the + that ConvertValue handles.
    void ReadStringToken()
    {
        QString text;
        for (;;) {
            if (Peek() == '\'') {
                ++FPos;
                QByteArray run;
                for (;;) {
                    if (FPos >= FText.size() || Peek() == '\r' || Peek() == '\n')
                        Error(QCoreApplication::translate(
                            "EkStream", "Zeichenkette nicht abgeschlossen"));
                    const char c = FText[FPos++];
                    if (c == '\'') {
                        // Two quotes in a row stand for one, so 'a''b' gives a'b; a single quote
                        // ends the run.
                        if (Peek() == '\'') {
                            run.append('\'');
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    run.append(c);
                }
                // Quoted bytes above 127 are taken as Windows-1252, so 0xE4 is an "ä".
                // ConvertString writes that character as a code instead, #228.
                text += AnsiToString(run);
            } else if (Peek() == '#') {
                ++FPos;
                qint64 code = 0;
                if (Peek() == '$') {
                    const qsizetype start = ++FPos;
                    while (std::isxdigit(static_cast<unsigned char>(Peek())))
                        ++FPos;
                    code = FText.mid(start, FPos - start).toLongLong(nullptr, 16);
                } else {
                    const qsizetype start = FPos;
                    while (IsDigit(Peek()))
                        ++FPos;
                    if (start == FPos)
                        Error(QCoreApplication::translate("EkStream", "Zahl erwartet"));
                    code = FText.mid(start, FPos - start).toLongLong();
                }
                // A code is one UTF-16 unit; a character beyond 0xFFFF appears as two codes, one
                // for each surrogate.
                if (code < 0 || code > 0xFFFF)
                    Error(QCoreApplication::translate("EkStream", "ungültiger Zeichencode"));
                text += QChar(static_cast<char16_t>(code));
            } else
                break;
        }
        FTokenText = text;
        FToken = TToken::String;
    }

    bool IsChar(char c) const { return FToken == TToken::Char && FChar == c; }
    bool IsSymbol(const char *name) const
    {
        return FToken == TToken::Symbol
            && FTokenText.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }
    void CheckChar(char c)
    {
        if (!IsChar(c))
            Error(QCoreApplication::translate("EkStream", "'%1' erwartet").arg(QLatin1Char(c)));
    }
    QString CheckSymbol()
    {
        if (FToken != TToken::Symbol)
            Error(QCoreApplication::translate("EkStream", "Bezeichner erwartet"));
        return FTokenText;
    }
    // A symbol possibly followed by ".symbol" parts.
    QString DottedSymbol()
    {
        QString name = CheckSymbol();
        NextToken();
        while (IsChar('.')) {
            NextToken();
            name += QLatin1Char('.') + CheckSymbol();
            NextToken();
        }
        return name;
    }

    // The text names the object before the class, the stream the class before the object, so the
    // head is parsed completely before anything is written. "object Ok: TItem [2]" becomes the
    // prefix 0xF2, the integer 2, then "TItem" and "Ok".
    void ConvertObject()
    {
        const TStreamLevel level(FDepth);
        if (level.TooDeep())
            Error(StreamTooDeepText());
        TFilerFlags flags = 0;
        if (IsSymbol("inherited"))
            flags |= 1 << ffInherited;
        else if (IsSymbol("inline"))
            flags |= 1 << ffInline;
        else if (!IsSymbol("object"))
            Error(QCoreApplication::translate("EkStream", "'object' erwartet"));
        NextToken();
        QString objectName;
        QString className = CheckSymbol();
        NextToken();
        // Without a colon the one symbol is the class, and the object has no name.
        if (IsChar(':')) {
            NextToken();
            objectName = className;
            className = CheckSymbol();
            NextToken();
        }
        qint64 position = -1;
        if (IsChar('[')) {
            NextToken();
            if (FToken != TToken::Integer)
                Error(QCoreApplication::translate("EkStream", "Zahl erwartet"));
            position = FInteger;
            flags |= 1 << ffChildPos;
            NextToken();
            CheckChar(']');
            NextToken();
        }
        if (flags != 0) {
            FOut.WriteByte(0xF0 | flags);
            if (flags & (1 << ffChildPos))
                FOut.WriteInteger(position);
        }
        FOut.WriteShortString(className);
        FOut.WriteShortString(objectName);
        // The first child keyword ends the properties; from then on only objects are accepted,
        // because the stream has no place for a property after the children.
        while (!IsSymbol("end") && !IsSymbol("object") && !IsSymbol("inherited")
            && !IsSymbol("inline")) {
            if (FToken == TToken::Eof)
                Error(QCoreApplication::translate("EkStream", "'end' erwartet"));
            ConvertProperty();
        }
        FOut.WriteListEnd();
        while (!IsSymbol("end")) {
            if (FToken == TToken::Eof)
                Error(QCoreApplication::translate("EkStream", "'end' erwartet"));
            ConvertObject();
        }
        FOut.WriteListEnd();
        NextToken();
    }

    void ConvertProperty()
    {
        // Saved now, because DottedSymbol reads ahead and the token after the name may be on
        // another line.
        const int line = FTokenLine;
        const QString name = DottedSymbol();
        CheckChar('=');
        NextToken();
        // The offset is that of the name's length byte, taken before it is written. Since the data
        // only grows, the entries come out in ascending order, which StreamLineAt needs.
        if (FLines)
            FLines->push_back({ FData.size(), line });
        FOut.WriteShortString(name);
        ConvertValue();
    }

    void ConvertValue()
    {
        const TStreamLevel level(FDepth);
        if (level.TooDeep())
            Error(StreamTooDeepText());
        switch (FToken) {
        case TToken::Integer:
            FOut.WriteInteger(FInteger);
            NextToken();
            return;
        case TToken::Float:
            switch (FFloatSuffix) {
            case 's':
                FOut.WriteSingle(static_cast<float>(FFloat));
                break;
            case 'c':
                FOut.WriteCurrency(static_cast<qint64>(std::llround(FFloat)));
                break;
            case 'd':
                FOut.WriteDate(static_cast<double>(FFloat));
                break;
            default:
                FOut.WriteExtended(FFloat);
            }
            NextToken();
            return;
        case TToken::String: {
            QString text = FTokenText;
            NextToken();
            // Only a + joins strings; two strings in a list without it are two values.
            while (IsChar('+')) {
                NextToken();
                if (FToken != TToken::String)
                    Error(QCoreApplication::translate("EkStream", "Zeichenkette erwartet"));
                text += FTokenText;
                NextToken();
            }
            FOut.WriteString(text);
            return;
        }
        case TToken::Symbol:
            FOut.WriteIdent(DottedSymbol());
            return;
        case TToken::Eof:
            Error(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
        case TToken::Char:
            break;
        }
        // A sign before a name ("-inf") is named whole.
        if (FChar == '-') {
            NextToken();
            if (FToken == TToken::Symbol)
                Error(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert -%1").arg(FTokenText));
            Error(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
        }
        switch (FChar) {
        case '[': {
            NextToken();
            QStringList names;
            if (!IsChar(']')) {
                // After a comma a name must follow, so [A, B] is accepted and [A, ] is an error;
                // [] gives an empty set.
                for (;;) {
                    names.append(CheckSymbol());
                    NextToken();
                    if (IsChar(']'))
                        break;
                    CheckChar(',');
                    NextToken();
                }
            }
            NextToken();
            FOut.WriteSet(names);
            return;
        }
        case '(':
            NextToken();
            FOut.WriteListBegin();
            // Values follow one another without separators; each ConvertValue leaves the next
            // token ready, so the loop only has to look for the closing bracket.
            while (!IsChar(')')) {
                if (FToken == TToken::Eof)
                    Error(QCoreApplication::translate("EkStream", "')' erwartet"));
                ConvertValue();
            }
            NextToken();
            FOut.WriteListEnd();
            return;
        case '{':
            // There is no NextToken before the call: it would read the hex digits after the brace
            // as a number or a name.
            ConvertBinary();
            return;
        case '<':
            NextToken();
            FOut.WriteValue(vaCollection);
            while (!IsChar('>')) {
                if (!IsSymbol("item"))
                    Error(QCoreApplication::translate("EkStream", "'item' erwartet"));
                NextToken();
                if (IsChar('[')) {
                    NextToken();
                    if (FToken != TToken::Integer)
                        Error(QCoreApplication::translate("EkStream", "Zahl erwartet"));
                    FOut.WriteInteger(FInteger);
                    NextToken();
                    CheckChar(']');
                    NextToken();
                }
                FOut.WriteListBegin();
                while (!IsSymbol("end")) {
                    if (FToken == TToken::Eof)
                        Error(QCoreApplication::translate("EkStream", "'end' erwartet"));
                    ConvertProperty();
                }
                FOut.WriteListEnd();
                NextToken();
            }
            NextToken();
            FOut.WriteListEnd();
            return;
        default:
            Error(QCoreApplication::translate("EkStream", "ungültiger Eigenschaftswert"));
        }
    }

    // "{" hex digits (blanks and line ends between them) "}"
    void ConvertBinary()
    {
        // Characters are read directly and not as tokens, since 0A1F would fall apart into a
        // number and a name. The digits are collected in one row, so the two digits of a byte may
        // even stand on different lines.
        QByteArray hex;
        for (;;) {
            SkipBlanks();
            if (FPos >= FText.size())
                Error(QCoreApplication::translate("EkStream", "'}' erwartet"));
            const char c = FText[FPos++];
            if (c == '}')
                break;
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                Error(QCoreApplication::translate("EkStream", "ungültiger Binärwert"));
            hex.append(c);
        }
        if (hex.size() % 2 != 0)
            Error(QCoreApplication::translate("EkStream", "ungültiger Binärwert"));
        FOut.WriteBinary(QByteArray::fromHex(hex));
        NextToken();
    }

    const QByteArray &FText;
    qsizetype FPos = 0;
    int FLine = 1;
    int FTokenLine = 1;
    TToken FToken = TToken::Eof;
    QString FTokenText;
    qint64 FInteger = 0;
    Extended FFloat = 0;
    // Lower-case s, c or d, or zero for a number without a suffix.
    char FFloatSuffix = 0;
    char FChar = 0;
    QByteArray FData;
    TEkBinaryWriter FOut;
    TStreamLines *FLines;
    int FDepth = 0; // objects, lists and collections being converted
};

} // namespace

QByteArray ObjectBinaryToText(const QByteArray &binary)
{
    return TBinaryToText(binary).Convert();
}

QByteArray ObjectTextToBinary(const QByteArray &text, TStreamLines *lines)
{
    // Entries are added behind those already in lines, so it must come in empty for the order to
    // hold; an exception leaves the ones made so far.
    return TTextToBinary(text, lines).Convert();
}

int StreamLineAt(const TStreamLines &lines, qsizetype offset)
{
    const auto after = std::upper_bound(lines.begin(), lines.end(), offset,
        [](qsizetype at, const TStreamLine &line) { return at < line.Offset; });
    return after == lines.begin() ? 0 : std::prev(after)->Line;
}
