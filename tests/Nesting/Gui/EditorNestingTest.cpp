// The editor's nesting pane: dropped documents fill the grid, saving a part list nests it
// in the background and writes the plan and its sheets, a nesting that raised keeps the
// plan saved before, files of the sheets' names that the plan did not write are replaced
// only after one question, and the pane exists only where the optimiser is installed.

#include "Editor/OvEditorSidePanes.h"
#include "Editor/REditorPanel.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Nesting/Gui/OvPartListDialog.h"
#include "Nesting/Gui/REditorNesting.h"
#include "Nesting/Gui/RGlbCfgNesting.h"
#include "Nesting/OvCutListFiles.h"
#include "Nesting/OvGlbCfgNesting.h"
#include "Nesting/OvNestingHandler.h"
#include "Platform/OvModuleStubs.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <atomic>

namespace
{

class EditorNestingTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        Pane = std::make_unique<TFrEditorNesting>();
        Pane->SetStockFileName(QString()); // the default sheet
        Pane->Hooks().Message = [this](const QString &Text) { Messages << Text; };
        Pane->Hooks().Error = [this](const QString &Text) {
            Messages << Text;
            Errors << Text;
        };
        Pane->Hooks().Ask = [this](const QString &Text, QMessageBox::StandardButtons) {
            Questions << Text;
            return Answer;
        };
        Pane->Hooks().OpenDocuments
            = [this](const QString &, const QStringList &Files) { Opened << Files; };
    }

    void TearDown() override
    {
        Pane.reset();
        ZelvDocEnvTest::TearDown();
    }

    // A workpiece document with a board of the size, material and grain given.
    QString Document(const QString &Name, double DX, double DY, double DZ,
        const QString &Material = QString(), int Grain = 0)
    {
        TSimpleZelvDoc doc;
        auto board = std::make_unique<TItemPlatte>();
        board->SetSize(DX, DY, DZ);
        board->SetMaterial(Material);
        board->SetGrainDirection(Grain);
        doc.SetItemPlatte(std::move(board));
        const QString file = Path(Name);
        EXPECT_TRUE(doc.SaveToFile(file));
        return file;
    }

    QString Cell(int Row, int Column) const
    {
        const QTableWidgetItem *item = Pane->Grid()->item(Row, Column);
        return item ? item->text() : QString();
    }

    // Two parts of one material, small enough to share a sheet.
    void FillTwoParts()
    {
        TCutPartList list;
        for (const auto &[name, leng, width] :
            { std::tuple { "Seite", 720.0, 560.0 }, std::tuple { "Boden", 800.0, 500.0 } }) {
            auto part = std::make_unique<TCutPart>();
            part->SetName(QString::fromLatin1(name));
            part->SetLeng(leng);
            part->SetWidth(width);
            part->SetThickness(19);
            part->SetMaterial(QStringLiteral("Spanplatte"));
            list.AddPart(std::move(part));
        }
        Pane->LoadFromList(list);
    }

    std::unique_ptr<TFrEditorNesting> Pane;
    QStringList Messages;
    QStringList Errors; // the messages shown as failures
    QStringList Questions;
    QStringList Opened;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
};

TEST_F(EditorNestingTest, DroppedDocumentsFillOnlyEmptyCellsOfTheTargetRowAndAppendTheRest)
{
    const QString a
        = Document(QStringLiteral("Front.ldf"), 720, 560, 19, QStringLiteral("Eiche"), 1);
    const QString b = Document(QStringLiteral("Back.ldf"), 700, 500, 8, QString(), 2);
    const QString c
        = Document(QStringLiteral("Shelf.ldf"), 600, 300, 19, QStringLiteral("Buche"), 0);
    WriteFile(Path("Broken.ldf"), "no document");
    Pane->SetDefaultMaterial(QStringLiteral("Spanplatte"));
    // Row 2 (index 1) already names its part and count; the rest is empty.
    Pane->Grid()->setRowCount(2);
    Pane->Grid()->setItem(
        0, TFrEditorNesting::colName, new QTableWidgetItem(QStringLiteral("Kept")));
    Pane->Grid()->setItem(
        1, TFrEditorNesting::colName, new QTableWidgetItem(QStringLiteral("Typed")));
    Pane->Grid()->setItem(
        1, TFrEditorNesting::colRequired, new QTableWidgetItem(QStringLiteral("5")));

    EXPECT_EQ(Pane->DropFiles({ a, Path("Broken.ldf"), b, c }, 1), 3);
    // The file that is no document is named, with the reader's reason.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(Path("Broken.ldf") + QStringLiteral(" ("))) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("konnte nicht geladen werden")));
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("keine Dokumentdatei, sondern eine Textdatei")));
    EXPECT_EQ(Errors, Messages);

    ASSERT_EQ(Pane->RowCount(), 4);
    EXPECT_EQ(Pane->Grid()->rowCount(), 5); // and the blank row to type into
    const struct {
        int Row;
        const char *Name, *Count, *Leng, *Width, *Thick, *Material, *Grain;
        QString Program;
    } rows[] = {
        { 1, "Typed", "5", "720.0", "560.0", "19.0", "Eiche", "längs", a },
        { 2, "Back", "1", "700.0", "500.0", "8.0", "Spanplatte", "quer",
            b }, // no material: the default
        { 3, "Shelf", "1", "600.0", "300.0", "19.0", "Buche", "keine", c },
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Row);
        EXPECT_EQ(Cell(r.Row, TFrEditorNesting::colName), QString::fromUtf8(r.Name));
        EXPECT_EQ(Cell(r.Row, TFrEditorNesting::colRequired), QString::fromUtf8(r.Count));
        EXPECT_EQ(Cell(r.Row, TFrEditorNesting::colLeng), QString::fromUtf8(r.Leng));
        EXPECT_EQ(Cell(r.Row, TFrEditorNesting::colWidth), QString::fromUtf8(r.Width));
        EXPECT_EQ(Cell(r.Row, TFrEditorNesting::colThickness), QString::fromUtf8(r.Thick));
        EXPECT_EQ(Cell(r.Row, TFrEditorNesting::colMaterial), QString::fromUtf8(r.Material));
        EXPECT_EQ(Cell(r.Row, TFrEditorNesting::colGrain), QString::fromUtf8(r.Grain));
        EXPECT_EQ(Cell(r.Row, TFrEditorNesting::colPartProgram), r.Program);
    }
    EXPECT_EQ(Cell(0, TFrEditorNesting::colName), QStringLiteral("Kept"));

    // On an empty grid a drop outside the rows goes to the one blank row.
    Pane->ClearGrid();
    EXPECT_EQ(Pane->DropFiles({ a }, -1), 1);
    EXPECT_EQ(Pane->RowCount(), 1);
    EXPECT_EQ(Cell(0, TFrEditorNesting::colName), QStringLiteral("Front"));
}

