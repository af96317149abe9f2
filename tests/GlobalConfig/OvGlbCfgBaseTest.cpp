/*
 * Tests the settings list and its pages against real files: which INI file is chosen, when it may
 * be written, and how values travel between file, INI object and pages. A page loads its value
 * when it registers and puts it back into the INI object when it leaves or the list saves; a
 * writable list writes its file when it ends. Several tests therefore keep list and page in an
 * inner block and read the file only after it closes. Pages are declared after the list, so that
 * they unregister while it still exists.
 */
#include "GlobalConfig/OvGlbCfgBase.h"

#include "Common/EkGlobalUtilities.h"
#include "GlobalConfigTestEnv.h"

#include <QFile>

namespace
{

// A page that keeps one value of section `Test` and records what it was asked.
class TTestPage : public TGlbCfgBase
{
public:
    explicit TTestPage(TGlbCfgList *List, bool AllowBackup = true)
        : FAllowBackup(AllowBackup)
    {
        // Registering loads the page at once through the virtual LoadFromIni, so it has to happen
        // in this body, where the members are initialised and this class's override is already in
        // force.
        Register(List);
    }
    // Leaving the list saves the value through SaveToIni, which needs this class's part of the
    // object; in the base destructor the override would no longer be reached.
    ~TTestPage() override { Unregister(); }

    QString Kennung() const override { return QStringLiteral("Test"); }
    void LoadFromIni(TCustomIniFile &Ini) override
    {
        ++Loads;
        Value = Ini.ReadString("Test", "Value", "default");
    }
    void SaveToIni(TCustomIniFile &Ini) override { Ini.WriteString("Test", "Value", Value); }
    void CanBackup(bool &Allow) override
    {
        ++BackupQuestions;
        // A page can only lower the answer: once an earlier page has refused, a later one that
        // allows leaves it at false.
        Allow = Allow && FAllowBackup;
    }

    QString Value;
    int Loads = 0;
    int BackupQuestions = 0;

private:
    bool FAllowBackup;
};

} // namespace

TEST_F(GlobalConfigTest, IniFileBesideTheProgramIsFoundAndWritten)
{
    WriteFile(Path("bin/Prog.ini"), "; kept\r\n[Test]\r\nValue=1\r\n[Other]\r\nx=y\r\n");
    {
        TGlbCfgList list(Path("bin/Prog"));
        EXPECT_EQ(list.FileName(), Path("bin/Prog.ini"));
        EXPECT_FALSE(list.ReadOnly());
        TTestPage page(&list);
        EXPECT_EQ(page.Value, "1");
        // No explicit save follows: at the end of the block the page goes first and puts 2 into
        // the INI object, then the list goes and writes the file.
        page.Value = "2";
    }
    EXPECT_EQ(ReadFile(Path("bin/Prog.ini")),
        "; kept\r\n[Test]\r\nValue=2\r\n\r\n[Other]\r\nx=y\r\n\r\n");
}

// A settings file named on the command line with its extension, in whatever case a
// Windows installation wrote it, is that file: read and written there.
TEST_F(GlobalConfigTest, IniFileNamedWithItsExtensionInAnyCaseIsThatFile)
{
    for (const char *name : { "bin/Named.ini", "bin/NAMED.INI", "bin/Named.Ini" }) {
        SCOPED_TRACE(name);
        const QString file = Path(name);
        WriteFile(file, "[Test]\r\nValue=own\r\n");
        {
            TGlbCfgList list(file);
            EXPECT_EQ(list.FileName(), file);
            EXPECT_FALSE(list.ReadOnly());
            TTestPage page(&list);
            EXPECT_EQ(page.Value, "own");
            page.Value = "changed";
        }
        EXPECT_EQ(ReadFile(file), "[Test]\r\nValue=changed\r\n\r\n");
        // Removed so that a file left from one spelling cannot answer for the next.
        QFile::remove(file);
    }
}

