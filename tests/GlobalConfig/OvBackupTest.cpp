#include "GlobalConfig/OvBackup.h"

#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfigTestEnv.h"
#include "OvAsOtherUser.h"
#include "TFullDisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace
{

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TEntry {
    const char *Name;
    QByteArray Data;
    zip_uint32_t Mode = S_IFREG | 0644;
    zip_int32_t Method = ZIP_CM_DEFAULT;
};

// A hand-made archive: the entries as given, the comment when not empty.
void MakeZip(const QString &name, const std::vector<TEntry> &entries, const QByteArray &comment)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(name).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const TEntry &e : entries) {
        zip_source_t *src
            = zip_source_buffer(z, e.Data.constData(), zip_uint64_t(e.Data.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.Name, src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << e.Name;
        zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, e.Mode << 16);
        zip_set_file_compression(z, zip_uint64_t(i), e.Method, 0);
    }
    if (!comment.isEmpty())
        zip_set_archive_comment(z, comment.constData(), zip_uint16_t(comment.size()));
    ASSERT_EQ(zip_close(z), 0);
}

QStringList ZipNames(const QString &name, QString *comment = nullptr)
{
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(name).constData(), ZIP_RDONLY, &code);
    if (!z)
        return {};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    if (comment) {
        int len = 0;
        const char *c = zip_get_archive_comment(z, &len, 0);
        *comment = c ? QString::fromUtf8(c, len) : QString();
    }
    zip_discard(z);
    names.sort();
    return names;
}

// Answers the overwrite question from a script and records what it was told.
class TScriptedReporter : public TBackupReporter
{
public:
    TOverwriteAnswer Overwrite = oaYes;
    int CancelAtFile = -1; // FileProgress answers false at this call
    QStringList Asked;
    int Files = 0;
    int LastPercent = -1;
    QStringList Failures; // "file: reason"

    bool FileProgress(const QString &) override { return Files++ != CancelAtFile; }
    bool OverallProgress(int Percent) override
    {
        LastPercent = Percent;
        return true;
    }
    TOverwriteAnswer AskOverwrite(const QString &FileName) override
    {
        Asked << QFileInfo(FileName).fileName();
        return Overwrite;
    }
    TErrorAnswer Failure = eaIgnore;
    TErrorAnswer FileFailure(const QString &FileName, int, const QString &Reason) override
    {
        Failures << FileName + ": " + Reason;
        return Failure;
    }
};

class BackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        FStandard.Standard = true;
        FStandard.CommonAppDir = Path("common-config/Vendor/Product");
        FStandard.CommonBaseDir = Path("common-docs/Vendor/Product");
        FStandard.ConfDir = "Config";
        FLegacy.Standard = false;
        FLegacy.CommonAppDir = Path("legacy");
        FLegacy.CommonBaseDir = Path("legacy");
        FLegacy.ConfDir = "CONFIG";
        FLegacy.ConfDxfDir = "CONFIG\\DXF";
        FLegacy.WkzBmpDir = "BITMAPS\\WKZ";
        FLegacy.PalBmpDir = "BITMAPS\\PAL";
        FLegacy.LdfDir = "LDF";
        FLegacy.MacroDir = "MACROS";
    }
    QString Path(const QString &relative) const { return FRoot.filePath(relative); }

    QTemporaryDir FRoot;
    TBackupFolders FStandard;
    TBackupFolders FLegacy;
};

} // namespace

TEST(BackupNameTest, StampBeforeTheExtensionIsReplaced)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7));
    struct {
        const char *Name;
        bool Date, Time;
        const char *Expected;
    } cases[] = {
        { "CONFIG", true, true, "/backup/CONFIG202403051407.ZIP" },
        { "CONFIG", true, false, "/backup/CONFIG20240305.ZIP" },
        { "CONFIG", false, true, "/backup/CONFIG.ZIP" }, // the time needs the date
        { "CONFIG.OLD", false, false, "/backup/CONFIG.ZIP" },
        { "CONFIG.OLD", true, true, "/backup/CONFIG.ZIP" },
        { "USERDATA", false, false, "/backup/USERDATA.ZIP" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const bool withTime = c.Date && c.Time;
        EXPECT_EQ(BackupArchiveName("/backup", c.Name, c.Date, withTime, when), c.Expected);
    }
    EXPECT_EQ(BackupArchiveName("/back.up/", "CONFIG", false, false, when), "/back.up/CONFIG.ZIP");
}

TEST(BackupPathTest, EntriesMapBetweenLayoutsAndNeverLeaveTheBase)
{
    struct {
        const char *Entry;
        int Layout;
        bool Standard;
        const char *Expected;
    } cases[] = {
        { "BIN\\Settings.INI", 0, true, "Settings.INI" },
        { "bin/Settings.INI", 0, true, "Settings.INI" },
        { "BIN\\Settings.INI", 0, false, "BIN/Settings.INI" },
        { "Settings.INI", 1, false, "bin/Settings.INI" },
        { "Config/Machine.OvMdf", 1, false, "Config/Machine.OvMdf" },
        { "ORVANO\\Config\\x.ini", 1, true, "Config/x.ini" },
        { "ORVANO\\x.ini", 1, false, "x.ini" },
        { "./a/./b.txt", 1, true, "a/b.txt" },
        { "../evil.ini", 1, true, "" },
        { "a/../../evil.ini", 1, true, "" },
        { "..\\evil.ini", 0, false, "" },
        { "/etc/passwd", 1, true, "" },
        { "\\Windows\\x.ini", 1, true, "" },
        { "C:\\x.ini", 1, true, "" },
        { "ORVANO/../../x", 1, true, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Entry);
        EXPECT_EQ(MapRestorePath(c.Entry, c.Layout, c.Standard), QString(c.Expected));
    }
    // A legacy installation whose program settings lie beside the program ("OvValmor"
    // below the base) takes the archive's "bin" entries there.
    struct {
        const char *Entry;
        int Layout;
        bool Standard;
        const char *Expected;
    } own[] = {
        { "BIN\\OvValmor.ini", 0, false, "OvValmor/OvValmor.ini" },
        { "bin/OvValmor.OPC", 0, false, "OvValmor/OvValmor.OPC" },
        { "OvValmor.ini", 1, false, "OvValmor/OvValmor.ini" },
        { "bin/OvValmor.ini", 0, true, "OvValmor.ini" },
        { "bin/../../evil.ini", 0, false, "" },
        { "CONFIG/Router.OvMdf", 0, false, "CONFIG/Router.OvMdf" },
    };
    for (const auto &c : own) {
        SCOPED_TRACE(c.Entry);
        EXPECT_EQ(MapRestorePath(c.Entry, c.Layout, c.Standard, "OvValmor"), QString(c.Expected));
    }
    EXPECT_TRUE(IsProgramFileName("BIN\\Helper.DLL"));
    EXPECT_TRUE(IsProgramFileName("x/setup.exe"));
    EXPECT_TRUE(IsProgramFileName("libfoo.so"));
    EXPECT_FALSE(IsProgramFileName("DLL/readme.txt"));
    EXPECT_FALSE(IsProgramFileName("Makefile"));
}