TEST_F(EditorNestingTest, FilesDroppedFromTheFileListReachTheGridAsDocuments)
{
    const QString a
        = Document(QStringLiteral("Front.ldf"), 720, 560, 19, QStringLiteral("Eiche"), 1);
    QTableWidget &grid = *Pane->Grid();
    grid.resize(600, 300);
    const auto mime = std::make_unique<QMimeData>(); // the events do not own it
    mime->setUrls({ QUrl::fromLocalFile(a) });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Cell(0, TFrEditorNesting::colName), QStringLiteral("Front"));
    EXPECT_EQ(Cell(0, TFrEditorNesting::colPartProgram), a);
    EXPECT_TRUE(Messages.isEmpty());

    // A damaged document (cut short) dropped the same way: told with the reader's reason,
    // and the list stays as it was.
    const QString broken = Document(QStringLiteral("Broken.ldf"), 500, 400, 19);
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 2);
    }
    mime->setUrls({ QUrl::fromLocalFile(broken) });
    const int rows = grid.rowCount();
    QDragEnterEvent enterAgain(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &enterAgain);
    QDropEvent second(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    EXPECT_NO_THROW(QApplication::sendEvent(grid.viewport(), &second));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("Broken.ldf ("))) << Messages[0].toStdString();
    EXPECT_EQ(grid.rowCount(), rows);
    EXPECT_EQ(Cell(0, TFrEditorNesting::colName), QStringLiteral("Front"));
    EXPECT_EQ(Cell(0, TFrEditorNesting::colPartProgram), a);
}

TEST_F(EditorNestingTest, NewAsksToSaveAChangedListFirst)
{
    const struct {
        QMessageBox::StandardButton Answer;
        bool Cleared;
        bool Saved;
    } cases[] = {
        { QMessageBox::Cancel, false, false },
        { QMessageBox::No, true, false },
        { QMessageBox::Yes, true, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Answer));
        QFile::remove(Path("Liste.csv"));
        Pane->ClearGrid();
        Pane->SetCurrentFileName(QString());
        Pane->Grid()->setItem(
            0, TFrEditorNesting::colName, new QTableWidgetItem(QStringLiteral("Seite")));
        Questions.clear();
        Answer = c.Answer;
        Pane->Hooks().FileDialog
            = [this](const QString &, bool Save) { return Save ? Path("Liste.csv") : QString(); };
        Pane->Action(QStringLiteral("actFileNew"))->trigger();
        EXPECT_EQ(Questions, QStringList({ QStringLiteral("Änderungen speichern?") }));
        EXPECT_EQ(Pane->RowCount(), c.Cleared ? 0 : 1);
        EXPECT_EQ(QFile::exists(Path("Liste.csv")), c.Saved);
    }
    // Unchanged: no question.
    Questions.clear();
    Pane->Action(QStringLiteral("actFileNew"))->trigger();
    EXPECT_TRUE(Questions.isEmpty());
}

TEST_F(EditorNestingTest, GridToPartListNamesRowsWithoutANameAndReadsUnknownGrainAsUndefined)
{
    const struct {
        const char *Name, *Grain;
        TGrainDirection Expected;
    } rows[] = {
        { "A", "keine", TGrainDirection::gdNone },
        { "  ", "längs", TGrainDirection::gdNone }, // blank name: not a part, named
        { "B", "längs", TGrainDirection::gdGrainX },
        { "C", "quer", TGrainDirection::gdGrainY },
        { "D", "diagonal", TGrainDirection::gdUndefined },
    };
    QTableWidget &grid = *Pane->Grid();
    grid.setRowCount(int(std::size(rows)));
    for (int r = 0; r < int(std::size(rows)); ++r) {
        grid.setItem(
            r, TFrEditorNesting::colName, new QTableWidgetItem(QString::fromUtf8(rows[r].Name)));
        grid.setItem(r, TFrEditorNesting::colRequired, new QTableWidgetItem(QStringLiteral("2")));
        grid.setItem(r, TFrEditorNesting::colLeng, new QTableWidgetItem(QStringLiteral("100.5")));
        grid.setItem(r, TFrEditorNesting::colWidth, new QTableWidgetItem(QStringLiteral("50")));
        grid.setItem(
            r, TFrEditorNesting::colGrain, new QTableWidgetItem(QString::fromUtf8(rows[r].Grain)));
    }
    TCutPartList list;
    const QStringList problems = Pane->SaveToList(list);
    ASSERT_EQ(problems.size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("Zeile 2:"))) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("ohne Name"))) << problems[0].toStdString();
    ASSERT_EQ(list.Count(), 4);
    int i = 0;
    for (const auto &r : rows) {
        if (QString::fromUtf8(r.Name).trimmed().isEmpty())
            continue;
        SCOPED_TRACE(r.Name);
        const TCutPart *part = list.GetParts(i++);
        EXPECT_EQ(part->Name(), QString::fromUtf8(r.Name));
        EXPECT_EQ(part->StoredGrainDirection(), r.Expected);
        EXPECT_EQ(part->Needed(), 2);
        EXPECT_DOUBLE_EQ(double(part->Leng()), 100.5);
    }
}

