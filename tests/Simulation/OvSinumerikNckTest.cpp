/*
 * Drives a Sinumerik kernel, and a Holz-Her one through the same fixture, block by block and
 * compares the result with hand-worked numbers. A test sets G codes and words, Execute runs the
 * block, and the kernel calls the recording handler, which reads the move back at once and stores
 * it. Expectations then look at programmed coordinates, machine axis targets, wait times and the
 * kernel's list of deviations. Modal state carries over from block to block, so the order of
 * blocks within a test matters, while separate cases get a fresh fixture.
 */
#include "SimTestMachine.h"
#include "Simulation/OvHolzHerNck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// One handler call as the kernel reported it. Only arcs fill Center, BaseX and BaseY; returns and
// waits carry nothing but their Kind, so their vectors say nothing about a position.
struct TRecordedMove {
    char Kind; // '0'..'3', 'R' return, 'W' wait
    TVektor Start;
    TVektor End; // programmed coordinates
    TVektor Machine; // X1, Y1, Z1 targets
    TVektor Center; // arcs
    TVektor BaseX;
    TVektor BaseY;
};

// Reads every move back through the kernel, as the playback handlers do.
class TRecordingNckHandler : public virtual ISimHandler
{
public:
    explicit TRecordingNckHandler(TSinumerikNck &Nck)
        : FNck(Nck)
    {
    }
    void DoG0() override { Record('0'); }
    void DoG1() override { Record('1'); }
    void DoG2() override { Record('2'); }
    void DoG3() override { Record('3'); }
    void DoRet() override { Moves.push_back({ 'R', {}, {}, {}, {}, {}, {} }); }
    void DoWait(int Ms) override
    {
        // A wait goes into both lists: Moves keeps its place in the sequence, so that Last() can
        // show a 'W', and Waits keeps its length.
        Moves.push_back({ 'W', {}, {}, {}, {}, {}, {} });
        Waits.push_back(Ms);
    }
    void Reset() override { }

    std::vector<TRecordedMove> Moves;
    std::vector<int> Waits; // the milliseconds of each wait

private:
    // Must read the kernel during the callback, because the next block overwrites its state. Start
    // and End come back in programmed coordinates, whereas AxThere holds the axis targets after
    // frames and offsets; with the panel zero at (100, 50), a programmed (10, 20) is stored with
    // Machine (110, 70).
    void Record(char Kind)
    {
        TRecordedMove move { Kind, {}, {}, {}, {}, {}, {} };
        if (Kind == '2' || Kind == '3') {
            int turns = 0;
            FNck.GetArc(Kind == '2', move.Center, move.Start, move.End, move.BaseX, move.BaseY, turns);
        } else {
            FNck.GetLine(move.Start, move.End);
        }
        const TAxValues &there = FNck.AxThere();
        move.Machine = TVektor::Create(there.Value(cAxisX1), there.Value(cAxisY1), there.Value(cAxisZ1));
        Moves.push_back(move);
    }
    TSinumerikNck &FNck;
};

using TBlockWords = std::vector<std::pair<TAddressIdent, Extended>>;

// A kernel on the test machine with a recording handler, reset as a run starts.
template <class TNck> struct TNckFixture {
    TSimTestMachine Machine;
    TNck Nck;
    // Keeps a reference to Nck, so Nck has to be declared before it and outlive it.
    TRecordingNckHandler Handler { Nck };

    TNckFixture()
    {
        // T3 has two edges on spindle 1 with lengths 100 and 80; T5 sits on spindle 2 with its
        // base 32 along X. The tests below count on these numbers and on this order of entry.
        Machine.AddVerticalTool(3, 1, 1, 20, 100);
        Machine.AddVerticalTool(3, 2, 1, 10, 80);
        Machine.AddVerticalTool(5, 1, 2, 8, 70, TVektor::Create(32, 0, 0));
        Nck.SetMachineInfoServer(&Machine);
        Nck.SetSimHandler(&Handler);
        // Runs once the machine is attached, because the state after a reset, such as the axis
        // names and C = 10, is taken from the machine.
        Nck.Reset();
    }
    // One block: G code (or -1), words, Execute.
    void Block(int G, const TBlockWords &Words)
    {
        // With -1 no G code is set, so the block runs under whatever motion is in force, or feeds
        // a frame that was opened just before.
        if (G >= 0)
            Nck.SetG(G);
        for (const auto &word : Words)
            Nck.SetWordValue(word.first, word.second);
        Nck.Execute();
    }
    // Needs at least one recorded entry; back() on an empty vector is undefined.
    const TRecordedMove &Last() const { return Handler.Moves.back(); }
};

