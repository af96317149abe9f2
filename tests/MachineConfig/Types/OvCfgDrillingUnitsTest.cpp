/*
 * Drilling units and their spindles are checked from creation to streaming. A unit hands out place
 * numbers and keeps its vertical places ahead of other spindles in one child list, and that order
 * decides what may be inserted where. Captions are composed from place and spindle numbers, while
 * loading rewrites some data, such as rotations kept on the places of a horizontal spindle. The
 * stream tests fix the order of the keys and require that writing, reading and writing again gives
 * identical bytes.
 */
#include "MachineConfig/Types/OvCfgAggregateTypes.h"

#include "MachineConfigTestDoubles.h"
#include "OvCfgUnitTestSupport.h"

#include "Common/EkStreamBinary.h"

#include <gtest/gtest.h>

TEST(DrillingUnit, NewUnitAndSpindleNumbering)
{
    TDrillingUnit unit;
    EXPECT_EQ(unit.Caption(), QStringLiteral("Bohraggregat"));
    EXPECT_TRUE(unit.GetEnabled());
    EXPECT_TRUE(unit.GetAxisControl(cAxisX1) && unit.GetAxisControl(cAxisY1) && unit.GetAxisControl(cAxisZ1));
    for (int i = 0; i < 3; ++i)
        unit.AddSpindle();
    for (int i = 0; i < 3; ++i) {
        // Place numbers are text and start at 1, whereas spindle numbers are integers and start at
        // 0.
        EXPECT_EQ(unit.Spindle(i)->GetToolPlaceNr(), QString::number(i + 1));
        EXPECT_EQ(unit.Spindle(i)->GetToolSpindleNr(), i);
        EXPECT_EQ(unit.Spindle(i)->GetToolEdgeNr(), QStringLiteral("1"));
        EXPECT_EQ(unit.Spindle(i)->GetSlope(), 90);
    }
    unit.Spindle(2)->SetToolPlaceNr(QStringLiteral("10"));
    // The new number follows the last place, here 10 + 1. It is not taken from the highest one:
    // once the last place is "x", which is no number, counting restarts at 1 although a "10"
    // exists.
    EXPECT_EQ(unit.AddSpindle()->GetToolPlaceNr(), QStringLiteral("11"));
    unit.Spindle(3)->SetToolPlaceNr(QStringLiteral("x"));
    EXPECT_EQ(unit.AddSpindle()->GetToolPlaceNr(), QStringLiteral("1"));
    EXPECT_TRUE(unit.Spindle(0)->GetTurnRight());
    unit.Spindle(0)->SetTurnRight(false);
    EXPECT_TRUE(unit.Spindle(0)->GetTurnLeft());
}

TEST(DrillingUnit, ChildListPlacesFirst)
{
    TDrillingUnit unit;
    for (int i = 0; i < 4; ++i)
        unit.AddSpindle();
    IInterface *saw = unit.AddItemOfType(&TDrillingUnitSawSpindle::staticMetaObject);
    ASSERT_NE(saw, nullptr);
    EXPECT_EQ(unit.SubItemCount(), 5);
    EXPECT_EQ(unit.GetSubItem(4), saw);
    EXPECT_EQ(unit.IndexOfSubItem(saw), 4);
    // The child index runs through the places and then the other spindles: with four places, index
    // 4 is the saw. Deleting index 0 then removes a place and the rest move up.
    unit.DeleteItem(4);
    EXPECT_EQ(unit.SubItemCount(), 4);
    IInterface *second = unit.GetSubItem(1);
    unit.DeleteItem(0);
    EXPECT_EQ(unit.SubItemCount(), 3);
    EXPECT_EQ(unit.GetSubItem(0), second);
    // Without a type the unit adds a vertical drilling spindle.
    EXPECT_NE(dynamic_cast<TDrillingSpindle *>(unit.AddItemOfType(nullptr)), nullptr);

    struct TCase {
        int Index;
        bool Vertical, Horizontal, Saw;
    };
    TDrillingUnit four;
    for (int i = 0; i < 4; ++i)
        four.AddSpindle();
    // Among the four places (2) only a vertical spindle fits. At the border (4) and for "at the
    // end" (-1) every type fits, and past the border (5) the vertical one drops out.
    const TCase cases[] = { { 2, true, false, false }, { 4, true, true, true }, { -1, true, true, true },
        { 5, false, true, true } };
    for (const TCase &c : cases) {
        const std::vector<TAggregateItemType> types = four.GetItemTypes(c.Index);
        // The list keeps its three entries at every index; a type that does not fit there has a
        // null TypeToken instead of being left out.
        ASSERT_EQ(types.size(), 3u);
        EXPECT_EQ(types[0].Name, QStringLiteral("Vertikale Bohrspindel"));
        EXPECT_EQ(types[0].TypeToken != nullptr, c.Vertical) << c.Index;
        EXPECT_EQ(types[1].TypeToken != nullptr, c.Horizontal) << c.Index;
        EXPECT_EQ(types[2].TypeToken != nullptr, c.Saw) << c.Index;
    }
    // A dropped saw spindle is taken after the places, a plain aggregate not at all.
    auto *dropped = new TDrillingUnitSawSpindle();
    EXPECT_FALSE(four.AcceptComponent(dropped, 2, true));
    EXPECT_TRUE(four.AcceptComponent(dropped, 4, true));
    // Acceptance makes the unit the QObject parent, which from then on deletes the spindle. After
    // the refusal at index 2 it still had no owner.
    EXPECT_EQ(dropped->parent(), &four);
    TCustomAggregate plain;
    EXPECT_FALSE(four.AcceptComponent(&plain, 4, true));
}

