// The rows of a table's stops, fields and consoles and of the machine's axes beyond
// plain values: the stop corner buttons both ways, coordinates, the console's reference
// point by position, the axis unit; the column headers, "Visualisierung", the warning
// about equal axis types and the table's grid in the user's locale.

#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RCfgFacetFrame.h"
#include "MachineConfig/Editor/Gui/RCfgFrameCollection.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvToolLoader.h"

#include "Common/OvAccess.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
class TRowFacetsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        const QString config = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
        Loader.LoadConfiguration(config + "Sample.OvMDF", config + "Sample.OvTLS", config + "Sample.OvTCF");
        Machine = dynamic_cast<TStandardMachine *>(Loader.Machine());
        ASSERT_NE(Machine, nullptr);
        Table = Machine->Tables()->Items(0);
        ASSERT_NE(Table, nullptr);
    }
    void TearDown() override
    {
        TFrEditBaseFrame::ShowImageDataHook() = nullptr;
        Access().SetAccessLevel(2);
        QLocale::setDefault(QLocale::system());
    }
    IInterface *Part(const char *Name) const
    {
        return dynamic_cast<IInterface *>(dynamic_cast<QObject *>(Table)->property(Name).value<QObject *>());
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
    // A collection frame of the class bound to the table's collection of that name.
    template <class TFrame> std::unique_ptr<TFrame> Frame(const char *Collection)
    {
        auto frame = std::make_unique<TFrame>();
        frame->InitFrame();
        frame->SetData(Part(Collection));
        frame->LoadData();
        return frame;
    }

    TToolFileLoader Loader;
    TStandardMachine *Machine = nullptr;
    IInterface *Table = nullptr;
};
} // namespace

// The four corner buttons and EdgeX/EdgeY agree both ways; a stored 1 has no button.
TEST_F(TRowFacetsFixture, StopCornerButtonsAndEdgeValuesAgree)
{
    auto frame = Frame<TFrCfgEdges>("Edges");
    ASSERT_GT(frame->RowCount(), 0);
    TFrCfgFacet *row = frame->Row(0);
    QObject *edge = dynamic_cast<QObject *>(row->Data());
    const struct
    {
        const char *Button;
        int X;
        int Y;
    } corners[] = { { "rbtEdge00", 0, 0 }, { "rbtEdge20", 2, 0 }, { "rbtEdge02", 0, 2 }, { "rbtEdge22", 2, 2 } };
    for (const auto &c : corners) {
        SCOPED_TRACE(c.Button);
        auto *button = row->findChild<QRadioButton *>(c.Button);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(edge->property("EdgeX").toInt(), c.X);
        EXPECT_EQ(edge->property("EdgeY").toInt(), c.Y);
        int checked = 0;
        for (const QRadioButton *any : row->findChildren<QRadioButton *>())
            checked += any->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1);
    }
    // And back: a stored corner selects its button (the last click left rbtEdge22 on).
    for (const auto &c : corners) {
        SCOPED_TRACE(c.Button);
        edge->setProperty("EdgeX", c.X);
        edge->setProperty("EdgeY", c.Y);
        row->LoadData();
        EXPECT_TRUE(row->findChild<QRadioButton *>(c.Button)->isChecked());
    }
    // The button grid: left column X 0, lower line Y 0.
    for (const auto &c : corners) {
        auto *button = row->findChild<QRadioButton *>(c.Button);
        auto *grid = qobject_cast<QGridLayout *>(button->parentWidget()->layout());
        ASSERT_NE(grid, nullptr);
        int line = 0, column = 0, lines = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(button), &line, &column, &lines, &columns);
        EXPECT_EQ(column, c.X / 2) << c.Button;
        EXPECT_EQ(line, 1 - c.Y / 2) << c.Button;
    }
    edge->setProperty("EdgeX", 1); // a stored 1 (centred, from an older file): no button fits
    row->LoadData();
    for (const QRadioButton *any : row->findChildren<QRadioButton *>())
        EXPECT_FALSE(any->isChecked()) << any->objectName().toStdString();
    row->SaveData(); // saving a row without a chosen corner leaves the value alone
    EXPECT_EQ(edge->property("EdgeX").toInt(), 1);
}

