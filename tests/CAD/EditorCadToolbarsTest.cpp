// The construction and snap toolbars of the editor graphic, driven as a programmer draws:
// buttons pressed with the mouse, points clicked on the drawing (snapped to element ends),
// the contour built from the drawn elements; the ticks, hints, Esc and the right button;
// one context menu per right click.

#include "CAD/DCadHandler.h"
#include "CAD/OvCadConstructors.h"
#include "Common/Gui/FStandardStatus.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvEditorCadToolbars.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "Editor/OvEditorSidePanes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{

class EditorCadToolbarsTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowBoard(1400, 1000, 800, 600);
        Graphic().Rescale();
        Settle();
    }
    TFrEditor3DGraphic &Graphic() { return FWindow->Graphic(); }
    TEditorCadToolbars &Bars() { return Graphic().CadToolbars(); }
    void Settle()
    {
        QCoreApplication::processEvents();
        Graphic().PaintBox()->repaint();
    }
    // A mouse click on the toolbar button of that handler action.
    void Press(const char *ActionName)
    {
        QAction *button = Bars().Button(QString::fromLatin1(ActionName));
        ASSERT_NE(button, nullptr) << ActionName;
        QWidget *w = (Bars().Constructors()->actions().contains(button) ? Bars().Constructors()
                                                                         : Bars().Modifier())
                         ->widgetForAction(button);
        ASSERT_NE(w, nullptr) << ActionName;
        ASSERT_TRUE(w->isVisible()) << ActionName;
        QTest::mouseClick(w, Qt::LeftButton);
        Settle();
    }
    // A click on the drawing at the pixel of the workpiece point (X, Y).
    void ClickAt(double X, double Y, Qt::MouseButton Button = Qt::LeftButton)
    {
        const QPoint at = Graphic().State().PixelPoint({ X, Y, 0 }).toPoint();
        QTest::mouseMove(Graphic().PaintBox(), at);
        QTest::mouseClick(Graphic().PaintBox(), Button, Qt::NoModifier, at);
        Settle();
    }
    // What the window system delivers for a double click: press, release, double click
    // (in place of the second press), release.
    void DoubleClick(QWidget *W, QPoint At)
    {
        QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, At);
        QTest::mouseDClick(W, Qt::LeftButton, Qt::NoModifier, At);
        QTest::mouseRelease(W, Qt::LeftButton, Qt::NoModifier, At);
        Settle();
    }
    std::vector<TItemKonturElement *> LooseElements()
    {
        std::vector<TItemKonturElement *> r;
        TItemBaseList *board = FModule->AktZelvDoc()->ItemPlatte();
        for (int i = 0; i < board->Count(); ++i)
            if (auto *e = dynamic_cast<TItemKonturElement *>(board->Items(i)))
                r.push_back(e);
        return r;
    }
};

#define EXPECT_XY_AT(P, X, Y)                                                                         \
    do {                                                                                           \
        const TVektor p_ = (P);                                                                    \
        EXPECT_NEAR(double(p_.x), (X), 1e-6);                                                      \
        EXPECT_NEAR(double(p_.y), (Y), 1e-6);                                                      \
    } while (0)

} // namespace

