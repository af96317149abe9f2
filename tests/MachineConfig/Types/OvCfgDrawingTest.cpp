#include "MachineConfig/Types/OvCfgDrawing.h"

#include "MachineConfigTestDoubles.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkRealWorld.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace
{
// Shows the protected tool body of a node.
class TBodyNode : public TGeoKontur
{
public:
    using TGeoKontur::MakeToolKontur;
};

TFRect Extents(TKontur &Contour)
{
    Contour.GetMinMax();
    return TFRect { Contour.Min(), Contour.Max() };
}

int ElementCount(TKontur &Contour)
{
    int count = 0;
    for (TElement *e = Contour.Head(); e; e = e->NextElement())
        ++count;
    return count;
}

// The drawing frame: counts the changes the tree reports.
class TFrameSpy : public virtual INotifyDisplayChange
{
public:
    void DisplayChanged() override { ++Changes; }
    int Changes = 0;
};

// A machine with one unit of three places: A at (0, 0), B at (100, 0) and C at
// (300, 0) holding an angle head turned by 90 degrees with a base offset of 40.
struct TDrawnMachine {
    TTestMachine Machine;
    TTestPlace *A, *B, *C;
    TRotatedToolHolder *Head;
    TDrillTool *Drill;

    TDrawnMachine()
    {
        TTestUnit *unit = Machine.AddUnit();
        A = unit->AddPlace();
        B = unit->AddPlace();
        B->SetOffsetX(100);
        C = unit->AddPlace();
        C->SetOffsetX(300);
        Drill = Machine.Tools()->Add<TDrillTool>();
        Drill->SetDiameter(20);
        Drill->SetLength(60);
        auto *holder = Machine.Tools()->Add<TToolHolder>();
        holder->SetTool(Drill);
        A->SetAbstractTool(holder);
        Head = Machine.Tools()->Add<TRotatedToolHolder>();
        Head->SetRotation(90);
        Head->SetToolTipBaseOffset(40);
        auto *router = Machine.Tools()->Add<TRouterTool>();
        router->SetDiameter(16);
        router->SetLength(50);
        Head->SetTool(router);
        C->SetAbstractTool(Head);
    }
};
} // namespace

TEST(MachineDrawing, ToolBodiesByNumbers)
{
    TDrillTool drill;
    drill.SetDiameter(10);
    drill.SetLength(50);
    TBodyNode node;
    node.LoadData(&drill);

    std::unique_ptr<TKontur> vertical = node.MakeToolKontur(false, 90);
    ASSERT_EQ(ElementCount(*vertical), 1);
    auto *circle = dynamic_cast<TKreis *>(vertical->Head());
    ASSERT_NE(circle, nullptr);
    const TFRect c = Extents(*vertical);
    EXPECT_NEAR(static_cast<double>(c.P1.x), -5, 1e-9);
    EXPECT_NEAR(static_cast<double>(c.P2.y), 5, 1e-9);

    std::unique_ptr<TKontur> flat = node.MakeToolKontur(false, 0);
    EXPECT_EQ(ElementCount(*flat), 4);
    const TFRect f = Extents(*flat);
    EXPECT_NEAR(static_cast<double>(f.P1.x), 0, 1e-9);
    EXPECT_NEAR(static_cast<double>(f.P2.x), 50, 1e-9);
    EXPECT_NEAR(static_cast<double>(f.P1.y), -5, 1e-9);
    EXPECT_NEAR(static_cast<double>(f.P2.y), 5, 1e-9);

    // Tilted by 30 degrees: seen from above it is shorter, with elliptic ends.
    std::unique_ptr<TKontur> tilted = node.MakeToolKontur(false, 30);
    EXPECT_EQ(ElementCount(*tilted), 5);
    EXPECT_NE(dynamic_cast<TEllipsenBogen *>(tilted->Head()->NextElement()), nullptr);

    std::unique_ptr<TKontur> filled = node.MakeToolKontur(true, 90);
    EXPECT_NE(dynamic_cast<TFilledCircle *>(filled->Head()), nullptr);

    TDrillTool thin;
    thin.SetLength(50);
    TBodyNode none;
    none.LoadData(&thin);
    EXPECT_EQ(none.MakeToolKontur(false, 0)->Head(), nullptr);

    TSawTool saw;
    saw.SetBladeDiameter(300);
    saw.SetBladeWidth(4);
    saw.SetEdgeWidth(4.4);
    TBodyNode disk;
    disk.LoadData(&saw);
    EXPECT_EQ(disk.ToolDiam(), 300);
    EXPECT_EQ(disk.ToolLeng(), 4.4);
    EXPECT_NEAR(disk.ToolBase(), -0.2, 1e-12);
}

