/*
 * Tests tool places that take their turning direction from the unit they sit in, fixed drilling
 * spindles, and cloned places that forward to a master place. Two small hosts own the collections;
 * the streaming one links its clones only when reading has finished, because a clone may be read
 * before its master. A place stores just a Reverse flag, and its turning directions are worked out
 * from that flag and the host's directions. Several expectations therefore depend on setting up
 * the host before the place. The stream tests write a host, read it back and check links, key
 * order and reported problems.
 */
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"

#include "MachineConfigTestDoubles.h"
#include "OvCfgUnitTestSupport.h"

#include "Common/EkComponentRegistry.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// A driven unit whose places are tool places that may be clones; it streams them.
class TTestToolPlaceHost : public TCustomDrive
{
    Q_OBJECT
    Q_PROPERTY(QObject *Places READ PlacesComponent)

public:
    // Q_INVOKABLE lets Qt's meta-object system call this constructor, so an instance can be
    // created from the class's meta-object alone.
    Q_INVOKABLE explicit TTestToolPlaceHost(QObject *AOwner = nullptr)
        : TCustomDrive(AOwner)
        , FPlaces(new TClonedToolPlaces(this))
    {
    }
    // The destructor body runs before the base class is torn down, so the places go while the unit
    // they belong to is still a complete drive.
    ~TTestToolPlaceHost() override { delete FPlaces; }
    QObject *PlacesComponent() const { return FPlaces; }
    TClonedToolPlaces *Places() const { return FPlaces; }
    TClonedToolPlace *Place(int Index) const { return FPlaces->ClonedPlace(Index); }
    TClonedToolPlace *AddPlace() { return static_cast<TClonedToolPlace *>(FPlaces->AddPlace()); }
    void ReadFinished() override
    {
        TCustomDrive::ReadFinished();
        // Links are made after the base class has finished and all places exist. The problems are
        // kept so that a test can look at them after loading.
        Problems = FPlaces->LinkClones();
    }
    QStringList Problems;

    // The places are the unit's sub-items.
    int SubItemCount() override { return FPlaces->Count(); }
    // The index is the position in the collection, the same numbering that MasterPlaceIndex uses.
    IInterface *GetSubItem(int Index) override { return FPlaces->Items(Index); }

protected:
    bool IsOwnPart(const QObject *Child) const override { return Child == FPlaces; }

private:
    TClonedToolPlaces *FPlaces;
};

// A host of fixed drilling spindles.
class TTestSpindleHost : public QObject
{
    Q_OBJECT

public:
    // A plain QObject is enough as owner here, since the spindle tests need neither turning
    // directions nor streaming.
    TTestSpindleHost()
        : FSpindles(new TFixedDrillingSpindles(this))
    {
    }
    TFixedDrillingSpindles *Spindles() const { return FSpindles; }

private:
    TFixedDrillingSpindles *FSpindles;
};

namespace
{
// Registers the classes once before the first test runs; the stream tests create their objects
// from data and rely on this.
class TToolPlacesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterCfgChgAggregateClasses();
        TEkComponentRegistry::Instance().RegisterClass<TTestToolPlaceHost>();
    }
};

// The variable exists only so that the call runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto *const cToolPlacesEnvironment = ::testing::AddGlobalTestEnvironment(new TToolPlacesEnvironment);

// The keys of the first item of the places, in stream order.
QStringList FirstItemKeys(QObject &Host)
{
    // Exactly six spaces must precede the key, so deeper nested lines do not match. The dot in the
    // character class admits keys such as "GeoObject.Rotation".
    static const QRegularExpression keyLine(QStringLiteral("^      ([A-Za-z][A-Za-z0-9_.]*) = "));
    QStringList keys;
    const QStringList lines = QString::fromUtf8(ComponentToData(Host, true)).split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        // An "end" seen before a key has been collected is passed over; the first one after that
        // closes the item, which keeps the second place's keys out.
        if (line.trimmed() == QLatin1String("end") && !keys.isEmpty())
            break;
        const QRegularExpressionMatch match = keyLine.match(line);
        if (match.hasMatch())
            keys.append(match.captured(1));
    }
    return keys;
}