// Coordinates of stops and fields, and the stop's symbol flag, reach their objects.
TEST_F(TRowFacetsFixture, RowCoordinatesReachTheirObjects)
{
    auto edges = Frame<TFrCfgEdges>("Edges");
    auto fields = Frame<TFrCfgFields>("Fields");
    ASSERT_GT(fields->RowCount(), 0);
    const auto sub = [](IInterface *Obj, const char *Part, const char *Axis) {
        return dynamic_cast<QObject *>(Obj)->property(Part).value<QObject *>()->property(Axis).toDouble();
    };
    const struct
    {
        TFrCfgFrameCollection *Frame;
        const char *Control;
        const char *Part;
        const char *Axis;
    } cases[] = { { edges.get(), "FrCfgCoordinateX", "Position", "X" },
                  { edges.get(), "FrCfgCoordinateZ", "Position", "Z" },
                  { fields.get(), "CrdMinPosY", "MinPos", "Y" },
                  { fields.get(), "CrdMaxPosX", "MaxPos", "X" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Control);
        TFrCfgFacet *row = c.Frame->Row(0);
        auto *edit = qobject_cast<QLineEdit *>(row->Control(c.Control));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(),
                  QString::number(sub(row->Data(), c.Part, c.Axis), 'f', 3)); // shown as "####0.000"
        EXPECT_EQ(edit->maxLength(), 10);
        Type(edit, QStringLiteral("1234.5"));
        EXPECT_DOUBLE_EQ(sub(row->Data(), c.Part, c.Axis), 1234.5);
    }
    auto *symbol = qobject_cast<QCheckBox *>(edges->Row(0)->Control("chkSymbolDrawing"));
    ASSERT_NE(symbol, nullptr);
    const bool before = dynamic_cast<QObject *>(edges->Row(0)->Data())->property("SymbolDrawing").toBool();
    symbol->click();
    EXPECT_NE(dynamic_cast<QObject *>(edges->Row(0)->Data())->property("SymbolDrawing").toBool(), before);
}

// The reference point: machine coordinates, then the table's stops by position; the
// choice is written at once; a reference stop that left the table shows machine
// coordinates.
TEST_F(TRowFacetsFixture, ConsoleReferencePointByPosition)
{
    auto *table = Supports<IMachineTable>(Table);
    ASSERT_GE(table->GetEdgeCount(), 2);
    auto frame = Frame<TFrCfgConsoles>("Consoles");
    ASSERT_GT(frame->RowCount(), 0);
    auto *console = Supports<IMachineConsole>(frame->Row(0)->Data());
    auto *list = qobject_cast<QComboBox *>(frame->Row(0)->Control("cbxRefEdge"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1 + table->GetEdgeCount());
    EXPECT_EQ(list->itemText(0), "Maschinenkoordinaten");
    EXPECT_EQ(list->itemText(2), table->GetEdge(1)->GetDisplayName());
    // The sample's consoles refer to the stop with temporary identifier 1.
    EXPECT_EQ(list->currentIndex(), console->GetRefEdgeIdx() + 1);

    const struct
    {
        int Item;
        int RefEdge; // -1: the temporary identifier of stop Item - 1
    } choices[] = { { 2, -1 }, { 0, 0 }, { 1, -1 } };
    for (const auto &c : choices) {
        SCOPED_TRACE(c.Item);
        list->setCurrentIndex(c.Item);
        EXPECT_EQ(console->GetRefEdge(), c.RefEdge >= 0 ? c.RefEdge : table->GetEdge(c.Item - 1)->GetTempId());
    }
    list->setCurrentIndex(2);
    // The stop it refers to goes: the console shows machine coordinates.
    Supports<IChangeableSubStructure>(Part("Edges"))->DeleteSubItem(1);
    frame->Row(0)->LoadData();
    EXPECT_EQ(list->count(), table->GetEdgeCount() + 1);
    EXPECT_EQ(list->currentText(), "Maschinenkoordinaten");
}

// A rotary axis shows degrees, a linear one millimetres; ticking "Rund" follows at once.
TEST_F(TRowFacetsFixture, AxisUnitFollowsRotary)
{
    auto frame = std::make_unique<TFrCfgAxes>();
    frame->InitFrame();
    frame->SetData(dynamic_cast<IInterface *>(Machine->property("Axes").value<QObject *>()));
    frame->LoadData();
    ASSERT_GT(frame->RowCount(), 0);
    TFrCfgFacet *row = frame->Row(0);
    QObject *axis = dynamic_cast<QObject *>(row->Data());
    auto *unit = row->findChild<QLabel *>("lblDim");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text(), axis->property("IsRot").toBool() ? "°" : "mm");
    for (int click = 0; click < 2; ++click) {
        static_cast<QCheckBox *>(row->Control("chkIsRot"))->click();
        EXPECT_EQ(unit->text(), axis->property("IsRot").toBool() ? "°" : "mm");
    }
}