TEST_F(EditorNestingTest, ANameTypedAgainBringsItsRememberedThicknessMaterialAndGrain)
{
    QTableWidget &grid = *Pane->Grid();
    const auto type = [&](int Row, int Column, const QString &Text) {
        grid.setItem(Row, Column, new QTableWidgetItem(Text));
    };
    type(0, TFrEditorNesting::colName, QStringLiteral("Seite"));
    type(0, TFrEditorNesting::colThickness, QStringLiteral("19.0"));
    type(0, TFrEditorNesting::colMaterial, QStringLiteral("Eiche"));
    type(0, TFrEditorNesting::colGrain, QStringLiteral("längs"));
    ASSERT_EQ(grid.rowCount(), 2); // a blank row follows the typed one
    type(1, TFrEditorNesting::colMaterial, QStringLiteral("Buche")); // typed before the name: kept
    type(1, TFrEditorNesting::colName, QStringLiteral("SEITE"));
    EXPECT_EQ(Cell(1, TFrEditorNesting::colThickness), QStringLiteral("19.0"));
    EXPECT_EQ(Cell(1, TFrEditorNesting::colMaterial), QStringLiteral("Buche"));
    EXPECT_EQ(Cell(1, TFrEditorNesting::colGrain), QStringLiteral("längs"));
    type(2, TFrEditorNesting::colName, QStringLiteral("Boden")); // unknown: nothing filled
    EXPECT_EQ(Cell(2, TFrEditorNesting::colThickness), QString());
    EXPECT_TRUE(Pane->Modified());
}

// The count and the sizes are typed through the grid's cell editors: a count is a whole
// number from 1 on, a size a number from 0 on. What is not (a minus sign, letters) is
// refused when the cell would take it, with the field named, and the cell keeps what it
// had: nothing typed is changed into something else.
TEST_F(EditorNestingTest, CountsAndSizesTakeOnlyNumbersAndRefuseTheRestNamingTheField)
{
    QTableWidget &grid = *Pane->Grid();
    Pane->show();
    grid.setItem(0, TFrEditorNesting::colName, new QTableWidgetItem(QStringLiteral("Seite")));
    const struct {
        int Column;
        const char *Typed;
        const char *Field; // the field the refusal names; null when taken
    } cases[] = {
        { TFrEditorNesting::colRequired, "-5", "Anzahl" },
        { TFrEditorNesting::colRequired, "abc", "Anzahl" },
        { TFrEditorNesting::colRequired, "0", "Anzahl" },
        { TFrEditorNesting::colRequired, "2.5", "Anzahl" },
        { TFrEditorNesting::colRequired, "3", nullptr },
        { TFrEditorNesting::colLeng, "-5", "Länge" },
        { TFrEditorNesting::colLeng, "abc", "Länge" },
        { TFrEditorNesting::colLeng, "720.5", nullptr },
        { TFrEditorNesting::colWidth, "5x6", "Breite" },
        { TFrEditorNesting::colWidth, "99999", "Breite" },
        { TFrEditorNesting::colThickness, "19", nullptr },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " in column " + std::to_string(c.Column));
        const QString before = QStringLiteral("7");
        grid.setItem(0, c.Column, new QTableWidgetItem(before));
        const QModelIndex index = grid.model()->index(0, c.Column);
        QAbstractItemDelegate *delegate = grid.itemDelegateForIndex(index);
        QStyleOptionViewItem option;
        std::unique_ptr<QWidget> editor(delegate->createEditor(grid.viewport(), option, index));
        ASSERT_NE(editor, nullptr);
        delegate->setEditorData(editor.get(), index);
        auto *field = qobject_cast<QLineEdit *>(editor.get());
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.Typed));
        // Every character typed reaches the field.
        EXPECT_EQ(field->text(), QString::fromUtf8(c.Typed));
        Errors.clear();
        delegate->setModelData(editor.get(), grid.model(), index);
        QCoreApplication::processEvents();
        if (c.Field) {
            EXPECT_EQ(Cell(0, c.Column), before);
            ASSERT_EQ(Errors.size(), 1);
            EXPECT_TRUE(Errors[0].startsWith(QString::fromUtf8(c.Field) + QLatin1Char(':'))) << Errors[0].toStdString();
            EXPECT_TRUE(Errors[0].contains(QString::fromUtf8(c.Typed))) << Errors[0].toStdString();
        } else {
            EXPECT_EQ(Cell(0, c.Column), QString::fromUtf8(c.Typed));
            EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// The count typed at the keyboard into the grid, as a user types it (the first key opens
// the cell's editor, Enter closes it), in a row of a part and in the new row below:
// "-5" and "zehn" are refused naming the field, the cell keeps what it had; "3" is taken.
TEST_F(EditorNestingTest, ACountTypedAtTheKeyboardIsRefusedWithAWord)
{
    QTableWidget &grid = *Pane->Grid();
    Pane->resize(900, 600);
    Pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Pane.get()));
    grid.setItem(0, TFrEditorNesting::colName, new QTableWidgetItem(QStringLiteral("Seite")));
    grid.setItem(0, TFrEditorNesting::colRequired, new QTableWidgetItem(QStringLiteral("2")));
    const auto type = [&](int Row, const QString &Text) {
        grid.setFocus();
        grid.setCurrentCell(Row, TFrEditorNesting::colRequired);
        QTest::keyClick(&grid, Text.at(0).toLatin1());
        QWidget *editor = QApplication::focusWidget();
        EXPECT_NE(editor, &grid) << "no editor opened";
        if (!editor)
            return;
        QTest::keyClicks(editor, Text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits on Return through a queued call, and a refusal is told once the
        // editor has closed, queued again: both run before the check.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    for (const int row : { 0, 1 }) {
        const QString before = Cell(row, TFrEditorNesting::colRequired);
        for (const char *typed : { "-5", "zehn" }) {
            SCOPED_TRACE(std::string(typed) + " in row " + std::to_string(row));
            Errors.clear();
            type(row, QString::fromLatin1(typed));
            EXPECT_EQ(Cell(row, TFrEditorNesting::colRequired), before);
            ASSERT_EQ(Errors.size(), 1);
            EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Anzahl:"))) << Errors[0].toStdString();
            EXPECT_TRUE(Errors[0].contains(QString::fromLatin1(typed))) << Errors[0].toStdString();
        }
    }
    Errors.clear();
    type(0, QStringLiteral("3"));
    EXPECT_EQ(Cell(0, TFrEditorNesting::colRequired), QStringLiteral("3"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// A row the user typed without a name is not left out of the list without a word: the
// pane's save (which nests) refuses the list naming the row, writes and nests nothing,
// and saves and nests it once the row has a name.
TEST_F(EditorNestingTest, ARowWithoutANameIsNamedWhenTheListIsSavedAndNested)
{
    std::atomic<int> runs { 0 };
    Pane->Hooks().Nest = [&](const TCutConfig &Config, TCutStockList *Stock, TCutPartList &Parts,
                             TCutSolution &Solution, const TCheckTerminate &Check) {
        ++runs;
        TNestingHandler::HandlePartList(Config, Stock, Parts, Solution, Check);
    };
    const QString file = Path("Boden.xprt");
    int dialogs = 0;
    Pane->Hooks().FileDialog = [&file, &dialogs](const QString &, bool) {
        ++dialogs;
        return file;
    };
    QTableWidget &grid = *Pane->Grid();
    const int row = grid.rowCount() - 1;
    const struct {
        int Column;
        const char *Text;
    } typed[] = { { TFrEditorNesting::colRequired, "2" }, { TFrEditorNesting::colLeng, "500" },
        { TFrEditorNesting::colWidth, "400" }, { TFrEditorNesting::colThickness, "19" } };
    for (const auto &t : typed)
        grid.setItem(row, t.Column, new QTableWidgetItem(QString::fromLatin1(t.Text)));
    EXPECT_EQ(Pane->RowCount(), 1);

    Pane->Action(QStringLiteral("actFileSave"))->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("Zeile %1").arg(row + 1))) << Errors[0].toStdString();
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("ohne Name"))) << Errors[0].toStdString();
    // Refused before the user is asked for a file the list could not go into.
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(Pane->Optimizing());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Pane->Modified());
    // The row stays as typed.
    EXPECT_EQ(Cell(row, TFrEditorNesting::colLeng), QStringLiteral("500"));

    Errors.clear();
    grid.setItem(row, TFrEditorNesting::colName, new QTableWidgetItem(QStringLiteral("Boden")));
    Pane->Action(QStringLiteral("actFileSave"))->trigger();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(Pane->WaitForNesting(30000));
    EXPECT_EQ(runs, 1);
    TCutPartList saved;
    LoadCutPartListFromFile(saved, file);
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_EQ(saved.GetParts(0)->Name(), QStringLiteral("Boden"));
    EXPECT_EQ(saved.GetParts(0)->Needed(), 2);
    EXPECT_TRUE(QFile::exists(Path("Boden1.ldf")));

    // A named part without its sizes is saved as typed, but the list is not nested
    // without it, and the row is named.
    grid.setItem(row + 1, TFrEditorNesting::colName, new QTableWidgetItem(QStringLiteral("Fach")));
    Pane->Action(QStringLiteral("actFileSave"))->trigger();
    EXPECT_FALSE(Pane->Optimizing());
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("Zeile %1 (Fach): Anzahl, Länge, Breite fehlt").arg(row + 2)))
        << Errors[0].toStdString();
    TCutPartList again;
    LoadCutPartListFromFile(again, file);
    EXPECT_EQ(again.Count(), 2);
}

