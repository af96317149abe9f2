/*
 * Drives the machine page of the global configuration through its widgets and actions and compares
 * what it shows with what reaches the global machine list. Prompts are answered by callbacks set
 * on the page; where a test sets none for a step, the page's own dialog runs. LoadData fills the
 * page with a working copy of the list, selecting another row stores the fields into the machine
 * shown before, and only SaveData hands the copy to the global list. So tests change the global
 * list or the callbacks first, then load, edit, save and look at GlbCfgMachine().
 */
#include "GlobalConfig/Gui/RGlbCfgMachine.h"

#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfigTestEnv.h"
#include "OvOpenedFileDialog.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace
{

// Starts with three machines, Router_1, Saw and Drill at rows 0 to 2. In the file they have only a
// machine data name, so the other file fields start empty.
class MachinePageTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        // The file has to exist before GlobalConfigInitialize, which reads the machine list from
        // it.
        WriteFile(Path("A/bin/Prog.ini"),
            "[Machines]\r\nList=Router_1,Saw,Drill\r\nSelected=2\r\n"
            "[Router_1]\r\nKennung=Router_1.OvMDF\r\n[Saw]\r\nKennung=Saw.OvMDF\r\n"
            "[Drill]\r\nKennung=Drill.OvMDF\r\n");
        GlobalConfigInitialize(Path("A/bin/Prog"));
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp, so the global configuration is closed while the base
        // fixture is still in place.
        GlobalConfigFinalize();
        GlobalConfigTest::TearDown();
    }
};

// The focus leaves the field (its text unchanged).
void LeaveField(QLineEdit *Field)
{
    // sendEvent delivers the event before it returns, so the page's reaction is complete when the
    // caller makes its next check. No real keyboard focus is needed.
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(Field, &event);
}

} // namespace

// Walks through one editing session: a repeated name prompt, derived file names, the tick as a
// single mark, deletion of the last row and the final save.
TEST_F(MachinePageTest, AddRenameDeleteAndTheCurrentMachine)
{
    ASSERT_EQ(GlbCfgMachine()->Count(), 3);
    // Read before the page exists, because saving at the end changes the global value to 0.
    const int selected = GlbCfgMachine()->Selected();
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    QStringList answers;
    QStringList errors;
    // Answers are taken from the front of the queue, and an empty queue acts as cancel. That ends
    // the prompting, since adding asks again after a refused name.
    page.AskName = [&](const QString &, const QString &, QString &name) {
        if (answers.isEmpty())
            return false;
        name = answers.takeFirst();
        return true;
    };
    page.ShowError = [&](const QString &text) { errors << text; };
    page.LoadData();
    ASSERT_EQ(page.List()->count(), 3);
    EXPECT_EQ(page.CurrentMachineIndex(), selected);
    EXPECT_EQ(page.List()->currentRow(), selected);

    // One trigger uses up all three answers: the space in "Router 2" is refused, "Saw" is taken,
    // "Router_2" is accepted. That gives two errors and one new row, 3 + 1 = 4.
    answers = { "Router 2", "Saw", "Router_2" };
    page.ActAdd->trigger();
    EXPECT_EQ(errors,
        QStringList(
            { "Ungültige Bezeichnung: Router 2", "Maschine mit Namen Saw bereits vorhanden!" }));
    ASSERT_EQ(page.List()->count(), 4);
    EXPECT_EQ(page.ShownMachine()->Name(), "Router_2");
    // A new machine gets its file names from its own name plus the extension of the field, in the
    // order machine data, tools, equipment, options.
    EXPECT_EQ(page.FileField(0)->text(), "Router_2.OvMDF");
    EXPECT_EQ(page.FileField(1)->text(), "Router_2.OvTLS");
    EXPECT_EQ(page.FileField(2)->text(), "Router_2.OvTCF");
    EXPECT_EQ(page.FileField(3)->text(), "Router_2.INI");

    // Ticking moves the mark; clearing the ticked box does nothing.
    page.List()->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(page.CurrentMachineIndex(), 0);
    page.List()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(page.CurrentMachineIndex(), 0);
    // The page puts the tick back, so there is still a current machine after the user clears the
    // box.
    EXPECT_EQ(page.List()->item(0)->checkState(), Qt::Checked);

    // Leaves an edit pending in the fields, so the deletion below also has to work with text that
    // was not stored.
    page.ExtField()->setText("MPF");
    page.SelectRow(3);
    page.ActDelete->trigger(); // the last row: the new last row is selected
    EXPECT_EQ(page.List()->count(), 3);
    // Rows 0 to 3 shrink to 0 to 2, so the old row number 3 is no longer valid and the selection
    // moves to 2.
    EXPECT_EQ(page.List()->currentRow(), 2);

    page.SaveData();
    // The added machine was deleted again, so the count is back at 3; only the moved tick remains,
    // as Selected() == 0.
    EXPECT_EQ(GlbCfgMachine()->Count(), 3);
    EXPECT_EQ(GlbCfgMachine()->Selected(), 0);
    EXPECT_EQ(GlbCfgMachine()->Items(0)->Name(), "Router_1");
}