// Counts the two notices separately, so a test can reset one counter without losing the other.
class TToolPlaceSpy : public virtual INotifyDisplayCaption, public virtual INotifyPlaceDataChange
{
public:
    void DisplayCaptionChanged(IInterface *) override { ++Captions; }
    void PlaceDataChanged(IInterface *) override { ++PlaceData; }
    int Captions = 0, PlaceData = 0;
};
} // namespace

TEST(ToolPlace, NewPlaceAndTurningDirections)
{
    TTestToolPlaceHost host;
    host.SetTurnLeft(false);
    TClonedToolPlace *place = host.AddPlace();
    EXPECT_EQ(place->DisplayName(), QStringLiteral("D1"));
    EXPECT_EQ(place->ToolEdgeNr(), QStringLiteral("1"));
    EXPECT_EQ(place->GetTransmission(), 1.0);
    EXPECT_FALSE(place->GetReverse());
    EXPECT_FALSE(place->GetTurnLeft());
    EXPECT_TRUE(place->GetTurnRight());
    // Reverse swaps the host's directions: the host turns right only, so the reversed place turns
    // left only.
    place->SetReverse(true);
    EXPECT_TRUE(place->GetTurnLeft());
    EXPECT_FALSE(place->GetTurnRight());

    // Without a host that turns, both read false and writing changes nothing.
    TTestUnit plainHost;
    // The collection is declared after its host and is therefore destroyed before it.
    TClonedToolPlaces places(&plainHost);
    auto *orphan = static_cast<TCustomToolPlace *>(places.AddPlace());
    orphan->SetReverse(true);
    orphan->SetTurnLeft(false);
    orphan->SetTurnRight(true);
    EXPECT_FALSE(orphan->GetTurnLeft());
    EXPECT_FALSE(orphan->GetTurnRight());
    EXPECT_TRUE(orphan->GetReverse());
}

TEST(ToolPlace, WritingATurningDirectionSetsReverse)
{
    struct TCase {
        bool HostLeft, HostRight, ReverseBefore;
        bool Right; // which key is written
        bool Value;
        bool ReverseAfter;
    };
    // Writing true chooses Reverse so that the wanted direction comes out, without reversing if
    // the host already turns that way. Writing false does the opposite: on a left-only host,
    // TurnLeft = false gives Reverse = true and the place then turns right. If the host turns both
    // ways, no value of Reverse can switch a direction off, so the flag stays as it was.
    const TCase cases[] = {
        { true, false, true, false, true, false }, // left wanted, host turns left
        { false, true, false, false, true, true }, // left wanted, host turns right only
        { false, false, true, false, true, true }, // host turns neither: unchanged
        { true, true, true, false, true, false }, // host turns both: not reversed
        { true, false, false, false, false, true }, // no left: reverse the left-only host
        { false, true, true, false, false, false }, // no left, host does not turn left
        { true, true, false, false, false, false }, // no left, host turns both: unchanged
        { false, true, true, true, true, false }, // right wanted, host turns right
        { true, false, false, true, true, true }, // right wanted, host turns left only
        { false, true, false, true, false, true }, // no right: reverse the right-only host
        { true, false, true, true, false, false }, // no right, host does not turn right
    };
    for (const TCase &c : cases) {
        TTestToolPlaceHost host;
        host.SetTurnLeft(c.HostLeft);
        host.SetTurnRight(c.HostRight);
        TClonedToolPlace *place = host.AddPlace();
        // The starting value must be set before the direction is written, as some rows expect it
        // to survive and others expect it to be replaced.
        place->SetReverse(c.ReverseBefore);
        if (c.Right)
            place->SetTurnRight(c.Value);
        else
            place->SetTurnLeft(c.Value);
        EXPECT_EQ(place->GetReverse(), c.ReverseAfter)
            << "host " << c.HostLeft << c.HostRight << " reverse " << c.ReverseBefore << " right " << c.Right
            << " value " << c.Value;
    }
}

