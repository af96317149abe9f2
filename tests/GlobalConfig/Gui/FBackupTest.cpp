#include "GlobalConfig/Gui/FBackup.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/OvAccess.h"
#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfigTestEnv.h"
#include "OvAsOtherUser.h"
#include "OvLanguageTestKit.h"
#include "OvOpenedFileDialog.h"
#include "QStringPrintTo.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <zip.h>

namespace
{

// Answers every question from a script and records what the user was told.
struct TScript {
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    QStringList Told;
    TAskUser Asker()
    {
        return
            [this](const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::Icon) {
                Told << text;
                return buttons == QMessageBox::Ok ? QMessageBox::Ok : Answer;
            };
    }
};

class BackupFormTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        WriteFile(Path("A/bin/Prog.ini"), "[System]\r\nScaling=55\r\n");
        WriteFile(Path("A/Conf/Machine.OvMdf"), "machine");
        GlobalConfigInitialize(Path("A/bin/Prog"));
    }
    void TearDown() override
    {
        GlobalConfigFinalize();
        Access().SetAccessLevel(2);
        GlobalConfigTest::TearDown();
    }
};

} // namespace

TEST_F(BackupFormTest, NameFieldsAndTheArchiveName)
{
    TFormBackup form;
    EXPECT_EQ(form.NameField()->text(), "CONFIG");
    form.SourceItem(1)->setChecked(true);
    EXPECT_EQ(form.NameField()->text(), "USERDATA");
    form.SourceItem(0)->setChecked(true);

    EXPECT_FALSE(form.WithTime()->isEnabled()); // needs the date
    form.WithDate()->setChecked(true);
    form.WithTime()->setChecked(true);
    form.SetBackupTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    const QString expected = GlbCfgPathes()->FullBackupDir() + "/CONFIG202403051407.ZIP";
    EXPECT_EQ(form.ArchiveName(), expected);
    EXPECT_EQ(form.NameGroup()->title(), expected);

    form.WithDate()->setChecked(false);
    EXPECT_FALSE(form.WithTime()->isChecked());
    form.NameField()->clear();
    EXPECT_FALSE(form.WithDate()->isEnabled());

    form.NameField()->setText("CONFIG.OLD");
    form.FolderField()->setText(Path("elsewhere"));
    form.TargetItem(1)->setChecked(true);
    EXPECT_EQ(form.ArchiveName(), Path("elsewhere") + "/CONFIG.ZIP");
}

