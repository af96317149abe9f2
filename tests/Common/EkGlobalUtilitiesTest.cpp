/*
 * Checks the free functions for paths, streams, number texts, names and application folders
 * against literal results. Many tests hold a table whose rows run through one loop, and functions
 * that must agree are compared on the same row. Disk tests build their files in a temporary
 * directory; those about application data need an XdgFolders object first, as it redirects the
 * environment variables that the folder functions answer to. The busy-text handler and the file
 * URL handler are process-wide state, so the tests that set them remove them again before the
 * locals they refer to go.
 */
#include "Common/EkGlobalUtilities.h"
#include "Common/EkBusyText.h"

#include "Common/EkStreamBinary.h"

#include <QBuffer>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

// Both functions must give the same result but take their two strings in opposite order, which the
// compiler cannot check.
TEST(EkGlobalUtilities, AbsolutePathPutsTheBaseBeforeRelativeNames)
{
    struct Case {
        const char *base, *name, *expected;
    };
    const Case cases[] = {
        { "/base", "sub\\a.txt", "/base/sub/a.txt" }, // stored Windows separators
        { "/base/", "a.txt", "/base/a.txt" },
        { "/base", "  a.txt ", "/base/a.txt" },
        { "/base", "\\x\\a.txt", "/x/a.txt" }, // a leading separator: absolute
        { "/base", "/x/a.txt", "/x/a.txt" },
        { "/base", "D:a.txt", "D:a.txt" }, // a drive prefix is no relative name
        { "/base", "", "" },
        { "", "sub/a.txt", "sub/a.txt" },
        { "/base", "..\\B\\Conf", "/base/../B/Conf" }, // no normalisation
        { "C:\\Base", "sub\\a.txt", "C:/Base/sub/a.txt" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AbsolutePath(c.base, c.name), c.expected);
        EXPECT_EQ(ExpandRelativePath(c.name, c.base), c.expected);
    }
}

TEST(EkGlobalUtilities, RelativePathStripsTheBaseWithoutRegardToCase)
{
    struct Case {
        const char *base, *name, *expected;
    };
    // "/Basement/y.ldf" begins with the letters of "/Base" but stays whole, since the match has to
    // end at a separator. Stripping on the letters alone would leave "ment/y.ldf".
    const Case cases[] = {
        { "/Base", "/base/x/y.ldf", "x/y.ldf" },
        { "C:\\Base", "c:\\base\\x\\y.ldf", "x/y.ldf" },
        { "/Base/", "/Base/y.ldf", "y.ldf" },
        { "/Base", "/Basement/y.ldf", "/Basement/y.ldf" },
        { "", " /Base/y.ldf ", "/Base/y.ldf" },
        { "/Base", "y.ldf", "y.ldf" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RelativePath(c.base, c.name), c.expected);
        EXPECT_EQ(MakeRelativePath(c.name, c.base), c.expected);
    }
}

TEST(EkGlobalUtilities, FileNameParts)
{
    struct Case {
        const char *name;
        bool relative;
        const char *title, *ext, *forced;
    };
    // The extension starts at the last dot behind the last separator: "a.b.c" splits into "a.b"
    // and "c", while the dot in "dir.d/file" belongs to the folder, so that name gets the default.
    // A name that has an extension keeps it. A drive prefix makes a name not relative and is no
    // part of the title; an empty name is not relative either.
    const Case cases[] = {
        { "dir\\file.OvMDF", true, "file", "OvMDF", "dir\\file.OvMDF" },
        { "/abs/file", false, "file", "", "/abs/file.OvMTF" },
        { "C:file.txt", false, "file", "txt", "C:file.txt" },
        { "a.b.c", true, "a.b", "c", "a.b.c" },
        { "dir.d/file", true, "file", "", "dir.d/file.OvMTF" },
        { "", false, "", "", ".OvMTF" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsRelativePath(c.name), c.relative);
        EXPECT_EQ(ExtractFileTitle(c.name), c.title);
        EXPECT_EQ(ExtractFileExtNoDot(c.name), c.ext);
        EXPECT_EQ(ForceDefaultExt(c.name, "OvMTF"), c.forced);
    }
    EXPECT_EQ(ForceDefaultExt("file", ""), "file");
    EXPECT_EQ(ExtractFileTitle("   "), "");
}

