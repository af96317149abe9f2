// The job-list frames on the sample machine (four edges on two tables): the grid's size
// and cell editing, dropping a document from the file selection onto the drawing and the
// grid, clicking and double-clicking documents on the drawing, zooming the drawing and
// using it zoomed, the cursor over consoles dragged by hand, and "Teil auflegen" handing
// the selected file to the automatic placement.

#include "Common/EkLengUnit.h"
#include "Geometry/Gui/EkZoomler.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/Gui/OvJoblistDrawer.h"
#include "Joblist/Gui/OvJoblistView.h"
#include "Joblist/OvBarcode.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/OvTableControlImpl.h"
#include "JoblistTestEnv.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineSpecific/Gui/Screens/FrFileSelect.h"
#include "MachineSpecific/Gui/Screens/FrJobListGraphic.h"
#include "MachineSpecific/Gui/Screens/FrJobListGrid.h"
#include "MachineSpecific/Gui/Screens/JoblistDragData.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QToolBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

class JoblistFrames : public JoblistEnvTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        FTables.SetTableCount(2);
        FController = std::make_unique<TJoblistController>(Joblist(), &FTables);
        LengUnit().SetId(0);
    }
    void BeforeJoblistGoes() override
    {
        FController.reset();
        QLocale::setDefault(QLocale::system());
        LengUnit().SetId(0);
    }
    TItemPanel &Panel(int Edge) { return *Joblist().GetDocument(Edge)->ItemPanel(); }
    // The job list's drawing over that drawer, connected and shown at 800 x 400.
    void ShowGraphic(TFrJobListGraphic &Graphic, TJoblistDrawer &Drawer)
    {
        Graphic.SetJoblist(&Joblist(), FController.get(), &Drawer);
        Graphic.SetConnected(true);
        Graphic.resize(800, 400);
        Graphic.show();
    }

    // A point of the shown drawing over that edge (null when there is none).
    static QPoint PointOnEdge(TFrJobListGraphic &Graphic, int Edge)
    {
        Graphic.grab(); // the drawer's hit tests follow its last drawing
        for (int y = 0; y < Graphic.height(); y += 5)
            for (int x = 0; x < Graphic.width(); x += 5)
                if (Graphic.EdgeAt(QPoint(x, y)) == Edge)
                    return QPoint(x, y);
        return QPoint();
    }

    // The grid connected to the job list, its refusals gathered in FGridErrors, with the
    // sample side wall placed on zero point 1 (typed as "Seite").
    void ConnectGridWithSideWall(TFrJobListGrid &Grid)
    {
        Grid.SetJoblist(&Joblist(), FController.get());
        Grid.SetDocumentsFolder(DocDir());
        Grid.SetConnected(true);
        Grid.OnError = [this](const QString &Text) { FGridErrors << Text; };
        SampleCopy("Seitenwand.ldf", "Seite.ldf");
        Grid.EditCell(1, 1, "Seite");
    }

    TTableControl FTables;
    std::unique_ptr<TJoblistController> FController;
    QStringList FGridErrors;
};

TEST_F(JoblistFrames, GridRowsHeightAndCellEditing)
{
    ASSERT_EQ(Joblist().GetEdgeCount(), 4);
    TFrJobListGrid grid;
    grid.SetJoblist(&Joblist(), FController.get());
    grid.SetDocumentsFolder(DocDir());
    grid.SetConnected(true);
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.height(), 103);
    EXPECT_EQ(grid.Grid()->horizontalHeaderItem(2)->text(), "DX [mm]");
    grid.SetHeaders(",Name,DX [in],DY,DZ,OX,OY,OZ,±X,±Y,#,Info");
    EXPECT_EQ(grid.Grid()->horizontalHeaderItem(2)->text(), "DX [mm]");

    // A name typed into the document column places that document (found in the
    // documents folder); a document that is not there leaves the edge empty, and the
    // operator is told which file was missing.
    QStringList errors;
    grid.OnError = [&errors](const QString &Text) { errors << Text; };
    grid.EditCell(1, 1, "Fehlt.ldf");
    EXPECT_FALSE(Joblist().GetDocument(1));
    EXPECT_TRUE(grid.Grid()->item(0, 1)->text().isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QDir(DocDir()).filePath("Fehlt.ldf"))) << errors[0].toStdString();
    SampleCopy("Seitenwand.ldf", "Seite.ldf");
    grid.EditCell(1, 1, " Seite ");
    EXPECT_EQ(errors.size(), 1);
    ASSERT_TRUE(Joblist().GetDocument(1));
    EXPECT_EQ(grid.Grid()->item(0, 1)->text(), "Seite");
    const double dx = Panel(1).DX();

    // Letters leave the panel and the cell shows the value kept; a number in the
    // locale's form is taken in the length unit.
    grid.EditCell(1, 2, "abc");
    EXPECT_EQ(grid.Grid()->item(0, 2)->text(), LengUnit().FormatAsUnit(dx));
    EXPECT_DOUBLE_EQ(Panel(1).DX(), dx);
    QLocale::setDefault(QLocale(QLocale::German));
    grid.EditCell(1, 2, "700,5");
    EXPECT_DOUBLE_EQ(Panel(1).DX(), 700.5);
    LengUnit().SetId(1);
    grid.EditCell(1, 5, "2");
    EXPECT_DOUBLE_EQ(Panel(1).OX(), 50.8);
    LengUnit().SetId(0);
    QLocale::setDefault(QLocale::c());

    grid.EditCell(1, 8, "x");
    EXPECT_TRUE(Joblist().GetMirrorX(1));
    grid.ToggleMirror(1, 8);
    EXPECT_FALSE(Joblist().GetMirrorX(1));
    EXPECT_TRUE(grid.Grid()->item(0, 8)->text().isEmpty());
    grid.EditCell(1, 10, "3");
    grid.EditCell(1, 10, "drei");
    EXPECT_EQ(Joblist().GetCounter(1), 3);
    EXPECT_EQ(grid.Grid()->item(0, 10)->text(), "3");
    grid.EditCell(1, 11, "Kurz");
    EXPECT_EQ(Joblist().GetDocument(1)->ItemPlatte()->ShortComment(), "Kurz");

    // An edge of a table in production takes no edit: the row shows the job list again.
    FTables.SetActive(1, true);
    grid.EditCell(1, 2, "100");
    EXPECT_DOUBLE_EQ(Panel(1).DX(), 700.5);
    EXPECT_EQ(grid.Grid()->item(0, 2)->text(), LengUnit().FormatAsUnit(700.5));
    grid.RemoveDocument(1);
    EXPECT_TRUE(Joblist().GetDocument(1));
    FTables.SetActive(1, false);
    grid.RemoveDocument(1);
    EXPECT_FALSE(Joblist().GetDocument(1));
    EXPECT_TRUE(grid.Grid()->item(0, 1)->text().isEmpty());
    grid.SetConnected(false);
}

