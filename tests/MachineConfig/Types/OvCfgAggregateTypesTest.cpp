/*
 * Checks how aggregates and drives keep their values, report changes, stream, copy and travel
 * through files. A spy registered at an aggregate counts the notifications, and a sink plays the
 * receiver of copied, moved and imported components, taking or refusing them. Most tests build a
 * small object in code, run one operation and compare the result. The streaming tests depend on
 * the class registration done by the environment near the end, and the last test sends a tree of
 * many unit classes through stream and file.
 */
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include "MachineConfigTestDoubles.h"
#include "OvCfgUnitTestSupport.h"

#include "Common/EkExceptions.h"
#include "Common/EkGlobalUtilities.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Counts what an aggregate tells its clients.
class TAggregateSpy : public virtual INotifyDeletion,
                      public virtual INotifyDisplayCaption,
                      public virtual INotifySubStructure,
                      public virtual INotifyEnabled,
                      public virtual INotifyVisible,
                      public virtual IGeometryChanged,
                      public virtual INotifyDisplayGraphics
{
public:
    void Deleted(IInterface *) override { ++Deletions; }
    void DisplayCaptionChanged(IInterface *) override { ++Captions; }
    void SubStructureChanged(IInterface *) override { ++Structures; }
    // Enabled and visible write into one string, so a test sees the order of the two calls and not
    // just their number.
    void EnabledChanged(IInterface *) override { Order += QLatin1Char('E'); }
    void VisibleChanged(IInterface *) override { Order += QLatin1Char('V'); }
    void GeometryChanged(IInterface *) override { ++Geometry; }
    void DisplayGraphicsChanged(IInterface *) override { ++Graphics; }
    int Deletions = 0, Captions = 0, Structures = 0, Geometry = 0, Graphics = 0;
    QString Order;
};

// A sink that takes what it is offered when Accept says so, and keeps it.
class TAggregateTestSink : public virtual IComponentSink
{
public:
    // Notes each offer, including those it refuses and those that only ask, so a test can tell
    // which object was presented. Taking a component means making it a child of Owner, which frees
    // it together with the sink.
    bool AcceptComponent(QObject *AComponent, int Index, bool Perform) override
    {
        Offered.append(AComponent);
        LastIndex = Index;
        if (Accept && Perform && AComponent->parent() != &Owner)
            AComponent->setParent(&Owner);
        return Accept;
    }
    bool Accept = true;
    // Differs from -1, which tests pass as an index, so "not called yet" can be told apart.
    int LastIndex = -2;
    QList<QObject *> Offered;
    QObject Owner;
};
} // namespace

TEST(CustomAggregate, NewAggregatesAndDrives)
{
    TCustomAggregate plain;
    // A new aggregate is captioned with its class name.
    EXPECT_EQ(plain.Caption(), QStringLiteral("TCustomAggregate"));
    EXPECT_TRUE(plain.GetEnabled());
    EXPECT_EQ(plain.Axes().toInt(), 0);

    // A drive starts ready for use: ratio 1, both turning senses and the three linear axes on,
    // whereas the plain aggregate above has no axis.
    TCustomDrive drive;
    EXPECT_EQ(drive.GetTransmission(), 1.0);
    EXPECT_TRUE(drive.GetTurnLeft());
    EXPECT_TRUE(drive.GetTurnRight());
    EXPECT_TRUE(drive.GetAxisControl(cAxisX1));
    EXPECT_TRUE(drive.GetAxisControl(cAxisY1));
    EXPECT_TRUE(drive.GetAxisControl(cAxisZ1));
    EXPECT_FALSE(drive.GetAxisControl(cAxisC1));

    drive.SetAxisControl(cAxisChg2, true);
    EXPECT_TRUE(drive.GetAxisControl(cAxisChg2));
    EXPECT_FALSE(drive.GetAxisControl(16));
    drive.SetAxisControl(16, true); // ignored
    // Four bits are set, three from the start and one added by the test (2048 + 7 = 2055). The
    // call with 16 left no trace.
    EXPECT_EQ(drive.Axes().toInt(), 0b100000000111);
}

