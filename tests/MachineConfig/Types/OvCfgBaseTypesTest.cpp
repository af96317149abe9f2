/*
 * These tests pin down the rules that configuration objects rely on when they compare, notify,
 * identify and load one another. Small doubles record calls in logs and counters, so delivery
 * order and the number of loads can be checked exactly. The machine tests pass a machine to the
 * handler returned by MachineHandler(), which keeps it from one call to the next; clients and the
 * flattened machine info take their data from there. Tests that set a machine put nullptr back,
 * because the first client check expects to start without one.
 */
#include "MachineConfig/Types/OvBaseMachineInfo.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include "MachineConfigTestDoubles.h"

#include <gtest/gtest.h>

namespace
{
// Records the notifications it receives, in order, with a tag of its own.
class TProxySpy : public virtual INotifyDisplayCaption, public virtual INotifySubStructure
{
public:
    TProxySpy(QString ATag, QStringList &ALog)
        : FTag(std::move(ATag))
        , FLog(ALog)
    {
    }
    void DisplayCaptionChanged(IInterface *) override { FLog.append(FTag + QStringLiteral(":caption")); }
    void SubStructureChanged(IInterface *) override { FLog.append(FTag + QStringLiteral(":structure")); }
    std::function<void()> OnCaption;

private:
    QString FTag;
    // A reference, so several spies write into one list and the order between receivers becomes
    // visible; the list must outlive them.
    QStringList &FLog;
};

// One object behind three interfaces, whose pointers may differ in address though they mean the
// same object. It also serves as a tree node for the identifier tests.
class TIdentified : public virtual ITempIdentifier, public virtual IIdentifier, public virtual ISubStructure
{
public:
    explicit TIdentified(QString AId)
        : FId(std::move(AId))
    {
    }
    QString GetIdentifier() override
    {
        // A reset or empty identifier is replaced only when it is next read, and then kept: the
        // first renewal gives NEW1, the next NEW2. Reading therefore changes the object.
        if (FId.isEmpty())
            FId = QStringLiteral("NEW%1").arg(++Renewed);
        return FId;
    }
    void ResetIdentifier() override { FId.clear(); }
    int SubItemCount() override { return static_cast<int>(Children.size()); }
    // The bounds-checked at() throws for an index past the end; a negative one turns into a huge
    // size_t and throws too.
    IInterface *GetSubItem(int i) override { return Children.at(static_cast<size_t>(i)); }
    int IndexOfSubItem(IInterface *) override { return -1; }
    // Borrowed pointers: the tests keep parent and children as locals, and nothing is deleted
    // through this list.
    std::vector<IInterface *> Children;
    // Shared by all instances, so two renewed objects cannot receive the same identifier.
    static inline int Renewed = 0;

private:
    QString FId;
};
} // namespace

// Both objects carry the identifier "A", so equality of content is ruled out as the criterion. Two
// null references also count as different, unlike a plain pointer comparison.
TEST(CfgBaseTypes, SameObjectNeedsTwoReferencesToOneObject)
{
    TIdentified a(QStringLiteral("A"));
    TIdentified b(QStringLiteral("A"));
    EXPECT_TRUE(SameObject(&a, &a));
    EXPECT_TRUE(SameObject(static_cast<IIdentifier *>(&a), static_cast<ISubStructure *>(&a)));
    EXPECT_FALSE(SameObject(&a, &b));
    EXPECT_FALSE(SameObject(nullptr, nullptr));
    EXPECT_FALSE(SameObject(&a, nullptr));
}

TEST(CfgBaseTypes, ProxyDeliversAtOnceLastRegisteredFirstAndQueuesNested)
{
    QStringList log;
    TIdentified owner(QStringLiteral("X"));
    TNotifyProxy proxy(&owner);
    EXPECT_EQ(proxy.Name(), QStringLiteral("TIdentified"));
    TProxySpy first(QStringLiteral("first"), log);
    TProxySpy second(QStringLiteral("second"), log);
    proxy.RegisterNotify(&first);
    proxy.RegisterNotify(&second);

    proxy.BeginUpdate(); // brackets do not hold notifications back
    proxy.NotifyDisplayCaption(&owner);
    EXPECT_EQ(log, QStringList({ "second:caption", "first:caption" }));
    proxy.EndUpdate();

    // A notification raised while one is delivered follows it.
    log.clear();
    // Raises a structure notification from inside its first caption notification; FDone keeps
    // later captions from doing so again.
    class TNesting : public virtual INotifyDisplayCaption
    {
    public:
        TNesting(TNotifyProxy &P, IInterface *O, QStringList &L)
            : FP(P), FO(O), FL(L) { }
        void DisplayCaptionChanged(IInterface *) override
        {
            FL.append(QStringLiteral("nesting:caption"));
            if (!FDone) {
                FDone = true;
                FP.NotifySubStructure(FO);
                // Logged as soon as the nested call returns. Its place before any ":structure"
                // entry shows that the call only queued the notification.
                FL.append(QStringLiteral("nesting:after"));
            }
        }
        TNotifyProxy &FP; IInterface *FO; QStringList &FL; bool FDone = false;
    } nesting(proxy, &owner, log);
    proxy.RegisterNotify(&nesting);
    proxy.NotifyDisplayCaption(&owner);
    // nesting was registered last and hears the caption first. The caption round then finishes
    // with second and first, and only after that does the queued structure round run. nesting has
    // no structure interface and is absent from it.
    EXPECT_EQ(log, QStringList({ "nesting:caption", "nesting:after", "second:caption", "first:caption",
                        "second:structure", "first:structure" }));
    // The receivers are declared after the proxy and so are destroyed before it; deregistering
    // them first leaves it no pointers to dead objects.
    proxy.DeregisterNotify(&nesting);
    proxy.DeregisterNotify(&second);
    proxy.DeregisterNotify(&first);
}

