// The editor window: its toolbars and insert menus, the construction hint and the snap
// position in the status line, the panel data pane moving beside the graphic below
// 800 pixels, the keys it sees first, saving into the recent files, and the target-folder
// question before generating.

#include "CAD/DCadHandler.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkLengUnit.h"
#include "Common/Gui/EkMRU.h"
#include "Common/Gui/FStandardStatus.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FCoordinateBase.h"
#include "Editor/FCadActualValuesForm.h"
#include "CAD/OvCadActualValues.h"
#include "CAD/OvCadConstructors.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/OvLengthEdit.h"
#include "Editor/REditorPalette.h"
#include "Editor/REditorPanel.h"
#include "Common/Gui/RBasePalette.h"
#include "Editor/RNcCodeView.h"
#include "Editor/RNcCodeViewer.h"
#include "Editor/OvEditorSidePanes.h"
#include "Editor/FEditorVariables.h"
#include "Editor/REditorStructure.h"
#include "ZelvDoc/Gui/REditVariables.h"
#include "Editor/OvStructureModel.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ZelvDoc/Gui/R3DGraphic.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"
#include "OvLanguageTestKit.h"
#include "OvOpenedFileDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

namespace
{

class EditorWindowTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowBoard(1000, 900, 600, 400);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        FWindow.reset();
        EditorPaneFactories() = {};
        EditorWindowEnvTest::TearDown();
    }
    // The window anew with the program's own panes, shown at that size.
    void ShowWithProgramPanes(const QSize &Size)
    {
        FWindow.reset();
        RegisterEditorPanes();
        FWindow = std::make_unique<TOrvanoEditor>(*FModule, *FHandler);
        FWindow->resize(Size);
        FWindow->show();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(EditorWindowTest, ToolbarsMenusAndCaption)
{
    for (const char *name : { "TlbEditor", "TlbFileHandling", "TlbModifications", "TlbLayer", "TlbHelp" })
        EXPECT_NE(FWindow->ToolBar(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(FWindow->ToolBar(QStringLiteral("TlbFileHandling"))->windowTitle(), QStringLiteral("Dateiverwaltung"));
    QMenu *drill = FWindow->Menu(QStringLiteral("Bohren"));
    ASSERT_NE(drill, nullptr);
    EXPECT_FALSE(drill->actions().isEmpty()); // filled from the item registry when connecting
    FModule->UpdateActions();
    EXPECT_TRUE(FWindow->windowTitle().contains(QStringLiteral("Editor: <unbenannt>")));
    EXPECT_EQ(FWindow->Tabs().count(), 1);
    EXPECT_FALSE(FWindow->Tabs().tabsClosable()); // one tab: no close button
}

TEST_F(EditorWindowTest, TheStatusLineShowsTheHintAndTheSnapPosition)
{
    FHandler->ExecuteConstruct(*FHandler->FindAction(QStringLiteral("Linie 2P")));
    EXPECT_EQ(FWindow->Status().StatusPane->text(), QStringLiteral("Linie: Startpunkt"));
    TEditorGraphicState &state = FWindow->Graphic().State();
    TEditorMouse m;
    m.Pos = state.PixelPoint({ 120.5, 80.25, 0 });
    state.Move(m);
    FWindow->UpdateNow();
    EXPECT_EQ(FWindow->Status().StatusPosition->text(), QStringLiteral("120.500 : 80.250"));
    LengUnit().SetId(1);
    FWindow->UpdateNow();
    EXPECT_EQ(FWindow->Status().StatusPosition->text(), QStringLiteral("4.7441 : 3.1594"));
    LengUnit().SetId(0);
    FHandler->HandleKey(27);
    EXPECT_EQ(FWindow->Status().StatusPane->text(), QString());
}

TEST_F(EditorWindowTest, ThePanelPaneMovesBesideTheGraphicBelow800Pixels)
{
    // Below the drawing the pane's groups stand side by side and leave the height to the
    // drawing; beside it they stand one above the other. (The program's own panes.)
    ShowWithProgramPanes({ 1000, 900 });
    auto *pane = FWindow->findChild<TFrEditorPanel *>();
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(FWindow->PanelBottomInLeft());
    EXPECT_TRUE(pane->GroupsSideBySide());
    FWindow->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FWindow->PanelBottomInLeft());
    EXPECT_FALSE(pane->GroupsSideBySide());
    FWindow->resize(1000, 650);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FWindow->PanelBottomInLeft());
    FWindow->resize(1280, 960);
    // The layouts settle level by level, each in a turn of the event loop.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(FWindow->PanelBottomInLeft());
    EXPECT_TRUE(pane->GroupsSideBySide());
    EXPECT_LT(pane->height(), FWindow->height() / 4) << pane->height();
    FWindow.reset();
    EditorPaneFactories() = {};
}

TEST_F(EditorWindowTest, KeysGoToTheConstructionFirstThenDeleteAndPriorities)
{
    auto line = std::make_unique<TItemLine>();
    line->P1().SetRef({ 100, 0, 0 });
    TItemBase *added = FModule->AktDoc()->AddItem(std::move(line), nullptr);
    FModule->AktDoc()->SelectItem(added);

    // A snap letter without a construction is not the window's either.
    EXPECT_FALSE(FWindow->HandleKeyPress(Qt::Key_E, Qt::NoModifier, QStringLiteral("e")));
    FModule->SetShowPriority(true);
    const int before = added->Priority();
    EXPECT_TRUE(FWindow->HandleKeyPress(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+")));
    EXPECT_EQ(added->Priority(), before + 1);
    FModule->SetShowPriority(false);

    EXPECT_TRUE(FWindow->HandleKeyPress(Qt::Key_Delete, Qt::NoModifier, QString()));
    EXPECT_EQ(FModule->AktZelvDoc()->ItemPlatte()->IndexOf(added), -1);

    FHandler->ExecuteConstruct(*FHandler->FindAction(QStringLiteral("Linie 2P")));
    EXPECT_TRUE(FWindow->HandleKeyPress(Qt::Key_E, Qt::NoModifier, QStringLiteral("e")));
    EXPECT_EQ(FHandler->Cursor(), 2);
    EXPECT_TRUE(FWindow->HandleKeyPress(Qt::Key_Escape, Qt::NoModifier, QString()));
    EXPECT_EQ(FHandler->Construct(), nullptr);
}

TEST_F(EditorWindowTest, SavedFilesGoIntoTheRecentFiles)
{
    auto line = std::make_unique<TItemLine>();
    FModule->AktDoc()->AddItem(std::move(line), nullptr);
    const QString name = Path("A/Data/recent.ldf");
    ASSERT_TRUE(FModule->SaveAs(name));
    ASSERT_FALSE(FWindow->RecentFiles().Items().isEmpty());
    EXPECT_EQ(FWindow->RecentFiles().Items().first(), name);
}

TEST_F(EditorWindowTest, RecentFileEntriesShowTheOpenButtonsPicture)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    FModule->Action(QStringLiteral("ActFileOpen"))->setIcon(QIcon(picture));
    FWindow->RecentFiles().AddItem(Path("A/Data/one.ldf"));
    FWindow->RecentFiles().AddItem(Path("A/Data/two.ldf"));
    const QMenu *menu = FWindow->RecentFiles().Menu();
    ASSERT_NE(menu, nullptr);
    int entries = 0;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        ++entries;
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    EXPECT_EQ(entries, 2);
}

TEST_F(EditorWindowTest, TheOpenButtonDropsDownTheRecentFiles)
{
    FWindow->RecentFiles().AddItem(Path("A/Data/one.ldf"));
    const QToolBar *bar = FWindow->findChild<QToolBar *>(QStringLiteral("TlbFileHandling"));
    ASSERT_NE(bar, nullptr);
    const auto *button = qobject_cast<QToolButton *>(
        bar->widgetForAction(FModule->Action(QStringLiteral("ActFileOpen"))));
    ASSERT_NE(button, nullptr);
    // The arrow beside the button: the click itself still opens the dialog.
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    ASSERT_EQ(button->menu(), FWindow->RecentFiles().Menu());
    QStringList shown;
    for (const QAction *a : button->menu()->actions())
        if (!a->isSeparator())
            shown << a->text();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("one.ldf"))) << shown.first().toStdString();
}