using TSinumerikFixture = TNckFixture<TSinumerikNck>;

void ExpectVektorNear(const TVektor &Actual, Extended X, Extended Y, Extended Z, const char *What)
{
    EXPECT_NEAR(double(Actual.x), double(X), 1e-9) << What;
    EXPECT_NEAR(double(Actual.y), double(Y), 1e-9) << What;
    EXPECT_NEAR(double(Actual.z), double(Z), 1e-9) << What;
}

TEST(SinumerikNck, ResetNamesTheAxesAndSuppressesZeroOffsets)
{
    TSinumerikFixture f;
    EXPECT_EQ(f.Nck.AxThere().AxisName(cAxisB1), QStringLiteral("A")) << "a missing B axis";
    EXPECT_TRUE(f.Nck.AxThere().AxisModulo(cAxisB1));
    EXPECT_EQ(f.Nck.AxThere().Value(cAxisC1), 10);
    EXPECT_EQ(f.Nck.GeoAx(2), QStringLiteral("Y"));
    EXPECT_EQ(f.Nck.Frame(), IdentityMatrix4e);
    EXPECT_EQ(f.Nck.GetSrcLineNr(), 1);
}

TEST(SinumerikNck, MotionIsModalAndG91AddsToTheProgrammedPosition)
{
    TSinumerikFixture f;
    f.Nck.SetOffset(1, 0, 0, 0);
    f.Block(-1, {}); // the first block after a reset runs without zero offsets
    f.Block(0, { { aiX, 10 } });
    f.Block(-1, { { aiY, 20 } });
    ASSERT_EQ(f.Handler.Moves.size(), 2u);
    EXPECT_EQ(f.Handler.Moves[1].Kind, '0');
    // The machine's Y is still 0 and the panel zero lies at Y 50, so seen from the panel the start
    // is 0 - 50 = -50. X starts at 10 from the block before.
    ExpectVektorNear(f.Handler.Moves[1].Start, 10, -50, 0, "start: Y still at the machine's 0");
    ExpectVektorNear(f.Handler.Moves[1].End, 10, 20, 0, "end");
    ExpectVektorNear(f.Handler.Moves[1].Machine, 110, 70, 0, "machine: panel zero at (100, 50)");
    f.Block(91, { { aiX, 10 } });
    ExpectVektorNear(f.Last().End, 20, 20, 0, "incremental");
}

TEST(SinumerikNck, IncrementalValueHoldsForOneWordOnly)
{
    TSinumerikFixture f;
    f.Block(1, { { aiX, 10 } });
    // IC marks the next value as incremental and passes the number through: 10 + 5 = 15. The plain
    // X5 after it is absolute again and lands on 5, not 20.
    f.Nck.SetWordValue(aiX, f.Nck.IC(5));
    f.Nck.Execute();
    EXPECT_NEAR(double(f.Last().End.x), 15, 1e-9);
    f.Block(-1, { { aiX, 5 } });
    EXPECT_NEAR(double(f.Last().End.x), 5, 1e-9);
}

struct TRotaryCase {
    const char *Name;
    TNckValueType Type;
    Extended Value;
    Extended Target; // from C = 10
};

