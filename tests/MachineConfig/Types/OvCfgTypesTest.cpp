/*
 * Checks how a machine's tree of units and places is flattened into numbered tool records, how the
 * magazines of a change spindle are walked, and how the result is printed. A test builds a
 * machine, makes it current in the global handler and then runs the code under test, which takes
 * its input from there. The filled configuration is examined after the machine is no longer
 * current. Tool records are counted from 1. Feed limits, speeds, corrections and numbers are
 * combined from the tool, its holder, the place and the unit.
 */
#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfig/Types/OvMachineConfigText.h"

#include "MachineConfigTestDoubles.h"

#include <gtest/gtest.h>

namespace
{
// Makes the machine current for the scope of the fixture.
struct TCurrentMachine {
    // The handler is given the plain address of the machine. Clearing it in the destructor keeps
    // it from pointing at a machine that has ended, so a guard has to be declared after its
    // machine.
    explicit TCurrentMachine(TTestMachine &M) { MachineHandler().SetMachine(&M); }
    ~TCurrentMachine() { MachineHandler().SetMachine(nullptr); }
};

// Runs the fill while the machine is current and returns the configuration by value. Callers that
// do not care about left-out tools pass no list.
TMachineConfig Filled(TTestMachine &Machine, QStringList *Warnings = nullptr)
{
    TCurrentMachine current(Machine);
    TMachineConfig config;
    FillMachineConfig(config, Warnings);
    return config;
}

// A unit with one numbered place; the tool goes into a holder fitted in the place, or
// straight into the place.
template <class THolder> THolder *HolderInPlace(TTestMachine &Machine, TTestPlace *&Place)
{
    Place = Machine.AddUnit()->AddPlace();
    // A tool without a number gets no record, so the cases that use this helper rely on the 5 set
    // here. The holder is returned still empty for the case to adjust and fill.
    Place->SetToolPlaceNr(QStringLiteral("5"));
    THolder *holder = Machine.Tools()->Add<THolder>();
    Place->SetAbstractTool(holder);
    return holder;
}
} // namespace

