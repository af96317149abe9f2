// The editor window as a whole: the program-wide settings it follows while it lives (Enter
// as Tab, the language with its language, extras and insert menus, the colour style), the
// mouse wheel turned anywhere over the window, the keys it hands to the global store, and
// the close button of the tab strip.

#include "CAD/DCadHandler.h"
#include "Common/EkColors.h"
#include "Common/EkLanguageManager.h"
#include "Common/EkVisualStyle.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FEditPaletteActions.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/RNcCodeViewer.h"
#include "Geometry/Gui/EkZoomler.h"
#include "ZelvDoc/Gui/Fr3DRealWorld.h"
#include "ZelvDoc/Gui/FrRealWorld.h"
#include "Editor/RObserver.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "GlobalConfig/OvGlbCfgVisualStyle.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// A recorder of user actions that is recording.
class EditorWindowRecorder : public virtual IActionRecorder
{
public:
    TState State() const override { return FState; }
    void Start() override { FState = rsRecording; }
    void Stop() override { FState = rsIdle; }
    void Resume() override { FState = rsRecording; }
    bool HasData() const override { return false; }
    void SaveToStream(QIODevice &) const override { }
    TState FState = rsRecording;
};

// The window over a configuration with the visual-style page and a global store with
// its own language manager (three languages from the test translations) and an extras
// menu in German and in English.
class EditorWindowSettingsTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        RegisterVisualStylePage();
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        WriteFile(Path("A/Conf/EXTRAS.MNU"),
            "[German]\r\nCount=1\r\nCaption=Werkzeuge\r\nCommand1=/bin/true\r\nCaption1=Wahr\r\n"
            "[English (United States)]\r\nCount=2\r\nCaption=Tools\r\nCommand1=/bin/true\r\n"
            "Caption1=True\r\nCommand2=/bin/false\r\nCaption2=False\r\n");
        FLanguages.SetSettingsFile(Path("language.ini"));
        FLanguages.Initialize(QStringLiteral(OV_TESTDATA_DIR "/Common/lang"),
            QStringLiteral("Software\\Orvano\\Orvano\\11.2\\Language\\"));
        FStore = std::make_unique<TdmGlobalStore>(nullptr, Path("A/bin/Prog"), &FLanguages);
        MakeEditor();
    }
    void TearDown() override
    {
        CloseEditor();
        FStore.reset();
        FLanguages.SetLangExt(QStringLiteral("DE")); // no translator left for other tests
        EditorWindowEnvTest::TearDown();
        RegisterGlbCfgPageCreator(TGlbCfgPageId::VisualStyle, nullptr);
        VisualStyleSet().SetVisualStyle(ekClassic);
    }
    void Open() { OpenWindow(1000, 900); }
    QWidget *Named(const char *Name) const
    {
        return FWindow->findChild<QWidget *>(QString::fromLatin1(Name));
    }

    TLocOnFlyLanguageManager FLanguages;
    std::unique_ptr<TdmGlobalStore> FStore;
};

} // namespace

