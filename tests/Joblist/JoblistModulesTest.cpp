// The job-list module's actions that reach outside the job list (the exit action's
// shutdown request, the laser menu, suspension while generating or disconnected) and the
// modules around the job list in the main program's loader steps.

#include "Common/OvAccess.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "Joblist/Gui/OvBarcodeModules.h"
#include "Joblist/Gui/OvConsoleFrontModule.h"
#include "Joblist/Gui/OvJoblistLoaderSlots.h"
#include "Joblist/Gui/OvJoblistModuleClients.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Joblist/Gui/OvLaserModules.h"
#include "Joblist/Gui/OvOperatorMessages.h"
#include "Joblist/OvBarcode.h"
#include "Joblist/OvJobListCodeHandlerImpl.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/OvJoblistOwner.h"
#include "Joblist/OvJobsImpl.h"
#include "Joblist/OvLaserDevices.h"
#include "Joblist/OvTableControlImpl.h"
#include "JoblistTestEnv.h"
#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "OvOpenedFileDialog.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Platform/OvSplash.h"
#include "ZelvDoc/OvJoblistEdgeImpl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
class JoblistModulesTest : public JoblistEnvTest
{
protected:
    void BeforeJoblistGoes() override { FModule.reset(); }
    TTableControl FTables;
    std::unique_ptr<TdmJoblistModule> FModule;
};

class TMenuLaser : public TEkNamedPersistent, public virtual ILaserHandler
{
public:
    TMenuLaser(QString Name, bool Enabled)
        : FName(std::move(Name))
        , FEnabled(Enabled)
    {
    }
    bool GetActive() const override { return FActive; }
    void SetActive(bool Value) override { FActive = Value; }
    QString GetDescription() const override { return FName; }
    QImage GetBitmap() const override { return Picture; }
    bool GetEnabled() const override { return FEnabled; }
    bool GetSelected() const override { return FSelected; }
    void SetSelected(bool Value) override { FSelected = Value; }
    QString FName;
    bool FEnabled;
    bool FActive = false;
    bool FSelected = false;
    QImage Picture;
};
} // namespace

// Operators (access level above 2) power the machine off through logind and then close
// the main window; the others only close it, and nothing is asked on the bus.
TEST_F(JoblistModulesTest, ExitShutsTheSystemDownOnlyForOperators)
{
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    QStringList calls;
    FModule->ShutdownCall = [&](const QDBusMessage &Message) {
        calls << Message.interface() + "." + Message.member();
        return Message.createReply(QVariantList { QStringLiteral("yes") });
    };
    QWidget form;
    FModule->MainForm = [&form] { return &form; };
    struct TCase {
        int Level;
        QString Caption;
        QStringList Calls;
    };
    const QString leave = QStringLiteral("%1 verlassen").arg(QApplication::applicationDisplayName());
    const int before = Access().AccessLevel();
    for (const TCase &c : { TCase { 2, leave, {} }, TCase { 0, leave, {} },
             TCase { 3, "System Shutdown",
                 { "org.freedesktop.login1.Manager.CanPowerOff", "org.freedesktop.login1.Manager.PowerOff" } } }) {
        Access().SetAccessLevel(c.Level); // the caption follows
        EXPECT_EQ(FModule->ActExit->text(), c.Caption) << c.Level;
        calls.clear();
        form.show();
        FModule->ActExit->trigger();
        EXPECT_EQ(calls, c.Calls) << c.Level;
        EXPECT_FALSE(form.isVisible()) << c.Level;
    }
    // A refusal of logind still closes the program, and does not flag the exit; the
    // operator is told why the machine stays on.
    EXPECT_TRUE(WindowsExitRequested);
    WindowsExitRequested = false;
    FModule->ShutdownCall = [](const QDBusMessage &Message) {
        return Message.createReply(QVariantList { QStringLiteral("no") });
    };
    QStringList told;
    QObject::connect(FModule.get(), &TdmJoblistModule::Message, [&told](const QString &Text) { told << Text; });
    form.show();
    FModule->ActExit->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(WindowsExitRequested);
    EXPECT_EQ(told, QStringList { QStringLiteral(
                        "Das System wurde nicht heruntergefahren: Ausschalten ist diesem Benutzer nicht erlaubt (no).") });
    Access().SetAccessLevel(before);
}

// Programs made for the machine's old data must not run: a change of the machine's data
// switches every active table inactive and generates all tables anew; the tables that
// were inactive stay so.
TEST_F(JoblistModulesTest, AChangeOfTheMachinesDataSwitchesTablesOffAndRegenerates)
{
    FTables.SetTableCount(2);
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    FModule->Joblist().SetDocument(1, FModule->Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "PART1.LDF")));
    FTables.SetActive(1, true);
    const int before = FModule->Owner().CodeHandler().RequestsStarted();
    Machine()->Changed();
    EXPECT_FALSE(FTables.GetActive(1));
    EXPECT_FALSE(FTables.GetActive(2));
    EXPECT_GT(FModule->Owner().CodeHandler().RequestsStarted(), before);
    // Another machine is no longer followed.
    MachineHandler().SetMachine(nullptr);
    FTables.SetActive(2, true);
    Machine()->Changed();
    EXPECT_TRUE(FTables.GetActive(2));
    FTables.SetActive(2, false);
}