TEST(CustomAggregate, WorkOffsetsMoveThePlacementSeenFromOutside)
{
    TCustomAggregate unit;
    // The 5 belongs to the geometry object itself. GetOffsetY of the unit adds the selected work
    // offset, GeoObject()->OffsetY() does not.
    unit.GeoObject()->SetOffsetY(5);
    TAggregateSpy spy;
    unit.RegisterNotify(&spy);
    unit.SetWorkOffsetCount(2);
    unit.SetWorkOffset(1, TVektor { 10, 0, 0 });
    unit.SetWorkOffset(2, TVektor { 0, 20, 0 });
    EXPECT_EQ(spy.Geometry, 0); // none selected yet
    EXPECT_EQ(unit.GetOffsetY(), 5);

    // Selections count from 1. Offset 2 adds 20 in y, so the unit is seen at 5 + 20 = 25, and this
    // move is reported once.
    unit.SetWorkOffsetSelected(2);
    EXPECT_EQ(spy.Geometry, 1);
    EXPECT_EQ(unit.GetOffsetY(), 25);
    // The setter works the other way round: it takes the active 20 off the 25 and stores 5, so
    // writing back the value just read changes nothing.
    unit.SetOffsetY(25);
    EXPECT_EQ(unit.GeoObject()->OffsetY(), 5);

    // Within 0.001 in every component: no change, no notification.
    spy.Geometry = 0;
    unit.SetWorkOffset(2, TVektor { 0.0005, 20.0005, 0.0005 });
    EXPECT_EQ(spy.Geometry, 0);
    // The old 20 stays, not 20.0005. The step to 21 below is beyond the tolerance and is stored
    // and reported.
    EXPECT_EQ(unit.GetWorkOffset(2).y, 20);
    unit.SetWorkOffset(2, TVektor { 0, 21, 0 });
    EXPECT_EQ(spy.Geometry, 1);

    // Selection 2 now points past the end of the list; that must give a zero vector and not an
    // error.
    unit.SetWorkOffsetCount(0);
    EXPECT_EQ(unit.GetWorkOffsetActive().y, 0); // any selection gives zero now
    // The spy was created after the unit and is destroyed first. Without this call the unit would
    // keep a pointer to a dead client.
    unit.DeregisterNotify(&spy);
}

TEST(CustomAggregate, NotificationsOfCaptionEnabledAndPictures)
{
    TCustomDrive unit;
    TAggregateSpy spy;
    unit.RegisterNotify(&spy);
    // Setting the caption it already has must stay silent; only the real change below is counted.
    unit.SetCaption(unit.Caption());
    EXPECT_EQ(spy.Captions, 0);
    unit.SetCaption(QStringLiteral("Spindel"));
    EXPECT_EQ(spy.Captions, 1);
    unit.SetEnabled(false);
    // Disabling hides the unit too, so one call sends two notifications: enabled first, then
    // visible.
    EXPECT_EQ(spy.Order, QStringLiteral("EV"));
    EXPECT_FALSE(unit.GetVisible());
    unit.Image()->SetImageOffsetX(3);
    unit.RotImageData()->SetImageRotation(90);
    // One from the image offset and one from the image rotation.
    EXPECT_EQ(spy.Graphics, 2);
    unit.GeoObject()->SetRotation(45);
    // At least one: the test leaves open how many messages a single rotation causes.
    EXPECT_GE(spy.Geometry, 1);
    // A plain aggregate makes no children.
    EXPECT_EQ(unit.AddItem(), nullptr);
    EXPECT_EQ(spy.Structures, 0);
    // A missing class is treated as a programming error and asserts, unlike AddItem, which answers
    // null.
    EXPECT_THROW(unit.AddItemType(nullptr), EAssertionFailed);
    unit.DeregisterNotify(&spy);
}

TEST(CustomAggregate, ChildUnitsFollowTheirOwner)
{
    TCustomAggregate owner;
    owner.GeoObject()->SetOffsetX(100);
    // No delete is needed: the owner is the Qt parent and frees the child.
    auto *child = new TCustomDrive(&owner);
    child->GeoObject()->SetOffsetX(5);
    EXPECT_EQ(child->GeoObject()->GetParent(), owner.GeoObject());
    // 100 of the owner plus 5 of the child. The child stores just its own 5; the sum comes from
    // the geometry parent set on construction.
    EXPECT_DOUBLE_EQ(static_cast<double>(child->GeoObject()->AbsolutePosition()->X()), 105.0);
    EXPECT_EQ(owner.SubItemCount(), 1);

    // Read from a stream, the child is placed relative to its owner again.
    const std::unique_ptr<QObject> read = ComponentFromData(ComponentToData(owner));
    auto *readOwner = qobject_cast<TCustomAggregate *>(read.get());
    ASSERT_NE(readOwner, nullptr);
    auto *readChild = qobject_cast<TCustomAggregate *>(readOwner->Component(0));
    ASSERT_NE(readChild, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<double>(readChild->GeoObject()->AbsolutePosition()->X()), 105.0);
}

