/*
 * Tests the aggregates whose tool places are states: a saw with two, a tilting unit with three,
 * plus a laser pointer and a carrier. State 0 holds the tool and the further states are linked to
 * it, so a tool fitted there shows up in all of them. Switching the active state notifies
 * listeners and turns the picture. The stream tests set values first, then compare key order,
 * bytes and the object read back.
 */
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include "MachineConfigTestDoubles.h"
#include "OvCfgUnitTestSupport.h"

#include "Geometry/EkKonturen.h"

#include <gtest/gtest.h>

namespace
{
// Logs both notices into one string, so a test sees their order as well as their number.
class TStateSpy : public virtual INotifyStateChange, public virtual INotifyDisplayGraphics
{
public:
    void StateChanged(IInterface *) override { Order += QLatin1Char('S'); }
    void DisplayGraphicsChanged(IInterface *) override { Order += QLatin1Char('G'); }
    QString Order;
};
} // namespace

TEST(StateAggregate, NewSawAndTiltingAggregates)
{
    TStateSawAggregate saw;
    EXPECT_EQ(saw.Caption(), QStringLiteral("Sägeaggregat"));
    ASSERT_EQ(saw.States()->Count(), 2);
    EXPECT_EQ(saw.State(0)->MasterPlaceIndex(), -1);
    // Index 0 makes the first state the master of the second, while -1 above marks a place without
    // one.
    EXPECT_EQ(saw.State(1)->MasterPlaceIndex(), 0);
    EXPECT_TRUE(saw.State(1)->IsLinked());
    EXPECT_EQ(saw.State(1)->GetRotation(), 90);
    EXPECT_EQ(saw.State(1)->ToolEdgeNr(), QStringLiteral("2"));

    TTiltedAggregate tilted;
    EXPECT_EQ(tilted.Caption(), QStringLiteral("Kipp-Aggregat"));
    ASSERT_EQ(tilted.States()->Count(), 3);
    // Edge numbers count from 0 here: i = 2 expects slope -3 and edge "2".
    const double slopes[] = { 0, 3, -3 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tilted.State(i)->GetSlope(), slopes[i]);
        EXPECT_EQ(tilted.State(i)->ToolEdgeNr(), QString::number(i));
    }
    TDrillTool drill;
    drill.SetLength(60);
    tilted.State(0)->SetAbstractTool(&drill);
    EXPECT_EQ(tilted.State(1)->GetAbstractTool(), static_cast<IAbstractTool *>(&drill));
    EXPECT_EQ(tilted.State(2)->GetAbstractTool(), static_cast<IAbstractTool *>(&drill));
    EXPECT_EQ(tilted.State(2)->GetToolTipLength(), 60);
    // The drill is declared after the aggregate and so is destroyed first; emptying the place ends
    // the reference before that.
    tilted.State(0)->SetAbstractTool(nullptr);

    TLaserPointer laser;
    EXPECT_EQ(laser.Caption(), QStringLiteral("Punktlaser"));
    laser.SetToolPlaceNr(QStringLiteral("07"));
    EXPECT_EQ(laser.GetToolPlaceNr(), QStringLiteral("07"));
    EXPECT_EQ(TCarrier().Caption(), QStringLiteral("Träger"));
}

TEST(StateAggregate, SwitchingStatesAndTheTurnedPicture)
{
    TStateSawAggregate saw;
    TStateSpy spy;
    saw.RegisterNotify(&spy);
    saw.SetAktState(1);
    EXPECT_EQ(spy.Order, QStringLiteral("SG"));
    // Setting the state that is already active sends nothing, so the log stays at "SG".
    saw.SetAktState(1);
    EXPECT_EQ(spy.Order, QStringLiteral("SG"));
    saw.DeregisterNotify(&spy);

    // Without a picture file the contour is empty; what matters is the rotation.
    TKontur *turned = saw.GetRotKontur();
    ASSERT_NE(turned, nullptr);
    // The contour's angle is in radians: state 1 has rotation 90, which gives pi / 2.
    EXPECT_NEAR(static_cast<double>(turned->Rot()), std::numbers::pi / 2, 1e-12);
    saw.SetAktState(0);
    EXPECT_NEAR(static_cast<double>(saw.GetRotKontur()->Rot()), 0, 1e-12);
}