TEST_F(EditorWindowTest, GeneratingAsksForTheTargetFolderWhenTheSettingSaysSo)
{
    GlbCfgSystem()->SetAskForNCPath(true);
    int asked = 0;
    FWindow->SelectFolder = [&](QString &) {
        ++asked;
        return false; // Cancel: nothing happens
    };
    FWindow->GenerateWithTarget();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(FModule->NcGenerating());
    FWindow->SelectFolder = [&](QString &Folder) {
        Folder = Path("A/Data");
        return true;
    };
    FWindow->GenerateWithTarget();
    EXPECT_EQ(FModule->CNCTargetPath(), Path("A/Data"));
    // Without a post-processor for the machine the generation reports its failure.
    EXPECT_EQ(FQuiet.Messages.size(), 1);
    GlbCfgSystem()->SetAskForNCPath(false);
}

// The window's own target folder picker opens at the size of the program's other file
// dialogs (Qt's own opened at about 620 x 410 and cut the folder path), in the folder last
// chosen, folders only; cancelled, nothing is generated.
TEST_F(EditorWindowTest, TheTargetFolderPickerOpensAtTheFileDialogSize)
{
    GlbCfgSystem()->SetAskForNCPath(true);
    QDir().mkpath(Path("A/Data"));
    FModule->SetCNCTargetPath(Path("A/Data"));
    FWindow->show();
    const TOpenedFileDialog dialog = OpenedFileDialog([this] { FWindow->GenerateWithTarget(); });
    GlbCfgSystem()->SetAskForNCPath(false);
    ASSERT_TRUE(dialog.Opened);
    EXPECT_GE(dialog.Size.width(), LeastFileDialogSize().width());
    EXPECT_GE(dialog.Size.height(), LeastFileDialogSize().height());
    EXPECT_EQ(dialog.Mode, QFileDialog::Directory);
    EXPECT_TRUE(dialog.DirsOnly);
    EXPECT_EQ(dialog.Directory, QDir(Path("A/Data")).absolutePath());
    EXPECT_EQ(dialog.Title, QStringLiteral("CNC-Zielpfad auswählen"));
    EXPECT_FALSE(FModule->NcGenerating());
    EXPECT_EQ(FModule->CNCTargetPath(), Path("A/Data"));
}