// Enter that no control used moves the focus on when the setting says so; a property
// frame's fields move on by themselves, and the window must not move a second time.
TEST_F(EditorWindowSettingsTest, EnterMovesTheFocusOnOnlyWithTheSetting)
{
    GlbCfgSystem()->SetEnterAsTab(true);
    Open();
    EXPECT_TRUE(FWindow->EnterMovesFocus());
    auto *box = new QWidget(FWindow->centralWidget());
    FWindow->centralWidget()->layout()->addWidget(box);
    auto *layout = new QVBoxLayout(box);
    auto *a = new QLineEdit(box);
    auto *b = new QLineEdit(box);
    auto *frame = new TFrObserver(box);
    auto *frameLayout = new QVBoxLayout(frame);
    auto *f1 = new QLineEdit(frame);
    auto *f2 = new QLineEdit(frame);
    frameLayout->addWidget(f1);
    frameLayout->addWidget(f2);
    auto *c = new QLineEdit(box);
    for (QWidget *w : { static_cast<QWidget *>(a), static_cast<QWidget *>(b),
             static_cast<QWidget *>(frame), static_cast<QWidget *>(c) })
        layout->addWidget(w);
    box->show();
    FWindow->activateWindow();
    QCoreApplication::processEvents();

    const struct {
        const char *Name;
        bool EnterAsTab;
        QLineEdit *From;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QLineEdit *To;
    } cases[] = {
        { "plain field", true, a, Qt::Key_Return, Qt::NoModifier, b },
        { "keypad Enter", true, a, Qt::Key_Enter, Qt::KeypadModifier, b },
        { "into the frame", true, b, Qt::Key_Return, Qt::NoModifier, f1 },
        { "frame moves once", true, f1, Qt::Key_Return, Qt::NoModifier, f2 },
        { "out of the frame", true, f2, Qt::Key_Return, Qt::NoModifier, c },
        { "with Ctrl", true, a, Qt::Key_Return, Qt::ControlModifier, a },
        { "setting off", false, a, Qt::Key_Return, Qt::NoModifier, a },
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Name);
        GlbCfgSystem()->SetEnterAsTab(t.EnterAsTab);
        EXPECT_EQ(FWindow->EnterMovesFocus(), t.EnterAsTab);
        t.From->setFocus();
        ASSERT_EQ(FWindow->focusWidget(), t.From);
        QTest::keyClick(t.From, t.Key, t.Modifiers);
        EXPECT_EQ(FWindow->focusWidget(), t.To);
    }

    // The graphic does not use Enter either: with the setting on it moves on from there.
    GlbCfgSystem()->SetEnterAsTab(true);
    FWindow->Graphic().PaintBox()->setFocus();
    ASSERT_EQ(FWindow->focusWidget(), FWindow->Graphic().PaintBox());
    QTest::keyClick(FWindow->Graphic().PaintBox(), Qt::Key_Return);
    EXPECT_NE(FWindow->focusWidget(), FWindow->Graphic().PaintBox());
    GlbCfgSystem()->SetEnterAsTab(false);
}

// A language change makes the window's language, extras and insert menus anew once the
// event loop turns: the click that switched comes from an entry the rebuild replaces.
TEST_F(EditorWindowSettingsTest, ALanguageChangeRebuildsTheLanguageExtrasAndInsertMenus)
{
    Open();
    QMenu *languages = FWindow->findChild<QMenu *>(QStringLiteral("MLanguage"));
    QMenu *extras = FWindow->findChild<QMenu *>(QStringLiteral("MExtras"));
    ASSERT_NE(languages, nullptr);
    ASSERT_NE(extras, nullptr);
    const auto ticked = [languages] {
        QStringList names;
        for (QAction *a : languages->actions())
            names << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        return names;
    };
    EXPECT_EQ(ticked(),
        QStringList({ QStringLiteral("Deutsch*"), QStringLiteral("English (United States)"),
            QStringLiteral("Français (France)") }));
    // The window's own entries, not the store's.
    EXPECT_NE(languages->actions().first(), FStore->LanguageMenu()->actions().first());
    EXPECT_EQ(extras->title(), QStringLiteral("Werkzeuge"));
    ASSERT_EQ(extras->actions().size(), 1);
    EXPECT_TRUE(extras->menuAction()->isVisible());
    QMenu *drill = FWindow->Menu(QStringLiteral("Bohren"));
    ASSERT_NE(drill, nullptr);
    const qsizetype drillEntries = drill->actions().size();
    ASSERT_GT(drillEntries, 0);

    languages->actions().at(1)->trigger();
    ASSERT_EQ(FLanguages.LangExt(), QStringLiteral("ENU"));
    QCoreApplication::processEvents();
    EXPECT_EQ(ticked(),
        QStringList({ QStringLiteral("Deutsch"), QStringLiteral("English (United States)*"),
            QStringLiteral("Français (France)") }));
    EXPECT_EQ(extras->title(), QStringLiteral("Tools"));
    ASSERT_EQ(extras->actions().size(), 2);
    EXPECT_EQ(extras->actions().at(1)->text(), QStringLiteral("False"));
    EXPECT_EQ(drill->actions().size(), drillEntries); // made anew, not added to

    // A disconnected window no longer follows the language.
    FWindow->SetEditorConnected(false);
    FLanguages.SetLangExt(QStringLiteral("DE"));
    QCoreApplication::processEvents();
    EXPECT_EQ(extras->title(), QStringLiteral("Tools"));
    FWindow->SetEditorConnected(true);
}