TEST_F(MachinePageTest, ExportAndImportThroughTransferFiles)
{
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    QStringList errors;
    page.ShowError = [&](const QString &text) { errors << text; };
    QString proposed;
    const QString exported = Path("transfer/Saw.OvMTF");
    // Creates the target folder before the export writes into it.
    QDir().mkpath(Path("transfer"));
    // The string carries the proposal in and the chosen file out. The proposal is kept aside
    // before it is overwritten, so that it can be checked later.
    page.AskExportFileName = [&](QString &name) {
        proposed = name;
        name = exported;
        return true;
    };
    page.LoadData();
    page.SelectRow(1);
    ASSERT_EQ(page.ShownMachine()->Name(), "Saw");
    EXPECT_TRUE(page.ActExport->isEnabled());
    page.ExtField()->setText("NEW"); // not stored yet: the export writes the stored machine
    page.ActExport->trigger();
    EXPECT_EQ(proposed, "Saw");
    const QByteArray bytes = ReadFile(exported);
    EXPECT_TRUE(bytes.startsWith("Name=Saw\r\n")) << bytes.toStdString();
    // The pending field text must not leak into the file, although the field shows it at this
    // moment.
    EXPECT_FALSE(bytes.contains("NEW"));

    // Import: a machine of a name already present is refused, a file without a name is
    // told with its name, a new one is appended and selected.
    WriteFile(Path("transfer/Nameless.OvMTF"), "Kennung=x.OvMDF\r\n");
    WriteFile(Path("transfer/Edge.OvMTF"), "Name=Edge\r\nKennung=Edge.OvMDF\r\n");
    WriteFile(Path("transfer/Bad.OvMTF"), "Name=Two words\r\n");
    // Rows is the count after the import and builds on the cases before: the three refused files
    // leave 3 rows and the last one makes it 4. Error is a part of the expected message, and
    // nullptr stands for no message.
    const struct {
        const char *File;
        int Rows;
        const char *Error;
    } cases[] = {
        { "transfer/Saw.OvMTF", 3, "Maschine mit Namen Saw bereits vorhanden!" },
        { "transfer/Nameless.OvMTF", 3, "Nameless.OvMTF" },
        { "transfer/Bad.OvMTF", 3, "Ungültige Bezeichnung: Two words" },
        { "transfer/Edge.OvMTF", 4, nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        // The callback only appends, so without clearing, a message of an earlier case would count
        // for this one.
        errors.clear();
        page.AskImportFileName = [&](QString &name) {
            name = Path(c.File);
            return true;
        };
        page.ActImport->trigger();
        EXPECT_EQ(page.List()->count(), c.Rows);
        if (c.Error) {
            // Stops the test here if there is no message, because the next line reads errors[0].
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].contains(c.Error)) << errors[0].toStdString();
        } else {
            EXPECT_TRUE(errors.isEmpty());
        }
    }
    EXPECT_EQ(page.List()->currentItem()->text(), "Edge");
    EXPECT_EQ(page.ShownMachine()->MachineFileName(), "Edge.OvMDF");
    page.SaveData();
    EXPECT_EQ(GlbCfgMachine()->Count(), 4);
    // Row 1 is Saw. The "NEW" typed before the export outlived three refused imports and the move
    // to Edge, and is stored with the page.
    EXPECT_EQ(GlbCfgMachine()->Items(1)->Ext(), "NEW");
}

