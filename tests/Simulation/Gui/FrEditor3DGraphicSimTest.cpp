// The editor's 3D view as display client of the simulator: what it forwards to its
// drawer, when it fetches the travelled path, and that the travelled path shows in
// the painted picture.

#include "Editor/FrEditor3DGraphic.h"
#include "Simulation/OvSimulatorGeoTypes.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace
{

class TGraphicZeroAxes : public TEkInterfacedObject, public virtual IAxisValueProvider
{
public:
    double AxisValue(TAxisCategory) override { return 0; }
};

// A simulator that hands a fixed travelled path to a display on request.
class TGraphicFakeSimulator : public TNullSimulator
{
public:
    void AddClient(IInterface *Value) override { Client = Value; }
    void RemoveClient(IInterface *Value) override
    {
        if (Client == Value)
            Client = nullptr;
    }
    bool Visible() override { return Shown; }
    bool Enabled() override { return true; }
    bool Moving() override { return false; }
    void UpdateDisplay(IInterface *Display) override
    {
        ++Updates;
        if (auto *display = Supports<ISimulatorDisplay>(Display))
            display->DisplaySimulation(&Travelled, &Axes, { 0, 0, 0, 0, 0 });
    }

    IInterface *Client = nullptr;
    bool Shown = true;
    int Updates = 0;
    TEkInterfaceList Travelled;
    TGraphicZeroAxes Axes;
};

// A milling cut of a 10 mm cutter along Y at X 100, entering the panel half way.
std::shared_ptr<TSimLine> GraphicCut(const TVektor &From, const TVektor &To)
{
    auto cut = std::make_shared<TSimLine>(2);
    cut->PosStart = From;
    cut->PosEnd = To;
    auto tool = std::make_shared<TSimCylToolShape>(10, 50, 0);
    tool->SetToolClass(1);
    tool->SetToolDir(TVektor::Create(0, 0, -1));
    cut->ToolList.Add(tool);
    return cut;
}

bool IsYellow(QRgb C)
{
    return qRed(C) > 200 && qGreen(C) > 200 && qBlue(C) < 80;
}

int YellowPixels(const QImage &Image)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += IsYellow(Image.pixel(x, y));
    return n;
}

class FrEditor3DGraphicSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Graphic = std::make_unique<TFrEditor3DGraphic>();
        Graphic->resize(420, 340);
        Graphic->show();
        QApplication::processEvents();
        // The view looks at a 400 x 300 panel from the top.
        Graphic->RealWorld().Screen().SetRealRange(
            TFRect::Create(TVektor::Create(-20, -20, 0), TVektor::Create(420, 320, 0)));
        Graphic->RealWorld().Screen().ZoomAll();
    }
    void TearDown() override
    {
        Graphic.reset();
    }
    QImage Paint() { return Graphic->PaintBox()->grab().toImage(); }

    std::unique_ptr<TFrEditor3DGraphic> Graphic;
    std::shared_ptr<TGraphicFakeSimulator> Simulator = std::make_shared<TGraphicFakeSimulator>();
};

TEST_F(FrEditor3DGraphicSim, ForwardsPathsAndFetchesTheTravelledPathOncePerChange)
{
    Graphic->SetSimulator(Simulator.get());
    EXPECT_EQ(Simulator->Client, static_cast<IInterface *>(Graphic.get())) << "registers as client";
    EXPECT_TRUE(Graphic->ActPerspectiveView()->isVisible()) << "the simulator is visible";

    // The programmed path goes to the drawer, which asks for a repaint.
    int paints = 0;
    Graphic->SimDrawer().SetOnChange([&paints] { ++paints; });
    TEkInterfaceList programmed;
    programmed.Add(GraphicCut(TVektor::Create(100, 0, 5), TVektor::Create(100, 200, -5)));
    Graphic->DisplayPath(&programmed, TVektor::Create(0, 0, 19), TVektor::Create(400, 300, 19));
    EXPECT_EQ(paints, 1);
    EXPECT_NE(Graphic->SimDrawer().WayKontur().Head(), nullptr);
    EXPECT_EQ(Graphic->SimDrawer().PanelDim().x, 400);

    // A change: the next paint fetches the travelled path, later paints do not.
    Simulator->Travelled.Add(GraphicCut(TVektor::Create(100, 0, 5), TVektor::Create(100, 200, -5)));
    Graphic->Notify(Simulator.get());
    EXPECT_TRUE(Graphic->NeedsSimUpdate());
    Paint();
    EXPECT_EQ(Simulator->Updates, 1);
    EXPECT_NE(Graphic->SimDrawer().SimKontur().Head(), nullptr) << "forwarded to the drawer";
    Paint();
    EXPECT_EQ(Simulator->Updates, 1) << "nothing changed since";

    // Hidden: the change waits until the simulator shows again.
    Simulator->Shown = false;
    Graphic->Notify(Simulator.get());
    EXPECT_FALSE(Graphic->ActOnlyTools()->isVisible());
    Paint();
    EXPECT_EQ(Simulator->Updates, 1);
    Simulator->Shown = true;
    Paint();
    EXPECT_EQ(Simulator->Updates, 2);

    // Leaving the simulator deregisters.
    Graphic->SetSimulator(nullptr);
    EXPECT_EQ(Simulator->Client, nullptr);
}

TEST_F(FrEditor3DGraphicSim, TravelledPathIsPaintedYellowInsideThePanelOnly)
{
    Graphic->SetSimulator(Simulator.get());
    Graphic->DisplayPath(nullptr, TVektor(), TVektor::Create(400, 300, 19));
    // Half of the cut lies above the surface (Y 0 to 100), the part below reaches from
    // Y 100 to Y 400, past the panel's far edge at Y 300.
    Simulator->Travelled.Add(GraphicCut(TVektor::Create(100, 0, 5), TVektor::Create(100, 400, -10)));
    Graphic->Notify(Simulator.get());
    const QImage image = Paint();
    const auto pixelAt = [this, &image](double X, double Y) {
        T3dRealWorld &world = Graphic->RealWorld();
        const TVektor projected = world.Projection().Transform(world.View().Transform(TVektor::Create(X, Y, 0)));
        QPoint p;
        EXPECT_TRUE(world.Screen().RealToWindow(projected, p));
        EXPECT_TRUE(image.rect().contains(p)) << X << " " << Y;
        return image.rect().contains(p) ? image.pixel(p) : QRgb(0);
    };
    EXPECT_TRUE(IsYellow(pixelAt(100, 200))) << "cut below the surface";
    EXPECT_FALSE(IsYellow(pixelAt(100, 50))) << "above the surface";
    EXPECT_FALSE(IsYellow(pixelAt(100, 310))) << "beyond the panel";
    EXPECT_FALSE(IsYellow(pixelAt(200, 200)));

    // Nothing travelled: nothing yellow.
    Simulator->Travelled.Clear();
    Graphic->Notify(Simulator.get());
    EXPECT_EQ(YellowPixels(Paint()), 0);
}

} // namespace
