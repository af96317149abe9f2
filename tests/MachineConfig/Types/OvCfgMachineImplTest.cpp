#include "MachineConfigTestDoubles.h"

#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include "Common/EkStreamText.h"

#include <gtest/gtest.h>

namespace
{
// Counts the machine notifications a client receives.
class TMachineImplSpy : public virtual INotifyMachine,
                        public virtual INotifyMachineEdges,
                        public virtual INotifyAxisValues,
                        public virtual INotifyDisplayCaption
{
public:
    void MachineDataChanged(IInterface *) override { ++Machine; }
    void MachineEdgesChanged(IInterface *) override { ++Edges; }
    void AxisValuesChanged(const TAxisSet &, const TAxisValues &Values) override
    {
        ++Axis;
        LastX = Values.Values[cAxisX1];
    }
    void DisplayCaptionChanged(IInterface *) override { ++Caption; }
    int Machine = 0, Edges = 0, Axis = 0, Caption = 0;
    double LastX = 0;
};

// Two tables (3 and 2 zero points), a field, a console and three axes.
std::unique_ptr<TStandardMachine> MachineImplSample()
{
    auto machine = std::make_unique<TStandardMachine>();
    machine->SetMachineName(QStringLiteral("Prüfmaschine"));
    machine->SetLastEdgeId(40);
    machine->SetValidStandardTools(QStringLiteral("D5;D8"));
    machine->BackImage()->SetImageFileName(QStringLiteral("back.dxf"));
    for (int c = 0; c < 3; ++c) {
        TMachineAxis *axis = machine->Axes()->AddAxis();
        axis->SetTypeID(c);
        axis->SetMinPos(-10 * c);
        axis->SetMaxPos(3000.5 + c);
        axis->SetDefPos(c == 2 ? 150 : 0);
    }
    machine->Axes()->Axis(2)->SetIsRot(true);
    for (int t = 0; t < 2; ++t) {
        TMachineTable *table = machine->Tables()->AddTable();
        table->MaxPos()->SetX(3000);
        table->MaxPos()->SetY(1250.25);
        table->SetVisible(true);
        table->GridData()->SetDistX(100);
        table->GridData()->SetEnabled(true);
        for (int e = 0; e < 3 - t; ++e) {
            TMachineEdge *edge = table->Edges()->AddEdge();
            edge->SetEdgeId(10 * t + e + 1);
            edge->Position()->SetX(2000 * e);
            edge->SetEdgeX(e == 1 ? 2 : 0);
            edge->SetEnabled(true);
            edge->SetCodeId(e);
        }
        TMachineField *field = table->Fields()->AddField();
        field->SetCodeId(0);
        field->MaxPos()->SetX(1500);
        TMachineConsole *console = table->Consoles()->AddConsole();
        console->SetDefPosX(150);
        console->SetRefEdge(10 * t + 2);
        console->ImageData()->AddImageData()->SetImageFileName(QStringLiteral("konsole.dxf"));
        table->Consoles()->SetMinXDist(120);
        table->Consoles()->SetRefEdge(10 * t + 1);
    }
    return machine;
}
} // namespace

TEST(OvCfgMachineImpl, NewMachineIsEmptyAndCollectionsNameTheirItems)
{
    TStandardMachine machine;
    EXPECT_EQ(machine.GetAxisCount(), 0);
    EXPECT_EQ(machine.GetTableCount(), 0);
    EXPECT_EQ(machine.SubItemCount(), 0);
    EXPECT_EQ(machine.LastEdgeId(), 0);
    EXPECT_EQ(machine.GetDisplayCaption(), QString());

    machine.Axes()->AddAxis();
    machine.Axes()->AddAxis();
    machine.Axes()->AddAxis();
    EXPECT_EQ(machine.Axes()->Axis(1)->DisplayName(), QStringLiteral("Achse1"));
    machine.Axes()->Delete(1);
    EXPECT_EQ(machine.Axes()->AddAxis()->DisplayName(), QStringLiteral("Achse3"));
    EXPECT_EQ(machine.Axes()->GetDisplayCaption(), QStringLiteral("Achsen"));
    EXPECT_EQ(machine.Tables()->AddTable()->Edges()->AddEdge()->DisplayName(), QStringLiteral("Anschlag0"));
}

