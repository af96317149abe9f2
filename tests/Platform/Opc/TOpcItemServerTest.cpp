// The item server without a bus: definitions, reads, writes, browsing and the group's
// scan with its initial update.
#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TOpcItemServer.h"
#include "Platform/Opc/TOpcServerGroup.h"

#include <gtest/gtest.h>

namespace {

// A fake item server setup that lets tests steer what the server sees by changing plain fixture
// members. The constructor defines five items whose callbacks capture the fixture, so a read
// fetches the member's current value and an accepted write changes it. Clock and ControlQuality
// stand in for time and the state of the control, which makes time stamps and qualities exact.
// Tests call the server directly, or through a group that remembers what it last sent. GoogleTest
// builds a new fixture for each test, so no change carries over to the next.
class ItemServer : public ::testing::Test
{
protected:
    ItemServer()
    {
        Server.SetClock([this] { return Clock; });
        Server.SetQualityProvider([this](const TOpcItemDefinition &) { return ControlQuality; });
        // The trailing false marks the item as not fed by the control, so ControlQuality does not
        // affect it. The other definitions leave that argument out and take their quality from the
        // provider.
        Server.DefineItem({QStringLiteral("ServerReady"), QStringLiteral("b"), OpcAccess::Readable,
                           [this] { return QVariant(Ready); }, {}, false});
        Server.DefineItem({QStringLiteral("Nck.AxisCount"), QStringLiteral("i"),
                           OpcAccess::Readable, [this] { return QVariant(AxisCount); }, {}});
        Server.DefineItem({QStringLiteral("Nck.JogVarIncrSize"), QStringLiteral("d"),
                           OpcAccess::Readable | OpcAccess::Writable,
                           [this] { return QVariant(Jog); },
                           [this](const QVariant &v) {
                               Jog = v.toDouble();
                               return OpcResult::Ok;
                           }});
        // There is no read callback here. A read must still succeed with an empty string, and the
        // written text can be seen only in the Password member.
        Server.DefineItem({QStringLiteral("Nck.Password"), QStringLiteral("s"),
                           OpcAccess::Writable | OpcAccess::Secret, {},
                           [this](const QVariant &v) {
                               Password = v.toString();
                               return OpcResult::Ok;
                           }});
        Server.DefineItem({QStringLiteral("Nck.AxisPosMKS"), QStringLiteral("ad"),
                           OpcAccess::Readable, [this] { return QVariant::fromValue(Positions); },
                           {}});
    }

    // No connection of this name has been opened, so Qt yields a disconnected object. It must stay
    // declared before Guard, Registry and Server, because members are initialised in the order of
    // declaration and each of these uses earlier ones.
    QDBusConnection Connection{QStringLiteral("no-bus")};
    // The lookup answers 0 whatever string it is given, so no bus has to be asked.
    TCallerGuard Guard{Connection, [](const QString &) { return std::optional<uint>(0); }, 0};
    TDBusObjects Registry{Connection};
    TOpcItemServer Server{Guard, Registry, QStringLiteral("/org/orvano/Test/OpcServer")};
    qint64 Clock = 1000;
    quint16 ControlQuality = OpcQuality::Good;
    bool Ready = true;
    int AxisCount = 5;
    double Jog = 1000;
    QString Password;
    QList<double> Positions{1, 2, 3};
};

TEST_F(ItemServer, ASecondItemOfOneIdIsRefused)
{
    try {
        // The id differs from Nck.AxisCount only in case, so this shows that ids are compared
        // without regard to case. The error text keeps the spelling of the refused id.
        Server.DefineItem({QStringLiteral("nck.axiscount"), QStringLiteral("i"), 1, {}, {}});
        FAIL() << "no error";
    } catch (const EOpcError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Item name nck.axiscount already defined"));
    }
}

TEST_F(ItemServer, ReadsCarryQualityTimeStampAndErrors)
{
    ControlQuality = OpcQuality::Uncertain;
    // Results come back in the order of the ids, one for each. An unknown id fills its own slot
    // with an error and does not stop the others.
    const TOpcReadResultList results = Server.Read(
        {QStringLiteral("ServerReady"), QStringLiteral("NCK.AXISCOUNT"),
         QStringLiteral("Nck.Password"), QStringLiteral("Nck.Missing")});
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0].Value, QVariant(true));
    EXPECT_EQ(results[0].Quality, OpcQuality::Good); // not fed by the control
    EXPECT_EQ(results[0].TimeStamp, 1000);
    EXPECT_EQ(results[1].Value, QVariant(5));
    EXPECT_EQ(results[1].Quality, OpcQuality::Uncertain);
    EXPECT_EQ(results[2].Value, QVariant(QString())); // secret: reads empty
    EXPECT_EQ(results[2].Error, OpcResult::Ok);
    EXPECT_EQ(results[3].Error, OpcResult::UnknownItemId);
    EXPECT_EQ(results[3].Quality, OpcQuality::Bad);
}