TEST_F(BackupFormTest, BackupThenRestoreThroughTheForms)
{
    TScript script;
    TFormBackup backup;
    backup.AskUser = script.Asker();
    backup.StartButton()->click();
    const QString archive = backup.ArchiveName();
    ASSERT_TRUE(QFileInfo::exists(archive)) << script.Told.join('|').toStdString();
    EXPECT_EQ(backup.ProgressText(), "Datensicherung war erfolgreich!");
    EXPECT_EQ(backup.findChild<QProgressBar *>()->value(), 100);
    // Shown again, the form starts fresh.
    backup.show();
    EXPECT_EQ(backup.ProgressText(), "");
    EXPECT_EQ(backup.findChild<QProgressBar *>()->value(), 0);
    backup.hide();

    // An existing archive: a user who may edit is asked; No leaves it.
    script.Answer = QMessageBox::No;
    script.Told.clear();
    backup.StartButton()->click();
    EXPECT_TRUE(script.Told.first().contains("existiert bereits. Überschreiben?"));
    EXPECT_EQ(script.Told.size(), 1);
    // An operator is only told.
    Access().SetAccessLevel(4);
    script.Told.clear();
    backup.StartButton()->click();
    EXPECT_EQ(script.Told, QStringList({ "Datei " + archive + " existiert bereits!" }));

    WriteFile(Path("A/Conf/Machine.OvMdf"), "changed");
    TFormRestore restore;
    restore.AskUser = script.Asker();
    restore.show();
    restore.SelectFile(archive);
    ASSERT_TRUE(restore.CanStart());

    // Cancel to the first overwrite question: nothing changes, nothing reloads, and the
    // bar says so. Only the changed file is asked about: the settings file holds what
    // the archive holds.
    script.Answer = QMessageBox::Cancel;
    script.Told.clear();
    restore.StartButton()->click();
    EXPECT_EQ(script.Told,
        QStringList({ "Datei \"" + Path("A/Conf/Machine.OvMdf") + "\" überschreiben?",
            "Abbruch durch Benutzer" }));
    EXPECT_EQ(restore.ProgressText(), "Abbruch durch Benutzer");
    EXPECT_EQ(restore.findChild<QProgressBar *>()->value(), 0);
    EXPECT_FALSE(restore.HasRestored());
    EXPECT_EQ(ReadFile(Path("A/Conf/Machine.OvMdf")), "changed");

    // The result says what was added and what was changed.
    const QByteArray settings = ReadFile(Path("A/bin/Prog.ini"));
    ASSERT_TRUE(QFile::remove(Path("A/bin/Prog.ini")));
    script.Answer = QMessageBox::YesToAll;
    restore.StartButton()->click();
    EXPECT_EQ(restore.ProgressText(),
        "Datenrücksicherung war erfolgreich!\nNeu:\nbin/Prog.ini\nGeändert:\nConf/Machine.OvMdf");
    EXPECT_EQ(ReadFile(Path("A/bin/Prog.ini")), settings);
    // OV_SCREENSHOT_DIR receives a picture (run under Xvfb with xcb to look).
    if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
        restore.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/restore-result.png"));

    EXPECT_TRUE(restore.HasRestored());
    EXPECT_EQ(ReadFile(Path("A/Conf/Machine.OvMdf")), "machine");
    restore.reject(); // Exit after a restore closes with OK
    EXPECT_EQ(restore.result(), QDialog::Accepted);
}

