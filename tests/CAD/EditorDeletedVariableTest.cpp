// A variable deleted while a loop and another variable use it: its name is not made
// again as a new variable of value 0; the loop shows its failed expression in the
// structure tree, the variable its evaluation error in the grid, and generation names
// both.

#include "CAD/DCadHandler.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FEditorVariables.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "Editor/OvEditorSidePanes.h"
#include "Editor/OvStructureModel.h"
#include "Editor/REditorStructure.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/Gui/REditVariables.h"
#include "ZelvDoc/OvVariableEditModel.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "EditorWindowTestKit.h"

#include <QAction>
#include <QFileInfo>
#include <QProcess>
#include <QTableWidget>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

class EditorDeletedVariableTest : public EditorWindowEnvTest
{
protected:
    void SetUp() override
    {
        EditorWindowEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterEditorPanes();
        MakeEditor();
        OpenWindow(1100, 850);
    }
    void TearDown() override
    {
        CloseEditor();
        EditorPaneFactories() = {};
        EditorWindowEnvTest::TearDown();
    }
};

} // namespace

TEST_F(EditorDeletedVariableTest, TheUsersOfADeletedVariableShowTheirError)
{
    FWindow->SetVariablesVisible(true);
    FWindow->SetStructureVisible(true);
    auto *form = qobject_cast<TEditorVariablesForm *>(FWindow->VariablesWindow());
    ASSERT_NE(form, nullptr);
    TFrEditVariable *grid = form->FrEditVarLocal();
    ASSERT_NE(grid->VariableList(), nullptr);
    TVariableList &list = *grid->VariableList();
    list.Add(QStringLiteral("N"), QStringLiteral("3"), QString());
    list.Add(QStringLiteral("W"), QStringLiteral("N*2"), QString());
    auto made = std::make_unique<TItemLoop>();
    made->SetInfo(QStringLiteral("Schleife N"));
    made->FinalValue().SetExpression(QStringLiteral("N"));
    auto *loop = static_cast<TItemLoop *>(FModule->AktDoc()->AddItem(std::move(made), nullptr));
    QCoreApplication::processEvents();
    ASSERT_DOUBLE_EQ(loop->FinalValue().Value(), 3.0);
    ASSERT_EQ(list.VarByName(QStringLiteral("W"))->Value().toDouble(), 6.0);
    const int count = list.Count();

    // Deleted in the grid, as the user does it.
    grid->Grid()->setCurrentCell(list.IndexOf(QStringLiteral("N")), TVariableEditModel::colName);
    grid->findChild<QAction *>(QStringLiteral("actDeleteRow"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(list.IndexOf(QStringLiteral("N")), -1);

    // The variable that used it: its error in the grid, no value made up.
    const int w = list.IndexOf(QStringLiteral("W"));
    ASSERT_GE(w, 0);
    (void)list.Variable(w)->Value();
    EXPECT_TRUE(list.Variable(w)->EvaluationError().contains(QStringLiteral("\"N\""))) << list.Variable(w)->EvaluationError().toStdString();
    QCoreApplication::processEvents();
    const QString shown = grid->Grid()->item(w, TVariableEditModel::colValue)->text();
    EXPECT_TRUE(shown.startsWith(u'<') && shown.contains(QStringLiteral("\"N\""))) << shown.toStdString();
    // No new variable of the old name appeared.
    EXPECT_EQ(list.Count(), count - 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("N")), -1);

    // The loop: its failed expression in the structure tree.
    FModule->AktZelvDoc()->ItemPlatte()->EvaluateAll(false);
    (void)loop->FinalValue().Value();
    EXPECT_TRUE(loop->FinalValue().EvaluationFailed());
    auto *structure = FWindow->findChild<TFrEditorStructure *>();
    ASSERT_NE(structure, nullptr);
    structure->RebuildStructure();
    const QModelIndex row = structure->Model()->IndexOf(loop);
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(structure->Model()->data(row, TEditorStructureModel::ErrorTextRole).toString(),
        QStringLiteral("<Ausdruck \"N\" nicht auswertbar>"));

    // Generation names both.
    FQuiet.Messages.clear();
    FModule->GenerateNcCode();
    ASSERT_FALSE(FQuiet.Messages.isEmpty());
    const QString told = FQuiet.Messages.join(u'\n');
    EXPECT_TRUE(told.contains(QStringLiteral("Variable W:"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Schleife N: Ausdruck \"N\" nicht auswertbar"))) << told.toStdString();
}

// A document saved after its variable L was deleted while the panel's length ("L") and a
// drilling ("L-30") used it, opened again: the editor does not make L a variable of value
// 0 (nor on a later evaluation), the users keep their stored values (600 and 570), the
// board's row and the drilling's are marked, and generation names both; on a machine it
// does not cut at them: no program, the board named for its length. A variable L added
// by the user ends it.
TEST_F(EditorDeletedVariableTest, AReopenedDocumentKeepsADeletedVariableUndefined)
{
    const QString doc = Path("A/Data/OhneL.ldf");
    {
        TItemPlatte board;
        board.SetSize(600, 400, 19);
        board.SetParams({ QStringLiteral("L=600") });
        board.Panel()->Dim().X().SetExpression(QStringLiteral("L"));
        auto *d = static_cast<TItemBohrung *>(board.AddElement(std::make_unique<TItemBohrung>()));
        d->SetInfo(QStringLiteral("Ecke"));
        d->Pos().SetRef(TVektor { 570, 30, 0 });
        d->Pos().PosX().SetExpression(QStringLiteral("L-30"));
        d->Diameter().SetValue(8);
        d->Depth().SetValue(12);
        board.SetParams({});
        TStreamer s;
        s.SetSaveCompressed(false);
        s.CreateFile(doc);
        s.WriteItem(&board);
        s.CloseFile();
    }
    FWindow->SetStructureVisible(true);
    FModule->LoadFromFile(doc);
    ASSERT_TRUE(FQuiet.Messages.isEmpty()) << FQuiet.Messages.join(u'\n').toStdString();
    QCoreApplication::processEvents();
    TZelvDoc *zelv = FModule->AktZelvDoc();
    ASSERT_NE(zelv, nullptr);
    TItemPlatte *board = zelv->ItemPlatte();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->Count(), 1);
    auto *drilling = dynamic_cast<TItemBohrung *>(board->Items(0));
    ASSERT_NE(drilling, nullptr);

    struct TState {
        const char *When;
        std::function<void()> Step;
        double Length;
        double DrillX;
        bool Failed;
    };
    const std::vector<TState> states {
        { "opened", [] {}, 600, 570, true },
        { "evaluated again", [&] { zelv->RecalcDisplay(); }, 600, 570, true },
        { "board changed", [&] { board->Panel()->Dim().Y().SetValue(410); zelv->RecalcDisplay(); }, 600, 570, true },
        { "L added", [&] { board->ParamVariables().Add(QStringLiteral("L"), QStringLiteral("500"), QString()); zelv->RecalcDisplay(); }, 500, 470, false },
    };
    auto *structure = FWindow->findChild<TFrEditorStructure *>();
    ASSERT_NE(structure, nullptr);
    for (const TState &s : states) {
        SCOPED_TRACE(s.When);
        s.Step();
        QCoreApplication::processEvents();
        EXPECT_EQ(board->ParamVariables().IndexOf(QStringLiteral("L")) >= 0, !s.Failed);
        EXPECT_DOUBLE_EQ(double(board->Panel()->Dim().X().Value()), s.Length);
        EXPECT_DOUBLE_EQ(double(drilling->Pos().PosX().Value()), s.DrillX);
        structure->RebuildStructure();
        const QModelIndex root = structure->Model()->IndexOf(board);
        const QModelIndex row = structure->Model()->IndexOf(drilling);
        ASSERT_TRUE(root.isValid() && row.isValid());
        EXPECT_EQ(structure->Model()->data(root, TEditorStructureModel::ErrorTextRole).toString(),
            s.Failed ? QStringLiteral("<Ausdruck \"L\" nicht auswertbar>") : QString());
        EXPECT_EQ(structure->Model()->data(row, TEditorStructureModel::ErrorTextRole).toString(),
            s.Failed ? QStringLiteral("<Ausdruck \"L-30\" nicht auswertbar>") : QString());
        if (!s.Failed)
            continue;

        // This editor has no machine: generation visits nothing, and the editor names
        // every value that could not be evaluated, the board's and the drilling's.
        FQuiet.Messages.clear();
        FModule->GenerateNcCode();
        QStringList editorNamed;
        for (const QString &message : FQuiet.Messages)
            for (const QString &line : message.split(u'\n'))
                if (line.contains(QStringLiteral("nicht auswertbar")) || line.startsWith(QStringLiteral("Variable ")))
                    editorNamed << line;
        ASSERT_EQ(editorNamed.size(), 2) << editorNamed.join(u'\n').toStdString();
        EXPECT_TRUE(editorNamed.contains(QStringLiteral("Ecke: Ausdruck \"L-30\" nicht auswertbar")))
            << editorNamed.join(u'\n').toStdString();
        EXPECT_EQ(editorNamed.filter(QStringLiteral(": Ausdruck \"L\" nicht auswertbar")).size(), 1)
            << editorNamed.join(u'\n').toStdString();
#ifdef OVGEN_EXE
        // On the sample machine the board is not cut at the length it had: no program,
        // the board named for its length.
        QProcess ovgen;
        ovgen.start(QStringLiteral(OVGEN_EXE), { doc, Path("A/Data/OhneL.spf") });
        ASSERT_TRUE(ovgen.waitForFinished(120000));
        EXPECT_NE(ovgen.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(Path("A/Data/OhneL.spf")));
        const QStringList ovgenNamed
            = QString::fromUtf8(ovgen.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(ovgenNamed.size(), 1) << ovgenNamed.join(u'\n').toStdString();
        EXPECT_TRUE(ovgenNamed[0].endsWith(QStringLiteral(": Ausdruck \"L\" nicht auswertbar: kein NC-Programm erzeugt")))
            << ovgenNamed.join(u'\n').toStdString();
#endif
    }
}
