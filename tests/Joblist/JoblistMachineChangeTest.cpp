// A change of the machine's configuration while parts lie on the job list: the parts stay
// where they are with their counts (a count of 0 would let a table repeat its job without
// end), a moved zero point moves the drawn part with it, as the program machines it, and
// a part whose zero point is gone is taken off with a message. (And where the job list's
// save dialog opens.)

#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcGenerator.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Joblist/OvTableControlImpl.h"
#include "JoblistTestEnv.h"
#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/FCfgEditor.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "Postprocessors/PpValmor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
class JoblistMachineChangeTest : public JoblistEnvTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallToolLoaderFactory();
        RegisterPostprocessors();
        RegisterConfigEditFrames();
        FTables.SetTableCount(2);
        FModule = std::make_unique<TdmJoblistModule>(FTables);
        QObject::connect(FModule.get(), &TdmJoblistModule::Message,
            [this](const QString &Text) { FMessages << Text; });
    }
    void TearDown() override
    {
        UnregisterConfigEditFrames();
        JoblistEnvTest::TearDown();
    }
    void BeforeJoblistGoes() override { FModule.reset(); }

    TMachineTable &Table(int Index)
    {
        auto *machine = dynamic_cast<TAbstractMachine *>(Machine());
        return *dynamic_cast<TMachineTable *>(machine->Tables()->Items(Index));
    }

    // The machine-data dialog as the user leaves it: Edit runs in it (on the machine
    // frame, with the page of a table's zero points or fields shown), then OK or Cancel;
    // then the configuration editor around it is closed, which tells the rest of the
    // program that the machine's data changed.
    void RunDialog(bool Ok, const std::function<void(TFrCfgEditMachine &)> &Edit)
    {
        bool ran = false;
        {
            TFormCfgCustomEdit dialog;
            QTimer::singleShot(0, &dialog, [&] {
                auto *frame = dynamic_cast<TFrCfgEditMachine *>(dialog.EditFrame());
                ASSERT_NE(frame, nullptr);
                if (Edit)
                    Edit(*frame);
                ran = true;
                (Ok ? dialog.OkButton() : dialog.CancelButton())->click();
            });
            EXPECT_EQ(dialog.EditData(dynamic_cast<IInterface *>(Machine())), Ok);
        }
        ASSERT_TRUE(ran);
        // The dialog's frames go with the event loop, as in the program.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Machine()->Changed();
    }

    // The edit of a field of the row that shows Item on the page now shown.
    static QLineEdit *RowEdit(TFrCfgEditMachine &Frame, QObject *Item, const QString &Field)
    {
        for (TFrCfgFacet *row : Frame.findChildren<TFrCfgFacet *>())
            if (dynamic_cast<QObject *>(row->Data()) == Item)
                if (auto *edit = qobject_cast<QLineEdit *>(row->Control(Field)))
                    return edit;
        return nullptr;
    }

    // Where the generated program of a document machines it: the machine position of its
    // panel's zero point (the control's frame for the zero point the program selects).
    TVektor MachinedAt(const std::shared_ptr<IZelvDoc> &Doc)
    {
        TMachineDesc desc(
            QStringLiteral("Orvano Sample 2T"), 16, QStringLiteral("."), QStringLiteral("spf"));
        TGenerationRec rec({ Doc->ItemPlatte() }, false, TMachineRegister::CreateMachine(&desc));
        rec.Generate();
        EXPECT_EQ(rec.Failure(), QString());
        EXPECT_TRUE(rec.NcCode().contains(QStringLiteral("N10 G54")));
        return rec.Machine() ? rec.Machine()->AktPanelOffsetAbs() : TVektor {};
    }

    struct TPlaced {
        std::shared_ptr<IZelvDoc> Doc;
        int Counter;
        bool MirrorX;
        TVektor Offset;
    };
    TPlaced Placed(int Edge)
    {
        TJoblist &joblist = FModule->Joblist();
        const auto doc = joblist.GetDocument(Edge);
        return { doc, joblist.GetCounter(Edge), joblist.GetMirrorX(Edge),
            doc ? doc->CalcOffset() : TVektor {} };
    }
    void ExpectPlaced(int Edge, const TPlaced &Expected)
    {
        const TPlaced now = Placed(Edge);
        EXPECT_EQ(now.Doc, Expected.Doc) << Edge;
        EXPECT_EQ(now.Counter, Expected.Counter) << Edge;
        EXPECT_EQ(now.MirrorX, Expected.MirrorX) << Edge;
        EXPECT_DOUBLE_EQ(double(now.Offset.x), double(Expected.Offset.x)) << Edge;
        EXPECT_DOUBLE_EQ(double(now.Offset.y), double(Expected.Offset.y)) << Edge;
    }

    // A side wall on zero point 1 (table 1) to be made 3 times, a table top on zero point 3
    // (table 2) twice.
    void PlaceParts()
    {
        TJoblist &joblist = FModule->Joblist();
        joblist.SetDocument(1, joblist.LoadDocument(SampleCopy("Seitenwand.ldf", "PART1.LDF")));
        joblist.SetDocument(3, joblist.LoadDocument(SampleCopy("Tischplatte.ldf", "PART3.LDF")));
        joblist.SetCounter(1, 3);
        joblist.SetCounter(3, 2);
    }

    TTableControl FTables;
    std::unique_ptr<TdmJoblistModule> FModule;
    QStringList FMessages;
};
} // namespace