TEST_F(EditorWindowTest, TheCoordinateDialogMovesOnWithEnterAndKeepsItsValues)
{
    FHandler->ExecuteConstruct(*FHandler->FindAction(QStringLiteral("Linie 2P")));
    // Answered from within the dialog's own loop: Enter in X moves to Y, Esc in Y only
    // returns to X, Enter in Y accepts.
    int step = 0;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TCoordinateBase *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Absolut"));
        dialog->Fld1->setText(QStringLiteral("40"));
        auto key = [](QWidget *W, int K) {
            QKeyEvent e(QEvent::KeyPress, K, Qt::NoModifier);
            QApplication::sendEvent(W, &e);
        };
        key(dialog->Fld1, Qt::Key_Return);
        dialog->Fld2->setText(QStringLiteral("30"));
        key(dialog->Fld2, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        key(dialog->Fld2, Qt::Key_Return);
        step = 1;
    });
    FHandler->HandleKey('a');
    EXPECT_EQ(step, 1);
    ASSERT_NE(FHandler->Construct(), nullptr);
    EXPECT_EQ(FHandler->Construct()->CMode(), 1);
    EXPECT_NEAR(double(FHandler->Construct()->Pnkt(1).x), 40, 1e-9);
    EXPECT_NEAR(double(FHandler->Construct()->Pnkt(1).y), 30, 1e-9);
    // The next time the dialog shows the values entered; Esc in X cancels.
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TCoordinateBase *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->Fld1->text() + QLatin1Char('|') + dialog->Fld2->text();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog->Fld1, &e);
    });
    FHandler->HandleKey('a');
    EXPECT_EQ(shown, QStringLiteral("40|30"));
    EXPECT_EQ(FHandler->Construct()->CMode(), 1);
    EXPECT_EQ(FHandler->Cursor(), 1);
}

TEST_F(EditorWindowTest, TheValuePanelOfTheConstructionIsShownWithItsFields)
{
    FHandler->ExecuteConstruct(*FHandler->FindAction(QStringLiteral("vert. Bohrung")));
    TCadActualValues *drill = FHandler->Construct()->Aktuell();
    TCadActualValuesForm *panel = FWindow->Panel(drill);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("vert. Bohrung"));
    ASSERT_NE(panel->Field(QStringLiteral("Tiefe:")), nullptr);
    EXPECT_EQ(panel->Field(QStringLiteral("Korrektur")), nullptr);
    EXPECT_EQ(panel->Field(QStringLiteral("Durchm.:"))->text(), QStringLiteral("10.000"));
    EXPECT_EQ(panel->Field(QStringLiteral("Vorschub:"))->text(), QStringLiteral("100"));
    // A typed diameter is stored in the construction's values.
    QLineEdit *d = panel->Field(QStringLiteral("Durchm.:"));
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(d, &in);
    d->setText(QStringLiteral("8"));
    d->setModified(true);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(d, &out);
    EXPECT_EQ(drill->AktD().Value(), 8);

    FHandler->ExecuteConstruct(*FHandler->FindAction(QStringLiteral("Linie 2P")));
    EXPECT_FALSE(panel->isVisible());
    TCadActualValuesForm *element = FWindow->Panel(FHandler->Construct()->Aktuell());
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->isVisible());
}

// The simulation view's two flags start from the system settings and are kept there.
TEST_F(EditorWindowTest, TheSimulationViewFlagsAreKeptInTheSettings)
{
    TGlbCfgSystem *settings = GlbCfgSystem();
    ASSERT_NE(settings, nullptr);
    for (const bool onlyTools : { false, true }) {
        SCOPED_TRACE(onlyTools);
        settings->SetOnlyTools(onlyTools);
        settings->SetPerspectiveView(!onlyTools);
        TFrEditor3DGraphic graphic;
        EXPECT_EQ(graphic.SimDrawer().OnlyTools(), onlyTools);
        EXPECT_EQ(graphic.SimDrawer().PerspectiveView(), !onlyTools);
        // Ticked when the whole machine is shown, and while the perspective view is on.
        EXPECT_EQ(graphic.ActOnlyTools()->isChecked(), !onlyTools);
        EXPECT_EQ(graphic.ActPerspectiveView()->isChecked(), !onlyTools);
        graphic.ActOnlyTools()->trigger();
        graphic.ActPerspectiveView()->trigger();
        EXPECT_EQ(settings->OnlyTools(), !onlyTools);
        EXPECT_EQ(graphic.SimDrawer().OnlyTools(), !onlyTools);
        EXPECT_EQ(settings->PerspectiveView(), onlyTools);
    }
}

// An animated turn takes more steps the farther apart the views are, at least 10.
TEST_F(EditorWindowTest, ViewTurnsTakeStepsByTheirAngle)
{
    const struct {
        double Degrees;
        int Steps;
    } cases[] = { { 0, 10 }, { 90, 15 }, { 180, 50 }, { 360, 10 } };
    const TQuaternion4e from = IdentityQuaternion;
    for (const auto &c : cases) {
        const TQuaternion4e to = QuatFromAxisAngle({ 0, 0, 1 }, c.Degrees);
        EXPECT_EQ(TFrEditor3DGraphic::ViewTurnSteps(from, to), c.Steps) << c.Degrees;
    }
    // Into a plane's view (a tilted frame) and back to the view from above.
    TFrEditor3DGraphic &graphic = FWindow->Graphic();
    ASSERT_EQ(graphic.RealWorld().ViewPlane(), 0);
    graphic.ShowViewMatrix(RotMatrixX(M_PI / 2));
    EXPECT_EQ(graphic.RealWorld().ViewPlane(), -1);
    graphic.ShowStandardView();
    EXPECT_EQ(graphic.RealWorld().ViewPlane(), 0);
    EXPECT_EQ(graphic.RealWorld().ViewMatrix(), T3dRealWorldBase::ViewPlaneMatrix(0));
}

namespace
{
// Records the port shown at each step of an animation instead of waiting.
class TStepRecordingGraphic : public TFrEditor3DGraphic
{
public:
    void ShowAnimationStep() override { Ports.push_back(RealWorld().Screen().ViewPort()); }
    std::vector<TFRect> Ports;
};

bool NearPort(const TFRect &A, const TFRect &B)
{
    const auto near = [](const TVektor &P, const TVektor &Q) {
        return std::abs(double(P.x - Q.x)) < 1e-6 && std::abs(double(P.y - Q.y)) < 1e-6;
    };
    return near(A.P1, B.P1) && near(A.P2, B.P2);
}
} // namespace