// A name in the wrong case is matched against what is on disk, so the result carries the spelling
// of the folders and file that exist.
TEST(EkGlobalUtilities, ResolvePathNoCaseFindsFilesFromWindowsInstallations)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Conf/DXF"));
    QFile file(dir.filePath("Conf/DXF/Machine.OvMDF"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ResolvePathNoCase(dir.filePath("CONF/dxf/MACHINE.ovmdf")),
        dir.filePath("Conf/DXF/Machine.OvMDF"));
    // Missing parts are kept as given: where the file would be created.
    EXPECT_EQ(ResolvePathNoCase(dir.filePath("conf/New/x.ini")), dir.filePath("Conf/New/x.ini"));
    EXPECT_EQ(ResolvePathNoCase(dir.filePath("Conf")), dir.filePath("Conf"));
}

TEST(EkGlobalUtilities, ProductSubPathFollowsTheInstallationFolder)
{
    EXPECT_EQ(
        ProductSubPathOf("/opt/Vendor/Product", "/opt", "Co", "Prod", "1.0"), "Vendor/Product");
    EXPECT_EQ(ProductSubPathOf("/usr/bin", "/opt", "Co", "Prod", "1.0"), "Co/Prod/1.0");
    // "/optional/x" shares its first four characters with "/opt" but is not below it, so the three
    // names are joined as the fallback. The next case is the root itself, which leaves no sub path
    // to return.
    EXPECT_EQ(ProductSubPathOf("/optional/x", "/opt", "Co", "Prod", "1.0"), "Co/Prod/1.0");
    EXPECT_EQ(ProductSubPathOf("/opt", "/opt", "Co", "Prod", "1.0"), "Co/Prod/1.0");
}

TEST(EkGlobalUtilities, PrivateTempFolderIsTheOnlyOneThatIsDeleted)
{
    const QString root = PrivateTempRoot();
    ASSERT_FALSE(root.isEmpty());
    EXPECT_NE(root, QStringLiteral("/tmp"));
    const QString dir = root + QStringLiteral("/ov-utilities-test/Temp");
    ASSERT_TRUE(ForcePrivateDirectories(dir));
    EXPECT_EQ(QFile::permissions(dir) & (QFile::ReadGroup | QFile::ReadOther), 0);

    QTemporaryDir outside;
    EXPECT_FALSE(DeletePrivateTempDir(outside.path()));
    EXPECT_TRUE(QFileInfo::exists(outside.path()));
    EXPECT_FALSE(DeletePrivateTempDir(QStringLiteral("Temp"))); // relative
    EXPECT_FALSE(DeletePrivateTempDir(root)); // the root itself
    // Begins with the text of the root but climbs out of it through "..", so comparing prefixes
    // alone would accept it.
    EXPECT_FALSE(DeletePrivateTempDir(root + QStringLiteral("/../x")));
    EXPECT_TRUE(DeletePrivateTempDir(root + QStringLiteral("/ov-utilities-test")));
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST(EkGlobalUtilities, StreamStringsAndCountsFromTheStream)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteStreamInteger(buffer, -2);
    WriteStreamBoolean(buffer, true);
    WriteStreamAnsiString(buffer, QStringLiteral("K\u00e4se \u20ac"));
    WriteStreamStrings(buffer, { "a", "", "b" });
    EXPECT_EQ(buffer.data().mid(0, 5), QByteArray("\xFE\xFF\xFF\xFF\x01"));
    // The count 6 is in bytes of the encoded text, one per character: ä is E4 and the euro sign
    // 80, as in Windows-1252. The literal needs its size, 4 + 6 = 10, because the zero bytes would
    // end it early.
    EXPECT_EQ(buffer.data().mid(5, 10), QByteArray("\x06\0\0\0K\xE4se \x80", 10));
    buffer.seek(0);
    EXPECT_EQ(ReadStreamInteger(buffer), -2);
    EXPECT_TRUE(ReadStreamBoolean(buffer));
    EXPECT_EQ(ReadStreamAnsiString(buffer), QStringLiteral("K\u00e4se \u20ac"));
    EXPECT_EQ(ReadStreamStringsConverted(buffer, [](const QString &s) { return s + "!"; }),
        (QStringList { "a!", "!", "b!" }));
    EXPECT_TRUE(buffer.atEnd());
}