// Covers the change from no machine at all to one, where no earlier tick exists that could be
// kept.
TEST_F(MachinePageTest, ImportIntoAnEmptyListMakesTheMachineCurrent)
{
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    page.ShowError = [](const QString &) {};
    page.LoadData();
    // Row 0 is deleted until none is left. The loop ends only because a deletion is allowed for
    // the current machine and for the last remaining one too.
    while (page.List()->count() > 0) {
        page.SelectRow(0);
        page.ActDelete->trigger();
    }
    // With no machine left there is nothing to write, so the export action is switched off.
    EXPECT_FALSE(page.ActExport->isEnabled());
    // A name alone is enough for an import; the other keys may be absent.
    WriteFile(Path("Edge.OvMTF"), "Name=Edge\r\n");
    page.AskImportFileName = [&](QString &name) {
        name = Path("Edge.OvMTF");
        return true;
    };
    page.ActImport->trigger();
    ASSERT_EQ(page.List()->count(), 1);
    // The index and the tick have to agree: the imported machine becomes current without anyone
    // ticking it.
    EXPECT_EQ(page.CurrentMachineIndex(), 0);
    EXPECT_EQ(page.List()->item(0)->checkState(), Qt::Checked);
}

TEST_F(MachinePageTest, RenameRefusesANameAnotherMachineHas)
{
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    QStringList errors;
    QString answer;
    // Confirms with the same answer however often it is asked. That works because a rename, unlike
    // adding, asks once per trigger and gives up after a refusal.
    page.AskName = [&](const QString &, const QString &, QString &name) {
        name = answer;
        return true;
    };
    page.ShowError = [&](const QString &text) { errors << text; };
    page.LoadData();
    page.SelectRow(0);
    // The cases run on the same row and build on each other: the two refusals keep Router_1, then
    // it becomes ROUTER_1, then Router_9. "saw" is refused because of Saw, so names are compared
    // without regard to case.
    const struct {
        const char *Answer;
        const char *Name;
        const char *Error;
    } cases[] = {
        { "saw", "Router_1", "Maschine mit Namen saw bereits vorhanden!" },
        { "Router 1", "Router_1", "Ungültige Bezeichnung" },
        { "ROUTER_1", "ROUTER_1", nullptr }, // its own name in other case
        { "Router_9", "Router_9", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        errors.clear();
        answer = c.Answer;
        page.ActRename->trigger();
        EXPECT_EQ(page.List()->item(0)->text(), c.Name);
        EXPECT_EQ(page.ShownMachine()->Name(), c.Name);
        // Compares the whole message. For a malformed name the rename reports no name, while
        // adding appends it after a colon.
        EXPECT_EQ(errors, c.Error ? QStringList({ c.Error }) : QStringList());
    }
}

TEST_F(MachinePageTest, FileButtonsWriteRelativeNamesAndMissingFilesShowYellow)
{
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    const QString conf = GlbCfgPathes()->FullConfDir();
    // Created before the row is selected, so that the file is found when the fields are filled.
    // Relative names are resolved against this configuration folder.
    WriteFile(QDir(conf).filePath("Saw.OvMDF"), "");
    page.LoadData();
    page.SelectRow(1);
    EXPECT_EQ(page.CaptionStrip()->text(), " Saw ");
    // Saw.OvMDF exists, the other three names are empty.
    EXPECT_FALSE(TFrGlbCfgMachine::IsMarkedMissing(page.FileField(0)));
    // The field shows the short name, the tooltip the full path it resolves to.
    EXPECT_EQ(page.FileField(0)->toolTip(), QDir(conf).filePath("Saw.OvMDF"));
    // An empty name is marked as missing as well, not only a name whose file is absent.
    EXPECT_TRUE(TFrGlbCfgMachine::IsMarkedMissing(page.FileField(1)));

    // Row i holds the description and extension that button i must hand to the file picker, so the
    // order has to match the fields.
    const struct {
        const char *Desc;
        const char *Ext;
    } rows[] = { { "Maschinendaten", "OvMDF" }, { "Werkzeuge", "OvTLS" }, { "Bestückung", "OvTCF" },
        { "Maschinenoptionen", "INI" } };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QString desc, ext, proposed;
        // Lies below the configuration folder and does not exist yet. For i = 0 the picker returns
        // the full path of sub/Saw0.OvMDF, and the field must show just "sub/Saw0.OvMDF".
        const QString chosen
            = QDir(conf).filePath(QStringLiteral("sub/Saw%1.%2").arg(i).arg(rows[i].Ext));
        page.AskFile = [&](const QString &d, const QString &e, QString &name) {
            desc = d;
            ext = e;
            proposed = name;
            name = chosen;
            return true;
        };
        // The picker must propose the text of the field: "Saw.OvMDF" for the first button, an
        // empty string for the others.
        const QString before = page.FileField(i)->text();
        page.FileButton(i)->click();
        EXPECT_EQ(desc, rows[i].Desc);
        EXPECT_EQ(ext, rows[i].Ext);
        EXPECT_EQ(proposed, before);
        EXPECT_EQ(
            page.FileField(i)->text(), QStringLiteral("sub/Saw%1.%2").arg(i).arg(rows[i].Ext));
        EXPECT_TRUE(TFrGlbCfgMachine::IsMarkedMissing(page.FileField(i)));
        // The file appears: leaving the field shows it in the window colour.
        WriteFile(chosen, "");
        // The text is the same as before, so the mark can clear only if leaving the field looks
        // for the file again.
        LeaveField(page.FileField(i));
        EXPECT_FALSE(TFrGlbCfgMachine::IsMarkedMissing(page.FileField(i)));
    }
    // A file outside the configuration folder keeps its full name; cancel changes nothing.
    page.AskFile = [&](const QString &, const QString &, QString &name) {
        name = Path("elsewhere/Tools.OvTLS");
        return true;
    };
    page.FileButton(1)->click();
    EXPECT_EQ(page.FileField(1)->text(), Path("elsewhere/Tools.OvTLS"));
    page.AskFile = [](const QString &, const QString &, QString &) { return false; };
    page.FileButton(1)->click();
    EXPECT_EQ(page.FileField(1)->text(), Path("elsewhere/Tools.OvTLS"));

    page.SaveData();
    // The last pass of the loop, i = 3, set this name; it is stored relative, just as the field
    // shows it.
    EXPECT_EQ(GlbCfgMachine()->Items(1)->PPIniFileName(), "sub/Saw3.INI");
}