TEST(CfgBaseTypes, MakeIdentifiersUniqueRenewsClashesOnly)
{
    // Dest: d1 (ID_A) with child d2 (id_b); Source: s1 (ID_B) with child s2 (ID_C).
    TIdentified d1(QStringLiteral("ID_A")), d2(QStringLiteral("id_b")), s1(QStringLiteral("ID_B")),
        s2(QStringLiteral("ID_C"));
    d1.Children = { &d2 };
    s1.Children = { &s2 };
    // "id_b" in the destination clashes with "ID_B" in the source. The destination side gives way,
    // so the source keeps its identifiers.
    MakeIdentifiersUnique(&d1, &s1);
    EXPECT_EQ(d1.GetIdentifier(), QStringLiteral("ID_A"));
    EXPECT_NE(d2.GetIdentifier().toUpper(), QStringLiteral("ID_B")); // case does not hide a clash
    EXPECT_EQ(s1.GetIdentifier(), QStringLiteral("ID_B"));

    // One tree against itself: of two equal identifiers one is renewed, the other kept.
    TIdentified root(QStringLiteral("R")), a(QStringLiteral("DUP")), b(QStringLiteral("DUP"));
    root.Children = { &a, &b };
    MakeIdentifiersUnique(&root, &root);
    EXPECT_EQ(root.GetIdentifier(), QStringLiteral("R"));
    EXPECT_NE(a.GetIdentifier(), b.GetIdentifier());
    // Which of the two keeps "DUP" is left open; callers must not depend on it.
    EXPECT_TRUE(a.GetIdentifier() == QStringLiteral("DUP") || b.GetIdentifier() == QStringLiteral("DUP"));
}

// --- Machine handler and clients -------------------------------------------------------------------

namespace
{
// Registers in its own constructor because registration may load at once, and a virtual call made
// from the base constructor would not reach this LoadData. For the same reason it unregisters in
// its own destructor.
class TCountingClient : public TBaseMachineClient
{
public:
    TCountingClient() { RegisterClient(); }
    ~TCountingClient() override { UnregisterClient(); }
    int Loads = 0;

protected:
    void LoadData() override { ++Loads; }
};
} // namespace

TEST(MachineHandler, HandsTheCurrentMachineToItsClients)
{
    TTestMachine first, second;
    {
        TCountingClient idle;
        EXPECT_EQ(idle.Loads, 0); // no machine, no load
        MachineHandler().SetMachine(&first);
        EXPECT_EQ(idle.Loads, 1);
        EXPECT_EQ(idle.Machine(), &first);
    }
    // The idle client has left its scope, and its destructor took it off the machine although the
    // handler still holds that machine.
    EXPECT_EQ(first.ClientCount(), 0);

    TCountingClient client;
    EXPECT_EQ(client.Loads, 1); // loaded once during construction
    int reloads = 0;
    // Attached after the load made during construction, so this count stays one behind Loads:
    // after first.Changed() they are 1 and 2.
    client.OnReloadData = [&reloads, &client](TBaseMachineClient *) {
        EXPECT_GT(client.Loads, reloads);
        ++reloads;
    };
    MachineHandler().SetMachine(&first); // the same machine: nobody is told
    EXPECT_EQ(client.Loads, 1);
    first.Changed();
    EXPECT_EQ(client.Loads, 2);
    EXPECT_EQ(reloads, 1);

    MachineHandler().SetMachine(&second); // moves to the new machine, loaded from it
    EXPECT_EQ(client.Loads, 3);
    EXPECT_EQ(first.ClientCount(), 0);
    EXPECT_EQ(second.ClientCount(), 1);

    MachineHandler().RemoveClient(&client); // lets go of the machine
    EXPECT_EQ(second.ClientCount(), 0);
    second.Changed();
    EXPECT_EQ(client.Loads, 3);
    // Adding the client again loads it immediately from the second machine, which takes Loads from
    // 3 to 4.
    MachineHandler().AddClient(&client);
    MachineHandler().SetMachine(nullptr);
    EXPECT_EQ(client.Loads, 4); // re-registration loaded it; the empty machine does not
}