// Counts and panel sizes typed in the grid: a negative count, one above the bound and
// one that is no number are refused, as are sizes that are not above 0 and a document
// that is not there; the operator is told why, naming the zero point and the column as
// its header reads, and the cell shows the value kept. A size typed here is the placed
// part's: the edge keeps it for a new copy of the document.
TEST_F(JoblistFrames, GridRefusesCountsAndSizesOutOfBoundsAndShowsTheValueKept)
{
    TFrJobListGrid grid;
    ConnectGridWithSideWall(grid);
    QStringList &errors = FGridErrors;
    ASSERT_TRUE(Joblist().GetDocument(1));
    grid.EditCell(1, 10, "4");
    grid.EditCell(1, 2, "650");
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(Joblist().GetEdge(1)->Placement(1).Panel[0], 650.0);
    const QString edgeName = Joblist().GetEdge(1)->Name();
    ASSERT_TRUE(edgeName.startsWith("Nullpunkt")) << edgeName.toStdString();
    struct TEntry {
        const char *Text;
        bool Count; // taken as a count
        bool Size; // taken as a board length
    };
    const TEntry entries[] = {
        { "-3", false, false },
        { "0", true, false },
        { "1000000000", false, false },
        { "abc", false, false },
        { "-500", false, false },
        { "812", true, true },
    };
    for (const TEntry &e : entries) {
        SCOPED_TRACE(e.Text);
        const int counter = Joblist().GetCounter(1);
        const double dx = Panel(1).DX();
        errors.clear();
        grid.EditCell(1, 10, e.Text);
        EXPECT_EQ(Joblist().GetCounter(1), e.Count ? QString(e.Text).toInt() : counter);
        EXPECT_EQ(grid.Grid()->item(0, 10)->text(), QString::number(Joblist().GetCounter(1)));
        EXPECT_EQ(errors.size(), e.Count ? 0 : 1);
        if (!e.Count) {
            // Named as the machine names it ("Nullpunkt 1"), the word said once.
            EXPECT_TRUE(errors.first().contains("Stückzahl")
                && errors.first().startsWith(edgeName + ", Spalte \"#\": "))
                << errors.first().toStdString();
        }

        errors.clear();
        grid.EditCell(1, 2, e.Text);
        EXPECT_DOUBLE_EQ(Panel(1).DX(), e.Size ? QString(e.Text).toDouble() : dx);
        EXPECT_EQ(grid.Grid()->item(0, 2)->text(), LengUnit().FormatAsUnit(Panel(1).DX()));
        EXPECT_EQ(errors.size(), e.Size ? 0 : 1);
        if (!e.Size) {
            EXPECT_TRUE(errors.first().startsWith(edgeName + ", Spalte \"DX [mm]\": "))
                << errors.first().toStdString();
        }
    }
    EXPECT_EQ(Joblist().GetEdge(1)->Placement(1).Panel[0], 812.0);
    // A document typed that is not there: the part stays, the column is named.
    errors.clear();
    grid.EditCell(1, 1, "Nichtda");
    EXPECT_EQ(QFileInfo(Joblist().GetDocument(1)->AktFileName()).fileName(), "Seite.ldf");
    EXPECT_EQ(grid.Grid()->item(0, 1)->text(), "Seite");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(edgeName + ", Spalte \"Name\": ")
        && errors.first().contains("Nichtda"))
        << errors.first().toStdString();
    grid.SetConnected(false);
}

