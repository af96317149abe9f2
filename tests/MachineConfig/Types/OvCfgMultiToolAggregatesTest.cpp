/*
 * Exercises the aggregates that hold several tool places, from a fresh object through list
 * operations and copying to the stream. A spy registered at the aggregate counts or records its
 * notifications, so each operation can be checked by its effect on the places and by what clients
 * are told. The stream tests fill an aggregate through the common base class, compare the order of
 * the written keys with a list per class, and then demand a byte-identical round trip. Places are
 * reached as sub-items by interface, or by index as typed objects.
 */
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"

#include "MachineConfigTestDoubles.h"
#include "OvCfgUnitTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
// Counts structure notifications without looking at the sender. Tests set Structures back to 0
// before the operation they want to measure.
class TMultiToolSpy : public virtual INotifySubStructure
{
public:
    void SubStructureChanged(IInterface *) override { ++Structures; }
    int Structures = 0;
};

// Every key of the changeable multi-tool base set to a value that is written.
void SetEveryMultiToolKey(TCustomMultiToolAggregate &Aggregate)
{
    // The numbers differ from one key to the next in most places, so a value read back into a
    // neighbouring key tends to show up in the round trip.
    Aggregate.SetTag(3);
    Aggregate.SetEditClassName(QStringLiteral("TFrameAgg"));
    Aggregate.SetFeed(1);
    Aggregate.SetFeedMax(2);
    Aggregate.SetFeedMin(0.5);
    Aggregate.SetMagRotation(45);
    Aggregate.RotImageData()->SetImageFileName(QStringLiteral("rot.dxf"));
    Aggregate.RotImageData()->SetImageRotation(10);
    Aggregate.SetReverse(true);
    Aggregate.SetSpeed(18000);
    Aggregate.SetSpeedMax(24000);
    Aggregate.SetSpeedMin(6000);
    Aggregate.SetTransmission(-2);
    Aggregate.SetToolId(QStringLiteral("A7"));
    // TurnRight is not touched here, yet the base key list expects it, so it has to be written
    // without being set.
    Aggregate.SetTurnLeft(true);
    // The quotes inside the text make the round trip cover characters that need care in a quoted
    // string.
    Aggregate.SetDescription(QStringLiteral("Aggregat \"A\""));
    // A new angle aggregate has -2 here and leaves the key out of its stream; 4 makes the key
    // appear.
    Aggregate.SetDustControlPos(4);
    Aggregate.Image()->SetImageFileName(QStringLiteral("agg.dxf"));
    Aggregate.SetLiftingAngle(12);
    Aggregate.SetLiftMode(2);
    Aggregate.SetOffsetZ(-80);
    Aggregate.SetRotation(90);
    Aggregate.SetSafetyDistZ(5);
    // The count comes before the value: index 1 is the last of two entries, and entry 0 keeps
    // whatever the count gave it.
    Aggregate.SetUserDataCount(2);
    Aggregate.SetUserData(1, 2.5);
    Aggregate.SetOemDataCount(1);
    Aggregate.SetOemData(0, 9);
}

// These 16 keys must come first and in this order for each class tested below; the class's own
// keys follow. A key added to the base has to be added here at its written position, or the
// comparison fails for all five classes.
const QStringList cMultiToolBaseKeys { "Tag", "EditClassName", "Feed", "FeedMax", "FeedMin", "MagRotation",
    "RotImageData.ImageFileName", "RotImageData.ImageRotation", "Reverse", "Speed", "SpeedMax", "SpeedMin",
    "Transmission", "ToolId", "TurnLeft", "TurnRight" };
} // namespace

TEST(MultiToolAggregate, NewAngleAggregate)
{
    THorizontalAggregate aggregate;
    EXPECT_EQ(aggregate.SubItemCount(), 0);
    EXPECT_EQ(aggregate.GetTransmission(), 1.0);
    EXPECT_EQ(aggregate.GetDustControlPos(), -2);
    // PlaceCount gives -1 although SubItemCount gives 0, so on this class it can't be read as the
    // number of places held.
    EXPECT_EQ(aggregate.PlaceCount(), -1);
    EXPECT_EQ(aggregate.FriendlyName(), QStringLiteral("Winkelaggregat (mehrfach)"));
    const QStringList keys = TopLevelKeys(aggregate);
    // These keys are written even by an untouched aggregate, while DustControlPos is left out as
    // long as it has its initial value.
    for (const char *key : { "Reverse", "TurnLeft", "TurnRight", "LiftMode", "Identifier" })
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(keys.contains(QStringLiteral("DustControlPos")));
    EXPECT_EQ(aggregate.QueryType(), QStringLiteral("Werkzeugplatz"));
    EXPECT_EQ(TMultiDrillAggregate().QueryType(), QStringLiteral("Feste Bohrspindel"));
}

