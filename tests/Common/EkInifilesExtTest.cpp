/*
 * Pins the bytes that INI files are read from and written to, and the rules by which sections,
 * keys and values are found. The fixture puts raw bytes on disk, an INI object loads and changes
 * them, and the raw result is compared, so line ends and encoding count. TMemIniFile and
 * TExtMemInifile keep changes in memory until UpdateFile, while cached TFastInifile objects share
 * one copy per file and write a value at once unless a BeginUpdate bracket is open. The last test
 * runs readers on such a shared copy beside a writer.
 */
#include "Common/EkInifilesExt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace
{

// A new fixture is made for each test, so each has an empty folder of its own and file names can
// repeat.
class IniFileTest : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return FDir.filePath(name); }

    QString Write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    QByteArray Read(const QString &name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(IniFileTest, UnchangedFileIsWrittenBackLineByLine)
{
    // Lines before the first section, comments, blank lines, a header with a leading
    // blank (an ordinary line), the empty section name and LF-only line ends.
    const QByteArray original = "; written by hand\r\n"
                                "\r\n"
                                "[System]\r\n"
                                "; folders\r\n"
                                "ConfDir=Conf\r\n"
                                "\r\n"
                                "TempDir = Temp \r\n"
                                " [NoHeader]\r\n"
                                "[]\n"
                                "Empty=1\n"
                                "[Last]\r\n"
                                "[Tail]\r\n"
                                "x=\xE4\r\n";
    // Differs from the input in two ways: LF becomes CR LF, and a section whose last line has text
    // gets a blank line behind it, as after " [NoHeader]". A section that already ends blank gets
    // none, which keeps a second pass from growing the file.
    const QByteArray expected = "; written by hand\r\n"
                                "\r\n"
                                "[System]\r\n"
                                "; folders\r\n"
                                "ConfDir=Conf\r\n"
                                "\r\n"
                                "TempDir = Temp \r\n"
                                " [NoHeader]\r\n"
                                "\r\n" // added: the section's last line was not empty
                                "[]\r\n"
                                "Empty=1\r\n"
                                "\r\n"
                                "[Last]\r\n" // no lines: the next header follows directly
                                "[Tail]\r\n"
                                "x=\xE4\r\n"
                                "\r\n";
    TMemIniFile ini(Write("a.ini", original));
    EXPECT_EQ(ini.ReadSections(), (QStringList { "System", "", "Last", "Tail" }));
    EXPECT_EQ(ini.ReadString("", "Empty", "?"), "1");
    EXPECT_EQ(ini.ReadString("Tail", "x", "?"), QStringLiteral("\u00e4"));
    // Comments, blank lines and the line " [NoHeader]" have no name.
    EXPECT_EQ(ini.ReadSection("System"), (QStringList { "", "ConfDir", "", "TempDir ", "" }));
    ini.UpdateFile();
    EXPECT_EQ(Read("a.ini"), expected);
    // Written once, the form is stable.
    TMemIniFile again(Path("a.ini"));
    again.UpdateFile();
    EXPECT_EQ(Read("a.ini"), expected);
}

TEST_F(IniFileTest, KeysMatchWithoutCaseAndValuesAreUntrimmed)
{
    TMemIniFile ini(Write("k.ini",
        "[S]\r\n"
        "count=3\r\n"
        "Name =blank before\r\n"
        "Value= blank after\r\n"
        "Eq=a=b\r\n"
        "NoEquals\r\n"));
    struct Case {
        const char *ident;
        const char *expected;
    };
    // The name ends at the first equals sign and keeps its blanks, so "Name" does not find "Name
    // =" and "Eq" yields "a=b". A line without an equals sign has no value and gives the default.
    const Case cases[] = {
        { "Count", "3" },
        { "COUNT", "3" },
        { "Name", "?" },
        { "Name ", "blank before" },
        { "Value", " blank after" },
        { "Eq", "a=b" },
        { "NoEquals", "?" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(ini.ReadString("s", c.ident, "?"), QString::fromUtf8(c.expected));
    }
    ini.WriteString("S", "Count", "4"); // replaces the line, with the writer's spelling
    ini.WriteString("S", "New", "x"); // appended at the end of the section
    EXPECT_EQ(ini.ReadSectionValues("S"),
        (QStringList { "Count=4", "Name =blank before", "Value= blank after", "Eq=a=b", "NoEquals",
            "New=x" }));
    EXPECT_TRUE(ini.ValueExists("S", "value"));
    EXPECT_FALSE(ini.ValueExists("S", "Missing"));
    ini.DeleteKey("S", "NAME ");
    EXPECT_EQ(ini.ReadString("S", "Name ", "gone"), "gone");
}

TEST_F(IniFileTest, DuplicateSectionsFirstOneWinsAndBothAreKept)
{
    TMemIniFile ini(Write("d.ini", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nx=3\r\nz=4\r\n"));
    EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
    EXPECT_EQ(ini.ReadString("A", "z", "none"), "none"); // only the first section is seen
    ini.WriteString("A", "x", "5");
    EXPECT_EQ(ini.GetStrings(),
        (QStringList { "[A]", "x=5", "", "[B]", "y=2", "", "[a]", "x=3", "z=4", "" }));
    // Erasing the first section uncovers the second: "A" now finds [a], and x reads 3 instead of
    // 5.
    ini.EraseSection("A");
    EXPECT_EQ(ini.ReadSections(), (QStringList { "B", "a" }));
    EXPECT_EQ(ini.ReadString("A", "x", ""), "3");
}

// Sections are found through a key per name: a name matches exactly where a
// comparison without regard to case matches, also beyond ASCII.
TEST_F(IniFileTest, SectionNamesMatchAsACaseInsensitiveComparisonDoes)
{
    struct TCase {
        QString Written;
        QString Asked;
    };
    // The Deseret pair needs folding by code point, as its two letters differ in the second half
    // of a surrogate pair. "Seite " keeps its blank and so does not match.
    const std::vector<TCase> cases {
        { QStringLiteral("Page12-3"), QStringLiteral("PAGE12-3") },
        { QStringLiteral("Ärger"), QStringLiteral("äRGER") },
        { QStringLiteral("straße"), QStringLiteral("STRASSE") }, // no match: ß is no "SS"
        { QStringLiteral("Straße"), QStringLiteral("STRAßE") },
        { QStringLiteral("\u212A"), QStringLiteral("k") }, // the Kelvin sign folds to k
        // Deseret letters, each a surrogate pair
        { QString::fromUtf8("\xf0\x90\x90\x80"), QString::fromUtf8("\xf0\x90\x90\xa8") },
        { QStringLiteral("Seite"), QStringLiteral("Seite ") },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Written.toStdString() + " / " + c.Asked.toStdString());
        // Qt's own comparison decides what is expected, so a lookup that folds more or less than
        // it does is caught in either direction.
        const bool same = c.Written.compare(c.Asked, Qt::CaseInsensitive) == 0;
        TMemIniFile ini(QString {});
        ini.SetStrings(
            { QStringLiteral("[") + c.Written + QStringLiteral("]"), QStringLiteral("a=1") });
        EXPECT_EQ(ini.ReadString(c.Asked, QStringLiteral("a"), QStringLiteral("none")),
            same ? QStringLiteral("1") : QStringLiteral("none"));
        // Written under the asked name: into that section, or a new one.
        ini.WriteString(c.Asked, QStringLiteral("b"), QStringLiteral("2"));
        // A match leaves one section; a miss has made a second one, and then the value must not
        // show up under the first name.
        EXPECT_EQ(ini.ReadSections().size(), same ? 1 : 2);
        EXPECT_EQ(ini.ReadString(c.Written, QStringLiteral("b"), QStringLiteral("none")),
            same ? QStringLiteral("2") : QStringLiteral("none"));
    }
}

TEST_F(IniFileTest, SectionWithOnlyABlankLineExists)
{
    // ReadSections does list a header without lines, as [Last] in the first test; existence here
    // asks for at least one line, and a blank one is enough.
    TMemIniFile ini(Write("e.ini", "[Blank]\r\n\r\n[None]\r\n[Next]\r\nk=v\r\n"));
    EXPECT_TRUE(ini.SectionExists("Blank"));
    EXPECT_FALSE(ini.SectionExists("None")); // a header without lines
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_TRUE(ini.SectionExists("next"));
}

TEST(IniValues, IntegersAndBooleans)
{
    struct Case {
        const char *text;
        int expected;
    };
    // The result -1 is the default passed below. Leading blanks are accepted, trailing ones not;
    // 2147483648 is one above the int range and is refused instead of wrapping. The smallest int
    // is written as a difference because 2147483648 itself does not fit an int.
    const Case cases[] = {
        { "42", 42 },
        { "-7", -7 },
        { "+7", 7 },
        { "  12", 12 },
        { "12 ", -1 },
        { "0x1F", 31 },
        { "0X1f", 31 },
        { "0x", -1 },
        { "0xFFFFFFFF", -1 },
        { "0x100000000", -1 },
        { "0xG", -1 },
        { "1.5", -1 },
        { "", -1 },
        { "2147483647", 2147483647 },
        { "2147483648", -1 },
        { "-2147483648", -2147483647 - 1 },
        { "0x7FFFFFFF", 2147483647 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IniStrToInt(QString::fromUtf8(c.text), -1), c.expected);
    }
    TMemIniFile ini(QString {});
    ini.WriteBool("S", "On", true);
    ini.WriteBool("S", "Off", false);
    ini.WriteString("S", "Two", "2");
    ini.WriteString("S", "Text", "yes");
    EXPECT_EQ(ini.ReadString("S", "On", ""), "1");
    EXPECT_EQ(ini.ReadString("S", "Off", ""), "0");
    EXPECT_TRUE(ini.ReadBool("S", "Two", false));
    EXPECT_TRUE(ini.ReadBool("S", "Text", true)); // no integer: the default
    EXPECT_FALSE(ini.ReadBool("S", "Text", false));
    EXPECT_FALSE(ini.ReadBool("S", "Off", true));
}

TEST(IniValues, FloatsAreShortestTextWithPointAndNoExponent)
{
    struct Case {
        double value;
        const char *pattern;
        const char *text;
    };
    // The pattern sets the least number of digits and cuts nothing: 0.03937 under "0.###" keeps
    // its five decimals, where FormatFloatPattern rounds to "0.039", and 2.5 under "0.00" is
    // filled up to "2.50".
    const Case cases[] = {
        { 25.4, "0.###", "25.4" },
        { 0.03937, "0.###", "0.03937" },
        { -1.0, "0.###", "-1" },
        { 0.0001, "0.###", "0.0001" },
        { 1e-5, "0.###", "0.00001" },
        { 6.35, "0.###", "6.35" },
        { 0.0, "0.###", "0" },
        { 1e16, "0.###", "10000000000000000" },
        { 2.5, "0.00", "2.50" },
        { 3.0, "00.0", "03.0" },
        { -0.5, "0.###", "-0.5" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = IniFloatToStr(c.value, QString::fromUtf8(c.pattern));
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(IniStrToFloat(text, -99.0), c.value);
    }
    // Every double reads back exactly.
    for (const double v : { 0.1 + 0.2, 1.0 / 3.0, -123456.789e-10, 5e-324 }) {
        // 5e-324 is the smallest positive double; without an exponent its text runs to more than
        // 300 decimals and still has to read back as the same value.
        EXPECT_EQ(IniStrToFloat(IniFloatToStr(v, "0.###"), 0.0), v);
    }
}

TEST(IniValues, FloatReadingNeedsThePoint)
{
    struct Case {
        const char *text;
        double expected;
    };
    // A decimal comma is refused and not read as 1, blanks around the number are allowed, and a
    // whole number needs no point. -9 is the default and stands for a failed reading.
    const Case cases[] = {
        { "1.5", 1.5 },
        { " 1.5 ", 1.5 },
        { "1,5", -9.0 },
        { "", -9.0 },
        { "abc", -9.0 },
        { "-2", -2.0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IniStrToFloat(QString::fromUtf8(c.text), -9.0), c.expected);
    }
}

TEST_F(IniFileTest, ExtMemInifileStoresFloatsLosslessly)
{
    {
        TExtMemInifile ini(Path("f.ini"), "0.###");
        ini.WriteFloat("Panel", "DX", 0.0001);
        ini.WriteFloat("Panel", "DY", 25.4);
        ini.WriteString("Panel", "DZ", "1,5");
        ini.UpdateFile();
    }
    EXPECT_EQ(Read("f.ini"), QByteArray("[Panel]\r\nDX=0.0001\r\nDY=25.4\r\nDZ=1,5\r\n\r\n"));
    TExtMemInifile ini(Path("f.ini"), "0.###");
    EXPECT_EQ(ini.ReadFloat("Panel", "DX", 7), 0.0001);
    EXPECT_EQ(ini.ReadFloat("Panel", "DZ", 7), 7); // a decimal comma gives the default
}

TEST_F(IniFileTest, ByteOrderMarkIsHonouredAndNeverWritten)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Three encodings of the same text. The UTF-16 row needs its size because of the zero bytes: 2
    // for the mark and 9 characters of 2 bytes make 20.
    const Case cases[] = {
        { "utf-8", QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\xA4\xE2\x82\xAC\r\n") },
        { "utf-16 le", QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE4\0\xAC\x20", 20) },
        { "ansi", QByteArray("[S]\nk=\xE4\x80") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemIniFile ini(Write("bom.ini", c.bytes));
        EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("\u00e4\u20ac"));
        ini.UpdateFile();
        // Whatever came in, the file goes out in the single-byte form of the last row, without a
        // mark.
        EXPECT_EQ(Read("bom.ini"), QByteArray("[S]\r\nk=\xE4\x80\r\n\r\n"));
    }
}

TEST_F(IniFileTest, MissingFileIsEmptyAndCreatedOnWrite)
{
    TMemIniFile ini(Path("new.ini"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.WriteString("S", "k", "v");
    ini.UpdateFile();
    EXPECT_EQ(Read("new.ini"), QByteArray("[S]\r\nk=v\r\n\r\n"));
}

TEST_F(IniFileTest, WriteErrorNamesTheFileAndKeepsTheContent)
{
    // The folder does not exist, so the write has to fail; the text stays in memory, and the
    // caller could try again.
    TMemIniFile ini(Path("no/such/folder/x.ini"));
    ini.WriteString("S", "k", "v");
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const EIniFileError &e) {
        EXPECT_TRUE(e.Message().contains("x.ini")) << e.what();
    }
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
}

// ----- TFastInifile ------------------------------------------------------------------------

TEST_F(IniFileTest, FastInifileSharesOneCopyPerUpperCaseName)
{
    // The file name is put in upper case and gets .INI if it has no extension, so spellings that
    // differ in these points alone meet in one copy.
    EXPECT_EQ(TFastInifile::CacheName(Path("pp.ini")), TFastInifile::CacheName(Path("PP")));
    EXPECT_TRUE(TFastInifile::CacheName(Path("pp")).endsWith("/PP.INI"));

    Write("pp.ini", "[S]\r\nk=1\r\n");
    TFastInifile lower(Path("pp.ini"), true);
    TFastInifile upper(Path("PP"), true); // found without regard to case on disk
    EXPECT_EQ(upper.ReadString("S", "k", ""), "1");
    lower.BeginUpdate();
    lower.WriteString("S", "k", "2");
    EXPECT_EQ(upper.ReadString("S", "k", ""), "2"); // one copy
    EXPECT_EQ(Read("pp.ini"), QByteArray("[S]\r\nk=1\r\n")); // not written inside a bracket
    lower.EndUpdate();
    EXPECT_EQ(Read("pp.ini"), QByteArray("[S]\r\nk=2\r\n\r\n"));
    // The shared name is a key and no file name: the changes went to pp.ini as it is spelled on
    // disk.
    EXPECT_FALSE(QFile::exists(Path("PP.INI")));
}

TEST_F(IniFileTest, FastInifileWritesAtOnceOutsideBrackets)
{
    TFastInifile ini(Path("w.def"), true);
    ini.WriteInteger("S", "n", 5);
    EXPECT_EQ(Read("w.def"), QByteArray("[S]\r\nn=5\r\n\r\n"));
    ini.WriteFloat("S", "f", 0.0001);
    EXPECT_EQ(ini.ReadFloat("S", "f", 1.0), 0.0001);
    ini.BeginUpdate();
    ini.BeginUpdate();
    ini.WriteInteger("S", "n", 6);
    ini.EndUpdate();
    // The inner EndUpdate only lowers the nesting; the file keeps 5 until the outer one. A fresh
    // TMemIniFile reads the disk, where the shared copy would already give 6.
    EXPECT_EQ(IniStrToInt(TMemIniFile(Path("w.def")).ReadString("S", "n", ""), 0), 5);
    ini.EndUpdate();
    EXPECT_EQ(IniStrToInt(TMemIniFile(Path("w.def")).ReadString("S", "n", ""), 0), 6);
}

TEST_F(IniFileTest, FastInifileEraseAndDeleteAreWrittenLater)
{
    Write("e.ini", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
    {
        TFastInifile ini(Path("e.ini"), true);
        // Unlike written values, deletions outside a bracket stay pending, which the unchanged
        // file below shows.
        ini.EraseSection("A");
        ini.DeleteKey("B", "k");
        EXPECT_EQ(Read("e.ini"), QByteArray("[A]\r\nk=1\r\n[B]\r\nk=2\r\n"));
    } // the holder writes its pending changes when it goes
    // [B] lost its single line, and a section without lines gets no blank line behind it.
    EXPECT_EQ(Read("e.ini"), QByteArray("[B]\r\n"));

    // A deletion alone is a change: the end of a bracket writes it.
    Write("e.ini", "[B]\r\nk=2\r\nm=3\r\n");
    TFastInifile ini(Path("e.ini"), true);
    ini.BeginUpdate();
    ini.DeleteKey("B", "k");
    ini.EndUpdate();
    EXPECT_EQ(Read("e.ini"), QByteArray("[B]\r\nm=3\r\n\r\n"));
}

TEST_F(IniFileTest, NewHolderKeepsAnotherHoldersUnsavedChanges)
{
    Write("h.ini", "[S]\r\nk=disk\r\n");
    TFastInifile first(Path("h.ini"), true);
    first.BeginUpdate();
    first.WriteString("S", "k", "pending");
    TFastInifile second(Path("h.ini"), true); // would reread the file and drop "pending"
    EXPECT_EQ(second.ReadString("S", "k", ""), "pending");
    first.EndUpdate();
    EXPECT_EQ(Read("h.ini"), QByteArray("[S]\r\nk=pending\r\n\r\n"));

    // Without pending changes a new holder sees the file as it is now.
    Write("h.ini", "[S]\r\nk=edited\r\n");
    // Opening this holder rereads the file into the shared copy, so the older holder changes its
    // answer too.
    TFastInifile third(Path("h.ini"), true);
    EXPECT_EQ(first.ReadString("S", "k", ""), "edited");
}

TEST_F(IniFileTest, UncachedFastInifileWritesEveryChange)
{
    TFastInifile ini(Path("direct"), false);
    EXPECT_FALSE(ini.Cached());
    ini.WriteString("S", "k", "v");
    // The name gets .INI appended but keeps its case, and without a copy the next read goes to the
    // disk and sees the text written from outside.
    EXPECT_EQ(Read("direct.INI"), QByteArray("[S]\r\nk=v\r\n\r\n"));
    Write("direct.INI", "[S]\r\nk=outside\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "outside");
}

TEST_F(IniFileTest, CachedCopyIsReadSafelyFromOtherThreads)
{
    // Generation workers read post-processor INI files while the main thread may write
    // the same cached copy.
    Write("pp.ini", "[S]\r\nk=0\r\n");
    TFastInifile writer(Path("pp.ini"), true);
    constexpr int readerCount = 3;
    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    // The writer starts only when every reader has read once, so that the reads overlap
    // the writes however slowly the threads get going.
    std::latch started(readerCount);
    // One slot per reader, sized before the threads start: no two threads touch the same element,
    // and the join makes the values visible here.
    std::vector<int> lastSeen(readerCount, -1);
    std::vector<std::thread> readers;
    for (int t = 0; t < readerCount; ++t) {
        readers.emplace_back([&, t] {
            TFastInifile reader(Path("pp.ini"), true);
            bool first = true;
            while (!stop) {
                const int v = reader.ReadInteger("S", "k", -1);
                EXPECT_GE(v, 0);
                reader.ReadSections();
                ++reads;
                // A latch must not be counted below zero, so each reader counts down once, after
                // its first read; that also gives the least value of reads checked at the end.
                if (first) {
                    started.count_down();
                    first = false;
                }
            }
            // After the writer is done, every reader sees its last value.
            lastSeen[size_t(t)] = reader.ReadInteger("S", "k", -1);
        });
    }
    started.wait();
    // Keeps the 4000 writes off the disk until EndUpdate; the readers see the values in the shared
    // copy meanwhile.
    writer.BeginUpdate();
    for (int i = 1; i <= 2000; ++i) {
        writer.WriteInteger("S", "k", i);
        // i % 50 gives 50 keys: the first rounds append lines, the later ones replace them, so
        // readers meet both kinds of change.
        writer.WriteString("S", QStringLiteral("key%1").arg(i % 50), "x");
        if (i % 100 == 0)
            writer.EraseSection("Other");
    }
    writer.EndUpdate();
    // Set after the last write, so a reader that leaves its loop has 2000 to read.
    stop = true;
    for (auto &thread : readers)
        thread.join();
    EXPECT_GE(reads.load(), readerCount);
    EXPECT_EQ(writer.ReadInteger("S", "k", 0), 2000);
    EXPECT_EQ(lastSeen, std::vector<int>(readerCount, 2000));
}