TEST(EkGlobalUtilities, StreamCountsBeyondTheDataAreErrors)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool strings; // read as a string list
    };
    // The counts are little-endian: 05 00 00 00 promises five bytes where three follow, FF FF FF
    // 7F is 2147483647, and FF FF FF FF is -1. The sizes are passed because the zero bytes would
    // cut the literals short.
    const Case cases[] = {
        { "text longer than the stream", QByteArray("\x05\0\0\0abc", 7), false },
        { "huge text count", QByteArray("\xFF\xFF\xFF\x7F", 4), false },
        { "huge line count", QByteArray("\xFF\xFF\xFF\x7F\0\0\0\0", 8), true },
        { "negative line count", QByteArray("\xFF\xFF\xFF\xFF", 4), true },
        { "truncated count", QByteArray("\x01\0", 2), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        if (c.strings)
            EXPECT_THROW(ReadStreamStrings(buffer), EReadError);
        else
            EXPECT_THROW(ReadStreamAnsiString(buffer), EReadError);
    }
    // A count of 0 (or below) is an empty text and consumes the four bytes.
    QBuffer buffer;
    // Zero is followed by F6 FF FF FF, which is -10, and an x that must stay unread: the position
    // ends at 8 and not at 9. A negative count is an empty text here, but an error for a string
    // list.
    buffer.setData(QByteArray("\0\0\0\0\xF6\xFF\xFF\xFFx", 9));
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadStreamAnsiString(buffer), "");
    EXPECT_EQ(buffer.pos(), 4);
    EXPECT_EQ(ReadStreamAnsiString(buffer), "");
    EXPECT_EQ(buffer.pos(), 8);
}

TEST(EkGlobalUtilities, NumberTexts)
{
    EXPECT_EQ(LocalizedToInvariant(" 1,5;2,5 ", u',', u';'), "1.5,2.5");
    EXPECT_EQ(InvariantToLocalized("1.5,2.5", u',', u';'), "1,5;2,5");
    EXPECT_EQ(LocalizedToInvariant("1.5,2.5", u'.', u','), "1.5,2.5");

    struct Case {
        const char *pattern;
        long double value;
        const char *text;
    };
    // A 0 in the pattern stands for a digit that is printed even if it is zero, a # for one that
    // is dropped then: 25.4 is "25.400" under "####0.000" and 0.5 is ".5" under "#.##". Decimals
    // beyond the pattern are rounded off, so 0.03937 becomes "0.039", and -0.0004 rounds to zero
    // and loses its sign.
    const Case cases[] = {
        { "0.###", 25.4L, "25.4" },
        { "0.###", 0.0001L, "0" },
        { "0.###", -1.0L, "-1" },
        { "0.###", 0.03937L, "0.039" },
        { "####0.000", 25.4L, "25.400" },
        { "###0.####", 1.0L, "1" },
        { "0.###", 2.0005L, "2.001" },
        { "0.###", -0.0004L, "0" },
        { "00.0", 3.0L, "03.0" },
        { "#.##", 0.5L, ".5" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatFloatPattern(c.pattern, c.value, u'.'), c.text);
    }
    EXPECT_EQ(FormatFloatPattern("0.000", 1.5L, u','), "1,500");
}

TEST(EkGlobalUtilities, ConsoleLines)
{
    int nr = -1, count = -1;
    double a = -1, b = -1, c = -1, d = -1;
    const QString line = FormatConsoleLine(3, 2, 1.5, -2.25, 0, 100);
    ASSERT_TRUE(ParseConsoleLine(line, nr, count, a, b, c, d));
    EXPECT_EQ(nr, 3);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, -2.25);
    EXPECT_EQ(d, 100);
    EXPECT_FALSE(ParseConsoleLine("0 2 1 2 3 4", nr, count, a, b, c, d)); // Nr not above 0
    EXPECT_FALSE(ParseConsoleLine("1 2 3", nr, count, a, b, c, d));
    // Two blanks count as one separator, text behind the sixth field is ignored, and a field that
    // is no number reads as 0 without failing the line.
    EXPECT_TRUE(ParseConsoleLine("1  2 x 2 3 4 extra", nr, count, a, b, c, d));
    EXPECT_EQ(a, 0.0); // not a number
}