// A row of a table that is switched on belongs to the run: a count, a size or a mirror
// typed there is not taken, nor is its part removed, the row shows what the run has, and the operator is told why
// (before, the cell went back without a word). Switched off, the same entry is taken.
TEST_F(JoblistFrames, GridTellsWhyARowOfATableInProductionKeepsItsValues)
{
    TFrJobListGrid grid;
    ConnectGridWithSideWall(grid);
    QStringList &errors = FGridErrors;
    ASSERT_TRUE(Joblist().GetDocument(1));
    const int table = Joblist().GetEdge(1)->TableIndex();
    const QString edgeName = Joblist().GetEdge(1)->Name();
    const double dx = Panel(1).DX();
    FTables.SetActive(table, true);
    struct TEntry {
        int Column;
        const char *Text;
        const char *Header;
    };
    for (const TEntry &e : { TEntry { 10, "3", "#" }, TEntry { 2, "500", "DX [mm]" }, TEntry { 8, "x", "±X" } }) {
        SCOPED_TRACE(e.Header);
        errors.clear();
        grid.EditCell(1, e.Column, e.Text);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().startsWith(edgeName + ", Spalte \"" + e.Header + "\": ")
            && errors.first().contains(QStringLiteral("Tisch %1 ist eingeschaltet").arg(table)))
            << errors.first().toStdString();
    }
    // Removing the part (Ctrl+Del) is refused the same way; the part stays.
    errors.clear();
    grid.RemoveDocument(1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(edgeName + ", Spalte \"Name\": ")
        && errors.first().contains(QStringLiteral("Tisch %1 ist eingeschaltet").arg(table)))
        << errors.first().toStdString();
    EXPECT_TRUE(Joblist().GetDocument(1));
    EXPECT_EQ(Joblist().GetCounter(1), 0);
    EXPECT_EQ(grid.Grid()->item(0, 10)->text(), "0");
    EXPECT_DOUBLE_EQ(Panel(1).DX(), dx);
    EXPECT_FALSE(Joblist().GetMirrorX(1));
    FTables.SetActive(table, false);
    errors.clear();
    grid.EditCell(1, 10, "3");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(Joblist().GetCounter(1), 3);
    grid.SetConnected(false);
}

// Saving the settings or restoring a backup reloads the machine: its zero points go and
// come back while the job list keeps its rows. The grid shows such a row empty (and takes
// no edit there) instead of asking the job list for a zero point it does not have.
TEST_F(JoblistFrames, GridFollowsTheMachineGoingAndComingBack)
{
    TFrJobListGrid grid;
    grid.SetJoblist(&Joblist(), FController.get());
    grid.SetConnected(true);
    ASSERT_EQ(grid.Grid()->rowCount(), 4);
    const QString name = grid.Grid()->item(1, 0)->text();
    ASSERT_FALSE(name.isEmpty());

    MachineHandler().SetMachine(nullptr);
    for (int edge = 1; edge <= Joblist().GetEdgeCount(); ++edge) {
        SCOPED_TRACE(edge);
        ASSERT_FALSE(Joblist().GetEdge(edge));
        grid.EditCell(edge, 10, "3"); // refused: no zero point
        grid.ToggleMirror(edge, 8);
        EXPECT_TRUE(grid.Grid()->item(edge - 1, 10)->text().isEmpty());
    }

    MachineHandler().SetMachine(Machine());
    ASSERT_EQ(Joblist().GetEdgeCount(), 4);
    EXPECT_EQ(grid.Grid()->rowCount(), 4);
    EXPECT_EQ(grid.Grid()->item(1, 0)->text(), name);
    EXPECT_EQ(grid.Grid()->item(1, 10)->text(), "0");
    grid.EditCell(2, 10, "3");
    EXPECT_EQ(Joblist().GetCounter(2), 3);
    grid.SetConnected(false);
}