TEST_F(JoblistMachineChangeTest, TheMachineDialogKeepsCountsDocumentsAndPlaces)
{
    TJoblist &joblist = FModule->Joblist();
    PlaceParts();
    joblist.SetMirrorX(3, true);
    joblist.SetModified(false);
    const TPlaced first = Placed(1);
    const TPlaced third = Placed(3);
    ASSERT_TRUE(first.Doc && third.Doc);
    QObject *zeroPoint1 = Table(0).Edges()->Items(0);
    QObject *field1 = Table(0).Fields()->Items(0);

    struct TCase {
        const char *What;
        bool Ok;
        std::function<void(TFrCfgEditMachine &)> Edit;
    };
    const TCase cases[] = {
        // Cancel after the zero point was moved to another corner in the dialog.
        { "cancel", false,
            [&](TFrCfgEditMachine &Frame) {
                Frame.SelectGroupItem(1, 2);
                QLineEdit *x = RowEdit(Frame, zeroPoint1, QStringLiteral("FrCfgCoordinateX"));
                ASSERT_NE(x, nullptr);
                x->setText(QStringLiteral("250"));
            } },
        { "OK unchanged", true, nullptr },
        // OK with a change that concerns no placed part: a field's name.
        { "OK field renamed", true,
            [&](TFrCfgEditMachine &Frame) {
                Frame.SelectGroupItem(1, 1);
                QLineEdit *name = RowEdit(Frame, field1, QStringLiteral("edtCaption"));
                ASSERT_NE(name, nullptr);
                name->setText(QStringLiteral("Feld Links"));
            } },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        RunDialog(c.Ok, c.Edit);
        ExpectPlaced(1, first);
        ExpectPlaced(3, third);
        EXPECT_FALSE(joblist.GetModified());
    }
    EXPECT_EQ(FMessages, QStringList());
}