// A job list saved under a name typed without extension gets ".ovj" (the open dialog's
// filter shows only those); a changed job list the program must leave without asking (a
// termination signal) is written as a new file where the operator finds it, and read
// back it holds the same parts.
TEST_F(JoblistModulesTest, AJobListIsSavedAsOvjAndKeptWhenTheProgramMustEnd)
{
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    TJoblist &joblist = FModule->Joblist();
    const QString folder = Path("kept");
    QDir().mkpath(folder);
    EXPECT_EQ(FModule->KeepModified(folder), QString()); // nothing changed, nothing kept
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    const QString part = SampleCopy("Seitenwand.ldf", "PART1.LDF");
    joblist.SetDocument(2, joblist.LoadDocument(part));
    ASSERT_TRUE(joblist.GetModified());
    const QString kept = FModule->KeepModified(folder);
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith("Jobliste-")) << kept.toStdString();
    EXPECT_TRUE(kept.endsWith(".ovj"));
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(joblist.GetModified()); // kept, not saved by the operator

    FModule->AskFileName = [&](const QString &) { return QDir(folder).filePath("Montag"); };
    FModule->ActFileSaveAs->trigger();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("Montag.ovj")));
    EXPECT_EQ(FModule->Controller().AktFileName(), QDir(folder).filePath("Montag.ovj"));

    for (const QString &file : {kept, QDir(folder).filePath("Montag.ovj")}) {
        FModule->ActFileNew->trigger();
        ASSERT_EQ(joblist.GetDocument(2), nullptr);
        FModule->Controller().LoadFromFile(file);
        ASSERT_NE(joblist.GetDocument(2), nullptr) << file.toStdString();
        EXPECT_EQ(QFileInfo(joblist.GetDocument(2)->AktFileName()).fileName(), "PART1.LDF") << file.toStdString();
    }
}

// "Neu" and "Öffnen..." do not replace a changed job list without asking, as leaving the
// program asks: "Abbrechen" keeps it (and no file is asked for), "Nein" drops the changes,
// "Ja" saves them first, and a save that is cancelled keeps the list. A list without
// changes is replaced without a question.
TEST_F(JoblistModulesTest, NewAndOpenOfferAChangedJobListForSavingFirst)
{
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    TJoblist &joblist = FModule->Joblist();
    const QString part = SampleCopy("Seitenwand.ldf", "PART1.LDF");
    // Another job list: the part on edge 4.
    const QString other = Path("other.ovj");
    joblist.SetDocument(4, joblist.LoadDocument(part));
    FModule->Controller().SaveToFile(other);
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    FModule->AskSave = [&](const QString &Question) {
        asked << Question;
        return answer;
    };
    QString saveAs;
    FModule->AskFileName = [&](const QString &) { return saveAs; };
    int opened = 0;
    FModule->AskOpenFileName = [&](const QString &) {
        ++opened;
        return other;
    };
    const struct {
        const char *What;
        bool Open; // else "Neu"
        bool Changed;
        QMessageBox::StandardButton Answer;
        const char *SaveAs; // the save dialog's answer (empty: cancelled)
        bool Replaced;
    } cases[] = {
        { "open, cancelled", true, true, QMessageBox::Cancel, "", false },
        { "open, not saved", true, true, QMessageBox::No, "", true },
        { "open, saved", true, true, QMessageBox::Yes, "saved-open.ovj", true },
        { "open, the save cancelled", true, true, QMessageBox::Yes, "", false },
        { "open, unchanged", true, false, QMessageBox::Cancel, "", true },
        { "new, cancelled", false, true, QMessageBox::Cancel, "", false },
        { "new, not saved", false, true, QMessageBox::No, "", true },
        { "new, saved", false, true, QMessageBox::Yes, "saved-new.ovj", true },
        { "new, unchanged", false, false, QMessageBox::Cancel, "", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        FModule->Controller().ClearAll();
        joblist.SetDocument(2, joblist.LoadDocument(part));
        if (!c.Changed)
            joblist.SetModified(false);
        asked.clear();
        opened = 0;
        answer = c.Answer;
        saveAs = *c.SaveAs ? Path(c.SaveAs) : QString();
        (c.Open ? FModule->ActFileOpen : FModule->ActFileNew)->trigger();
        EXPECT_EQ(asked.size(), c.Changed ? 1 : 0);
        if (c.Changed) {
            EXPECT_EQ(asked.value(0),
                QStringLiteral("Die Jobliste wurde geändert. Änderungen speichern?"));
        }
        EXPECT_EQ(opened, c.Open && c.Replaced ? 1 : 0);
        EXPECT_EQ(joblist.GetDocument(2) == nullptr, c.Replaced);
        EXPECT_EQ(joblist.GetDocument(4) != nullptr, c.Open && c.Replaced);
        if (*c.SaveAs) {
            // What was replaced was saved first, with its part on edge 2.
            QFile saved(Path(c.SaveAs));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(saved.readAll());
            EXPECT_TRUE(text.contains(QRegularExpression("(^|\\n)2,1,1,[^\\n]*PART1\\.LDF")))
                << text.toStdString();
        }
    }
}

// The job list's open and "save as" ask for the file at the size of the program's other
// file dialogs (the open dialog still opened at Qt's 624 x 412 and cut the folder path),
// each for reading or for writing; cancelled, the job list stays as it was.
TEST_F(JoblistModulesTest, TheOpenAndSaveDialogsOpenAtTheFileDialogSize)
{
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    const struct {
        const char *Command;
        QAction *Action;
        QFileDialog::AcceptMode Accept;
        QFileDialog::FileMode Mode;
    } cases[] = {
        { "open", FModule->ActFileOpen, QFileDialog::AcceptOpen, QFileDialog::ExistingFile },
        { "save as", FModule->ActFileSaveAs, QFileDialog::AcceptSave, QFileDialog::AnyFile },
    };
    const QString before = FModule->Controller().AktFileName();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        const TOpenedFileDialog dialog = OpenedFileDialog([&c] { c.Action->trigger(); });
        ASSERT_TRUE(dialog.Opened);
        EXPECT_GE(dialog.Size.width(), LeastFileDialogSize().width());
        EXPECT_GE(dialog.Size.height(), LeastFileDialogSize().height());
        EXPECT_EQ(dialog.Accept, c.Accept);
        EXPECT_EQ(dialog.Mode, c.Mode);
        EXPECT_EQ(FModule->Controller().AktFileName(), before);
    }
}