TEST(MultiToolAggregate, AngleAggregatesDoNotKeepTheirXYOffsets)
{
    // The offsets are set on the live object and go missing on the way through the stream: X and Y
    // come back as 0, Z as 7. The key list for this class further down agrees, with OffsetZ but
    // neither OffsetX nor OffsetY.
    THorizontalAggregate angle;
    angle.SetOffsetX(5);
    angle.SetOffsetY(6);
    angle.SetOffsetZ(7);
    const std::unique_ptr<QObject> readAngle = ComponentFromData(ComponentToData(angle));
    auto *angleRead = qobject_cast<THorizontalAggregate *>(readAngle.get());
    ASSERT_NE(angleRead, nullptr);
    EXPECT_EQ(angleRead->GetOffsetX(), 0);
    EXPECT_EQ(angleRead->GetOffsetY(), 0);
    EXPECT_EQ(angleRead->GetOffsetZ(), 7);

    // The counterpart: a multi-drill aggregate does write OffsetX, so 5 comes back as 5.
    TMultiDrillAggregate drill;
    drill.SetOffsetX(5);
    const std::unique_ptr<QObject> readDrill = ComponentFromData(ComponentToData(drill));
    EXPECT_EQ(qobject_cast<TMultiDrillAggregate *>(readDrill.get())->GetOffsetX(), 5);
}