TEST(ToolPlace, AcceptsToolsByTurningDirection)
{
    struct TCase {
        bool HostLeft, HostRight, ToolLeft, ToolRight, Accepted;
    };
    // A tool is refused only if it turns one way and the host turns only the other way, as in the
    // first and fifth rows. A tool with both directions or none fits, and so does a one-way tool
    // on a host that turns neither way.
    const TCase cases[] = {
        { true, false, false, true, false },
        { true, false, true, true, true },
        { true, false, false, false, true },
        { true, false, true, false, true },
        { false, true, true, false, false },
        { true, true, true, false, true },
        { false, false, false, true, true },
    };
    for (const TCase &c : cases) {
        TTestToolPlaceHost host;
        host.SetTurnLeft(c.HostLeft);
        host.SetTurnRight(c.HostRight);
        TClonedToolPlace *place = host.AddPlace();
        TRouterTool router;
        router.SetTurnLeft(c.ToolLeft);
        router.SetTurnRight(c.ToolRight);
        EXPECT_EQ(place->CanAcceptTool(&router), c.Accepted)
            << "host " << c.HostLeft << c.HostRight << " tool " << c.ToolLeft << c.ToolRight;
    }
    TTestToolPlaceHost host;
    TToolHolder holder; // no cutting tool
    EXPECT_FALSE(host.AddPlace()->CanAcceptTool(&holder));
    // Asking with no tool answers false, so callers need no null check before the question.
    EXPECT_FALSE(host.Place(0)->CanAcceptTool(nullptr));
}

TEST(ToolPlace, FittingSetsTheToolTipLength)
{
    TTestToolPlaceHost host;
    TClonedToolPlace *place = host.AddPlace();
    TToolPlaceSpy spy;
    place->RegisterNotify(&spy);
    // This hand-set length lasts only until a tool is fitted; the 12 does not come back when the
    // place is emptied below.
    place->SetToolTipLength(12);
    EXPECT_EQ(spy.PlaceData, 1);
    TSawTool saw;
    saw.SetEdgeWidth(4.5);
    // The tip length comes from a different measure for each tool: a saw gives its edge width,
    // 4.5, and the drill below its length, 70.
    place->SetAbstractTool(&saw);
    EXPECT_EQ(place->GetToolTipLength(), 4.5);
    EXPECT_EQ(place->GetTool(), static_cast<ICustomTool *>(&saw));
    TDrillTool drill;
    drill.SetLength(70);
    place->SetAbstractTool(&drill);
    EXPECT_EQ(place->GetToolTipLength(), 70);
    place->SetAbstractTool(nullptr);
    EXPECT_EQ(place->GetToolTipLength(), 0);
    // A name set from outside is not kept; the edge number names the place.
    spy.Captions = 0;
    place->SetDisplayName(QStringLiteral("Anders"));
    EXPECT_EQ(place->DisplayName(), QStringLiteral("D1"));
    place->SetToolEdgeNr(QStringLiteral("4"));
    EXPECT_EQ(place->DisplayName(), QStringLiteral("D4"));
    // The counter was reset after the fittings, so the two notices stem from the two setter calls
    // above.
    EXPECT_EQ(spy.Captions, 2);
    // The spy is declared after the host and is destroyed first, so it has to be taken off the
    // list while it still exists.
    place->DeregisterNotify(&spy);
}