TEST(EkGlobalUtilities, BitsTokensAndCharacters)
{
    qint32 v = 0;
    // Bit 31 is the sign bit of the 32-bit value; together with bit 0 it gives 0x80000001, and
    // clearing it leaves 1.
    SetBit(v, 31, true);
    SetBit(v, 0, true);
    EXPECT_TRUE(BitIsSet(v, 31));
    EXPECT_EQ(v, qint32(0x80000001));
    SetBit(v, 31, false);
    EXPECT_EQ(v, 1);
    EXPECT_THROW(BitIsSet(v, 32), EAssertionFailed);
    EXPECT_EQ(IndexOfInt(5, { 1, 5, 5 }), 1);
    EXPECT_EQ(IndexOfInt(7, { 1, 5 }), -1);
    EXPECT_EQ(IndexOfText("b", { "A", "B" }), 1);
    // Tokens count from 1, unlike the searches above; an index behind the last token gives an
    // empty text.
    EXPECT_EQ(ExtractToken(2, "a#b#c", u'#'), "b");
    EXPECT_EQ(ExtractToken(4, "a#b#c", u'#'), "");
    EXPECT_EQ(DeleteChars("a-b_c", "-_"), "abc");
    EXPECT_EQ(KeepChars("a1b2", "0123456789"), "12");
}

TEST(EkGlobalUtilities, UniqueNamesAndIdentifiers)
{
    QObject owner;
    // Made after their owner, these are destroyed before it and take themselves off its child
    // list; in the reverse order the owner would delete objects that live on the stack.
    QObject item1(&owner), item2(&owner);
    item1.setObjectName("Item1");
    item2.setObjectName("item2");
    // Item1 is taken, and so is item2 since case is ignored; 3 is the first free number.
    EXPECT_EQ(UniqueComponentName(&owner, "Item"), "Item3");
    EXPECT_EQ(UniqueComponentName(nullptr, "Item"), "Item1");
    QObject child(&item1);
    EXPECT_FALSE(IsUniqueComponentName(&item1, "ITEM2")); // an owner above has it
    const QString id = NewIdentifier();
    EXPECT_EQ(id.size(), 35);
    EXPECT_TRUE(id.startsWith("ID_"));
    EXPECT_EQ(id, id.toUpper());
    EXPECT_NE(id, NewIdentifier());
}

TEST(EkGlobalUtilities, ComponentFileOfTheWrongKindNamesTheFile)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("junk.OvMDF"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFobject X: TX\r\nend\r\n");
    file.close();
    QObject target;
    try {
        LoadComponentFromFile(file.fileName(), target);
        FAIL() << "no error";
    } catch (const EStreamError &e) {
        EXPECT_EQ(e.Message(), file.fileName() + ": ungültiges Datenformat");
    }
}

TEST(EkGlobalUtilities, FileAttributes)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("ro.ini");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    EXPECT_FALSE(FileIsReadOnly(name));
    EXPECT_EQ(GetFileSize64(name), 1);
    QFile::setPermissions(name, QFile::ReadOwner);
    if (::geteuid() != 0) {
        EXPECT_TRUE(FileIsReadOnly(name)); // root may write anything
    }
    EXPECT_FALSE(FileIsReadOnly(dir.filePath("missing.ini")));
    EXPECT_THROW(GetFileSize64(dir.filePath("missing.ini")), EInOutError);
    EXPECT_FALSE(FileIsHidden(name));
    DeleteFileIfExists(name);
    EXPECT_FALSE(QFile::exists(name));
    DeleteFileIfExists(name); // nothing to do
}