// Zero point 1 (at 0, 0, its part aligned at its lower left corner) moved to X = 100:
// the program drills relative to the zero point (the dowel at 9.5, 37), which lies at
// X = 100 now, so the dowel is drilled at 100 + 9.5 = 109.5; the job list draws it there.
TEST_F(JoblistMachineChangeTest, AMovedZeroPointMovesTheDrawnPartWhereTheProgramMachinesIt)
{
    TJoblist &joblist = FModule->Joblist();
    PlaceParts();
    const TPlaced third = Placed(3);
    const auto doc = joblist.GetDocument(1);
    ASSERT_DOUBLE_EQ(double(doc->CalcOffset().x), 0.0);
    ASSERT_DOUBLE_EQ(double(MachinedAt(doc).x), 0.0);

    QObject *zeroPoint1 = Table(0).Edges()->Items(0);
    RunDialog(true, [&](TFrCfgEditMachine &Frame) {
        Frame.SelectGroupItem(1, 2);
        QLineEdit *x = RowEdit(Frame, zeroPoint1, QStringLiteral("FrCfgCoordinateX"));
        ASSERT_NE(x, nullptr);
        x->setText(QStringLiteral("100"));
    });
    auto *machineEdge = dynamic_cast<IMachineEdge *>(zeroPoint1);
    ASSERT_NE(machineEdge, nullptr);
    ASSERT_DOUBLE_EQ(double(machineEdge->GetPosition().x), 100.0);

    // The same part with its count; program and drawing put the dowel at X = 109.5.
    EXPECT_EQ(joblist.GetDocument(1), doc);
    EXPECT_EQ(joblist.GetCounter(1), 3);
    const TVektor machined = MachinedAt(doc);
    EXPECT_DOUBLE_EQ(double(machined.x + 9.5L), 109.5);
    EXPECT_DOUBLE_EQ(double(machined.y + 37.0L), 37.0);
    EXPECT_DOUBLE_EQ(double(doc->CalcOffset().x + 9.5L), 109.5);
    EXPECT_DOUBLE_EQ(double(doc->CalcOffset().y + 37.0L), 37.0);
    ExpectPlaced(3, third);
}

// A zero point typed far off its table (X -5000) is told with the part it carries; put
// back, nothing more is said.
TEST_F(JoblistMachineChangeTest, AZeroPointOffItsTableIsTold)
{
    PlaceParts();
    FMessages.clear();
    QObject *zeroPoint1 = Table(0).Edges()->Items(0);
    const QString name = dynamic_cast<IMachineEdge *>(zeroPoint1)->GetDisplayName();
    const auto setX = [&](const QString &X) {
        RunDialog(true, [&](TFrCfgEditMachine &Frame) {
            Frame.SelectGroupItem(1, 2);
            QLineEdit *x = RowEdit(Frame, zeroPoint1, QStringLiteral("FrCfgCoordinateX"));
            ASSERT_NE(x, nullptr);
            x->setText(X);
        });
    };
    // (The suction cups beyond the consoles are told by their own messages.)
    const auto offTable = [this] { return FMessages.filter("seines Tisches"); };
    setX(QStringLiteral("-5000"));
    ASSERT_EQ(offTable().size(), 1) << FMessages.join('\n').toStdString();
    const QString told = offTable().first();
    EXPECT_TRUE(told.contains(QStringLiteral("\"%1\" liegt außerhalb").arg(name))
        && told.contains("X -5000.0") && told.contains("Das Teil PART1.LDF") && told.contains("X 0.0 bis 1600.0"))
        << told.toStdString();
    EXPECT_FALSE(told.contains("PART3.LDF")) << told.toStdString();
    FMessages.clear();
    setX(QStringLiteral("0"));
    EXPECT_TRUE(offTable().isEmpty()) << FMessages.join('\n').toStdString();
}