TEST_F(JoblistFrames, FileSelectionDropsOntoDrawingAndGrid)
{
    SampleCopy("Seitenwand.ldf", "Seite.ldf");
    SampleCopy("Tischplatte.ldf", "Platte.ldf");
    WriteFile(QDir(DocDir()).filePath("notes.txt"), "x");
    TFrFileSelect files;
    files.SetJoblist(&Joblist(), FController.get());
    files.SetDefaults(DocDir(), QString());
    files.SetConnected(true);
    QStringList names;
    for (int i = 0; i < files.FileList()->count(); ++i)
        names << files.FileList()->item(i)->text();
    EXPECT_EQ(names, QStringList({ "Platte.ldf", "Seite.ldf" }));
    files.SelectFile("Seite.ldf");
    ASSERT_TRUE(FController->Preview());
    EXPECT_EQ(QFileInfo(FController->Preview()->AktFileName()).fileName(), "Seite.ldf");

    TJoblistDrawer drawer(Joblist(), Machine());
    TFrJobListGraphic graphic;
    ShowGraphic(graphic, drawer);
    const QPoint onEdge3 = PointOnEdge(graphic, 3);
    ASSERT_FALSE(onEdge3.isNull());

    ASSERT_TRUE(files.BeginDocumentDrag());
    EXPECT_TRUE(graphic.DropAt(onEdge3));
    files.EndDocumentDrag();
    ASSERT_TRUE(Joblist().GetDocument(3));
    EXPECT_EQ(QFileInfo(Joblist().GetDocument(3)->AktFileName()).fileName(), "Seite.ldf");
    // The file selection keeps its own copy of the file.
    EXPECT_NE(FController->Preview(), Joblist().GetDocument(3));

    // Onto the grid's row of edge 2; not onto an edge of a table in production.
    TFrJobListGrid grid;
    grid.SetJoblist(&Joblist(), FController.get());
    grid.SetConnected(true);
    grid.show();
    files.SelectFile("Platte.ldf");
    const QPoint row2(50, grid.Grid()->rowViewportPosition(1) + 5);
    ASSERT_TRUE(files.BeginDocumentDrag());
    EXPECT_TRUE(grid.DropAt(row2));
    files.EndDocumentDrag();
    ASSERT_TRUE(Joblist().GetDocument(2));
    EXPECT_EQ(grid.Grid()->item(1, 1)->text(), "Platte");
    FTables.SetActive(2, true);
    ASSERT_TRUE(files.BeginDocumentDrag());
    EXPECT_FALSE(graphic.DropAt(onEdge3));
    files.EndDocumentDrag();
    EXPECT_EQ(QFileInfo(Joblist().GetDocument(3)->AktFileName()).fileName(), "Seite.ldf");
    graphic.SetConnected(false);
    grid.SetConnected(false);
}

// A drag as the window system delivers it: entering at one point, moving to another and
// dropped there, each event through the application (which sends moves and the drop only
// to a widget that took the drag when it entered). True when the drop was taken.
bool DragAcross(QWidget &Target, QPoint Enter, QPoint Drop)
{
    std::unique_ptr<QMimeData> data(CreateJoblistDragData());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(Enter, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Target, &enter);
    QDragMoveEvent move(Drop, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Target, &move);
    QDropEvent drop(Drop, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Target, &drop);
    return drop.isAccepted();
}

// The operator's way in: a document dragged from the file list enters the drawing beside
// the tables (or the grid on a row it cannot take) before it reaches the zero point it is
// dropped on. That first refusal must not lose the drag.
TEST_F(JoblistFrames, ADragThatEntersWhereItCannotDropIsPlacedWhereItIsDropped)
{
    SampleCopy("Seitenwand.ldf", "Seite.ldf");
    SampleCopy("Tischplatte.ldf", "Platte.ldf");
    TFrFileSelect files;
    files.SetJoblist(&Joblist(), FController.get());
    files.SetDefaults(DocDir(), QString());
    files.SetConnected(true);

    TJoblistDrawer drawer(Joblist(), Machine());
    TFrJobListGraphic graphic;
    ShowGraphic(graphic, drawer);
    const QPoint onEdge3 = PointOnEdge(graphic, 3);
    ASSERT_FALSE(onEdge3.isNull());
    const QPoint besideTheTables(1, 1);
    ASSERT_EQ(graphic.EdgeAt(besideTheTables), 0);

    files.SelectFile("Seite.ldf");
    ASSERT_TRUE(files.BeginDocumentDrag());
    EXPECT_TRUE(DragAcross(graphic, besideTheTables, onEdge3));
    files.EndDocumentDrag();
    ASSERT_TRUE(Joblist().GetDocument(3));
    EXPECT_EQ(QFileInfo(Joblist().GetDocument(3)->AktFileName()).fileName(), "Seite.ldf");

    // The grid, entered on the row of a table in production, dropped on a row of the other.
    TFrJobListGrid grid;
    grid.SetJoblist(&Joblist(), FController.get());
    grid.SetConnected(true);
    grid.show();
    FTables.SetActive(2, true);
    files.SelectFile("Platte.ldf");
    QWidget &rows = *grid.Grid()->viewport();
    const QPoint row3(50, grid.Grid()->rowViewportPosition(2) + 5);
    const QPoint row1(50, grid.Grid()->rowViewportPosition(0) + 5);
    ASSERT_TRUE(files.BeginDocumentDrag());
    EXPECT_TRUE(DragAcross(rows, row3, row1));
    files.EndDocumentDrag();
    ASSERT_TRUE(Joblist().GetDocument(1));
    EXPECT_EQ(grid.Grid()->item(0, 1)->text(), "Platte");
    EXPECT_EQ(QFileInfo(Joblist().GetDocument(3)->AktFileName()).fileName(), "Seite.ldf");
    graphic.SetConnected(false);
    grid.SetConnected(false);
}

void SendMouse(QWidget &Target, QEvent::Type Type, QPointF Pos)
{
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(Type, Pos, Target.mapToGlobal(Pos), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&Target, &event);
}

