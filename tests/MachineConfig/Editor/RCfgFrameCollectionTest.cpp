// The collection frames of the machine frame on the sample machine: one row per axis,
// field, stop or console, edits reaching the item, the structure commands and where the
// selection goes after each of them, and the snapshot bringing everything back.

#include "MachineConfig/Editor/Gui/RCfgFrameCollection.h"

#include "Common/EkComponentStream.h"
#include "Common/OvAccess.h"
#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/OvCfgEditSnapshot.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvToolLoader.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
class TCollectionFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        const QString config = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
        Loader.LoadConfiguration(config + "Sample.OvMDF", config + "Sample.OvTLS", config + "Sample.OvTCF");
        Machine = dynamic_cast<TStandardMachine *>(Loader.Machine());
        ASSERT_NE(Machine, nullptr);
        ASSERT_GT(Machine->Tables()->Count(), 0);
    }
    void TearDown() override
    {
        Access().SetAccessLevel(2);
        QLocale::setDefault(QLocale::system());
    }
    static IInterface *Part(QObject *Owner, const char *Name)
    {
        return dynamic_cast<IInterface *>(Owner->property(Name).value<QObject *>());
    }
    static void Type(QWidget *Control, const QString &Text)
    {
        auto *edit = qobject_cast<QLineEdit *>(Control);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, Text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    TToolFileLoader Loader;
    TStandardMachine *Machine = nullptr;
};
} // namespace

TEST_F(TCollectionFrameFixture, AxisRowsEditTheirAxesAndTheSnapshotRestores)
{
    TConfigEditSnapshot snapshot;
    snapshot.Take(Machine);
    const QByteArray before = ComponentToData(*Machine);
    IInterface *axes = Part(Machine, "Axes");
    ASSERT_NE(axes, nullptr);
    auto *collection = Supports<IChangeableSubStructure>(axes);
    ASSERT_GE(collection->SubItemCount(), 3);

    TFrCfgAxes frame;
    frame.InitFrame();
    frame.SetData(axes);
    frame.LoadData();
    ASSERT_EQ(frame.RowCount(), collection->SubItemCount());
    EXPECT_EQ(frame.SelectedIndex(), 0);
    auto *axis = dynamic_cast<QObject *>(collection->GetSubItem(1));
    EXPECT_EQ(static_cast<QLineEdit *>(frame.Row(1)->Control("edtMaxPos"))->text(), "1560.000");
    EXPECT_EQ(static_cast<QComboBox *>(frame.Row(1)->Control("cbxTypeID"))->currentText(), "1. Y-Achse");
    QTest::mouseClick(frame.Row(1)->Control("edtMaxPos"), Qt::LeftButton);
    EXPECT_EQ(frame.SelectedIndex(), 1); // a click on a row selects it
    Type(frame.Row(1)->Control("edtMaxPos"), QStringLiteral("1600"));
    EXPECT_DOUBLE_EQ(axis->property("MaxPos").toDouble(), 1600);
    static_cast<QComboBox *>(frame.Row(1)->Control("cbxTypeID"))->setCurrentIndex(5);
    EXPECT_EQ(axis->property("TypeID").toInt(), 5);
    frame.AddAction()->trigger();
    EXPECT_EQ(frame.RowCount(), 4);
    EXPECT_EQ(frame.SelectedIndex(), 3);

    frame.SetData(nullptr);
    snapshot.Restore();
    EXPECT_EQ(ComponentToData(*Machine), before);
}