// The next start after a termination signal opens the job list kept then, with the
// placed part's scan sizes, and tells the operator; a later start does not open it again;
// until the operator saves it, it counts as changed.
TEST_F(JoblistModulesTest, TheNextStartOpensTheKeptJobListAndSaysSo)
{
    const QString folder = Path("kept");
    QDir().mkpath(folder);
    QString kept;
    {
        TdmJoblistModule ending(FTables);
        TJoblist &joblist = ending.Joblist();
        joblist.SetDocument(2, joblist.LoadDocument(SampleCopy("Seitenwand.ldf", "PART1.LDF")));
        joblist.SetCounter(2, 3);
        kept = ending.KeepModified(folder);
        ASSERT_FALSE(kept.isEmpty());
    }
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    QStringList told;
    QObject::connect(FModule.get(), &TdmJoblistModule::Message, [&told](const QString &T) { told << T; });
    EXPECT_EQ(FModule->ReopenKept(folder), kept);
    ASSERT_NE(FModule->Joblist().GetDocument(2), nullptr);
    EXPECT_EQ(FModule->Joblist().GetCounter(2), 3);
    EXPECT_EQ(FModule->Controller().AktFileName(), kept);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(kept)) && told.first().contains("wieder geöffnet"))
        << told.first().toStdString();
    // Not saved by the operator yet: leaving asks, and a forced end keeps it again.
    QStringList asked;
    FModule->AskSave = [&asked](const QString &Question) {
        asked << Question;
        return QMessageBox::Cancel;
    };
    EXPECT_FALSE(FModule->QueryClose());
    FModule->EndCloseQuery();
    EXPECT_EQ(asked.size(), 1);
    const QString keptAgain = FModule->KeepModified(folder);
    EXPECT_FALSE(keptAgain.isEmpty());
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(TdmJoblistModule::KeptJoblistNote())));
    // Opened once.
    told.clear();
    FModule->Controller().ClearAll();
    EXPECT_EQ(FModule->ReopenKept(folder), QString());
    EXPECT_EQ(FModule->Joblist().GetDocument(2), nullptr);
    EXPECT_TRUE(told.isEmpty());
    // A note naming a file elsewhere opens nothing.
    WriteFile(QDir(folder).filePath(TdmJoblistModule::KeptJoblistNote()), Path("anderswo.ovj").toUtf8());
    WriteFile(Path("anderswo.ovj"), "1,0,0,0,0,0\r\n");
    EXPECT_EQ(FModule->ReopenKept(folder), QString());
    ASSERT_EQ(told.size(), 1);
}

// Ended by a termination signal while a table runs: that run never reaches the count.
// The next start says so, naming the table and its parts, once; an end while no table
// runs notes nothing.
TEST_F(JoblistModulesTest, TheNextStartSaysThatARunWasCutShortAndNotCounted)
{
    const QString folder = Path("kept");
    const QString note = QDir(folder).filePath(TdmJoblistModule::CutRunsNote());
    FTables.SetTableCount(2);
    {
        TdmJoblistModule ending(FTables);
        TJoblist &joblist = ending.Joblist();
        int edge = 0;
        for (int i = 1; i <= joblist.GetEdgeCount() && !edge; ++i)
            if (joblist.GetEdge(i)->TableIndex() == 2)
                edge = i;
        ASSERT_GT(edge, 0);
        joblist.SetDocument(edge, joblist.LoadDocument(SampleCopy("Seitenwand.ldf", "PART1.LDF")));
        joblist.SetCounter(edge, 3);
        ending.NoteCutRuns(folder); // no table runs
        EXPECT_FALSE(QFile::exists(note));
        for (const int mode : { trmRunning, trmHalted }) {
            FTables.SetRunningMode(2, mode);
            ending.NoteCutRuns(folder);
            EXPECT_TRUE(QFile::exists(note)) << mode;
        }
    }
    FTables.SetRunningMode(2, trmFinished);
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    QStringList told;
    QObject::connect(FModule.get(), &TdmJoblistModule::Message, [&told](const QString &T) { told << T; });
    FModule->TellCutRuns(folder);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains("nicht gezählt") && told.first().contains("Tisch 2")
        && told.first().contains("PART1.LDF") && told.first().contains("Stückzahl 3"))
        << told.first().toStdString();
    EXPECT_FALSE(told.first().contains("Tisch 1")) << told.first().toStdString();
    FModule->TellCutRuns(folder);
    EXPECT_EQ(told.size(), 1);
}