// One button per construction and per snap mode, in the handler's order, with its hint;
// the snap buttons are usable only while a construction runs.
TEST_F(EditorCadToolbarsTest, OneButtonPerConstructionAndSnapModeWithTheHandlersHints)
{
    EXPECT_EQ(Bars().Constructors()->objectName(), QStringLiteral("tlbConstructors"));
    EXPECT_EQ(Bars().Constructors()->windowTitle(), QStringLiteral("Konstruktion"));
    EXPECT_EQ(Bars().Modifier()->objectName(), QStringLiteral("tlbModifier"));
    EXPECT_EQ(Bars().Modifier()->windowTitle(), QStringLiteral("Fangfunktionen"));
    EXPECT_EQ(Bars().Modifier()->orientation(), Qt::Vertical);
    ASSERT_EQ(Bars().ConstructButtons().size(), FHandler->ConstructActions().size());
    ASSERT_EQ(Bars().ModifierButtons().size(), FHandler->ModifyActions().size());
    const char *constructs[] = { "ConLine2P", "ConArc3P", "ConArcMPP", "ConArcTPP", "ConLineTT",
        "ConGroove", "ConVB", "ConStart", "ConTrim1", "ConTrim2", "ConFillet", "ConParallel" };
    const char *snaps[] = { "ModDirect", "ModEnd", "ModCenter", "ModIntersect", "ModMid",
        "ModTangent", "ModLot", "ModAkt", "ModNew", "ModAbs", "ModRel", "ModPol" };
    for (size_t i = 0; i < std::size(constructs); ++i) {
        QAction *b = Bars().ConstructButtons()[i];
        EXPECT_EQ(b->objectName(), QString::fromLatin1(constructs[i]));
        EXPECT_EQ(b->toolTip(), FHandler->ConstructActions()[i].Hint);
        EXPECT_TRUE(b->isCheckable());
        EXPECT_FALSE(b->icon().isNull()) << constructs[i];
        EXPECT_TRUE(Bars().Constructors()->widgetForAction(b)->isVisible()) << constructs[i];
    }
    for (size_t i = 0; i < std::size(snaps); ++i) {
        QAction *b = Bars().ModifierButtons()[i];
        EXPECT_EQ(b->objectName(), QString::fromLatin1(snaps[i]));
        EXPECT_EQ(b->toolTip(), FHandler->ModifyActions()[i].Hint);
        EXPECT_FALSE(b->isCheckable());
        EXPECT_FALSE(b->isEnabled()) << snaps[i];
        EXPECT_GE(Bars().Modifier()->widgetForAction(b)->height(), 33);
    }
    Press("ActLine2P");
    for (QAction *b : Bars().ModifierButtons())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

// A construction button is down while its construction runs: pressing another one moves
// the tick, pressing it again ends it, Esc and the right button step back and end it.
TEST_F(EditorCadToolbarsTest, TheButtonIsDownWhileItsConstructionRuns)
{
    QAction *line = Bars().Button(QStringLiteral("ActLine2P"));
    QAction *arc = Bars().Button(QStringLiteral("ActArc3P"));
    Press("ActLine2P");
    EXPECT_TRUE(line->isChecked());
    EXPECT_EQ(FWindow->Status().StatusPane->text(), QStringLiteral("Linie: Startpunkt"));
    Press("ActArc3P");
    EXPECT_FALSE(line->isChecked());
    EXPECT_TRUE(arc->isChecked());
    EXPECT_EQ(FWindow->Status().StatusPane->text(), QStringLiteral("Bogen: Startpunkt"));
    Press("ActArc3P");
    EXPECT_FALSE(arc->isChecked());
    EXPECT_EQ(FHandler->Construct(), nullptr);

    Press("ActArc3P");
    ClickAt(100, 100);
    EXPECT_EQ(FHandler->Construct()->CMode(), 1);
    QTest::keyClick(Graphic().PaintBox(), Qt::Key_Escape);
    EXPECT_EQ(FHandler->Construct()->CMode(), 0);
    EXPECT_TRUE(arc->isChecked());
    // The right button at the first step ends the construction and opens no menu.
    ClickAt(300, 300, Qt::RightButton);
    EXPECT_EQ(FHandler->Construct(), nullptr);
    EXPECT_FALSE(arc->isChecked());
    EXPECT_EQ(Graphic().State().State(), TEditorGraphicStateKind::Select);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The outline drawn by mouse alone: two lines and an arc through three points, each new
// element starting on the end of the last one by end-point snapping, a closing line, the
// contour start on the first line's start, then the elements grouped into that contour.
TEST_F(EditorCadToolbarsTest, AnOutlineDrawnWithTheButtonsAndEndPointSnapping)
{
    Press("ActLine2P");
    ClickAt(100, 100);
    ClickAt(500, 100);
    Press("ActModEndPoint"); // snap onto the end of the first line, clicked 4 mm off
    EXPECT_EQ(FHandler->Cursor(), 2);
    ClickAt(496, 103);
    ClickAt(500, 300);
    Press("ActArc3P");
    Press("ActModEndPoint");
    ClickAt(502, 297);
    ClickAt(300, 400);
    ClickAt(100, 300);
    Press("ActLine2P");
    Press("ActModEndPoint");
    ClickAt(103, 302);
    Press("ActModEndPoint");
    ClickAt(101, 104);
    Press("ActLine2P"); // the button up again ends the construction
    EXPECT_EQ(FHandler->Construct(), nullptr);

    std::vector<TItemKonturElement *> drawn = LooseElements();
    ASSERT_EQ(drawn.size(), 4u);
    // Direct clicks land within a pixel of the aimed point; every snapped start is exactly
    // the end it was snapped to, so the four elements form a closed chain.
    const TVektor corners[] = { { 100, 100, 0 }, { 500, 100, 0 }, { 500, 300, 0 }, { 100, 300, 0 } };
    const double pixel = 2 / double(Graphic().RealWorld().Screen().Scale());
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(double(drawn[i]->PStart().Ref().x), corners[i].x, pixel);
        EXPECT_NEAR(double(drawn[i]->PStart().Ref().y), corners[i].y, pixel);
        const TVektor end = drawn[i]->PEnd().Ref();
        const TVektor next = drawn[(i + 1) % 4]->PStart().Ref();
        EXPECT_XY_AT(end, double(next.x), double(next.y));
    }
    auto *arc = dynamic_cast<TItemArc *>(drawn[2]);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(double(arc->ArcDef3().PMid().Ref().x), 300, pixel);
    EXPECT_NEAR(double(arc->ArcDef3().PMid().Ref().y), 400, pixel);

    // The contour start snaps onto the first line's start and takes the line.
    Press("ActContourStart");
    ClickAt(104, 98);
    Press("ActContourStart");
    TItemBaseList *board = FModule->AktZelvDoc()->ItemPlatte();
    TItemKontur *contour = nullptr;
    for (int i = 0; i < board->Count(); ++i)
        if (auto *k = dynamic_cast<TItemKontur *>(board->Items(i)))
            contour = k;
    ASSERT_NE(contour, nullptr);
    EXPECT_XY_AT(contour->Position().Ref(), double(drawn[0]->PStart().Ref().x),
        double(drawn[0]->PStart().Ref().y));
    ASSERT_EQ(contour->Count(), 1);
    EXPECT_EQ(contour->Items(0), drawn[0]);

    // The rest joins it: select the contour and the loose elements, group.
    IEditableZelvDoc *doc = FModule->AktDoc();
    doc->SelectItem(contour);
    for (size_t i = 1; i < drawn.size(); ++i)
        doc->SelectItem(drawn[i]);
    // The action follows the selection with the window's idle update.
    FModule->UpdateActions();
    QAction *group = FModule->Action(QStringLiteral("ActObjGroup"));
    ASSERT_TRUE(group->isEnabled());
    group->trigger();
    ASSERT_EQ(contour->Count(), 4);
    EXPECT_TRUE(LooseElements().empty());
    for (int i = 0; i < 4; ++i) {
        auto *e = dynamic_cast<TItemKonturElement *>(contour->Items(i));
        ASSERT_NE(e, nullptr);
        auto *next = dynamic_cast<TItemKonturElement *>(contour->Items((i + 1) % 4));
        EXPECT_XY_AT(e->PEnd().Ref(), next->PStart().Ref().x, next->PStart().Ref().y);
    }
    EXPECT_TRUE(FQuiet.Messages.isEmpty()) << FQuiet.Messages.join(QLatin1Char('\n')).toStdString();
}

// Outside a construction a right click opens the editor's menu only, never the view's own
// as well.
TEST_F(EditorCadToolbarsTest, ARightClickOpensOneContextMenu)
{
    EXPECT_EQ(Graphic().PaintBox()->contextMenuPolicy(), Qt::NoContextMenu);
    int shown = 0;
    for (QMenu *menu : FWindow->findChildren<QMenu *>())
        QObject::connect(menu, &QMenu::aboutToShow, [&shown] { ++shown; });
    QObject::connect(&FModule->GraphicPopupMenu(), &QMenu::aboutToShow, [&shown] { ++shown; });
    const QPoint at = Graphic().PaintBox()->rect().center();
    QTest::mousePress(Graphic().PaintBox(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(Graphic().PaintBox(), Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, Graphic().PaintBox()->mapToGlobal(at));
    QApplication::sendEvent(Graphic().PaintBox(), &e);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    FModule->GraphicPopupMenu().close();
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// A double click on an item opens it for editing with "OK" usable, in the graphic and in
// the structure tree alike (as right click > "Bearbeiten" does).
TEST_F(EditorCadToolbarsTest, ADoubleClickOpensTheItemForEditingInTheGraphicAndTheTree)
{
    FWindow.reset();
    RegisterEditorPanes();
    FWindow = std::make_unique<TOrvanoEditor>(*FModule, *FHandler);
    FWindow->resize(1400, 1000);
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    FWindow->SetStructureVisible(true);
    Graphic().Rescale();
    Settle();
    auto line = std::make_unique<TItemLine>();
    line->P0().SetRef({ 100, 100, 0 });
    line->P1().SetRef({ 500, 100, 0 });
    TItemBase *item = FModule->AktDoc()->AddItem(std::move(line), nullptr);
    Settle();
    QAction *ok = FModule->Action(QStringLiteral("ActItemAccept"));

    // Under load the window may still be laid out and drawn when the events arrive: each
    // step waits for what it checks.
    const QPoint at = Graphic().State().PixelPoint({ 300, 100, 0 }).toPoint();
    QTest::mouseMove(Graphic().PaintBox(), at);
    DoubleClick(Graphic().PaintBox(), at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FModule->EditMode() == 2; }, 10000));
    EXPECT_EQ(FModule->AktDoc()->EdItem(), item);
    FModule->UpdateActions();
    EXPECT_TRUE(ok->isEnabled());
    // The item stays in sight while it is edited (the view is smaller now, beside the item's
    // pane): the pixels across the line's middle differ from the bare board.
    const auto inked = [&] {
        Settle();
        const QImage shot = Graphic().PaintBox()->grab().toImage();
        const QRgb board = shot.pixel(Graphic().State().PixelPoint({ 300, 300, 0 }).toPoint());
        const QPoint middle = Graphic().State().PixelPoint({ 300, 100, 0 }).toPoint();
        int count = 0;
        for (int dy = -3; dy <= 3; ++dy)
            count += shot.pixel(middle + QPoint(0, dy)) != board ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return inked() > 0; }, 10000)) << "the edited line is not drawn";
    FModule->CancelEditItem();
    ASSERT_EQ(FModule->EditMode(), 0);

    auto *tree = FWindow->findChild<QTreeView *>();
    ASSERT_NE(tree, nullptr);
    FModule->AktDoc()->SetAktItem(item);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        Settle();
        return tree->currentIndex().isValid() && tree->isVisible();
    }, 10000));
    const QModelIndex index = tree->currentIndex();
    tree->scrollTo(index);
    Settle();
    const QPoint cell = tree->visualRect(index).center();
    DoubleClick(tree->viewport(), cell);
    EXPECT_TRUE(QTest::qWaitFor([&] { return FModule->EditMode() == 2; }, 10000));
    EXPECT_EQ(FModule->AktDoc()->EdItem(), item);
    FModule->UpdateActions();
    EXPECT_TRUE(ok->isEnabled());
    FModule->CancelEditItem();
    FWindow.reset();
    EditorPaneFactories() = {};
}