TEST(SinumerikNck, RotaryAxisTurnsAsItsValueTypeSays)
{
    // Targets are unwound angles, not reduced to 0..360. From 10, DC to 350 is 20 back, giving
    // -10; ACP goes 340 forward to 350; ACN to 20 goes 350 back, giving -340, which is the same
    // angle as 20.
    const TRotaryCase cases[] = {
        { "DC short way back", vtRotDirect, 350, -10 },
        { "ACP positive sense", vtRotPositive, 350, 350 },
        { "ACN negative sense", vtRotNegative, 20, -340 },
        { "modulo axis defaults to DC", vtDefault, 350, -10 },
        { "DC to the same angle never turns", vtRotDirect, 370, 10 },
        { "AC absolute", vtAbsolute, 350, 350 },
        { "IC incremental", vtIncremental, -30, -20 },
    };
    for (const TRotaryCase &c : cases) {
        TSinumerikFixture f;
        // These calls are made only for their side effect of setting the value type for the next
        // word; the returned 0 is dropped and the real value follows through SetWordValue.
        switch (c.Type) {
        case vtRotDirect:
            f.Nck.DC(0);
            break;
        case vtRotPositive:
            f.Nck.ACP(0);
            break;
        case vtRotNegative:
            f.Nck.ACN(0);
            break;
        case vtAbsolute:
            f.Nck.AC(0);
            break;
        case vtIncremental:
            f.Nck.IC(0);
            break;
        default:
            break;
        }
        f.Nck.SetWordValue(aiC, c.Value);
        // There is no Execute before this check: the axis target already changes when the word is
        // set.
        EXPECT_NEAR(f.Nck.AxThere().Value(cAxisC1), double(c.Target), 1e-9) << c.Name;
        EXPECT_FALSE(f.Nck.Word(aiC)) << "axis words are not kept in the block";
    }
}

TEST(SinumerikNck, FramesShiftRotateAndScaleLaterPoints)
{
    TSinumerikFixture f;
    f.Block(1, { { aiX, 0 }, { aiY, 0 } });
    // Opens a frame, and the words of the next block become its values instead of targets. No zero
    // offset is selected in this test, so Machine shows the effect of the frame alone.
    f.Nck.Trans();
    // A frame block moves nothing, and G1 stays in force for the blocks after it.
    const size_t moves = f.Handler.Moves.size();
    f.Block(-1, { { aiX, 10 } });
    EXPECT_EQ(f.Handler.Moves.size(), moves) << "the frame block";
    f.Block(-1, { { aiX, 0 }, { aiY, 0 } });
    EXPECT_EQ(f.Last().Kind, '1');
    ExpectVektorNear(f.Last().Machine, 10, 0, 0, "TRANS X10");
    // The additive form builds on the frame in force, 10 + 5 = 15, where Trans would start afresh
    // and give 5.
    f.Nck.TransA();
    f.Block(-1, { { aiX, 5 } });
    f.Block(1, { { aiX, 0 } });
    ExpectVektorNear(f.Last().Machine, 15, 0, 0, "ATRANS X5 after it");
    f.Nck.Trans();
    f.Block(-1, {});
    f.Block(1, { { aiX, 0 } });
    ExpectVektorNear(f.Last().Machine, 0, 0, 0, "TRANS alone");

    f.Nck.Rot();
    f.Block(-1, { { aiRPL, 90 } });
    f.Block(1, { { aiX, 10 }, { aiY, 0 }, { aiZ, 0 } });
    ExpectVektorNear(f.Last().Machine, 0, 10, 0, "ROT RPL=90 in G17 about Z");
    // The plane has to be set before the frame block runs, since RPL turns about the axis
    // perpendicular to it. ROT also replaces the earlier turn about Z: Y10 goes to Z10 purely by
    // the turn about X.
    f.Nck.SetG(19);
    f.Nck.Rot();
    f.Block(-1, { { aiRPL, 90 } });
    f.Block(1, { { aiX, 0 }, { aiY, 10 }, { aiZ, 0 } });
    ExpectVektorNear(f.Last().Machine, 0, 0, 10, "ROT RPL=90 in G19 about X");

    f.Nck.Scale();
    // SCALE replaces the rotation as well, and axes without a word keep the factor 1, so (10, 10,
    // 1) becomes (20, 10, 1).
    f.Block(-1, { { aiX, 2 } });
    f.Block(1, { { aiX, 10 }, { aiY, 10 }, { aiZ, 1 } });
    ExpectVektorNear(f.Last().Machine, 20, 10, 1, "SCALE X2");
    EXPECT_TRUE(f.Nck.Deviations().isEmpty());
}