// A job list opened from its own file and changed, then ended by a termination signal:
// the next start opens the kept copy, names the list's own file, and "Speichern" (and
// "Ja" at the question on leaving) writes that file, not the copy, and removes the copy
// (copies do not pile up in the folder). A note naming as the list's own file what is no
// job-list file leaves saving at the copy.
TEST_F(JoblistModulesTest, TheKeptJobListIsSavedUnderItsOwnNameAgain)
{
    const QString folder = Path("kept");
    QDir().mkpath(folder);
    const QString own = Path("Gestern.ovj");
    const QString part1 = SampleCopy("Seitenwand.ldf", "PART1.LDF");
    const QString part3 = SampleCopy("Tischplatte.ldf", "PART3.LDF");
    const struct {
        const char *What;
        std::function<void()> Save; // saves the reopened list
        std::function<void(const QString &)> SpoilNote; // empty: the note as written
        bool SavesOwn;
    } cases[] = {
        { "Speichern", [&] { FModule->ActFileSave->trigger(); }, {}, true },
        { "Ja on leaving",
            [&] {
                FModule->AskSave = [](const QString &) { return QMessageBox::Yes; };
                EXPECT_TRUE(FModule->QueryClose());
                FModule->EndCloseQuery();
            },
            {}, true },
        { "a note naming a file that is no job list", [&] { FModule->ActFileSave->trigger(); },
            [](const QString &Note) {
                QByteArray content = ReadFile(Note);
                content = content.left(content.indexOf('\n') + 1) + "/etc/passwd";
                WriteFile(Note, content);
            },
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        QString kept;
        {
            TdmJoblistModule ending(FTables);
            TJoblist &joblist = ending.Joblist();
            joblist.SetDocument(2, joblist.LoadDocument(part1));
            ending.Controller().SaveToFile(own);
            ending.Controller().LoadFromFile(own);
            joblist.SetDocument(3, joblist.LoadDocument(part3));
            kept = ending.KeepModified(folder);
            ASSERT_FALSE(kept.isEmpty());
        }
        const QString note = QDir(folder).filePath(TdmJoblistModule::KeptJoblistNote());
        if (c.SpoilNote)
            c.SpoilNote(note);
        const QByteArray ownBefore = ReadFile(own);
        FModule = std::make_unique<TdmJoblistModule>(FTables);
        QStringList told;
        QObject::connect(FModule.get(), &TdmJoblistModule::Message, [&told](const QString &T) { told << T; });
        ASSERT_EQ(FModule->ReopenKept(folder), kept);
        ASSERT_NE(FModule->Joblist().GetDocument(3), nullptr);
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(kept))) << told.first().toStdString();
        EXPECT_EQ(told.first().contains(QDir::toNativeSeparators(own)), c.SavesOwn) << told.first().toStdString();
        EXPECT_EQ(FModule->Controller().AktFileName(), c.SavesOwn ? own : kept);
        const QByteArray keptBefore = ReadFile(kept);
        c.Save();
        EXPECT_FALSE(FModule->Joblist().GetModified());
        if (c.SavesOwn) {
            EXPECT_TRUE(ReadFile(own).contains("PART3.LDF")) << ReadFile(own).toStdString();
            EXPECT_FALSE(keptBefore.isEmpty());
            EXPECT_FALSE(QFile::exists(kept));
        } else {
            EXPECT_EQ(ReadFile(own), ownBefore);
            EXPECT_TRUE(ReadFile(kept).contains("PART3.LDF"));
        }
        FModule.reset();
    }
}

// The sample machine's NC folder ("NC") lies below the common base folder wherever the
// program was started from: programs the job list generates go there, and nothing is made
// in the working folder.
TEST_F(JoblistModulesTest, TheNcFolderLiesBelowTheCommonBaseFolderWhereverTheProgramStarts)
{
    TGlbCfgMachineList *machines = GlbCfgMachine();
    ASSERT_NE(machines, nullptr);
    machines->SetSelected(machines->AddMachine(std::make_unique<TMachineDesc>("Sample", 16, "NC", "spf")));
    const QString before = QDir::currentPath();
    const QString elsewhere = Path("checkout");
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    FTables.SetTableCount(2);
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    FModule->Joblist().SetDocument(1, FModule->Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "PART1.LDF")));
    FModule->Owner().CodeHandler().Regenerate();
    FModule.reset();
    QDir::setCurrent(before);
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(QFileInfo(QDir(GlbCfgPathes()->CommonBaseDir()).filePath("NC")).isDir());
}

