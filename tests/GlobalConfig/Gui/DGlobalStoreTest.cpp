#include "GlobalConfig/Gui/DGlobalStore.h"

#include "Common/EkKeyHandler.h"
#include "Common/EkLanguageManager.h"
#include "Common/Gui/EkGroupController.h"
#include "Common/Gui/OvVisualStyleHandlers.h"
#include "Common/OvAccess.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgVisualStyle.h"
#include "GlobalConfigTestEnv.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <map>

namespace
{

// A client that refuses configuration editing while it holds unsaved data.
class TBusyClient : public virtual IAllowConfigEdit
{
public:
    bool AllowConfigEdit() override { return Allow; }
    bool Allow = true;
};

class GlobalStoreTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        WriteFile(Path("A/bin/Prog.ini"), "[System]\r\n");
        WriteFile(Path("A/Conf/EXTRAS.MNU"),
            "[Items]\r\nCount=2\r\nCaption=Werkzeuge\r\nCommand1=\r\nCommand2=/bin/true x\r\n"
            "Caption2=Wahr\r\n");
        GlobalConfigInitialize(Path("A/bin/Prog"));
        InstallGlobalConfigForms();
    }
    void TearDown() override
    {
        GlobalConfigFinalize();
        Access().SetAccessLevel(2);
        GlobalStoreForms() = {};
        GlobalConfigTest::TearDown();
    }
};

} // namespace

TEST_F(GlobalStoreTest, CommandsFollowTheAccessLevelAndTheClients)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    EXPECT_EQ(TdmGlobalStore::Instance(), &store);
    EXPECT_TRUE(store.ActOptionDialog->isEnabled());
    EXPECT_TRUE(store.ActRestore->isEnabled());
    EXPECT_TRUE(store.ActBackup->isEnabled());
    EXPECT_FALSE(store.ActConfig->isVisible()); // no machine editor slot

    Access().SetAccessLevel(4);
    store.UpdateActions();
    EXPECT_FALSE(store.ActOptionDialog->isEnabled());
    EXPECT_FALSE(store.ActRestore->isEnabled());
    EXPECT_TRUE(store.ActBackup->isEnabled());

    Access().SetAccessLevel(3);
    TBusyClient client;
    store.RegisterNotify(&client);
    client.Allow = false;
    EXPECT_FALSE(store.AllowConfigEdit());
    store.UpdateActions();
    EXPECT_FALSE(store.ActOptionDialog->isEnabled());
    client.Allow = true;
    store.UpdateActions();
    EXPECT_TRUE(store.ActOptionDialog->isEnabled());
    store.DeregisterNotify(&client);
}

// While the control link gets no answer from the control nobody can log in. The settings
// choose the machine, its files, the post-processor and the NC folder, which the control
// is sent once it answers: they wait, whatever the level, as do the machine configuration
// (F11, the configuration's own command) and a restore; the greyed commands say why. Once
// the control answers, the level it reports rules: the machine configuration, as the
// settings, opens only at levels 0 to 3.
TEST_F(GlobalStoreTest, WhileNoControlAnswersTheSettingsAndTheConfigurationWait)
{
    GlobalStoreForms().ConfigEditor = [](QWidget *) -> QDialog * { return nullptr; };
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    struct TCase {
        int Level;
        bool Absent;
        bool Options, Configuration, Restore;
    };
    const TCase cases[] = {
        { 7, false, false, false, false },
        { 7, true, false, false, false },
        { 2, true, false, false, false },
        { 2, false, true, true, true },
        { 4, false, false, false, false },
        { 3, false, true, true, true },
    };
    for (const TCase &c : cases) {
        Access().SetAccessLevel(c.Level);
        store.SetControlAbsent(c.Absent);
        store.UpdateActions();
        const std::string what = "level " + std::to_string(c.Level) + (c.Absent ? ", no control" : "");
        EXPECT_EQ(store.ActOptionDialog->isEnabled(), c.Options) << what;
        EXPECT_EQ(store.ActEditMachine->isEnabled(), c.Configuration) << what;
        EXPECT_EQ(store.ActConfig->isEnabled(), c.Configuration) << what;
        EXPECT_EQ(store.ActRestore->isEnabled(), c.Restore) << what;
        // A greyed command says why: the control it waits for, or the level it needs.
        EXPECT_EQ(store.ActEditMachine->toolTip().contains("Steuerung antwortet"), c.Absent) << what;
        EXPECT_EQ(store.ActEditMachine->toolTip().contains(QStringLiteral("Zugriffsstufe 0 bis 3")),
            !c.Configuration)
            << what << ": " << store.ActEditMachine->toolTip().toStdString();
        EXPECT_EQ(store.ActOptionDialog->toolTip().contains("wenn die Steuerung antwortet"), c.Absent)
            << what << ": " << store.ActOptionDialog->toolTip().toStdString();
    }
}