// A click selects the document under the mouse, a double-click hands it for editing, and
// a press that moved the drag distance is a drag, not a click.
TEST_F(JoblistFrames, DrawingClickSelectsAndDoubleClickEditsTheDocument)
{
    SampleCopy("Seitenwand.ldf", "Seite.ldf");
    SampleCopy("Tischplatte.ldf", "Platte.ldf");
    const std::shared_ptr<IZelvDoc> side = Joblist().LoadDocument(QDir(DocDir()).filePath("Seite.ldf"));
    const std::shared_ptr<IZelvDoc> top = Joblist().LoadDocument(QDir(DocDir()).filePath("Platte.ldf"));
    ASSERT_TRUE(side && top);
    Joblist().SetDocument(1, side);
    Joblist().SetDocument(3, top);
    std::vector<std::shared_ptr<IZelvDoc>> edited;
    FController->OnEditDocument = [&](const std::shared_ptr<IZelvDoc> &Doc) { edited.push_back(Doc); };

    TJoblistDrawer drawer(Joblist(), Machine());
    TFrJobListGraphic graphic;
    ShowGraphic(graphic, drawer);
    graphic.grab();
    // The mouse works on the drawing frame's panel, in its coordinates.
    QWidget &view = *graphic.View()->PaintBox();
    const auto find = [&](const std::function<bool(QPointF)> &Fits) {
        for (int y = 0; y < view.height(); y += 4)
            for (int x = 0; x < view.width(); x += 4)
                if (Fits(QPointF(x, y)))
                    return QPointF(x, y);
        return QPointF(-1, -1);
    };
    const QPointF onSide = find([&](QPointF p) { return drawer.PartAt(p) == side; });
    const QPointF onTop = find([&](QPointF p) { return drawer.PartAt(p) == top; });
    const QPointF freeEdge4 = find([&](QPointF p) { return drawer.EdgeAt(p) == 4 && !drawer.PartAt(p); });
    const QPointF nothing = find([&](QPointF p) { return drawer.EdgeAt(p) == 0 && !drawer.PartAt(p); });
    for (const QPointF &p : { onSide, onTop, freeEdge4, nothing })
        ASSERT_GE(p.x(), 0);
    const auto click = [&](QPointF Pos) {
        SendMouse(view, QEvent::MouseButtonPress, Pos);
        SendMouse(view, QEvent::MouseMove, Pos + QPointF(1, 0)); // a tremble is no drag
        SendMouse(view, QEvent::MouseButtonRelease, Pos + QPointF(1, 0));
    };

    click(onSide);
    EXPECT_EQ(Joblist().GetAktDoc(), side);
    EXPECT_TRUE(side->ItemPanel()->Selected());
    EXPECT_EQ(Joblist().GetDocument(1), side); // nothing dropped
    EXPECT_FALSE(FController->AktDrag());
    click(onTop);
    EXPECT_EQ(Joblist().GetAktDoc(), top);
    EXPECT_TRUE(top->ItemPanel()->Selected());
    EXPECT_FALSE(side->ItemPanel()->Selected()); // only the current document shows selected

    SendMouse(view, QEvent::MouseButtonDblClick, onTop);
    SendMouse(view, QEvent::MouseButtonRelease, onTop);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], top);
    EXPECT_EQ(Joblist().GetDocument(3), top);

    // A drag that ends on another edge moves the document and is no click. Once a drag is
    // over nothing is dragged any more: the file selection starts its drags only then.
    const auto drag = [&](QPointF From, QPointF To) {
        SendMouse(view, QEvent::MouseButtonPress, From);
        SendMouse(view, QEvent::MouseMove, (From + To) / 2);
        SendMouse(view, QEvent::MouseMove, To);
        SendMouse(view, QEvent::MouseButtonRelease, To);
    };
    click(onSide);
    drag(onTop, freeEdge4);
    EXPECT_EQ(Joblist().GetDocument(4), top);
    EXPECT_FALSE(Joblist().GetDocument(3));
    EXPECT_FALSE(top->ItemPanel()->Selected());
    EXPECT_FALSE(FController->AktDrag());
    // Dragged beside the tables (onto the trash) it leaves the job list.
    graphic.grab();
    drag(find([&](QPointF p) { return drawer.PartAt(p) == top; }), nothing);
    EXPECT_FALSE(Joblist().GetDocument(4));
    EXPECT_FALSE(FController->AktDrag());

    // Outside every document nothing is current: no selection, nothing to edit.
    click(nothing);
    EXPECT_FALSE(Joblist().GetAktDoc());
    EXPECT_FALSE(side->ItemPanel()->Selected());
    SendMouse(view, QEvent::MouseButtonDblClick, nothing);
    SendMouse(view, QEvent::MouseButtonRelease, nothing);
    EXPECT_EQ(edited.size(), 1u);
    graphic.SetConnected(false);
}

// The pixels of the view (every 4th in both directions) whose point lies on the document.
int PixelsOn(TJoblistView &View, TJoblistDrawer &Drawer, const std::shared_ptr<IZelvDoc> &Doc,
    QPointF *Centre)
{
    View.PaintBox()->grab(); // the hit tests follow the drawing
    int count = 0;
    QPointF sum;
    for (int y = 0; y < View.PaintBox()->height(); y += 4)
        for (int x = 0; x < View.PaintBox()->width(); x += 4)
            if (Drawer.PartAt(QPointF(x, y)) == Doc) {
                ++count;
                sum += QPointF(x, y);
            }
    if (Centre && count)
        *Centre = sum / count;
    return count;
}