// The machine-data dialog left with its cancel button while parts lie on the job list:
// the machine comes back as it was without freeing its tables and zero points, which
// the job list's edges point to; the job list keeps its parts on the same edges, and
// the regeneration that follows the machine's change runs through them.
TEST_F(JoblistModulesTest, CancelInTheMachineDialogKeepsTheJoblistAndItsEdges)
{
    FTables.SetTableCount(2);
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    TJoblist &joblist = FModule->Joblist();
    const auto part1 = joblist.LoadDocument(SampleCopy("Seitenwand.ldf", "PART1.LDF"));
    const auto part3 = joblist.LoadDocument(SampleCopy("Tischplatte.ldf", "PART3.LDF"));
    joblist.SetDocument(1, part1);
    joblist.SetDocument(3, part3);
    ASSERT_GE(joblist.GetEdgeCount(), 3);
    std::vector<IMachineEdge *> machineEdges;
    for (int i = 1; i <= joblist.GetEdgeCount(); ++i) {
        auto *edge = dynamic_cast<TEdge *>(joblist.GetEdge(i).get());
        ASSERT_NE(edge, nullptr);
        machineEdges.push_back(edge->Edge());
    }
    auto *machine = dynamic_cast<TAbstractMachine *>(Machine());
    ASSERT_NE(machine, nullptr);
    TMachineTables &tables = *machine->Tables();
    const int tableCount = tables.Count();
    auto *firstTable = dynamic_cast<TMachineTable *>(tables.Items(0));
    ASSERT_NE(firstTable, nullptr);
    const int edgeCount = firstTable->Edges()->Count();
    QObject *firstEdge = firstTable->Edges()->Items(0);
    const QVariant edgeX = firstEdge->property("EdgeX");

    RegisterConfigEditFrames();
    bool changed = false;
    {
        TFormCfgCustomEdit dialog;
        QTimer::singleShot(0, &dialog, [&] {
            // What the user may do in the dialog: a zero point moved to another corner, a
            // zero point and a table added.
            firstEdge->setProperty("EdgeX", edgeX.toInt() == 0 ? 1 : 0);
            firstTable->Edges()->AddItem();
            tables.AddItem();
            changed = true;
            dialog.CancelButton()->click();
        });
        EXPECT_FALSE(dialog.EditData(dynamic_cast<IInterface *>(Machine())));
    }
    UnregisterConfigEditFrames();
    ASSERT_TRUE(changed);
    // The dialog's frames go with the event loop, as in the program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const int before = FModule->Owner().CodeHandler().RequestsStarted();
    Machine()->Changed();
    EXPECT_GT(FModule->Owner().CodeHandler().RequestsStarted(), before);

    EXPECT_EQ(tables.Count(), tableCount);
    EXPECT_EQ(tables.Items(0), firstTable);
    EXPECT_EQ(firstTable->Edges()->Count(), edgeCount);
    EXPECT_EQ(firstTable->Edges()->Items(0), firstEdge);
    EXPECT_EQ(firstEdge->property("EdgeX"), edgeX);
    // The job list may have made its edges anew (the machine's zero points changed in
    // the dialog); they lie on the same zero points as before.
    ASSERT_EQ(joblist.GetEdgeCount(), int(machineEdges.size()));
    for (int i = 1; i <= joblist.GetEdgeCount(); ++i) {
        auto *edge = dynamic_cast<TEdge *>(joblist.GetEdge(i).get());
        ASSERT_NE(edge, nullptr) << i;
        EXPECT_EQ(edge->Edge(), machineEdges[size_t(i - 1)]) << i;
    }
    EXPECT_EQ(joblist.GetEdge(1)->TableIndex(), 1);
    EXPECT_EQ(joblist.GetEdge(3)->TableIndex(), 2);
    EXPECT_EQ(joblist.GetDocument(1), part1);
    EXPECT_EQ(joblist.GetDocument(3), part3);
}

// The laser menu lists the handlers (disabled ones greyed, the selected one checked), a
// click selects, and the menu hides without handlers. Generating or a lost link suspends
// laser control and table control.
TEST_F(JoblistModulesTest, TheLaserMenuListsTheHandlersAndSelects)
{
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    TLaserControl control;
    QMenu menu;
    FModule->SetLaserMenu(&menu);
    FModule->SetLaserControl(&control);
    EXPECT_FALSE(menu.menuAction()->isVisible());
    TMenuLaser a("Z-Laser", true), b("Mr.Beam", false), c("Laserpointer", true);
    for (TMenuLaser *h : { &a, &b, &c })
        control.AddHandler(h);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_TRUE(menu.menuAction()->isVisible());
    EXPECT_EQ(menu.title(), "Laseranwahl");
    const auto state = [&] {
        QStringList s;
        for (QAction *item : menu.actions())
            s << QStringLiteral("%1%2%3").arg(item->text(), item->isEnabled() ? "" : " -", item->isChecked() ? " *" : "");
        return s;
    };
    EXPECT_EQ(state(), (QStringList { "Z-Laser *", "Mr.Beam -", "Laserpointer" }));
    menu.actions().at(2)->trigger();
    EXPECT_EQ(control.SelectedHandler(), 2);
    EXPECT_EQ(state(), (QStringList { "Z-Laser", "Mr.Beam -", "Laserpointer *" }));

    struct TCase {
        bool Generating, Connected, Suspended;
    };
    for (const TCase &s : { TCase { true, true, true }, TCase { false, false, true }, TCase { false, true, false } }) {
        FModule->SetGenerating(s.Generating);
        FModule->SetConnected(s.Connected);
        EXPECT_EQ(control.Suspended, s.Suspended);
        EXPECT_EQ(FTables.GetSuspended(), s.Suspended);
    }

    for (TMenuLaser *h : { &a, &b, &c })
        control.RemoveHandler(h);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_FALSE(menu.menuAction()->isVisible());
    FModule->SetLaserControl(nullptr);
}

// The laser-mode key follows the suspension at once: grey while the link is down or a
// program is generated, offered again the moment the link is made (before, it stayed
// grey until a job finished and the laser control spoke again).
TEST_F(JoblistModulesTest, TheLaserKeyFollowsTheLinkAndTheGenerationAtOnce)
{
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    TdmLaserControlModule lasers;
    TMenuLaser pointer("Laserpointer", true);
    lasers.LaserControl().AddHandler(&pointer);
    FModule->SetLaserControl(&lasers.LaserControl());
    struct TCase {
        bool Generating, Connected, Offered;
    };
    for (const TCase &s : { TCase { false, false, false }, TCase { false, true, true }, TCase { true, true, false },
                            TCase { false, true, true }, TCase { false, false, false } }) {
        FModule->SetGenerating(s.Generating);
        FModule->SetConnected(s.Connected);
        for (QAction *action : { lasers.ActLasermode, lasers.ActLaserModeNoCaption })
            EXPECT_EQ(action->isEnabled(), s.Offered) << s.Generating << s.Connected;
    }
    FModule->SetLaserControl(nullptr);
    lasers.LaserControl().RemoveHandler(&pointer);
}

