/*
 * Converts between QString and the bytes of text files, and between text and lists of lines.
 * DecodeAnsiText looks for a byte-order mark, decodes UTF-8 and UTF-16 there and hands the rest to
 * DecodeWindows1252; EncodeText is its counterpart and writes the mark back. Both Windows-1252
 * directions share HighTable, one by index and the other by search. The functions keep no state
 * between calls.
 */
#include "Common/EkCodePage.h"

#include <algorithm>

namespace
{

// Characters of the bytes 0x80..0x9F. The undefined bytes map to the C1 control
// character of the same value.
constexpr char16_t HighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The byte of a character, or -1 when the code page has none.
int Windows1252Byte(char32_t c)
{
    // Outside 0x80..0x9F byte and character have the same number. A character from U+0080 to
    // U+009F goes on to the search, which finds just the five undefined ones: U+0081 gives 0x81,
    // U+0080 gives -1. U+20AC at index 0 gives 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i) {
        if (HighTable[i] == c)
            return 0x80 + i;
    }
    return -1;
}

bool StartsWith(const QByteArray &bytes, const char *prefix, int length)
{
    return bytes.size() >= length && std::equal(prefix, prefix + length, bytes.constData());
}

} // namespace

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char ch : bytes) {
        // Plain char is signed on x86, so without the cast a byte such as 0x80 would be negative
        // and miss the table.
        const auto b = static_cast<unsigned char>(ch);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(HighTable[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray EncodeWindows1252(const QString &text, char replacement)
{
    QByteArray bytes;
    // The UTF-16 length is an upper bound, as a surrogate pair yields one byte.
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const int b = Windows1252Byte(c);
        bytes.append(b < 0 ? replacement : char(b));
    }
    return bytes;
}

bool IsWindows1252Text(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (Windows1252Byte(c) < 0)
            return false;
    }
    return true;
}

QString DecodeAnsiText(const QByteArray &bytes, TTextEncoding *found)
{
    TTextEncoding encoding = TTextEncoding::Ansi;
    QString text;
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
        encoding = TTextEncoding::Utf8;
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (StartsWith(bytes, "\xFF\xFE", 2) || StartsWith(bytes, "\xFE\xFF", 2)) {
        const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
        encoding = little ? TTextEncoding::Utf16LE : TTextEncoding::Utf16BE;
        const qsizetype count = (bytes.size() - 2) / 2; // an odd last byte is dropped
        text.resize(count);
        const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData()) + 2;
        // The bytes AC 20 after a little-endian mark give 0x20 << 8 | 0xAC = 0x20AC.
        for (qsizetype i = 0; i < count; ++i, in += 2)
            text[i] = little ? QChar(char16_t(in[0] | in[1] << 8))
                             : QChar(char16_t(in[0] << 8 | in[1]));
    } else {
        text = DecodeWindows1252(bytes);
    }
    if (found)
        *found = encoding;
    return text;
}

QByteArray EncodeText(const QString &text, TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Ansi:
        return EncodeWindows1252(text);
    case TTextEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: {
        const bool little = encoding == TTextEncoding::Utf16LE;
        QByteArray bytes;
        bytes.reserve(2 + text.size() * 2);
        bytes.append(little ? "\xFF\xFE" : "\xFE\xFF", 2);
        // Code units are written as they are, a surrogate pair as two, so the result has 2 + 2 *
        // size bytes.
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const char lo = char(u & 0xFF), hi = char(u >> 8);
            bytes.append(little ? lo : hi);
            bytes.append(little ? hi : lo);
        }
        return bytes;
    }
    }
    return {};
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // The LF of a CR LF pair is skipped so that it does not end a second, empty line. Two LF
        // in a row do give an empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString JoinTextLines(const QStringList &lines)
{
    QString text;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}
