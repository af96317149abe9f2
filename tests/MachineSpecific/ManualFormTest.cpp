// The manual-mode form with the sample configuration's scripts over a PLC the test
// holds: the form file's pages and drilling actions, the soft-key script's keys, the
// soft-key pictures, the statement limit, the alarm help's topic index, and the scripts'
// texts in the program's languages.

#include "MachineSpecific/Gui/AlarmHelp.h"
#include "OvLanguageTestKit.h"
#include "MachineSpecific/OvAlarmRecords.h"
#include "MachineSpecific/Gui/FormManualValmor.h"
#include "MachineSpecific/Gui/FormManualHook.h"
#include "MachineSpecific/Gui/FormManualImageList.h"
#include "MachineSpecific/Gui/FrAlarmList.h"
#include "MachineSpecific/Gui/FrAlarmProtocol.h"
#include "MachineSpecific/Gui/FrAxPosition.h"
#include "MachineSpecific/Gui/FrMessage.h"
#include "MachineSpecific/Gui/FrPlcStateSheet.h"
#include "MachineSpecific/Gui/FrSoftkeys.h"
#include "MachineSpecific/Gui/FrSoftkeys8.h"
#include "MachineSpecific/Gui/FrStatus.h"
#include "MachineSpecific/Gui/FrToolBar.h"
#include "MachineSpecific/Gui/ScreenDataSets.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/OvSinumerikTypes.h"
#include "Platform/Mmc/OvMmcTools.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace
{

// Runs the manual form in one process, with no bus and no control. The scripts' PLC accesses go
// through TPlcModuleHandler to TManualFakePlc, which records the writes and answers later reads
// from them. A test first completes Options, then builds the form, which loads its scripts while
// it is constructed; clicks, key events and UpdateScripts then drive it. Results are read from the
// recorded writes and from the widgets, which follow a changed bit after an update of the scripts.
// The alarm help tests need no form, and the language tests build on the same fixture.
const QString cManualSampleDir = QStringLiteral(OV_TESTDATA_DIR "/sample/config");

// PLC bits the test sets and the scripts write.
class TManualFakePlc : public IPLCData
{
public:
    // Keyed by data block, byte and bit: { 60, 16, 2 } is DB60.DBX16.2. A test that stores here
    // directly plays the control changing a bit, and leaves Writes alone.
    std::map<std::tuple<int, int, int>, bool> Bits;
    // Each SetBit in its order, repeated ones too, so that tests can count writes and look at the
    // last one.
    std::vector<std::tuple<int, int, int, bool>> Writes;
    bool GetBit(int A, int B, int N) override
    {
        // Looks the bit up without creating it; a bit nobody has set reads false.
        const auto it = Bits.find({ A, B, N });
        return it != Bits.end() && it->second;
    }
    // Records the write and also stores the value, since a switching script reads the bit before
    // it writes: after a press that wrote true, the next one reads true and writes false.
    bool SetBit(int A, int B, int N, bool V) override
    {
        Writes.emplace_back(A, B, N, V);
        Bits[{ A, B, N }] = V;
        return true;
    }
    // Only bits are held. The wider accesses, timers and counters read 0 and refuse writes, and
    // none of them shows in Writes.
    int GetByte(int, int) override { return 0; }
    bool SetByte(int, int, int) override { return false; }
    int GetWord(int, int) override { return 0; }
    bool SetWord(int, int, int) override { return false; }
    int GetDoubleWord(int, int) override { return 0; }
    bool SetDoubleWord(int, int, int) override { return false; }
    double GetFloat(int, int) override { return 0; }
    bool SetFloat(int, int, double) override { return false; }
    int GetS7Timer(int) override { return 0; }
    bool SetS7Timer(int, int) override { return false; }
    int GetS7Counter(int) override { return 0; }
    bool SetS7Counter(int, int) override { return false; }
};

// Each test gets a fresh PLC and temporary folder. The forms are locals of the test bodies, so
// they are gone before the handler and the PLC they use.
class ManualFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scripts never see the fake directly: they get the handler, and the handler passes
        // their accesses on.
        Handler.SetPlc(&Plc);
        QDir().mkpath(Dir.filePath(QStringLiteral("bmp")));
        Options.BitmapDir = Dir.filePath(QStringLiteral("bmp"));
        Options.Plc = &Handler;
        // Low enough to stop an endless script quickly; the statement-limit test expects this
        // number in the error text.
        Options.StatementLimit = 20000;
    }
    // Runs after the test body, when the form no longer exists, and takes the fake from the
    // handler before either is destroyed.
    void TearDown() override { Handler.SetPlc(nullptr); }

    // To be called before the form is built. Without it Options names no scripts, and the form
    // comes up empty.
    void UseSample()
    {
        Options.SoftkeysFile = cManualSampleDir + QStringLiteral("/Softkeys.pas");
        Options.FormScriptFile = cManualSampleDir + QStringLiteral("/FManual.pas");
    }
    // A script or form file of the test's configuration folder.
    QString Write(const QString &Name, const QString &Text)
    {
        // Opening truncates an existing file, so a test can write the same name again. The file is
        // closed on return, so a form built afterwards reads the whole text.
        QFile f(Dir.filePath(Name));
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text.toUtf8());
        return f.fileName();
    }
    QString Errors(const TFormManualValmorCommon &Form) const { return Form.ScriptErrors().join('\n'); }

    QTemporaryDir Dir;
    TManualFakePlc Plc;
    TPlcModuleHandler Handler;
    TFormManualOptions Options;
};