namespace
{
// A view of the job list: counts the times it is asked to draw again.
class TCountingViewer : public TEkNamedPersistent, public virtual IJobListViewer
{
public:
    void UpdateView() override { ++Updates; }
    int Updates = 0;
};
} // namespace

// Showing the cup positions (menu or soft key) or the grid draws the job list's views
// again at once, as hiding them does; not only at the next change of the job list.
TEST_F(JoblistModulesTest, ShowingCupsOrTheGridDrawsTheViewsAgain)
{
    FModule = std::make_unique<TdmJoblistModule>(FTables);
    TCountingViewer viewer;
    FModule->Joblist().AddClient(&viewer);
    for (QAction *action : { FModule->ActShowSaugerPos, FModule->ActShowSaugerPosNoCaption, FModule->ActShowGrid })
        for (int pass = 0; pass < 2; ++pass) {
            viewer.Updates = 0;
            action->trigger();
            EXPECT_GE(viewer.Updates, 1) << action->text().toStdString() << " pass " << pass;
        }
    FModule->Joblist().RemoveClient(&viewer);
}

// "Aktiv" of a table beyond the count is unchecked, disabled and not offered (no caption,
// hidden: a two-table machine shows two table keys); while table control is suspended (or
// the main form does not allow it) only an active table can be switched.
TEST(TableControlModule, ActivationFollowsTheCountAndSuspension)
{
    TdmTableControlModule module;
    TTableControl &tables = module.TableControl();
    tables.SetTableCount(2);
    tables.SetActive(1, true);
    struct TCase {
        bool Suspended, Allowed;
        const char *States; // per table 1..4: A active, a inactive, "-" disabled
    };
    for (const TCase &c : { TCase { false, true, "Aa--" }, TCase { true, true, "A---" }, TCase { false, false, "A---" } }) {
        tables.SetSuspended(c.Suspended);
        module.ActiveEnabled = c.Allowed;
        module.UpdateActions();
        QString states;
        for (int t = 1; t <= 4; ++t) {
            QAction *a = module.ActActive(t);
            states += !a->isEnabled() ? QLatin1Char('-') : a->isChecked() ? QLatin1Char('A') : QLatin1Char('a');
        }
        EXPECT_EQ(states, QLatin1String(c.States)) << c.Suspended << c.Allowed;
    }
    EXPECT_EQ(module.ActActive(3)->isChecked(), false);
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(module.ActActive(t)->isVisible(), t <= 2) << t;
        EXPECT_EQ(module.ActActive(t)->text().isEmpty(), t > 2) << t;
    }
    // Switching the active table off still works while suspended.
    module.ActActive(1)->trigger();
    EXPECT_FALSE(tables.GetActive(1));
}

// The keys show what the tables are, also when others switch them: job control switches
// a table off after its last run, and the control reports its tables after the start. A
// key left down over a table switched off would switch it on again when the operator
// presses it to switch it off.
TEST(TableControlModule, TheKeysFollowTablesSwitchedByOthers)
{
    TdmTableControlModule module;
    TTableControl &tables = module.TableControl();
    const auto states = [&module] {
        QString text;
        for (int t = 1; t <= 4; ++t) {
            QAction *a = module.ActActive(t);
            text += !a->isEnabled() ? QLatin1Char('-') : a->isChecked() ? QLatin1Char('A') : QLatin1Char('a');
        }
        return text.toStdString();
    };
    EXPECT_EQ(states(), "----");
    tables.SetTableCount(2);
    EXPECT_EQ(states(), "aa--");
    tables.SetActive(1, true);
    EXPECT_EQ(states(), "Aa--");
    tables.SetActive(1, false); // the job is done
    EXPECT_EQ(states(), "aa--");
    // The key pressed now switches the table on, as it shows.
    module.ActActive(1)->trigger();
    EXPECT_TRUE(tables.GetActive(1));
    EXPECT_EQ(states(), "Aa--");
    tables.SetTableCount(1);
    EXPECT_EQ(states(), "A---");
}

namespace
{
TdmTableControlModule *JoblistModulesTestTables = nullptr;
TdmJoblistModule *JoblistModulesTestJoblist = nullptr;

// The main program's loader with the job list and its neighbours in their steps.
class JoblistLoaderTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        RegisterModuleStubs();
        RegisterValmorEdition(false);
        // As the main program puts them there (traced here like the stand-ins).
        SetLoaderSlot(TLoaderStep::TableControl,
            TLoaderSlot { QStringLiteral("TdmTableControl"),
                [] { return Traced(std::make_unique<TdmTableControlModule>(), "TdmTableControl"); },
                reinterpret_cast<QObject **>(&JoblistModulesTestTables) });
        SetLoaderSlot(TLoaderStep::Joblist,
            TLoaderSlot { QStringLiteral("TdmJoblist"),
                [] {
                    return Traced(std::make_unique<TdmJoblistModule>(JoblistModulesTestTables->TableControl()), "TdmJoblist");
                },
                reinterpret_cast<QObject **>(&JoblistModulesTestJoblist) });
        RegisterJoblistPeripheryModules();
        SetLoaderTrace([this](const QString &Text) { Log << Text; });
    }
    void TearDown() override
    {
        SetLoaderTrace({});
        UnregisterValmorEdition();
        RegisterModuleStubs();
        ZelvDocEnvTest::TearDown();
    }
    static std::unique_ptr<QObject> Traced(std::unique_ptr<QObject> Module, const char *Name)
    {
        const QString name = QLatin1String(Name);
        QObject::connect(Module.get(), &QObject::destroyed, [name] { LoaderTrace(QStringLiteral("destroy ") + name); });
        LoaderTrace(QStringLiteral("create ") + name);
        return Module;
    }
    QStringList Log;
};
} // namespace