// Zoom changes glide when animated: the port passes 1/20 .. 19/20 of the way from the old
// to the new one, then the new one stands with its place on the zoom stack; without
// animation the change is immediate.
TEST_F(EditorWindowTest, ZoomChangesGlideInNineteenStepsWhenAnimated)
{
    TGlbCfgSystem *settings = GlbCfgSystem();
    ASSERT_NE(settings, nullptr);
    for (const bool animated : { true, false }) {
        SCOPED_TRACE(animated);
        settings->SetAnimated(animated);
        TStepRecordingGraphic graphic;
        graphic.resize(400, 300);
        graphic.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&graphic));
        T3dScreenSystem &s = graphic.RealWorld().Screen();
        s.SetViewPort({ { 0, 0, 0 }, { 400, 300, 0 } });
        const TFRect before = s.ViewPort();
        graphic.ZoomIn(QRect(100, 75, 200, 150));
        const TFRect after = s.ViewPort();
        ASSERT_FALSE(NearPort(before, after));
        EXPECT_TRUE(s.ZoomOutEnabled());
        if (!animated) {
            EXPECT_TRUE(graphic.Ports.empty());
            continue;
        }
        ASSERT_EQ(graphic.Ports.size(), 19u);
        for (size_t i = 0; i < graphic.Ports.size(); ++i) {
            const Extended t = Extended(i + 1) / 20;
            const TFRect expected { before.P1 + (after.P1 - before.P1) * t, before.P2 + (after.P2 - before.P2) * t };
            EXPECT_TRUE(NearPort(graphic.Ports[i], expected)) << i;
        }
        // Back out the same way: from the zoomed port to the one before.
        graphic.Ports.clear();
        graphic.ZoomOut();
        ASSERT_EQ(graphic.Ports.size(), 19u);
        EXPECT_TRUE(NearPort(s.ViewPort(), before));
        EXPECT_FALSE(s.ZoomOutEnabled());
        // Nothing to change: no steps.
        graphic.Ports.clear();
        graphic.ZoomOut();
        EXPECT_TRUE(graphic.Ports.empty());
    }
}

// The editor graphic stands on the 3D document frame: its "Transparent" and "Animiert"
// buttons start from the system settings and are kept there, the turn-origin corner is
// there, and the drawing takes the configured background colour.
TEST_F(EditorWindowTest, TheGraphicIsTheDocumentFrameWithItsButtonsAndColours)
{
    TGlbCfgSystem *settings = GlbCfgSystem();
    ASSERT_NE(settings, nullptr);
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on);
        settings->SetTransparent(on);
        settings->SetAnimated(!on);
        TFrEditor3DGraphic graphic;
        EXPECT_NE(dynamic_cast<TFr3DGraphic *>(&graphic), nullptr);
        EXPECT_EQ(graphic.Transparent(), on);
        EXPECT_EQ(graphic.Animated(), !on);
        EXPECT_EQ(graphic.ActTransparent()->isChecked(), on);
        graphic.ActTransparent()->trigger();
        graphic.ActAnimated()->trigger();
        EXPECT_EQ(settings->Transparent(), !on);
        EXPECT_EQ(settings->Animated(), on);
        EXPECT_NE(graphic.PanelZoomEdge(), nullptr);
    }
    TFrEditor3DGraphic &graphic = FWindow->Graphic();
    auto *bar = graphic.findChild<QToolBar *>(QStringLiteral("tlbGraphic"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->actions().contains(graphic.ActTransparent()));
    EXPECT_TRUE(bar->actions().contains(graphic.ActAnimated()));
    EXPECT_TRUE(graphic.PanelZoomEdge()->isVisible());
    const TGlbCfgItemColors *colors = GlbCfgItemColors();
    const TColor background = colors ? colors->Color(TGlbCfgItemColors::icBackGround)
                                     : TGlbCfgItemColors::DefaultColor(TGlbCfgItemColors::icBackGround);
    EXPECT_EQ(graphic.PaintBox()->palette().color(QPalette::Window), ColorToQColor(background));
}

// Ctrl+Z and Ctrl+Y walked past both ends of the history: an undo with nothing left to
// undo is ignored (and "Rückgängig" is disabled then), and every step undone is redone
// by one Ctrl+Y, whatever came in between; the same past the other end.
TEST_F(EditorWindowTest, UndoAndRedoWalkedPastBothEndsOfTheHistory)
{
    ShowWithProgramPanes({ 1000, 900 }); // the item editor takes the new items
    TZelvDoc *doc = FModule->AktZelvDoc();
    const auto lines = [doc] {
        int count = 0;
        for (int i = 0; i < doc->ItemPlatte()->Count(); ++i)
            count += dynamic_cast<TItemLine *>(doc->ItemPlatte()->Items(i)) != nullptr;
        return count;
    };
    for (int i = 0; i < 2; ++i) { // two undoable steps: new items edited and accepted
        auto line = std::make_unique<TItemLine>();
        line->P1().SetRef({ 100.0 * (i + 1), 0, 0 });
        FModule->EditNewItem(std::move(line));
        FModule->PostEditItem();
    }
    ASSERT_EQ(lines(), 2);
    QAction *undo = FModule->Action(QStringLiteral("ActUndo"));
    QAction *redo = FModule->Action(QStringLiteral("ActRedo"));
    FWindow->activateWindow();
    QApplication::setActiveWindow(FWindow.get());
    // Pressed quickly: no idle update of the window's commands comes between the keys.
    const auto press = [this](Qt::Key Key) {
        QTest::keyClick(FWindow.get(), Key, Qt::ControlModifier);
    };
    FWindow->UpdateNow();
    struct Step {
        Qt::Key Key;
        int Lines;
        bool Undo;
        bool Redo;
    };
    const Step steps[] = {
        { Qt::Key_Z, 1, true, true }, { Qt::Key_Z, 0, false, true }, // the history's start
        { Qt::Key_Z, 0, false, true }, { Qt::Key_Z, 0, false, true }, // ignored
        { Qt::Key_Y, 1, true, true }, { Qt::Key_Y, 2, true, false }, // its end
        { Qt::Key_Y, 2, true, false }, { Qt::Key_Y, 2, true, false }, // ignored
        { Qt::Key_Z, 1, true, true }, { Qt::Key_Y, 2, true, false },
    };
    int n = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(++n);
        press(s.Key);
        EXPECT_EQ(lines(), s.Lines);
        EXPECT_EQ(undo->isEnabled(), s.Undo);
        EXPECT_EQ(redo->isEnabled(), s.Redo);
    }
}