TEST(DrillingSpindle, NumberingAndDisplayNames)
{
    TTestSpindleHost host;
    for (int i = 0; i < 3; ++i)
        host.Spindles()->AddPlace();
    for (int i = 0; i < 3; ++i) {
        TFixedDrillingSpindle *spindle = host.Spindles()->FixedSpindle(i);
        EXPECT_EQ(spindle->GetToolSpindleNr(), i);
        // Spindle numbers start at 0 and edge numbers at 1: the third spindle has number 2, edge
        // "3" and the name "D3".
        EXPECT_EQ(spindle->GetToolEdgeNr(), QString::number(i + 1));
        EXPECT_EQ(spindle->DisplayName(), QStringLiteral("D%1").arg(i + 1));
    }
    struct TCase {
        const char *Place, *Edge, *Expected;
    };
    // The name joins "T" with the place number and "D" with the edge number, leaving out a part
    // that is empty. Both are trimmed first, so " 7 " gives "T7" and an edge of two spaces counts
    // as empty. With neither part left, the name falls back to "#0".
    const TCase cases[] = {
        { "5", "1", "T5 D1" },
        { "", "1", "D1" },
        { "", "", "#0" },
        { " 7 ", "", "T7" },
        { "", "  ", "#0" },
    };
    for (const TCase &c : cases) {
        // The same spindle serves all rows, so each row must write both numbers to overwrite those
        // of the row before.
        TFixedDrillingSpindle *spindle = host.Spindles()->FixedSpindle(0);
        spindle->SetToolPlaceNr(QString::fromLatin1(c.Place));
        spindle->SetToolEdgeNr(QString::fromLatin1(c.Edge));
        EXPECT_EQ(spindle->DisplayName(), QString::fromLatin1(c.Expected)) << c.Place << "/" << c.Edge;
    }
    TDrillTool drill;
    TRouterTool router;
    EXPECT_TRUE(host.Spindles()->FixedSpindle(1)->CanAcceptTool(&drill));
    EXPECT_FALSE(host.Spindles()->FixedSpindle(1)->CanAcceptTool(&router));
    EXPECT_EQ(host.Spindles()->FixedSpindle(1)->FriendlyName(), QStringLiteral("Feste Bohrspindel"));
}

TEST(ClonedToolPlace, ForwardsToItsMasterWhileLinked)
{
    TTestToolPlaceHost host;
    TClonedToolPlace *master = host.AddPlace();
    TClonedToolPlace *clone = host.AddPlace();
    clone->SetMasterPlaceIndex(1); // its own index
    // A place cannot be its own master; the attempt leaves the index at -1 instead of storing it.
    EXPECT_EQ(clone->MasterPlaceIndex(), -1);
    // These two values are set before linking. They are hidden while the link lasts and must
    // reappear once the master is gone.
    clone->SetTransmission(3);
    clone->SetToolTipLength(11);
    clone->SetMasterPlaceIndex(0);
    EXPECT_TRUE(clone->IsLinked());
    EXPECT_EQ(clone->GetTransmission(), 1.0);
    // Writing goes through the link too: the flag lands in the master, not in the clone.
    clone->SetReverse(true);
    EXPECT_TRUE(master->GetReverse());
    TDrillTool drill;
    drill.SetLength(50);
    clone->SetAbstractTool(&drill);
    EXPECT_EQ(master->GetAbstractTool(), static_cast<IAbstractTool *>(&drill));
    EXPECT_EQ(clone->GetToolTipLength(), 50);
    // The edge number is exempt from forwarding, so places sharing one tool can still name
    // different edges.
    clone->SetToolEdgeNr(QStringLiteral("2")); // stays its own
    EXPECT_EQ(master->ToolEdgeNr(), QStringLiteral("1"));

    // The master goes: the clone keeps its index and answers its own values again.
    host.Places()->Delete(0);
    // Deleting the master moves the clone up to position 0, so the index it keeps now names its
    // own position. It must answer as unlinked rather than forward to itself.
    EXPECT_FALSE(clone->IsLinked());
    EXPECT_EQ(clone->MasterPlaceIndex(), 0);
    EXPECT_EQ(clone->GetTransmission(), 3);
    EXPECT_EQ(clone->GetToolTipLength(), 11);
    // The drill was fitted through the link and belonged to the master's place, so the clone is
    // left without a tool.
    EXPECT_EQ(clone->GetAbstractTool(), nullptr);
}

