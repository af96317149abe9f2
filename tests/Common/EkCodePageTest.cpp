/*
 * Pins the Windows-1252 conversion, the choice of encoding by byte order mark and the splitting
 * and joining of lines. The first test sends all 256 byte values through decode and encode, and
 * the tables then fix single mappings in both directions, since a round trip alone would also pass
 * with two tables that are wrong in the same way.
 */
#include "Common/EkCodePage.h"

#include <gtest/gtest.h>

TEST(EkCodePage, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeWindows1252(text), all);
    EXPECT_TRUE(IsWindows1252Text(text));
}

TEST(EkCodePage, SpecialCharactersOfTheHighRange)
{
    struct Case {
        const char *name;
        char byte;
        char16_t character;
    };
    // Byte 81 has no character in the code page and maps to the control character of the same
    // number. Without such a mapping the round trip of the 256 bytes above would lose it.
    const Case cases[] = {
        { "euro", '\x80', 0x20AC },
        { "ellipsis", '\x85', 0x2026 },
        { "OE", '\x8C', 0x0152 },
        { "undefined 81", '\x81', 0x0081 },
        { "Y diaeresis", '\x9F', 0x0178 },
        { "a umlaut", '\xE4', 0x00E4 },
        { "sharp s", '\xDF', 0x00DF },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeWindows1252(QByteArray(1, c.byte)), QString(QChar(c.character)));
        EXPECT_EQ(EncodeWindows1252(QString(QChar(c.character))), QByteArray(1, c.byte));
    }
}

TEST(EkCodePage, CharactersOutsideTheCodePageBecomeReplacement)
{
    // One replacement per code point, also for a character outside the BMP.
    const QString text = QStringLiteral("a\u0101b") + QString::fromUcs4(U"\U0001F600") + u'c';
    // The text has six UTF-16 units, the emoji taking two, but the result has five bytes.
    EXPECT_EQ(EncodeWindows1252(text), QByteArray("a?b?c"));
    EXPECT_FALSE(IsWindows1252Text(text));
}

TEST(EkCodePage, ByteOrderMarkWinsOverTheCodePage)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        TTextEncoding encoding;
    };
    const QString expected = QStringLiteral("K\u00e4se=\u20ac");
    // The UTF-16 rows contain zero bytes, so they pass their length: 2 bytes of mark and 6
    // characters of 2 bytes make 14.
    const Case cases[] = {
        { "ansi", QByteArray("K\xE4se=\x80"), TTextEncoding::Ansi },
        { "utf-8", QByteArray("\xEF\xBB\xBFK\xC3\xA4se=\xE2\x82\xAC"), TTextEncoding::Utf8 },
        { "utf-16 le", QByteArray("\xFF\xFEK\0\xE4\0s\0e\0=\0\xAC\x20", 14),
            TTextEncoding::Utf16LE },
        { "utf-16 be", QByteArray("\xFE\xFF\0K\0\xE4\0s\0e\0=\x20\xAC", 14),
            TTextEncoding::Utf16BE },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTextEncoding found = TTextEncoding::Ansi;
        EXPECT_EQ(DecodeAnsiText(c.bytes, &found), expected);
        EXPECT_EQ(found, c.encoding);
        // Encoding has to put the byte order mark back, because the expected bytes include it.
        EXPECT_EQ(EncodeText(expected, c.encoding), c.bytes);
    }
}

TEST(EkCodePage, LinesSplitAtEveryLineEndAndJoinWithCrLf)
{
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList { "a", "b", "c", "d" }));
    // A line end closes a line and does not open a new one, so two line ends give two lines, not
    // three.
    EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\n\r\n")), (QStringList { "a", "" }));
    EXPECT_EQ(SplitTextLines(QString()), QStringList());
    // The last line gets its CR LF too.
    EXPECT_EQ(JoinTextLines({ "a", "", "b" }), QStringLiteral("a\r\n\r\nb\r\n"));
}