TEST(CustomAggregate, StreamKeysInTheirOrderAndRoundTrip)
{
    TCustomDrive drive;
    SetEveryAggregateKey(drive);
    drive.SetTransmission(2.5);
    drive.SetReverse(true);
    drive.SetTurnLeft(false);
    // The feed and speed values all differ, so two keys mixed up on reading would change the bytes
    // of the round trip.
    drive.SetFeed(1);
    drive.SetFeedMax(2);
    drive.SetFeedMin(3);
    drive.SetSpeed(4);
    drive.SetSpeedMax(5);
    drive.SetSpeedMin(6);
    const QStringList keys = TopLevelKeys(drive);
    const QStringList expected { "Tag", "Image.ImageFileName", "Image.ImageOffsetX", "Image.ImageOffsetY",
        "Image.ImageRotation", "GeoObject.Rotation", "GeoObject.Slope", "GeoObject.OffsetX",
        "GeoObject.OffsetY", "GeoObject.OffsetZ", "Enabled", "Axes", "DustControlPos", "EditClassName",
        "Caption", "WorkOffsetDefault", "Transmission", "Reverse", "TurnLeft", "TurnRight", "Feed",
        "FeedMax", "FeedMin", "Speed", "SpeedMax", "SpeedMin", "WorkOffset", "OemData" };
    // The lists are compared position by position, so a key that moves fails just like a missing
    // one. WorkOffset and OemData come after the ordinary properties.
    EXPECT_EQ(keys, expected);
    const QString text = QString::fromLatin1(ComponentToData(drive, true));
    // The text form writes a set by the names of its members. The first three are the drive's own
    // axes, the fourth comes from SetEveryAggregateKey.
    EXPECT_TRUE(text.contains(QStringLiteral("Axes = [cAxisX1, cAxisY1, cAxisZ1, cAxisB2]"))) << text.toStdString();
    ExpectByteIdenticalRoundTrip(drive);
}

TEST(CustomAggregate, UnsetValuesAreLeftOut)
{
    TCustomAggregate plain;
    // Integers, Booleans and sets without a default are written; the dust-control
    // position only from driven units on; no offsets, no OEM data.
    EXPECT_EQ(TopLevelKeys(plain),
        (QStringList { "Enabled", "Axes", "Caption", "WorkOffsetDefault" }));
    const QString text = QString::fromLatin1(ComponentToData(plain, true));
    EXPECT_TRUE(text.contains(QStringLiteral("Axes = []"))) << text.toStdString();
    // Three entries with nothing set in them are still not worth a key.
    plain.SetOemDataCount(3);
    EXPECT_FALSE(TopLevelKeys(plain).contains(QStringLiteral("OemData")));
}

TEST(CustomAggregate, ReadingOemDataNeverShrinksAndRestoresTheSelection)
{
    TCustomAggregate source;
    source.SetOemDataCount(2);
    source.SetOemData(0, 7);
    source.SetOemData(1, 8);
    source.SetWorkOffsetCount(1);
    source.SetWorkOffset(1, TVektor { 1, 2, 3 });
    // The stream holds two OEM values (7, 8) and one work offset. The target below starts with
    // more of both, to show that the two lists are read differently.
    const QByteArray data = ComponentToData(source);

    TCustomAggregate target;
    target.SetOemDataCount(4);
    for (int i = 0; i < 4; ++i)
        target.SetOemData(i, 40 + i);
    target.SetWorkOffsetCount(3);
    target.SetWorkOffsetSelected(1);
    ComponentFromData(data, target);
    // OEM data is overwritten from the front: 40 and 41 become 7 and 8, while 42 and 43 stay
    // because the stream has nothing for them.
    EXPECT_EQ(target.OemDataCount(), 4);
    EXPECT_EQ(target.OemData(0), 7);
    EXPECT_EQ(target.OemData(1), 8);
    EXPECT_EQ(target.OemData(2), 42);
    EXPECT_EQ(target.OemData(3), 43);
    // Work offsets are replaced as a whole, so three become one. Selection 1, made before reading,
    // still applies and now gives the offset from the stream.
    EXPECT_EQ(target.WorkOffsetCount(), 1);
    EXPECT_EQ(target.WorkOffsetSelected(), 1);
    EXPECT_EQ(target.GetWorkOffset(1).z, 3);
}