TEST_F(GlobalStoreTest, ExtrasMenuFromTheConfigurationFolder)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    EXPECT_EQ(store.ExtrasMenu()->title(), "Werkzeuge");
    ASSERT_EQ(store.ExtrasMenu()->actions().size(), 1);
    EXPECT_EQ(store.ExtrasMenu()->actions()[0]->text(), "Wahr");
    EXPECT_EQ(store.ExtrasMenu()->actions()[0]->data().toInt(), 1);
    EXPECT_EQ(store.ExtrasCommands(), QStringList({ "/bin/true x" }));
    EXPECT_TRUE(store.ExtrasMenu()->menuAction()->isVisible());

    QFile::remove(Path("A/Conf/EXTRAS.MNU"));
    store.LoadExtras();
    EXPECT_TRUE(store.ExtrasMenu()->actions().isEmpty());
    EXPECT_FALSE(store.ExtrasMenu()->menuAction()->isVisible());
}

TEST_F(GlobalStoreTest, HelpFileFallsBackAndScreenSwitchesAreDebounced)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    // No help file at all: the last candidate is kept.
    EXPECT_TRUE(store.HelpFile().endsWith("_DE.chm")) << store.HelpFile().toStdString();

    QWidget form;
    const QDateTime t0(QDate(2024, 3, 5), QTime(14, 7, 0));
    EXPECT_TRUE(store.ShowFormDebounced(&form, t0));
    EXPECT_FALSE(store.ShowFormDebounced(&form, t0.addMSecs(900)));
    EXPECT_TRUE(store.ShowFormDebounced(&form, t0.addMSecs(2000)));
}

// A screen switch (F9, F10, F12, a double-click on a placed part) brings a minimised
// screen back in the state it had, in front and active.
TEST_F(GlobalStoreTest, AScreenSwitchBringsAMinimisedScreenBackActive)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    QWidget editor;
    QWidget joblist;
    store.SetEditorForm(&editor);
    store.SetJoblistForm(&joblist);
    for (const bool maximized : { false, true }) {
        SCOPED_TRACE(maximized);
        maximized ? editor.showMaximized() : editor.showNormal();
        editor.setWindowState(editor.windowState() | Qt::WindowMinimized);
        joblist.show();
        joblist.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&joblist));
        ASSERT_TRUE(editor.isMinimized());
        const QDateTime now = QDateTime::currentDateTime().addSecs(maximized ? 10 : 0);
        EXPECT_TRUE(store.ShowFormDebounced(&editor, now));
        EXPECT_TRUE(editor.isVisible());
        EXPECT_FALSE(editor.isMinimized());
        EXPECT_EQ(editor.isMaximized(), maximized);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
    }
}

TEST(GlobalStoreIconTest, ItemKindsToIcons)
{
    const std::pair<int, int> cases[]
        = { { 41, 0 }, { -1, 0 }, { -2, 1 }, { 5, 11 }, { 34, 21 }, { 40, 23 }, { 15, -1 } };
    for (const auto &[id, index] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(TdmGlobalStore::ItemImageIndexById(id), index);
    }
}