// The colour style reaches the main panel, the panel pane, the tab strip and every
// toolbar at once, and a window opened later starts in the style in force.
TEST_F(EditorWindowSettingsTest, TheColourStyleIsAppliedToThePanelsTabsAndToolbars)
{
    TGlbCfgVisualStyle *page = GlbCfgVisualStyle();
    ASSERT_NE(page, nullptr);
    page->SetSelectedColorStyle(0);
    TColorStyle *own = page->ColorStyle(0);
    own->SetLightColor(0x204060);
    own->SetLightColorTo(0x608040);
    const QColor light = ColorToQColor(0x204060), lightTo = ColorToQColor(0x608040);
    const auto styled = [this, &light, &lightTo](const char *Name) {
        const QWidget *w = Named(Name);
        if (!w || !w->autoFillBackground())
            return false;
        const QGradient *g = w->palette().brush(QPalette::Window).gradient();
        if (!g || g->stops().size() != 2)
            return false;
        const QColor a = g->stops().first().second, b = g->stops().last().second;
        return (a == light && b == lightTo) || (a == lightTo && b == light);
    };
    const char *const toolbars[]
        = { "TlbEditor", "TlbFileHandling", "TlbModifications", "TlbLayer", "TlbHelp" };
    for (const bool openFirst : { true, false }) {
        SCOPED_TRACE(openFirst ? "style changed while open" : "opened in the style");
        page->SetVisualStyle(ekClassic);
        if (openFirst)
            Open();
        page->SetVisualStyle(ekGradientCustom);
        if (!openFirst)
            Open();
        for (const char *name : { "pnlMain", "PanelBottom" })
            EXPECT_TRUE(styled(name)) << name;
        EXPECT_TRUE(static_cast<QTabBar *>(Named("tabOpenDocs"))->documentMode());
        for (const char *name : toolbars)
            EXPECT_TRUE(FWindow->ToolBar(QString::fromLatin1(name))->autoFillBackground()) << name;

        page->SetVisualStyle(ekClassic);
        EXPECT_FALSE(static_cast<QTabBar *>(Named("tabOpenDocs"))->documentMode());
        for (const char *name : toolbars)
            EXPECT_FALSE(FWindow->ToolBar(QString::fromLatin1(name))->autoFillBackground()) << name;
        EXPECT_EQ(Named("pnlMain")->palette().brush(QPalette::Window).gradient(), nullptr);
        FWindow.reset();
    }
}