TEST(OvCfgMachineImpl, AxisValuesAndTheirNotification)
{
    TStandardMachine machine;
    TMachineImplSpy spy;
    machine.RegisterNotify(&spy);
    EXPECT_EQ(spy.Machine, 1); // a new client is answered at once
    EXPECT_EQ(spy.Edges, 1);
    TMachineAxis *first = machine.Axes()->AddAxis();
    TMachineAxis *second = machine.Axes()->AddAxis();
    first->SetTypeID(cAxisX1);
    second->SetTypeID(cAxisX1);
    second->SetDefPos(7);
    EXPECT_EQ(spy.Axis, 1);
    first->SetDefPos(5);
    first->SetDefPos(5);
    EXPECT_EQ(spy.Axis, 2);
    EXPECT_EQ(spy.LastX, 5); // the first axis of a category counts
    EXPECT_EQ(machine.AxisValue(cAxisY1), 0);
    machine.SetMachineName(QStringLiteral("M"));
    machine.SetMachineName(QStringLiteral("M"));
    EXPECT_EQ(spy.Caption, 1);
    EXPECT_FALSE(first->GetIsChgAxis());
    first->SetTypeID(cAxisChg3);
    EXPECT_TRUE(first->GetIsChgAxis());
    machine.DeregisterNotify(&spy);
}