// Files dropped from a file manager onto the drawing are inserted into the shown document.
TEST_F(EditorCadToolbarsTest, FilesDroppedOntoTheDrawingAreInserted)
{
    auto source = TZelvDoc::CreateInterfaced();
    source->ItemPlatte()->SetSize(300, 200, 19);
    auto line = std::make_unique<TItemLine>();
    line->P0().SetRef({ 10, 20, 0 });
    line->P1().SetRef({ 110, 20, 0 });
    source->AddItem(std::move(line), nullptr);
    const QString file = Path("A/Data/dropped.ldf");
    ASSERT_TRUE(source->SaveToFile(file));

    TItemBaseList *board = FModule->AktZelvDoc()->ItemPlatte();
    const int before = board->Count();
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(file) });
    QWidget *target = Graphic().PaintBox();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    ASSERT_GT(board->Count(), before);
    std::vector<TItemLine *> lines;
    std::function<void(TItemBaseList *)> collect = [&](TItemBaseList *List) {
        for (int i = 0; i < List->Count(); ++i) {
            if (auto *l = dynamic_cast<TItemLine *>(List->Items(i)))
                lines.push_back(l);
            else if (auto *sub = dynamic_cast<TItemBaseList *>(List->Items(i)))
                collect(sub);
        }
    };
    collect(board);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_XY_AT(lines[0]->P1().Ref(), 110, 20);
}

// When the item editor opens beside the drawing, the panel data pane keeps its rows.
TEST_F(EditorCadToolbarsTest, ThePanelDataPaneKeepsItsRowsWhileAnItemIsEdited)
{
    FWindow.reset();
    RegisterEditorPanes();
    FWindow = std::make_unique<TOrvanoEditor>(*FModule, *FHandler);
    FWindow->resize(1400, 900);
    FWindow->show();
    Settle();
    QWidget *pane = FWindow->PanelDataPane();
    ASSERT_NE(pane, nullptr);
    FModule->EditNewItem(std::make_unique<TItemLine>());
    Settle();
    ASSERT_EQ(FModule->EditMode(), 1);
    ASSERT_TRUE(FWindow->ItemsPane()->isVisible());
    EXPECT_GE(pane->height(), pane->minimumSizeHint().height());
    for (QLineEdit *field : pane->findChildren<QLineEdit *>()) {
        if (field->isVisible()) {
            EXPECT_GE(field->height(), field->minimumSizeHint().height())
                << field->objectName().toStdString();
        }
    }
    FModule->CancelEditItem();
    FWindow.reset();
    EditorPaneFactories() = {};
}