// One frame instruction: Kind picks the kernel call and Words are the words of the block after it.
// Empty Words stand for the instruction written alone, which clears the frame.
struct TMirrorFrame {
    enum TKind { Trans, TransA, Mirror, MirrorA } Kind;
    TBlockWords Words;
};

struct TMirrorCase {
    const char *Name;
    std::vector<TMirrorFrame> Frames; // in this order
    Extended X, Y, Z; // where X10 Y5 Z1 lands
};

TEST(SinumerikNck, MirrorChangesTheSignOfTheNamedAxes)
{
    const TMirrorCase cases[] = {
        { "MIRROR X0", { { TMirrorFrame::Mirror, { { aiX, 0 } } } }, -10, 5, 1 },
        { "MIRROR Y99: the value does not count", { { TMirrorFrame::Mirror, { { aiY, 99 } } } }, 10, -5, 1 },
        { "MIRROR X0 Z0", { { TMirrorFrame::Mirror, { { aiX, 0 }, { aiZ, 0 } } } }, -10, 5, -1 },
        { "MIRROR alone removes it",
          { { TMirrorFrame::Mirror, { { aiX, 0 } } }, { TMirrorFrame::Mirror, {} } }, 10, 5, 1 },
        { "AMIRROR X0 twice mirrors back",
          { { TMirrorFrame::Mirror, { { aiX, 0 } } }, { TMirrorFrame::MirrorA, { { aiX, 0 } } } }, 10, 5, 1 },
        { "MIRROR replaces TRANS", { { TMirrorFrame::Trans, { { aiX, 100 } } }, { TMirrorFrame::Mirror, { { aiX, 0 } } } },
          -10, 5, 1 },
        // About the shifted zero: 100 - 10.
        { "AMIRROR after TRANS X100",
          { { TMirrorFrame::Trans, { { aiX, 100 } } }, { TMirrorFrame::MirrorA, { { aiX, 0 } } } }, 90, 5, 1 },
        // The shift is in mirrored coordinates: -(10 + 100).
        { "ATRANS after MIRROR X0",
          { { TMirrorFrame::Mirror, { { aiX, 0 } } }, { TMirrorFrame::TransA, { { aiX, 100 } } } }, -110, 5, 1 },
    };
    for (const TMirrorCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSinumerikFixture f;
        // Puts G1 in force and the axes at zero. The closing block of each case names no G code,
        // so it also shows that the frame blocks left G1 active.
        f.Block(1, { { aiX, 0 }, { aiY, 0 }, { aiZ, 0 }, { aiF, 1000 } });
        for (const TMirrorFrame &frame : c.Frames) {
            switch (frame.Kind) {
            case TMirrorFrame::Trans:
                f.Nck.Trans();
                break;
            case TMirrorFrame::TransA:
                f.Nck.TransA();
                break;
            case TMirrorFrame::Mirror:
                f.Nck.Mirror();
                break;
            case TMirrorFrame::MirrorA:
                f.Nck.MirrorA();
                break;
            }
            const size_t moves = f.Handler.Moves.size();
            f.Block(-1, frame.Words);
            EXPECT_EQ(f.Handler.Moves.size(), moves) << "a frame block moves nothing";
        }
        f.Block(-1, { { aiX, 10 }, { aiY, 5 }, { aiZ, 1 } });
        ExpectVektorNear(f.Last().Machine, c.X, c.Y, c.Z, c.Name);
        // End stays as programmed whatever the frames do; only the machine targets are mirrored or
        // shifted.
        ExpectVektorNear(f.Last().End, 10, 5, 1, "programmed");
        EXPECT_TRUE(f.Nck.Deviations().isEmpty());
    }
}