// Where the selection goes: a table of commands on a table's fields.
TEST_F(TCollectionFrameFixture, StructureCommandsMoveTheSelection)
{
    auto *table = dynamic_cast<QObject *>(Machine->Tables()->Items(0));
    IInterface *fields = Part(table, "Fields");
    ASSERT_NE(fields, nullptr);
    auto *collection = Supports<IChangeableSubStructure>(fields);
    collection->ClearSubItems();
    TFrCfgFields frame;
    frame.InitFrame();
    frame.SetData(fields);
    frame.LoadData();
    // Empty: only adding is possible.
    EXPECT_EQ(frame.SelectedIndex(), -1);
    EXPECT_TRUE(frame.AddAction()->isEnabled());
    for (QAction *act : { frame.InsertAction(), frame.DeleteAction(), frame.MoveUpAction(), frame.MoveDownAction() })
        EXPECT_FALSE(act->isEnabled()) << act->text().toStdString();

    struct TStep
    {
        QAction *(TFrCfgFrameCollection::*Command)() const;
        int Select; // row selected before the command, -2 to keep the selection
        int Rows;
        int Selected;
    };
    const TStep steps[] = {
        { &TFrCfgFrameCollection::AddAction, -2, 1, 0 },
        { &TFrCfgFrameCollection::AddAction, -2, 2, 1 },
        { &TFrCfgFrameCollection::AddAction, -2, 3, 2 },
        { &TFrCfgFrameCollection::InsertAction, 1, 4, 1 },     // the new row at the index
        { &TFrCfgFrameCollection::MoveDownAction, 1, 4, 2 },   // the row keeps its selection
        { &TFrCfgFrameCollection::MoveUpAction, 2, 4, 1 },
        { &TFrCfgFrameCollection::DeleteAction, 3, 3, 2 },     // the last: the new last
        { &TFrCfgFrameCollection::DeleteAction, 1, 2, 1 },     // a middle one: its successor
        { &TFrCfgFrameCollection::ClearAction, -2, 0, -1 },
        { &TFrCfgFrameCollection::AddAction, -2, 1, 0 },
        { &TFrCfgFrameCollection::DeleteAction, 0, 0, -1 },    // the only one: none
    };
    int stepIndex = 0;
    for (const TStep &step : steps) {
        SCOPED_TRACE(stepIndex++);
        if (step.Select >= -1)
            frame.SetSelectedIndex(step.Select);
        IInterface *moved = frame.SelectedIndex() >= 0 ? frame.Row(frame.SelectedIndex())->Data() : nullptr;
        (frame.*step.Command)()->trigger();
        EXPECT_EQ(frame.RowCount(), step.Rows);
        EXPECT_EQ(collection->SubItemCount(), step.Rows);
        EXPECT_EQ(frame.SelectedIndex(), step.Selected);
        const bool isMove = step.Command == &TFrCfgFrameCollection::MoveUpAction
                            || step.Command == &TFrCfgFrameCollection::MoveDownAction;
        if (isMove) {
            EXPECT_EQ(frame.Row(frame.SelectedIndex())->Data(), moved);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_THROW(frame.SetSelectedIndex(1), EAssertionFailed);
}

// The machine frame shows fields, stops and consoles of a table; without edit rights the
// rows are read-only while the commands stay.
TEST_F(TCollectionFrameFixture, MachineFrameShowsTheTablesCollections)
{
    TFrCfgEditMachine frame;
    frame.InitFrame();
    frame.SetData(static_cast<IInterface *>(Machine));
    frame.LoadData();
    auto *table = dynamic_cast<QObject *>(Machine->Tables()->Items(0));
    const struct
    {
        int Item;
        const QMetaObject *Frame;
        const char *Collection;
    } cases[] = { { 1, &TFrCfgFields::staticMetaObject, "Fields" },
                  { 2, &TFrCfgEdges::staticMetaObject, "Edges" },
                  { 3, &TFrCfgConsoles::staticMetaObject, "Consoles" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Collection);
        frame.SelectGroupItem(1, c.Item);
        auto *shown = qobject_cast<TFrCfgFrameCollection *>(frame.EditFrame());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->metaObject(), c.Frame);
        EXPECT_TRUE(SameObject(shown->Data(), Part(table, c.Collection)));
        EXPECT_EQ(shown->RowCount(), Supports<IChangeableSubStructure>(shown->Data())->SubItemCount());
    }
    // The consoles of the sample table: travel and width in their rows.
    auto *consoles = qobject_cast<TFrCfgFrameCollection *>(frame.EditFrame());
    ASSERT_GT(consoles->RowCount(), 0);
    EXPECT_EQ(static_cast<QLineEdit *>(consoles->Row(0)->Control("edtWidthMinX"))->text(), "60.000");
    Access().SetAccessLevel(4);
    frame.SelectGroupItem(1, 2);
    frame.SelectGroupItem(1, 3);
    consoles = qobject_cast<TFrCfgFrameCollection *>(frame.EditFrame());
    EXPECT_FALSE(consoles->Row(0)->Control("edtWidthMinX")->isEnabled());
    EXPECT_TRUE(consoles->AddAction()->isEnabled());
}

// In a frame narrower than the zero points' rows, every value is read whole (the
// positions 1600.000, the name "Nullpunkt 2"), and the rows scroll sideways to their last
// columns ("Aktiv", "ModeID") with the column captions.
TEST_F(TCollectionFrameFixture, ZeroPointRowsShowWholeValuesAndScrollSideways)
{
    TFrCfgEdges frame;
    frame.InitFrame();
    frame.SetData(Part(Machine->Tables()->Items(0), "Edges"));
    frame.LoadData();
    frame.resize(420, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_GE(frame.RowCount(), 2);
    for (int r = 0; r < frame.RowCount(); ++r)
        for (const char *name :
            { "edtCaption", "FrCfgCoordinateX", "FrCfgCoordinateY", "edtCodeID", "edtModeID" }) {
            auto *edit
                = qobject_cast<QLineEdit *>(frame.Row(r)->Control(QString::fromLatin1(name)));
            ASSERT_NE(edit, nullptr) << name;
            const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
            EXPECT_GE(edit->contentsRect().width() - 4, needed)
                << name << " " << edit->text().toStdString();
        }
    EXPECT_EQ(
        qobject_cast<QLineEdit *>(frame.Row(1)->Control("FrCfgCoordinateX"))->text(), "1600.000");
    auto *scroll = frame.findChild<QScrollArea *>("ScrollBox");
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QWidget *modeId = frame.Row(0)->Control("edtModeID");
    bar->setValue(bar->maximum());
    const QRect shown = scroll->viewport()->rect();
    EXPECT_TRUE(shown.contains(QRect(modeId->mapTo(scroll->viewport(), QPoint()), modeId->size())));
    // The captions scroll with the rows.
    EXPECT_TRUE(scroll->widget()->isAncestorOf(frame.findChild<QWidget *>("PnlHeader")));
}

// Chosen in the machine frame, a page of rows wider than the frame asks the frame's
// container (the machine dialog) for the room to show its rows whole: the rows' width
// plus what the machine frame shows beside the page (the group bar).
TEST_F(TCollectionFrameFixture, APageOfRowsAsksTheMachineFramesContainerForItsWidth)
{
    TFrCfgEditMachine frame;
    frame.InitFrame();
    frame.SetData(static_cast<IInterface *>(Machine));
    frame.LoadData();
    frame.resize(700, 312);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    int asked = -1;
    frame.OnFrameAdjust = [&asked](TFrEditBaseFrame *, int Width, int) { asked = Width; };
    const struct
    {
        int Group, Item;
        const char *Page;
    } pages[] = { { 0, 1, "Achsen" }, { 1, 1, "Felder" }, { 1, 2, "Anschläge" }, { 1, 3, "Konsolen" } };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.Page);
        frame.resize(700, 312);
        QApplication::processEvents();
        asked = -1;
        frame.SelectGroupItem(page.Group, page.Item);
        auto *rows = qobject_cast<TFrCfgFrameCollection *>(frame.EditFrame());
        ASSERT_NE(rows, nullptr);
        QApplication::processEvents();
        const int beside = frame.width() - rows->width();
        ASSERT_GT(beside, 0);
        // Every row's edits whole, beside a vertical scroll bar.
        EXPECT_GE(rows->RowsWidth(), rows->Row(0)->sizeHint().width());
        EXPECT_GE(asked, rows->RowsWidth() + beside);
        frame.resize(std::max(asked, frame.width()), frame.height());
        QApplication::processEvents();
        auto *scroll = rows->findChild<QScrollArea *>("ScrollBox");
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "in " << frame.width() << " px";
    }
}