TEST_F(BackupTest, ConfigurationOfTheStandardLayoutRoundTrips)
{
    const QString conf = FStandard.CommonAppDir;
    WriteFile(conf + "/OvValmor.ini", "[System]\r\nA=1\r\n");
    WriteFile(conf + "/Config/Router.OvMDF", "object");
    WriteFile(conf + "/Config/.hidden", "h");
    WriteFile(conf + "/Config/Sub/Ümlaut.INI", "u");
    const QString archive = BackupArchiveName(
        Path("backup"), "CONFIG", true, true, QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    QDir().mkpath(Path("backup"));
    TScriptedReporter reporter;
    const TBackupResult written = WriteBackup(archive, bkConfig, FStandard, reporter);
    EXPECT_FALSE(written.Aborted);
    EXPECT_EQ(written.FileCount, 4);
    EXPECT_EQ(reporter.LastPercent, 100);
    EXPECT_TRUE(archive.endsWith("backup/CONFIG202403051407.ZIP"));
    QString comment;
    EXPECT_EQ(ZipNames(archive, &comment),
        QStringList(
            { "Config/.hidden", "Config/Router.OvMDF", "Config/Sub/Ümlaut.INI", "OvValmor.ini" }));
    EXPECT_EQ(comment, "Config=1");

    // Changed and lost files come back; every file existing asks once with "all".
    WriteFile(conf + "/OvValmor.ini", "changed");
    QFile::remove(conf + "/Config/Router.OvMDF");
    reporter.Overwrite = TBackupReporter::oaAll;
    const TRestoreResult restored = RestoreBackup(archive, FStandard, reporter);
    EXPECT_EQ(restored.Kind, bkConfig);
    EXPECT_EQ(restored.Layout, 1);
    EXPECT_FALSE(restored.Aborted);
    EXPECT_EQ(restored.Restored, 4);
    EXPECT_EQ(reporter.Asked.size(), 1);
    EXPECT_EQ(ReadFile(conf + "/OvValmor.ini"), "[System]\r\nA=1\r\n");
    EXPECT_EQ(ReadFile(conf + "/Config/Router.OvMDF"), "object");
    EXPECT_EQ(ReadFile(conf + "/Config/Sub/Ümlaut.INI"), "u");
    // The staging folder is gone.
    EXPECT_EQ(QDir(conf).entryList({ ".restore-*" }, QDir::AllEntries | QDir::Hidden).size(), 0);
}

TEST_F(BackupTest, LegacyConfigurationTakesOnlyItsFileSets)
{
    const QString base = FLegacy.CommonBaseDir;
    WriteFile(base + "/bin/Settings.INI", "s");
    WriteFile(base + "/bin/OvValmor.OPC", "o");
    WriteFile(base + "/bin/OvValmor", "program");
    WriteFile(base + "/bin/Helper.DLL", "dll");
    WriteFile(base + "/CONFIG/Router.OvMdf", "m");
    WriteFile(base + "/CONFIG/BarcodeHandler.pas", "b");
    WriteFile(base + "/CONFIG/Other.pas", "not taken");
    WriteFile(base + "/CONFIG/Sub/Deep.INI", "not taken: no subfolders");
    WriteFile(base + "/CONFIG/DXF/Layer/Panel.dxf", "d");
    WriteFile(base + "/BITMAPS/WKZ/T1.bmp", "t");
    WriteFile(base + "/LDF/Doc.ldf", "user data");
    const QString archive = Path("CONFIG.ZIP");
    TScriptedReporter reporter;
    WriteBackup(archive, bkConfig, FLegacy, reporter);
    QString comment;
    EXPECT_EQ(ZipNames(archive, &comment),
        QStringList(
            { "BITMAPS/WKZ/T1.bmp", "CONFIG/BarcodeHandler.pas", "CONFIG/DXF/Layer/Panel.dxf",
                "CONFIG/Router.OvMdf", "bin/OvValmor.OPC", "bin/Settings.INI" }));
    EXPECT_EQ(comment, "Config=0");

    // Restored into a standard installation, BIN\Settings.INI lands directly in the
    // configuration base folder.
    const TRestoreResult restored = RestoreBackup(archive, FStandard, reporter);
    EXPECT_EQ(restored.Layout, 0);
    EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/Settings.INI"), "s");
    EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/CONFIG/Router.OvMdf"), "m");
}

// The program's own settings (its INI file, the control link's ".OPC") lie beside the
// program, not in a "bin" folder: they go into the archive as "bin" entries and come back
// to where they were, or into the configuration folder of a standard installation.
TEST_F(BackupTest, LegacyConfigurationKeepsTheProgramSettingsBesideTheProgram)
{
    TBackupFolders folders = FLegacy;
    folders.BinDir = "OvValmor";
    const QString base = folders.CommonBaseDir;
    WriteFile(base + "/OvValmor/OvValmor.ini", "[Dxf]\r\nUnitFactor=2\r\n");
    WriteFile(base + "/OvValmor/OvValmor.OPC", "[Client]\r\nEnabled=1\r\n");
    WriteFile(base + "/OvValmor/OvValmor", "program");
    WriteFile(base + "/bin/Orvano.png", "not a settings file");
    WriteFile(base + "/CONFIG/Router.OvMdf", "m");
    const QString archive = Path("CONFIG.ZIP");
    TScriptedReporter reporter;
    WriteBackup(archive, bkConfig, folders, reporter);
    EXPECT_EQ(ZipNames(archive),
        QStringList({ "CONFIG/Router.OvMdf", "bin/OvValmor.OPC", "bin/OvValmor.ini" }));

    WriteFile(base + "/OvValmor/OvValmor.ini", "[Dxf]\r\nUnitFactor=1\r\n");
    QFile::remove(base + "/OvValmor/OvValmor.OPC");
    const TRestoreResult restored = RestoreBackup(archive, folders, reporter);
    EXPECT_EQ(restored.Restored, 3);
    EXPECT_EQ(ReadFile(base + "/OvValmor/OvValmor.ini"), "[Dxf]\r\nUnitFactor=2\r\n");
    EXPECT_EQ(ReadFile(base + "/OvValmor/OvValmor.OPC"), "[Client]\r\nEnabled=1\r\n");
    EXPECT_FALSE(QFileInfo::exists(base + "/bin/OvValmor.ini"));

    RestoreBackup(archive, FStandard, reporter);
    EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/OvValmor.ini"), "[Dxf]\r\nUnitFactor=2\r\n");
}

TEST_F(BackupTest, UserDataOfTheLegacyLayout)
{
    const QString base = FLegacy.CommonBaseDir;
    WriteFile(base + "/CONFIG/User.PLT", "p");
    WriteFile(base + "/CONFIG/Vars.GLB", "g");
    WriteFile(base + "/CONFIG/Global.Func.pas", "f");
    WriteFile(base + "/CONFIG/Other.pas", "not taken");
    WriteFile(base + "/BITMAPS/PAL/Sub/B.png", "b");
    WriteFile(base + "/LDF/A/Doc.ldf", "d");
    WriteFile(base + "/MACROS/M.pas", "m");
    const QString archive = Path("USERDATA.ZIP");
    TScriptedReporter reporter;
    WriteBackup(archive, bkUserData, FLegacy, reporter);
    QString comment;
    EXPECT_EQ(ZipNames(archive, &comment),
        QStringList({ "BITMAPS/PAL/Sub/B.png", "CONFIG/Global.Func.pas", "CONFIG/User.PLT",
            "CONFIG/Vars.GLB", "LDF/A/Doc.ldf", "MACROS/M.pas" }));
    EXPECT_EQ(comment, "UserData=0");
}

TEST_F(BackupTest, KindAndLayoutWithoutAComment)
{
    struct {
        const char *File;
        std::vector<TEntry> Entries;
        TBackupKind Kind;
        int Layout;
    } cases[] = {
        { "Save/USERDATA.ZIP", { { "a.txt", "a" } }, bkUserData, 1 },
        { "Save/Config/old.zip", { { "BIN\\Settings.INI", "s" } }, bkConfig, 0 },
        { "Save/myconfig.zip", { { "Settings.INI", "s" } }, bkConfig, 1 },
        // The folders an archive lies in do not make it a configuration.
        { "config-backups/USERDATA.ZIP", { { "Docs/a.ldf", "a" } }, bkUserData, 1 },
        { "CONFIG/Save/data.zip", { { "Settings.INI", "s" } }, bkUserData, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        QDir().mkpath(QFileInfo(Path(c.File)).absolutePath());
        MakeZip(Path(c.File), c.Entries, {});
        TBackupKind kind = bkNone;
        int layout = -2;
        ReadBackupKind(Path(c.File), kind, layout);
        EXPECT_EQ(kind, c.Kind);
        EXPECT_EQ(layout, c.Layout);
    }
    MakeZip(Path("other.zip"), { { "x.ini", "x" } }, "Something=1");
    TScriptedReporter reporter;
    // A user-data archive kept under a folder named like "config...": restored as user
    // data, into the documents, not over the configuration.
    const TRestoreResult userData
        = RestoreBackup(Path("config-backups/USERDATA.ZIP"), FStandard, reporter);
    EXPECT_EQ(userData.Kind, bkUserData);
    EXPECT_EQ(ReadFile(FStandard.CommonBaseDir + "/Docs/a.ldf"), "a");
    EXPECT_FALSE(QFileInfo::exists(FStandard.CommonAppDir + "/Docs"));
    const TRestoreResult result = RestoreBackup(Path("other.zip"), FStandard, reporter);
    EXPECT_EQ(result.Kind, bkNone);
    EXPECT_EQ(result.Restored, 0);
    EXPECT_FALSE(QFile::exists(FStandard.CommonAppDir + "/x.ini"));
}

TEST_F(BackupTest, HostileEntriesAreRefused)
{
    MakeZip(Path("evil.zip"),
        {
            { "../outside.ini", "slip" },
            { "Config/../../outside2.ini", "slip" },
            { "/tmp/absolute.ini", "abs" },
            { "bin/Helper.DLL", "dll" },
            { "Tool", "#!/bin/sh", S_IFREG | 0755 },
            { "Link", "/etc/passwd", S_IFLNK | 0777 },
            { "Good.INI", "good" },
        },
        "Config=1");
    TScriptedReporter reporter;
    const TRestoreResult result = RestoreBackup(Path("evil.zip"), FStandard, reporter);
    EXPECT_EQ(result.Restored, 1);
    EXPECT_EQ(result.Refused.size(), 6);
    EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/Good.INI"), "good");
    EXPECT_FALSE(QFile::exists(FStandard.CommonAppDir + "/Helper.DLL"));
    EXPECT_FALSE(QFile::exists(FStandard.CommonAppDir + "/Tool"));
    EXPECT_FALSE(QFileInfo::exists(FStandard.CommonAppDir + "/Link"));
    EXPECT_FALSE(QFile::exists(Path("common-config/Vendor/outside.ini")));
    EXPECT_FALSE(QFile::exists(Path("common-config/outside2.ini")));
    EXPECT_FALSE(QFile::exists("/tmp/absolute.ini"));
}

TEST_F(BackupTest, AnAbortedRestoreChangesNothing)
{
    const QString conf = FStandard.CommonAppDir;
    MakeZip(Path("CONFIG.ZIP"),
        { { "A.INI", "new a" }, { "B.INI", "new b" }, { "C.INI", "new c" } }, "Config=1");
    WriteFile(conf + "/B.INI", "old b");

    // Cancel to the overwrite question of the second file: the first is not written
    // either.
    TScriptedReporter cancel;
    cancel.Overwrite = TBackupReporter::oaCancel;
    TRestoreResult result = RestoreBackup(Path("CONFIG.ZIP"), FStandard, cancel);
    EXPECT_TRUE(result.Aborted);
    EXPECT_EQ(result.Restored, 0);
    EXPECT_FALSE(QFile::exists(conf + "/A.INI"));
    EXPECT_EQ(ReadFile(conf + "/B.INI"), "old b");

    // Cancelled from the progress of the third file.
    TScriptedReporter stop;
    stop.CancelAtFile = 2;
    result = RestoreBackup(Path("CONFIG.ZIP"), FStandard, stop);
    EXPECT_TRUE(result.Aborted);
    EXPECT_FALSE(QFile::exists(conf + "/A.INI"));
    EXPECT_EQ(ReadFile(conf + "/B.INI"), "old b");
    EXPECT_EQ(QDir(conf).entryList({ ".restore-*" }, QDir::AllEntries | QDir::Hidden).size(), 0);

    // "No" skips just that file.
    TScriptedReporter no;
    no.Overwrite = TBackupReporter::oaNo;
    result = RestoreBackup(Path("CONFIG.ZIP"), FStandard, no);
    EXPECT_FALSE(result.Aborted);
    EXPECT_EQ(result.Restored, 2);
    EXPECT_EQ(ReadFile(conf + "/A.INI"), "new a");
    EXPECT_EQ(ReadFile(conf + "/B.INI"), "old b");
}

// A file that already holds what the archive holds is neither asked about nor moved; the
// result names what was added, what was changed and what was as it is.
TEST_F(BackupTest, IdenticalFilesAreNotAskedAndTheResultNamesWhatChanged)
{
    const QString conf = FStandard.CommonAppDir;
    MakeZip(Path("CONFIG.ZIP"),
        { { "A.INI", "same a" }, { "B.INI", "new b" }, { "Conf/C.INI", "new c" } }, "Config=1");
    WriteFile(conf + "/A.INI", "same a");
    WriteFile(conf + "/B.INI", "old b");
    const QDateTime unchangedSince = QFileInfo(conf + "/A.INI").lastModified();
    TScriptedReporter reporter;
    reporter.Overwrite = TBackupReporter::oaYes;
    const TRestoreResult result = RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter);
    EXPECT_EQ(reporter.Asked, QStringList({ "B.INI" }));
    EXPECT_EQ(result.Added, QStringList({ "Conf/C.INI" }));
    EXPECT_EQ(result.Changed, QStringList({ "B.INI" }));
    EXPECT_EQ(result.Unchanged, QStringList({ "A.INI" }));
    EXPECT_EQ(result.Restored, 3);
    EXPECT_EQ(ReadFile(conf + "/B.INI"), "new b");
    EXPECT_EQ(ReadFile(conf + "/Conf/C.INI"), "new c");
    EXPECT_EQ(QFileInfo(conf + "/A.INI").lastModified(), unchangedSince);
}

// An installation the user may not write (installed for all users), whole or one of its
// folders: the restore is refused before anything is extracted or asked, naming the
// folder and why in the program's language (it said only "Permission denied" at the
// first file), and nothing changes.
TEST_F(BackupTest, ARestoreIntoAFolderTheUserMayNotWriteIsRefusedNamingIt)
{
    if (RanAsOtherUser())
        return;
    const QString conf = FStandard.CommonAppDir;
    MakeZip(Path("CONFIG.ZIP"), { { "A.INI", "new a" }, { "Conf/B.INI", "new b" } }, "Config=1");
    for (const QString &folder : { conf, conf + "/Conf" }) {
        SCOPED_TRACE(folder.toStdString());
        WriteFile(conf + "/A.INI", "old a");
        WriteFile(conf + "/Conf/B.INI", "old b");
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        TScriptedReporter reporter;
        reporter.Overwrite = TBackupReporter::oaAll;
        try {
            RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter);
            ADD_FAILURE() << "not refused";
        } catch (const EBackupError &e) {
            EXPECT_EQ(e.Message(),
                Path("CONFIG.ZIP") + ": In den Ordner " + folder
                    + " darf nicht geschrieben werden (keine Berechtigung); es wurde nichts "
                      "zurückgesichert.");
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(reporter.Files, 0);
        EXPECT_TRUE(reporter.Asked.isEmpty());
        EXPECT_EQ(ReadFile(conf + "/A.INI"), "old a");
        EXPECT_EQ(ReadFile(conf + "/Conf/B.INI"), "old b");
        EXPECT_TRUE(
            QDir(conf).entryList({ ".restore-*" }, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

// The archive's failures read in the program's language (German without a translation),
// naming the archive, with the system's reason where there is one.
TEST_F(BackupTest, ADamagedArchiveRaisesAndChangesNothing)
{
    WriteFile(Path("CONFIG.ZIP"), "PK\x03\x04 this is not an archive");
    WriteFile(Path("text.zip"), "just some text, longer than the end record of an archive");
    WriteFile(Path("file"), "a file where a folder should be");
    TScriptedReporter reporter;
    const struct {
        const char *Name;
        std::function<void()> Run;
        QString Message;
    } cases[] = {
        { "restore a damaged archive", [&] { RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter); },
            Path("CONFIG.ZIP") + ": Kein ZIP-Archiv" },
        { "restore a text file", [&] { RestoreBackup(Path("text.zip"), FStandard, reporter); },
            Path("text.zip") + ": Kein ZIP-Archiv" },
        { "restore a missing archive", [&] { RestoreBackup(Path("missing.zip"), FStandard, reporter); },
            Path("missing.zip") + ": Datei nicht vorhanden" },
        { "back up below a file", [&] { WriteBackup(Path("file/USERDATA.ZIP"), bkUserData, FStandard, reporter); },
            Path("file/USERDATA.ZIP") + ": Lesefehler (" + qt_error_string(ENOTDIR) + ")" },
    };
    for (const auto &c : cases) {
        try {
            c.Run();
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EBackupError &e) {
            EXPECT_EQ(e.Message().toStdString(), c.Message.toStdString()) << c.Name;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(FStandard.CommonAppDir));
}

TEST_F(BackupTest, ABackupIntoTheBaseFolderSkipsItself)
{
    WriteFile(FStandard.CommonBaseDir + "/Doc.ldf", "d");
    const QString archive = FStandard.CommonBaseDir + "/USERDATA.ZIP";
    TScriptedReporter reporter;
    WriteBackup(archive, bkUserData, FStandard, reporter);
    WriteBackup(archive, bkUserData, FStandard, reporter); // the old archive exists now
    EXPECT_EQ(ZipNames(archive), QStringList({ "Doc.ldf" }));
}

// A restore that would not fit is refused before anything is written, and says why: on
// a full disk, and with an archive whose one entry inflates beyond the free space (a few
// kilobytes of zeros that grow to a megabyte on a disk of 256 kB).
TEST_F(BackupTest, ARestoreThatDoesNotFitIsRefusedBeforeWriting)
{
    struct TCase {
        const char *What;
        QByteArray Entry;
        bool FillFirst;
    };
    const TCase cases[] = {
        { "full disk", "new b, small enough to stay in a buffer", true },
        { "entry larger than the disk", QByteArray(1024 * 1024, '\0'), false },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TFullDisk disk;
        if (!disk.Ready())
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        MakeZip(Path("CONFIG.ZIP"), { { "B.INI", c.Entry } }, "Config=1");
        ASSERT_LT(QFileInfo(Path("CONFIG.ZIP")).size(), 64 * 1024);
        TBackupFolders folders = FStandard;
        folders.CommonAppDir = disk.FilePath("conf");
        QDir().mkpath(folders.CommonAppDir);
        disk.Put("conf/B.INI", "old b");
        if (c.FillFirst)
            disk.Fill();
        TScriptedReporter reporter;
        try {
            RestoreBackup(Path("CONFIG.ZIP"), folders, reporter);
            ADD_FAILURE() << "not refused";
        } catch (const EBackupError &e) {
            EXPECT_TRUE(
                e.Message().contains("Nicht genügend Speicherplatz in " + folders.CommonAppDir))
                << e.Message().toStdString();
        }
        EXPECT_EQ(reporter.Files, 0); // no file was begun
        EXPECT_EQ(disk.Get("conf/B.INI"), "old b");
        EXPECT_EQ(QDir(folders.CommonAppDir)
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { "B.INI" });
    }
}

// A write that fails all the same (the disk filled up while the restore ran) names the
// system's reason; the old file stays and nothing is left behind.
TEST_F(BackupTest, AFailedWriteNamesTheRealReason)
{
    TFullDisk disk;
    if (!disk.Ready())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    MakeZip(Path("CONFIG.ZIP"), { { "B.INI", QByteArray(100 * 1024, 'b') } }, "Config=1");
    TBackupFolders folders = FStandard;
    folders.CommonAppDir = disk.FilePath("conf");
    QDir().mkpath(folders.CommonAppDir);
    disk.Put("conf/B.INI", "old b");
    // Another program takes the space after the check.
    class TFillingReporter : public TScriptedReporter
    {
    public:
        explicit TFillingReporter(const TFullDisk &Disk)
            : FDisk(Disk)
        {
        }
        bool FileProgress(const QString &Name) override
        {
            FDisk.Fill();
            return TScriptedReporter::FileProgress(Name);
        }

    private:
        const TFullDisk &FDisk;
    } reporter(disk);
    const TRestoreResult result = RestoreBackup(Path("CONFIG.ZIP"), folders, reporter);
    EXPECT_TRUE(result.HasErrors);
    EXPECT_EQ(result.Restored, 0);
    EXPECT_EQ(reporter.Failures, QStringList { "B.INI: " + qt_error_string(ENOSPC) });
    EXPECT_EQ(disk.Get("conf/B.INI"), "old b");
    EXPECT_EQ(QDir(folders.CommonAppDir)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "B.INI" });
}

// An archive whose stored data no longer matches its checksum: the damaged file is
// skipped and named with what went wrong, in words; the others are restored.
TEST_F(BackupTest, AChecksumErrorIsToldInWords)
{
    const QByteArray text = "The quick brown fox jumps over the lazy dog";
    {
        int code = 0;
        zip_t *z = zip_open(QFile::encodeName(Path("CONFIG.ZIP")).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(z, nullptr);
        for (const char *name : { "Good.INI", "Bad.INI" }) {
            zip_source_t *src = zip_source_buffer(z, text.constData(), zip_uint64_t(text.size()), 0);
            const zip_int64_t i = zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(i, 0);
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0); // the bytes as they are
        }
        zip_set_archive_comment(z, "Config=1", 8);
        ASSERT_EQ(zip_close(z), 0);
    }
    // Change one letter of the second entry's data (the file holds the text twice).
    QByteArray bytes = ReadFile(Path("CONFIG.ZIP"));
    const qsizetype second = bytes.indexOf(text, bytes.indexOf(text) + 1);
    ASSERT_GT(second, 0);
    bytes[second + 4] = 'Q';
    WriteFile(Path("CONFIG.ZIP"), bytes);

    TScriptedReporter reporter;
    const TRestoreResult result = RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter);
    EXPECT_TRUE(result.HasErrors);
    EXPECT_EQ(result.Restored, 1);
    EXPECT_EQ(reporter.Failures, QStringList({ "Bad.INI: Prüfsummenfehler (CRC)" }));
    EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/Good.INI"), text);
    EXPECT_FALSE(QFileInfo::exists(FStandard.CommonAppDir + "/Bad.INI"));
}

// What the programs read from the configuration folder of a legacy installation is in a
// backup, so that a restore brings it back: the manual mode's form and soft keys, the
// tool data style sheet with its variants, the cut stock, the extras menu, beside the
// machine and the barcode script.
TEST_F(GlobalConfigTest, ALegacyBackupHoldsEveryFileTheProgramsReadFromTheConfiguration)
{
    WriteFile(Path("A/bin/Prog.ini"), "[System]\r\n");
    TGlbCfgList list(Path("A/bin/Prog"));
    TGlbCfgPathes pathes(&list, "Orvano");
    ASSERT_EQ(pathes.FolderLocationType(), fltNone);
    const QStringList names = { "FManual.pas", "FManual.dfm", "Softkeys.pas", "UserData.xsl",
        "UserData_2_DE.xsl", "MaterialDB.csv", "EXTRAS.MNU", "BarcodeHandler.pas", "Sample.OvMDF",
        "Orvano.OvCUP", "WorkList.dat" };
    for (const QString &name : names)
        WriteFile(Path("A/Conf/" + name), "x");
    const TBackupFolders folders = TBackupFolders::FromPathes(pathes);
    const QStringList config = BackupFileList(bkConfig, folders);
    for (const QString &name : names)
        EXPECT_TRUE(config.contains(QDir::cleanPath(Path("A/Conf/" + name)))) << name.toStdString();
    EXPECT_EQ(QStringList(config).removeDuplicates(), 0);
    // Stored below the base folder, where a restore puts them back.
    for (const QString &name : names)
        EXPECT_EQ(ArchiveEntryName(QDir::cleanPath(Path("A/Conf/" + name)), bkConfig, folders),
            "Conf/" + name);
}

namespace
{

// Sets the uncompressed size of the entry Name to Size in its local header and in the
// directory alike, so that the archive is consistent and only its sizes lie.
void StateUncompressedSize(QByteArray &Bytes, const QByteArray &Name, quint32 Size)
{
    const auto put = [&Bytes, Size](qsizetype At) {
        for (int i = 0; i < 4; ++i)
            Bytes[At + i] = char((Size >> (8 * i)) & 0xFF);
    };
    for (qsizetype at = Bytes.indexOf("PK\x03\x04"); at >= 0; at = Bytes.indexOf("PK\x03\x04", at + 4))
        if (Bytes.mid(at + 30, Name.size()) == Name)
            put(at + 22);
    for (qsizetype at = Bytes.indexOf("PK\x01\x02"); at >= 0; at = Bytes.indexOf("PK\x01\x02", at + 4))
        if (Bytes.mid(at + 46, Name.size()) == Name)
            put(at + 24);
}

} // namespace

// A backup is bounded by what a backup of its kind can hold: an archive that inflates
// far beyond its size, or whose directory states sizes its entries do not keep, is
// refused with the reason before any file is replaced.
TEST_F(BackupTest, AnArchiveBeyondItsBoundsIsRefusedBeforeAnythingIsReplaced)
{
    struct TCase {
        const char *What;
        QByteArray Entry;
        qint64 StatedSize; // -1: as written
        const char *Reason;
        bool BeforeTheFirstFile; // caught from the directory
        zip_int32_t Method = ZIP_CM_DEFAULT;
    };
    const TCase cases[] = {
        // Deflate packs no more than 1032:1, bzip2 a million to one.
        { "one entry of zeros packed with bzip2", QByteArray(8 * 1024 * 1024, '\0'), -1, "(mehr als 1100:1)",
            true, ZIP_CM_BZIP2 },
        { "an entry of zeros larger than a configuration file", QByteArray(65 * 1024 * 1024, '\0'), -1,
            "der Eintrag wäre 65.0 MB groß; mehr als 64.0 MB je Datei", true },
        { "a directory that states a small size", QByteArray(3 * 1024 * 1024, '\0'), 4096,
            "größer, als das Inhaltsverzeichnis des Archivs angibt (4096 Bytes)", false },
        { "a directory that states a size beyond the bound", QByteArray(1000, 'x'), 100 * 1024 * 1024,
            "der Eintrag wäre 100.0 MB groß; mehr als 64.0 MB je Datei", true },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        if (!zip_compression_method_supported(c.Method, 1))
            continue;
        MakeZip(Path("CONFIG.ZIP"), { { "A.INI", "new a" }, { "B.INI", c.Entry, S_IFREG | 0644, c.Method } },
            "Config=1");
        if (c.StatedSize >= 0) {
            QByteArray bytes = ReadFile(Path("CONFIG.ZIP"));
            StateUncompressedSize(bytes, "B.INI", quint32(c.StatedSize));
            WriteFile(Path("CONFIG.ZIP"), bytes);
        }
        WriteFile(FStandard.CommonAppDir + "/A.INI", "old a");
        WriteFile(FStandard.CommonAppDir + "/B.INI", "old b");
        TScriptedReporter reporter;
        reporter.Overwrite = TBackupReporter::oaAll;
        try {
            RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter);
            ADD_FAILURE() << "not refused";
        } catch (const EBackupError &e) {
            EXPECT_TRUE(e.Message().contains("CONFIG.ZIP: B.INI: ")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Reason))) << e.Message().toStdString();
        }
        if (c.BeforeTheFirstFile) {
            EXPECT_EQ(reporter.Files, 0);
        }
        // Refused before the user is asked about a single file.
        EXPECT_TRUE(reporter.Asked.isEmpty()) << reporter.Asked.join(' ').toStdString();
        EXPECT_TRUE(reporter.Failures.isEmpty()) << reporter.Failures.join('\n').toStdString();
        EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/A.INI"), "old a");
        EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/B.INI"), "old b");
        EXPECT_EQ(QDir(FStandard.CommonAppDir)
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({ "A.INI", "B.INI" }));
    }
}