// Saving the axes warns once about the first pair of equal types (1 and 3 here, though
// 2 and 4 are equal too); different types give no warning.
TEST_F(TRowFacetsFixture, EqualAxisTypesWarnOnce)
{
    auto *axes = Supports<IChangeableSubStructure>(
        dynamic_cast<IInterface *>(Machine->property("Axes").value<QObject *>()));
    while (axes->SubItemCount() < 4)
        axes->AddSubItem();
    TFrCfgAxes frame;
    QStringList warnings;
    frame.ShowWarning = [&](const QString &Text) { warnings << Text; };
    frame.InitFrame();
    frame.SetData(dynamic_cast<IInterface *>(axes));
    const int distinct[] = { 0, 1, 2, 3 };
    const int equal[] = { 0, 5, 0, 5 };
    for (const int *types : { distinct, equal }) {
        for (int i = 0; i < axes->SubItemCount(); ++i)
            dynamic_cast<QObject *>(axes->GetSubItem(i))->setProperty("TypeID", i < 4 ? types[i] : 10 + i);
        frame.LoadData();
        frame.SaveData();
    }
    EXPECT_EQ(warnings, QStringList{ "Achse 1 und 3 sind vom gleichen Typ!" });
    EXPECT_EQ(dynamic_cast<QObject *>(axes->GetSubItem(2))->property("TypeID").toInt(), 0); // still saved
}

// Column headers, and "Visualisierung" shown only while a picture dialog is installed
// and the selected row has pictures; it hands the dialog the row's pictures.
TEST_F(TRowFacetsFixture, HeadersAndVisualisation)
{
    auto edges = Frame<TFrCfgEdges>("Edges");
    auto consoles = Frame<TFrCfgConsoles>("Consoles");
    auto fields = Frame<TFrCfgFields>("Fields");
    EXPECT_EQ(edges->HeaderCaptions(),
              (QStringList{ "Bez.", "Position (X/Y/Z):", "Anschlag", "Spiegeln", "CodeID", "Symbol", "Aktiv", "ModeID" }));
    EXPECT_TRUE(consoles->HeaderCaptions().contains("Referenz-\npunkt"));
    EXPECT_EQ(fields->HeaderCaptions().size(), 6);
    EXPECT_FALSE(edges->ShowImageDataAction()->isVisible()); // no dialog installed

    QList<IInterface *> shown;
    TFrEditBaseFrame::ShowImageDataHook() = [&](IInterface *Data) {
        shown << Data;
        return true;
    };
    for (TFrCfgFrameCollection *frame : { static_cast<TFrCfgFrameCollection *>(edges.get()),
                                          static_cast<TFrCfgFrameCollection *>(consoles.get()),
                                          static_cast<TFrCfgFrameCollection *>(fields.get()) }) {
        SCOPED_TRACE(frame->metaObject()->className());
        frame->SetSelectedIndex(-1);
        EXPECT_FALSE(frame->ShowImageDataAction()->isVisible());
        frame->SetSelectedIndex(0);
        EXPECT_TRUE(frame->ShowImageDataAction()->isVisible());
        shown.clear();
        frame->ShowImageDataAction()->trigger();
        ASSERT_EQ(shown.size(), 1);
        const QObject *pictures =
            dynamic_cast<QObject *>(frame->Row(0)->Data())->property("ImageData").value<QObject *>();
        EXPECT_EQ(dynamic_cast<QObject *>(shown.first()), pictures);
    }
    const QStringList menu = [&] {
        QStringList texts;
        for (const QAction *act : edges->PopupMenu()->actions())
            texts << act->text();
        return texts;
    }();
    EXPECT_EQ(menu, (QStringList{ "Hinzufügen", "Löschen", "Einfügen", "Eine Zeile höher", "Eine Zeile tiefer",
                                  "Visualisierung" }));
}