// Finds only writes of true. A reset has to be checked by the last entry of Writes, and a bit set
// a second time too, because the first write would already satisfy this search.
bool HasWrite(const TManualFakePlc &Plc, int Db, int Byte, int Bit)
{
    return std::find(Plc.Writes.begin(), Plc.Writes.end(), std::make_tuple(Db, Byte, Bit, true))
        != Plc.Writes.end();
}

} // namespace

TEST_F(ManualFormTest, SampleFormIsDockedWithTheFramesOnItsPagesAndItsOwnCaptions)
{
    UseSample();
    TFormManualValmor form(Options);
    ASSERT_TRUE(form.ScriptErrors().isEmpty()) << Errors(form).toStdString();
    ASSERT_TRUE(form.ScriptForm());
    EXPECT_EQ(form.ScriptForm()->parentWidget(), form.PanelForm());
    EXPECT_EQ(form.ScriptForm()->objectName(), QStringLiteral("Form1"));
    auto *pages = form.ScriptForm()->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(pages);
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    // The form file's captions stand: the unit no longer writes a greeting over them.
    EXPECT_EQ(captions, QStringList({ "Bohrspindeln", "Alarme", "Alarmprotokoll", "SPS-Status" }));
    // The sheets' numbers are not the order of the tabs: the page shown first is TabSheet4, and
    // tab 1 brings up TabSheet1 with the alarm list.
    EXPECT_EQ(form.AlarmList()->parentWidget()->objectName(), QStringLiteral("TabSheet1"));
    EXPECT_EQ(form.AlarmProtocol()->parentWidget()->objectName(), QStringLiteral("TabSheet2"));
    EXPECT_EQ(form.PlcDiag()->parentWidget()->objectName(), QStringLiteral("TabSheet3"));
    // alClient: the frame fills its page.
    form.show();
    // Showing and laying out finish in the event loop; before that, visibility and sizes could
    // still be the old ones.
    QCoreApplication::processEvents();
    // Only the current page shows.
    EXPECT_TRUE(form.ScriptForm()->findChild<QWidget *>(QStringLiteral("TabSheet4"))->isVisible());
    EXPECT_FALSE(form.AlarmList()->isVisible());
    pages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.AlarmList()->isVisible());
    // Both rectangles are in the page's coordinates, so equality means that the frame leaves no
    // border free.
    EXPECT_EQ(form.AlarmList()->geometry(), form.AlarmList()->parentWidget()->contentsRect());
    // The button takes its action's caption although the actions come later in the file.
    form.UpdateScripts();
    auto *button = form.ScriptForm()->findChild<QToolButton *>(QStringLiteral("BtnDrill10"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Spindel 10"));
}

TEST_F(ManualFormTest, DrillActionSwitchesItsBitAndItsButtonShowsThatSameBit)
{
    UseSample();
    TFormManualValmor form(Options);
    ASSERT_TRUE(form.ScriptForm()) << Errors(form).toStdString();
    QAction *drill10 = form.ScriptForm()->findChild<QAction *>(QStringLiteral("ActDrill10"));
    auto *button10 = form.ScriptForm()->findChild<QToolButton *>(QStringLiteral("BtnDrill10"));
    ASSERT_TRUE(drill10 && button10);

    // Tag 10 reaches bit 2 of byte 16 of data block 60.
    drill10->trigger();
    // Exactly one write: a trigger that ran the handler twice would set the bit and reset it
    // again.
    ASSERT_EQ(Plc.Writes.size(), 1u) << Errors(form).toStdString();
    // The two tags tested here fit byte 15 + tag div 8 and bit tag mod 8: tag 10 gives byte 16,
    // bit 2, and tag 3 gives byte 15, bit 3.
    EXPECT_TRUE(HasWrite(Plc, 60, 16, 2));
    form.UpdateScripts();
    EXPECT_TRUE(button10->isChecked());
    // "ein- und ausfahren": the button pressed again moves the spindle back in.
    button10->click();
    ASSERT_EQ(Plc.Writes.size(), 2u) << Errors(form).toStdString();
    // Checked as the last entry, since HasWrite does not find writes of false.
    EXPECT_EQ(Plc.Writes.back(), std::make_tuple(60, 16, 2, false));
    form.UpdateScripts();
    EXPECT_FALSE(button10->isChecked());
    button10->click();
    EXPECT_EQ(Plc.Writes.back(), std::make_tuple(60, 16, 2, true));
    form.UpdateScripts();
    EXPECT_TRUE(button10->isChecked());
    // Byte 1 is another unit's: the button follows the bit its action sets, nothing else.
    Plc.Bits[{ 60, 16, 2 }] = false;
    // The two bits are set against each other, so a button that read byte 1 would show checked and
    // fail below.
    Plc.Bits[{ 60, 1, 2 }] = true;
    form.UpdateScripts();
    EXPECT_FALSE(button10->isChecked());
    // A click on a button runs its action.
    form.ScriptForm()->findChild<QToolButton *>(QStringLiteral("BtnDrill3"))->click();
    EXPECT_TRUE(HasWrite(Plc, 60, 15, 3));
    EXPECT_TRUE(form.ScriptErrors().isEmpty()) << Errors(form).toStdString();
}

TEST_F(ManualFormTest, SoftKeysRunTheScriptAndKeyNineShowsTheJobList)
{
    UseSample();
    TFormManualValmor form(Options);
    int joblist = 0;
    form.OnShowJoblist = [&] { ++joblist; };
    // The script gives the keys their captions and states in its update, so they are read only
    // after one has run.
    form.UpdateScripts();
    ASSERT_TRUE(form.ScriptErrors().isEmpty()) << Errors(form).toStdString();
    EXPECT_EQ(form.SoftkeyAction(1)->text(), QStringLiteral("Spannen T1"));
    EXPECT_TRUE(form.SoftkeyAction(8)->isEnabled());
    // The sample script serves keys 1 to 8 and key 9 belongs to the form, so the last three stay
    // without a function.
    for (int key : { 10, 11, 12 })
        EXPECT_FALSE(form.SoftkeyAction(key)->isEnabled()) << key;
    EXPECT_EQ(form.SoftkeyAction(9)->text(), QStringLiteral("^"));
    // Key 9's "^" in a large font; its key name as large as the other keys' names.
    const TFrSoftkeys *bar = form.Softkeys();
    ASSERT_NE(bar, nullptr);
    // QFontInfo gives the size really in use; QFont's own pixelSize is -1 where a font was set in
    // points.
    EXPECT_GT(QFontInfo(bar->GetSoftkey(9)->font()).pixelSize(), QFontInfo(bar->GetSoftkey(8)->font()).pixelSize());
    EXPECT_EQ(QFontInfo(bar->GetLabelF(9)->font()).pixelSize(), QFontInfo(bar->GetLabelF(8)->font()).pixelSize());
    EXPECT_EQ(QFontInfo(bar->GetLabelF(9)->font()).bold(), QFontInfo(bar->GetLabelF(8)->font()).bold());

    // F1 on the form presses key 1: the script switches DB60.DBX12.0, the key shows it.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent returns after the event has been handled, so the script's write is already there
    // to be checked.
    QCoreApplication::sendEvent(&form, &f1);
    EXPECT_TRUE(HasWrite(Plc, 60, 12, 0)) << Errors(form).toStdString();
    form.UpdateScripts();
    EXPECT_TRUE(form.SoftkeyAction(1)->isChecked());
    form.Softkeys()->GetSoftkey(1)->click();
    // The second press found the bit set and reset it. make_tuple is needed here because the
    // commas of a braced key would split the macro's argument.
    EXPECT_FALSE(Plc.Bits[std::make_tuple(60, 12, 0)]);
    form.Softkeys()->GetSoftkey(9)->click();
    EXPECT_EQ(joblist, 1);
}

TEST_F(ManualFormTest, SoftkeyPicturesComeFromTheBitmapFolderOnly)
{
    QImage picture(128, 32, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(Dir.filePath(QStringLiteral("bmp/Key.png"))));
    // A valid picture one level above the bitmap folder: when it is refused below, its place is
    // the reason, not its contents.
    ASSERT_TRUE(picture.save(Dir.filePath(QStringLiteral("Outside.png"))));
    // Initialize gives key 9 a picture: its "^" goes, it still opens the job list.
    Options.SoftkeysFile = Write(QStringLiteral("Softkeys.pas"),
        QStringLiteral("procedure Initialize; begin AddSoftkeyImage(9, 'Key.png') end;\n"
                       "procedure FKeyClick(A); begin end;\n"
                       "procedure FKeyUpdate(A); begin end;\nbegin end.\n"));
    TFormManualValmor form(Options);
    int joblist = 0;
    form.OnShowJoblist = [&] { ++joblist; };
    ASSERT_TRUE(form.ScriptErrors().isEmpty()) << Errors(form).toStdString();
    EXPECT_EQ(form.SoftkeyAction(9)->text(), QString());
    EXPECT_FALSE(form.SoftkeyAction(9)->icon().isNull());
    // FKeyClick is empty in this script, so it is the form itself that opens the job list.
    form.SoftkeyAction(9)->trigger();
    EXPECT_EQ(joblist, 1);

    const struct {
        int Index;
        QString Name;
        // The picture's position in the image list, or -1 if it is refused. Initialize has already
        // put one picture at 0, so the first one accepted here gets 1 and the next 2.
        int Expected;
    } cases[] = {
        { 13, "Key.png", -1 },
        { -1, "Key.png", -1 },
        { 0, "Key.png", 1 },
        { 2, "../Outside.png", -1 },
        { 2, Dir.filePath(QStringLiteral("Outside.png")), -1 },
        { 2, "Missing.png", -1 },
        { 12, "Key.png", 2 },
    };
    // The order of the cases matters, as all of them add to the same form's list.
    for (const auto &c : cases) {
        EXPECT_EQ(form.AddSoftkeyImage(c.Index, c.Name), c.Expected) << c.Index << " " << c.Name.toStdString();
    }
    // One picture from Initialize and two from the table: the five refused calls added nothing.
    EXPECT_EQ(form.SoftkeyImages()->List().Count(), 3);
    EXPECT_FALSE(form.SoftkeyAction(12)->icon().isNull());
    // All three tries for key 2 were refused, and none of them left an icon behind.
    EXPECT_TRUE(form.SoftkeyAction(2)->icon().isNull());
}

TEST_F(ManualFormTest, AScriptThatNeverEndsIsStoppedAndItsErrorShown)
{
    Options.SoftkeysFile = Write(QStringLiteral("Softkeys.pas"),
        QStringLiteral("var N: Integer;\n"
                       "procedure Initialize; begin end;\n"
                       "procedure FKeyClick(A); begin end;\n"
                       "procedure FKeyUpdate(A);\nbegin\n  while True do\n    N := N + 1;\nend;\n"
                       "begin end.\n"));
    TFormManualValmor form(Options);
    form.UpdateScripts();
    // One error although there are several keys to update: the script is given up at the first
    // one.
    ASSERT_EQ(form.ScriptErrors().size(), 1) << Errors(form).toStdString();
    EXPECT_TRUE(form.ErrorLine()->text().startsWith(QStringLiteral("Softkeys.pas(6,3): ")))
        << form.ErrorLine()->text().toStdString();
    EXPECT_TRUE(form.ErrorLine()->text().contains(QStringLiteral("Statement limit of 20000 exceeded")));
    // The script is left alone: later cycles and keys neither hang nor repeat the error.
    form.UpdateScripts();
    // FKeyClick would end by itself, but after the error a key must not add another one either.
    form.SoftkeyAction(1)->trigger();
    EXPECT_EQ(form.ScriptErrors().size(), 1);
}

TEST_F(ManualFormTest, ScriptAndFormFileErrorsNameTheirFileAndPlace)
{
    const struct {
        const char *Softkeys;
        const char *FormFile;
        const char *Expected;
    } cases[] = {
        { "procedure Initialize; begin X := 1 end;\nbegin end.\n", nullptr, "Softkeys.pas(1,29): Undeclared identifier: 'X'" },
        { "procedure Initialize; begin end;\nbegin end.\n", nullptr, "Softkeys.pas: routine \"FKeyClick\" missing" },
        { "procedure Initialize; begin Plc.DataBlockByte[60, 0] := 300 end;\n"
          "procedure FKeyClick(A); begin end;\nprocedure FKeyUpdate(A); begin end;\nbegin end.\n",
            nullptr, "outside 0..255" },
        { nullptr, "object FormManual: TFormManual\n  object X: TFoo\n  end\nend\n", "FManual.dfm(2): Class TFoo not found" },
        { nullptr, "object FormManual: TFormManual\n  object A: TAction\n    OnExecute = Nowhere\n  end\nend\n",
            "FManual.dfm(3): Event handler Nowhere not found" },
    };
    for (const auto &c : cases) {
        // A copy for each case: a path set in Options itself would still be there in the next one.
        TFormManualOptions options = Options;
        if (c.Softkeys)
            options.SoftkeysFile = Write(QStringLiteral("Softkeys.pas"), QString::fromUtf8(c.Softkeys));
        if (c.FormFile) {
            // The script holds nothing but a comment. The options name only this file; the form
            // description is found beside it under the same name with the ending dfm.
            options.FormScriptFile = Write(QStringLiteral("FManual.pas"), QStringLiteral("{ on }"));
            Write(QStringLiteral("FManual.dfm"), QString::fromUtf8(c.FormFile));
        }
        TFormManualValmor form(options);
        EXPECT_TRUE(form.ErrorLine()->text().contains(QString::fromUtf8(c.Expected))) << Errors(form).toStdString();
        // The soft-key cases name no form file, and in the others the faulty one must not leave a
        // half-built form.
        EXPECT_FALSE(form.ScriptForm());
    }
}

TEST_F(ManualFormTest, WithoutScriptsTheKeysStayEmptyAndThePanelEmpty)
{
    TFormManualValmor form(Options);
    form.UpdateScripts();
    EXPECT_TRUE(form.ScriptErrors().isEmpty());
    EXPECT_FALSE(form.ScriptForm());
    // Key 9 needs no script, so there is a way back to the job list even without any
    // configuration.
    for (int key = 1; key <= 12; ++key)
        EXPECT_EQ(form.SoftkeyAction(key)->isEnabled(), key == 9) << key;
    EXPECT_TRUE(Plc.Writes.empty());
}

TEST_F(ManualFormTest, TheHookShowsTheFormWhileItExists)
{
    EXPECT_FALSE(ShowManualForm());
    {
        // The argument true asks for the small panel's form, as the cast below confirms.
        std::unique_ptr<QWidget> form = CreateManualForm(true);
        EXPECT_TRUE(qobject_cast<TFormManualValmorMMC *>(form.get()));
        EXPECT_EQ(ManualForm(), form.get());
        EXPECT_TRUE(ShowManualForm());
        EXPECT_TRUE(form->isVisible());
    }
    // The form takes itself out of the hook when it is destroyed; otherwise the next
    // ShowManualForm would use a deleted widget.
    EXPECT_EQ(ManualForm(), nullptr);
    EXPECT_FALSE(ShowManualForm());
}

// The top panel holds the message line and the tool bar, below them the status line; all
// show the machine state the other screens share, and the tool bar runs the program's
// log-in and barcode actions. The axis panel stays hidden while no axis is configured.
TEST_F(ManualFormTest, TheTopPanelAndTheStatusLineShowTheMachineState)
{
    // State, axes and actions are declared before the form, so they outlive it.
    TdmSinumerik state{TMmcFolders(Dir.path())};
    TdmAxisData axes;
    QAction login(QStringLiteral("login")), barcode(QStringLiteral("barcode"));
    std::unique_ptr<QWidget> form = CreateManualForm(false, &state, &axes, nullptr, &login, &barcode);
    auto *manual = qobject_cast<TFormManualValmorCommon *>(form.get());
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(manual->Message(), nullptr);
    EXPECT_EQ(manual->Message()->parentWidget()->objectName(), "PnlTop");
    EXPECT_EQ(manual->ToolBar()->parentWidget()->objectName(), "PnlTop");
    EXPECT_EQ(manual->ToolBar()->AccessButton()->defaultAction(), &login);
    EXPECT_EQ(manual->ToolBar()->BarcodeButton()->defaultAction(), &barcode);
    form->show();
    // Set after the form is shown: the frames must follow a change of the shared state, not just
    // read it once when they are built.
    state.Alarm().SetProgMessage(QStringLiteral("Tisch 2 fertig"));
    state.GeneralState().SetProgramStatus(QStringLiteral("aktiv"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(manual->Message()->TextLabel()->text().contains("Tisch 2 fertig"))
        << manual->Message()->TextLabel()->text().toStdString();
    EXPECT_EQ(manual->Status()->ProgramPane()->text(), "aktiv");
    // The frames have their slot numbers even while the panel that holds them is hidden.
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(manual->AxisPosition(slot)->Slot(), slot);
    EXPECT_FALSE(manual->AxisPanel()->isVisible());
    form->hide();
}

TEST_F(ManualFormTest, SmallPanelHasEightKeysBoundToActionsOneToEight)
{
    UseSample();
    TFormManualValmorMMC form(Options);
    ASSERT_EQ(form.Softkeys()->SoftkeyCount(), 8);
    // A tool button takes text, icon and enabled state from its default action, so with the same
    // action object key and action cannot differ.
    for (int key = 1; key <= 8; ++key)
        EXPECT_EQ(form.Softkeys()->GetSoftkey(key)->defaultAction(), form.SoftkeyAction(key)) << key;
    form.Softkeys()->GetSoftkey(2)->click();
    // In the sample script key n switches bit n - 1 of byte 12: key 1 is 12.0 and key 2 is 12.1.
    EXPECT_TRUE(HasWrite(Plc, 60, 12, 1));
}

// The small panel's eight keys have no key 9: a key "^" at the left of the top line leads
// back to the job list, as key 9 does on the 12-key bar (which needs no second one). It
// lies on the form, beside the message line, whatever the panel's width.
TEST_F(ManualFormTest, SmallPanelShowsAKeyBackToTheJobList)
{
    UseSample();
    for (const bool small : { false, true }) {
        std::unique_ptr<TFormManualValmorCommon> form;
        if (small)
            form = std::make_unique<TFormManualValmorMMC>(Options);
        else
            form = std::make_unique<TFormManualValmor>(Options);
        if (!small) {
            EXPECT_EQ(form->RecallKey(), nullptr);
            EXPECT_EQ(form->SoftkeyBar()->GetSoftkey(9)->defaultAction(), form->SoftkeyAction(9));
            continue;
        }
        QToolButton *back = form->RecallKey();
        ASSERT_NE(back, nullptr);
        form->show();
        // The form's keys take no click while another window is the current one, so the form is
        // made active first.
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        EXPECT_TRUE(back->isVisible());
        EXPECT_EQ(back->text(), QStringLiteral("^"));
        EXPECT_TRUE(back->toolTip().contains(QStringLiteral("Jobliste")));
        // The key's place is converted to the form's coordinates, whatever panels lie between, so
        // that it can be compared with the form and with the key bar.
        const QRect inForm(back->mapTo(form.get(), QPoint()), back->size());
        EXPECT_TRUE(form->rect().contains(inForm));
        EXPECT_LT(inForm.top(), form->SoftkeyBar()->mapTo(form.get(), QPoint()).y());
        int shown = 0;
        form->OnShowJoblist = [&] { ++shown; };
        // Emptied just before the click, so that any write found afterwards comes from this key.
        Plc.Writes.clear();
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(Plc.Writes.empty()); // it only leads back
        form->hide();
    }
}

// Behind the job list (another window is the current screen) or hidden, the form's keys
// and the script form's buttons take no click: a first press brings the form forward,
// and only on the current screen does a click switch anything on the control. On the
// small panel, which has no key 9, the panel's recall key F9 leads back to the job list.
TEST_F(ManualFormTest, KeysWriteNothingWhileTheFormIsNotTheCurrentScreen)
{
    UseSample();
    for (const bool small : { false, true }) {
        // Both passes share one fake PLC: the recorded writes are cleared here, the bits stay as
        // the first pass left them.
        Plc.Writes.clear();
        std::unique_ptr<TFormManualValmorCommon> form;
        if (small)
            form = std::make_unique<TFormManualValmorMMC>(Options);
        else
            form = std::make_unique<TFormManualValmor>(Options);
        ASSERT_TRUE(form->ScriptForm()) << Errors(*form).toStdString();
        QToolButton *key1 = form->SoftkeyBar()->GetSoftkey(1);
        auto *drill3 = form->ScriptForm()->findChild<QToolButton *>(QStringLiteral("BtnDrill3"));
        ASSERT_TRUE(key1 && drill3);
        form->show();
        form->UpdateScripts();
        // An enabled key is needed for the check below: a disabled one would write nothing in any
        // case.
        ASSERT_TRUE(key1->isEnabled());
        QWidget joblist;
        joblist.show();
        QApplication::setActiveWindow(&joblist);
        ASSERT_FALSE(form->isActiveWindow());

        // These events go straight to the widgets whichever window is in front, so the form itself
        // has to hold the clicks back.
        QTest::mouseClick(key1, Qt::LeftButton);
        QTest::mouseClick(drill3, Qt::LeftButton);
        EXPECT_TRUE(Plc.Writes.empty()) << small;
        // Brought forward (the press asks for it; offscreen the test does it): now the
        // keys work.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(form->isActiveWindow()) << small;
        // The second pass needs another button: the first one has set key 1's bit, so a further
        // click on key 1 would write false, which HasWrite does not find.
        QTest::mouseClick(small ? drill3 : key1, Qt::LeftButton);
        EXPECT_TRUE(small ? HasWrite(Plc, 60, 15, 3) : HasWrite(Plc, 60, 12, 0)) << small;

        Plc.Writes.clear();
        // A hidden form must refuse clicks as well, even though it was the active window a moment
        // ago.
        form->hide();
        QTest::mouseClick(key1, Qt::LeftButton);
        QTest::mouseClick(drill3, Qt::LeftButton);
        EXPECT_TRUE(Plc.Writes.empty()) << small;

        int shown = 0;
        form->OnShowJoblist = [&] { ++shown; };
        QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        // The form is still hidden here: the way back to the job list does not depend on its being
        // the current screen, and it works with both panel sizes.
        QCoreApplication::sendEvent(form.get(), &f9);
        EXPECT_EQ(shown, 1) << small;
    }
}

TEST(AlarmHelpTest, TopicIndexWordsAndPages)
{
    const struct {
        const char *Line;
        QStringList Words;
    } words[] = {
        { "x 1234 17", { "x", "1234", "17" } },
        { "  \"two words\"\t700001 \t 3 tail", { "two words", "700001", "3", "tail" } },
        { "\"\" a", { "", "a" } },
        { "", {} },
    };
    // Blanks and tabs separate words, several in a row count as one gap, and quotes keep a word
    // with blanks together. Empty quotes are a word of their own, while an empty line has none.
    for (const auto &w : words)
        EXPECT_EQ(HelpTopicWords(QString::fromUtf8(w.Line)), w.Words) << w.Line;

    // The first line that matches a topic decides, in any letter case. For "abc" that is "z ABC
    // seven", whose page is no number, so the result is -1 although a later line gives 9.
    const QStringList index { "1234 17", "x 1234 17", "y 1234 18", "z ABC seven", "z abc 9", "q Mixed 4" };
    const struct {
        const char *Topic;
        int Page;
    } pages[] = { { "1234", 17 }, { "abc", -1 }, { "MIXED", 4 }, { "none", -1 } };
    for (const auto &p : pages)
        EXPECT_EQ(HelpTopicPage(index, QString::fromUtf8(p.Topic)), p.Page) << p.Topic;
}

TEST(AlarmHelpTest, PdfHelpOpensAtTheTopicsPageOnlyInsideTheControlsFolder)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("root"));
    QDir().mkpath(root + QStringLiteral("/mmc2/hlp"));
    // Creates an empty file, closed at once when the temporary object goes; the help only has to
    // exist, as nothing here reads its pages.
    QFile(root + QStringLiteral("/mmc2/hlp/alarms.pdf")).open(QIODevice::WriteOnly);
    QFile index(root + QStringLiteral("/mmc2/hlp/alarms.txt"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("x\t1234 17\r\nx 700001 3\r\n");
    // The index has to be on disk before ShowAlarmHelp reads it.
    index.close();
    // It exists, so when it is refused below the reason is its place outside the root.
    QFile(dir.filePath(QStringLiteral("secret.pdf"))).open(QIODevice::WriteOnly);
    TMmcFolders folders(root);
    folders.MMCPath = root + QStringLiteral("/mmc2");

    QList<QUrl> opened;
    // Takes the place of the desktop's viewer: it notes the address and reports success, so the
    // test can see what would be opened.
    const auto open = [&](const QUrl &Url) {
        opened << Url;
        return true;
    };
    QString error;
    // The name is given with the ending in capitals, while the file on disk has it in small
    // letters; the address opened must carry the real spelling.
    ASSERT_TRUE(ShowAlarmHelp(QStringLiteral("hlp/alarms.PDF"), QStringLiteral("1234"), folders, error, open))
        << error.toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("page=17"));
    EXPECT_TRUE(opened[0].toLocalFile().endsWith(QStringLiteral("/mmc2/hlp/alarms.pdf")));
    // A topic without a page opens the start.
    ASSERT_TRUE(ShowAlarmHelp(QStringLiteral("hlp/alarms.pdf"), QStringLiteral("9"), folders, error, open));
    // Topic 9 is not in the index, which is no error: the help opens without a page.
    EXPECT_TRUE(opened[1].fragment().isEmpty());

    // Outside the control's root nothing opens.
    EXPECT_FALSE(ShowAlarmHelp(QStringLiteral("../../secret.pdf"), QStringLiteral("1"), folders, error, open));
    EXPECT_TRUE(error.contains(QStringLiteral("outside")));
    EXPECT_FALSE(ShowAlarmHelp(dir.filePath(QStringLiteral("secret.pdf")), QStringLiteral("1"), folders, error, open));
    // A missing topic index is an error naming it.
    QFile::remove(root + QStringLiteral("/mmc2/hlp/alarms.txt"));
    // The same call succeeded for this help file before, so the error comes from the index alone.
    EXPECT_FALSE(ShowAlarmHelp(QStringLiteral("hlp/alarms.pdf"), QStringLiteral("1234"), folders, error, open));
    EXPECT_TRUE(error.contains(QStringLiteral("alarms.txt"))) << error.toStdString();
    // Only the two successful calls reached the opener; each refusal came before it.
    EXPECT_EQ(opened.size(), 2);
}

#ifdef OV_LANGUAGE_DIR

namespace
{

// The manual-mode form on the sample scripts, in the program's languages: the scripts'
// German texts show in the language in force, and the scripts still read them German.
class ManualFormLanguageTest : public ManualFormTest
{
protected:
    void SetUp() override
    {
        // Comes first, as it fills the Options that are changed below.
        ManualFormTest::SetUp();
        // The keys' states are asked for only when the test says so: a switch must show
        // the new language by itself, not through the script's next update.
        Options.UpdateInterval = 1000000;
    }

    // What the form shows at one moment, gathered in one place so that both languages are checked
    // on the same texts.
    struct TShown {
        QString Title;
        QStringList Tabs;
        QString Panel;
        QStringList Drills;
        QStringList Keys; // actions 1 to 8
        QStringList KeyButtons; // the bar's keys 1 to 8
    };
    // Reads the texts from the widgets themselves. A widget that is not found leaves its entry
    // empty or its list short, so the comparison fails instead of the test crashing.
    static TShown Shown(TFormManualValmor &Form)
    {
        TShown shown;
        QWidget *script = Form.ScriptForm();
        EXPECT_TRUE(script);
        if (!script)
            return shown;
        shown.Title = script->windowTitle();
        if (auto *pages = script->findChild<QTabWidget *>(QStringLiteral("PageControl1")))
            for (int i = 0; i < pages->count(); ++i)
                shown.Tabs << pages->tabText(i);
        // The panel's caption is a label lying on it, so the text is taken from that child.
        if (auto *panel = script->findChild<QWidget *>(QStringLiteral("PnlDrills")))
            if (auto *label = panel->findChild<QLabel *>())
                shown.Panel = label->text();
        for (int n = 1; n <= 10; ++n)
            if (auto *b = script->findChild<QToolButton *>(QStringLiteral("BtnDrill%1").arg(n)))
                shown.Drills << b->text();
        for (int key = 1; key <= 8; ++key) {
            // Action and button are read separately: after a switch the button on the bar must
            // have followed its action.
            shown.Keys << Form.SoftkeyAction(key)->text();
            shown.KeyButtons << Form.Softkeys()->GetSoftkey(key)->text();
        }
        return shown;
    }
    // Fills in the numbers 1 to 10, so "Spindle %1" gives "Spindle 1" to "Spindle 10", one for
    // each drilling button.
    static QStringList Numbered(const QString &Pattern)
    {
        QStringList result;
        for (int n = 1; n <= 10; ++n)
            result << Pattern.arg(n);
        return result;
    }
    // Covers the form's own title as well as the texts from the form file and the soft-key script,
    // which reach the screen by different ways.
    static void ExpectEnglish(TFormManualValmor &Form)
    {
        const TShown shown = Shown(Form);
        EXPECT_EQ(Form.windowTitle().toStdString(), "Setup mode");
        EXPECT_EQ(shown.Title.toStdString(), "Set-up");
        EXPECT_EQ(Listed(shown.Tabs), Listed(QStringList({ "Drill spindles", "Alarms", "Alarm log", "PLC status" })));
        EXPECT_EQ(shown.Panel.toStdString(), "Extend and retract the drill spindles");
        EXPECT_EQ(Listed(shown.Drills), Listed(Numbered(QStringLiteral("Spindle %1"))));
        const QStringList keys { "Clamp T1", "Clamp T2", "Vacuum T1", "Vacuum T2", "Stops", "Laser",
            "Extraction", "Hood" };
        EXPECT_EQ(Listed(shown.Keys), Listed(keys));
        EXPECT_EQ(Listed(shown.KeyButtons), Listed(keys));
    }
    // The German texts are those the scripts contain, so this also shows that a switch back
    // restores them unchanged.
    static void ExpectGerman(TFormManualValmor &Form)
    {
        const TShown shown = Shown(Form);
        EXPECT_EQ(Form.windowTitle().toStdString(), "Einrichtbetrieb");
        EXPECT_EQ(shown.Title.toStdString(), "Einrichten");
        EXPECT_EQ(Listed(shown.Tabs), Listed(QStringList({ "Bohrspindeln", "Alarme", "Alarmprotokoll", "SPS-Status" })));
        EXPECT_EQ(shown.Panel.toStdString(), "Bohrspindeln ein- und ausfahren");
        EXPECT_EQ(Listed(shown.Drills), Listed(Numbered(QStringLiteral("Spindel %1"))));
        const QStringList keys { "Spannen T1", "Spannen T2", "Vakuum T1", "Vakuum T2", "Anschlaege",
            "Laser", "Absaugung", "Haube" };
        EXPECT_EQ(Listed(shown.Keys), Listed(keys));
        EXPECT_EQ(Listed(shown.KeyButtons), Listed(keys));
    }

    TLanguageTestSession Session;
};

} // namespace

TEST_F(ManualFormLanguageTest, OpenedInEnglishShowsTheScriptsTextsInEnglish)
{
    // Switched before the form is built: here the texts must be English from the start, not
    // through a later change.
    Session.English();
    UseSample();
    TFormManualValmor form(Options);
    ASSERT_TRUE(form.ScriptErrors().isEmpty()) << Errors(form).toStdString();
    form.show();
    form.UpdateScripts();
    QCoreApplication::processEvents();
    ExpectEnglish(form);
    // Searches the whole form, so a German text that ExpectEnglish does not list is found too.
    const QList<TShownText> german = GermanLeft(&form);
    EXPECT_TRUE(german.isEmpty()) << Listed(german);
    // Each key shows its whole caption.
    for (int key = 1; key <= 8; ++key) {
        const QToolButton *button = form.Softkeys()->GetSoftkey(key);
        // Measured in the button's own font, with 6 pixels of its width kept free.
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width() - 6)
            << button->text().toStdString();
    }
}

TEST_F(ManualFormLanguageTest, AnOpenFormFollowsASwitchAndBack)
{
    UseSample();
    TFormManualValmor form(Options);
    ASSERT_TRUE(form.ScriptErrors().isEmpty()) << Errors(form).toStdString();
    form.show();
    form.UpdateScripts();
    QCoreApplication::processEvents();
    // Checked before the switch, so that the English texts below are known to come from it.
    ExpectGerman(form);

    Session.English();
    // Lets events still waiting after the switch be handled before the texts are read.
    QCoreApplication::processEvents();
    ExpectEnglish(form);
    // The script's next update sets its German captions again: they stay English.
    form.UpdateScripts();
    ExpectEnglish(form);

    Session.German();
    QCoreApplication::processEvents();
    ExpectGerman(form);
}

// A script compares the captions it set: that works in every language. A text without a
// translation shows as the script wrote it.
TEST_F(ManualFormLanguageTest, ScriptsReadTheirGermanTexts)
{
    // Click and update work together here: the update sets caption and hint in German, and the
    // click writes only if it reads the same German texts back. Key 2 gets a caption without a
    // translation, which also fails the comparison.
    Options.SoftkeysFile = Write(QStringLiteral("Softkeys.pas"),
        QStringLiteral("procedure Initialize; begin end;\n"
                       "procedure FKeyClick(A: TAction);\nbegin\n"
                       "  if (A.Caption = 'Spannen T1') and (A.Hint = 'Absaugung') then\n"
                       "    Plc.DataBlockBit[60, 12, A.Tag] := True;\n"
                       "end;\n"
                       "procedure FKeyUpdate(A: TAction);\nbegin\n"
                       "  if A.Tag = 1 then begin A.Caption := 'Spannen T1'; A.Hint := 'Absaugung' end;\n"
                       "  if A.Tag = 2 then A.Caption := 'Sonderfunktion';\n"
                       "end;\nbegin end.\n"));
    Session.English();
    TFormManualValmor form(Options);
    form.UpdateScripts();
    ASSERT_TRUE(form.ScriptErrors().isEmpty()) << Errors(form).toStdString();
    EXPECT_EQ(form.SoftkeyAction(1)->text().toStdString(), "Clamp T1");
    // The script's Hint is shown as the action's tool tip, and it is translated like the caption.
    EXPECT_EQ(form.SoftkeyAction(1)->toolTip().toStdString(), "Extraction");
    EXPECT_EQ(form.SoftkeyAction(2)->text().toStdString(), "Sonderfunktion");
    form.SoftkeyAction(1)->trigger();
    form.SoftkeyAction(2)->trigger();
    // This script uses the tag itself as the bit number, so key 1 writes 12.1, not 12.0 as in the
    // sample script. The write proves that both comparisons held while the key showed English.
    EXPECT_TRUE(HasWrite(Plc, 60, 12, 1)) << Errors(form).toStdString();
    EXPECT_FALSE(HasWrite(Plc, 60, 12, 2));

    Session.German();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.SoftkeyAction(1)->text().toStdString(), "Spannen T1");
    EXPECT_EQ(form.SoftkeyAction(1)->toolTip().toStdString(), "Absaugung");
    form.SoftkeyAction(1)->trigger();
    // One write by key 1 in each language: the script sets the bit without reading it, so the
    // second press writes true again, and key 2 added nothing.
    EXPECT_EQ(Plc.Writes.size(), 2u);

    EXPECT_TRUE(form.ScriptErrors().isEmpty()) << Errors(form).toStdString();
}

#endif // OV_LANGUAGE_DIR
