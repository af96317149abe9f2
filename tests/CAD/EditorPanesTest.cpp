// The editor window's panes from the registered pane factories: each pane reaches the
// editor module while the window is connected, the three side panes share one panel and
// exclude each other (the NC code pane starts generation, the panel takes the width the
// pane had), the item editor pane hides the panel while it edits, tabs stay put while an
// item is edited or the NC code shows, and the module forgets the panes with the window.

#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/OvEditorSidePanes.h"
#include "Editor/RNcCodeViewer.h"
#include "Editor/REditorItems.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"

#include "Common/EkInifilesExt.h"

#include <QApplication>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace
{

class EditorPanesTree : public TFrBaseEditorFrame, public virtual IEditorStructure
{
public:
    explicit EditorPanesTree(QWidget *Parent)
        : TFrBaseEditorFrame(Parent, 200)
    {
    }
    void RebuildStructure() override { ++Rebuilt; }
    void SetStructureUpdating(bool) override { }
    int Rebuilt = 0;
};

class EditorPanesItems : public QWidget, public virtual IItemEditor
{
public:
    using QWidget::QWidget;
    bool EditItem(TItemBase *Item) override { return Item != nullptr; }
    bool ItemEditorActive() const override { return FActive; }
    void SetItemEditorActive(bool Value) override { FActive = Value; }
    bool CanEdit(TItemBase *) const override { return true; }
    bool FActive = false;
};

class EditorPanesPanel : public QWidget, public virtual IPanelData
{
public:
    using QWidget::QWidget;
    void SetPanelItem(TItemPlatte *Item) override { Board = Item; }
    TItemPlatte *Board = nullptr;
};

class EditorPanesTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        TEditorPaneFactories &f = EditorPaneFactories();
        f.NcCode = [this](QWidget *W) {
            FNc = new TFrNcCodeViewer(W);
            FNc->SetLastWidth(320);
            return FNc;
        };
        f.Structure = [this](QWidget *W) { return FTree = new EditorPanesTree(W); };
        f.Nesting = [this](QWidget *W) { return FNesting = new TFrBaseEditorFrame(W, 400); };
        f.Items = [this](QWidget *W) { return FItems = new EditorPanesItems(W); };
        f.PanelData = [this](QWidget *W) { return FPanel = new EditorPanesPanel(W); };
        f.Variables = [](QWidget *W) {
            auto *w = new QWidget(W, Qt::Window);
            w->setObjectName(QStringLiteral("FormVariables"));
            return w;
        };
        MakeEditor();
        OpenWindow(1200, 900);
    }
    void TearDown() override
    {
        CloseEditor();
        EditorPaneFactories() = {};
        EditorWindowEnvTest::TearDown();
    }
    QWidget *CodePanel() const { return FWindow->findChild<QWidget *>(QStringLiteral("CodePanel")); }

    TFrNcCodeViewer *FNc = nullptr;
    EditorPanesTree *FTree = nullptr;
    TFrBaseEditorFrame *FNesting = nullptr;
    EditorPanesItems *FItems = nullptr;
    EditorPanesPanel *FPanel = nullptr;
};

} // namespace

TEST_F(EditorPanesTest, ThePanesReachTheModuleWhileTheWindowLives)
{
    EXPECT_EQ(FModule->NcCodeViewer(), FNc);
    EXPECT_EQ(FModule->EditorStructure(), FTree);
    EXPECT_EQ(FModule->ItemEditor(), FItems);
    EXPECT_EQ(FModule->PanelData(), FPanel);
    EXPECT_EQ(FPanel->Board, FModule->AktZelvDoc()->ItemPlatte());
    EXPECT_EQ(FWindow->ItemsPane(), FItems);
    // Switching tabs tells the structure tree.
    const int rebuilt = FTree->Rebuilt;
    FModule->AddDoc();
    EXPECT_GT(FTree->Rebuilt, rebuilt);
    EXPECT_EQ(FPanel->Board, FModule->AktZelvDoc()->ItemPlatte());
    FWindow.reset();
    EXPECT_EQ(FModule->NcCodeViewer(), nullptr);
    EXPECT_EQ(FModule->EditorStructure(), nullptr);
    EXPECT_EQ(FModule->ItemEditor(), nullptr);
    EXPECT_EQ(FModule->PanelData(), nullptr);
}