TEST(DrillingUnitAggregate, CaptionsFromPlaceAndSpindleNumbers)
{
    struct TCase {
        const char *Caption, *Place;
        int Spindle;
        const char *Shown, *Edit;
    };
    // A caption without a placeholder gets the place appended, as in "Säge T4"; one that has a
    // placeholder is only filled in, as in "Bohrer 7 links". With no caption and no place the
    // spindle number is shown as "#2", and the edit text stays empty.
    const TCase cases[] = {
        { "", "5", 0, "T5", "T<%T>" },
        { "", "", 2, "#2", "" },
        { "<%#>", "", 3, "3", "<%#>" },
        { "Bohrer <%t> links", "7", 0, "Bohrer 7 links", "Bohrer <%t> links" },
        { " Säge ", " 4 ", 1, "Säge T4", "Säge  T<%T>" },
        { "Spindel <%#>", "", 6, "Spindel 6", "Spindel <%#>" },
    };
    for (const TCase &c : cases) {
        THorizontalDrillingSpindle spindle;
        spindle.SetCaption(QString::fromUtf8(c.Caption));
        spindle.SetToolPlaceNr(QString::fromUtf8(c.Place));
        spindle.SetToolSpindleNr(c.Spindle);
        EXPECT_EQ(spindle.GetDisplayCaption(), QString::fromUtf8(c.Shown)) << c.Caption << "/" << c.Place;
        EXPECT_EQ(spindle.GetEditCaption(), QString::fromUtf8(c.Edit)) << c.Caption << "/" << c.Place;
    }
}

TEST(HorizontalDrillingSpindle, NewPlacesAndNormalisationOnLoading)
{
    TDrillingUnit unit;
    unit.GeoObject()->SetOffsetX(1000);
    auto *spindle = dynamic_cast<THorizontalDrillingSpindle *>(unit.AddItemOfType(&THorizontalDrillingSpindle::staticMetaObject));
    ASSERT_NE(spindle, nullptr);
    EXPECT_EQ(spindle->Caption(), QStringLiteral("Horizontale Bohrspindel"));
    // A new horizontal spindle has two opposite places, 40 to either side of its centre. The
    // second is turned by 180 and reversed.
    EXPECT_EQ(spindle->Place(0)->GetOffsetX(), 40);
    EXPECT_EQ(spindle->Place(1)->GetOffsetX(), -40);
    EXPECT_EQ(spindle->Place(1)->GetRotation(), 180);
    EXPECT_EQ(spindle->Place(1)->GetToolEdgeNr(), QStringLiteral("2"));
    EXPECT_TRUE(spindle->Place(1)->GetReverseValue());
    EXPECT_FALSE(spindle->Place(0)->GetReverseValue());

    // A file that kept the rotation on the places: 90 and 270.
    spindle->Place(0)->SetRotation(90);
    spindle->Place(0)->SetOffsetX(0);
    spindle->Place(0)->SetOffsetY(40);
    spindle->Place(1)->SetRotation(270);
    spindle->Place(1)->SetOffsetX(0);
    spindle->Place(1)->SetOffsetY(-40);
    const QByteArray data = ComponentToData(unit);
    const std::unique_ptr<QObject> read = ComponentFromData(data);
    auto *readUnit = qobject_cast<TDrillingUnit *>(read.get());
    ASSERT_NE(readUnit, nullptr);
    auto *readSpindle = qobject_cast<THorizontalDrillingSpindle *>(readUnit->Component(0));
    ASSERT_NE(readSpindle, nullptr);
    // Loading moves the common rotation of 90 from the places to the spindle and leaves 90 - 90 =
    // 0 and 270 - 90 = 180 on them. The first place must not shift by this: its absolute position
    // is still the unit's 1000 in x and its own 40 in y.
    EXPECT_NEAR(readSpindle->GetRotation(), 90, 1e-9);
    EXPECT_NEAR(readSpindle->Place(0)->GetRotation(), 0, 1e-9);
    EXPECT_NEAR(readSpindle->Place(1)->GetRotation(), 180, 1e-9);
    ICoordinate *absolute = readSpindle->Place(0)->GetGeoObject()->AbsolutePosition();
    EXPECT_NEAR(static_cast<double>(absolute->X()), 1000, 1e-9);
    EXPECT_NEAR(static_cast<double>(absolute->Y()), 40, 1e-9);

    // Places that are not opposite stop the load.
    spindle->Place(1)->SetRotation(0);
    try {
        ComponentFromData(ComponentToData(unit));
        FAIL() << "loaded";
    } catch (const Exception &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("ungültige Daten bei Horizontalbohrspindel")))
            << error.Message().toStdString();
    }
}