// The bounds leave room for what the programs write: a configuration of ordinary files,
// a small picture of one colour, and user data with large documents.
TEST(RestoreBoundsTest, OrdinaryBackupsPass)
{
    const TRestoreBounds config = RestoreBounds(bkConfig);
    const TRestoreBounds user = RestoreBounds(bkUserData);
    EXPECT_EQ(RestoreBoundViolation(config, 200 * 1024, 20 * 1024), "");
    EXPECT_EQ(RestoreBoundViolation(config, 900 * 1024, 900), ""); // a white tool picture
    EXPECT_EQ(RestoreBoundViolation(config, 40 * 1024 * 1024, 4 * 1024 * 1024), "");
    EXPECT_NE(RestoreBoundViolation(config, 100 * 1024 * 1024, 10 * 1024 * 1024), "");
    EXPECT_EQ(RestoreBoundViolation(user, 100 * 1024 * 1024, 10 * 1024 * 1024), "");
    // No Deflate stream packs more than 1032:1: whatever the program packs passes.
    EXPECT_EQ(RestoreBoundViolation(user, 100 * 1024 * 1024, 100 * 1024 * 1024 / 1032), "");
    EXPECT_NE(RestoreBoundViolation(user, 100 * 1024 * 1024, 50 * 1024), "");
    EXPECT_LT(config.MaxTotal, user.MaxTotal);
}

