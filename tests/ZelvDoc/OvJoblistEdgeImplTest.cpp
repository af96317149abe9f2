// The table edges and the edge factory over a machine built in code.

#include "ZelvDoc/OvJoblistEdgeImpl.h"

#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include "ZelvDocFakeMachine.h"

#include <gtest/gtest.h>

namespace
{

// Checks how job list edges follow the edges of a machine and the documents placed on them. The
// factory numbers the enabled machine edges of all tables and hands out edges by that number; an
// edge gives its parts their ids, listens to them and passes their NC notices on to its own
// clients with the part number. The test doubles here record such calls or send them. The last two
// tests free machine edges while job list edges still refer to them, and check that these fall
// back to empty values without a critical message.
class TEdgesClient : public TEkInterfacedObject,
                     public virtual IEdgeFactoryClient,
                     public virtual INotifyEdgeNcInvalid
{
public:
    void EdgesChanged() override { ++Changes; }
    void NotifyEdgeNcInvalid(IEdge *, int APart) override { Parts.push_back(APart); }
    int Changes = 0;
    std::vector<int> Parts;
};

// A part document: only its id and its notifier list matter to an edge.
class TPartDoc : public TInterfaceNotifier, public virtual IZelvDoc
{
public:
    TPartDoc()
        : TInterfaceNotifier(nullptr, QStringLiteral("TPartDoc"))
    {
    }
    // Plays the document whose NC code has become invalid: goes through the registered clients and
    // tells those that support the interface. An edge is reached only while it is registered here.
    void AnnounceNcInvalid()
    {
        IterateClients([this](IInterface *C) {
            if (auto *n = Supports<INotifyNcInvalid>(C))
                n->NotifyNcInvalid(static_cast<IZelvDoc *>(this));
        });
    }
    // Really stored, unlike the other properties, because the edge writes the placement id into
    // its part.
    int ID() const override { return FId; }
    void SetID(int Value) override { FId = Value; }
    // Nothing else is asked.
    QStringList TraversenPositionen() const override { return {}; }
    QStringList SaugerPositionen() const override { return {}; }
    bool PosMirrorX() const override { return false; }
    void SetPosMirrorX(bool) override { }
    bool PosMirrorY() const override { return false; }
    void SetPosMirrorY(bool) override { }
    int EdgeTag() const override { return 0; }
    void SetEdgeTag(int) override { }
    bool ShowTraverse() const override { return false; }
    void SetShowTraverse(bool) override { }
    bool ShowSauger() const override { return false; }
    void SetShowSauger(bool) override { }
    int Anschlag() const override { return 0; }
    void SetAnschlag(int) override { }
    std::shared_ptr<IEdge> Edge() const override { return nullptr; }
    void SetEdge(std::shared_ptr<IEdge>) override { }
    std::unique_ptr<TKontur> GetAsKontur() override { return nullptr; }
    void ReloadSauger() override { }
    QString AktFileName() const override { return {}; }
    void SetAktFileName(const QString &) override { }
    TVektor CalcOffset() const override { return NullVektor; }
    TItemPanel *ItemPanel() const override { return nullptr; }
    TItemPlatte *ItemPlatte() const override { return nullptr; }
    void SetItemPlatte(std::unique_ptr<TItemPlatte>) override { }
    std::shared_ptr<IDispList> DispList() const override { return nullptr; }
    void SetDispList(std::shared_ptr<IDispList>) override { }
    void BeginUpdate() override { }
    bool CanImportFile(const QString &) const override { return false; }
    void EndUpdate() override { }
    void DisableDrawing() override { }
    void EnableDrawing() override { }
    void ClearData() override { }
    void PanelChanged() override { }
    void RecalcDisplay() override { }
    bool LoadFromFile(QString &) override { return false; }
    bool LoadFromFile(const QString &, QStringList &) override { return false; }
    bool InsertFromFile(QString &, bool) override { return false; }
    TItemGruppe *InsertFromFileGrouped(QString &) override { return nullptr; }
    bool SaveToFile(const QString &) override { return false; }
    void DropFiles(const QStringList &) override { }
    void EvaluateAll(bool) override { }
    TItemBaseList *ActiveItemList() const override { return nullptr; }
    bool IsReadOnly() const override { return false; }
    void TurnOrigin() override { }
    int MaxVersion() const override { return 0; }
    void PrepareDelete() override { }
    void SetActiveItemList(TItemBaseList *) override { }

private:
    int FId = 0;
};

class EdgeTest : public ::testing::Test
{
protected:
    // The machine handler outlives the test, while FMachine goes with the fixture, so the handler
    // must let go of it first.
    void TearDown() override { MachineHandler().SetMachine(nullptr); }
    TFakeMachine FMachine;
};

} // namespace