TEST(ClonedToolPlace, CyclesAndMissingMastersAreRefusedWithTheirName)
{
    TTestToolPlaceHost host;
    TClonedToolPlace *a = host.AddPlace();
    TClonedToolPlace *b = host.AddPlace();
    TClonedToolPlace *c = host.AddPlace();
    // The first two links are valid by themselves: b follows a, and c follows b. Only the third
    // closes the ring, and the refusal falls on the place that closes it.
    b->SetMasterPlaceIndex(0);
    c->SetMasterPlaceIndex(1);
    a->SetMasterPlaceIndex(2); // a → c → b → a
    EXPECT_FALSE(a->IsLinked());
    EXPECT_TRUE(a->LinkProblem().contains(QStringLiteral("cycle"))) << a->LinkProblem().toStdString();
    EXPECT_TRUE(a->LinkProblem().contains(a->GetIdentifier()));
    EXPECT_EQ(a->GetTransmission(), 1.0); // no endless forwarding
    // This read passes from c through b to a, where it stops because a is not linked, and returns
    // a's own 1.0.
    EXPECT_EQ(c->GetTransmission(), 1.0);

    c->SetMasterPlaceIndex(9);
    EXPECT_FALSE(c->IsLinked());
    // There are only three places, yet the index 9 is kept, so the problem text can name it and
    // the setting is not lost.
    EXPECT_EQ(c->MasterPlaceIndex(), 9);
    EXPECT_TRUE(c->LinkProblem().contains(QStringLiteral("9")));
    EXPECT_EQ(ClonedPlaceProblems(&host).size(), 2);
}

TEST(ClonedToolPlace, AssignFromAClonedPlaceCopiesTheBaseOnly)
{
    TTestToolPlaceHost host;
    TClonedToolPlace *source = host.AddPlace();
    source->SetToolTipLength(9);
    source->SetToolEdgeNr(QStringLiteral("3"));
    source->SetOffsetX(12);
    source->SetEnabled(false);
    TClonedToolPlace *target = host.AddPlace();
    // Offset and enabled flag come across, while tip length and edge number keep the values of a
    // new place, 0 and "1".
    target->Assign(*source);
    EXPECT_EQ(target->GetOffsetX(), 12);
    EXPECT_FALSE(target->GetEnabled());
    EXPECT_EQ(target->GetToolTipLength(), 0);
    EXPECT_EQ(target->ToolEdgeNr(), QStringLiteral("1"));
}

TEST(ToolPlaceStream, KeyOrderRoundTripAndLoadRules)
{
    TTestToolPlaceHost host;
    // Reverse can survive loading only on a one-way host. The reversed place writes TurnLeft =
    // true, and reading that on a right-only host sets Reverse to true again.
    host.SetTurnLeft(false); // the host turns right only
    TClonedToolPlace *master = host.AddPlace();
    master->SetEnabled(false);
    master->SetOffsetX(5);
    master->SetRotation(90);
    master->SetEditClassName(QStringLiteral("TFramePlace"));
    master->SetReverse(true);
    master->SetToolTipBaseOffset(2.5);
    master->SetToolTipLength(40);
    master->SetToolEdgeNr(QStringLiteral("7"));
    master->SetTransmission(-1.5);
    TClonedToolPlace *clone = host.AddPlace();
    clone->SetMasterPlaceIndex(0);
    // MasterPlaceIndex is absent because the first place has no master; it is looked for in the
    // whole text below, where the clone writes it.
    EXPECT_EQ(FirstItemKeys(host),
        (QStringList { "DisplayName", "Enabled", "GeoObject.Rotation", "GeoObject.OffsetX", "Identifier",
            "EditClassName", "Reverse", "ToolTipBaseOffset", "ToolTipLength", "ToolEdgeNr", "Transmission",
            "TurnLeft", "TurnRight" }));
    const QString text = QString::fromUtf8(ComponentToData(host, true));
    EXPECT_TRUE(text.contains(QStringLiteral("DisplayName = 'D7'")));
    EXPECT_TRUE(text.contains(QStringLiteral("MasterPlaceIndex = 0")));
    ExpectByteIdenticalRoundTrip(host);

    const std::unique_ptr<QObject> read = ComponentFromData(ComponentToData(host));
    auto *readHost = qobject_cast<TTestToolPlaceHost *>(read.get());
    ASSERT_NE(readHost, nullptr);
    EXPECT_TRUE(readHost->Place(0)->GetReverse());
    EXPECT_TRUE(readHost->Place(1)->IsLinked());
    // Identifiers must survive loading, since link problems refer to places by them.
    EXPECT_EQ(readHost->Place(0)->GetIdentifier(), master->GetIdentifier());
    EXPECT_TRUE(readHost->Problems.isEmpty());

    // A host that turns both ways leaves Reverse false after loading: the turning
    // keys follow Reverse and re-derive it.
    host.SetTurnLeft(true);
    const std::unique_ptr<QObject> both = ComponentFromData(ComponentToData(host));
    // With both directions on, the place writes TurnLeft = true, and reading that on a host which
    // turns left clears Reverse.
    EXPECT_FALSE(qobject_cast<TTestToolPlaceHost *>(both.get())->Place(0)->GetReverse());
}

