// The simulation's machine drawing on the sample machine (tools moved between their
// magazine places and the spindle) and the drawer's paths, projections and offsets.

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgChgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgTypes.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "OvOffscreenApp.h"
#include "Simulation/OvRealWorldSimDrawer.h"
#include "Simulation/OvSimulatorGeoTypes.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The sample's tool palette makes actions, which need an application.
OV_OFFSCREEN_APP(QGuiApplication, "test_simulation");

namespace
{

QString SampleFile(const char *Name)
{
    return QStringLiteral(OV_TESTDATA_DIR "/sample/config/") + QLatin1String(Name);
}

struct TSampleMachine {
    TSampleMachine()
    {
        RegisterCfgBaseClasses();
        RegisterCfgToolClasses();
        RegisterCfgAggregateClasses();
        RegisterCfgChgAggregateClasses();
        RegisterCfgToolActionClasses();
        RegisterCfgMachineClasses();
        Loader.LoadConfiguration(
            SampleFile("Sample.OvMDF"), SampleFile("Sample.OvTLS"), SampleFile("Sample.OvTCF"));
    }
    TToolFileLoader Loader;
};

// Axis values all at 0.
class TZeroAxes : public TEkInterfacedObject, public virtual IAxisValueProvider
{
public:
    double AxisValue(TAxisCategory) override { return 0; }
};

TSimGeoKontur *FindNode(TSimGeoKontur *Node, bool (*Match)(const TSimGeoKontur &))
{
    if (Match(*Node))
        return Node;
    for (int i = 0; i < Node->ChildCount(); ++i)
        if (TSimGeoKontur *found = FindNode(Node->SimChild(i), Match))
            return found;
    return nullptr;
}

int ElementCount(const TKontur &Kontur)
{
    int n = 0;
    for (TElement *e = Kontur.Head(); e; e = e->NextElement())
        ++n;
    return n;
}

} // namespace

TEST(SimMachineDrawing, ToolsMoveBetweenTheirMagazinePlaceAndTheSpindle)
{
    TSampleMachine sample;
    TSimulatorMachineDrawing drawing;
    drawing.LoadData(sample.Loader.Machine());
    ASSERT_NE(drawing.Root(), nullptr);
    // The router spindle is head 2; its magazine places carry the tool numbers.
    TSimGeoKontur *spindle
        = FindNode(drawing.Root(), [](const TSimGeoKontur &n) { return n.AggNr() == 2; });
    TSimGeoKontur *place = FindNode(drawing.Root(), [](const TSimGeoKontur &n) {
        return n.IsMagPlace() && n.ToolNr() > 0 && n.ChildCount() > 0;
    });
    ASSERT_TRUE(spindle && place);
    const int tool = place->ToolNr();
    const int placeChildren = place->ChildCount();
    const int spindleChildren = spindle->ChildCount();

    drawing.SetToolInSpindle(2, tool);
    EXPECT_EQ(place->ChildCount(), 0);
    EXPECT_EQ(spindle->ChildCount(), spindleChildren + placeChildren);
    // A reload keeps the spindle's tool mounted.
    drawing.LoadData(sample.Loader.Machine());
    spindle = FindNode(drawing.Root(), [](const TSimGeoKontur &n) { return n.AggNr() == 2; });
    EXPECT_EQ(spindle->ChildCount(), spindleChildren + placeChildren);

    drawing.SetToolInSpindle(2, 0);
    EXPECT_EQ(spindle->ChildCount(), spindleChildren);
    // Unknown tools, spindles beyond the five and tool 0 change nothing.
    drawing.SetToolInSpindle(2, 9999);
    drawing.SetToolInSpindle(7, tool);
    EXPECT_EQ(spindle->ChildCount(), spindleChildren);
    EXPECT_EQ(drawing.ToolInSpindle(7), 0);
}

TEST(SimMachineDrawing, OnlyToolsLeavesTheMachineOutOfTheContour)
{
    TSampleMachine sample;
    TSimulatorMachineDrawing drawing;
    TZeroAxes axes;
    EXPECT_EQ(drawing.MakeKontur(&axes)->Head(), nullptr); // nothing loaded
    drawing.LoadData(sample.Loader.Machine());
    const int all = ElementCount(*drawing.MakeKontur(&axes));
    drawing.SetOnlyTools(true);
    const int tools = ElementCount(*drawing.MakeKontur(&axes));
    EXPECT_GT(tools, 0);
    EXPECT_LT(tools, all);
}

TEST(SimDrawer, PathsAreProjectedAndTheMachineFollowsThePanelOffset)
{
    TSampleMachine sample;
    TRealWorldSimDrawer drawer([&sample]() -> IInterface * { return sample.Loader.Machine(); });
    int changes = 0;
    drawer.SetOnChange([&changes] { ++changes; });

    TEkInterfaceList elements;
    auto rapid = std::make_shared<TSimLine>(1);
    rapid->Fast = true;
    rapid->PosStart = TVektor::Create(0, 0, 20);
    rapid->PosEnd = TVektor::Create(10, 0, 2);
    auto cut = std::make_shared<TSimLine>(2);
    cut->PosStart = TVektor::Create(10, 0, 5);
    cut->PosEnd = TVektor::Create(90, 0, -5);
    auto tool = std::make_shared<TSimCylToolShape>(10, 50, 0);
    tool->SetToolClass(1);
    tool->SetToolDir(TVektor::Create(0, 0, -1));
    cut->ToolList.Add(tool);
    elements.Add(rapid);
    elements.Add(cut);

    drawer.DisplayPath(&elements, TVektor::Create(100, 200, 19), TVektor::Create(800, 600, 19));
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(ElementCount(drawer.WayKontur()), 1); // the rapid move is left out
    EXPECT_EQ(drawer.PanelDim().z, 0);
    EXPECT_EQ(drawer.MachineOffset().x, -100);
    auto *projected = dynamic_cast<TGerade *>(drawer.WayKonturZ0().Head());
    ASSERT_NE(projected, nullptr);
    EXPECT_EQ(projected->P1().z, 0);
    EXPECT_EQ(projected->P1().x, 90);

    TZeroAxes axes;
    drawer.DisplaySimulation(&elements, &axes, { 0, 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ(changes, 1); // a paint follows anyway
    // The travelled cut is drawn from where it enters the panel (half way) on.
    auto *travelled = dynamic_cast<TGerade *>(drawer.SimKontur().Head());
    ASSERT_NE(travelled, nullptr);
    EXPECT_NEAR(double(travelled->P0().x), 50, 1e-9);
    // The machine outline: moved by the panel offset and flat.
    ASSERT_NE(drawer.MachineKontur().Head(), nullptr);
    for (TElement *e = drawer.MachineKontur().Head(); e; e = e->NextElement()) {
        TVektor low;
        TVektor high;
        e->GetMinMax(low, high);
        EXPECT_EQ(low.z, 0);
        EXPECT_EQ(high.z, 0);
    }

    drawer.DisplayPath(nullptr, TVektor(), TVektor());
    EXPECT_EQ(drawer.WayKontur().Head(), nullptr);
}