// The colour style reaches the NC code pane, the 2D and 3D drawing frames and the
// palette's button dialogs when they are made and whenever it changes.
TEST_F(EditorWindowSettingsTest, TheColourStyleReachesTheNcCodePaneTheDrawingFramesAndTheButtonDialogs)
{
    TGlbCfgVisualStyle *page = GlbCfgVisualStyle();
    ASSERT_NE(page, nullptr);
    page->SetSelectedColorStyle(0);
    TColorStyle *own = page->ColorStyle(0);
    own->SetLightColor(0x204060);
    own->SetLightColorTo(0x608040);
    const QColor light = ColorToQColor(0x204060), lightTo = ColorToQColor(0x608040);
    const auto gradient = [&](const QWidget *W) {
        if (!W || !W->autoFillBackground())
            return false;
        const QGradient *g = W->palette().brush(QPalette::Window).gradient();
        if (!g || g->stops().size() != 2)
            return false;
        const QColor a = g->stops().first().second, b = g->stops().last().second;
        return (a == light && b == lightTo) || (a == lightTo && b == light);
    };
    const auto lightButton = [&](const QWidget *W) {
        const QColor c = W->palette().color(QPalette::Button);
        return c == light || c == lightTo;
    };
    for (const bool makeFirst : { true, false }) {
        SCOPED_TRACE(makeFirst ? "style changed after" : "made in the style");
        page->SetVisualStyle(makeFirst ? ekClassic : ekGradientCustom);
        TFrNcCodeViewer nc;
        TFrRealWorld flat;
        TFr3DRealWorld solid;
        TFormEditActionMacro dialog;
        if (makeFirst)
            page->SetVisualStyle(ekGradientCustom);
        EXPECT_TRUE(nc.TlbSimulation()->autoFillBackground());
        EXPECT_TRUE(gradient(nc.PnlButtons()));
        EXPECT_TRUE(gradient(nc.findChild<QSplitter *>(QStringLiteral("Splitter"))));
        for (const QWidget *frame : { static_cast<QWidget *>(&flat), static_cast<QWidget *>(&solid) }) {
            auto *bar = frame->findChild<QToolBar *>();
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->autoFillBackground());
        }
        for (const TEkZoomler *ruler : { flat.ZoomlerX(), flat.ZoomlerY(), solid.ZoomlerX(), solid.ZoomlerY() })
            EXPECT_TRUE(lightButton(ruler));
        EXPECT_TRUE(gradient(dialog.DialogButtons()));

        page->SetVisualStyle(ekClassic);
        EXPECT_FALSE(nc.TlbSimulation()->autoFillBackground());
        EXPECT_EQ(nc.PnlButtons()->palette().brush(QPalette::Window).gradient(), nullptr);
        EXPECT_FALSE(flat.findChild<QToolBar *>()->autoFillBackground());
        EXPECT_FALSE(solid.findChild<QToolBar *>()->autoFillBackground());
        EXPECT_EQ(dialog.DialogButtons()->palette().brush(QPalette::Window).gradient(), nullptr);
    }
}