// A zero point switched off (or deleted) takes its part off the list, which says so; the
// part of the other table stays with its count.
TEST_F(JoblistMachineChangeTest, APartWhoseZeroPointIsGoneIsRemovedWithAMessage)
{
    TJoblist &joblist = FModule->Joblist();
    joblist.SetDocument(2, joblist.LoadDocument(SampleCopy("Seitenwand.ldf", "PART2.LDF")));
    joblist.SetDocument(3, joblist.LoadDocument(SampleCopy("Tischplatte.ldf", "PART3.LDF")));
    joblist.SetCounter(2, 4);
    joblist.SetCounter(3, 2);
    joblist.SetModified(false);
    const auto third = joblist.GetDocument(3);
    const int edges = joblist.GetEdgeCount();

    Table(0).Edges()->Items(1)->setProperty("Enabled", false);
    Machine()->Changed(); // as the configuration editor tells it when it closes

    ASSERT_EQ(joblist.GetEdgeCount(), edges - 1);
    // Table 2's first zero point is edge 2 now; its part came along.
    EXPECT_EQ(joblist.GetDocument(2), third);
    EXPECT_EQ(joblist.GetCounter(2), 2);
    for (int i = 1; i <= joblist.GetEdgeCount(); ++i)
        EXPECT_EQ(joblist.GetDocument(i), i == 2 ? third : nullptr) << i;
    EXPECT_TRUE(joblist.GetModified());
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages.front().contains("PART2.LDF")) << FMessages.front().toStdString();
    EXPECT_TRUE(FMessages.front().contains("Tisch 1")) << FMessages.front().toStdString();
}

namespace
{
// Hears every edge count the job list goes through.
class TEdgeCountLog : public TEkNamedPersistent, public virtual IJoblistEdgeClient
{
public:
    void EdgeCountChanged(int Count) override { Counts.push_back(Count); }
    void EdgeChanged(int) override { }
    void MirrorXChanged(int, bool) override { }
    void MirrorYChanged(int, bool) override { }
    void CounterChanged(int, int) override { }
    std::vector<int> Counts;
};

// The program's settings with the sample machine selected and the current machine
// following them, as a restore finds them: it writes the files back and reads the
// settings again.
class JoblistRestoreTest : public JoblistMachineChangeTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteFile(Path("A/bin/Prog.ini"),
            "[System]\r\nGlobals=globals.glb\r\nFunctions=globals.Func.pas\r\n"
            "[Machines]\r\nList=Sample\r\nSelected=1\r\n"
            "[Sample]\r\nKennung=Sample.OvMDF\r\nPostprocessor=16\r\nExt=SPF\r\n");
        RestoreMachineFile(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF"));
        GlbCfgList()->Reload();
        TGlobalMachine::TSettings settings;
        settings.Machines = GlbCfgMachine();
        FGlobal = std::make_unique<TGlobalMachine>(settings);
        ASSERT_EQ(MachineHandler().Machine(), dynamic_cast<IMachine *>(FGlobal->Machine()));
        FTables.SetTableCount(2);
        FModule = std::make_unique<TdmJoblistModule>(FTables);
        QObject::connect(FModule.get(), &TdmJoblistModule::Message,
            [this](const QString &Text) { FMessages << Text; });
    }
    void TearDown() override { JoblistEnvTest::TearDown(); }
    // The current machine goes before the settings it follows.
    void BeforeJoblistGoes() override
    {
        FModule.reset();
        FGlobal.reset();
    }
    void RestoreMachineFile(const QString &From)
    {
        const QString target = Path("A/Conf/Sample.OvMDF");
        QDir().mkpath(Path("A/Conf"));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(From, target));
    }

    std::unique_ptr<TGlobalMachine> FGlobal;
};
} // namespace