// The drawing stands in the 2D drawing frame: the zoom toolbar, the pop-up menu and the
// rulers are there; a zoom box (in zoom mode, where the mouse neither selects nor drags),
// zoom back, the wheel and zoom all change what the operator sees, and a document clicked
// in the zoomed view is selected and opened as before.
TEST_F(JoblistFrames, DrawingZoomsInTheDrawingFrameAndStaysUsableZoomed)
{
    SampleCopy("Seitenwand.ldf", "Seite.ldf");
    const std::shared_ptr<IZelvDoc> side
        = Joblist().LoadDocument(QDir(DocDir()).filePath("Seite.ldf"));
    ASSERT_TRUE(side);
    Joblist().SetDocument(1, side);
    std::vector<std::shared_ptr<IZelvDoc>> edited;
    FController->OnEditDocument
        = [&](const std::shared_ptr<IZelvDoc> &Doc) { edited.push_back(Doc); };
    TJoblistDrawer drawer(Joblist(), Machine());
    TFrJobListGraphic graphic;
    ShowGraphic(graphic, drawer);
    TJoblistView &view = *graphic.View();
    QWidget &box = *view.PaintBox();

    const QStringList captions { "Zoom ein/aus", "Zoom zurück", "Zoom alles" };
    auto *toolbar = view.findChild<QToolBar *>("tlbZooming");
    ASSERT_TRUE(toolbar);
    QStringList onBar, inMenu;
    for (QAction *a : toolbar->actions())
        onBar << a->text();
    for (QAction *a : box.actions())
        inMenu << a->text();
    EXPECT_EQ(onBar, captions);
    EXPECT_EQ(inMenu, captions);
    EXPECT_EQ(box.contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_TRUE(view.ZoomlerX() && view.ZoomlerY());
    EXPECT_TRUE(view.ZoomlerX()->isVisible() && view.ZoomlerY()->isVisible());
    EXPECT_FALSE(view.ActZoomOut()->isEnabled());

    QPointF centre;
    const int whole = PixelsOn(view, drawer, side, &centre);
    ASSERT_GT(whole, 0);
    const double scale = double(view.RealWorld().Scale());

    // A zoom box around the document: in zoom mode the press neither selects nor drags.
    view.ActZooming()->trigger();
    ASSERT_TRUE(view.Zooming());
    SendMouse(box, QEvent::MouseButtonPress, centre - QPointF(30, 20));
    SendMouse(box, QEvent::MouseMove, centre + QPointF(30, 20));
    SendMouse(box, QEvent::MouseButtonRelease, centre + QPointF(30, 20));
    EXPECT_FALSE(Joblist().GetAktDoc());
    EXPECT_FALSE(FController->AktDrag());
    EXPECT_EQ(Joblist().GetDocument(1), side);
    EXPECT_GT(double(view.RealWorld().Scale()), 3 * scale);
    EXPECT_TRUE(view.ActZoomOut()->isEnabled());
    view.ActZooming()->trigger();
    ASSERT_FALSE(view.Zooming());
    const int zoomed = PixelsOn(view, drawer, side, &centre);
    EXPECT_GT(zoomed, 3 * whole);

    // Zoomed, a click selects the document and a double-click opens it.
    SendMouse(box, QEvent::MouseButtonPress, centre);
    SendMouse(box, QEvent::MouseButtonRelease, centre);
    EXPECT_EQ(Joblist().GetAktDoc(), side);
    SendMouse(box, QEvent::MouseButtonDblClick, centre);
    SendMouse(box, QEvent::MouseButtonRelease, centre);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], side);

    // Zoom back shows the whole machine again; the wheel zooms; zoom all undoes it.
    view.ActZoomOut()->trigger();
    EXPECT_DOUBLE_EQ(double(view.RealWorld().Scale()), scale);
    EXPECT_FALSE(view.ActZoomOut()->isEnabled());
    EXPECT_EQ(PixelsOn(view, drawer, side, nullptr), whole);
    QWheelEvent wheel(QPointF(400, 200), box.mapToGlobal(QPointF(400, 200)), QPoint(),
        QPoint(0, -600), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&box, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_NEAR(double(view.RealWorld().Scale()), scale * 1.1, scale * 1e-6);
    view.ActZoomAll()->trigger();
    EXPECT_DOUBLE_EQ(double(view.RealWorld().Scale()), scale);
    graphic.SetConnected(false);
}

// Consoles where the operator places them by hand: one console reaching from X 400 to
// 600 on the first table.
class TOneConsole : public IJoblistConsoles
{
public:
    void RecalcTraversen() override { }
    int ConCount() override { return 0; }
    double GetConPos(int) override { return 500; }
    double GetConMin(int) override { return 100; }
    double GetConMax(int) override { return 100; }
    const TKontur *GetConKontur(int) override { return nullptr; }
    QString GetConLabel(int) override { return {}; }
    bool ShowsCupLabels(int) override { return false; }
    const std::vector<TCupLabel> &CupLabels() override { return FLabels; }
    int FindConsole(double X) override { return X >= 400 && X <= 600 ? 0 : -1; }
    bool CheckDragStart(double X) override { return FDragging = FindConsole(X) == 0; }
    bool CheckDragging(double X) override { return FDragging && (Moves += 1, X > 0); }
    bool CheckDragEnd(double) override { return std::exchange(FDragging, false); }
    int Moves = 0;

private:
    bool FDragging = false;
    std::vector<TCupLabel> FLabels;
};