TEST_F(EditorNestingTest, UnknownExtensionsAreRefusedWithoutChangingTheCurrentFile)
{
    FillTwoParts();
    ASSERT_TRUE(Pane->SaveData(Path("Jobs.csv")));
    EXPECT_FALSE(Pane->SaveData(Path("parts.txt")));
    EXPECT_FALSE(Pane->LoadData(Path("parts.doc")));
    EXPECT_EQ(Messages,
        QStringList({ QStringLiteral("unbekanntes Datenformat: \".txt\""),
            QStringLiteral("unbekanntes Datenformat: \".doc\"") }));
    EXPECT_EQ(Pane->CurrentFileName(), Path("Jobs.csv"));
    EXPECT_FALSE(QFile::exists(Path("parts.txt")));
    EXPECT_FALSE(Pane->Optimizing()); // a CSV save starts no nesting
}

// A file that cannot be read is told and leaves the list and its file as they were, so
// that saving afterwards does not write an empty list over the file.
TEST_F(EditorNestingTest, AFileThatCannotBeReadLeavesTheListAsItWas)
{
    FillTwoParts();
    ASSERT_TRUE(Pane->SaveData(Path("Jobs.csv")));
    QFile bad(Path("Bad.xprt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<?xml version=\"1.0\"?><root><partlist><part><partname>x</part></root>");
    bad.close();
    struct Case {
        const char *Name;
        const char *Told; // a part of the message
    };
    for (const Case &c : { Case { "Bad.xprt", "Bad.xprt" }, Case { "parts.doc", "unbekanntes Datenformat" } }) {
        SCOPED_TRACE(c.Name);
        Messages.clear();
        EXPECT_FALSE(Pane->LoadData(Path(QString::fromLatin1(c.Name))));
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].contains(QString::fromUtf8(c.Told))) << Messages[0].toStdString();
        EXPECT_EQ(Pane->CurrentFileName(), Path("Jobs.csv"));
        EXPECT_EQ(Pane->RowCount(), 2);
        EXPECT_EQ(Cell(0, TFrEditorNesting::colName), "Seite");
    }
}