struct TArcCase {
    const char *Name;
    int G;
    Extended CR;
    Extended CenterX;
    Extended CenterY;
};

// Half the chord is 30, so the centre lies sqrt(50² - 30²) = 40 to one side of it. A positive CR
// takes the arc of up to 180 degrees and a negative one the longer arc, and changing between G2
// and G3 swaps the sides. A radius of 20 cannot span the chord, and the centre falls on its
// midpoint (30, 0).
TEST(SinumerikNck, RadiusPicksTheShortOrTheLongArc)
{
    // From (0, 0) to (60, 0) with radius 50: centres (30, 40) and (30, -40).
    const TArcCase cases[] = {
        { "G2 CR=50 short", 2, 50, 30, -40 },
        { "G2 CR=-50 long", 2, -50, 30, 40 },
        { "G3 CR=50 short", 3, 50, 30, 40 },
        { "G3 CR=-50 long", 3, -50, 30, -40 },
        { "radius below half the distance", 2, 20, 30, 0 },
    };
    for (const TArcCase &c : cases) {
        TSinumerikFixture f;
        f.Block(0, { { aiX, 0 }, { aiY, 0 } });
        f.Block(c.G, { { aiX, 60 }, { aiCR, c.CR } });
        EXPECT_NEAR(double(f.Last().Center.x), double(c.CenterX), 1e-9) << c.Name;
        EXPECT_NEAR(double(f.Last().Center.y), double(c.CenterY), 1e-9) << c.Name;
    }
}

TEST(SinumerikNck, ArcsLieInTheActivePlane)
{
    // From (10, 0, 0) a half circle about the origin in G17 (I), G18 (I) and G19 (J), and
    // one given by CR= in G18, Z its abscissa and X its ordinate.
    struct TPlaneCase {
        const char *Name;
        int Plane;
        std::vector<std::pair<TAddressIdent, Extended>> Words;
        TVektor Center, BaseX, BaseY;
    };
    const TPlaneCase cases[] = {
        { "G17", 17, { { aiX, -10 }, { aiI, -10 } }, TVektor(), TVektor::Create(10, 0, 0), TVektor::Create(0, 10, 0) },
        { "G18", 18, { { aiX, -10 }, { aiI, -10 } }, TVektor(), TVektor::Create(0, 0, 10), TVektor::Create(10, 0, 0) },
        { "G19", 19, { { aiX, 10 }, { aiY, -20 }, { aiJ, -10 } }, TVektor::Create(10, -10, 0), TVektor::Create(0, 10, 0),
          TVektor::Create(0, 0, 10) },
        // (Z 0, X 10) to (Z 10, X 0) counterclockwise, the short way: about Z 10, X 10.
        { "G18 CR", 18, { { aiZ, 10 }, { aiX, 0 }, { aiCR, 10 } }, TVektor::Create(10, 0, 10), TVektor::Create(0, 0, 10),
          TVektor::Create(10, 0, 0) },
    };
    for (const TPlaneCase &c : cases) {
        TSinumerikFixture f;
        f.Block(0, { { aiX, 10 }, { aiY, 0 }, { aiZ, 0 } });
        // Plane and motion are two G codes in one block, which Block() cannot express, so the
        // steps are written out here.
        f.Nck.SetG(c.Plane);
        f.Nck.SetG(3);
        for (const auto &word : c.Words)
            f.Nck.SetWordValue(word.first, word.second);
        f.Nck.Execute();
        ExpectVektorNear(f.Last().Center, c.Center.x, c.Center.y, c.Center.z, c.Name);
        ExpectVektorNear(f.Last().BaseX, c.BaseX.x, c.BaseX.y, c.BaseX.z, c.Name);
        ExpectVektorNear(f.Last().BaseY, c.BaseY.x, c.BaseY.y, c.BaseY.z, c.Name);
        EXPECT_TRUE(f.Nck.Deviations().isEmpty()) << c.Name;
    }
}