// The program's own backup restores whatever its files hold: a picture of one colour
// packs about 229:1 at the backup's Deflate level (a restore refused it as a bomb), random
// bytes do not pack at all.
TEST_F(BackupTest, EveryBackupTheProgramWritesRestores)
{
    const QString conf = FStandard.CommonAppDir;
    const QByteArray uniform(5 * 1024 * 1024, '\xff');
    QByteArray random(50 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(95).fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    WriteFile(conf + "/Bitmap/Blank.bmp", uniform);
    WriteFile(conf + "/Bitmap/Noise.bin", random);
    QDir().mkpath(Path("backup"));
    const QString archive = Path("backup/CONFIG.ZIP");
    TScriptedReporter reporter;
    const TBackupResult written = WriteBackup(archive, bkConfig, FStandard, reporter);
    EXPECT_EQ(written.FileCount, 2);
    EXPECT_TRUE(written.Skipped.isEmpty());
    ASSERT_TRUE(QFile::remove(conf + "/Bitmap/Blank.bmp"));
    ASSERT_TRUE(QFile::remove(conf + "/Bitmap/Noise.bin"));
    const TRestoreResult restored = RestoreBackup(archive, FStandard, reporter);
    EXPECT_EQ(restored.Restored, 2);
    EXPECT_FALSE(restored.HasErrors);
    EXPECT_TRUE(reporter.Failures.isEmpty()) << reporter.Failures.join('\n').toStdString();
    EXPECT_TRUE(ReadFile(conf + "/Bitmap/Blank.bmp") == uniform);
    EXPECT_TRUE(ReadFile(conf + "/Bitmap/Noise.bin") == random);
}

namespace
{

// Renames an entry in place (local header and directory alike); the names are of equal
// length. The library refuses to write two entries of one name.
void RenameEntry(QByteArray &Bytes, const QByteArray &From, const QByteArray &To)
{
    ASSERT_EQ(From.size(), To.size());
    Bytes.replace(From, To);
}

} // namespace

// Two entries that land on one file would both count as restored while the second one
// silently replaced the first; an archive that names an entry twice was refused with
// "Datei existiert bereits" naming none. Such an archive is refused, naming the entries,
// before anything is replaced. Entries that differ only in case are files of their own.
TEST_F(BackupTest, EntriesThatLandOnOneFileAreRefusedNamingThem)
{
    struct TCase {
        const char *What;
        std::vector<TEntry> Entries;
        const char *Told;
    };
    const TCase cases[] = {
        { "one name twice", { { "A.INI", "1" }, { "B.INI", "b" }, { "C.INI", "2" } },
            "der Eintrag A.INI steht mehrmals im Archiv" },
        { "a name and its dotted form", { { "A.INI", "1" }, { "./A.INI", "2" } },
            "die Einträge A.INI und ./A.INI ergäben dieselbe Datei A.INI" },
        { "the settings folder and the base of the standard layout", { { "bin/A.INI", "1" }, { "A.INI", "2" } },
            "die Einträge bin/A.INI und A.INI ergäben dieselbe Datei A.INI" },
        { "a file where another entry needs its folder", { { "Sub/A.INI", "1" }, { "Sub", "2" } },
            "die Einträge Sub und Sub/A.INI ergäben dieselbe Datei Sub" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        MakeZip(Path("CONFIG.ZIP"), c.Entries, "Config=1");
        QByteArray bytes = ReadFile(Path("CONFIG.ZIP"));
        RenameEntry(bytes, "C.INI", "A.INI");
        WriteFile(Path("CONFIG.ZIP"), bytes);
        WriteFile(FStandard.CommonAppDir + "/A.INI", "old a");
        TScriptedReporter reporter;
        reporter.Overwrite = TBackupReporter::oaAll;
        try {
            RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter);
            ADD_FAILURE() << "not refused";
        } catch (const EBackupError &e) {
            EXPECT_TRUE(e.Message().contains(Path("CONFIG.ZIP") + ": " + QString::fromUtf8(c.Told)))
                << e.Message().toStdString();
        }
        EXPECT_EQ(reporter.Files, 0);
        EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/A.INI"), "old a");
        EXPECT_EQ(QDir(FStandard.CommonAppDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { "A.INI" });
    }

    // Names differing only in case: each is a file, also where one of them is on disk.
    MakeZip(Path("CONFIG.ZIP"), { { "a.ini", "lower" }, { "A.INI", "upper" } }, "Config=1");
    QFile::remove(FStandard.CommonAppDir + "/A.INI");
    WriteFile(FStandard.CommonAppDir + "/a.ini", "old");
    TScriptedReporter reporter;
    const TRestoreResult result = RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter);
    EXPECT_EQ(result.Restored, 2);
    EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/a.ini"), "lower");
    EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/A.INI"), "upper");
}

// A file that a restore would refuse is refused, named with the reason, when the backup
// is made: skipped, the archive lacks it and restores; stopped, nothing is written.
TEST_F(BackupTest, ABackupRefusesWhatARestoreWouldNamingTheFile)
{
    const QString conf = FStandard.CommonAppDir;
    WriteFile(conf + "/A.INI", "a");
    WriteFile(conf + "/Helper.DLL", "a program");
    // A restore into the standard layout takes "bin/" to the base folder.
    WriteFile(conf + "/bin/A.INI", "b");
    {
        QFile big(conf + "/Big.bmp"); // sparse: nothing of it is read
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(65 * 1024 * 1024));
    }
    QDir().mkpath(Path("backup"));
    const QString archive = Path("backup/CONFIG.ZIP");
    TScriptedReporter stop;
    stop.Failure = TBackupReporter::eaAbort;
    try {
        WriteBackup(archive, bkConfig, FStandard, stop);
        ADD_FAILURE() << "not refused";
    } catch (const EBackupError &e) {
        EXPECT_TRUE(e.Message().startsWith(conf + "/Big.bmp: der Eintrag wäre 65.0 MB groß")) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(archive));

    TScriptedReporter skip;
    const TBackupResult written = WriteBackup(archive, bkConfig, FStandard, skip);
    EXPECT_EQ(written.FileCount, 1);
    EXPECT_EQ(written.Skipped, QStringList({ conf + "/Big.bmp", conf + "/Helper.DLL", conf + "/bin/A.INI" }));
    const QStringList told = {
        conf + "/Big.bmp: der Eintrag wäre 65.0 MB groß; mehr als 64.0 MB je Datei werden nicht zurückgesichert",
        conf + "/Helper.DLL: Programmdateien werden nicht zurückgesichert",
        conf + "/bin/A.INI: die Einträge A.INI und bin/A.INI ergäben dieselbe Datei A.INI; ein solches Archiv wird "
               "nicht zurückgesichert",
    };
    EXPECT_EQ(skip.Failures, told);
    const TRestoreResult restored = RestoreBackup(archive, FStandard, skip);
    EXPECT_EQ(restored.Restored, 1);
    EXPECT_TRUE(restored.Refused.isEmpty());
}