namespace
{

// Turns one key into another, and swallows a second one.
class TMapKey : public virtual IKeyHandler
{
public:
    bool Enabled() const override { return true; }
    void HandleKey(int &Key, Qt::KeyboardModifiers) override
    {
        if (Key == Qt::Key_F12)
            Key = Qt::Key_F10;
        else if (Key == Qt::Key_F5)
            Key = 0;
    }
};

class TReporter : public virtual ICrashReporter
{
public:
    void ReportBug() override { ++Reports; }
    void RegisterReportHandler(const void *Owner, THandler Handler) override
    {
        Handlers[Owner] = std::move(Handler);
    }
    void UnregisterReportHandler(const void *Owner) override { Handlers.erase(Owner); }
    // What a report would carry: file and name of every attachment.
    QStringList Report()
    {
        QStringList attached;
        for (const auto &[owner, handler] : Handlers)
            handler([&attached](
                        const QString &file, const QString &name) { attached << file << name; });
        return attached;
    }
    int Reports = 0;
    std::map<const void *, THandler> Handlers;
};

class TFakeRecorder : public virtual IActionRecorder
{
public:
    TState State() const override { return FState; }
    void Start() override
    {
        FState = rsRecording;
        ++Starts;
    }
    void Stop() override { FState = rsIdle; }
    void Resume() override { FState = rsRecording; }
    bool HasData() const override { return !Data.isEmpty(); }
    void SaveToStream(QIODevice &Stream) const override { Stream.write(Data); }
    TState FState = rsIdle;
    QByteArray Data;
    int Starts = 0;
};

// Raw Deflate as zlib's stream for qUncompress: the length qCompress puts first, the
// two-byte header; the caller appends the Adler-32 checksum of the expected data.
QByteArray Inflate(const QByteArray &Raw, qsizetype Size)
{
    QByteArray zlib;
    for (int shift = 24; shift >= 0; shift -= 8)
        zlib.append(char((quint32(Size) >> shift) & 0xFF));
    zlib.append(char(0x78)).append(char(0x01)).append(Raw);
    return zlib;
}

quint32 Adler32(const QByteArray &Data)
{
    quint32 a = 1, b = 0;
    for (const char c : Data) {
        a = (a + quint8(c)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

} // namespace

TEST_F(GlobalStoreTest, ScreenShortcutsAfterTheKeyHandlers)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    QWidget editor, joblist, manual;
    EXPECT_FALSE(store.ActShowEditor->isVisible());
    store.SetEditorForm(&editor);
    store.SetJoblistForm(&joblist);
    store.SetManualForm(&manual);
    EXPECT_TRUE(store.ActShowEditor->isVisible());
    store.ActShowEditor->setShortcut(Qt::Key_F9);
    store.ActShowJoblist->setShortcut(Qt::Key_F10);
    store.ActShowManualControl->setShortcut(Qt::Key_F11);
    EXPECT_EQ(store.CheckShortCut(Qt::Key_F10), store.ActShowJoblist);
    EXPECT_EQ(store.CheckShortCut(QKeySequence()), nullptr);
    std::map<QAction *, int> runs;
    for (QAction *a : { store.ActShowEditor, store.ActShowJoblist, store.ActShowManualControl })
        QObject::connect(a, &QAction::triggered, [&runs, a] { ++runs[a]; });
    TMapKey mapper;
    KeyHandler().AddKeyHandler(&mapper);

    struct TCase {
        const char *Name;
        int Key;
        Qt::KeyboardModifiers Shift;
        bool AllowManual;
        int KeyAfter;
        QAction *Runs;
    };
    const TCase cases[] = {
        { "shortcut", Qt::Key_F9, Qt::NoModifier, false, 0, store.ActShowEditor },
        { "other shift state", Qt::Key_F9, Qt::ShiftModifier, false, Qt::Key_F9, nullptr },
        { "no shortcut", Qt::Key_A, Qt::NoModifier, false, Qt::Key_A, nullptr },
        { "manual mode not allowed", Qt::Key_F11, Qt::NoModifier, false, Qt::Key_F11, nullptr },
        { "manual mode allowed", Qt::Key_F11, Qt::NoModifier, true, 0, store.ActShowManualControl },
        { "changed by a handler", Qt::Key_F12, Qt::NoModifier, false, 0, store.ActShowJoblist },
        { "swallowed by a handler", Qt::Key_F5, Qt::NoModifier, false, 0, nullptr },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        runs.clear();
        store.SetAllowManualForm(c.AllowManual);
        int key = c.Key;
        store.HandleKey(&editor, key, c.Shift);
        EXPECT_EQ(key, c.KeyAfter);
        int total = 0;
        for (const auto &[action, count] : runs)
            total += count;
        EXPECT_EQ(total, c.Runs ? 1 : 0);
        if (c.Runs) {
            EXPECT_EQ(runs[c.Runs], 1);
        }
    }
    KeyHandler().RemoveKeyHandler(&mapper);

    // Without the form the command is gone.
    store.SetManualForm(nullptr);
    EXPECT_FALSE(store.ActShowManualControl->isVisible());
    EXPECT_FALSE(store.ActShowManualControl->isEnabled());
}

// A screen's own key ("Jobliste" on F9 of the job list's soft keys) stays greyed while
// that screen is the one shown, also while a dialog or box over it has the keyboard (the
// settings opened from the job list, a box over them): it would only bring back the
// screen the operator is on. The other screens' keys stay on.
TEST_F(GlobalStoreTest, AScreensOwnKeyStaysGreyWhileADialogOverItIsActive)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    QWidget editor, joblist, manual;
    store.SetEditorForm(&editor);
    store.SetJoblistForm(&joblist);
    store.SetManualForm(&manual);
    store.SetAllowManualForm(true);
    QDialog settings(&joblist);
    QDialog box(&settings);
    QDialog editorDialog(&editor);
    QWidget stray; // a window of no screen
    struct TCase {
        const char *What;
        QWidget *Active;
        bool Editor, Joblist, Manual;
    };
    const TCase cases[] = {
        { "the job list", &joblist, true, false, true },
        { "a dialog over the job list", &settings, true, false, true },
        { "a box over that dialog", &box, true, false, true },
        { "the editor", &editor, false, true, true },
        { "a dialog over the editor", &editorDialog, false, true, true },
        { "the manual mode", &manual, true, true, false },
        { "a window of no screen", &stray, true, true, true },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        c.Active->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.Active));
        c.Active->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.Active; }, 5000));
        store.UpdateActions();
        EXPECT_EQ(store.ActShowEditor->isEnabled(), c.Editor);
        EXPECT_EQ(store.ActShowJoblist->isEnabled(), c.Joblist);
        EXPECT_EQ(store.ActShowManualControl->isEnabled(), c.Manual);
    }
}