TEST(CustomAggregate, AssignCopiesTheDocumentedValuesOnly)
{
    TCustomDrive source;
    SetEveryAggregateKey(source);
    // Set on the source so that the 0 expected from the target proves the selection is not copied.
    source.SetWorkOffsetSelected(1);
    TCustomDrive target;
    target.Assign(&source);
    EXPECT_EQ(target.Caption(), source.Caption());
    EXPECT_EQ(target.Image()->GetImageFileName(), source.Image()->GetImageFileName());
    EXPECT_EQ(target.GeoObject()->OffsetZ(), source.GeoObject()->OffsetZ());
    EXPECT_EQ(target.Axes(), source.Axes());
    EXPECT_EQ(target.DustControlPos(), source.DustControlPos());
    EXPECT_EQ(target.WorkOffsetCount(), source.WorkOffsetCount());
    EXPECT_EQ(target.GetWorkOffset(2).y, source.GetWorkOffset(2).y);
    // From here on the source holds values that Assign leaves behind: the editor class, OEM data
    // and the work offset default and selection. The target keeps its initial state.
    EXPECT_TRUE(target.EditClassName().isEmpty());
    EXPECT_EQ(target.OemDataCount(), 0);
    EXPECT_EQ(target.WorkOffsetDefault(), 0);
    EXPECT_EQ(target.WorkOffsetSelected(), 0);
    QObject other;
    // An object of a foreign class is refused with an exception and not ignored.
    EXPECT_THROW(target.Assign(&other), EConvertError);
}

TEST(CustomAggregate, CopyAndMoveGoThroughTheSink)
{
    TCustomDrive unit;
    unit.SetCaption(QStringLiteral("Kopie"));
    TAggregateTestSink sink;
    EXPECT_FALSE(unit.CopyTo(nullptr, 0, true));
    // With Perform false no copy is made; the sink is asked about the original.
    EXPECT_TRUE(unit.CopyTo(&sink, 3, false));
    EXPECT_EQ(sink.Offered.last(), &unit); // only asked
    EXPECT_EQ(sink.LastIndex, 3);
    // With Perform true a new object is offered. The sink becomes its parent, and the original
    // stays without one.
    EXPECT_TRUE(unit.CopyTo(&sink, 0, true));
    auto *copy = qobject_cast<TCustomDrive *>(sink.Offered.last());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &unit);
    EXPECT_EQ(copy->Caption(), QStringLiteral("Kopie"));
    EXPECT_EQ(copy->parent(), &sink.Owner);
    EXPECT_EQ(unit.parent(), nullptr);
    sink.Accept = false;
    EXPECT_FALSE(unit.CopyTo(&sink, 0, true)); // the refused copy is freed (ASan)
    // A move offers the unit itself, so a refusal must leave it alive and with its old owner; it
    // is a local variable here.
    EXPECT_FALSE(unit.MoveTo(&sink, 0, true));
    EXPECT_EQ(sink.Offered.last(), &unit);
}