TEST(MachineDefinition, LimitsTransmissionAndSafetyCases)
{
    // Build prepares a machine with a single numbered tool and Check looks at the record made from
    // it. Keeping both beside the name lets a new case be added without touching the loop.
    struct TCase {
        const char *Name;
        std::function<void(TTestMachine &)> Build;
        std::function<void(const TToolRec &)> Check;
    };
    const TCase cases[] = {
        { "the holder's FeedMax limits the router",
            [](TTestMachine &m) {
                TTestPlace *place;
                auto *head = HolderInPlace<TRotatedToolHolder>(m, place);
                // The router asks for a feed of 15 with a maximum of 20, the holder allows 10. The
                // lower limit wins and also cuts the feed itself, so both values become 10.
                head->SetFeedMax(10);
                auto *router = m.Tools()->Add<TRouterTool>();
                router->SetFeed(15);
                router->SetFeedMax(20);
                head->SetTool(router);
            },
            [](const TToolRec &r) {
                EXPECT_EQ(r.Vorschub, 10);
                EXPECT_EQ(r.MaxFeed, 10);
                EXPECT_EQ(r.ToolClass, 1);
                EXPECT_TRUE(r.Aggregat);
                EXPECT_EQ(r.AggID, QStringLiteral("HSK"));
            } },
        { "FeedMin above FeedMax comes down",
            [](TTestMachine &m) {
                TTestPlace *place;
                auto *head = HolderInPlace<TRotatedToolHolder>(m, place);
                head->SetFeedMax(5);
                auto *router = m.Tools()->Add<TRouterTool>();
                // The minimum of 8 lies above the holder's maximum of 5 and is brought down to 5,
                // so that the range does not turn inside out.
                router->SetFeedMin(8);
                head->SetTool(router);
            },
            [](const TToolRec &r) { EXPECT_EQ(r.MinFeed, 5); } },
        { "a reversing gear of ratio 2 doubles the speeds loaded before",
            [](TTestMachine &m) {
                TTestUnit *unit = m.AddUnit();
                unit->Speed = 1000;
                TTestPlace *place = unit->AddPlace();
                place->SetToolPlaceNr(QStringLiteral("3"));
                // The unit's speed of 1000 becomes 2000 with the ratio of 2. Reversing shows as
                // the sign of the transmission, -2, while the speed stays positive.
                place->SetTransmission(2);
                place->SetReverse(true);
                place->SetAbstractTool(m.Tools()->Add<TDrillTool>());
            },
            [](const TToolRec &r) {
                EXPECT_EQ(r.Transmission, -2);
                EXPECT_EQ(r.Drehzahl, 2000);
            } },
        { "a saw's safety distance cannot go below zero",
            [](TTestMachine &m) {
                TTestPlace *place;
                auto *head = HolderInPlace<TRotatedToolHolder>(m, place);
                // A blade of 120 reaches 60 from its centre, more than the 50 of the holder. The
                // result is held at 0 instead of turning negative.
                head->SetSafetyDistZ(50);
                auto *saw = m.Tools()->Add<TSawTool>();
                saw->SetBladeDiameter(120);
                head->SetTool(saw);
            },
            [](const TToolRec &r) { EXPECT_EQ(r.Sicherheit.z, 0); } },
        { "the highest tool carrier moves, ties keep the first",
            [](TTestMachine &m) {
                TTestPlace *place = m.AddUnit()->AddPlace();
                place->SetToolPlaceNr(QStringLiteral("2"));
                // The heights are 0, 35 and 35. The second and third tie, the earlier one is kept,
                // and the result is 2 because carriers are counted from 1.
                place->WorkOffsets = { TVektor { 0, 0, 0 }, TVektor { 10, 0, 35 }, TVektor { 20, 0, 35 } };
                place->SetAbstractTool(m.Tools()->Add<TDrillTool>());
            },
            [](const TToolRec &r) {
                EXPECT_EQ(r.GetToolCarrierCount(), 3);
                EXPECT_EQ(r.MovingToolCarrier, 2);
            } },
        { "a fixed saw hangs half its blade below the spindle",
            [](TTestMachine &m) {
                TTestPlace *place = m.AddUnit()->AddPlace();
                place->SetToolPlaceNr(QStringLiteral("7"));
                auto *saw = m.Tools()->Add<TSawTool>();
                // A blade of 200 gives a length of 100 and a correction of -100 in z. Half the
                // width of 4 gives 2 in x, and the diameter comes from the edge width of 4.5, not
                // from the blade.
                saw->SetBladeDiameter(200);
                saw->SetBladeWidth(4);
                saw->SetEdgeWidth(4.5);
                place->SetAbstractTool(saw);
            },
            [](const TToolRec &r) {
                EXPECT_EQ(r.ToolClass, 2);
                EXPECT_EQ(r.Laenge, 100);
                EXPECT_EQ(r.BaseKorrekt.x, 2);
                EXPECT_EQ(r.BaseKorrekt.z, -100);
                EXPECT_EQ(r.Durchmesser, 4.5);
            } },
        { "a place's clamping data set the drill's correction",
            [](TTestMachine &m) {
                // The argument 1 asks the test machine for a unit whose places are of the data
                // kind; the static cast is only valid with it.
                auto *place = static_cast<TTestDataPlace *>(m.AddUnit(1)->AddPlace());
                place->SetToolPlaceNr(QStringLiteral("4"));
                // Base 10 and length 55 add up to the correction of 65. The drill's own 60 does
                // not enter it, but remains the length in the record.
                place->Base = 10;
                place->Length = 55;
                auto *drill = m.Tools()->Add<TDrillTool>();
                drill->SetLength(60);
                place->SetAbstractTool(drill);
            },
            [](const TToolRec &r) {
                EXPECT_EQ(r.BaseKorrekt.x, 65);
                EXPECT_EQ(r.Laenge, 60);
            } },
        { "a vertical holder tilts the correction downwards",
            [](TTestMachine &m) {
                TTestPlace *place;
                // The drill's length of 60 points straight down, giving -60 in z and nothing in x.
                // The values are compared with a tolerance because tilting is floating-point
                // arithmetic. Without a number of its own the edge is 1, and without a lifting
                // angle the position is -1.
                auto *holder = HolderInPlace<TToolHolder>(m, place);
                auto *drill = m.Tools()->Add<TDrillTool>();
                drill->SetLength(60);
                drill->SetDiameter(8);
                holder->SetTool(drill);
            },
            [](const TToolRec &r) {
                EXPECT_EQ(r.Direc, 0);
                EXPECT_NEAR(static_cast<double>(r.Korrekt.z), -60, 1e-9);
                EXPECT_NEAR(static_cast<double>(r.Korrekt.x), 0, 1e-9);
                EXPECT_EQ(r.WerkzeugNr, 5);
                EXPECT_EQ(r.SchneidenNr, 1);
                EXPECT_EQ(r.LiftMode, 1);
                EXPECT_EQ(r.PosC_WzW, -1);
            } },
        { "a lift restriction and the tool's turning sense",
            [](TTestMachine &m) {
                TTestPlace *place;
                auto *head = HolderInPlace<TRotatedToolHolder>(m, place);
                // The mode 0 of the holder arrives as 1 in the record, together with the angle of
                // 45 in place of the -1 of an unrestricted holder. The right-turning router
                // decides the sense, not the left-turning holder.
                head->SetLiftMode(0);
                head->SetLiftingAngle(45);
                head->SetTurnLeft(true);
                auto *router = m.Tools()->Add<TRouterTool>();
                router->SetTurnRight(true);
                head->SetTool(router);
            },
            [](const TToolRec &r) {
                EXPECT_EQ(r.LiftMode, 1);
                EXPECT_EQ(r.PosC_WzW, 45);
                EXPECT_FALSE(r.TurnLeft);
            } },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new machine for each case keeps tools and numbers of one case out of the next. The
        // single record is read with index 1.
        TTestMachine machine;
        c.Build(machine);
        const TMachineConfig config = Filled(machine);
        ASSERT_EQ(config.ToolCount(), 1);
        c.Check(config.Tool(1));
    }
}