// A door listed at 716 whose document is 896 long with a hinge cup at a fixed X of 796:
// nested at 716 it would drill into the door beside it. Saving the list names the part
// and both sizes before anything is nested: no plan, no sheet.
TEST_F(EditorNestingTest, APartWhoseProgramMachinesBeyondItsListedSizeIsNamedAndNotNested)
{
    std::atomic<int> runs { 0 };
    Pane->Hooks().Nest = [&](const TCutConfig &Config, TCutStockList *Stock, TCutPartList &Parts,
                             TCutSolution &Solution, const TCheckTerminate &Check) {
        ++runs;
        TNestingHandler::HandlePartList(Config, Stock, Parts, Solution, Check);
    };
    const QString door = Path("Tuer.ldf");
    {
        TSimpleZelvDoc doc;
        auto board = std::make_unique<TItemPlatte>();
        board->SetSize(896, 396, 19);
        auto *cup = static_cast<TItemBohrung *>(board->AddElement(std::make_unique<TItemBohrung>()));
        cup->Pos().SetRef(TVektor { 796, 22.5, 0 });
        cup->Diameter().SetValue(35);
        cup->Depth().SetValue(13);
        doc.SetItemPlatte(std::move(board));
        ASSERT_TRUE(doc.SaveToFile(door));
    }
    QTableWidget &grid = *Pane->Grid();
    const struct {
        int Column;
        QString Text;
    } typed[] = { { TFrEditorNesting::colName, QStringLiteral("Tuer") }, { TFrEditorNesting::colRequired, QStringLiteral("10") },
        { TFrEditorNesting::colLeng, QStringLiteral("716") }, { TFrEditorNesting::colWidth, QStringLiteral("396") },
        { TFrEditorNesting::colThickness, QStringLiteral("19") }, { TFrEditorNesting::colPartProgram, door } };
    for (const auto &t : typed)
        grid.setItem(0, t.Column, new QTableWidgetItem(t.Text));
    ASSERT_TRUE(Pane->SaveData(Path("Tueren.xprt")));
    EXPECT_FALSE(Pane->Optimizing());
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith(QStringLiteral("Nicht verschachtelt"))) << Errors[0].toStdString();
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("Teil \"Tuer\""))) << Errors[0].toStdString();
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("716 × 396 mm"))) << Errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(Path("Tueren.xpln")));
    EXPECT_FALSE(QFile::exists(Path("Tueren1.ldf")));
}

TEST_F(EditorNestingTest, SavingAPartListNestsInTheBackgroundThenWritesPlanAndSheetsAndOpensThem)
{
    std::atomic<bool> release { false };
    std::atomic<int> runs { 0 };
    Pane->Hooks().Nest = [&](const TCutConfig &Config, TCutStockList *Stock, TCutPartList &Parts,
                             TCutSolution &Solution, const TCheckTerminate &Check) {
        ++runs;
        while (!release)
            QThread::msleep(2);
        TNestingHandler::HandlePartList(Config, Stock, Parts, Solution, Check);
    };
    FillTwoParts();
    const QString file = Path("Kitchen.xprt");
    ASSERT_TRUE(Pane->SaveData(file));
    // The save returned while the nesting waits; the header shows it runs.
    EXPECT_TRUE(Pane->Optimizing());
    EXPECT_EQ(Pane->Grid()->horizontalHeaderItem(0)->text(), QStringLiteral("*"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(Path("Kitchen.xpln")));
    // A second save while it runs writes the file but starts nothing.
    ASSERT_TRUE(Pane->SaveData(file));
    release = true;
    ASSERT_TRUE(Pane->WaitForNesting(30000));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Pane->Grid()->horizontalHeaderItem(0)->text(), QString());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(QFile::exists(Path("Kitchen.xpln")));
    EXPECT_EQ(Opened, QStringList({ Path("Kitchen1.ldf") }));
    EXPECT_TRUE(QFile::exists(Path("Kitchen1.ldf")));
    EXPECT_TRUE(Questions.isEmpty());

    // Opening the plan lists its placed parts and rewrites its own sheets without asking.
    Opened.clear();
    ASSERT_TRUE(Pane->LoadData(Path("Kitchen.xpln")));
    EXPECT_EQ(Pane->RowCount(), 2);
    QStringList names { Cell(0, TFrEditorNesting::colName), Cell(1, TFrEditorNesting::colName) };
    names.sort();
    EXPECT_EQ(names, QStringList({ QStringLiteral("Boden"), QStringLiteral("Seite") }));
    EXPECT_EQ(Opened, QStringList({ Path("Kitchen1.ldf") }));
    EXPECT_TRUE(Questions.isEmpty());

    // Nesting again under the same name replaces the plan's own sheets without a question.
    Opened.clear();
    Pane->ClearGrid();
    FillTwoParts();
    ASSERT_TRUE(Pane->SaveData(file));
    ASSERT_TRUE(Pane->WaitForNesting(30000));
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_EQ(Opened, QStringList({ Path("Kitchen1.ldf") }));
}