// The start-up order of the edition's program with the real job-list modules in their
// steps is that of the stand-ins, and they are freed in reverse.
TEST_F(JoblistLoaderTest, TheModulesAroundTheJoblistTakeTheirStepsAndMeetIt)
{
    const QStringList order = { "TdmGlobalStore", "TGlobalToolPaletteStorage", "TGlobalMachine", "TdmSimulator",
        "TdmZelvDocFileDialogs", "TdmZelvDoc", "TdmConsoleModule", "TdmOrvanoEditor", "TdmCadHandler",
        "TdmLaserControl", "TdmBarcode", "TDMBarcodeSerial", "TDMBarcodeHandler", "TdmAxisData", "TdmSinumerik",
        "TdmValmor", "TdmTableControl", "TdmJoblist", "TdmSinumerikOPC", "TdmConsoleOPC", "TdmValmorOPC",
        "TdmMrBeamSupport", "TdmZLaserSupport", "TFormJoblistValmor", "TOrvanoEditor", "TFormManualValmor" };
    const auto prefixed = [](const QString &Prefix, QStringList Names) {
        for (QString &n : Names)
            n.prepend(Prefix);
        return Names;
    };
    {
        TdmSplash splash(false, QString());
        TdmLoader loader;
        loader.StartUp();
        EXPECT_EQ(Log.filter(QStringLiteral("create ")), prefixed("create ", order));
        ASSERT_NE(JoblistModulesTestJoblist, nullptr);
        EXPECT_EQ(CurrentJoblistModule(), JoblistModulesTestJoblist);
        // Laser control reaches the job list; the two devices are its handlers, the
        // pointer first.
        ASSERT_NE(dmLaserControlModule, nullptr);
        TLaserControl &lasers = dmLaserControlModule->LaserControl();
        EXPECT_EQ(JoblistModulesTestJoblist->LaserControl(), &lasers);
        EXPECT_EQ(lasers.Handlers(), (QStringList { "Mr.Beam", "Z-Laser" }));
        // Laser mode switches the selected device (the pointer), which writes its file.
        ASSERT_NE(dmMrBeamSupportModule, nullptr);
        EXPECT_TRUE(dmLaserControlModule->ActLasermode->isEnabled());
        dmLaserControlModule->ActLasermode->trigger();
        EXPECT_TRUE(dmLaserControlModule->ActLasermode->isChecked());
        EXPECT_TRUE(dmMrBeamSupportModule->Device().GetActive());
        EXPECT_TRUE(QFile::exists(dmMrBeamSupportModule->Device().OutFileName()));
        ASSERT_NE(dmZLaserSupportModule, nullptr);
        EXPECT_NE(dmZLaserSupportModule->Device().OutFileName(), dmMrBeamSupportModule->Device().OutFileName());
        EXPECT_TRUE(dmZLaserSupportModule->Device().OutFileName().endsWith("/ZLaser.Out"));
        // The console front end drives the job list's placement; barcode input has its
        // interpreter and is off until switched on.
        ASSERT_NE(dmConsoleFrontModule, nullptr);
        EXPECT_EQ(dmConsoleFrontModule->Consoles(), &JoblistModulesTestJoblist->Owner().Consoles());
        ASSERT_NE(dmBarcodeHandlerModule, nullptr);
        ASSERT_NE(dmBarcodeHandlerModule->Handler(), nullptr);
        ASSERT_NE(dmBarcodeModule, nullptr);
        EXPECT_FALSE(dmBarcodeModule->Active());
        EXPECT_FALSE(dmBarcodeModule->HandleBarcode("PART1 /2"));
        dmBarcodeModule->ActBarcode->trigger();
        EXPECT_TRUE(dmBarcodeModule->Active());
        EXPECT_TRUE(dmBarcodeModule->ActEnterBarcode->isEnabled());
        // Without a port number the reader stays closed.
        EXPECT_FALSE(dmBarcodeSerialModule->Serial().Enabled());
        Log.clear();
        loader.ShutDown();
    }
    QStringList reverse = order;
    std::reverse(reverse.begin(), reverse.end());
    EXPECT_EQ(Log.filter(QStringLiteral("destroy ")), prefixed("destroy ", reverse));
    EXPECT_EQ(CurrentJoblistModule(), nullptr);
    EXPECT_EQ(CurrentLaserControl(), nullptr);
    EXPECT_EQ(CurrentBarcodeModule(), nullptr);
    EXPECT_EQ(dmLaserControlModule, nullptr);
    EXPECT_EQ(dmZLaserSupportModule, nullptr);
    EXPECT_EQ(dmBarcodeHandlerModule, nullptr);
}