TEST_F(GlobalConfigTest, IniFileOnlyInTheUsersFolderIsFoundThere)
{
    const QString user = AbsolutePath(UserAppDataDir(), "Prog.ini");
    WriteFile(user, "[Test]\r\nValue=user\r\n");
    {
        TGlbCfgList list(Path("bin/Prog"));
        EXPECT_EQ(list.FileName(), user);
        TTestPage page(&list);
        EXPECT_EQ(page.Value, "user");
        page.Value = "changed";
    }
    EXPECT_EQ(ReadFile(user), "[Test]\r\nValue=changed\r\n\r\n");
}

TEST_F(GlobalConfigTest, FallbackFileIsUsedReadOnlyAndNeverWritten)
{
    // The text has no line end on purpose: a save would add one, so even a rewrite with the same
    // value would show in the byte comparison.
    const QByteArray original = "[Test]\r\nValue=fallback";
    WriteFile(Path("bin/Orvano.ini"), original);
    {
        TGlbCfgList list(Path("bin/Prog"));
        EXPECT_TRUE(list.ReadOnly());
        EXPECT_EQ(list.FileName(), Path("bin/Orvano.ini"));
        TTestPage page(&list);
        EXPECT_EQ(page.Value, "fallback");
        page.Value = "changed";
        // An empty name stands for the list's current file. Here the pages still save into the INI
        // object, but the read-only file is left alone.
        list.SaveToFile(QString());
        EXPECT_EQ(list.Ini()->ReadString("Test", "Value", ""), "changed"); // in memory only
    }
    EXPECT_EQ(ReadFile(Path("bin/Orvano.ini")), original);
}

TEST_F(GlobalConfigTest, MissingIniFileStopsWithTheLastPathTried)
{
    try {
        TGlbCfgList list(Path("bin/Prog"));
        FAIL() << "no error";
    } catch (const EIniFileNotFound &e) {
        // Neither Prog.ini nor Orvano.ini exists in either folder, so the search ends with the
        // fallback name in the user's folder, and that path appears in the message.
        EXPECT_EQ(
            e.Message(), "Inifile nicht gefunden: " + AbsolutePath(UserAppDataDir(), "Orvano.ini"));
    }
}