TEST_F(ItemServer, WritesConvertAndCheckRights)
{
    // Each write is judged on its own, and its error stands at the same index. The int 250 is
    // accepted for a double item, while the text x cannot be converted and gives BadType.
    const QList<uint> errors = Server.Write({{QStringLiteral("Nck.JogVarIncrSize"), 250},
                                             {QStringLiteral("Nck.AxisCount"), 3},
                                             {QStringLiteral("Nck.JogVarIncrSize"), QStringLiteral("x")},
                                             {QStringLiteral("Nck.Password"), QStringLiteral("pw")},
                                             {QStringLiteral("Nope"), 1}});
    EXPECT_EQ(errors, (QList<uint>{OpcResult::Ok, OpcResult::BadRights, OpcResult::BadType,
                                   OpcResult::Ok, OpcResult::UnknownItemId}));
    EXPECT_EQ(Jog, 250.0);
    EXPECT_EQ(AxisCount, 5);
    EXPECT_EQ(Password, QStringLiteral("pw"));
}

TEST_F(ItemServer, ResolverServesIdsNotDefinedInAdvance)
{
    // The resolver is asked for ids that no definition covers. It either returns a definition made
    // on the spot or sets error and returns nullopt, and that error becomes the result of the
    // item, as with the id bad.
    Server.SetResolver([](const QString &id, quint32 &error) -> std::optional<TOpcItemDefinition> {
        if (!id.startsWith(QLatin1Char('/'))) {
            error = OpcResult::InvalidItemId;
            return std::nullopt;
        }
        return TOpcItemDefinition{id, QStringLiteral("ad"), OpcAccess::Readable,
                                  [] { return QVariant::fromValue(QList<double>{4, 5}); }, {}};
    });
    const TOpcReadResultList results =
        Server.Read({QStringLiteral("/Channel/Parameter/R[u1,1,#2]"), QStringLiteral("bad")});
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].Value.value<QList<double>>(), (QList<double>{4, 5}));
    EXPECT_EQ(results[1].Error, OpcResult::InvalidItemId);
}

TEST_F(ItemServer, BrowseListsBranchesThenItems)
{
    // The empty path lists the top level. The four ids starting with Nck. fold into one entry,
    // which has an empty signature because it is a branch. ServerReady comes first, as it was
    // defined first.
    const TOpcBrowseEntryList top = Server.Browse(QString());
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].Name, QStringLiteral("ServerReady"));
    EXPECT_EQ(top[0].Signature, QStringLiteral("b"));
    EXPECT_EQ(top[1].Name, QStringLiteral("Nck"));
    EXPECT_TRUE(top[1].Signature.isEmpty());
    const TOpcBrowseEntryList nck = Server.Browse(QStringLiteral("Nck"));
    ASSERT_EQ(nck.size(), 4);
    // Index 3 is the last Nck item defined and index 2 is the password, so the entries keep the
    // order of definition. ItemId holds the full id, ready to be used in a read.
    EXPECT_EQ(nck[3].ItemId, QStringLiteral("Nck.AxisPosMKS"));
    EXPECT_EQ(nck[3].Signature, QStringLiteral("ad"));
    EXPECT_EQ(nck[2].Access, OpcAccess::Writable | OpcAccess::Secret);
}

TEST_F(ItemServer, GroupScanSendsEverythingOnActivationThenOnlyChanges)
{
    TOpcServerGroup group(Server, Guard, QString(), QStringLiteral("G"), 7, 50);
    // The number in each pair is the client's own handle, which the scan hands back. Server
    // handles are given out by the group from 1 and only to accepted items: Unknown uses none up,
    // so the third item gets 2.
    const TOpcItemResultList added =
        group.AddItems({{QStringLiteral("Nck.AxisCount"), 0},
                        {QStringLiteral("Unknown"), 1},
                        {QStringLiteral("Nck.AxisPosMKS"), 2}});
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(added[0].ServerHandle, 1u);
    EXPECT_EQ(added[0].Signature, QStringLiteral("i"));
    EXPECT_EQ(added[1].Error, OpcResult::UnknownItemId);
    EXPECT_EQ(added[2].ServerHandle, 2u);

    group.SetActive(true);
    TOpcItemValueList changed = group.Scan();
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0].ClientHandle, 0u);
    EXPECT_EQ(changed[1].ClientHandle, 2u);
    // Nothing has changed since the previous scan, which also stored what it sent.
    EXPECT_TRUE(group.Scan().isEmpty());

    Positions[1] = 2.5; // one element of an array
    changed = group.Scan();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].ClientHandle, 2u);

    ControlQuality = OpcQuality::Uncertain; // a quality change alone is a change
    Clock = 2000;
    changed = group.Scan();
    // Both items are fed by the control, so both are reported although their values stayed the
    // same.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0].Quality, OpcQuality::Uncertain);
    EXPECT_EQ(changed[0].TimeStamp, 2000);

    group.SetActive(false);
    group.SetActive(true); // activation again: the initial update again
    EXPECT_EQ(group.Scan().size(), 2);

    // These are server handles. Only 1 and 2 were given out, so 0 and 9 are refused, each in its
    // own slot.
    const TOpcReadResultList read = group.Read({1, 0, 9});
    EXPECT_EQ(read[0].Value, QVariant(5));
    EXPECT_EQ(read[1].Error, OpcResult::InvalidHandle);
    EXPECT_EQ(read[2].Error, OpcResult::InvalidHandle);
}

} // namespace