// The laser-mode actions show the picture of the selected handler, its bottom-left
// colour transparent; a handler without a picture leaves the last one shown.
TEST(LaserActions, TheSelectedHandlersPictureShowsWithItsCornerColourTransparent)
{
    const auto picture = [](int W, int H, QColor Corner, QColor Rest) {
        QImage image(W, H, QImage::Format_RGB32);
        image.fill(Rest);
        image.setPixel(0, H - 1, Corner.rgb());
        image.setPixel(W - 1, 0, Corner.rgb()); // the corner's colour elsewhere too
        return image;
    };
    TMenuLaser a("Z-Laser", true), b("Laserpointer", true), c("Mr.Beam", true);
    a.Picture = picture(3, 2, Qt::white, Qt::red);
    c.Picture = picture(4, 4, Qt::blue, Qt::green);
    TdmLaserControlModule module;
    for (TMenuLaser *h : { &a, &b, &c })
        module.LaserControl().AddHandler(h);
    struct TCase {
        int Select;
        QSize Size;
        QColor Shown;
    };
    for (const TCase &t : { TCase { 0, { 3, 2 }, Qt::red }, TCase { 1, { 3, 2 }, Qt::red }, TCase { 2, { 4, 4 }, Qt::green } }) {
        module.LaserControl().SetSelectedHandler(t.Select);
        for (QAction *action : { module.ActLasermode, module.ActLaserModeNoCaption }) {
            const QList<QSize> sizes = action->icon().availableSizes();
            ASSERT_EQ(sizes.size(), 1) << t.Select;
            EXPECT_EQ(sizes.front(), t.Size) << t.Select;
            const QImage shown = action->icon().pixmap(t.Size).toImage();
            EXPECT_EQ(qAlpha(shown.pixel(0, t.Size.height() - 1)), 0) << t.Select;
            EXPECT_EQ(qAlpha(shown.pixel(t.Size.width() - 1, 0)), 0) << t.Select;
            EXPECT_EQ(QColor(shown.pixel(1, 0)), t.Shown) << t.Select;
        }
    }
    EXPECT_TRUE(LaserActionPixmap(QImage()).isNull());
    for (TMenuLaser *h : { &a, &b, &c })
        module.LaserControl().RemoveHandler(h);
}

// The job list's and the barcode input's errors reach the operator: one box that does
// not block collects them until it is closed; a message after that opens a new one.
TEST(OperatorMessages, OneNonBlockingBoxCollectsTheMessagesUntilClosed)
{
    TOperatorMessages messages;
    EXPECT_EQ(messages.Box(), nullptr);
    messages.Show("File /data/PART1.LDF not found");
    QMessageBox *box = messages.Box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    messages.Show("invalid edge nr");
    EXPECT_EQ(messages.Box(), box);
    EXPECT_EQ(box->text(), "File /data/PART1.LDF not found\ninvalid edge nr");
    for (int i = 0; i < TOperatorMessages::MaxLines + 5; ++i)
        messages.Show(QString::number(i));
    EXPECT_EQ(messages.Lines().size(), TOperatorMessages::MaxLines);
    EXPECT_EQ(messages.Lines().back(), QString::number(TOperatorMessages::MaxLines + 4));

    box->close();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(messages.Box(), nullptr);
    messages.Show("Not connected to the control");
    ASSERT_NE(messages.Box(), nullptr);
    EXPECT_EQ(messages.Box()->text(), "Not connected to the control");
}

// Messages made again and again (the suction-cup warnings of every change, a link that
// retries) are counted, not repeated; many different ones leave out the oldest: the box
// stays on its screen with its OK button in reach. OV_SCREENSHOT_DIR receives a picture
// of the screen (run under Xvfb with xcb to look at it).
TEST(OperatorMessages, RepeatsAreCountedAndTheBoxStaysOnTheScreen)
{
    TOperatorMessages messages;
    const QString cups = "Saugnapf 3 liegt außerhalb der Konsole 2 (Tisch 1, Nullpunkt E1)";
    const QString link = "Keine Verbindung zur Steuerung: Der Server antwortet nicht";
    for (int i = 0; i < 40; ++i)
        messages.Show(i % 2 ? cups : link);
    ASSERT_NE(messages.Box(), nullptr);
    EXPECT_EQ(messages.Lines(), (QStringList { link + " (20×)", cups + " (20×)" }));
    EXPECT_EQ(messages.Box()->text(), messages.Lines().join('\n'));
    const QRect area = messages.Box()->screen()->availableGeometry();
    const auto inside = [&] {
        QTest::qWait(50);
        const QRect box = messages.Box()->geometry();
        const QAbstractButton *ok = messages.Box()->button(QMessageBox::Ok);
        const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        EXPECT_TRUE(area.contains(box)) << box.y() << "+" << box.height() << " on " << area.height();
        EXPECT_TRUE(area.contains(button)) << button.y() << " on " << area.height();
    };
    inside();

    // Forty different long messages: the latest stand, the others are counted.
    for (int i = 0; i < 40; ++i)
        messages.Show(QStringLiteral("Meldung %1: Das geänderte Dokument /home/werkstatt/Dokumente/Teil%1.ldf "
                                     "gilt jetzt auf Tisch 1, Nullpunkt E%1\nzweite Zeile\ndritte Zeile")
                          .arg(i));
    EXPECT_EQ(messages.Lines().size(), TOperatorMessages::MaxLines);
    EXPECT_TRUE(messages.Box()->text().contains("Meldung 39"));
    EXPECT_FALSE(messages.Box()->text().contains("Meldung 19:"));
    inside();
    if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
        messages.Box()->screen()->grabWindow(0).save(QString::fromLocal8Bit(dir) + QStringLiteral("/messages-%1x%2.png")
                                                          .arg(area.width())
                                                          .arg(area.height()));
}

// The barcode command shows a drawn picture: on the operator bar's picture-sized button its
// caption would be cut.
TEST(BarcodeModulePictureTest, TheBarcodeCommandHasAPicture)
{
    TdmBarcodeModule module;
    ASSERT_NE(module.ActBarcode, nullptr);
    EXPECT_FALSE(module.ActBarcode->icon().isNull());
    EXPECT_EQ(module.ActBarcode->toolTip(), module.ActBarcode->text());
}