TEST(StateAggregate, PlacesNamesAndAcceptance)
{
    TStateSawAggregate saw;
    saw.SetTurnLeft(false);
    TSawTool right;
    right.SetTurnRight(true);
    TSawTool left;
    left.SetTurnLeft(true);
    TDrillTool drill;
    EXPECT_TRUE(saw.State(0)->CanAcceptTool(&right));
    EXPECT_FALSE(saw.State(0)->CanAcceptTool(&left));
    EXPECT_FALSE(saw.State(0)->CanAcceptTool(&drill));
    auto *sawPlace = static_cast<TStateSawToolPlace *>(saw.State(1));
    EXPECT_EQ(sawPlace->DisplayName(), QStringLiteral("D2"));
    sawPlace->SetToolPlaceNr(QStringLiteral("5"));
    EXPECT_EQ(sawPlace->DisplayName(), QStringLiteral("T5 D2"));

    TTiltedAggregate tilted;
    auto *tiltPlace = static_cast<TTiltedAggToolPlace *>(tilted.State(1));
    tiltPlace->SetToolPlaceNr(QStringLiteral("7"));
    EXPECT_EQ(tiltPlace->DisplayName(), QStringLiteral("T7 D1"));
    // An empty edge number drops the whole "D" part, leaving no trailing space.
    tiltPlace->SetToolEdgeNr(QString());
    EXPECT_EQ(tiltPlace->DisplayName(), QStringLiteral("T7"));

    new TLaserPointer(&saw);
    // The two states are sub-items 0 and 1, so the laser owned by the saw follows at index 2.
    EXPECT_EQ(saw.SubItemCount(), 3);
    EXPECT_NE(dynamic_cast<TLaserPointer *>(saw.GetSubItem(2)), nullptr);
}

TEST(StateAggregateStream, KeyOrderRoundTripAndCopy)
{
    TStateSawAggregate saw;
    SetEveryAggregateKey(saw);
    saw.SetToolHeadNr(QStringLiteral("4"));
    saw.RotImageData()->SetImageFileName(QStringLiteral("saw.dxf"));
    saw.SetAktState(1);
    static_cast<TStateSawToolPlace *>(saw.State(0))->SetToolPlaceNr(QStringLiteral("12"));
    const QStringList keys = TopLevelKeys(saw);
    // Only the keys after TurnRight are compared. If TurnRight were missing, indexOf would give -1
    // and mid(0) the whole list, so the comparison would still fail.
    EXPECT_EQ(keys.mid(keys.indexOf(QStringLiteral("TurnRight")) + 1),
        (QStringList { "AktState", "States", "ToolHeadNr", "RotImageData.ImageFileName", "WorkOffset", "OemData" }));
    ExpectByteIdenticalRoundTrip(saw);
    const std::unique_ptr<QObject> read = ComponentFromData(ComponentToData(saw));
    auto *readSaw = qobject_cast<TStateSawAggregate *>(read.get());
    ASSERT_NE(readSaw, nullptr);
    EXPECT_EQ(readSaw->GetAktState(), 1);
    ASSERT_EQ(readSaw->States()->Count(), 2);
    // The link has to be restored by loading, not just the two places.
    EXPECT_TRUE(readSaw->State(1)->IsLinked());
    EXPECT_EQ(static_cast<TStateSawToolPlace *>(readSaw->State(0))->GetToolPlaceNr(), QStringLiteral("12"));

    TTiltedAggregate tilted;
    SetEveryAggregateKey(tilted);
    tilted.SetSafetyDistZ(15);
    tilted.SetToolHeadNr(QStringLiteral("1"));
    const QStringList tiltedKeys = TopLevelKeys(tilted);
    EXPECT_EQ(tiltedKeys.mid(tiltedKeys.indexOf(QStringLiteral("TurnRight")) + 1),
        (QStringList { "AktState", "States", "SafetyDistZ", "ToolHeadNr", "WorkOffset", "OemData" }));
    ExpectByteIdenticalRoundTrip(tilted);

    TStateSawAggregate copy;
    copy.Assign(&saw);
    EXPECT_EQ(copy.GetAktState(), 1);
    // The copy's second state is linked after Assign as well, and the active state comes along.
    EXPECT_TRUE(copy.State(1)->IsLinked());

    TCarrier carrier;
    SetEveryAggregateKey(carrier);
    auto *laser = new TLaserPointer(&carrier);
    laser->SetToolPlaceNr(QStringLiteral("L1"));
    // The laser's own key comes after the inherited ones.
    EXPECT_EQ(TopLevelKeys(*laser).last(), QStringLiteral("ToolPlaceNr"));
    ExpectByteIdenticalRoundTrip(carrier);
}