TEST_F(EditorNestingTest, TheSamplePartListNestsIntoSheetsWithItsPartPrograms)
{
    // Nesting with our optimiser from the sample list, its part programs read where they are.
    ASSERT_TRUE(
        Pane->LoadData(QStringLiteral(OV_SOURCE_DIR "/testdata/sample/documents/Kitchen.xprt")));
    EXPECT_EQ(Pane->RowCount(), 6);
    for (int r = 0; r < Pane->RowCount(); ++r) {
        if (!Cell(r, TFrEditorNesting::colPartProgram).isEmpty()) {
            EXPECT_TRUE(QFileInfo(Cell(r, TFrEditorNesting::colPartProgram)).isAbsolute());
        }
    }
    ASSERT_TRUE(Pane->SaveData(Path("Kitchen.xprt")));
    ASSERT_TRUE(Pane->WaitForNesting(60000));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(Opened.isEmpty());
    for (int i = 0; i < Opened.size(); ++i) {
        EXPECT_EQ(Opened[i], Path(QStringLiteral("Kitchen%1.ldf").arg(i + 1)));
        TSimpleZelvDoc sheet;
        QString name = Opened[i];
        ASSERT_TRUE(sheet.LoadFromFile(name)) << name.toStdString();
        EXPECT_GT(sheet.ItemPlatte()->Count(), 0);
    }
    TCutSolution plan;
    LoadCutSolutionFromFile(plan, Path("Kitchen.xpln"));
    EXPECT_EQ(plan.TotalSheetCount(), Opened.size());
}

TEST_F(EditorNestingTest, ARaisingNestingSavesNothingAndKeepsTheEarlierPlan)
{
    WriteFile(Path("Kitchen.xpln"), "earlier plan");
    Pane->Hooks().Nest = [](const TCutConfig &, TCutStockList *, TCutPartList &,
                             TCutSolution &Solution, const TCheckTerminate &) {
        Solution.AddMaterial(QStringLiteral("Spanplatte"));
        throw Exception(QStringLiteral("Optimierer ausgefallen"));
    };
    FillTwoParts();
    ASSERT_TRUE(Pane->SaveData(Path("Kitchen.xprt")));
    ASSERT_TRUE(Pane->WaitForNesting(30000));
    EXPECT_EQ(Messages, QStringList({ QStringLiteral("Optimierer ausgefallen") }));
    EXPECT_EQ(ReadFile(Path("Kitchen.xpln")), QByteArray("earlier plan"));
    EXPECT_FALSE(QFile::exists(Path("Kitchen1.ldf")));
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_FALSE(Pane->Optimizing());
}

TEST_F(EditorNestingTest, FilesTheNewPlanDidNotWriteAreReplacedOnlyAfterOneQuestion)
{
    const struct {
        QMessageBox::StandardButton Answer;
        bool Written;
    } cases[] = { { QMessageBox::No, false }, { QMessageBox::Yes, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Answer));
        QFile::remove(Path("Kitchen.xpln"));
        WriteFile(Path("Kitchen1.ldf"), "someone else's document");
        Questions.clear();
        Opened.clear();
        Answer = c.Answer;
        Pane->ClearGrid();
        FillTwoParts();
        ASSERT_TRUE(Pane->SaveData(Path("Kitchen.xprt")));
        ASSERT_TRUE(Pane->WaitForNesting(30000));
        ASSERT_EQ(Questions.size(), 1);
        EXPECT_TRUE(Questions[0].contains(QStringLiteral("Kitchen1.ldf")));
        EXPECT_EQ(QFile::exists(Path("Kitchen.xpln")), c.Written);
        EXPECT_EQ(ReadFile(Path("Kitchen1.ldf")) == "someone else's document", !c.Written);
        EXPECT_EQ(Opened.size(), c.Written ? 1 : 0);
    }
}

// A plan nested again over an earlier one with fewer sheets: the earlier plan's sheets
// that the new one has not are closed in the editor and removed from disk, and the
// window says which; no sheet of the old plan is left to be machined.
TEST_F(EditorNestingTest, APlanSavedOverAnEarlierOneLeavesNoSheetOfTheOldPlan)
{
    QStringList closed;
    Pane->Hooks().CloseDocuments = [&](const QStringList &Files) {
        closed << Files;
        return true;
    };
    const auto nest = [&](int Needed) {
        TCutPartList list;
        auto part = std::make_unique<TCutPart>();
        part->SetName(QStringLiteral("Seite"));
        part->SetNeeded(Needed);
        part->SetLeng(720);
        part->SetWidth(560);
        part->SetThickness(19);
        part->SetMaterial(QStringLiteral("Spanplatte"));
        list.AddPart(std::move(part));
        Pane->ClearGrid();
        Pane->LoadFromList(list);
        Opened.clear();
        Messages.clear();
        ASSERT_TRUE(Pane->SaveData(Path("Kitchen.xprt")));
        ASSERT_TRUE(Pane->WaitForNesting(30000));
    };
    nest(40);
    const QStringList first = Opened;
    ASSERT_GT(first.size(), 1);
    for (const QString &file : first)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();

    nest(1);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(QFileInfo(Opened[0]).fileName(), QFileInfo(first[0]).fileName());
    QStringList gone;
    for (const QString &file : first.mid(1)) {
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
        gone << QFileInfo(file).fileName();
    }
    QStringList closedNames;
    for (const QString &file : closed)
        closedNames << QFileInfo(file).fileName();
    EXPECT_EQ(closedNames, gone);
    ASSERT_EQ(Messages.size(), 1);
    for (const QString &name : gone)
        EXPECT_TRUE(Messages[0].contains(name)) << Messages[0].toStdString();
}