// The table's grid with the table's captions, in a German locale: decimals with a
// comma, whole numbers grouped with a negative one in parentheses, both ways.
TEST_F(TRowFacetsFixture, TableGridInGermanLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *grid = dynamic_cast<QObject *>(Supports<IMachineTable>(Table)->GetGridData());
    ASSERT_NE(grid, nullptr);
    grid->setProperty("DistX", 12.5);
    grid->setProperty("ModX", -1234);
    TFrCfgEditTable frame;
    frame.InitFrame();
    frame.SetData(Table);
    frame.LoadData();
    TFrCfgFacet *gridFrame = frame.GridFrame();
    EXPECT_EQ(gridFrame->CaptionLabel("edtDistX")->text(), "Distanz (X/Y):");
    EXPECT_EQ(gridFrame->CaptionLabel("edtRefEdge")->text(), "Referenz:");
    const struct
    {
        const char *Control;
        const char *Shown;
        const char *Typed;
        const char *Property;
        QVariant Stored;
    } cases[] = { { "edtDistX", "12,500", "7,25", "DistX", 7.25 },
                  { "edtModX", "(1.234)", "(12)", "ModX", -12 },
                  { "edtModY", nullptr, "2.000", "ModY", 2000 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Control);
        auto *edit = qobject_cast<QLineEdit *>(gridFrame->Control(c.Control));
        ASSERT_NE(edit, nullptr);
        if (c.Shown) {
            EXPECT_EQ(edit->text(), c.Shown);
        }
        Type(edit, c.Typed);
        EXPECT_EQ(grid->property(c.Property), c.Stored);
    }
    Access().SetAccessLevel(4);
    frame.SetData(nullptr);
    frame.SetData(Table);
    EXPECT_FALSE(gridFrame->Control("edtDistX")->isEnabled());
    EXPECT_TRUE(gridFrame->CaptionLabel("edtDistX")->isEnabled());
}

// Each column caption stands over its own controls in the rows (the zero points' "Position
// (X/Y/Z):" over the three coordinates, "Anschlag" over the corner buttons, "ModeID" over
// the last edit): its centre lies within the first row's controls of its column, in the
// order of the columns, without covering a neighbour's caption. With more rows, and after
// a row is added, the captions stay in place.
TEST_F(TRowFacetsFixture, ColumnCaptionsStandOverTheirControls)
{
    auto axes = std::make_unique<TFrCfgAxes>();
    axes->InitFrame();
    axes->SetData(dynamic_cast<IInterface *>(Machine->property("Axes").value<QObject *>()));
    axes->LoadData();
    std::vector<std::pair<const char *, std::unique_ptr<TFrCfgFrameCollection>>> frames;
    frames.emplace_back("Nullpunkte", Frame<TFrCfgEdges>("Edges"));
    frames.emplace_back("Felder", Frame<TFrCfgFields>("Fields"));
    frames.emplace_back("Konsolen", Frame<TFrCfgConsoles>("Consoles"));
    frames.emplace_back("Achsen", std::move(axes));
    for (int pass = 0; pass < 2; ++pass) {
        for (auto &[what, frame] : frames) {
            SCOPED_TRACE(std::string(what) + (pass ? ", a row added" : ""));
            frame->resize(1400, 400);
            frame->show();
            QApplication::processEvents();
            ASSERT_GT(frame->RowCount(), 0);
            const int columns = int(frame->HeaderCaptions().size());
            ASSERT_GT(columns, 0);
            int before = -1;
            for (int i = 0; i < columns; ++i) {
                const QLabel *label = frame->HeaderLabel(i);
                ASSERT_NE(label, nullptr);
                const QPair<int, int> span = frame->ColumnSpan(i);
                const std::string caption = label->text().toStdString();
                ASSERT_LT(span.first, span.second) << caption;
                const int centre = label->geometry().center().x();
                EXPECT_GE(centre, span.first) << caption;
                EXPECT_LE(centre, span.second) << caption;
                EXPECT_TRUE(label->isVisibleTo(frame.get())) << caption;
                EXPECT_GE(label->x(), before) << caption << " overlaps the caption before it";
                before = label->geometry().right();
            }
            // The same columns in every row.
            for (int r = 1; r < frame->RowCount(); ++r) {
                for (const QString &name : { QStringLiteral("edtCaption"), QStringLiteral("edtCodeID") }) {
                    if (QWidget *first = frame->Row(0)->Control(name)) {
                        EXPECT_EQ(frame->Row(r)->Control(name)->mapTo(frame.get(), QPoint()).x(),
                                  first->mapTo(frame.get(), QPoint()).x());
                    }
                }
            }
            if (pass == 0)
                frame->AddAction()->trigger();
        }
    }
}