TEST(MachineDrawing, AxisSetRules)
{
    TGeoKontur node;
    node.SetAxisControl(16, true);
    EXPECT_FALSE(node.GetAxisControl(16));
    node.SetAxisControl(15, true);
    EXPECT_TRUE(node.GetAxisControl(15));

    TDynamicSlopedToolHolder tilting;
    TGeoKontur loaded;
    loaded.LoadData(&tilting);
    for (int c = 0; c < cAxisCategoryCount; ++c)
        EXPECT_EQ(loaded.GetAxisControl(c), c == cAxisB1) << c;
}

TEST(MachineDrawing, NearestToolHostAndChangesReachTheFrame)
{
    TDrawnMachine m;
    TFrameSpy frame;
    TDisplayItem root(&frame, &m.Machine);

    struct TCase {
        TVektor Pos;
        Extended Radius;
        ICfgToolHost *Expected;
    };
    const TCase cases[] = {
        { { 10, 0, 0 }, 50, m.A },
        { { 60, 0, 0 }, 50, m.B }, // farther from A (60) than from B (40)
        { { 150, 0, 0 }, 50, nullptr }, // 50 from B: not strictly closer
        { { 300, 41, 0 }, 5, m.Head }, // the angle head's point lies 40 along its turn
        { { 50, 0, 0 }, 60, m.A }, // equal distance: the first visited stays
    };
    for (const TCase &c : cases) {
        Extended distance = c.Radius;
        ICfgToolHost *nearest = nullptr;
        root.FindNearestToolHost(c.Pos, distance, nearest);
        EXPECT_EQ(nearest, c.Expected) << static_cast<double>(c.Pos.x);
    }

    const int before = frame.Changes;
    m.B->SetAbstractTool(m.Machine.Tools()->Add<TDrillTemplate>());
    EXPECT_GT(frame.Changes, before);
}

TEST(MachineDrawing, DrawsTheMachineIntoAPicture)
{
    TDrawnMachine m;
    TFrameSpy frame;
    TDisplayItem root(&frame, &m.Machine);
    // The outline tree in numbers (its lines and arcs report their extents): the
    // vertical drill is a circle of radius 10 about A; the angle head's router points
    // along +Y from C, starting 40 from it.
    TGeoKontur outline;
    outline.LoadData(&m.Machine);
    outline.AdjustPosition(nullptr, TVektor());
    std::unique_ptr<TKontur> contour = outline.MakeKontur(false);
    const TFRect box = Extents(*contour);
    EXPECT_NEAR(static_cast<double>(box.P1.x), -10, 1e-6);
    EXPECT_NEAR(static_cast<double>(box.P2.x), 308, 1e-6);
    EXPECT_NEAR(static_cast<double>(box.P1.y), -10, 1e-6);
    EXPECT_NEAR(static_cast<double>(box.P2.y), 40 + 50, 1e-6);

    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        TEkPainterCanvas canvas(&image);
        TRealWorld world;
        world.SetCanvas(&canvas);
        world.SetDrawRect({ 10, 10, 590, 290 });
        TFRect range = box;
        ScaleFRect(range, 1.2L);
        world.SetRealRange(range);
        root.Draw(world);
    }
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 200);
    // For a person to look at: beside the test program.
    const QString picture = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/MachineDrawing.png");
    EXPECT_TRUE(image.save(picture)) << qPrintable(picture);
}


// A unit driven by the X axis stands where the machine's X axis stands: moving the axis's
// default position moves the unit in the drawing and tells the frame; a unit the axis does
// not drive stays.
TEST(MachineDrawing, AxisDrivenUnitsFollowTheMachinesAxisValues)
{
    TStandardMachine machine;
    TMachineAxis *x = machine.Axes()->AddAxis();
    x->SetTypeID(cAxisX1);
    auto driven = std::make_unique<TDrillingUnit>();
    driven->SetAxisControl(cAxisX1, true);
    machine.AddComponent(std::move(driven));
    auto fixed = std::make_unique<TDrillingUnit>();
    fixed->SetAxes(OvCfgAxes::TAxisSet());
    machine.AddComponent(std::move(fixed));

    TFrameSpy frame;
    TDisplayItem root(&frame, &machine);
    ASSERT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.Child(0)->OffsetX(), 0);

    const int before = frame.Changes;
    x->SetDefPos(250);
    EXPECT_EQ(root.Child(0)->OffsetX(), 250);
    EXPECT_EQ(root.Child(1)->OffsetX(), 0);
    EXPECT_GT(frame.Changes, before);
    x->SetDefPos(-40);
    EXPECT_EQ(root.Child(0)->OffsetX(), -40);
}
