// Console items bound to the sample machine's consoles (four on each of two tables)
// from the board's placement edge: from the right counting down to the first console,
// from the left counting up, the edited item skipped, nothing without board or consoles.

#include "Editor/OvConsoleAssignment.h"

#include "ItemTypes/OvConsoleTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Editor/REditorPanel.h"
#include "MachineConfig/Types/OvBaseMachineInfo.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "ZelvDoc/OvEditorConsoleServer.h"
#include "ZelvDoc/OvJoblistEdgeImpl.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace
{

// The sample's consoles of one table are alike: each is handed out with its number in
// its display offset (1000 + index), everything else is the sample console's.
class ConsoleAssignmentTagged : public virtual IConsole
{
public:
    ConsoleAssignmentTagged(IConsole *AConsole, int AIndex)
        : FConsole(AConsole)
        , FIndex(AIndex)
    {
    }
    Extended GetRangeXMin() override { return FConsole->GetRangeXMin(); }
    Extended GetRangeXMax() override { return FConsole->GetRangeXMax(); }
    Extended GetMaxX() override { return FConsole->GetMaxX(); }
    Extended GetMinX() override { return FConsole->GetMinX(); }
    TKontur *GetKontur() override { return FConsole->GetKontur(); }
    Extended GetMinXPos() override { return FConsole->GetMinXPos(); }
    Extended GetMaxXPos() override { return FConsole->GetMaxXPos(); }
    Extended GetDispOffsetX() override { return 1000 + FIndex; }
    void SetDispOffsetX(Extended) override { }

private:
    IConsole *FConsole;
    int FIndex;
};

class ConsoleAssignmentServer : public virtual IConsoleServer
{
public:
    explicit ConsoleAssignmentServer(IConsoleServer &AServer)
        : FServer(AServer)
    {
    }
    TVektor GetBaseRefPos() override { return FServer.GetBaseRefPos(); }
    IConsole *GetConsole(int Index) override
    {
        while (int(FTagged.size()) < FServer.GetConsoleCount())
            FTagged.push_back(std::make_unique<ConsoleAssignmentTagged>(
                FServer.GetConsole(int(FTagged.size())), int(FTagged.size())));
        return Index >= 0 && Index < int(FTagged.size()) ? FTagged[std::size_t(Index)].get() : nullptr;
    }
    int GetConsoleCount() override { return FServer.GetConsoleCount(); }

private:
    IConsoleServer &FServer;
    std::vector<std::unique_ptr<ConsoleAssignmentTagged>> FTagged;
};

QString ConsoleAssignmentSampleFile(const char *Name)
{
    return QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + QLatin1String(Name);
}

class ConsoleAssignmentTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        RegisterCfgBaseClasses();
        RegisterCfgToolClasses();
        RegisterCfgToolActionClasses();
        RegisterCfgMachineClasses();
        RegisterCfgAggregateClasses();
        RegisterCfgChgAggregateClasses();
        FLoader.LoadConfiguration(ConsoleAssignmentSampleFile("Sample.OvMDF"),
            ConsoleAssignmentSampleFile("Sample.OvTLS"), ConsoleAssignmentSampleFile("Sample.OvTCF"));
        ASSERT_NE(FLoader.Machine(), nullptr);
        GlbCfgPathes()->SetValue(pfDefaultCupFileName, ConsoleAssignmentSampleFile("Orvano.OvCUP"));
        MachineHandler().SetMachine(FLoader.Machine());
        FServer = std::make_unique<TEditorConsoleServer>(MachineHandler(), GlbCfgPathes());
        FEdges = std::make_unique<TEdgeFactory>();
        FDoc = TZelvDoc::CreateInterfaced();
        FDoc->ItemPlatte()->SetSize(800, 600, 19);
    }
    // Console items at these X positions, in this order in the document.
    std::vector<TItemTraverse *> AddConsoles(std::initializer_list<double> Xs)
    {
        std::vector<TItemTraverse *> items;
        for (double x : Xs) {
            auto item = std::make_unique<TItemTraverse>();
            item->GetPosition().SetRef({ x, 0, 0 });
            items.push_back(static_cast<TItemTraverse *>(FDoc->AddItem(std::move(item), FDoc->ItemPlatte())));
        }
        return items;
    }
    // The console each item got (-1: none yet).
    static std::vector<int> Consoles(const std::vector<TItemTraverse *> &Items)
    {
        std::vector<int> result;
        for (TItemTraverse *item : Items) {
            const double tag = double(item->GetDispOffset().x);
            result.push_back(tag >= 1000 ? int(tag) - 1000 : -1);
        }
        return result;
    }
    void TearDown() override
    {
        FDoc.reset();
        FEdges.reset();
        FServer.reset();
        MachineHandler().SetMachine(nullptr);
        ZelvDocEnvTest::TearDown();
    }
    TToolFileLoader FLoader;
    std::unique_ptr<TEditorConsoleServer> FServer;
    std::unique_ptr<TEdgeFactory> FEdges;
    std::shared_ptr<TZelvDoc> FDoc;
};

} // namespace