TEST(MachineDefinition, ToolsWithoutNumberAreLeftOutAndReported)
{
    TTestMachine machine;
    TTestPlace *place = machine.AddUnit()->AddPlace(); // no tool place number anywhere
    auto *drill = machine.Tools()->Add<TDrillTool>();
    place->SetAbstractTool(drill);
    // An empty place gives neither a record nor a warning even with a number, so the one warning
    // expected below can only come from the drill.
    machine.AddUnit()->AddPlace()->SetToolPlaceNr(QStringLiteral("9")); // empty: no record, no warning
    QStringList warnings;
    const TMachineConfig config = Filled(machine, &warnings);
    EXPECT_EQ(config.ToolCount(), 0);
    ASSERT_EQ(warnings.size(), 1);
    // The warning names the tool by identifier, which is what lets a user find the drill that was
    // left out.
    EXPECT_TRUE(warnings[0].contains(drill->GetIdentifier()));
    // Index 0 is outside the range of records. It gives an empty record with number 0 and does not
    // fail, even when there are no tools.
    EXPECT_EQ(config.Tool(0).WerkzeugNr, 0);
}

TEST(MachineDefinition, DisabledSubtreesAreSkippedAndNumbersInherited)
{
    TTestMachine machine;
    TTestUnit *unit = machine.AddUnit();
    unit->SetToolPlaceNr(QStringLiteral("8"));
    unit->SetToolHeadNr(QStringLiteral("2"));
    // With no number of its own the place takes 8 from the unit, and the head number 2 comes from
    // there as well.
    TTestPlace *inherits = unit->AddPlace(); // empty number: the unit's
    inherits->SetAbstractTool(machine.Tools()->Add<TDrillTool>());
    TTestPlace *off = unit->AddPlace();
    off->SetToolPlaceNr(QStringLiteral("1"));
    off->SetAbstractTool(machine.Tools()->Add<TDrillTool>());
    off->SetEnabled(false);
    TTestUnit *disabled = machine.AddUnit();
    disabled->SetEnabled(false);
    // The place itself is enabled and numbered, so its drill is missing from the result solely
    // because the unit above it is disabled.
    TTestPlace *below = disabled->AddPlace();
    below->SetToolPlaceNr(QStringLiteral("3"));
    below->SetAbstractTool(machine.Tools()->Add<TDrillTool>());

    const TMachineConfig config = Filled(machine);
    // Three drills are fitted, but one place is disabled and another lies below a disabled unit,
    // which leaves one record.
    ASSERT_EQ(config.ToolCount(), 1);
    EXPECT_EQ(config.Tool(1).WerkzeugNr, 8);
    EXPECT_EQ(config.Tool(1).HeadNr, 2);
}