// A part too large for every sheet is named in the window with its size, not only in the
// plan file.
// Where the material list has no sheet of a part's material and thickness (no list at all,
// another thickness, a part without a material) the part goes on the default sheet of the
// nesting settings; the pane says so under the grid with that sheet's size, and nothing
// when every part has its sheet. No box interrupts each nesting.
TEST_F(EditorNestingTest, PartsOnTheDefaultSheetAreNamedWithItsSizeAndWhereItComesFrom)
{
    const QString stock = Path("Material.csv");
    {
        QFile f(stock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Material,DimX,DimY,DimZ\r\nSpanplatte,2800,2070,19\r\n");
    }
    const struct {
        const char *Case;
        QString StockFile;
        const char *Material; // of the part "Boden"
        const char *Named; // what the note names; null: no note
    } cases[] = {
        { "no material list", QString(), "Spanplatte", "1 × Seite (Spanplatte, 19.0 mm)\n1 × Boden (Spanplatte, 19.0 mm)" },
        { "every part in the list", stock, "Spanplatte", nullptr },
        { "a part without material", stock, "", "1 × Boden (ohne Material, 19.0 mm)" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        Pane->SetStockFileName(c.StockFile);
        Pane->ClearGrid();
        FillTwoParts();
        Pane->Grid()->item(1, TFrEditorNesting::colMaterial)->setText(QString::fromUtf8(c.Material));
        ASSERT_TRUE(Pane->SaveData(Path("Kitchen.xprt")));
        ASSERT_TRUE(Pane->WaitForNesting(30000));
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
        QLabel *note = Pane->SheetNote();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->isVisibleTo(Pane.get()), c.Named != nullptr);
        if (c.Named) {
            EXPECT_TRUE(note->text().contains(QStringLiteral("Vorgabeplatte 3600.0 × 2000.0 mm der Einstellungen (Seite Nesting)")))
                << note->text().toStdString();
            EXPECT_TRUE(note->text().endsWith(QString::fromUtf8(c.Named))) << note->text().toStdString();
        }
    }
    // A new list is not the one nested last.
    Pane->ClearGrid();
    EXPECT_FALSE(Pane->SheetNote()->isVisibleTo(Pane.get()));
}

TEST_F(EditorNestingTest, APartThatFitsNoSheetIsNamedInTheWindow)
{
    FillTwoParts();
    TCutPartList giant;
    auto part = std::make_unique<TCutPart>();
    part->SetName(QStringLiteral("Riese"));
    part->SetNeeded(2);
    part->SetLeng(9000);
    part->SetWidth(4000);
    part->SetThickness(19);
    part->SetMaterial(QStringLiteral("Spanplatte"));
    giant.AddPart(std::move(part));
    Pane->LoadFromList(giant);
    ASSERT_TRUE(Pane->SaveData(Path("Kitchen.xprt")));
    ASSERT_TRUE(Pane->WaitForNesting(30000));
    EXPECT_EQ(Opened.size(), 1);
    ASSERT_EQ(Messages.size(), 1) << Messages.join(u'|').toStdString();
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("nicht verschachtelt"))) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("2 × Riese (9000.0 × 4000.0 mm, Spanplatte)")))
        << Messages[0].toStdString();
    EXPECT_FALSE(Messages[0].contains(QStringLiteral("Seite")));
}

TEST_F(EditorNestingTest, ASheetThatCannotBeSavedIsReportedByName)
{
    FillTwoParts();
    // A folder in the sheet's place: the sheet cannot be written there.
    QDir().mkpath(Path("Kitchen1.ldf"));
    Answer = QMessageBox::Yes;
    ASSERT_TRUE(Pane->SaveData(Path("Kitchen.xprt")));
    ASSERT_TRUE(Pane->WaitForNesting(30000));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("Kitchen1.ldf"))) << Messages[0].toStdString();
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(EditorNestingTest, ThePaneIsMadeOnlyWhereTheOptimiserIsInstalled)
{
    const bool saved = Optimizer2DXAvailable;
    const auto factories = EditorPaneFactories();
    RegisterNestingEditorPane();
    for (const bool installed : { false, true }) {
        SCOPED_TRACE(installed);
        Optimizer2DXAvailable = installed;
        QWidget window;
        std::unique_ptr<TFrBaseEditorFrame> pane(EditorPaneFactories().Nesting(&window));
        EXPECT_EQ(pane != nullptr, installed);
        if (pane) {
            pane->setParent(nullptr);
            EXPECT_NE(dynamic_cast<TFrEditorNesting *>(pane.get()), nullptr);
        }
    }
    Optimizer2DXAvailable = saved;
    EditorPaneFactories() = factories;
}

} // namespace

// Hiding the pane keeps its list, changed or not, with its file: "Speichern" after hiding
// and showing writes the same list, never an emptied one over the user's file. A list
// emptied by the user is written over a file that holds parts only when the user says so.
TEST_F(EditorNestingTest, HidingThePaneKeepsItsList)
{
    Pane->SetActive(true);
    const QString a
        = Document(QStringLiteral("Wand.ldf"), 720, 560, 19, QStringLiteral("Eiche"), 1);
    EXPECT_EQ(Pane->DropFiles({ a }, 0), 1);
    Pane->SetActive(false);
    Pane->SetActive(true);
    EXPECT_EQ(Pane->RowCount(), 1);

    // A list opened from its file and not changed.
    FillTwoParts();
    ASSERT_TRUE(Pane->SaveData(Path("Jobs.csv")));
    ASSERT_TRUE(Pane->LoadData(Path("Jobs.csv")));
    const QByteArray saved = ReadFile(Path("Jobs.csv"));
    ASSERT_FALSE(saved.isEmpty());
    Pane->SetActive(false);
    Pane->SetActive(true);
    EXPECT_EQ(Pane->RowCount(), 3);
    EXPECT_EQ(Pane->CurrentFileName(), Path("Jobs.csv"));
    Pane->Action(QStringLiteral("actFileSave"))->trigger();
    EXPECT_EQ(ReadFile(Path("Jobs.csv")), saved);
    EXPECT_TRUE(Questions.isEmpty());

    // Emptied by the user: asked first, "Nein" keeps the file.
    for (int r = 0; r < Pane->Grid()->rowCount(); ++r)
        for (int c = TFrEditorNesting::colName; c < TFrEditorNesting::colCount; ++c)
            Pane->Grid()->setItem(r, c, new QTableWidgetItem(QString()));
    Answer = QMessageBox::No;
    Pane->Action(QStringLiteral("actFileSave"))->trigger();
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains(QStringLiteral("Jobs.csv"))) << Questions[0].toStdString();
    EXPECT_EQ(ReadFile(Path("Jobs.csv")), saved);
    EXPECT_TRUE(Pane->Modified());
    Answer = QMessageBox::Yes;
    Pane->Action(QStringLiteral("actFileSave"))->trigger();
    EXPECT_NE(ReadFile(Path("Jobs.csv")), saved);
}