TEST_F(ConsoleAssignmentTest, ConsolesAreCountedFromThePlacementEdge)
{
    // The sample's right edges are centred (code 1); the cases put one on the right.
    IMachineTable *left = FLoader.Machine()->GetTable(0);
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(FEdges->EdgeCount(), 4);
    struct Case {
        const char *Name;
        int Stop; // the board's placement edge
        int RightCode; // the X code of the left table's right edge (id 2)
        std::vector<double> Xs;
        std::vector<int> Expected;
    };
    const Case cases[] = {
        { "left edge of the left table: counting up from the first console", 1, 1, { 500, 100, 300 },
            { 2, 0, 1 } },
        { "left edge of the right table: the first console reaching it", 3, 1, { 900, 200 }, { 5, 4 } },
        { "right edge of the left table: the last item at the edge, down to index 0", 2, 2,
            { 100, 400, 200, 300 }, { 0, 3, 1, 2 } },
        { "more items than consoles below the edge: the first keep theirs", 2, 2,
            { 50, 600, 500, 400, 300, 200 }, { -1, 3, 2, 1, 0, -1 } },
        { "right edge of the right table", 4, 2, { 10, 20 }, { 6, 7 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        left = FLoader.Machine()->GetTable(0);
        for (IMachineTable *table : { left, FLoader.Machine()->GetTable(1) }) {
            auto *edge = dynamic_cast<TMachineEdge *>(table->GetEdge(1));
            ASSERT_NE(edge, nullptr);
            edge->SetEdgeX(c.RightCode);
        }
        FDoc->ItemPanel()->Anschlag().SetValue(c.Stop);
        std::vector<TItemTraverse *> items;
        for (double x : c.Xs)
            items.push_back(AddConsoles({ x }).front());
        ConsoleAssignmentServer server(*FServer);
        AssignDocConsoles(*FDoc, &server, FEdges.get());
        EXPECT_EQ(Consoles(items), c.Expected);
    }
}

TEST_F(ConsoleAssignmentTest, TheEditedItemKeepsItsConsoleAndUsesNone)
{
    FDoc->ItemPanel()->Anschlag().SetValue(1);
    const std::vector<TItemTraverse *> items = AddConsoles({ 100, 200, 300 });
    FDoc->SetAktItem(items[1]);
    FDoc->EditAktItem();
    ASSERT_EQ(FDoc->EdItem(), items[1]);
    ConsoleAssignmentServer server(*FServer);
    AssignDocConsoles(*FDoc, &server, FEdges.get());
    EXPECT_EQ(Consoles(items), std::vector<int>({ 0, -1, 1 }));
    FDoc->CancelEdItem();
}

TEST_F(ConsoleAssignmentTest, NothingWithoutConsolesBoardOrEdges)
{
    FDoc->ItemPanel()->Anschlag().SetValue(1);
    const std::vector<TItemTraverse *> items = AddConsoles({ 100, 200 });
    const std::vector<int> none { -1, -1 };
    ConsoleAssignmentServer server(*FServer);
    AssignDocConsoles(*FDoc, nullptr, FEdges.get());
    EXPECT_EQ(Consoles(items), none);
    AssignDocConsoles(*FDoc, &server, nullptr);
    EXPECT_EQ(Consoles(items), none);
    // A machine without consoles (and edges).
    MachineHandler().SetMachine(nullptr);
    AssignDocConsoles(*FDoc, &server, FEdges.get());
    EXPECT_EQ(Consoles(items), none);
    MachineHandler().SetMachine(FLoader.Machine());
    AssignDocConsoles(*FDoc, &server, FEdges.get());
    EXPECT_EQ(Consoles(items), std::vector<int>({ 0, 1 }));
}

// The panel data pane offers the current machine's enabled edges by name, each with its
// id, in the machine's order.
TEST_F(ConsoleAssignmentTest, ThePanelPaneListsTheMachinesEnabledEdges)
{
    QStringList expected;
    IMachine *machine = FLoader.Machine();
    for (int t = 0; t < machine->GetTableCount(); ++t)
        for (int e = 0; e < machine->GetTable(t)->GetEdgeCount(); ++e) {
            IMachineEdge *edge = machine->GetTable(t)->GetEdge(e);
            if (edge->GetEnabled())
                expected << QStringLiteral("%1=%2").arg(edge->GetDisplayName()).arg(edge->GetTempId());
        }
    ASSERT_FALSE(expected.isEmpty());
    TFrEditorPanel pane;
    auto listed = [&pane] {
        QStringList names;
        for (int i = 0; i < pane.FldEdge()->count(); ++i)
            names << QStringLiteral("%1=%2")
                         .arg(pane.FldEdge()->itemText(i))
                         .arg(pane.FldEdge()->itemData(i).toInt());
        return names;
    };
    EXPECT_EQ(listed(), expected);
    // Only enabled records count, in their order.
    TBaseMachineInfo info(false);
    const struct {
        const char *Name;
        int Id;
        bool Enabled;
    } records[] = { { "A", 4, true }, { "B", 5, false }, { "C", 6, true } };
    info.SetEdgeCount(3);
    for (int i = 0; i < 3; ++i) {
        TEdgeRec rec;
        rec.Name = QString::fromLatin1(records[i].Name);
        rec.EdgeId = records[i].Id;
        rec.Enabled = records[i].Enabled;
        info.SetEdge(i + 1, rec);
    }
    const std::vector<TPanelEdgeEntry> edges = TFrEditorPanel::EnabledEdgesOf(info);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].Name, "A");
    EXPECT_EQ(edges[1].EdgeId, 6);
}