TEST(BaseMachineInfo, FlattensAxesEdgesFieldsAndTables)
{
    TTestMachine machine;
    machine.Axes.push_back({});
    machine.Axes.back().Name = QStringLiteral("X");
    machine.Axes.back().TypeId = cAxisX1;
    machine.Axes.back().Max = 3000;
    machine.Axes.push_back({});
    machine.Axes.back().Name = QStringLiteral("X'");
    machine.Axes.back().TypeId = cAxisX1; // the later one stands
    machine.Axes.back().Max = 3100;
    machine.Axes.push_back({});
    machine.Axes.back().TypeId = 14; // outside the categories: skipped
    machine.Tables.resize(2);
    machine.Tables[0].Min = TVektor { 0, 0, -50 };
    machine.Tables[0].Max = TVektor { 3000, 1500, 100 };
    machine.Tables[0].Grid.DistX = 25;
    // Edge ids 1 to 3 on the first table and 10 and 11 on the second make five flattened edges.
    // Number 4 is thus the first edge of table 2, with id 10.
    for (int i = 0; i < 3; ++i) {
        machine.Tables[0].Edges.push_back({});
        machine.Tables[0].Edges.back().Id = i + 1;
    }
    for (int i = 0; i < 2; ++i) {
        machine.Tables[1].Edges.push_back({});
        machine.Tables[1].Edges.back().Id = 10 + i;
    }
    machine.Tables[1].Fields.push_back({});
    machine.Tables[1].Fields.back().Name = QStringLiteral("F");

    MachineHandler().SetMachine(&machine);
    // Filled while the machine is set and read after it has been taken away, so the info must hold
    // its own data.
    TBaseMachineInfo info;
    MachineHandler().SetMachine(nullptr);

    EXPECT_EQ(info.Axis(cAxisX1).RangeMax, 3100);
    EXPECT_EQ(info.Axis(cAxisX1).Name, QStringLiteral("X'"));
    EXPECT_TRUE(info.Axis(cAxisX1).Enabled);
    EXPECT_FALSE(info.Axis(cAxisY1).Enabled);
    ASSERT_EQ(info.EdgeCount(), 5);
    EXPECT_EQ(info.Edge(3).TableId, 1);
    EXPECT_EQ(info.Edge(4).TableId, 2);
    EXPECT_EQ(info.Edge(4).EdgeId, 10);
    // Edges count from 1; index 0 answers with an empty record instead of failing.
    EXPECT_EQ(info.Edge(0).EdgeId, 0);
    EXPECT_TRUE(info.Edge(0).Name.isEmpty());
    ASSERT_EQ(info.FieldCount(), 1);
    EXPECT_EQ(info.Field(1).Name, QStringLiteral("F"));
    ASSERT_EQ(info.TableCount(), 2);
    // The table spans -50 to 100 in z, yet both flattened limits are 0: only x and y are carried
    // over.
    EXPECT_EQ(info.Table(1).MinPos.z, 0);
    EXPECT_EQ(info.Table(1).MaxPos.x, 3000);
    EXPECT_EQ(info.Table(1).MaxPos.z, 0);
    EXPECT_EQ(info.Table(1).ParkPos.y, 1500);
    EXPECT_EQ(info.Table(1).Grid.DistX, 25);
}

TEST(MachineInfoTypes, RecordsCountFromOneAndRotaryRangeTerminates)
{
    TMachineConfig config;
    config.SetToolCount(2);
    TToolRec rec;
    rec.WerkzeugNr = 7;
    config.SetTool(2, rec);
    EXPECT_EQ(config.Tool(2).WerkzeugNr, 7);
    EXPECT_EQ(config.Tool(0).WerkzeugNr, 0);
    EXPECT_EQ(config.Tool(0).GetToolCarrierCount(), 0);

    TAxisRec axis;
    axis.IsRot = true;
    axis.RangeMin = -180;
    axis.RangeMax = 180;
    // Whole turns are added or taken off until the angle fits: 270 - 360 = -90, and -450 + 360 =
    // -90.
    EXPECT_EQ(axis.EnsureRange(270), -90);
    EXPECT_EQ(axis.EnsureRange(-450), -90);
    axis.RangeMin = 0;
    axis.RangeMax = 10; // narrower than a turn: no endless loop
    // Neither 200 nor 200 - 360 = -160 lies within 0 to 10, so the value comes back unchanged.
    EXPECT_EQ(axis.EnsureRange(200), 200);
}