TEST(SinumerikNck, AToolTheMachineLacksIsReported)
{
    TSinumerikFixture f;
    f.Nck.SetSrcLineNr(3);
    f.Block(-1, { { aiT, 3 }, { aiD, 2 } });
    f.Block(-1, { { aiD, 0 } });
    f.Block(-1, { { aiT, 7 } });
    EXPECT_TRUE(f.Nck.Deviations().isEmpty()) << "T3 D2 is there; D0 and a tool without an edge select no offsets";
    f.Block(-1, { { aiD, 1 } });
    f.Nck.SetSrcLineNr(4);
    // D comes before T on purpose: the pair is judged once for the whole block. Judged word by
    // word, D9 would first have met the old T7 and added another message.
    f.Block(-1, { { aiD, 9 }, { aiT, 3 } });
    ASSERT_EQ(f.Nck.Deviations().size(), 2);
    EXPECT_EQ(f.Nck.Deviations()[0], QStringLiteral("line 3: tool T7 D1 is not on the machine"));
    EXPECT_EQ(f.Nck.Deviations()[1], QStringLiteral("line 4: tool T3 D9 is not on the machine"));
    EXPECT_EQ(f.Nck.SelectedTool().WerkzeugNr, 0);
}

TEST(SinumerikNck, G53SuppressesOffsetsForOneBlock)
{
    TSinumerikFixture f;
    f.Nck.SetOffset(1, 0, 0, 0);
    // Besides selecting the tool, this takes up the first block after the reset, which runs
    // without zero offsets, so the offset counts from the next block on.
    f.Block(-1, { { aiT, 3 }, { aiD, 1 } });
    f.Block(0, { { aiX, 0 }, { aiY, 0 }, { aiZ, 0 } });
    // Z is 0 - (-100) = 100: the axis stays higher by the tool length so that the tip reaches Z0.
    ExpectVektorNear(f.Last().Machine, 100, 50, 100, "panel zero minus the tool offset");
    f.Nck.SetG(53);
    f.Block(-1, { { aiX, 0 } });
    EXPECT_NEAR(double(f.Last().Machine.x), 0, 1e-9) << "G53: the machine axis itself";
    f.Block(-1, { { aiX, 0 } });
    EXPECT_NEAR(double(f.Last().Machine.x), 100, 1e-9) << "the next block uses the frame again";
}

TEST(SinumerikNck, ToolSelectionTakesTheFirstMatchingToolOrKeepsTheOffset)
{
    TSinumerikFixture f;
    f.Block(-1, { { aiT, 3 }, { aiD, 2 } });
    EXPECT_EQ(f.Nck.SelectedTool().Durchmesser, 10);
    ExpectVektorNear(f.Nck.ToolOffset(), 0, 0, -80, "offset of T3 D2");
    f.Block(-1, { { aiD, 1 } });
    EXPECT_EQ(f.Nck.SelectedTool().Durchmesser, 20) << "T stays modal";
    f.Block(-1, { { aiT, 99 }, { aiD, 1 } });
    EXPECT_EQ(f.Nck.SelectedTool().ToolClass, -1) << "the empty tool";
    // T99 matches nothing, so the selected tool becomes the empty one, but the offset of T3 D1
    // from the step before remains.
    ExpectVektorNear(f.Nck.ToolOffset(), 0, 0, -100, "the previous offset stays in force");
}