TEST_F(GlobalConfigTest, ForeignRedirectsOneLevelRelativeToTheProgramFolder)
{
    struct Case {
        const char *name;
        const char *foreign;
        bool readOnly;
    };
    // Where ReadOnly is given it decides in both directions: 0 makes the file writable despite
    // UpdateIni=0, and 1 locks it despite UpdateIni=1. UpdateIni=0 has its effect only without
    // ReadOnly.
    const Case cases[] = {
        { "default: written back", "", false },
        { "UpdateIni 0 alone: read-only", "UpdateIni=0\r\n", true },
        { "UpdateIni 0, ReadOnly 0: writable", "UpdateIni=0\r\nReadOnly=0\r\n", false },
        { "ReadOnly 1 wins", "UpdateIni=1\r\nReadOnly=1\r\n", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first file lies in the user's folder; the redirection names a file relative
        // to the program's folder, whose own `Foreign` section is not followed.
        WriteFile(AbsolutePath(UserAppDataDir(), "Prog.ini"),
            QByteArray("[Foreign]\r\nInifile= conf\\shared.ini \r\n") + c.foreign);
        // Written anew in each round, because the writable rounds leave `Value=saved` behind,
        // which would spoil the checks of the next one.
        WriteFile(Path("bin/conf/shared.ini"),
            "[Foreign]\r\nInifile=other.ini\r\n[Test]\r\nValue=shared\r\n");
        // This file exists so that a second redirection would succeed and load `other`; reading
        // `shared` then proves that only one level is followed.
        WriteFile(Path("bin/conf/other.ini"), "[Test]\r\nValue=other\r\n");
        {
            TGlbCfgList list(Path("bin/Prog"));
            // The spaces around the value are dropped and its backslash is taken as a folder
            // separator.
            EXPECT_EQ(list.FileName(), Path("bin/conf/shared.ini"));
            EXPECT_EQ(list.ReadOnly(), c.readOnly);
            TTestPage page(&list);
            EXPECT_EQ(page.Value, "shared");
            page.Value = "saved";
        }
        const bool written = ReadFile(Path("bin/conf/shared.ini")).contains("Value=saved");
        EXPECT_EQ(written, !c.readOnly);
    }
}

TEST_F(GlobalConfigTest, MissingRedirectedFileStopsTheStart)
{
    WriteFile(Path("bin/Prog.ini"), "[Foreign]\r\nInifile=gone.ini\r\n");
    // The exception comes out of the constructor, so no list exists afterwards that could load
    // pages or write a file.
    EXPECT_THROW(TGlbCfgList(Path("bin/Prog")), EIniFileNotFound);
}

TEST_F(GlobalConfigTest, PagesLoadWhenTheyRegisterAndAfterEveryLoad)
{
    WriteFile(Path("bin/Prog.ini"), "[Test]\r\nValue=1\r\n");
    TGlbCfgList list(Path("bin/Prog"));
    TTestPage first(&list);
    TTestPage late(&list); // registered after start-up: loaded at once
    EXPECT_EQ(late.Value, "1");
    EXPECT_EQ(late.Loads, 1);
    // The file changes outside the list; Reload reads it again and passes it to both pages, which
    // takes the Loads of `late` from 1 to 2.
    WriteFile(Path("bin/Prog.ini"), "[Test]\r\nValue=2\r\n");
    list.Reload();
    EXPECT_EQ(first.Value, "2");
    EXPECT_EQ(late.Loads, 2);
    ASSERT_EQ(list.Pages().size(), 2u);
    EXPECT_EQ(list.Pages()[0], &first);
}

TEST_F(GlobalConfigTest, BackupAsksEveryPageAndStopsOnARefusal)
{
    WriteFile(Path("bin/Prog.ini"), "[Test]\r\nValue=1\r\n");
    TGlbCfgList list(Path("bin/Prog"));
    TTestPage a(&list), refusing(&list, false), c(&list);
    c.Value = "changed";
    EXPECT_FALSE(list.Backup());
    EXPECT_EQ(a.BackupQuestions, 1);
    EXPECT_EQ(c.BackupQuestions, 1);
    // Read while the list is still alive, since its end would save the changed value of `c` and
    // hide whether the refused backup had written anything.
    EXPECT_EQ(ReadFile(Path("bin/Prog.ini")), "[Test]\r\nValue=1\r\n");
}

TEST_F(GlobalConfigTest, LoadingErrorClosesTheUpdateBracket)
{
    class TFailingPage : public TGlbCfgBase
    {
    public:
        QString Kennung() const override { return "Failing"; }
        void LoadFromIni(TCustomIniFile &) override { throw Exception("broken"); }
    };
    TMemIniFile ini(QString {});
    // This page belongs to no list; LoadIni is called on it directly with an INI object.
    TFailingPage page;
    EXPECT_THROW(page.LoadIni(ini), Exception);
    // The error must reach the caller and still leave the update state closed, otherwise the page
    // would count as updating from then on.
    EXPECT_FALSE(page.IsUpdating());
}

// A page whose last save fails as it goes (a file of its own that cannot be written)
// still leaves the list: the list's own save at its end never reaches the freed page
// (the sanitizer build would find it).
TEST_F(GlobalConfigTest, APageWhoseLastSaveFailsLeavesTheListAllTheSame)
{
    class TFailingSavePage : public TTestPage
    {
    public:
        using TTestPage::TTestPage;
        // Unregister has to be called here already: in the base destructor the object is only a
        // TTestPage, and the throwing SaveToIni would not run. The error must stay inside
        // Unregister, because an exception that leaves a destructor ends the program. The base
        // destructor then calls Unregister again for a page that has already left.
        ~TFailingSavePage() override { Unregister(); }
        void SaveToIni(TCustomIniFile &) override { throw Exception("cannot be saved"); }
    };
    WriteFile(Path("bin/Prog.ini"), "[Test]\r\nValue=1\r\n");
    TGlbCfgList list(Path("bin/Prog"));
    TTestPage kept(&list);
    kept.Value = "2";
    {
        TFailingSavePage failing(&list);
    }
    EXPECT_TRUE(list.SaveToFile(QString()));
    EXPECT_EQ(ReadFile(Path("bin/Prog.ini")), "[Test]\r\nValue=2\r\n\r\n");
}

// Saving under another name takes that file's lines as they are and puts the pages'
// values in.
TEST_F(GlobalConfigTest, SavingUnderANameKeepsThatFilesLines)
{
    WriteFile(Path("bin/Prog.ini"), "[Test]\r\nValue=1\r\n");
    WriteFile(Path("export/Copy.ini"), "; copy\r\n[Test]\r\nValue=old\r\nKeep=1\r\n");
    TGlbCfgList list(Path("bin/Prog"));
    TTestPage page(&list);
    page.Value = "2";
    list.SaveToFile(Path("export/Copy.ini"));
    // Saving under a name also makes that file the list's current one. Its comment and the key
    // `Keep`, which no page knows, survive, while Prog.ini stays at 1.
    EXPECT_EQ(list.FileName(), Path("export/Copy.ini"));
    EXPECT_EQ(ReadFile(Path("export/Copy.ini")), "; copy\r\n[Test]\r\nValue=2\r\nKeep=1\r\n\r\n");
    EXPECT_EQ(ReadFile(Path("bin/Prog.ini")), "[Test]\r\nValue=1\r\n");
}

TEST_F(GlobalConfigTest, FileWithoutWriteAccessKeepsItsBytes)
{
    WriteFile(Path("bin/Prog.ini"), "[Test]\r\nValue=1\r\n");
    TGlbCfgList list(Path("bin/Prog"));
    TTestPage page(&list);
    const QByteArray locked = "[Test]\r\nValue=locked\r\n";
    WriteFile(Path("export/Locked.ini"), locked);
    QFile::setPermissions(Path("export/Locked.ini"), QFile::ReadOwner);
    // Permission bits do not stop root, so the test asks whether the file really is read-only
    // before it relies on that.
    if (!FileIsReadOnly(Path("export/Locked.ini")))
        GTEST_SKIP() << "root writes read-only files";
    page.Value = "3";
    list.SaveToFile(Path("export/Locked.ini"));
    EXPECT_EQ(list.Ini()->ReadString("Test", "Value", ""), "3"); // the pages saved in memory
    EXPECT_EQ(ReadFile(Path("export/Locked.ini")), locked);
}

// A page that leaves puts its values into the INI object; the file is written once,
// when the list ends.
TEST_F(GlobalConfigTest, LeavingPageSavesIntoMemoryAndTheListWritesAtItsEnd)
{
    WriteFile(Path("bin/Prog.ini"), "[Test]\r\nValue=1\r\n");
    {
        TGlbCfgList list(Path("bin/Prog"));
        {
            TTestPage page(&list);
            page.Value = "left";
        }
        EXPECT_TRUE(list.Pages().empty());
        EXPECT_EQ(list.Ini()->ReadString("Test", "Value", ""), "left");
        EXPECT_EQ(ReadFile(Path("bin/Prog.ini")), "[Test]\r\nValue=1\r\n");
    }
    EXPECT_EQ(ReadFile(Path("bin/Prog.ini")), "[Test]\r\nValue=left\r\n\r\n");
}

TEST_F(GlobalConfigTest, FavouritesComeFromEveryPageInListOrder)
{
    class TFavouritePage : public TTestPage
    {
    public:
        // The base constructor registers and loads the page before FFolder is initialised, so
        // nothing that runs during registration may use the folder.
        TFavouritePage(TGlbCfgList *List, QString Folder)
            : TTestPage(List)
            , FFolder(std::move(Folder))
        {
        }
        void AddFavorites(QStringList &Target) override { Target.append(FFolder); }

    private:
        QString FFolder;
    };
    WriteFile(Path("bin/Prog.ini"), "[Test]\r\nValue=1\r\n");
    TGlbCfgList list(Path("bin/Prog"));
    TFavouritePage first(&list, "/data/a");
    TTestPage none(&list);
    TFavouritePage second(&list, "/data/b");
    // The entry already present shows that pages append and do not replace. The page `none` has no
    // AddFavorites of its own and adds nothing between the other two.
    QStringList favourites { "/kept" };
    list.AddFavorites(favourites);
    EXPECT_EQ(favourites, (QStringList { "/kept", "/data/a", "/data/b" }));
}