// Settings changed with OK read the machine in steps: while the machine list is written
// field by field the current machine is for a moment one without tables (the box
// empties), then the machine read anew. The box shows the board's stop again, a stop that
// is not the machine's first edge, and the board keeps it.
TEST_F(ConsoleAssignmentTest, ThePanelPaneShowsTheBoardsStopAgainWhenTheMachineIsReadAnew)
{
    TFrEditorPanel pane;
    ASSERT_GE(pane.FldEdge()->count(), 2);
    const int id = pane.FldEdge()->itemData(1).toInt();
    const QString name = pane.FldEdge()->itemText(1);
    TItemPanel *panel = FDoc->ItemPlatte()->Panel();
    panel->Anschlag().SetValue(id);
    pane.SetItemPlatte(FDoc->ItemPlatte());
    EXPECT_EQ(pane.FldEdge()->currentText(), name);
    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        TStandardMachine between;
        MachineHandler().SetMachine(&between);
        EXPECT_EQ(pane.FldEdge()->count(), 0);
        FLoader.LoadConfiguration(ConsoleAssignmentSampleFile("Sample.OvMDF"),
            ConsoleAssignmentSampleFile("Sample.OvTLS"), ConsoleAssignmentSampleFile("Sample.OvTCF"));
        EXPECT_EQ(pane.FldEdge()->currentText(), name);
        EXPECT_EQ(panel->Anschlag().Value(), id);
    }
    pane.SetItemPlatte(nullptr);
}