TEST_F(EdgeTest, TheFactoryNumbersTheEnabledEdgesOfAllTables)
{
    // Three edges less the disabled one, and two more on the second table, make four: T1E1, T1E3,
    // T2E1, T2E2.
    FMachine.AddTable(3).Edges[1]->Enabled = false;
    FMachine.AddTable(2);
    MachineHandler().SetMachine(&FMachine);
    TEdgeFactory factory;
    EXPECT_EQ(factory.EdgeCount(), 4);
    const std::shared_ptr<IEdge> third = factory.GetEdge(3);
    EXPECT_EQ(third->TableIndex(), 2);
    EXPECT_EQ(third->EdgeIndex(), 1);
    EXPECT_EQ(third->Name(), QStringLiteral("T2E1"));
    // Number 2 is the third edge of table 1: the disabled edge gets no number, but the edges after
    // it keep their own index.
    EXPECT_EQ(factory.GetEdge(2)->EdgeIndex(), 3);
    // Numbers run from 1 to EdgeCount, so 0 and 5 lie just outside at either end.
    EXPECT_THROW(factory.GetEdge(0), EAssertionFailed);
    EXPECT_THROW(factory.GetEdge(5), EAssertionFailed);
    // Each call makes a new edge with one empty part.
    EXPECT_NE(factory.GetEdge(3), third);
    EXPECT_EQ(third->PartCount(), 1);

    TEdgesClient client;
    factory.AddClient(&client);
    // A client is told once on being added, before anything has changed.
    EXPECT_EQ(client.Changes, 1);
    FMachine.Tables[0]->Edges[1]->Enabled = true;
    // The machine's notice makes the factory count again: with the edge enabled there are five.
    FMachine.EdgesChanged();
    EXPECT_EQ(client.Changes, 2);
    EXPECT_EQ(factory.EdgeCount(), 5);
    // The client lives on the stack and ends before the factory, so it has to be taken out first.
    factory.RemoveClient(&client);
    MachineHandler().SetMachine(nullptr);
    EXPECT_EQ(factory.EdgeCount(), 0);
}

TEST_F(EdgeTest, PartsGetThePlacementIdAndReportTheirNcInvalidity)
{
    FMachine.AddTable(1);
    FMachine.AddTable(3).Edges[2]->DefMirrorX = true;
    MachineHandler().SetMachine(&FMachine);
    TEdgeFactory factory;
    const std::shared_ptr<IEdge> edge = factory.GetEdge(4); // table 2, edge id 3
    EXPECT_TRUE(edge->MirrorX());
    EXPECT_FALSE(edge->MirrorY());
    auto doc = std::make_shared<TPartDoc>();
    // Part numbers start at 1. The edge grows from one part to three, and the place skipped,
    // number 2, stays empty.
    edge->SetPart(3, doc);
    EXPECT_EQ(edge->PartCount(), 3);
    EXPECT_EQ(edge->GetPart(2), nullptr);
    // An invalid part number gives null here, unlike the factory, which throws on a wrong edge
    // number.
    EXPECT_EQ(edge->GetPart(0), nullptr);
    EXPECT_EQ(edge->GetPart(3), doc);
    EXPECT_EQ(doc->ID(), 123);
    auto first = std::make_shared<TPartDoc>();
    edge->SetPart(1, first);
    // Parts 1 and 3 of the same edge get 121 and 123: the last digit follows the part number.
    EXPECT_EQ(first->ID(), 121);

    TEdgesClient client;
    Supports<INotifierList>(edge.get())->RegisterNotify(&client);
    doc->AnnounceNcInvalid();
    // Never set as a part, so its notice must not reach the edge; only the 3 from doc may be
    // recorded.
    TPartDoc stranger;
    stranger.AnnounceNcInvalid();
    EXPECT_EQ(client.Parts, std::vector<int> { 3 });
    // A part that leaves no longer reaches the edge.
    edge->SetPartCount(1);
    doc->AnnounceNcInvalid();
    EXPECT_EQ(client.Parts, std::vector<int> { 3 });
    EXPECT_EQ(doc->ClientCount(), 0);
    Supports<INotifierList>(edge.get())->DeregisterNotify(&client);
}

namespace
{
// Global because a Qt message handler is a plain function and cannot carry an object along.
QStringList gEdgeCriticals;
void CollectEdgeCritical(QtMsgType Type, const QMessageLogContext &, const QString &Msg)
{
    // Keeps critical messages only; others are dropped while this handler is installed.
    if (Type == QtCriticalMsg)
        gEdgeCriticals << Msg;
}
} // namespace