// The split cursor shows over a console and while one is dragged, the arrow elsewhere.
TEST_F(JoblistFrames, DrawingShowsTheSplitCursorOverConsoles)
{
    TOneConsole consoles;
    TJoblistDrawer drawer(Joblist(), Machine());
    drawer.SetConsoles(&consoles);
    TFrJobListGraphic graphic;
    ShowGraphic(graphic, drawer);
    TJoblistView &view = *graphic.View();
    QWidget &box = *view.PaintBox();
    box.grab();
    const QTransform toWindow = view.ToWindow();
    const QPointF onConsole = toWindow.map(QPointF(500, 600));
    const QPointF beside = toWindow.map(QPointF(1000, 600));
    SendMouse(box, QEvent::MouseMove, beside);
    EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);
    SendMouse(box, QEvent::MouseMove, onConsole);
    EXPECT_EQ(box.cursor().shape(), Qt::SplitHCursor);
    SendMouse(box, QEvent::MouseButtonPress, onConsole);
    SendMouse(box, QEvent::MouseMove, beside); // dragged beyond the console's reach
    EXPECT_EQ(box.cursor().shape(), Qt::SplitHCursor);
    EXPECT_GE(consoles.Moves, 1);
    SendMouse(box, QEvent::MouseButtonRelease, beside);
    EXPECT_EQ(box.cursor().shape(), Qt::ArrowCursor);
    graphic.SetConnected(false);
}

TEST_F(JoblistFrames, PlacePartHandsTheFileToThePlacement)
{
    SampleCopy("Seitenwand.ldf", "Seite.ldf");
    WriteFile(Path("Barcode.ini"), "[Config]\r\nDefTable=2\r\nDefRefY=0\r\n");
    TBarcodeHandler placement(Joblist(), &FTables);
    placement.SetDocumentsFolder(DocDir());
    placement.SetSettingsFile(Path("Barcode.ini"));
    TFrFileSelect files;
    files.SetJoblist(&Joblist(), FController.get());
    files.SetBarcodeHandler(&placement);
    files.SetDefaults(DocDir(), "*.ldf");
    files.SetConnected(true);
    files.SelectFile("Seite.ldf");

    // Only while the placement is active.
    files.UpdateContextMenu();
    EXPECT_FALSE(files.ContextMenu()->actions().first()->isVisible());
    EXPECT_FALSE(files.PlacePart());
    placement.SetActive(true);
    ASSERT_TRUE(placement.Active());
    files.UpdateContextMenu();
    EXPECT_EQ(files.ContextMenu()->actions().first()->text(), "Teil auflegen");
    EXPECT_TRUE(files.ContextMenu()->actions().first()->isVisible());
    EXPECT_TRUE(files.PlacePart());
    int placed = 0;
    for (int edge = 1; edge <= Joblist().GetEdgeCount(); ++edge)
        placed += Joblist().GetDocument(edge) ? 1 : 0;
    EXPECT_EQ(placed, 1);
    EXPECT_GE(placement.LastEdge(), 3); // the default table 2
}

} // namespace

namespace
{
// Counts the paintings of a widget.
class TPaintCount : public QObject
{
public:
    explicit TPaintCount(QWidget &Widget) { Widget.installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};
} // namespace

// Under a drag the highlighted edge shows the board the dragged document would take there,
// exactly where the document lies once dropped.
TEST_F(JoblistFrames, TheDragHighlightShowsTheBoardTheDocumentWouldTake)
{
    const auto doc = Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "Seite.ldf"));
    ASSERT_TRUE(doc);
    TJoblistDrawer drawer(Joblist(), Machine());
    const QSize size(800, 400);
    const auto draw = [&] {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        drawer.Draw(painter, QRectF(image.rect()));
        return image;
    };
    // Where the document lies on edge 3, as the hit test finds it.
    Joblist().SetDocument(3, doc);
    draw();
    QRect placed;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (drawer.PartAt(QPointF(x, y)) == doc)
                placed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(placed.isEmpty());
    Joblist().SetDocument(3, nullptr);

    // Dragged over edge 3: what changes is that board's outline (and the edge's symbol at
    // its corner); its inside stays as it was.
    Joblist().SetAktDoc(doc);
    const QImage plain = draw();
    drawer.SelectedEdge = 3;
    const QImage lit = draw();
    QRect changed;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (plain.pixel(x, y) != lit.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    const QRect symbolReach = placed.adjusted(-16, -16, 16, 16);
    EXPECT_TRUE(symbolReach.contains(changed)) << "changed " << changed.x() << "," << changed.y() << " "
                                               << changed.width() << "x" << changed.height();
    EXPECT_GE(changed.width(), placed.width() - 2);
    EXPECT_GE(changed.height(), placed.height() - 2);
    const QPoint inside = placed.center();
    EXPECT_EQ(plain.pixel(inside), lit.pixel(inside));
    // Without a dragged document only the edge's symbol is highlighted.
    Joblist().SetAktDoc(nullptr);
    const QImage symbolOnly = draw();
    drawer.SelectedEdge = 0;
    QRect symbol;
    const QImage none = draw();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (none.pixel(x, y) != symbolOnly.pixel(x, y))
                symbol |= QRect(x, y, 1, 1);
    EXPECT_LE(symbol.width(), 40);
    EXPECT_LE(symbol.height(), 40);
}