// A wheel turn that reached the window zooms the graphic about the mouse when the mouse
// is over the drawing, and nothing else; the tab strip passes its turns on to the window
// instead of changing documents.
TEST_F(EditorWindowSettingsTest, AWheelTurnOverTheWindowZoomsTheGraphicOverTheDrawingOnly)
{
    Open();
    FModule->AddDoc();
    QCoreApplication::processEvents();
    ASSERT_EQ(FWindow->Tabs().count(), 2);
    const int tab = FWindow->Tabs().currentIndex();
    FModule->AktZelvDoc()->ItemPlatte()->SetSize(600, 400, 19);
    TFrEditor3DGraphic &graphic = FWindow->Graphic();
    graphic.ZoomAll();
    QCoreApplication::processEvents();
    const QPoint local(graphic.PaintBox()->width() / 3, graphic.PaintBox()->height() / 4);
    const QPoint overDrawing = graphic.PaintBox()->mapToGlobal(local);
    QStatusBar *status = FWindow->statusBar();
    const QPoint overStatus = status->mapToGlobal(status->rect().center());
    const auto width = [&graphic] {
        const TFRect &p = graphic.RealWorld().Screen().VisiblePort();
        return double(p.P2.x - p.P1.x);
    };

    const struct {
        const char *Name;
        QWidget *Target;
        QPoint Global;
        int Delta;
        bool Zooms;
    } cases[] = {
        { "window, over the drawing, in", FWindow.get(), overDrawing, 120, true },
        { "window, over the drawing, out", FWindow.get(), overDrawing, -240, true },
        { "window, over the status line", FWindow.get(), overStatus, 120, false },
        { "tab strip, over the drawing", &FWindow->Tabs(), overDrawing, 120, true },
        { "tab strip, over itself", &FWindow->Tabs(),
            FWindow->Tabs().mapToGlobal(FWindow->Tabs().rect().center()), -120, false },
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Name);
        const double before = width();
        ASSERT_GT(before, 0);
        const TVektor under = graphic.RealWorld().Screen().WindowToReal(local);
        QWheelEvent wheel(t.Target->mapFromGlobal(QPointF(t.Global)), QPointF(t.Global), QPoint(),
            QPoint(0, t.Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(t.Target, &wheel);
        EXPECT_EQ(FWindow->Tabs().currentIndex(), tab);
        if (!t.Zooms) {
            EXPECT_DOUBLE_EQ(width(), before);
            continue;
        }
        // The frame's wheel zoom: the port scales by 1.1^(delta/600) about the mouse.
        EXPECT_NEAR(width() / before, std::pow(1.1, t.Delta / 600.0), 1e-6);
        const TVektor now = graphic.RealWorld().Screen().WindowToReal(local);
        EXPECT_NEAR(double(now.x), double(under.x), 1e-6 * before);
        EXPECT_NEAR(double(now.y), double(under.y), 1e-6 * before);
    }
}

// Keys the window does not use itself go to the global store, whose shortcuts switch to
// the other screens.
TEST_F(EditorWindowSettingsTest, OtherKeysGoToTheGlobalStoresShortcuts)
{
    Open();
    QWidget joblist;
    FStore->SetJoblistForm(&joblist);
    FStore->ActShowJoblist->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
    EXPECT_FALSE(FWindow->HandleKeyPress(Qt::Key_F10, Qt::NoModifier, QString()));
    EXPECT_FALSE(joblist.isVisible());
    EXPECT_TRUE(FWindow->HandleKeyPress(Qt::Key_F10, Qt::ControlModifier, QString()));
    EXPECT_TRUE(joblist.isVisible());
    FStore->SetJoblistForm(nullptr);
}

// With two tabs or more only the active tab carries a close button, and it moves along.
TEST_F(EditorWindowSettingsTest, OnlyTheActiveTabShowsItsCloseButton)
{
    Open();
    FModule->AddDoc();
    QCoreApplication::processEvents();
    QTabBar &tabs = FWindow->Tabs();
    ASSERT_EQ(tabs.count(), 2);
    ASSERT_TRUE(tabs.tabsClosable());
    const auto shown = [&tabs] {
        QList<int> result;
        for (int i = 0; i < tabs.count(); ++i) {
            QWidget *b = tabs.tabButton(i, QTabBar::RightSide);
            if (!b)
                b = tabs.tabButton(i, QTabBar::LeftSide);
            if (b && !b->isHidden())
                result << i;
        }
        return result;
    };
    EXPECT_EQ(shown(), QList<int>({ tabs.currentIndex() }));
    const int other = 1 - tabs.currentIndex();
    tabs.setCurrentIndex(other);
    EXPECT_EQ(FModule->SelectedDocIndex(), other);
    EXPECT_EQ(shown(), QList<int>({ other }));
}

// Del, + and - act on the drawing only while the focus is in the graphic area: a text
// view (the NC code is one, read-only) keeps them.
TEST_F(EditorWindowSettingsTest, DeleteAndPrioritiesOnlyWithTheFocusInTheGraphicArea)
{
    Open();
    auto line = std::make_unique<TItemLine>();
    line->P1().SetRef({ 100, 0, 0 });
    TItemBase *added = FModule->AktDoc()->AddItem(std::move(line), nullptr);
    FModule->AktDoc()->SelectItem(added);
    FModule->SetShowPriority(true);
    const int priority = added->Priority();
    auto *code = new QPlainTextEdit(FWindow->centralWidget());
    code->setReadOnly(true);
    FWindow->centralWidget()->layout()->addWidget(code);
    code->show();
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    code->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), code);
    EXPECT_FALSE(FWindow->HandleKeyPress(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
    EXPECT_EQ(added->Priority(), priority);
    EXPECT_FALSE(FWindow->HandleKeyPress(Qt::Key_Delete, Qt::NoModifier, QString()));
    EXPECT_NE(FModule->AktZelvDoc()->ItemPlatte()->IndexOf(added), -1);

    FWindow->Graphic().PaintBox()->setFocus();
    EXPECT_TRUE(FWindow->HandleKeyPress(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
    EXPECT_EQ(added->Priority(), priority + 1);
    EXPECT_TRUE(FWindow->HandleKeyPress(Qt::Key_Delete, Qt::NoModifier, QString()));
    EXPECT_EQ(FModule->AktZelvDoc()->ItemPlatte()->IndexOf(added), -1);
    FModule->SetShowPriority(false);
}

// Closing the editor ends the recording of the user's actions.
TEST_F(EditorWindowSettingsTest, ClosingTheWindowEndsTheRecording)
{
    EditorWindowRecorder recorder;
    ActionRecorder() = &recorder;
    Open();
    EXPECT_TRUE(FWindow->close());
    EXPECT_EQ(recorder.State(), IActionRecorder::rsIdle);
    ActionRecorder() = nullptr;
}

// A window without a title bar shows the caption in the graphic's toolbar instead.
TEST_F(EditorWindowSettingsTest, AWindowWithoutTitleBarShowsTheCaptionInTheGraphic)
{
    Open();
    TFrEditor3DGraphic &graphic = FWindow->Graphic();
    auto *label = FWindow->findChild<QLabel *>(QStringLiteral("lblAktFileName"));
    ASSERT_NE(label, nullptr);
    FModule->UpdateActions();
    EXPECT_FALSE(graphic.FileNameVisible());
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(FWindow->windowTitle(), FModule->FormCaption());

    FWindow->setWindowFlags(FWindow->windowFlags() | Qt::FramelessWindowHint);
    FWindow->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(graphic.FileNameVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(graphic.FileNameText(), FModule->FormCaption());

    const QString title = FWindow->windowTitle();
    FModule->AktDoc()->AddItem(std::make_unique<TItemLine>(), nullptr);
    ASSERT_TRUE(FModule->SaveAs(Path("A/Data/named.ldf")));
    FModule->UpdateActions();
    EXPECT_TRUE(graphic.FileNameText().contains(QStringLiteral("named.ldf")));
    EXPECT_EQ(FWindow->windowTitle(), title);
}

// "Bereich > Einstellungen" is enabled exactly while the options can be edited: when a part
// of the program refuses configuration edits, the command is disabled when the menu opens
// (and with the window's idle update), never enabled and doing nothing.
TEST_F(EditorWindowSettingsTest, TheSettingsCommandIsDisabledWhileConfigurationEditsAreRefused)
{
    class TRefusing : public virtual IAllowConfigEdit
    {
    public:
        bool AllowConfigEdit() override { return Allow; }
        bool Allow = true;
    } refusing;
    const TFormFactory before = GlobalStoreForms().OptionsDialog;
    GlobalStoreForms().OptionsDialog = [](QWidget *Parent) { return new QDialog(Parent); };
    FStore->RegisterNotify(&refusing);
    Open();
    QMenu *area = FWindow->Menu(QStringLiteral("Bereich"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->actions().contains(FStore->ActOptionDialog));
    FWindow->UpdateNow();
    EXPECT_TRUE(FStore->ActOptionDialog->isEnabled());
    refusing.Allow = false;
    Q_EMIT area->aboutToShow();
    EXPECT_FALSE(FStore->ActOptionDialog->isEnabled());
    refusing.Allow = true;
    FWindow->UpdateNow();
    EXPECT_TRUE(FStore->ActOptionDialog->isEnabled());
    FStore->DeregisterNotify(&refusing);
    GlobalStoreForms().OptionsDialog = before;
}