TEST_F(GlobalStoreTest, LanguageMenuWithFlagsAndAHelpFileThatFollowsTheLanguage)
{
    TLocOnFlyLanguageManager languages;
    languages.SetSettingsFile(Path("language.ini"));
    languages.Initialize(QStringLiteral(OV_TESTDATA_DIR "/Common/lang"),
        QStringLiteral("Software\\Orvano\\Orvano\\11.2\\Language\\"));
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"), &languages);
    EXPECT_FALSE(languages.OnGetLangIndex()); // the flag question is withdrawn again

    const auto entries = [&store] {
        QStringList result;
        for (QAction *a : store.LanguageMenu()->actions())
            result << QStringLiteral("%1:%2%3")
                          .arg(a->text())
                          .arg(a->property("imageIndex").toInt())
                          .arg(a->isChecked() ? QStringLiteral("*") : QString());
        return result;
    };
    // Each language named in itself; the flags follow the English names.
    const QStringList expected { QStringLiteral("Deutsch:0*"),
        QStringLiteral("English (United States):-1"), QStringLiteral("Français (France):-1") };
    EXPECT_EQ(entries(), expected);
    store.PopulateLanguageMenu(store.LanguageMenu(), 1); // filled again, not added to
    EXPECT_EQ(entries(), expected);
    // The entry with a flag shows it; the others have no picture.
    const QList<QAction *> menu = store.LanguageMenu()->actions();
    EXPECT_EQ(menu[0]->icon().pixmap(16, 11).toImage().convertToFormat(QImage::Format_ARGB32),
        store.FlagsImageList.Image(0).convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(menu[1]->icon().isNull());
    EXPECT_EQ(TdmGlobalStore::FlagIndex(QStringLiteral("chinese (prc)")), 5);

    // Choosing a language chooses its help file.
    const QString german = store.HelpFile();
    ASSERT_TRUE(german.endsWith(QStringLiteral("_DE.chm")));
    QString english = german;
    english.replace(QStringLiteral("_DE.chm"), QStringLiteral("_ENU.chm"));
    WriteFile(english, "help");
    store.LanguageMenu()->actions().at(1)->trigger();
    EXPECT_EQ(languages.LangExt(), QStringLiteral("ENU"));
    EXPECT_EQ(store.HelpFile(), english);
}

TEST_F(GlobalStoreTest, ReportBugGoesToTheCrashReporter)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    store.ReportBug(); // no reporter: nothing
    TReporter reporter;
    CrashReporter() = &reporter;
    store.ReportBug();
    CrashReporter() = nullptr;
    EXPECT_EQ(reporter.Reports, 1);
}