TEST(SinumerikNck, StateCarriesTheActiveToolsAndDrillingSpindles)
{
    TSinumerikFixture f;
    // The fraction is there to show that the state cuts the feed off: 6000.7 gives 6000, not 6001.
    f.Block(-1, { { aiT, 3 }, { aiD, 1 }, { aiF, 6000.7L } });
    f.Nck.SetDRILLS(2); // spindle 2 drills along
    f.Block(1, { { aiX, 5 } });
    const std::unique_ptr<TNckState> state = f.Nck.CreateState();
    EXPECT_EQ(state->Feed, 6000);
    EXPECT_FALSE(state->FastForward);
    // Both edges of T3 count, although only D1 is selected. An assertion is needed here because
    // the lines below index up to 2.
    ASSERT_EQ(state->ActiveToolsCount(), 3) << "T3 D1 and T3 D2 on spindle 1, T5 on spindle 2";
    EXPECT_EQ(state->ActiveToolsData()[0].ToolDiameter, 20);
    EXPECT_EQ(state->ActiveToolsData()[2].ToolDiameter, 8);
    ExpectVektorNear(state->ActiveToolsData()[2].ToolOffset, 32, 0, -70, "offset of the drill");
    EXPECT_EQ(state->AxValues.Value(cAxisX1), f.Nck.AxThere().Value(cAxisX1));
}

TEST(SinumerikNck, IndexesOutsideTheArraysFailWithoutEffect)
{
    TSinumerikFixture f;
    f.Nck.SetR(5, 2.5);
    EXPECT_EQ(f.Nck.R(5), 2.5L);
    EXPECT_EQ(f.Nck.R(3), 0) << "grown with zeros";
    EXPECT_THROW(f.Nck.SetR(-1, 1), ESimIndexError);
    // The limit itself is already outside the range, and reading beyond it throws just as writing
    // does.
    EXPECT_THROW(f.Nck.R(TSinumerikNck::MaxRParameters), ESimIndexError);
    EXPECT_THROW(f.Nck.SetWZ(5, 1), ESimIndexError);
    EXPECT_THROW(f.Nck.GeoAx(0), ESimIndexError);
    EXPECT_THROW(f.Nck.SetAx(QStringLiteral("Q"), 1), EInvalidAxName);
    EXPECT_EQ(f.Nck.R(5), 2.5L);
}

struct TDwellCase {
    const char *Name;
    // Where a spindle speed is set, it must be the second word after F, because the test takes
    // more than one word here as the sign that S1000 is in force.
    TBlockWords Before; // a G1 block
    TBlockWords Dwell; // with G4
    int Ms;
    int FeedAfter; // the feed in force after the dwell
};

TEST(SinumerikNck, G4DwellsAndLeavesFeedAndSpindleSpeedAsTheyWere)
{
    const TDwellCase cases[] = {
        { "F in seconds", { { aiF, 6000 } }, { { aiF, 2 } }, 2000, 6000 },
        { "half a second", { { aiF, 3000 } }, { { aiF, 0.5 } }, 500, 3000 },
        // 10 revolutions at 1000 1/min: 10 / 1000 min = 600 ms.
        { "S in revolutions", { { aiF, 6000 }, { aiS, 1000 } }, { { aiS, 10 } }, 600, 6000 },
        { "F before S", { { aiF, 6000 }, { aiS, 1000 } }, { { aiF, 1 }, { aiS, 10 } }, 1000, 6000 },
    };
    for (const TDwellCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSinumerikFixture f;
        f.Block(1, c.Before);
        f.Block(4, c.Dwell);
        ASSERT_EQ(f.Handler.Waits.size(), 1u);
        EXPECT_EQ(f.Handler.Waits[0], c.Ms);
        EXPECT_EQ(f.Last().Kind, 'W');
        EXPECT_EQ(f.Nck.CreateState()->Feed, c.FeedAfter);
        // G4 holds for its own block only, so an axis word without a G code moves under G1 again.
        f.Block(-1, { { aiX, 10 } });
        EXPECT_EQ(f.Last().Kind, '1') << "G1 is still in force";
        const TAddressValue speed = f.Nck.Address(1, aiS);
        EXPECT_EQ(speed.value_or(0), c.Before.size() > 1 ? 1000 : 0) << "the spindle speed before the dwell";
        EXPECT_TRUE(f.Nck.Deviations().isEmpty());
    }
    // Revolutions cannot be turned into time without a speed. The wait is still passed on, with 0
    // ms, and the block is noted as a deviation.
    TSinumerikFixture f;
    f.Nck.SetSrcLineNr(3);
    f.Block(4, { { aiS, 5 } });
    EXPECT_EQ(f.Handler.Waits.back(), 0);
    EXPECT_EQ(f.Nck.Deviations(), QStringList { QStringLiteral("line 3: not simulated as programmed (G4 S without spindle speed)") });
}