// Undo with several items selected in the structure tree: the undo reloads the whole
// tree, the rows of the old items go, and their selection must not reach the document
// (it named freed items, and the next selection crashed the editor). As the user does
// it: a document opened, two lines added, "Struktur anzeigen", the first line clicked,
// the last one Shift+clicked, Ctrl+Z pressed past the start of the history.
TEST_F(EditorWindowTest, UndoWithSeveralRowsSelectedInTheStructureTree)
{
    ShowWithProgramPanes({ 1200, 900 });
    const QString file = DataDir() + QStringLiteral("/Linien.ldf");
    {
        auto doc = TZelvDoc::CreateInterfaced();
        doc->ItemPlatte()->SetSize(600, 400, 19);
        for (int i = 0; i < 3; ++i) {
            auto line = std::make_unique<TItemLine>();
            line->P0().SetRef({ 0, 50.0 * (i + 1), 0 });
            line->P1().SetRef({ 500, 50.0 * (i + 1), 0 });
            doc->AddItem(std::move(line), nullptr);
        }
        ASSERT_TRUE(doc->SaveToFile(file));
    }
    FModule->LoadFromFile(file);
    TZelvDoc *doc = FModule->AktZelvDoc();
    ASSERT_EQ(doc->ItemPlatte()->Count(), 3);
    for (int i = 0; i < 2; ++i) { // two undoable steps
        auto line = std::make_unique<TItemLine>();
        line->P1().SetRef({ 100.0 * (i + 1), 300, 0 });
        FModule->EditNewItem(std::move(line));
        FModule->PostEditItem();
    }
    ASSERT_EQ(doc->ItemPlatte()->Count(), 5);
    QAction *show = FWindow->findChild<QAction *>(QStringLiteral("ActShowStructure"));
    ASSERT_NE(show, nullptr);
    show->trigger();
    QCoreApplication::processEvents();
    auto *pane = FWindow->findChild<TFrEditorStructure *>();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isVisible());
    QTreeView *tree = pane->Tree();
    TEditorStructureModel &model = *pane->Model();
    ASSERT_EQ(model.rowCount(model.index(0, 0)), 5);
    // The rows as the tree shows them now (an undo rebuilds the tree).
    const auto click = [&](int Row, Qt::KeyboardModifiers Keys) {
        const QModelIndex row = model.index(Row, 0, model.index(0, 0));
        tree->scrollTo(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Keys, tree->visualRect(row).center());
    };
    click(0, Qt::NoModifier);
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(doc->SelectList().Count(), 5);
    FWindow->activateWindow();
    QApplication::setActiveWindow(FWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    // The commands' states as the idle update leaves them (under load it may not have
    // come since the edits, and a disabled undo takes no key).
    FWindow->UpdateNow();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(FWindow.get(), Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // Nothing of the old tree is held: the selection is empty or names items of
        // the document as it is now.
        for (int k = 0; k < doc->SelectList().Count(); ++k)
            EXPECT_EQ(doc->ItemPlatte()->IndexOf(doc->SelectList().Items(k)) >= 0, true);
    }
    EXPECT_EQ(doc->ItemPlatte()->Count(), 3);
    // The tree shows the document and selects again as before.
    ASSERT_EQ(model.rowCount(model.index(0, 0)), 3);
    click(0, Qt::NoModifier);
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(doc->SelectList().Count(), 3);
    QTest::keyClick(FWindow.get(), Qt::Key_Y, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->ItemPlatte()->Count(), 4);
}

// At a 1280-pixel wide screen every toolbar of the editor (the window's five, the
// graphic's construction and snap bars) shows all its buttons: none is hidden behind the
// overflow mark, in German and in English. At 800 pixels high the bars across are
// checked; the snap bar standing down the drawing needs the drawing's height (eleven
// 33-pixel buttons), which it has at 1024.
TEST_F(EditorWindowTest, EveryToolbarButtonShowsAt1280Pixels)
{
    const auto check = [this](bool Across) {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        int bars = 0;
        for (QToolBar *bar : FWindow->findChildren<QToolBar *>()) {
            if (!bar->isVisibleTo(FWindow.get()) || (Across && bar->orientation() != Qt::Horizontal))
                continue;
            ++bars;
            SCOPED_TRACE(bar->objectName().toStdString());
            const auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_FALSE(overflow && overflow->isVisible());
            for (QAction *a : bar->actions())
                if (a->isVisible() && !a->isSeparator()) {
                    const QWidget *button = bar->widgetForAction(a);
                    EXPECT_TRUE(button && button->isVisible()) << a->objectName().toStdString();
                }
        }
        EXPECT_GE(bars, Across ? 6 : 7);
        EXPECT_LE(FWindow->width(), 1280);
    };
#ifdef OV_LANGUAGE_DIR
    TLanguageTestSession session;
#endif
    for (const int height : { 800, 1024 }) {
        ShowWithProgramPanes({ 1280, height });
        SCOPED_TRACE(height);
        {
            SCOPED_TRACE("German");
            check(height < 1024);
        }
#ifdef OV_LANGUAGE_DIR
        session.English();
        {
            SCOPED_TRACE("English");
            check(height < 1024);
        }
        session.German();
#endif
    }
}