TEST(DrillingUnitSawSpindle, HostsASawBladeAndKeepsItsName)
{
    TDrillingUnitSawSpindle spindle;
    spindle.SetTurnRight(true);
    TSawTool leftSaw;
    leftSaw.SetTurnLeft(true);
    // No turning direction is set on this blade, so it fits the right-turning spindle, while the
    // left-turning blade is refused.
    TSawTool both;
    TDrillTool drill;
    EXPECT_FALSE(spindle.CanAcceptTool(&leftSaw));
    EXPECT_TRUE(spindle.CanAcceptTool(&both));
    EXPECT_FALSE(spindle.CanAcceptTool(&drill));
    both.SetDescription(QStringLiteral("Blatt 200"));
    spindle.SetToolPlaceNr(QStringLiteral("9"));
    spindle.SetAbstractTool(&both);
    EXPECT_EQ(spindle.GetDisplayCaption(), QStringLiteral("Sägespindel T9: Blatt 200"));
    spindle.SetToolLocked(true); // not asked
    EXPECT_TRUE(spindle.CanAcceptTool(&both));

    spindle.SetCaption(QStringLiteral("Meine Säge"));
    const std::unique_ptr<QObject> read = ComponentFromData(ComponentToData(spindle));
    // The changed caption does not survive streaming; the spindle comes back with its fixed name.
    EXPECT_EQ(qobject_cast<TDrillingUnitSawSpindle *>(read.get())->Caption(), QStringLiteral("Sägespindel"));
    // The blade is declared after the spindle and is destroyed first, so the spindle lets go of it
    // here.
    spindle.SetAbstractTool(nullptr);
}

TEST(DrillingUnitStream, KeyOrderAndRoundTrip)
{
    TDrillingUnit unit;
    SetEveryAggregateKey(unit);
    unit.SetToolHeadNr(QStringLiteral("3"));
    TDrillingSpindle *vertical = unit.AddSpindle();
    vertical->SetTurnLeft(true);
    vertical->SetEditClassName(QStringLiteral("TFrameSpindle"));
    unit.AddSpindle()->SetEnabled(false);
    auto *horizontal = dynamic_cast<THorizontalDrillingSpindle *>(unit.AddItemOfType(&THorizontalDrillingSpindle::staticMetaObject));
    SetEveryAggregateKey(*horizontal);
    horizontal->GeoObject()->SetSlope(0);
    horizontal->SetToolPlaceNr(QStringLiteral("30"));
    horizontal->SetToolSpindleNr(4);
    horizontal->SetSafetyDistZ(8);
    horizontal->SetReverseValue(true);
    horizontal->SetTurnLeftValue(true);
    auto *saw = dynamic_cast<TDrillingUnitSawSpindle *>(unit.AddItemOfType(&TDrillingUnitSawSpindle::staticMetaObject));
    saw->SetToolEdgeNr(QStringLiteral("2"));
    saw->SetToolTipBaseOffset(3);
    saw->SetToolTipLength(4);
    saw->SetFeed(5);
    saw->SetSpeed(6000);

    const QStringList keys = TopLevelKeys(unit);
    // Compares just the keys after TurnRight. Were that key missing, indexOf would give -1 and
    // mid(0) the whole list, so the check would still fail.
    EXPECT_EQ(keys.mid(keys.indexOf(QStringLiteral("TurnRight")) + 1),
        (QStringList { "Spindles", "ToolHeadNr", "WorkOffset", "OemData" }));
    const QString text = QString::fromUtf8(ComponentToData(unit, true));
    EXPECT_FALSE(text.contains(QStringLiteral("Reverse = False\r\n      TurnLeft"))); // places write no Reverse
    // The second spindle keeps its default direction, and its TurnLeft is written out although it
    // is False, straight after the spindle number.
    EXPECT_TRUE(text.contains(QStringLiteral("ToolSpindleNr = 1\r\n      TurnLeft = False")));
    ExpectByteIdenticalRoundTrip(unit);

    TMultiToolUnit multi;
    SetEveryAggregateKey(multi);
    multi.SetToolHeadNr(QStringLiteral("2"));
    multi.RotImageData()->SetImageFileName(QStringLiteral("rot.dxf"));
    multi.SetSafetyDistZ(20);
    TAggToolPlace *place = multi.AddPlace();
    place->SetToolPlaceNr(QStringLiteral("4"));
    place->SetToolEdgeNr(QStringLiteral("2"));
    EXPECT_EQ(place->DisplayName(), QStringLiteral("T4 D2"));
    const QStringList multiKeys = TopLevelKeys(multi);
    // Compared with the drilling unit, the rotating picture and the safety distance come between
    // ToolHeadNr and WorkOffset. The picture appears as a nested key with a dotted name.
    EXPECT_EQ(multiKeys.mid(multiKeys.indexOf(QStringLiteral("TurnRight")) + 1),
        (QStringList { "Spindles", "ToolHeadNr", "RotImageData.ImageFileName", "SafetyDistZ", "WorkOffset",
            "OemData" }));
    ExpectByteIdenticalRoundTrip(multi);
}