// A part placed at any zero point of the sample machine lies on that zero point's table:
// the right-hand zero points place it to their left. (Stored as centred, a part there lay
// half off the table, and its suction cups outside the consoles' range.)
TEST_F(JoblistFrames, EveryZeroPointOfTheSamplePlacesThePartOnItsTable)
{
    ASSERT_EQ(Joblist().GetEdgeCount(), 4);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const std::shared_ptr<IEdge> edge = Joblist().GetEdge(i);
        ASSERT_TRUE(edge);
        IMachineTable *table = Machine()->GetTable(edge->TableIndex() - 1);
        ASSERT_TRUE(table);
        const TFRect part = edge->MakeRect(0, 0, 720, 560);
        EXPECT_GE(part.P1.x, table->GetMinPos().x);
        EXPECT_LE(part.P2.x, table->GetMaxPos().x);
        EXPECT_GE(part.P1.y, table->GetMinPos().y);
        EXPECT_LE(part.P2.y, table->GetMaxPos().y);
        // The zero point is a corner of the part.
        EXPECT_TRUE(part.P1.x == edge->Position().x || part.P2.x == edge->Position().x);
    }
}

// A table's grid runs through its reference zero point: here the right table's zero point
// at its right-hand corner (X 3250), lines every 150 mm to the left over the table, every
// fourth a main line. Counted from the table's left border (X 1650) instead, as the
// drawing once did, no line passed through the zero point and the main lines sat 200 mm
// off (2250 and 2850 instead of 2650 and 2050).
TEST_F(JoblistFrames, TheGridRunsThroughItsReferenceZeroPoint)
{
    auto *table = dynamic_cast<TMachineTable *>(Machine()->GetTable(1));
    ASSERT_TRUE(table);
    TMachineGridData &grid = *table->GridData();
    grid.SetEnabled(true);
    grid.SetRefEdge(4); // "Nullpunkt 4" at 3250, 0
    grid.SetMinX(-1600);
    grid.SetMaxX(0);
    grid.SetMaxY(1250);
    grid.SetDistX(150);
    grid.SetDistY(150);
    grid.SetModX(4);
    TJoblistDrawer drawer(Joblist(), Machine());
    ASSERT_TRUE(drawer.HasGrid());
    drawer.ShowGrid = true;
    // Half a pixel a millimetre: machine X 1600 at the image's left, Y upwards from 700.
    QImage image(850, 720, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        drawer.Draw(painter, QRectF(image.rect()), QTransform(0.5, 0, 0, -0.5, -800, 700));
    }
    const int row = 700 - 700 / 2; // machine Y 700, inside the table
    const auto column = [](double X) { return int(std::lround((X - 1600) * 0.5)); };
    const QRgb fill = image.pixel(column(3175), 700 - 1000 / 2 + 1); // between two lines
    // The darkest pixel within a pixel of machine X (the lines are drawn smoothed).
    const auto lineAt = [&](double X) {
        QRgb darkest = fill;
        for (int x = column(X) - 1; x <= column(X) + 1; ++x)
            if (qGray(image.pixel(x, row)) < qGray(darkest))
                darkest = image.pixel(x, row);
        return darkest;
    };
    for (const double x : { 3100.0, 2950.0, 2800.0, 2500.0, 1900.0, 1750.0 })
        EXPECT_NE(lineAt(x), fill) << "no line at X " << x;
    for (const double x : { 3150.0, 3000.0, 2850.0, 2700.0, 2250.0, 1800.0 })
        EXPECT_EQ(lineAt(x), fill) << "a line at X " << x;
    // Main lines every fourth from the zero point.
    EXPECT_EQ(lineAt(2650), lineAt(2050));
    EXPECT_NE(lineAt(2650), lineAt(3100));
    EXPECT_EQ(lineAt(3100), lineAt(2800));
}

// Every change of an edge's count or document repaints the drawing at once.
TEST_F(JoblistFrames, TheDrawingRepaintsWhenACountChanges)
{
    Joblist().SetDocument(3, Joblist().LoadDocument(SampleCopy("Seitenwand.ldf", "Seite.ldf")));
    TJoblistDrawer drawer(Joblist(), Machine());
    TFrJobListGraphic graphic;
    ShowGraphic(graphic, drawer);
    ASSERT_TRUE(graphic.View());
    TPaintCount paints(*graphic.View()->PaintBox());
    QCoreApplication::processEvents();
    struct Step {
        const char *What;
        std::function<void()> Do;
    };
    const Step steps[] = {
        { "count 5", [&] { Joblist().SetCounter(3, 5); } },
        { "count 0", [&] { Joblist().SetCounter(3, 0); } },
        { "mirrored", [&] { Joblist().SetMirrorX(3, true); } },
    };
    for (const Step &s : steps) {
        paints.Count = 0;
        s.Do();
        QCoreApplication::processEvents();
        EXPECT_GE(paints.Count, 1) << s.What;
    }
    graphic.SetConnected(false);
}