// In a 1280-pixel window the NC code pane opens as wide as it asks: for its longest line
// (up to half the window) when a program came while it was closed, otherwise the width
// the user last gave it, wide or narrow. 782 pixels high is the window maximised on a
// 1280 x 800 screen under a title bar: there the panel data stand beside the drawing and
// give way while the program shows, and come back when the pane goes.
TEST_F(EditorWindowTest, TheNcCodePaneOpensAsWideAsItAsksAt1280Pixels)
{
    for (const int height : { 800, 782 }) {
        SCOPED_TRACE(height);
        ShowWithProgramPanes({ 1280, height });
        auto *pane = FWindow->findChild<TFrNcCodeViewer *>();
        ASSERT_NE(pane, nullptr);
        const auto settle = [] {
            for (int i = 0; i < 4; ++i)
                QCoreApplication::processEvents();
        };
        // The sample installation's palette: one row of six buttons makes it 365 pixels wide.
        auto *palette = FWindow->findChild<TFrEditorPalette *>();
        ASSERT_NE(palette, nullptr);
        palette->LoadPalette(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Orvano.plt"));
        settle();
        auto *panelData = FWindow->findChild<TFrEditorPanel *>();
        ASSERT_NE(panelData, nullptr);
        EXPECT_EQ(FWindow->PanelBottomInLeft(), height < 800);
        // A tool change with its comment, as the sample machine's programs have them.
        const QString line
            = QStringLiteral("N216 OV_CHANGETOOLPOS(3,-1,30,2,3,4000,0,2,-73.068,450,0); Saegeblatt 300");
        pane->SetNcCode(QStringLiteral("N10 G0\n") + line + QStringLiteral("\nN20 M30\n"));
        FWindow->SetNcCodeVisible(true);
        settle();
        ASSERT_TRUE(pane->isVisible());
        EXPECT_GE(pane->width(), pane->LastWidth() - 2);
        // Whole, or cut only where the drawing keeps its half.
        if (pane->LastWidth() < FWindow->width() / 2 - 8)
            EXPECT_EQ(pane->NcView()->horizontalScrollBar()->maximum(), 0) << pane->width();
        else
            EXPECT_GE(pane->width(), FWindow->width() / 2 - 8);

        for (const int width : { 420, 220 }) {
            SCOPED_TRACE(width);
            FWindow->SetNcCodeVisible(false);
            settle();
            EXPECT_TRUE(panelData->isVisible());
            pane->SetLastWidth(width);
            FWindow->SetNcCodeVisible(true);
            settle();
            EXPECT_NEAR(pane->width(), width, 8);
        }
        FWindow->SetNcCodeVisible(false);
        settle();
        EXPECT_TRUE(panelData->isVisible());
    }
}

// The panel data's length fields ask for room for a board's length as they show it and
// get it from the pane, below the drawing and beside it (a window below 800 pixels
// high), at 1280 and 1600 pixels wide; squeezed harder they shrink rather than widen
// the window.
TEST_F(EditorWindowTest, ThePanelLengthFieldsGetRoomForABoardsLength)
{
    const QString sample = TLengthEdit::SampleText();
    EXPECT_EQ(sample.size(), 8) << sample.toStdString(); // "2800.000", "110.2362"
    const QSize sizes[] = { { 1280, 800 }, { 1280, 760 }, { 1600, 1000 } };
    for (const QSize &size : sizes) {
        SCOPED_TRACE(size.width() * 10000 + size.height());
        ShowWithProgramPanes(size);
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        auto *pane = FWindow->findChild<TFrEditorPanel *>();
        ASSERT_NE(pane, nullptr);
        for (const char *name : { "FldDX", "FldDY", "FldDZ", "FldOfsX", "FldOfsY", "FldOfsZ",
                 "FldSafe0", "FldSafe1", "FldSafe2", "FldSafe3", "FldSafe4", "FldSafe5" }) {
            SCOPED_TRACE(name);
            auto *field = qobject_cast<TLengthEdit *>(pane->Field(QString::fromLatin1(name)));
            ASSERT_NE(field, nullptr);
            EXPECT_GE(field->width(), field->sizeHint().width());
            // The text area inside the frame holds the sample whole.
            QStyleOptionFrame frame;
            frame.initFrom(field);
            frame.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field);
            frame.rect = QRect(QPoint(), field->sizeHint());
            const QRect text = field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field);
            EXPECT_GE(text.width() - 4, field->fontMetrics().horizontalAdvance(sample));
            EXPECT_LT(field->minimumSizeHint().width(), field->sizeHint().width() / 2);
        }
        EXPECT_LE(FWindow->width(), size.width());
    }
}