// An installation whose backup folder the user may not write (installed for all users):
// the backup offers the user's own documents folder, and the archive is written there.
TEST_F(BackupFormTest, AProtectedInstallationsBackupGoesToTheUsersDocuments)
{
    if (RanAsOtherUser())
        return;
    ASSERT_TRUE(QFile::setPermissions(Path("A"), QFile::ReadOwner | QFile::ExeOwner));
    {
        TScript script;
        TFormBackup backup;
        backup.AskUser = script.Asker();
        const QString offered = QDir(UserDocumentsDir()).filePath("Backup");
        EXPECT_TRUE(backup.TargetItem(1)->isChecked());
        EXPECT_EQ(backup.FolderField()->text(), offered);
        backup.show();
        // OV_SCREENSHOT_DIR receives a picture (run under Xvfb with xcb to look).
        if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
            backup.grab().save(
                QString::fromLocal8Bit(dir) + QStringLiteral("/backup-protected-installation.png"));

        backup.StartButton()->click();
        EXPECT_EQ(backup.ProgressText(), "Datensicherung war erfolgreich!")
            << script.Told.join('|').toStdString();
        EXPECT_EQ(QFileInfo(backup.ArchiveName()).absolutePath(), offered);
        EXPECT_TRUE(QFileInfo::exists(backup.ArchiveName()));
    }
    QFile::setPermissions(Path("A"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(BackupFormTest, StartNeedsAnExistingZipArchive)
{
    WriteFile(Path("save/notes.txt"), "x");
    WriteFile(Path("save/old.zip"), "not checked here");
    TFormRestore restore;
    restore.SetFolder(Path("save"));
    EXPECT_FALSE(restore.CanStart());
    restore.SelectFile(Path("save/notes.txt")); // not listed
    EXPECT_FALSE(restore.CanStart());
    restore.SelectFile(Path("save/old.zip"));
    EXPECT_TRUE(restore.CanStart());
    QFile::remove(Path("save/old.zip"));
    EXPECT_FALSE(restore.CanStart());
}

// A backup or restore that the archive makes fail says why in the program's language,
// naming the archive: German, and English with the English language file.
TEST_F(BackupFormTest, AFailingBackupOrRestoreSaysWhyInTheProgramsLanguage)
{
    WriteFile(Path("save/bad.ZIP"), "PK\x03\x04 this is not an archive");
    QDir().mkpath(Path("save/FOLDER.ZIP")); // a folder where the archive should go
    TScript script;
    TFormBackup backup;
    backup.AskUser = script.Asker();
    backup.NameField()->setText("FOLDER");
    backup.TargetItem(1)->setChecked(true);
    backup.FolderField()->setText(Path("save"));
    TFormRestore restore;
    restore.AskUser = script.Asker();
    restore.SetFolder(Path("save"));
    restore.SelectFile(Path("save/bad.ZIP"));
    ASSERT_TRUE(restore.CanStart());
    const auto run = [&] {
        script.Told.clear();
        backup.StartButton()->click(); // Yes to overwriting the folder
        restore.StartButton()->click();
        return script.Told;
    };
    const QString archive = Path("save/FOLDER.ZIP");
    const QString bad = Path("save/bad.ZIP");
    EXPECT_EQ(run(),
        QStringList({ "Datei " + archive + " existiert bereits. Überschreiben?",
            "Fehler bei Datensicherung\n" + archive + ": Vorgang wird nicht unterstützt",
            bad + ": Kein ZIP-Archiv" }));
    EXPECT_EQ(restore.ProgressText(), bad + ": Kein ZIP-Archiv");
#ifdef OV_LANGUAGE_DIR
    TLanguageTestSession session;
    session.English();
    EXPECT_EQ(run(),
        QStringList({ "File " + archive + " already exists. Overwrite it?",
            "Backup failed\n" + archive + ": Operation not supported",
            bad + ": Not a ZIP archive" }));
    session.German();
#endif
}

namespace
{

// An archive of hand-made entries (stored, so that a test can damage one) and a comment.
void MakeArchive(const QString &Name, const std::vector<std::pair<const char *, QByteArray>> &Entries,
    const QByteArray &Comment)
{
    QDir().mkpath(QFileInfo(Name).absolutePath());
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(Name).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto &[name, data] : Entries) {
        zip_source_t *src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t i = zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << name;
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    zip_set_archive_comment(z, Comment.constData(), zip_uint16_t(Comment.size()));
    ASSERT_EQ(zip_close(z), 0);
}

} // namespace

// What the restore left out is named in its result, not called a success; a damaged
// entry is told in words; and the form shown again starts without the last run's result.
TEST_F(BackupFormTest, TheRestoreNamesWhatItLeftOutAndStartsFreshWhenShownAgain)
{
    const QByteArray text = "a line of a document that is long enough";
    MakeArchive(Path("save/USERDATA.ZIP"),
        { { "../../x", "slip" }, { "Docs/Good.ldf", text }, { "Docs/Bad.ldf", text } }, "UserData=1");
    QByteArray bytes = ReadFile(Path("save/USERDATA.ZIP"));
    const qsizetype bad = bytes.indexOf(text, bytes.indexOf(text) + 1);
    ASSERT_GT(bad, 0);
    bytes[bad + 3] = 'X';
    WriteFile(Path("save/USERDATA.ZIP"), bytes);

    TScript script;
    script.Answer = QMessageBox::Ignore;
    TFormRestore restore;
    restore.AskUser = script.Asker();
    restore.show();
    restore.SelectFile(Path("save/USERDATA.ZIP"));
    ASSERT_TRUE(restore.CanStart());
    restore.StartButton()->click();
    ASSERT_EQ(script.Told.size(), 2) << script.Told.join('|').toStdString();
    EXPECT_EQ(script.Told[0], "Fehler aufgetreten\nDocs/Bad.ldf\nPrüfsummenfehler (CRC) (#7)");
    EXPECT_EQ(script.Told[1],
        "Datenrücksicherung mit Fehlern beendet!\nNicht "
        "zurückgesichert:\n../../x\nNeu:\nDocs/Good.ldf");
    EXPECT_EQ(restore.ProgressText(), script.Told[1]);
    EXPECT_EQ(restore.LastResult().Refused, QStringList({ "../../x" }));
    EXPECT_EQ(ReadFile(GlbCfgPathes()->CommonBaseDir() + "/Docs/Good.ldf"), text);

    restore.hide();
    restore.show();
    EXPECT_EQ(restore.ProgressText(), "");
    EXPECT_FALSE(restore.HasRestored());
    EXPECT_TRUE(restore.LastResult().Refused.isEmpty());
    EXPECT_EQ(restore.findChild<QProgressBar *>()->value(), 0);
}

// The restore form's folder field takes a typed folder: Enter lists its archives.
TEST_F(BackupFormTest, ATypedFolderListsItsArchives)
{
    MakeArchive(Path("elsewhere/CONFIG.ZIP"), { { "A.INI", "a" } }, "Config=1");
    TFormRestore restore;
    restore.show();
    QLineEdit *field = restore.FolderField();
    ASSERT_FALSE(field->isReadOnly());
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, Path("elsewhere"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(restore.Folder(), Path("elsewhere"));
    const QListWidget *list = restore.findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "CONFIG.ZIP");
    restore.SelectFile(Path("elsewhere/CONFIG.ZIP"));
    EXPECT_EQ(restore.SelectedFile(), Path("elsewhere/CONFIG.ZIP"));
    EXPECT_TRUE(restore.CanStart());
}

// The restore form goes while its folder field holds the focus and an edited folder:
// the field says it was left as the form goes, and the half-destroyed form answered it
// (the sanitizer stops the program there; on a desktop it did at every end).
TEST_F(BackupFormTest, TheRestoreFormGoesWhileItsFolderIsBeingTyped)
{
    auto restore = std::make_unique<TFormRestore>();
    restore->show();
    QApplication::setActiveWindow(restore.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(restore.get()));
    QLineEdit *field = restore->FolderField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("/x"));
    ASSERT_TRUE(field->hasFocus());
    int left = 0;
    QObject::connect(field, &QLineEdit::editingFinished, [&left] { ++left; });
    restore.reset();
    EXPECT_EQ(left, 1); // the field did say so
}

// The "..." beside the backup's target folder and the restore's archive folder open the
// folder picker at the size of the program's other file dialogs (Qt's own opened at about
// 620 x 410 and cut the folder path), in the folder the form shows, folders only.
TEST_F(BackupFormTest, TheFolderPickersOpenAtTheFileDialogSize)
{
    TFormBackup backup;
    backup.show();
    TFormRestore restore;
    restore.show();
    restore.SetFolder(Path("elsewhere"));
    QDir().mkpath(Path("elsewhere"));
    QDir().mkpath(GlbCfgPathes()->FullBackupDir());
    const auto dots = [](QWidget &Form) -> QAbstractButton * {
        for (QAbstractButton *b : Form.findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("..."))
                return b;
        return nullptr;
    };
    const struct {
        const char *Form;
        QAbstractButton *Button;
        QString Folder;
    } cases[] = {
        { "backup", dots(backup), GlbCfgPathes()->FullBackupDir() },
        { "restore", dots(restore), Path("elsewhere") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Form);
        ASSERT_NE(c.Button, nullptr);
        const std::string picture = std::string("folder-picker-") + c.Form + ".png";
        const TOpenedFileDialog dialog = OpenedFileDialog([&c] { c.Button->click(); }, picture.c_str());
        ASSERT_TRUE(dialog.Opened);
        EXPECT_GE(dialog.Size.width(), LeastFileDialogSize().width());
        EXPECT_GE(dialog.Size.height(), LeastFileDialogSize().height());
        EXPECT_EQ(dialog.Mode, QFileDialog::Directory);
        EXPECT_TRUE(dialog.DirsOnly);
        EXPECT_EQ(dialog.Directory, QDir(c.Folder).absolutePath());
    }
    // Cancelled: the forms keep their folders.
    EXPECT_EQ(restore.Folder(), Path("elsewhere"));
}

namespace
{

// A holder of restored data that cannot read it again.
class TUnreadableHolder : public virtual INotifyReload
{
public:
    void ReloadConfig() override { ++Reloaded; }
    QString ReloadFailure() const override { return Failure; }
    QString Failure;
    int Reloaded = 0;
};

} // namespace

// A restore says success only when everything it put back reads: an archive holding a
// configuration file that does not read is refused before anything is replaced or asked,
// naming the file and the reason; a holder that cannot read its data again makes the
// restore one with errors. Another archive picked, the last result goes.
TEST_F(BackupFormTest, ARestoreIsASuccessOnlyWhenEverythingItPutBackReads)
{
    TScript script;
    script.Answer = QMessageBox::YesToAll;
    const QByteArray zeros(200 * 1024, '\0');
    WriteFile(Path("A/Conf/Sample.OvTLS"), zeros);
    TFormBackup backup;
    backup.AskUser = script.Asker();
    backup.StartButton()->click();
    const QString archive = backup.ArchiveName();
    ASSERT_TRUE(QFileInfo::exists(archive)) << script.Told.join('|').toStdString();
    WriteFile(Path("A/Conf/Sample.OvTLS"), "kept");
    WriteFile(Path("A/Conf/Machine.OvMdf"), "kept machine");

    TFormRestore restore;
    restore.AskUser = script.Asker();
    restore.show();
    restore.SelectFile(archive);
    script.Told.clear();
    restore.StartButton()->click();
    ASSERT_EQ(script.Told.size(), 1) << script.Told.join('|').toStdString();
    // The archive, the file and where and why it does not read.
    EXPECT_TRUE(script.Told[0].contains(archive + ": Conf/Sample.OvTLS (Zeile 1, Spalte 1): "))
        << script.Told[0].toStdString();
    EXPECT_EQ(restore.ProgressText(), script.Told[0]);
    EXPECT_EQ(restore.findChild<QProgressBar *>()->value(), 0);
    EXPECT_FALSE(restore.HasRestored());
    EXPECT_EQ(ReadFile(Path("A/Conf/Sample.OvTLS")), "kept");
    EXPECT_EQ(ReadFile(Path("A/Conf/Machine.OvMdf")), "kept machine");

    // A good archive whose data a holder cannot read again.
    QFile::remove(archive);
    WriteFile(Path("A/Conf/Sample.OvTLS"), "<?xml version=\"1.0\"?><root/>");
    backup.StartButton()->click();
    ASSERT_TRUE(QFileInfo::exists(archive));
    // Another archive picked: the last run's result goes.
    WriteFile(QFileInfo(archive).absolutePath() + "/OTHER.ZIP", "x");
    restore.SetFolder(QFileInfo(archive).absolutePath());
    restore.SelectFile(QFileInfo(archive).absolutePath() + "/OTHER.ZIP");
    EXPECT_EQ(restore.ProgressText(), "");
    EXPECT_EQ(restore.findChild<QProgressBar *>()->value(), 0);
    restore.SelectFile(archive);

    TUnreadableHolder holder;
    holder.Failure = "Sample.OvTLS: Öffnendes Element erwartet";
    GlbCfgMachine()->RegisterNotify(&holder);
    script.Told.clear();
    restore.StartButton()->click();
    GlbCfgMachine()->DeregisterNotify(&holder);
    EXPECT_EQ(holder.Reloaded, 1);
    // The archive holds what the installation holds: nothing is asked, and the result
    // says so.
    ASSERT_EQ(script.Told.size(), 1) << script.Told.join('|').toStdString();
    EXPECT_EQ(script.Told[0],
        "Datenrücksicherung mit Fehlern beendet!\nNach der Rücksicherung nicht lesbar:\n"
            + holder.Failure + "\nUnverändert: 3 Datei(en)");
    EXPECT_TRUE(restore.HasRestored());
}