TEST(OvCfgMachineImpl, OffsetNumbersRunAcrossTables)
{
    auto machine = MachineImplSample();
    machine->Changed();
    std::vector<int> offsets;
    for (int t = 0; t < machine->GetTableCount(); ++t)
        for (int e = 0; e < machine->GetTable(t)->GetEdgeCount(); ++e)
            offsets.push_back(machine->GetTable(t)->GetEdge(e)->GetOffsetID());
    EXPECT_EQ(offsets, (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(machine->GetTable(1)->GetEdge(0)->GetTableId(), 1);
}

TEST(OvCfgMachineImpl, ZeroPointIdsComeFromTheRunCounterOrTheMachine)
{
    TStandardMachine machine;
    TMachineTable *table = machine.Tables()->AddTable();
    const int before = TMachineEdge::RunEdgeIdCounter();
    TMachineEdge *a = table->Edges()->AddEdge();
    TMachineEdge *b = table->Edges()->AddEdge();
    EXPECT_EQ(a->EdgeId(), before + 1);
    EXPECT_EQ(b->EdgeId(), before + 2);
    machine.SetLastEdgeId(12);
    b->SetEdgeId(-1);
    EXPECT_EQ(b->StoredEdgeId(), -1);
    EXPECT_EQ(b->GetTempId(), 13);
    EXPECT_EQ(machine.LastEdgeId(), 13);
    // Two zero points with the same id: the first is the reference.
    a->SetEdgeId(13);
    EXPECT_EQ(table->Edges()->FindEdgeIdxByTempId(13), 0);
    EXPECT_EQ(table->Edges()->FindEdgeIdxByTempId(99), -1);
}

TEST(OvCfgMachineImpl, ConsolesAreMeasuredFromTheirReference)
{
    struct TCase {
        int RefEdge;
        int EdgeX;
        double Offset;
        int Idx;
    };
    for (const TCase &c : { TCase { 0, 2, 150, -1 }, TCase { 5, 2, 1850, 0 }, TCase { 5, 0, 2150, 0 } }) {
        TStandardMachine machine;
        TMachineTable *table = machine.Tables()->AddTable();
        TMachineEdge *edge = table->Edges()->AddEdge();
        edge->SetEdgeId(5);
        edge->SetEdgeX(c.EdgeX);
        edge->Position()->SetX(2000);
        TMachineConsole *console = table->Consoles()->AddConsole();
        console->SetDefPosX(150);
        console->SetRefEdge(c.RefEdge);
        EXPECT_EQ(console->GetRefEdgeIdx(), c.Idx) << c.RefEdge;
        EXPECT_DOUBLE_EQ(console->GetOffsetX(), c.Offset) << c.RefEdge << ' ' << c.EdgeX;
        console->SetRefEdgeIdx(-1);
        EXPECT_EQ(console->GetRefEdge(), 0);
    }
}

TEST(OvCfgMachineImpl, TableSubStructureAndCopy)
{
    auto machine = MachineImplSample();
    TMachineTable *table = machine->Tables()->Table(0);
    EXPECT_EQ(table->IndexOfSubItem(table->Consoles()), 2);
    EXPECT_EQ(table->IndexOfSubItem(machine.get()), -1);
    const int before = TMachineEdge::RunEdgeIdCounter();
    TMachineTable *copy = machine->Tables()->AddTable();
    copy->Assign(*table);
    ASSERT_EQ(copy->GetEdgeCount(), 3);
    EXPECT_EQ(copy->Edges()->Edge(0)->EdgeId(), before + 1); // fresh ids, not the source's
    EXPECT_EQ(copy->Edges()->Edge(1)->Position()->X(), 2000);
    EXPECT_EQ(copy->Consoles()->Console(0)->GetDefPosX(), 0); // consoles: captions only
    EXPECT_EQ(copy->Consoles()->Console(0)->DisplayName(), QStringLiteral("Konsole0"));
}

TEST(OvCfgMachineImpl, MachineStreamRoundTrips)
{
    auto machine = MachineImplSample();
    const QByteArray binary = ComponentToData(*machine);
    const QByteArray text = ObjectBinaryToText(binary);
    // Key order and writing rules as the file keeps them.
    const QString t = QString::fromUtf8(text);
    EXPECT_TRUE(t.startsWith(QStringLiteral("object TStandardMachine\r\n  Axes = <")));
    EXPECT_LT(t.indexOf(QStringLiteral("Consoles.MinXDist")), t.indexOf(QStringLiteral("Consoles = <")));
    EXPECT_LT(t.indexOf(QStringLiteral("Consoles = <")), t.indexOf(QStringLiteral("Edges = <")));
    EXPECT_LT(t.indexOf(QStringLiteral("MachineName")), t.indexOf(QStringLiteral("LastEdgeId = 40")));
    EXPECT_FALSE(t.contains(QStringLiteral("Mode =")));
    EXPECT_FALSE(t.contains(QStringLiteral("Tag =")));
    EXPECT_FALSE(t.contains(QStringLiteral("OffsetID")));
    EXPECT_TRUE(t.contains(QStringLiteral("GridData.ModX = 0")));

    auto loaded = ComponentFromData(text);
    auto *reloaded = qobject_cast<TStandardMachine *>(loaded.get());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(ComponentToData(*reloaded), binary);
    EXPECT_EQ(reloaded->MachineName(), QStringLiteral("Prüfmaschine"));
    EXPECT_EQ(reloaded->Tables()->Table(1)->Edges()->Edge(1)->StoredEdgeId(), 12);
    EXPECT_EQ(reloaded->Tables()->Table(1)->Consoles()->RefEdgeIdx(), 0);
    EXPECT_EQ(reloaded->GetTable(1)->GetEdge(1)->GetOffsetID(), 5); // numbered on load
}

TEST(OvCfgMachineImpl, OldModeKeySetsRotaryAndModulo)
{
    const QByteArray text = "object TStandardMachine\r\n  Axes = <\r\n    item\r\n      Mode = True\r\n"
                            "    end>\r\n  LastEdgeId = 0\r\nend\r\n";
    auto loaded = ComponentFromData(text);
    auto *machine = qobject_cast<TStandardMachine *>(loaded.get());
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(machine->Axes()->Axis(0)->GetIsRot());
    EXPECT_TRUE(machine->Axes()->Axis(0)->GetIsModulo());
    EXPECT_EQ(machine->Axes()->Axis(0)->DisplayName(), QStringLiteral("Achse0"));
}

TEST(OvCfgMachineImpl, ReloadIntoTheSameMachineReplacesEverything)
{
    auto machine = MachineImplSample();
    const QByteArray snapshot = machine->SaveToData();
    machine->Tables()->Delete(0);
    machine->SetMachineName(QStringLiteral("anders"));
    machine->InsertUnit(std::make_unique<TTestUnit>());
    machine->LoadFromData(snapshot);
    EXPECT_EQ(machine->GetTableCount(), 2);
    EXPECT_EQ(machine->SubItemCount(), 0);
    EXPECT_EQ(machine->SaveToData(), snapshot);
}

TEST(OvCfgMachineImpl, OneItemStreamsAloneBetweenListMarkers)
{
    TStandardMachine machine;
    TMachineAxis *axis = machine.Axes()->AddAxis();
    axis->SetDisplayName(QStringLiteral("X"));
    axis->SetMaxPos(3200);
    axis->SetTypeID(cAxisX1);
    QByteArray data;
    TPersistentWriter writer(data);
    writer.WritePersistent(*axis);
    EXPECT_EQ(data.front(), char(vaList));
    EXPECT_EQ(data.back(), char(vaNull));

    TMachineAxis *copy = machine.Axes()->AddAxis();
    TPersistentReader reader(data);
    reader.ReadPersistent(*copy);
    EXPECT_EQ(copy->DisplayName(), QStringLiteral("X"));
    EXPECT_EQ(copy->GetMaxPos(), 3200);

    const QByteArray cut = data.left(data.size() - 1);
    TPersistentReader damaged(cut);
    EXPECT_THROW(damaged.ReadPersistent(*copy), EStreamError);
}