// The editor filling its screen keeps within it while item frames open and their pages
// are turned: a frame taller than its pane scrolls (the contour start's "Technologie"
// page grew the window past the screen before); the same for a line's frame.
TEST_F(EditorWindowTest, TheWindowHeightStaysWithinTheScreenWithItemFramesOpen)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    ShowWithProgramPanes(screen);
    std::vector<std::unique_ptr<TItemBase>> items;
    items.push_back(std::make_unique<TItemKontur>());
    items.push_back(std::make_unique<TItemLine>());
    for (std::unique_ptr<TItemBase> &item : items) {
        const QString name = item->ItemClassName();
        SCOPED_TRACE(name.toStdString());
        FModule->EditNewItem(std::move(item));
        QCoreApplication::processEvents();
        ASSERT_EQ(FModule->EditMode(), 1);
        const QList<QTabBar *> bars = FWindow->ItemsPane()->findChildren<QTabBar *>();
        const int pages = bars.isEmpty() ? 1 : bars.first()->count();
        for (int page = 0; page < pages; ++page) {
            if (!bars.isEmpty())
                bars.first()->setCurrentIndex(page);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            EXPECT_LE(FWindow->height(), screen.height()) << "page " << page;
            EXPECT_LE(FWindow->width(), screen.width()) << "page " << page;
        }
        FModule->CancelEditItem();
    }
}

// Del deletes where the user is: the selected items in the structure tree, the current
// variable in the variables grid; the menu's "Löschen" shows the key.
TEST_F(EditorWindowTest, DelDeletesInTheStructureTreeAndTheVariablesGrid)
{
    ShowWithProgramPanes({ 1000, 900 });
    EXPECT_EQ(FModule->Action(QStringLiteral("ActObjDelete"))->shortcut(), QKeySequence(QKeySequence::Delete));
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));

    // The tree.
    auto line = std::make_unique<TItemLine>();
    line->P1().SetRef({ 100, 0, 0 });
    TItemBase *added = FModule->AktDoc()->AddItem(std::move(line), nullptr);
    FModule->AktDoc()->SelectItem(added);
    FWindow->SetStructureVisible(true);
    QCoreApplication::processEvents();
    auto *structure = FWindow->findChild<TFrEditorStructure *>();
    ASSERT_NE(structure, nullptr);
    structure->Tree()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), structure->Tree());
    QTest::keyClick(structure->Tree(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(FModule->AktZelvDoc()->ItemPlatte()->IndexOf(added), -1);

    // The grid, in the variables window.
    FWindow->SetVariablesVisible(true);
    auto *variables = qobject_cast<TEditorVariablesForm *>(FWindow->VariablesWindow());
    ASSERT_NE(variables, nullptr);
    TFrEditVariable *frame = variables->FrEditVarLocal();
    ASSERT_NE(frame->VariableList(), nullptr);
    TVariableList &list = *frame->VariableList();
    list.Add(QStringLiteral("A"), QStringLiteral("1"), QString());
    list.Add(QStringLiteral("B"), QStringLiteral("2"), QString());
    QCoreApplication::processEvents();
    variables->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(variables));
    frame->Grid()->setFocus();
    frame->Grid()->setCurrentCell(list.IndexOf(QStringLiteral("A")), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), frame->Grid());
    QTest::keyClick(frame->Grid(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.IndexOf(QStringLiteral("A")), -1);
    EXPECT_NE(list.IndexOf(QStringLiteral("B")), -1);
    FWindow->SetVariablesVisible(false);
}

// The window's own message boxes show a failure with the error icon: a file that cannot
// be loaded (a text file named as a document) and a document that cannot be saved (into
// a folder that is not there).
TEST_F(EditorWindowTest, FailuresAreShownWithTheErrorIcon)
{
    FWindow.reset();
    FModule->SetMessages(nullptr);
    FWindow = std::make_unique<TOrvanoEditor>(*FModule, *FHandler);
    FWindow->show();
    QCoreApplication::processEvents();
    ASSERT_NE(FModule->Messages(), nullptr);
    FModule->AktDoc()->ClearModified(); // no question before the load
    const QString text = DataDir() + QStringLiteral("/liste.ldf");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Holz, Leim, Schrauben\n");
    }
    struct TShown {
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        QString Text;
    };
    const struct {
        const char *Road;
        std::function<void()> Run;
        const char *Told;
    } cases[] = {
        { "load", [&] { FModule->LoadFromFile(text); }, "konnte nicht geladen werden" },
        { "save", [&] { FModule->SaveAs(Path("fehlt/ordner/neu.ldf")); }, "konnte nicht gespeichert werden" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Road);
        std::vector<TShown> shown;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown.push_back({ box->icon(), box->text() });
                box->done(QMessageBox::Ok);
            }
        });
        closer.start();
        c.Run();
        closer.stop();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Icon, QMessageBox::Critical);
        EXPECT_TRUE(shown[0].Text.contains(QLatin1String(c.Told))) << shown[0].Text.toStdString();
    }
}