TEST_F(MachinePageTest, NcPathPickerStartsAtTheResolvedFolderAndStoresItRelative)
{
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    // The NC folder is relative to this common base folder, not to the configuration folder that
    // the file names use.
    const QString base = GlbCfgPathes()->CommonBaseDir();
    page.LoadData();
    page.SelectRow(0);
    QString start;
    QString answer;
    // The string brings in the folder where the picker starts and takes back the chosen one.
    page.AskFolder = [&](QString &folder) {
        start = folder;
        folder = answer;
        return true;
    };
    answer = QDir(base).filePath("NC/Router");
    page.NcPathButton()->click();
    EXPECT_EQ(start, base); // an empty field starts at the common base folder
    EXPECT_EQ(page.NcPathField()->text(), "NC/Router");
    // The folder was chosen but not created, so the field is marked until it exists and the field
    // is left.
    EXPECT_TRUE(TFrGlbCfgMachine::IsMarkedMissing(page.NcPathField()));
    EXPECT_EQ(page.NcPathField()->toolTip(), QDir(base).filePath("NC/Router"));

    QDir().mkpath(QDir(base).filePath("NC/Router"));
    LeaveField(page.NcPathField());
    EXPECT_FALSE(TFrGlbCfgMachine::IsMarkedMissing(page.NcPathField()));
    answer = Path("outside");
    page.NcPathButton()->click();
    // The stored "NC/Router" is turned back into a full path for the picker, so a second visit
    // starts where the first one ended.
    EXPECT_EQ(start, QDir(base).filePath("NC/Router"));
    // The folder lies outside the base, so its full path is kept.
    EXPECT_EQ(page.NcPathField()->text(), Path("outside"));

    page.SelectRow(1); // stores the fields into the machine shown before
    EXPECT_EQ(GlbCfgMachine()->Items(0)->Nc_Path(), QString()); // the global list waits for OK
    page.SaveData();
    EXPECT_EQ(GlbCfgMachine()->Items(0)->Nc_Path(), Path("outside"));
}