namespace
{
class TRecordingToolInfo : public TBaseToolInfo
{
public:
    // Registering delivers the tools of the current machine through AddTool, so the lists are
    // complete once the object is built. It is done in this constructor because a call from the
    // base's would not reach the override below, and the counters would not exist yet.
    TRecordingToolInfo()
        : TBaseToolInfo(false)
    {
        RegisterClient();
    }
    // Unregisters while the counters and the override still exist, before the base part is torn
    // down.
    ~TRecordingToolInfo() override { UnregisterClient(); }
    int Empty = 0;
    QStringList Tools;

protected:
    void AddTool(TToolInfoObj &Info) override
    {
        // An empty place is reported as a record without identifier. Counting these apart keeps
        // the list to real tools and still shows that the place was visited.
        if (Info.Identifier.isEmpty())
            ++Empty;
        else
            Tools.append(Info.Identifier);
    }
};
} // namespace

TEST(FlatToolInfo, ChangeSpindleWalksItsMagazinesAndRestoresThem)
{
    TTestMachine machine;
    // The argument 2 asks for a unit with change spindles, which the static cast depends on.
    auto *spindle = static_cast<TTestChgSpindle *>(machine.AddUnit(2)->AddPlace());
    spindle->SetToolPlaceNr(QStringLiteral("1"));
    TToolHolder *mounted = machine.Tools()->Add<TToolHolder>();
    auto *mountedDrill = machine.Tools()->Add<TDrillTemplate>();
    // A fixed identifier marks the drill in the spindle, so that its position and number in the
    // recorded list can be checked.
    mountedDrill->SetIdentifier(QStringLiteral("ID_IN_SPINDLE"));
    mounted->SetTool(mountedDrill);
    spindle->SetAggregate(mounted);
    std::vector<TToolHolder *> stored;
    spindle->Magazines.resize(2);
    for (int m = 0; m < 2; ++m) {
        spindle->Magazines[m].Number = m + 1;
        spindle->Magazines[m].Places.resize(3);
        for (int p = 0; p < 3; ++p) {
            // Skipping one of six places leaves five stored holders: indices 0 to 2 for the first
            // magazine, 3 and 4 for the second. Index 3 is therefore the first place of the second
            // magazine.
            if (m == 1 && p == 2)
                continue; // one empty place
            auto *holder = machine.Tools()->Add<TToolHolder>();
            auto *drill = machine.Tools()->Add<TDrillTemplate>();
            holder->SetTool(drill);
            spindle->Magazines[m].Places[p].Aggregate = holder;
            stored.push_back(holder);
        }
    }
    spindle->Magazines[0].Places[1].Enabled = false; // skipped
    // The machine must be current before the next line, since the recorder does its walk while it
    // is constructed.
    TCurrentMachine current(machine);
    TRecordingToolInfo info;
    // Four holders of the magazines are walked (the disabled place is skipped), each
    // giving its drill; the empty magazine place gives an empty record; the holder in
    // the spindle, in no magazine place, gives its drill once, last.
    EXPECT_EQ(info.Tools.size(), 5);
    EXPECT_EQ(info.Tools.count(QStringLiteral("ID_IN_SPINDLE")), 1);
    EXPECT_EQ(info.Tools.last(), QStringLiteral("ID_IN_SPINDLE"));
    EXPECT_EQ(info.Empty, 1); // the empty magazine place
    // The walk must leave the spindle as it was: the same holder mounted, the magazine places
    // still holding theirs, the empty place empty and no place selected.
    EXPECT_EQ(spindle->GetAggregate(), mounted);
    EXPECT_EQ(spindle->Magazines[1].Places[0].Aggregate, stored[3]);
    EXPECT_EQ(spindle->Magazines[1].Places[2].Aggregate, nullptr);
    EXPECT_EQ(spindle->Current, nullptr);
}