// On the small operator panel (1024 x 768) the drawing keeps a third of the window's
// width with the structure tree or the NC code beside it: the palette (whose pages
// scroll their buttons) and the side pane give way, the panel data beside the drawing
// keeps its fields wide enough for a board's length, and every pane lies within the window.
TEST_F(EditorWindowTest, OnTheSmallPanelTheDrawingKeepsAThirdWithASidePaneOpen)
{
    ShowWithProgramPanes({ 1024, 768 });
    auto *palette = FWindow->findChild<TFrBasePalette *>();
    ASSERT_NE(palette, nullptr);
    QWidget *page = palette->PageCount() > 0 ? palette->Page(0) : palette->AddPage();
    for (const char *caption : { "Dübel 8", "Loch 5", "Topf 35", "Durch 8", "Reihe 5", "Kante 8" })
        palette->AddActionButton(page, new QAction(QString::fromUtf8(caption), palette));
    auto *panel = FWindow->findChild<TFrEditorPanel *>();
    ASSERT_NE(panel, nullptr);
    const auto settle = [] {
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
    };
    const struct {
        const char *Name;
        void (TOrvanoEditor::*Show)(bool);
    } cases[] = { { "Struktur", &TOrvanoEditor::SetStructureVisible }, { "NC-Code", &TOrvanoEditor::SetNcCodeVisible } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        (FWindow.get()->*c.Show)(true);
        settle();
        ASSERT_EQ(FWindow->width(), 1024);
        EXPECT_GE(FWindow->Graphic().PaintBox()->width(), FWindow->width() / 3);
        const QRect window = FWindow->rect();
        for (const char *name : { "FrEditorPalette", "CodePanel", "PanelBottom" }) {
            auto *pane = FWindow->findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(pane, nullptr) << name;
            EXPECT_TRUE(pane->isVisible()) << name;
            EXPECT_GE(pane->width(), pane->minimumSizeHint().width()) << name;
            EXPECT_TRUE(window.contains(QRect(pane->mapTo(FWindow.get(), QPoint()), pane->size()))) << name;
        }
        for (const char *name : { "FldDX", "FldDY", "FldDZ", "FldSafe3" }) {
            const QLineEdit *field = panel->Field(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << name;
            EXPECT_GE(field->width(), field->sizeHint().width()) << name;
        }
    }
}

// The side pane gives way to the drawing on the small panel only for as long as the window
// is narrow: in a wider window it has the width the user gave it again, and that width,
// not the narrowed one, is what the pane keeps when hidden and what the settings keep for
// the next window.
TEST_F(EditorWindowTest, TheSidePaneKeepsTheUsersWidthWhileItGivesWayOnTheSmallPanel)
{
    const int users = 360;
    const auto settle = [] {
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
    };
    ShowWithProgramPanes({ 1024, 768 });
    TFrBaseEditorFrame *pane = FWindow->SidePanes().Pane(TEditorSidePane::Structure);
    ASSERT_NE(pane, nullptr);
    pane->SetLastWidth(users);
    FWindow->SetStructureVisible(true);
    settle();
    ASSERT_LT(pane->width(), users - 8); // narrowed for the drawing
    EXPECT_GE(FWindow->Graphic().PaintBox()->width(), FWindow->width() / 3);
    TMemIniFile saved(QString {});
    FWindow->SaveFormState(saved);
    EXPECT_EQ(saved.ReadInteger(pane->StateSection(), QStringLiteral("LastWidth"), 0), users);

    FWindow->resize(1280, 800);
    settle();
    EXPECT_EQ(FWindow->size(), QSize(1280, 800));
    EXPECT_EQ(pane->width(), users);

    // Narrowed again and hidden there: shown again in the wide window, it is as wide as before.
    FWindow->resize(1024, 768);
    settle();
    EXPECT_LT(pane->width(), users - 8);
    FWindow->SetStructureVisible(false);
    settle();
    EXPECT_EQ(pane->LastWidth(), users);

    // A new window on the big screen, from the settings the small panel saved.
    saved.WriteInteger(QStringLiteral("TOrvanoEditor"), QStringLiteral("Width"), 1280);
    saved.WriteInteger(QStringLiteral("TOrvanoEditor"), QStringLiteral("Height"), 800);
    ShowWithProgramPanes({ 1280, 800 });
    pane = FWindow->SidePanes().Pane(TEditorSidePane::Structure);
    ASSERT_NE(pane, nullptr);
    FWindow->RestoreFormState(saved);
    FWindow->SetStructureVisible(true);
    settle();
    EXPECT_EQ(FWindow->size(), QSize(1280, 800));
    EXPECT_EQ(pane->width(), users);
}

// Strg+S right after closing the variables window saves: the editor's window takes the
// keys again at once (before, no window was active until the user clicked one, and the
// shortcut went nowhere). The offscreen platform hands the activation back by itself; on
// an X server without a window manager (the ctest entry that runs this test under Xvfb)
// nothing does, as on a desktop that leaves the focus where it falls. So the close is the
// user's click on the close button and the keys go where the platform sends them: to the window
// that has the focus.
TEST_F(EditorWindowTest, StrgSRightAfterClosingTheVariablesWindowSaves)
{
    ShowWithProgramPanes({ 1000, 900 });
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    const QString name = Path("A/Data/strg-s.ldf");
    ASSERT_TRUE(FModule->SaveAs(name));
    const QByteArray before = [&] {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    auto line = std::make_unique<TItemLine>();
    line->P1().SetRef({ 100, 0, 0 });
    FModule->AktDoc()->AddItem(std::move(line), nullptr);
    ASSERT_TRUE(FModule->AktDoc()->IsModified());

    FWindow->SetVariablesVisible(true);
    auto *variables = qobject_cast<TEditorVariablesForm *>(FWindow->VariablesWindow());
    ASSERT_NE(variables, nullptr);
    variables->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(variables));
    // The user works in the window for a while: the window system has settled on it.
    QTest::qWait(300);
    ASSERT_EQ(QGuiApplication::focusWindow(), variables->windowHandle());

    auto *box = variables->findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    QPushButton *close = box->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(variables->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        close->mapTo(variables, close->rect().center()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(variables->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(FWindow.get(), 2000))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");

    QWindow *keys = QGuiApplication::focusWindow();
    ASSERT_NE(keys, nullptr) << "no window takes the keys";
    QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(FModule->AktDoc()->IsModified());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_NE(f.readAll(), before);
}