TEST(SinumerikNck, M30EndsTheProgram)
{
    TSinumerikFixture f;
    // M30 reaches the handler straight from SetM, without Execute. The count of 1 also shows that
    // Reset records nothing.
    f.Nck.SetM(30);
    ASSERT_EQ(f.Handler.Moves.size(), 1u);
    EXPECT_EQ(f.Last().Kind, 'R');
}

using THolzHerFixture = TNckFixture<THolzHerNck>;

TEST(HolzHerNck, BoringOnFace1MakesFiveMoves)
{
    THolzHerFixture f;
    f.Nck.OV_SETFACE(1);
    // Drops whatever the setup calls recorded, so that the indexes below count from the first move
    // of the boring.
    f.Handler.Moves.clear();
    f.Nck.OV_BORING(0, 100, -9.5, 20, 30, 2000);
    ASSERT_EQ(f.Handler.Moves.size(), 5u);
    // Only the fourth move, the drilling itself, runs at feed; positioning, approach and retreat
    // are rapid.
    const char *kinds = "00010";
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(f.Handler.Moves[i].Kind, kinds[i]) << i;
    ExpectVektorNear(f.Handler.Moves[1].End, 0, 100, -9.5, "down to Z");
    ExpectVektorNear(f.Handler.Moves[2].End, 20, 100, -9.5, "by SafeZ in X");
    // On face 1 the drilling goes along positive X: 0 + 20 + 30 = 50, with Y and Z unchanged.
    ExpectVektorNear(f.Handler.Moves[3].End, 50, 100, -9.5, "by Depth in X");
    ExpectVektorNear(f.Handler.Moves[4].End, 0, 100, -9.5, "back, absolute");
    EXPECT_EQ(f.Nck.Plane(), 1);
}

TEST(HolzHerNck, BoringOnTheTopDrillsDownAndBack)
{
    THolzHerFixture f;
    f.Nck.OV_INITPROGRAM();
    f.Handler.Moves.clear();
    f.Nck.OV_BORING(10, 20, 19, 5, 12, 3000);
    ASSERT_EQ(f.Handler.Moves.size(), 4u);
    // From above, safety distance and depth are both subtracted: 19 - 5 - 12 = 2. There is one
    // move fewer than on face 1.
    ExpectVektorNear(f.Handler.Moves[2].End, 10, 20, 2, "Z - SafeZ - Depth");
    EXPECT_EQ(f.Handler.Moves[2].Kind, '1');
    ExpectVektorNear(f.Handler.Moves[3].End, 10, 20, 19, "back to Z");
}

TEST(HolzHerNck, ChangeToolSelectsAndFillsTheSpindle)
{
    THolzHerFixture f;
    f.Nck.OV_CHANGETOOL(3, 1, 0);
    EXPECT_EQ(f.Nck.WZ(2), 3);
    EXPECT_EQ(f.Nck.SelectedTool().WerkzeugNr, 3);
    // The park position is not shifted by the tool: Z stays 0 although T3 D1, with its length of
    // 100, has just been selected.
    f.Nck.OV_ENDPROGRAM(-50, 0);
    ExpectVektorNear(f.Last().Machine, -50, 0, 0, "park position in machine coordinates");
}

} // namespace
