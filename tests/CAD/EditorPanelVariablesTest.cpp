// The panel data pane and the variables window on a document of a private
// configuration.

#include "Editor/FEditorVariables.h"
#include "Editor/REditorPanel.h"
#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPanel.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/Gui/REditFunctions.h"
#include "ZelvDoc/Gui/REditVariables.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace
{

class EditorDocPanesTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FDoc = TZelvDoc::CreateInterfaced();
        FDoc->ItemPlatte()->SetSize(800, 600, 19);
    }
    void TearDown() override
    {
        FDoc.reset();
        ZelvDocEnvTest::TearDown();
    }
    std::shared_ptr<TZelvDoc> FDoc;
};

TEST_F(EditorDocPanesTest, PanelPaneShowsAndWritesTheBoard)
{
    std::vector<TPanelEdgeEntry> edges { { "Links vorn", 1 }, { "Rechts vorn", 3 }, { "Mitte", 5 } };
    TFrEditorPanel pane;
    pane.EnabledEdges = [&] { return edges; };
    pane.RefreshEdges();
    TItemPanel *panel = FDoc->ItemPlatte()->Panel();
    panel->Anschlag().SetValue(3);
    panel->SetUseDefOfsZ(false);
    pane.SetItemPlatte(FDoc->ItemPlatte());
    EXPECT_EQ(pane.Field("FldDX")->text().toDouble(), 800);
    EXPECT_EQ(pane.Field("FldDZ")->text().toDouble(), 19);
    EXPECT_EQ(pane.FldEdge()->currentText(), "Rechts vorn");
    // Choosing an edge writes its id.
    pane.FldEdge()->setCurrentIndex(2);
    Q_EMIT pane.FldEdge()->activated(2);
    EXPECT_EQ(panel->Anschlag().Value(), 5);
    // A reloaded machine keeps the edge while it exists, else the first one.
    edges = { { "Mitte", 5 }, { "Links vorn", 1 } };
    pane.RefreshEdges();
    EXPECT_EQ(pane.FldEdge()->currentData().toInt(), 5);
    edges = { { "Links vorn", 1 } };
    pane.RefreshEdges();
    EXPECT_EQ(pane.FldEdge()->currentText(), "Links vorn");
    // An unknown stop number shows no edge and stays as it is.
    panel->Anschlag().SetValue(9);
    pane.SetItemPlatte(nullptr);
    pane.SetItemPlatte(FDoc->ItemPlatte());
    EXPECT_EQ(pane.FldEdge()->currentIndex(), -1);
    EXPECT_EQ(panel->Anschlag().Value(), 9);

    // "Standard": the Z offset is locked and the hint names the configured offset.
    GlbCfgPanel()->SetStdZOffset(12.5);
    pane.ChkStandard()->click();
    EXPECT_TRUE(panel->UseDefOfsZ());
    EXPECT_FALSE(pane.Field("FldOfsZ")->isEnabled());
    EXPECT_EQ(pane.ChkStandard()->toolTip(), "Standard Z-Offset = 12.500");
    pane.ChkStandard()->click();
    EXPECT_FALSE(panel->UseDefOfsZ());
    EXPECT_TRUE(pane.Field("FldOfsZ")->isEnabled());
    EXPECT_TRUE(pane.ChkStandard()->toolTip().isEmpty());

    // The memo writes the comment lines.
    pane.EdtInfo()->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_EQ(FDoc->ItemPlatte()->Comment(), QStringList({ "Zeile 1", "Zeile 2" }));
    // Without a board the memo is emptied.
    pane.SetItemPlatte(nullptr);
    EXPECT_TRUE(pane.EdtInfo()->toPlainText().isEmpty());
}

// A machine setting changed with OK reloads the machine in steps: its edges are gone for
// a moment and come back. The box shows the board's stop again afterwards, and so it does
// when the board was shown before the machine was read at all.
TEST_F(EditorDocPanesTest, TheStopFollowsTheBoardAcrossAMachineReload)
{
    std::vector<TPanelEdgeEntry> edges;
    TFrEditorPanel pane;
    pane.EnabledEdges = [&] { return edges; };
    TItemPanel *panel = FDoc->ItemPlatte()->Panel();
    panel->Anschlag().SetValue(3);
    pane.SetItemPlatte(FDoc->ItemPlatte()); // before the machine
    EXPECT_EQ(pane.FldEdge()->currentIndex(), -1);
    const std::vector<TPanelEdgeEntry> machine { { "Links vorn", 1 }, { "Rechts vorn", 3 } };
    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        edges = machine;
        pane.RefreshEdges();
        EXPECT_EQ(pane.FldEdge()->currentText(), "Rechts vorn");
        edges.clear(); // the machine being read again
        pane.RefreshEdges();
        EXPECT_EQ(pane.FldEdge()->currentIndex(), -1);
    }
    edges = machine;
    pane.RefreshEdges();
    EXPECT_EQ(pane.FldEdge()->currentText(), "Rechts vorn");
    EXPECT_EQ(panel->Anschlag().Value(), 3); // showing writes nothing
}