// The machine edge goes (the machine is edited, loaded anew or freed) while the job
// list's edge follows it: the edge leaves the machine edge's listeners while it is told,
// so the machine edge is never freed with a listener left ("ClientCount > 0").
TEST_F(EdgeTest, AnEdgeFollowsItsMachineEdgeUntilItIsDeleted)
{
    // The list is shared by the tests, so what an earlier one left must go first.
    gEdgeCriticals.clear();
    // Installs the handler as it is made and puts the former one back in its destructor, so a test
    // left early by a failed assertion restores it too.
    struct TCollect {
        QtMessageHandler Previous = qInstallMessageHandler(CollectEdgeCritical);
        ~TCollect() { qInstallMessageHandler(Previous); }
    } collect;
    TFakeMachineTable &table = FMachine.AddTable(1);
    // Only valid until table.Edges is cleared below.
    TFakeMachineEdge &me = *table.Edges[0];
    me.Position = TVektor { 100, 50, 0 };
    me.EdgeX = 2;
    me.EdgeY = 0;
    me.Code = 7;
    MachineHandler().SetMachine(&FMachine);
    TEdgeFactory factory;
    const std::shared_ptr<IEdge> edge = factory.GetEdge(1);
    EXPECT_EQ(edge->Code(), 7);
    EXPECT_TRUE(edge->Visible());
    // The rectangle hangs on the edge position (100, 50). With EdgeX 2 its right side lies there,
    // so it starts at 100 + 0 - 600 = -500; with EdgeY 0 it starts at the position itself, 50 + 10
    // = 60.
    const TFRect r = edge->MakeRect(0, 10, 600, 400);
    EXPECT_DOUBLE_EQ(double(r.P1.x), 100 - 600);
    EXPECT_DOUBLE_EQ(double(r.P1.y), 60);
    EXPECT_DOUBLE_EQ(double(r.P2.x - r.P1.x), 600);
    EXPECT_DOUBLE_EQ(double(r.P2.y - r.P1.y), 400);
    table.Edges.clear(); // deleting the machine edge tells the edge
    MachineHandler().SetMachine(nullptr);
    // The edge is still held and may be asked; without its machine edge it answers with zero,
    // empty or invisible.
    EXPECT_EQ(edge->Code(), 0);
    EXPECT_EQ(edge->TableIndex(), 0);
    EXPECT_EQ(edge->Name(), QString());
    EXPECT_FALSE(edge->Visible());
    EXPECT_EQ(edge->Position(), NullVektor);
    EXPECT_EQ(edge->Kontur().Head(), nullptr);
    EXPECT_TRUE(gEdgeCriticals.isEmpty()) << gEdgeCriticals.join('\n').toStdString();
}

// The same with the program's own machine: the job list's edges on the zero points of a
// machine that is freed (at the program's end, when a machine is loaded anew) are told,
// forget their zero points and leave no listener behind in the freed ones.
TEST_F(EdgeTest, TheEdgesOfAFreedMachineLeaveItsZeroPointsInOrder)
{
    gEdgeCriticals.clear();
    struct TCollect {
        QtMessageHandler Previous = qInstallMessageHandler(CollectEdgeCritical);
        ~TCollect() { qInstallMessageHandler(Previous); }
    } collect;
    auto machine = std::make_unique<TStandardMachine>();
    // Built directly on the zero points, without the factory, and kept here so that they outlive
    // the machine.
    std::vector<std::shared_ptr<TEdge>> edges;
    for (int t = 0; t < 2; ++t) {
        TMachineTable *table = machine->Tables()->AddTable();
        for (int e = 0; e < 2; ++e) {
            TMachineEdge *zero = table->Edges()->AddEdge();
            zero->Position()->SetX(100 * (e + 1));
            // The first number runs on over both tables from 1 to 4, the second starts again at 1
            // in each table.
            edges.push_back(std::make_shared<TEdge>(int(edges.size()) + 1, e + 1, zero));
        }
    }
    ASSERT_EQ(edges.size(), 4u);
    // The last edge is the second of table 2, with X = 100 * 2.
    EXPECT_EQ(edges[3]->Position().x, 200);
    // Frees the zero points while all four edges still listen to them; each edge has to let go
    // during this call.
    machine.reset();
    for (const std::shared_ptr<TEdge> &edge : edges) {
        EXPECT_EQ(edge->Edge(), nullptr);
        EXPECT_EQ(edge->Position(), NullVektor);
    }
    EXPECT_TRUE(gEdgeCriticals.isEmpty()) << gEdgeCriticals.join('\n').toStdString();
    edges.clear();
    // Asked again because the destructors of the edges must not reach for the freed zero points
    // either.
    EXPECT_TRUE(gEdgeCriticals.isEmpty()) << gEdgeCriticals.join('\n').toStdString();
}