TEST(FlatToolInfo, HolderInSpindleAndMagazinePlaceIsWalkedOnce)
{
    TTestMachine machine;
    auto *spindle = static_cast<TTestChgSpindle *>(machine.AddUnit(2)->AddPlace());
    spindle->Magazines.resize(1);
    spindle->Magazines[0].Places.resize(2);
    auto *holder = machine.Tools()->Add<TToolHolder>();
    auto *drill = machine.Tools()->Add<TDrillTemplate>();
    drill->SetIdentifier(QStringLiteral("ID_BOTH"));
    holder->SetTool(drill);
    // The same holder is put in the second magazine place and in the spindle. The drill must
    // appear once in the list and not a second time for the spindle, while the first place counts
    // as the empty one.
    spindle->Magazines[0].Places[1].Aggregate = holder;
    spindle->SetAggregate(holder);
    TCurrentMachine current(machine);
    TRecordingToolInfo info;
    EXPECT_EQ(info.Tools, QStringList { QStringLiteral("ID_BOTH") });
    EXPECT_EQ(info.Empty, 1);
    EXPECT_EQ(spindle->GetAggregate(), holder);
}

TEST(MachineConfigText, PrintsOneRecordALine)
{
    TTestMachine machine;
    machine.Axes.push_back({});
    machine.Axes.back().Name = QStringLiteral("X");
    // The test defines one axis and expects it as number 0. The text still has 14 axis lines, so
    // the table comes at index 14 whatever the number of axes defined here.
    machine.Axes.back().TypeId = cAxisX1;
    machine.Axes.back().Max = 3200.5;
    machine.Tables.resize(1);
    machine.Tables[0].Max = TVektor { 3000, 1500, 0 };
    machine.Tables[0].Edges.push_back({});
    machine.Tables[0].Edges.back().Name = QStringLiteral("A1");
    machine.Tables[0].Fields.push_back({});
    TTestPlace *place = machine.AddUnit()->AddPlace();
    place->SetToolPlaceNr(QStringLiteral("11"));
    auto *drill = machine.Tools()->Add<TDrillTool>();
    drill->SetIdentifier(QStringLiteral("ID_DRILL"));
    drill->SetLength(60);
    place->SetAbstractTool(drill);

    const QStringList lines = MachineConfigText(Filled(machine));
    // The sum counts 14 axes and one line each for the table, its field, its edge and the tool.
    // Adding a kind of line shifts the indices used below.
    ASSERT_EQ(lines.size(), 14 + 1 + 1 + 1 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Axis 0 Name=X Range=0..3200.5 Position=0 Offset=0 Rot=0 Modulo=0 Enabled=1"));
    // The park position is not set in this test and prints the same values as the table's maximum.
    // Tables, edges and tools are numbered from 1, axes from 0.
    EXPECT_EQ(lines[14], QStringLiteral("Table 1 Min=(0 0 0) Max=(3000 1500 0) Park=(3000 1500 0) Grid=0 0 0 0 0 0 0 0 0"));
    EXPECT_TRUE(lines[16].startsWith(QStringLiteral("Edge 1 Name=A1 Id=0 Enabled=1 ")));
    // The tool line is long, so its start, two pieces and its end are compared instead of the
    // whole. Empty texts still print their key followed by nothing.
    EXPECT_TRUE(lines[17].startsWith(QStringLiteral("Tool 1 Identifier=ID_DRILL ToolID= AggID= Description= ")));
    EXPECT_TRUE(lines[17].contains(QStringLiteral(" WerkzeugNr=11 ")));
    // The drill's length of 60 lies along x here, as the drill sits straight in the place, without
    // a vertical holder or clamping data.
    EXPECT_TRUE(lines[17].contains(QStringLiteral(" BaseKorrekt=(60 0 0) ")));
    EXPECT_TRUE(lines[17].endsWith(QStringLiteral("ToolCarrierOffset=[(0 0 0)] ToolCarrierDef=0 MovingToolCarrier=0 SelectedToolCarrier=0 OemMode=[]")));
}