TEST_F(GlobalStoreTest, RecordingStatesAndTheCrashReportAttachment)
{
    TReporter reporter;
    CrashReporter() = &reporter;
    TFakeRecorder recorder;
    {
        TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
        ASSERT_EQ(reporter.Handlers.size(), 1u);
        EXPECT_EQ(store.RecordingState(), "Unable to find engine");
        EXPECT_FALSE(store.TestRecordingEnabled());
        EXPECT_FALSE(store.ActRecording->isVisible());

        ActionRecorder() = &recorder;
        const std::pair<IActionRecorder::TState, const char *> states[] = {
            { IActionRecorder::rsNoEngine, "Unable to find engine" },
            { IActionRecorder::rsIdle, "Recording engine is now in idle state" },
            { IActionRecorder::rsPaused, "Recording paused" },
            { IActionRecorder::rsRecording, "Recording in progress" },
        };
        for (const auto &[state, text] : states) {
            recorder.FState = state;
            EXPECT_EQ(store.RecordingState(), QString::fromLatin1(text));
            EXPECT_EQ(store.TestRecordingEnabled(), state != IActionRecorder::rsNoEngine);
        }
        // Switching: idle starts, paused resumes or stops, recording stops.
        recorder.FState = IActionRecorder::rsIdle;
        store.SetTestRecording(true);
        EXPECT_EQ(recorder.FState, IActionRecorder::rsRecording);
        store.SetTestRecording(false);
        EXPECT_EQ(recorder.FState, IActionRecorder::rsIdle);
        recorder.FState = IActionRecorder::rsPaused;
        store.SetTestRecording(false);
        EXPECT_EQ(recorder.FState, IActionRecorder::rsIdle);

        // Nothing recorded: no attachment, and the recorder records on.
        recorder.FState = IActionRecorder::rsRecording;
        EXPECT_TRUE(reporter.Report().isEmpty());
        EXPECT_EQ(recorder.FState, IActionRecorder::rsRecording);

        recorder.Data = QByteArray("123 key Form/Name a\n").repeated(50);
        const QStringList attached = reporter.Report();
        ASSERT_EQ(attached.size(), 2);
        EXPECT_EQ(attached[1], "bugreport.rec");
        EXPECT_EQ(QFileInfo(attached[0]).fileName(), "bugreport.rec");
        EXPECT_EQ(recorder.FState, IActionRecorder::rsRecording);
        QFile file(attached[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray zlib = Inflate(file.readAll(), recorder.Data.size());
        const quint32 sum = Adler32(recorder.Data);
        for (int shift = 24; shift >= 0; shift -= 8)
            zlib.append(char((sum >> shift) & 0xFF));
        EXPECT_EQ(qUncompress(zlib), recorder.Data);
    }
    EXPECT_TRUE(reporter.Handlers.empty()); // the store took its handler away
    EXPECT_EQ(recorder.FState, IActionRecorder::rsIdle); // and stopped recording
    ActionRecorder() = nullptr;
    CrashReporter() = nullptr;
}

TEST_F(GlobalStoreTest, PicturesByNameAndByIndex)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    // One flag per language name, each a different picture.
    ASSERT_EQ(store.FlagsImageList.Count(), FlagNames().size());
    for (int i = 0; i < store.FlagsImageList.Count(); ++i)
        for (int j = i + 1; j < store.FlagsImageList.Count(); ++j) {
            SCOPED_TRACE((FlagNames()[i] + " / " + FlagNames()[j]).toStdString());
            EXPECT_NE(store.FlagsImageList.Image(i), store.FlagsImageList.Image(j));
        }
    // Each stands out from a white menu: its edge is neither white nor see-through (the
    // English flag, white with a red cross, showed as a lone red line).
    for (int i = 0; i < store.FlagsImageList.Count(); ++i) {
        const QImage flag = store.FlagsImageList.Image(i).convertToFormat(QImage::Format_ARGB32);
        for (const QPoint corner : { QPoint(0, 0), QPoint(flag.width() - 1, flag.height() - 1) }) {
            const QColor c = flag.pixelColor(corner);
            EXPECT_TRUE(c.alpha() == 255 && c != QColor(Qt::white)) << FlagNames()[i].toStdString();
        }
    }
    // An icon for every index the item kinds refer to; the error-report picture exists.
    EXPECT_EQ(store.ItemImageList.Count(), TdmGlobalStore::ItemImageIndexById(40) + 1);
    ASSERT_GE(store.GlobalImageList.Count(), 3);
    EXPECT_FALSE(store.GlobalImageList.Image(2).isNull());

    EXPECT_TRUE(store.GetPngImage("Logo").isNull());
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    store.imgCollection.Add("Logo", red);
    EXPECT_EQ(store.GetPngImage("LOGO"), red);
    EXPECT_TRUE(store.GetPngImage("Log").isNull());
    store.imgCollection.Add("logo", blue); // the same name: replaced, not added
    EXPECT_EQ(store.imgCollection.Count(), 1);
    EXPECT_EQ(store.GetPngImage("Logo"), blue);
}

TEST_F(GlobalStoreTest, WhatsThisStaysDisabledAndTheFormHookIsOptional)
{
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    EXPECT_EQ(store.ActWhatsThis->text(), "Direkthilfe");
    EXPECT_EQ(store.ActWhatsThis->toolTip(), "Direkthilfe");
    store.UpdateActions();
    EXPECT_FALSE(store.ActWhatsThis->isEnabled());

    QWidget form;
    CallFormCreatedHook(&form); // no hook: nothing happens
    static QWidget *seen = nullptr;
    FormCreatedHook() = [](QWidget *Form) { seen = Form; };
    CallFormCreatedHook(&form);
    FormCreatedHook() = nullptr;
    EXPECT_EQ(seen, &form);
}

namespace
{

// The store over a configuration with the visual-style page, which tells it of changes.
class GlobalStoreStyleTest : public GlobalStoreTest
{
protected:
    void SetUp() override
    {
        RegisterVisualStylePage();
        InstallVisualStyleHandlers();
        GlobalStoreTest::SetUp();
    }
    void TearDown() override
    {
        GlobalStoreTest::TearDown();
        RegisterGlbCfgPageCreator(TGlbCfgPageId::VisualStyle, nullptr);
        VisualStyleSet().SetVisualStyle(ekClassic);
    }
};

} // namespace

TEST_F(GlobalStoreStyleTest, GroupControllerFollowsTheVisualStyle)
{
    TGlbCfgVisualStyle *page = GlbCfgVisualStyle();
    ASSERT_NE(page, nullptr);
    page->SetVisualStyle(ekClassic);
    QCoreApplication::processEvents();
    TdmGlobalStore store(nullptr, Path("A/bin/Prog"));
    const TEkGroupController::TColors system;
    EXPECT_EQ(store.GroupController()->Colors(), system);

    page->SetSelectedColorStyle(0);
    TColorStyle *own = page->ColorStyle(0);
    own->SetDarkColor(0x000010);
    own->SetDarkColorTo(0x000020);
    own->SetHotColor(0x000030);
    own->SetLightColor(0x000040);
    own->SetLightColorTo(0x000050);
    page->SetVisualStyle(ekGradientCustom);
    QCoreApplication::processEvents();
    const TEkGroupController::TColors &c = store.GroupController()->Colors();
    EXPECT_EQ(c.Color, 0x000050);
    // The caption gradient runs from the second light colour to the first.
    EXPECT_EQ(c.CaptionGradientStart, 0x000050);
    EXPECT_EQ(c.CaptionGradientStop, 0x000040);
    EXPECT_EQ(c.CaptionHotColor, 0x000030);
    EXPECT_EQ(c.ItemHotColor, 0x000030);
    EXPECT_EQ(c.SelectionColor, 0x000020);
    EXPECT_EQ(c.SelectionFrameColor, 0x000030);
    EXPECT_EQ(c.SelectionShadowColor, 0x000050);

    page->SetVisualStyle(ekWinXP);
    QCoreApplication::processEvents();
    EXPECT_EQ(store.GroupController()->Colors(), system);
}