TEST_F(MachinePageTest, PostprocessorListAndCaptionStripFollowTheShownMachine)
{
    // Set on the global list before LoadData, because the page works on the copy taken there.
    GlbCfgMachine()->Items(0)->SetPostprocessor("16");
    GlbCfgMachine()->Items(1)->SetPostprocessor("15");
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    // Pairs of code and shown name. A machine stores the code as text, so "16" matches the entry
    // Sinumerik and "15" matches none.
    page.Postprocessors = [] {
        return std::vector<std::pair<int, QString>> { { 3, "Alpha" }, { 16, "Sinumerik" } };
    };
    page.AskName = [](const QString &, const QString &, QString &name) {
        name = "Router_7";
        return true;
    };
    page.LoadData();
    ASSERT_EQ(page.PostprocessorBox()->count(), 2);
    // Rows of machines without a registered post-processor show in the disabled colour.
    const QColor disabled = page.palette().color(QPalette::Disabled, QPalette::Text);
    // The brush style is tested first: an item without a colour of its own has Qt::NoBrush, and
    // the colour of such a brush says nothing about what is drawn.
    const auto greyed = [&](int row) {
        return page.List()->item(row)->foreground().style() != Qt::NoBrush
            && page.List()->item(row)->foreground().color() == disabled;
    };
    EXPECT_FALSE(greyed(0));
    EXPECT_TRUE(greyed(1));
    EXPECT_TRUE(greyed(2));
    page.SelectRow(0);
    EXPECT_EQ(page.PostprocessorBox()->currentText(), "Sinumerik");
    EXPECT_EQ(page.CaptionStrip()->text(), " Router_1 ");
    page.SelectRow(1);
    EXPECT_EQ(page.CaptionStrip()->text(), " Saw ");
    EXPECT_EQ(page.PostprocessorBox()->currentIndex(), -1); // code 15 is not registered
    page.ActRename->trigger();
    // The caption follows the rename at once, without another selection; here it is the bare name,
    // without the spaces around it.
    EXPECT_EQ(page.CaptionStrip()->text(), "Router_7");
    // Entry 0 is Alpha with code 3. The box shows names, while the machine receives the code.
    page.PostprocessorBox()->setCurrentIndex(0);
    page.SelectRow(2); // stores code 3 into the machine shown before
    // Storing a registered code also refreshes the colour of the row that was left, before
    // anything is saved.
    EXPECT_FALSE(greyed(1));
    page.SaveData();
    EXPECT_EQ(GlbCfgMachine()->Items(0)->Postprocessor(), "16");
    EXPECT_EQ(GlbCfgMachine()->Items(1)->Postprocessor(), "3");
    EXPECT_EQ(GlbCfgMachine()->Items(1)->Name(), "Router_7");
}

namespace
{

// Counts how often the global list reports a change; which list reports it does not matter here.
class TMachineFileWatch : public virtual INotifyMachineFileName
{
public:
    void MachineFileNameChanged(TGlbCfgMachineList *) override { ++Count; }
    int Count = 0;
};

} // namespace

// Taking the list over reloads the current machine (and the job list loses its documents
// with the machine's zero points): saving the page without a change tells no one, a
// changed list is taken over.
TEST_F(MachinePageTest, AnUnchangedListIsNotTakenOverAgain)
{
    TMachineFileWatch watch;
    GlbCfgMachine()->RegisterNotify(&watch);
    // Cleared after registering, so that only calls caused by the page are counted.
    watch.Count = 0;
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    page.LoadData();
    page.SaveData();
    EXPECT_EQ(watch.Count, 0);

    page.ExtField()->setText("MPF");
    page.SaveData();
    // Asks for at least one call, since the number of calls for one change is not part of the
    // rule.
    EXPECT_GT(watch.Count, 0);
    EXPECT_EQ(GlbCfgMachine()->Items(GlbCfgMachine()->Selected())->Ext(), "MPF");
    // The watch is a local object and the global list outlives it, so it has to be taken out
    // before the test returns.
    GlbCfgMachine()->DeregisterNotify(&watch);
}

// The NC folder's "..." opens the folder picker at the size of the program's other file
// dialogs, in the folder the field names, folders only; cancelled, the field stays.
TEST_F(MachinePageTest, TheNcFolderPickerOpensAtTheFileDialogSize)
{
    TFrGlbCfgMachine page(*GlbCfgMachine(), *GlbCfgPathes());
    page.LoadData();
    page.SelectRow(0);
    page.show();
    const QString base = GlbCfgPathes()->CommonBaseDir();
    // The folder has to exist for the dialog to open in it.
    QDir().mkpath(base);
    const QString before = page.NcPathField()->text();
    // AskFolder is not set here, so the click opens the page's own picker, and its properties are
    // collected for the checks below.
    const TOpenedFileDialog dialog = OpenedFileDialog([&page] { page.NcPathButton()->click(); });
    // The other values mean something only if a dialog was opened.
    ASSERT_TRUE(dialog.Opened);
    EXPECT_GE(dialog.Size.width(), LeastFileDialogSize().width());
    EXPECT_GE(dialog.Size.height(), LeastFileDialogSize().height());
    EXPECT_EQ(dialog.Mode, QFileDialog::Directory);
    EXPECT_TRUE(dialog.DirsOnly);
    // The field of Router_1 is empty, so the picker falls back to the common base folder.
    EXPECT_EQ(dialog.Directory, QDir(base).absolutePath());
    EXPECT_EQ(page.NcPathField()->text(), before);
}