namespace
{

// Points the XDG folders into a temporary directory for one test.
class XdgFolders
{
public:
    XdgFolders()
    {
        for (const char *name : { "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME" }) {
            // The old value is taken before the variable is overwritten; a variable that was not
            // set yields a null array.
            FSaved.emplace_back(name, qgetenv(name));
            qputenv(name, QFile::encodeName(FRoot.filePath(QString::fromLatin1(name))));
        }
    }
    ~XdgFolders()
    {
        for (const auto &[name, value] : FSaved) {
            // Null and empty differ here: an empty value was set before and is put back, a null
            // one is removed.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    QTemporaryDir FRoot;
    std::vector<std::pair<const char *, QByteArray>> FSaved;
};

} // namespace

TEST(EkGlobalUtilities, UserDataStartsAsACopyOfTheCommonFolder)
{
    const XdgFolders folders;
    const QString common = CommonAppDataDir();
    ASSERT_TRUE(QDir().mkpath(common + "/Conf"));
    QFile file(common + "/Conf/Machine.OvMDF");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    file.close();
    // The copy runs under the busy text; a call that copies nothing shows none.
    QStringList shown;
    SetBusyTextHandler([&](bool Busy, const QString &Text) {
        // Looked up at each call, so the texts show the order: not yet copied when the busy text
        // appears, copied when it ends.
        const bool copiedYet = QFileInfo::exists(UserAppDataDir() + "/Conf/Machine.OvMDF");
        shown << (Busy ? Text : QStringLiteral("end")) + (copiedYet ? " after" : " before");
    });
    EXPECT_TRUE(InitUserData());
    QFile copied(UserAppDataDir() + "/Conf/Machine.OvMDF");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "data");
    EXPECT_FALSE(InitUserData()); // the user's folder is no longer empty
    SetBusyTextHandler({});
    EXPECT_EQ(shown,
        QStringList({ QStringLiteral("Initialisiere Benutzerdaten... before"), QStringLiteral("end after") }));
}

TEST(EkGlobalUtilities, RecordedErrorsGoToTheLocalFolderWhenItExists)
{
    const XdgFolders folders;
    WriteExceptLog("lost"); // no folder: nothing, and no error
    EXPECT_FALSE(QFileInfo::exists(LocalAppDataFile("EXCEPT.TXT")));
    ASSERT_TRUE(QDir().mkpath(LocalAppDataDir()));
    WriteExceptLog(QStringLiteral("Fehler \u00e4"));
    WriteExceptLog("second");
    QFile file(LocalAppDataFile("EXCEPT.TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    // Each record ends with CR LF, so two records split into three parts, the last one empty.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("/Fehler \u00e4")));
    EXPECT_TRUE(lines[1].endsWith("/second"));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_TRUE(ExceptLogLine(when, "x").endsWith(" 14:07:09/x"));
}

namespace
{

// Receives what the desktop would have been asked to open.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Opened;
public Q_SLOTS:
    // QDesktopServices calls this by name through the meta-object, so it has to stay a slot that
    // takes a QUrl, and the class needs Q_OBJECT with the moc include at the end.
    void Open(const QUrl &Url) { Opened << Url; }
};

} // namespace

TEST(EkGlobalUtilities, HelpFilesOpenThroughTheDesktopAtTheirKeyword)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : { "Help/Orvano_DE.HTM", "Help/Orvano_EN.chm" }) {
        QDir().mkpath(dir.filePath(QStringLiteral("Help")));
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString html = dir.filePath(QStringLiteral("Help/Orvano_DE.HTM"));
    const QString chm = dir.filePath(QStringLiteral("Help/Orvano_EN.chm"));
    QUrl anchored = QUrl::fromLocalFile(html);
    anchored.setFragment(QStringLiteral("Werkzeug wechseln"));
    struct TCase {
        const char *Name;
        QString File;
        QString Keyword;
        QUrl Expected; // empty: nothing opened
    };
    const TCase cases[] = {
        // A stored name from Windows, in other case: found, the keyword as the anchor.
        { "html keyword", dir.filePath(QStringLiteral("help\\orvano_de.htm")),
            QStringLiteral("Werkzeug wechseln"), anchored },
        { "html contents", html, QString(), QUrl::fromLocalFile(html) },
        // Other kinds cannot be opened at a keyword: at their start.
        { "chm", chm, QStringLiteral("x"), QUrl::fromLocalFile(chm) },
        { "missing", dir.filePath(QStringLiteral("Help/Orvano_FR.chm")), QString(), QUrl() },
        { "empty", QString(), QString(), QUrl() },
    };
    TUrlCatcher catcher;
    // Takes over file URLs for the whole process, so no real program starts while the test runs.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        catcher.Opened.clear();
        EXPECT_EQ(HelpFileUrl(c.File, c.Keyword), c.Expected)
            << HelpFileUrl(c.File, c.Keyword).toString().toStdString();
        // HelpFileUrl merely works out the address; this call opens it, and its result says
        // whether there was anything to open.
        EXPECT_EQ(WinHelpKeyword(c.File, c.Keyword), !c.Expected.isEmpty());
        EXPECT_EQ(catcher.Opened.size(), c.Expected.isEmpty() ? 0 : 1);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

#include "EkGlobalUtilitiesTest.moc"