TEST_F(EditorDocPanesTest, MaterialGroupWaitsForNesting)
{
    TFrEditorPanel pane;
    pane.show();
    EXPECT_FALSE(pane.GrpMaterial()->isVisible());
    pane.MaterialNames = [] { return QStringList({ "Buche", "Eiche" }); };
    pane.NestingAvailable = [] { return true; };
    FDoc->ItemPlatte()->SetMaterial(QStringLiteral("Eiche"));
    pane.RefreshMaterials();
    pane.SetItemPlatte(FDoc->ItemPlatte());
    EXPECT_TRUE(pane.GrpMaterial()->isVisible());
    EXPECT_EQ(pane.CbxMaterial()->currentText(), "Eiche");
    pane.CbxMaterial()->setCurrentIndex(0);
    Q_EMIT pane.CbxMaterial()->activated(0);
    EXPECT_EQ(FDoc->ItemPlatte()->Material(), "Buche");
    pane.GrainButtons()->button(2)->click();
    EXPECT_EQ(FDoc->ItemPlatte()->GrainDirection(), 2);
    // A change of the board from elsewhere shows at once.
    FDoc->ItemPlatte()->SetComment({ "von außen" });
    EXPECT_EQ(pane.EdtInfo()->toPlainText(), "von außen");
}

// The material choice offers what the material database holds now: after a restore
// (the backup page tells its clients) and whenever the pane is shown again, not only
// what it held when the pane was made.
TEST_F(EditorDocPanesTest, TheMaterialChoiceFollowsTheDatabaseAfterARestore)
{
    // The configuration again, with the backup page that tells its clients of a restore.
    FDoc.reset();
    GlobalConfigFinalize();
    RegisterBackupPage();
    struct TUnregister {
        ~TUnregister() { RegisterGlbCfgPageCreator(TGlbCfgPageId::Backup, nullptr); }
    } unregister;
    StartConfiguration();
    ASSERT_NE(GlbCfgBackup(), nullptr);
    QStringList database { "Buche" };
    TFrEditorPanel pane;
    pane.MaterialNames = [&database] { return database; };
    pane.NestingAvailable = [] { return true; };
    pane.RefreshMaterials();
    pane.show();
    const auto offered = [&pane] {
        QStringList names;
        for (int i = 0; i < pane.CbxMaterial()->count(); ++i)
            names << pane.CbxMaterial()->itemText(i);
        return names;
    };
    EXPECT_EQ(offered(), QStringList({ "Buche" }));
    database << "Zurückgesicherte Eiche";
    GlbCfgBackup()->AfterReload(); // as after a restore
    EXPECT_EQ(offered(), QStringList({ "Buche", "Zurückgesicherte Eiche" }));
    // Left and opened again: the list is read again.
    database << "Ahorn";
    pane.hide();
    pane.show();
    EXPECT_EQ(offered(), QStringList({ "Buche", "Zurückgesicherte Eiche", "Ahorn" }));
}

TEST_F(EditorDocPanesTest, VariablesWindowStaysOpenOnAParseError)
{
    TEditorVariablesForm form;
    QStringList messages;
    form.ShowMessage = [&](const QString &Text) { messages << Text; };
    QAction action;
    action.setCheckable(true);
    action.setChecked(true);
    form.SetZelvDoc(FDoc);
    ASSERT_NE(form.Variables(), nullptr);
    form.SetConnectedAction(&action);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Pages()->count(), 3);
    EXPECT_EQ(form.Pages()->tabText(0), "Platten-Variablen");
    EXPECT_EQ(form.FrEditVarLocal()->VariableList(), form.Variables()->VarList(2));
    EXPECT_EQ(form.FrEditVarGlobal()->VariableList(), form.Variables()->VarList(0));

    form.Pages()->setCurrentIndex(2);
    form.FrEditFunctions()->SetFunctions({ "procedure ;" });
    // Neither another page nor closing while the text does not compile.
    form.Pages()->setCurrentIndex(0);
    EXPECT_EQ(form.Pages()->currentIndex(), 2);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_FALSE(messages.first().isEmpty());
    // Fixed, it compiles into the document and the window closes.
    form.FrEditFunctions()->SetFunctions({ "procedure A;", "begin", "end;" });
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(action.isChecked());
    EXPECT_EQ(form.Variables()->Functions().join(u'\n').simplified(), "procedure A; begin end;");
}

TEST_F(EditorDocPanesTest, VariablesWindowFollowsTheVariableStack)
{
    TEditorVariablesForm form;
    form.SetZelvDoc(FDoc);
    TVariables *variables = form.Variables();
    ASSERT_NE(variables, nullptr);
    // Another board list is shown at once; list 1 does not touch the window.
    TVariableList *before = form.FrEditVarLocal()->VariableList();
    form.VarListChanged(variables, 1);
    EXPECT_EQ(form.FrEditVarLocal()->VariableList(), before);
    form.VarListChanged(variables, 2);
    EXPECT_EQ(form.FrEditVarLocal()->VariableList(), variables->VarList(2));
    // Without a document the three pages are empty.
    form.SetZelvDoc(nullptr);
    EXPECT_EQ(form.Variables(), nullptr);
    EXPECT_EQ(form.FrEditVarLocal()->VariableList(), nullptr);
    EXPECT_EQ(form.FrEditVarGlobal()->VariableList(), nullptr);
    EXPECT_TRUE(form.FrEditFunctions()->Functions().join(QString()).isEmpty());
    EXPECT_TRUE(form.Commit(true));
}

} // namespace