TEST_F(JoblistRestoreTest, ARestoredConfigurationKeepsTheJobListWhereItsZeroPointsAre)
{
    TJoblist &joblist = FModule->Joblist();
    PlaceParts();
    joblist.SetModified(false);
    const TPlaced first = Placed(1);
    const TPlaced third = Placed(3);
    TEdgeCountLog log;
    joblist.AddClient(&log);
    log.Counts.clear();

    // The same machine restored: loaded anew, the job list as it was, never empty.
    // (A machine loaded anew may take the freed one's address, so addresses prove nothing.)
    RestoreMachineFile(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF"));
    GlbCfgList()->Reload();
    ASSERT_NE(MachineHandler().Machine(), nullptr);
    ExpectPlaced(1, first);
    ExpectPlaced(3, third);
    EXPECT_FALSE(joblist.GetModified());
    EXPECT_EQ(std::count(log.Counts.begin(), log.Counts.end(), 0), 0);
    EXPECT_EQ(FMessages, QStringList());

    // A machine restored without table 1's first zero point: its part goes, named; the
    // part of table 2 stays on its zero point (now edge 2) with its count.
    {
        std::unique_ptr<TAbstractMachine> machine
            = LoadMachineFile(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.OvMDF"));
        dynamic_cast<TMachineTable *>(machine->Tables()->Items(0))->Edges()->DeleteSubItem(0);
        SaveMachineFile(Path("smaller.OvMDF"), *machine, true);
    }
    RestoreMachineFile(Path("smaller.OvMDF"));
    GlbCfgList()->Reload();
    EXPECT_EQ(joblist.GetDocument(2), third.Doc);
    EXPECT_EQ(joblist.GetCounter(2), 2);
    EXPECT_EQ(joblist.GetDocument(1), nullptr);
    EXPECT_TRUE(joblist.GetModified());
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages.front().contains("PART1.LDF")) << FMessages.front().toStdString();
    EXPECT_EQ(std::count(log.Counts.begin(), log.Counts.end(), 0), 0);
    joblist.RemoveClient(&log);
}

namespace
{
// The configuration window (F11) over the current machine of the program's settings, as
// the job list sees it: it stays open while the test works in it.
class JoblistConfigWindowTest : public JoblistRestoreTest
{
protected:
    void SetUp() override
    {
        JoblistRestoreTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallToolLoaderFactory();
        RegisterPostprocessors();
        RegisterConfigEditFrames();
    }
    void TearDown() override
    {
        UnregisterConfigEditFrames();
        JoblistRestoreTest::TearDown();
    }
    void BeforeJoblistGoes() override
    {
        if (FWindow) {
            FWindow->AskSave = [](const QString &) { return QMessageBox::No; };
            FWindow->close();
            FWindow.reset();
        }
        JoblistRestoreTest::BeforeJoblistGoes();
    }
    void OpenWindow()
    {
        FWindow = std::make_unique<TFormCfgEditor>(TFormCfgEditor::TContext { FGlobal.get(), GlbCfgMachine(), nullptr });
        FWindow->ShowError = [this](const QString &Text) { FMessages << Text; };
    }
    TMachineTable &GlobalTable(int Index)
    {
        return *dynamic_cast<TMachineTable *>(FGlobal->Machine()->Tables()->Items(Index));
    }
    // Zero point 1 as the saved machine file holds it (read anew).
    double SavedZeroPointX()
    {
        std::unique_ptr<TAbstractMachine> saved = LoadMachineFile(Path("A/Conf/Sample.OvMDF"));
        auto *table = saved ? dynamic_cast<TMachineTable *>(saved->Tables()->Items(0)) : nullptr;
        auto *edge = table ? dynamic_cast<IMachineEdge *>(table->Edges()->Items(0)) : nullptr;
        return edge ? double(edge->GetPosition().x) : -1.0;
    }

    std::unique_ptr<TFormCfgEditor> FWindow;
};
} // namespace

// The configuration window stays open: a zero point changed with OK in the machine-data
// dialog of its tree, or changed in the window and saved with "Speichern", moves the
// placed part at once, in the drawing and where its program machines it (dowel of the
// side wall at 9.5 from the zero point's X); a save also writes it to the machine file.
TEST_F(JoblistConfigWindowTest, TheJobListFollowsOkAndSaveWhileTheWindowIsOpen)
{
    TJoblist &joblist = FModule->Joblist();
    PlaceParts();
    const auto doc = joblist.GetDocument(1);
    ASSERT_TRUE(doc);
    ASSERT_DOUBLE_EQ(double(doc->CalcOffset().x), 0.0);
    OpenWindow();
    QObject *zeroPoint1 = GlobalTable(0).Edges()->Items(0);

    // OK in the machine-data dialog opened from the tree's machine node (set-up mode).
    FWindow->MachineTree()->SetConfigMode(true);
    FWindow->MachineTree()->SetFocusedIntf(dynamic_cast<IInterface *>(FGlobal->Machine()));
    FWindow->MachineTree()->UpdateActions();
    ASSERT_TRUE(FWindow->MachineTree()->PlaceEditAction()->isEnabled());
    bool edited = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormCfgCustomEdit *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *frame = dynamic_cast<TFrCfgEditMachine *>(dialog->EditFrame());
        ASSERT_NE(frame, nullptr);
        frame->SelectGroupItem(1, 2);
        QLineEdit *x = RowEdit(*frame, zeroPoint1, QStringLiteral("FrCfgCoordinateX"));
        ASSERT_NE(x, nullptr);
        x->setText(QStringLiteral("100"));
        edited = true;
        dialog->OkButton()->click();
    });
    FWindow->MachineTree()->PlaceEditAction()->trigger();
    ASSERT_TRUE(edited);
    EXPECT_EQ(joblist.GetDocument(1), doc);
    EXPECT_EQ(joblist.GetCounter(1), 3);
    EXPECT_DOUBLE_EQ(double(doc->CalcOffset().x + 9.5L), 109.5);
    EXPECT_DOUBLE_EQ(double(MachinedAt(doc).x + 9.5L), 109.5);

    // Changed in the window itself (no dialog), then "Speichern".
    zeroPoint1->property("Position").value<QObject *>()->setProperty("X", 150.0);
    EXPECT_DOUBLE_EQ(double(doc->CalcOffset().x), 100.0) << "not yet saved";
    FWindow->SaveAction()->trigger();
    EXPECT_EQ(FMessages, QStringList());
    EXPECT_DOUBLE_EQ(SavedZeroPointX(), 150.0);
    EXPECT_EQ(joblist.GetDocument(1), doc);
    EXPECT_EQ(joblist.GetCounter(1), 3);
    EXPECT_DOUBLE_EQ(double(doc->CalcOffset().x + 9.5L), 159.5);
    EXPECT_DOUBLE_EQ(double(MachinedAt(doc).x + 9.5L), 159.5);
    EXPECT_DOUBLE_EQ(double(doc->CalcOffset().y + 37.0L), 37.0);
}