TEST(MultiToolAggregate, PlacesAsSubStructure)
{
    TMultiDrillAggregate drill;
    // Spindles made by the count get edge numbers from 1 upwards: index 0 has "1", index 2 has
    // "3".
    drill.SetPlaceCountTo(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(drill.FixedSpindle(i)->GetToolEdgeNr(), QString::number(i + 1));
    // Shrinking takes places from the end, so the pointer to the first one stays valid and is
    // still sub-item 0 when the count drops from 3 to 1.
    IInterface *first = drill.GetSubItem(0);
    drill.SetPlaceCountTo(1);
    EXPECT_EQ(drill.SubItemCount(), 1);
    EXPECT_EQ(drill.GetSubItem(0), first);
    EXPECT_EQ(drill.SpindleCount(), 1);

    TMultiToolAggregate multi;
    TMultiToolSpy spy;
    multi.RegisterNotify(&spy);
    IInterface *a = multi.AddPlace();
    IInterface *b = multi.AddPlace();
    // Drops the notifications from the two AddPlace calls, so the 1 below belongs to InsertPlace.
    spy.Structures = 0;
    // Inserting at 0 pushes the others back: a moves from 0 to 1 and b from 1 to 2.
    IInterface *inserted = multi.InsertPlace(0);
    EXPECT_EQ(spy.Structures, 1);
    EXPECT_EQ(multi.IndexOfSubItem(inserted), 0);
    EXPECT_EQ(multi.IndexOfSubItem(a), 1);
    EXPECT_EQ(multi.IndexOfSubItem(b), 2);
    // A place of another aggregate is answered with -1.
    EXPECT_EQ(multi.IndexOfSubItem(drill.GetSubItem(0)), -1);
    // The order inserted, a, b becomes b, inserted, a. Deleting index 0 then removes b, and two
    // places remain.
    multi.MovePlace(2, 0);
    EXPECT_EQ(multi.IndexOfSubItem(b), 0);
    multi.DeletePlace(0);
    EXPECT_EQ(multi.SubItemCount(), 2);
    // The spy is declared after the aggregate and is destroyed first, so it has to be taken off
    // before the scope ends.
    multi.DeregisterNotify(&spy);

    // The places turn as the aggregate does.
    multi.SetTurnLeft(false);
    multi.SetTurnRight(true);
    EXPECT_TRUE(multi.Place(0)->GetTurnRight());
    EXPECT_FALSE(multi.Place(0)->GetTurnLeft());
}

TEST(MultiToolAggregate, AssignCopiesPlacesButNotTheDriveData)
{
    TMultiToolAggregate source;
    // Each place gets values of its own, so a mixed-up order shows: place 2 has offset 20, tip
    // length 32 and edge number "7". Numbers from 5 to 8 also can't be mistaken for ones counted
    // from 1.
    for (int i = 0; i < 4; ++i) {
        TToolPlace *place = static_cast<TToolPlace *>(source.AddPlace());
        place->SetOffsetX(10 * i);
        place->SetToolTipLength(30 + i);
        place->SetToolEdgeNr(QString::number(i + 5));
    }
    source.SetFeed(3);
    source.SetDescription(QStringLiteral("Quelle"));
    TMultiToolAggregate target;
    // Feed differs from the source's 3 and must still be 7 after Assign, just as Speed must stay
    // 1000.
    target.SetFeed(7);
    target.SetSpeed(1000);
    target.Assign(source);
    ASSERT_EQ(target.SubItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(target.Place(i)->GetOffsetX(), 10 * i);
        EXPECT_EQ(target.Place(i)->GetToolTipLength(), 30 + i);
        EXPECT_EQ(target.Place(i)->ToolEdgeNr(), QString::number(i + 5));
        // The places are copies; source and target must not share a place object.
        EXPECT_NE(target.Place(i), source.Place(i));
    }
    EXPECT_EQ(target.GetDescription(), QStringLiteral("Quelle"));
    EXPECT_EQ(target.GetFeed(), 7);
    EXPECT_EQ(target.GetSpeed(), 1000);
}

// Every change of the places reaches the aggregate's clients as one sub-structure
// notification with the aggregate as sender, also when the places collection is changed
// past the aggregate's own operations; an aggregate that goes tells none.
TEST(MultiToolAggregate, PlaceChangesAreSubStructureNotifications)
{
    // Lets go of the aggregate when it goes, as a tree does.
    class TSenderSpy : public virtual INotifySubStructure, public virtual INotifyDeletion
    {
    public:
        void SubStructureChanged(IInterface *Sender) override { Senders << Sender; }
        // Ending the registration from within the deletion call replaces a DeregisterNotify in the
        // test, since the aggregate is destroyed before the spy.
        void Deleted(IInterface *Sender) override { SetNotifyRegistration(Sender, this, false); }
        QList<IInterface *> Senders;
    };
    TMultiToolAggregate source;
    source.SetPlaceCountTo(2);
    // One change to run on an aggregate that holds three places, with the number of notifications
    // it must cause.
    struct TCase {
        const char *Name;
        std::function<void(TCustomMultiToolAggregate &)> Change;
        int Expected;
    };
    // Clear and assign tell once however many places are affected, whereas a count change tells
    // once per place: 3 to 5 and 3 to 1 both give 2. Move from 0 to 2 relies on the three places
    // set up in the loop.
    const TCase cases[] = {
        { "add", [](TCustomMultiToolAggregate &A) { A.AddPlace(); }, 1 },
        { "insert", [](TCustomMultiToolAggregate &A) { A.InsertPlace(0); }, 1 },
        { "delete", [](TCustomMultiToolAggregate &A) { A.DeletePlace(0); }, 1 },
        { "move", [](TCustomMultiToolAggregate &A) { A.MovePlace(0, 2); }, 1 },
        { "clear", [](TCustomMultiToolAggregate &A) { A.ClearPlaces(); }, 1 },
        { "assign", [&source](TCustomMultiToolAggregate &A) { A.Assign(source); }, 1 },
        { "count up", [](TCustomMultiToolAggregate &A) { A.SetPlaceCountTo(5); }, 2 },
        { "count down", [](TCustomMultiToolAggregate &A) { A.SetPlaceCountTo(1); }, 2 },
        { "collection", [](TCustomMultiToolAggregate &A) { A.AbstractPlaces()->AddPlace(); }, 1 },
    };
    for (const TCase &c : cases) {
        for (const bool drills : { false, true }) {
            if (drills && std::string(c.Name) == "assign")
                continue; // a multi-drill aggregate copies from its own kind only
            std::unique_ptr<TCustomMultiToolAggregate> aggregate;
            if (drills)
                aggregate = std::make_unique<TMultiDrillAggregate>();
            else
                aggregate = std::make_unique<TMultiToolAggregate>();
            // Done before the spy is registered, so the notifications from setting up the three
            // places are not counted.
            aggregate->SetPlaceCountTo(3);
            TSenderSpy spy;
            aggregate->RegisterNotify(&spy);
            c.Change(*aggregate);
            EXPECT_EQ(spy.Senders.size(), c.Expected) << c.Name << (drills ? " (drills)" : "");
            // The sender has to be the aggregate itself, even when the change was made on its
            // places collection.
            for (IInterface *sender : spy.Senders)
                EXPECT_TRUE(SameObject(sender, static_cast<IInterface *>(aggregate.get()))) << c.Name;
            // Emptied here so that anything found after the reset can come from the destruction
            // alone.
            spy.Senders.clear();
            aggregate.reset();
            EXPECT_TRUE(spy.Senders.isEmpty()) << c.Name;
        }
    }
}

TEST(MultiToolAggregateStream, ClassKeyOrdersAndRoundTrips)
{
    // Checks the common base keys and hands back what follows them, so each block states just the
    // part that belongs to its class.
    const auto tailOf = [](QObject &Aggregate) {
        const QStringList keys = TopLevelKeys(Aggregate);
        EXPECT_EQ(keys.mid(0, cMultiToolBaseKeys.size()), cMultiToolBaseKeys);
        return keys.mid(cMultiToolBaseKeys.size());
    };
    {
        // The helper also sets LiftingAngle, LiftMode, OffsetZ, Rotation and SafetyDistZ, but this
        // class does not write them.
        TMultiToolAggregate multi;
        SetEveryMultiToolKey(multi);
        multi.AddPlace();
        EXPECT_EQ(tailOf(multi),
            (QStringList { "Description", "DustControlPos", "Identifier", "Image.ImageFileName", "Places",
                "UserData", "OemData" }));
        ExpectByteIdenticalRoundTrip(multi);
    }
    {
        // Places stands between Rotation and SafetyDistZ here; the sloped class below writes it
        // before Rotation. The two orders must not be merged.
        THorizontalAggregate angle;
        SetEveryMultiToolKey(angle);
        angle.AddPlace();
        EXPECT_EQ(tailOf(angle),
            (QStringList { "Description", "DustControlPos", "Identifier", "Image.ImageFileName", "LiftingAngle",
                "LiftMode", "OffsetZ", "Rotation", "Places", "SafetyDistZ", "UserData", "OemData" }));
        ExpectByteIdenticalRoundTrip(angle);
    }
    {
        TSlopedHorizontalAggregate sloped;
        SetEveryMultiToolKey(sloped);
        sloped.SetSlope(30);
        sloped.AddPlace();
        EXPECT_EQ(tailOf(sloped),
            (QStringList { "Description", "DustControlPos", "Identifier", "Image.ImageFileName", "LiftingAngle",
                "LiftMode", "OffsetZ", "Places", "Rotation", "SafetyDistZ", "Slope", "UserData", "OemData" }));
        ExpectByteIdenticalRoundTrip(sloped);
    }
    {
        // Drills write their places under Spindles instead of Places. SafetyDistZ is set by the
        // helper but does not appear for this class.
        TMultiDrillAggregate drill;
        SetEveryMultiToolKey(drill);
        drill.SetOffsetX(1);
        drill.SetOffsetY(2);
        drill.SetPlaceCountTo(2);
        EXPECT_EQ(tailOf(drill),
            (QStringList { "Description", "DustControlPos", "Identifier", "Image.ImageFileName", "LiftingAngle",
                "LiftMode", "OffsetX", "OffsetY", "OffsetZ", "Rotation", "Spindles", "UserData", "OemData" }));
        ExpectByteIdenticalRoundTrip(drill);
    }
    {
        // Unlike the unsloped drill aggregate, this one writes SafetyDistZ, and Slope comes after
        // Spindles.
        TSlopedMultiDrillAggregate slopedDrill;
        SetEveryMultiToolKey(slopedDrill);
        slopedDrill.SetOffsetX(1);
        slopedDrill.SetOffsetY(2);
        slopedDrill.SetSlope(-20);
        slopedDrill.SetPlaceCountTo(2);
        // With place number 8 set and edge number 2 from its position at index 1, this spindle
        // must read back as "T8 D2".
        slopedDrill.FixedSpindle(1)->SetToolPlaceNr(QStringLiteral("8"));
        slopedDrill.FixedSpindle(1)->SetReverse(true);
        slopedDrill.FixedSpindle(1)->SetTransmission(2);
        EXPECT_EQ(tailOf(slopedDrill),
            (QStringList { "Description", "DustControlPos", "Identifier", "Image.ImageFileName", "LiftingAngle",
                "LiftMode", "OffsetX", "OffsetY", "OffsetZ", "Rotation", "SafetyDistZ", "Spindles", "Slope",
                "UserData", "OemData" }));
        ExpectByteIdenticalRoundTrip(slopedDrill);
        const std::unique_ptr<QObject> read = ComponentFromData(ComponentToData(slopedDrill));
        auto *readDrill = qobject_cast<TSlopedMultiDrillAggregate *>(read.get());
        ASSERT_NE(readDrill, nullptr);
        EXPECT_EQ(readDrill->FixedSpindle(1)->DisplayName(), QStringLiteral("T8 D2"));
        EXPECT_TRUE(readDrill->FixedSpindle(1)->GetReverse());
        EXPECT_EQ(readDrill->GetIdentifier(), slopedDrill.GetIdentifier());
    }
}