TEST(AggregateFile, ExportAndImport)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("unit.OvAGG"));
    TCustomAggregate unit;
    unit.SetCaption(QStringLiteral("Träger"));
    // Looks unused but is owned by the unit; it is the one sub item expected after the import.
    new TCustomDrive(&unit);
    ExportAggregate(unit, name);
    TAggregateTestSink sink;
    EXPECT_TRUE(ImportAggregate(name, &sink, -1));
    auto *read = qobject_cast<TCustomAggregate *>(sink.Offered.last());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Caption(), QStringLiteral("Träger"));
    EXPECT_EQ(read->SubItemCount(), 1);
    sink.Accept = false;
    EXPECT_FALSE(ImportAggregate(name, &sink, -1));

    QFile broken(dir.filePath(QStringLiteral("broken.OvAGG")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A stream cut off early: the signature, the length byte 0x10 for the 16 letters of the class
    // name, the name itself and then nothing. The reader gets as far as knowing the class and must
    // fail on what follows.
    broken.write("TPF0\x10TCustomAggregate");
    broken.close();
    try {
        ImportAggregate(broken.fileName(), &sink, -1);
        FAIL() << "a damaged file was read";
    } catch (const Exception &error) {
        // The message has to name the file, as the reading error alone would not tell the user
        // which one is damaged.
        EXPECT_TRUE(error.Message().contains(QStringLiteral("broken.OvAGG"))) << error.Message().toStdString();
    }
}

TEST(AggregateFactoryList, RegistersExactlyTheClass)
{
    TAggregateFactoryList list;
    list.RegisterAggregateClass<TCustomDrive>();
    list.RegisterAggregateClass<TCustomDrive>(); // replaces, no second entry
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.CanCreate(TCustomDrive::staticMetaObject));
    // Registering a class does not cover its base class.
    EXPECT_FALSE(list.CanCreate(TCustomAggregate::staticMetaObject));
    // Found although the name is given in lower case, so the lookup ignores case.
    TEkComponentFactory *factory = list.FindFactory(QStringLiteral("tcustomdrive"));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->FriendlyName(), QStringLiteral("TCustomDrive"));
    QObject owner;
    QObject *made = factory->CreateComponent(&owner);
    // The factory hands ownership to the object passed in, so nothing has to be deleted here.
    EXPECT_EQ(made->parent(), &owner);
    EXPECT_NE(qobject_cast<TCustomDrive *>(made), nullptr);
    list.UnregisterAggregateClass(TCustomDrive::staticMetaObject);
    list.UnregisterAggregateClass(TCustomDrive::staticMetaObject); // nothing left: nothing
    EXPECT_EQ(list.Count(), 0);
}

namespace
{
class TAggregateClassesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // GoogleTest sets up environments before the first test, so these registrations also serve
        // the streaming tests further up.
        RegisterCfgAggregateClasses();
        // The plain drive is not streamed by the program; the tests stream it.
        TEkComponentRegistry::Instance().RegisterClass<TCustomDrive>();
    }
};

const auto *const cAggregateClassesEnvironment
    = ::testing::AddGlobalTestEnvironment(new TAggregateClassesEnvironment);
} // namespace

TEST(AggregateFile, EveryUnitClassInOneTreeRoundTrips)
{
    // A local carrier owns the whole tree; the units created with new below are freed with it.
    TCarrier carrier;
    SetEveryAggregateKey(carrier);
    auto *unit = new TDrillingUnit(&carrier);
    for (int i = 0; i < 3; ++i)
        unit->AddSpindle();
    unit->AddItemOfType(&THorizontalDrillingSpindle::staticMetaObject);
    unit->AddItemOfType(&TDrillingUnitSawSpindle::staticMetaObject);
    auto *magazine = new TCircularMagazine(&carrier);
    magazine->SetPlaceCount(12);
    auto *change = new TChgSpindle(&carrier);
    // The magazine is a sibling of the change spindle and not its child, so the tree also holds a
    // link between two branches.
    change->AddMagazine(magazine);
    (new TMovingMagazine(&carrier))->SetPlaceCount(3);
    (new TPickupMagazine(&carrier))->SetPlaceCount(2);
    (new TManualMagazine(&carrier))->SetPlaceCount(1);
    new TFixedSpindle(&carrier);
    new TSlopedFixedSpindle(&carrier);
    new TStateSawAggregate(&carrier);
    new TTiltedAggregate(&carrier);
    new TLaserPointer(&carrier);
    (new TMultiToolUnit(&carrier))->AddPlace();
    ExpectByteIdenticalRoundTrip(carrier);

    // The aggregate file takes the same tree, in either form.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tree.OvAGG"));
    SaveComponentToFile(name, &carrier, true);
    TAggregateTestSink sink;
    ASSERT_TRUE(ImportAggregate(name, &sink, -1));
    auto *read = qobject_cast<TCarrier *>(sink.Offered.last());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->SubItemCount(), carrier.SubItemCount());
    // Comparing the data of both trees covers values and nesting at each level, which the count of
    // direct children above cannot.
    EXPECT_EQ(ComponentToData(*read), ComponentToData(carrier));
}