// More entries than a ZIP archive holds without its 64-bit extension: refused at once,
// before an entry is read or a file written (200,000 empty entries took minutes).
TEST_F(BackupTest, MoreEntriesThanABackupHoldsAreRefusedAtOnce)
{
    const int count = int(RestoreBounds(bkConfig).MaxEntries) + 1;
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(Path("CONFIG.ZIP")).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < count; ++i) {
        const zip_int64_t index = zip_file_add(z, QByteArray::number(i).constData(), zip_source_buffer(z, "", 0, 0), 0);
        ASSERT_GE(index, 0);
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0); // quick to write
    }
    zip_set_archive_comment(z, "Config=1", 8);
    ASSERT_EQ(zip_close(z), 0);
    TScriptedReporter reporter;
    try {
        RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter);
        ADD_FAILURE() << "not refused";
    } catch (const EBackupError &e) {
        EXPECT_EQ(e.Message(), Path("CONFIG.ZIP") + ": das Archiv hätte 65536 Einträge; mehr als 65535 werden "
                                                    "nicht zurückgesichert");
    }
    EXPECT_EQ(reporter.Files, 0);
    EXPECT_FALSE(QFileInfo::exists(FStandard.CommonAppDir + "/0"));
}

// Every configuration file of an archive is read as the program will read it before
// anything is replaced: a file that does not read refuses the archive, naming the file
// and the reason, before the user is asked anything; a good one is restored.
TEST_F(BackupTest, AConfigurationFileThatDoesNotReadRefusesTheArchive)
{
    const QByteArray good = ReadFile(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvTLS"));
    ASSERT_GT(good.size(), 1000);
    struct TCase {
        const char *What;
        const char *Entry;
        QByteArray Data;
        bool Refused;
    };
    const TCase cases[] = {
        { "a tool file of zeros", "Config/Sample.OvTLS", QByteArray(2 * 1024 * 1024, '\0'), true },
        { "a tool file cut off", "Config/Sample.OvTLS", good.left(good.size() / 2), true },
        { "an editor palette that is no XML", "Config/Orvano.plt", "no palette", true },
        { "a good tool file", "Config/Sample.OvTLS", good, false },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const QString target = FStandard.CommonAppDir + u'/' + QString::fromLatin1(c.Entry);
        MakeZip(Path("CONFIG.ZIP"), { { "A.INI", "[S]\r\nK=new\r\n" }, { c.Entry, c.Data } }, "Config=1");
        WriteFile(FStandard.CommonAppDir + "/A.INI", "old a");
        WriteFile(target, "old tools");
        TScriptedReporter reporter;
        reporter.Overwrite = TBackupReporter::oaAll;
        if (c.Refused) {
            try {
                RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter, StandardRestoreReaders());
                ADD_FAILURE() << "not refused";
            } catch (const EBackupError &e) {
                // The archive and the entry, then why it does not read.
                const QString prefix = QStringLiteral("CONFIG.ZIP: %1").arg(QString::fromLatin1(c.Entry));
                EXPECT_TRUE(e.Message().contains(prefix)) << e.Message().toStdString();
                EXPECT_GT(e.Message().size(), e.Message().indexOf(prefix) + prefix.size() + 3)
                    << e.Message().toStdString();
                EXPECT_FALSE(e.Message().contains(".restore-")) << e.Message().toStdString();
            }
            EXPECT_TRUE(reporter.Asked.isEmpty());
            EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/A.INI"), "old a");
            EXPECT_EQ(ReadFile(target), "old tools");
            EXPECT_EQ(QDir(FStandard.CommonAppDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList({ "A.INI", "Config" }));
        } else {
            const TRestoreResult result = RestoreBackup(Path("CONFIG.ZIP"), FStandard, reporter, StandardRestoreReaders());
            EXPECT_EQ(result.Restored, 2);
            EXPECT_EQ(ReadFile(target), good);
            EXPECT_EQ(ReadFile(FStandard.CommonAppDir + "/A.INI"), "[S]\r\nK=new\r\n");
        }
    }
}