TEST(ToolPlaceStream, ABadMasterIndexIsReportedAndTheRestIsRead)
{
    TTestToolPlaceHost host;
    host.AddPlace();
    TClonedToolPlace *clone = host.AddPlace();
    // No place has index 5, neither now nor after the third one is added, so this link must fail
    // on loading too.
    clone->SetMasterPlaceIndex(5);
    host.AddPlace()->SetMasterPlaceIndex(0);
    host.SetCaption(QStringLiteral("Mehrplatz"));
    const std::unique_ptr<QObject> read = ComponentFromData(ComponentToData(host));
    auto *readHost = qobject_cast<TTestToolPlaceHost *>(read.get());
    ASSERT_NE(readHost, nullptr);
    EXPECT_EQ(readHost->Caption(), QStringLiteral("Mehrplatz"));
    EXPECT_EQ(readHost->Places()->Count(), 3);
    EXPECT_FALSE(readHost->Place(1)->IsLinked());
    // The place after the faulty one still gets its link, so one bad index does not stop the
    // linking.
    EXPECT_TRUE(readHost->Place(2)->IsLinked());
    ASSERT_EQ(readHost->Problems.size(), 1);
    // The identifier is taken from the original clone; it matches because the stream carries it
    // over to the place read back.
    EXPECT_TRUE(readHost->Problems[0].contains(clone->GetIdentifier())) << readHost->Problems[0].toStdString();
}

TEST(ToolPlaceStream, AMasterReadAfterItsCloneIsLinkedAtTheEnd)
{
    TTestToolPlaceHost host;
    host.AddPlace()->SetMasterPlaceIndex(1);
    TClonedToolPlace *master = host.AddPlace();
    master->SetTransmission(2);
    // Adding the master afterwards does not repair the link in the live host: place 0 still
    // reports the problem from when index 1 was empty.
    EXPECT_TRUE(host.Place(0)->LinkProblem().contains(QStringLiteral("names no place")));
    const std::unique_ptr<QObject> read = ComponentFromData(ComponentToData(host));
    auto *readHost = qobject_cast<TTestToolPlaceHost *>(read.get());
    ASSERT_NE(readHost, nullptr);
    EXPECT_TRUE(readHost->Place(0)->IsLinked());
    // The 2 was set on the master only, so reading it from place 0 proves that the link made in
    // ReadFinished forwards.
    EXPECT_EQ(readHost->Place(0)->GetTransmission(), 2);
    EXPECT_TRUE(readHost->Problems.isEmpty());
}

#include "OvCfgToolPlacesTest.moc"