TEST_F(EditorPanesTest, SidePanesExcludeEachOtherAndKeepTheirWidths)
{
    QWidget *panel = CodePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(FWindow->CurrentEditorFrame(), nullptr);

    FWindow->SetStructureVisible(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FWindow->StructureVisible());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(FWindow->CurrentEditorFrame(), FTree);
    EXPECT_EQ(panel->width(), 200);

    // The NC code pane: generation starts (the pane is cleared first), the tree goes.
    FNc->SetNcCode(QStringLiteral("N10 (an old program)"));
    FWindow->WindowAction(QStringLiteral("ActShowNcCode"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(FNc->NcCodeLines().contains(QStringLiteral("N10 (an old program)")));
    EXPECT_TRUE(FWindow->NcCodeVisible());
    EXPECT_FALSE(FWindow->StructureVisible());
    EXPECT_FALSE(FTree->isVisible());
    EXPECT_EQ(FWindow->CurrentEditorFrame(), FNc);
    EXPECT_EQ(panel->width(), 320);
    EXPECT_EQ(FTree->LastWidth(), 200);

    FWindow->SetNestingMode(true);
    EXPECT_FALSE(FWindow->NcCodeVisible());
    EXPECT_EQ(FWindow->CurrentEditorFrame(), FNesting);
    // An item being edited hides the panel; the pane stays active.
    FItems->FActive = true;
    FWindow->UpdateNow();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(FWindow->NestingMode());
    FItems->FActive = false;
    FWindow->UpdateNow();
    EXPECT_TRUE(panel->isVisible());
    FItems->FActive = false;
    FWindow->SetNestingMode(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(FWindow->CurrentEditorFrame(), nullptr);

    EXPECT_FALSE(FWindow->VariablesVisible());
    FWindow->WindowAction(QStringLiteral("ActShowVariables"))->trigger();
    EXPECT_TRUE(FWindow->VariablesVisible());
}

// A pane the user widened comes back with that width after it was hidden, however it was
// hidden.
TEST_F(EditorPanesTest, APaneShownAgainHasTheWidthTheUserGaveIt)
{
    auto *splitter = FWindow->findChild<QSplitter *>(QStringLiteral("CodeSplitter"));
    ASSERT_NE(splitter, nullptr);
    const auto widen = [&](int Width) {
        const QList<int> sizes = splitter->sizes();
        splitter->setSizes({ Width, sizes.value(0) + sizes.value(1) - Width });
        QCoreApplication::processEvents();
    };
    FWindow->SetNestingMode(true);
    QCoreApplication::processEvents();
    ASSERT_EQ(CodePanel()->width(), 400); // its design width
    widen(650);
    ASSERT_EQ(FNesting->width(), 650);

    const std::pair<const char *, std::function<void()>> hides[] = {
        { "nesting mode off", [&] { FWindow->SetNestingMode(false); } },
        { "pane deactivated", [&] { FNesting->SetActive(false); } },
        { "tree shown, then hidden",
            [&] {
                FWindow->SetStructureVisible(true);
                FWindow->SetStructureVisible(false);
            } },
    };
    for (const auto &[name, hide] : hides) {
        SCOPED_TRACE(name);
        hide();
        QCoreApplication::processEvents();
        ASSERT_FALSE(CodePanel()->isVisible());
        FWindow->SetNestingMode(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(CodePanel()->width(), 650);
        EXPECT_EQ(FNesting->width(), 650);
    }

    // Saved hidden, the settings hold that width too.
    FWindow->SetNestingMode(false);
    TMemIniFile saved(QString {});
    FWindow->SaveFormState(saved);
    EXPECT_EQ(saved.ReadInteger(FNesting->StateSection(), QStringLiteral("LastWidth"), 0), 650);
}

TEST_F(EditorPanesTest, TabsStayWhileTheNcCodeShowsOrAnItemIsEdited)
{
    FModule->AddDoc();
    FModule->SetSelectedDocIndex(0);
    QCoreApplication::processEvents();
    struct Case {
        const char *Name;
        bool NcCode;
        bool Editing;
        int After;
    };
    for (const Case &c : { Case { "NC code shown", true, false, 0 }, Case { "item edited", false, true, 0 },
             Case { "free", false, false, 1 } }) {
        SCOPED_TRACE(c.Name);
        FModule->SetSelectedDocIndex(0);
        QCoreApplication::processEvents();
        FWindow->SetNcCodeVisible(c.NcCode);
        FItems->FActive = c.Editing;
        FWindow->Tabs().setCurrentIndex(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(FModule->SelectedDocIndex(), c.After);
        EXPECT_EQ(FWindow->Tabs().currentIndex(), c.After);
        FItems->FActive = false;
    }
    FWindow->SetNcCodeVisible(false);
}

// A document closes while the NC code pane shows its program, by each of the three ways
// the window offers; the pane goes with the closed tab.
TEST_F(EditorPanesTest, ADocumentClosesWhileTheNcCodeShows)
{
    const std::pair<const char *, std::function<void()>> closes[] = {
        { "Schließen", [&] { FModule->Action(QStringLiteral("ActFileClose"))->trigger(); } },
        { "Alle schließen", [&] { FModule->Action(QStringLiteral("ActFileCloseAll"))->trigger(); } },
        { "the tab's close button", [&] { Q_EMIT FWindow->Tabs().tabCloseRequested(FWindow->Tabs().currentIndex()); } },
    };
    for (const auto &[name, close] : closes) {
        SCOPED_TRACE(name);
        FModule->AddDoc();
        QCoreApplication::processEvents();
        const int before = FModule->OpenDocs().Count();
        ASSERT_GE(before, 2);
        FWindow->SetNcCodeVisible(true);
        QCoreApplication::processEvents();
        ASSERT_TRUE(FNc->NcCodeActive());
        close();
        QCoreApplication::processEvents();
        EXPECT_LT(FModule->OpenDocs().Count(), before);
        EXPECT_FALSE(FNc->NcCodeActive());
        EXPECT_FALSE(FWindow->NcCodeVisible());
        EXPECT_FALSE(CodePanel()->isVisible());
    }
}

// The window's placement and the side panes' last widths live in the settings file; the
// pane shown when saving keeps the width it has.
TEST_F(EditorPanesTest, PlacementAndPaneWidthsAreKeptInTheSettings)
{
    TMemIniFile ini(QString {});
    ini.WriteInteger(QStringLiteral("TOrvanoEditor"), QStringLiteral("Width"), 1100);
    ini.WriteInteger(QStringLiteral("TOrvanoEditor"), QStringLiteral("Height"), 850);
    ini.WriteInteger(FTree->StateSection(), QStringLiteral("LastWidth"), 240);
    FWindow->RestoreFormState(ini);
    QCoreApplication::processEvents();
    EXPECT_EQ(FWindow->geometry().size(), QSize(1100, 850));
    EXPECT_EQ(FTree->LastWidth(), 240);
    FWindow->SetStructureVisible(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(CodePanel()->width(), 240);

    // Widened by the user, then saved.
    auto *splitter = FWindow->findChild<QSplitter *>(QStringLiteral("CodeSplitter"));
    ASSERT_NE(splitter, nullptr);
    const QList<int> sizes = splitter->sizes();
    splitter->setSizes({ 300, sizes.value(0) + sizes.value(1) - 300 });
    QCoreApplication::processEvents();
    TMemIniFile saved(QString {});
    FWindow->SaveFormState(saved);
    // (The test panes share one section; the real ones are named by their classes.)
    EXPECT_EQ(FTree->LastWidth(), FTree->width());
    EXPECT_GT(FTree->width(), 240);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("TOrvanoEditor"), QStringLiteral("Width"), 0), 1100);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("TOrvanoEditor"), QStringLiteral("Height"), 0), 850);
    EXPECT_FALSE(saved.ReadBool(QStringLiteral("TOrvanoEditor"), QStringLiteral("Maximized"), true));
}

// The item editor pane's four buttons run the module's item actions.
TEST_F(EditorPanesTest, TheItemPaneButtonsRunTheModulesItemActions)
{
    FWindow.reset();
    EditorPaneFactories().Items = [](QWidget *W) { return new TFrEditorItems(W); };
    FWindow = std::make_unique<TOrvanoEditor>(*FModule, *FHandler);
    FWindow->show();
    auto *items = dynamic_cast<TFrEditorItems *>(FWindow->ItemsPane());
    ASSERT_NE(items, nullptr);
    TItemBaseList *board = FModule->AktZelvDoc()->ItemPlatte();
    const int before = board->Count();
    FModule->EditNewItem(std::make_unique<TItemLine>());
    ASSERT_EQ(FModule->EditMode(), 1);
    EXPECT_EQ(items->Button(2)->text(), "&Vorgabe");
    EXPECT_FALSE(items->Button(2)->isHidden());
    EXPECT_TRUE(items->Button(3)->isHidden());
    items->Button(1)->click(); // Abbruch
    EXPECT_EQ(FModule->EditMode(), 0);
    EXPECT_EQ(board->Count(), before);
    FModule->EditNewItem(std::make_unique<TItemLine>());
    FModule->UpdateActions();
    items->Button(0)->click(); // OK
    EXPECT_EQ(FModule->EditMode(), 0);
    EXPECT_EQ(board->Count(), before + 1);
}