// Where nesting is offered the panel data pane lists the material database's names, and
// a material added on the settings' nesting page is in the list at once, while the pane
// stays shown (it came only when the pane was hidden and shown again).
TEST_F(EditorNestingTest, ThePanelDataPaneOffersTheMaterialsWhereNestingIs)
{
    const bool saved = Optimizer2DXAvailable;
    const auto factories = EditorPaneFactories();
    EditorPaneFactories().PanelData
        = [](QWidget *Window) -> QWidget * { return new TFrEditorPanel(Window); };
    RegisterNestingEditorPane();
    // The settings with their nesting page, as the program has them where nesting is.
    if (!GlbCfgNesting()) {
        Pane.reset(); // its material list follows the settings that go
        GlobalConfigFinalize();
        RegisterNestingPage();
        GlobalConfigInitialize(Path("A/bin/Prog"));
    }
    ASSERT_NE(GlbCfgNesting(), nullptr);
    for (const bool installed : { false, true }) {
        SCOPED_TRACE(installed);
        Optimizer2DXAvailable = installed;
        QWidget window;
        auto *panel = dynamic_cast<TFrEditorPanel *>(EditorPaneFactories().PanelData(&window));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GrpMaterial()->isHidden(), !installed);
        EXPECT_GT(panel->CbxMaterial()->count(), 0); // the database's default lines
        if (!installed)
            continue;
        window.show();
        QApplication::processEvents();
        const int before = panel->CbxMaterial()->count();
        TFrGlbCfgNesting page(
            *GlbCfgNesting(), [] { return GlbCfgPathes()->FullCutStockFileName(); });
        page.LoadData();
        QTableWidget *grid = page.MaterialGrid();
        const int row = grid->rowCount() - 1; // the empty row
        for (const auto &[column, text] : { std::pair { 0, "Zirbe" }, std::pair { 1, "2800" },
                 std::pair { 2, "2070" }, std::pair { 3, "19" } })
            grid->item(row, column)->setText(QString::fromLatin1(text));
        page.SaveData();
        EXPECT_EQ(panel->CbxMaterial()->count(), before + 1);
        EXPECT_GE(panel->CbxMaterial()->findText(QStringLiteral("Zirbe")), 0);
    }
    Optimizer2DXAvailable = saved;
    EditorPaneFactories() = factories;
}

// The pane's save dialog: a name typed without an extension gets the one of the chosen
// file type, as the document dialogs give it, and the list saved under it reads back (it
// was refused with "unbekanntes Datenformat"); a typed extension stays. The dialog opens
// wide enough for a documents folder's path.
TEST_F(EditorNestingTest, APartListSavedWithoutAnExtensionGetsTheChosenTypes)
{
    const struct {
        const char *Typed;
        int Type; // 0 part list, 1 CSV
        const char *Saved;
    } cases[] = {
        { "Küche", 0, "Küche.xprt" },
        { "Küche", 1, "Küche.csv" },
        { "Küche.csv", 0, "Küche.csv" },
        { "Küche.xprt", 1, "Küche.xprt" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        const std::unique_ptr<QFileDialog> dialog = MakePartListDialog(nullptr, Path("Alt.xprt"), true);
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setCurrentIndex(c.Type);
        // As a user's choice in the box reports it.
        Q_EMIT types->activated(c.Type);
        Q_EMIT types->textActivated(types->currentText());
        dialog->selectFile(QString::fromUtf8(c.Typed));
        const QStringList chosen = dialog->selectedFiles();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.first().toStdString(), Path(QString::fromUtf8(c.Saved)).toStdString());

        Pane->ClearGrid();
        for (const auto &[column, text] : { std::pair { TFrEditorNesting::colName, "Seite" },
                 std::pair { TFrEditorNesting::colRequired, "1" }, std::pair { TFrEditorNesting::colLeng, "720" },
                 std::pair { TFrEditorNesting::colWidth, "560" }, std::pair { TFrEditorNesting::colThickness, "19" } })
            Pane->Grid()->setItem(0, column, new QTableWidgetItem(QString::fromLatin1(text)));
        Pane->Hooks().FileDialog = [&chosen](const QString &, bool) { return chosen.first(); };
        Errors.clear();
        Pane->Action(QStringLiteral("actFileSaveAs"))->trigger();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Pane->Optimizing(); }, 60000));
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        EXPECT_EQ(Pane->CurrentFileName(), chosen.first());
        ASSERT_TRUE(Pane->LoadData(chosen.first()));
        EXPECT_EQ(Pane->RowCount(), 1);
        QFile::remove(chosen.first());
    }

    // Without a file yet, open and save start in the documents folder given, not in the
    // folder the program was started from; a file's own folder comes first.
    QDir().mkpath(Path("docs"));
    const auto folderOf = [this](const QString &Preset, bool Save) {
        return MakePartListDialog(nullptr, Preset, Save, Path("docs"))->directory().canonicalPath().toStdString();
    };
    for (const bool save : { false, true }) {
        EXPECT_EQ(folderOf(QString(), save), QDir(Path("docs")).canonicalPath().toStdString());
        EXPECT_EQ(folderOf(Path("Alt.xprt"), save), QFileInfo(Path("Alt.xprt")).absoluteDir().canonicalPath().toStdString());
    }

    const std::unique_ptr<QFileDialog> dialog = MakePartListDialog(nullptr, Path("Alt.xprt"), true);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_GE(dialog->width(), std::min(960, screen.width() * 9 / 10));
    EXPECT_GE(dialog->height(), std::min(600, screen.height() * 9 / 10));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("xprt"));
    // OV_SCREENSHOT_DIR receives a picture of the dialog as it opens.
    if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QTest::qWait(300);
        dialog->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/partlist-dialog.png"));
    }
}