// The job list's save dialog of a list without a file opens in the documents folder, not
// in the folder the program was started from; with a file, at that file.
TEST_F(JoblistMachineChangeTest, TheSaveDialogOpensInTheDocumentsFolder)
{
    QStringList asked;
    FModule->AskFileName = [&asked](const QString &Initial) {
        asked << Initial;
        return QString();
    };
    FModule->ActFileSaveAs->trigger();
    FModule->ActFileSave->trigger();
    ASSERT_NE(GlbCfgPathes(), nullptr);
    EXPECT_EQ(asked, QStringList({ GlbCfgPathes()->FullLdfDir(), GlbCfgPathes()->FullLdfDir() }));
}

// A list that its finished jobs emptied has changed but holds nothing: the program ends
// without asking to save it, and a termination signal keeps no empty file.
TEST_F(JoblistMachineChangeTest, AnEmptiedJobListIsNeitherAskedForNorKept)
{
    TJoblist &joblist = FModule->Joblist();
    PlaceParts();
    joblist.SetDocument(1, nullptr);
    joblist.SetDocument(3, nullptr); // as job control empties a finished table
    ASSERT_TRUE(joblist.GetModified());
    int asked = 0;
    FModule->AskSave = [&asked](const QString &) {
        ++asked;
        return QMessageBox::No;
    };
    const QString folder = Path("kept");
    EXPECT_EQ(FModule->KeepModified(folder), QString());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(FModule->QueryClose());
    EXPECT_EQ(asked, 0);
}
