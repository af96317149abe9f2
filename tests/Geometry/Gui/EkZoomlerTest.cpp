/*
 * Tests a range slider on two levels: the model, driven with plain pixel numbers and events, and
 * the Qt widget around it, driven with simulated mouse input. Model tests call UpdateGeometry
 * before using pixel positions, because it places the slider for a given width. The widget tests
 * use the same size of 200 x 21, so they can reuse positions from the hit test table. A global
 * environment holds the QApplication the widgets depend on.
 */
#include "Geometry/Gui/EkZoomler.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The widgets need an application object; the tests run on the offscreen platform.
class TAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static and outlast this call.
        static int Argc = 1;
        static char Name[] = "test_geometry_gui";
        static char *Argv[] = { Name, nullptr };
        FApp = std::make_unique<QApplication>(Argc, Argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QApplication> FApp;
};

// The constant exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment and deletes it.
const auto *const AppEnvironment = ::testing::AddGlobalTestEnvironment(new TAppEnvironment);

using M = TEkZoomlerModel;

} // namespace

TEST(EkZoomlerModel, SliderEndsAtWidth200)
{
    M Model;
    Model.UpdateGeometry(200);
    EXPECT_EQ(Model.SliderLeft(), 64);
    EXPECT_EQ(Model.SliderRight(), 135);
}

TEST(EkZoomlerModel, RangeWritesKeepTheirOrder)
{
    M Model;
    // The ends are only 0.5 apart, so the pair is refused as a whole and RangeMin stays 1.
    EXPECT_FALSE(Model.SetMinMax(10, 10.5));
    EXPECT_EQ(Model.RangeMin(), 1);
    EXPECT_TRUE(Model.SetStartFinish(40, 60));
    Model.SetRangeStart(80); // above the finish: finish - 1
    EXPECT_EQ(Model.RangeStart(), 59);
    Model.SetRangeStart(-5); // at least RangeMin
    EXPECT_EQ(Model.RangeStart(), 1);
    Model.SetRangeFinish(0); // below the start: start + 1
    EXPECT_EQ(Model.RangeFinish(), 2);
    Model.SetRangeFinish(500);
    EXPECT_EQ(Model.RangeFinish(), 100);
    // The limits also stay 1 apart: with the minimum at 1 the maximum stops at 2, and then the
    // minimum cannot rise above 1.
    Model.SetRangeMax(0);
    EXPECT_EQ(Model.RangeMax(), 2);
    Model.SetRangeMin(5);
    EXPECT_EQ(Model.RangeMin(), 1);
}

TEST(EkZoomlerModel, HitTestRectangles)
{
    M Model;
    Model.UpdateGeometry(200); // slider 64 .. 135, height 21
    struct Case {
        int X;
        int Y;
        M::THitTest Hit;
    };
    // The X values sit on both sides of the borders between zones: the left button spans 1 to 10
    // and the right one 189 to 198, with single dead pixels such as 11 and 63 in between. Rows 3
    // to 17 react, while 2 and 18 do not.
    const Case Cases[] = { { 0, 10, M::sc_NONE }, { 1, 10, M::sc_LEFTMOVE },
        { 10, 10, M::sc_LEFTMOVE }, { 11, 10, M::sc_NONE }, { 12, 10, M::sc_LEFTPAGE },
        { 62, 10, M::sc_LEFTPAGE }, { 63, 10, M::sc_NONE }, { 65, 10, M::sc_LEFTSIZE },
        { 74, 10, M::sc_LEFTSIZE }, { 76, 10, M::sc_MOVE }, { 122, 10, M::sc_MOVE },
        { 124, 10, M::sc_RIGHTSIZE }, { 133, 10, M::sc_RIGHTSIZE }, { 136, 10, M::sc_RIGHTPAGE },
        { 187, 10, M::sc_RIGHTPAGE }, { 189, 10, M::sc_RIGHTMOVE }, { 198, 10, M::sc_RIGHTMOVE },
        { 199, 10, M::sc_NONE }, { 100, 2, M::sc_NONE }, { 100, 3, M::sc_MOVE },
        { 100, 17, M::sc_MOVE }, { 100, 18, M::sc_NONE } };
    for (const Case &C : Cases) {
        SCOPED_TRACE(testing::Message() << C.X << ", " << C.Y);
        EXPECT_EQ(Model.HitTest(C.X, C.Y, 200, 21), C.Hit);
    }
}

TEST(EkZoomlerModel, DragsZoomScrollAndCollapse)
{
    M Model;
    Model.UpdateGeometry(200);
    // Dragging the first grip inwards past the centre collapses to 2 x Step.
    EXPECT_EQ(Model.MouseDown(70, M::sc_LEFTSIZE, 200), M::evNone);
    EXPECT_EQ(Model.DragTo(150, 200), M::evZooming);
    // The range closes around its centre of 50, with a step of 1 to each side.
    EXPECT_EQ(Model.RangeStart(), 49);
    EXPECT_EQ(Model.RangeFinish(), 51);
    EXPECT_EQ(Model.MouseUp(), M::evChanged);
    // The narrow slider is 30 pixels long, anchored at the end that moved less.
    EXPECT_EQ(Model.SliderRight() - Model.SliderLeft(), 30);
    // Scrolling the body stops at the range ends.
    Model.MouseDown(100, M::sc_MOVE, 200);
    EXPECT_EQ(Model.DragTo(-1000, 200), M::evScrolling);
    EXPECT_EQ(Model.RangeStart(), 1);
    EXPECT_EQ(Model.RangeFinish(), 3);
    // A drag that changes nothing reports nothing, and neither does a second MouseUp after the
    // drag has ended.
    EXPECT_EQ(Model.DragTo(-1000, 200), M::evNone); // same position
    Model.MouseUp();
    EXPECT_EQ(Model.MouseUp(), M::evNone);
}

TEST(EkZoomlerModel, StepButtonsAtTheEnd)
{
    M Model;
    Model.SetStartFinish(60, 100);
    Model.UpdateGeometry(200);
    // At RangeMax the right step moves by 0 and still reports a change.
    EXPECT_EQ(Model.MouseDown(195, M::sc_RIGHTMOVE, 200), M::evChanged);
    EXPECT_EQ(Model.RangeFinish(), 100);
    // A step moves both ends by 1, so the width of 40 is kept.
    EXPECT_EQ(Model.MouseDown(5, M::sc_LEFTMOVE, 200), M::evChanged);
    EXPECT_EQ(Model.RangeStart(), 59);
    EXPECT_EQ(Model.RangeFinish(), 99);
}

TEST(EkZoomler, MouseDragsAndDoubleClick)
{
    TEkZoomler Z;
    Z.resize(200, 21);
    Z.show();
    QSignalSpy Changed(&Z, &TEkZoomler::Changed);
    QSignalSpy Scrolling(&Z, &TEkZoomler::Scrolling);
    // X 100 lies on the slider body, so the drag scrolls. Scrolling is signalled during the move,
    // Changed only on release.
    QTest::mousePress(&Z, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(&Z, QPoint(120, 10));
    EXPECT_EQ(Scrolling.count(), 1);
    EXPECT_GT(Z.RangeStart(), 30);
    QTest::mouseRelease(&Z, Qt::LeftButton, {}, QPoint(120, 10));
    EXPECT_EQ(Changed.count(), 1);
    QTest::mouseDClick(&Z, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(Z.RangeStart(), 1);
    EXPECT_EQ(Z.RangeFinish(), 100);
    Z.SetDblClkEnable(false);
    Z.SetStartFinish(30, 70);
    QTest::mouseDClick(&Z, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(Z.RangeStart(), 30);
}

TEST(EkZoomler, StepButtonRepeatsAfter500ThenEvery50)
{
    TEkZoomler Z;
    Z.resize(200, 21);
    QSignalSpy Changed(&Z, &TEkZoomler::Changed);
    QTest::mousePress(&Z, Qt::LeftButton, {}, QPoint(195, 10));
    EXPECT_EQ(Changed.count(), 1);
    EXPECT_TRUE(Z.AutoRepeatTimer().isActive());
    EXPECT_EQ(Z.AutoRepeatTimer().interval(), 500);
    // The press steps once at once and the timer waits 500 ms, so 1000 ms leaves room for the
    // first repeat. After it the interval drops to 50.
    EXPECT_TRUE(Changed.wait(1000));
    EXPECT_EQ(Z.AutoRepeatTimer().interval(), 50);
    QTest::mouseRelease(&Z, Qt::LeftButton, {}, QPoint(195, 10));
    EXPECT_FALSE(Z.AutoRepeatTimer().isActive());
    // The press and the first repeat make two steps from 70. More repeats may fire before the
    // release, hence no exact value.
    EXPECT_GE(Z.RangeFinish(), 72);
    // Painting works offscreen in both orientations.
    Z.SetOrientation(TEkZoomler::orVertical);
    Z.resize(21, 200);
    EXPECT_FALSE(Z.grab().isNull());
}

TEST(ZoomlerWidgetTest, PaintsInItsColours)
{
    TEkZoomler Z;
    Z.resize(200, 21);
    EXPECT_EQ(Z.BorderColor(), Z.palette().color(QPalette::Button)); // a system colour first
    EXPECT_EQ(Z.FrameColor(), Z.palette().color(QPalette::Dark));
    const QColor Border(200, 0, 0), Back(0, 160, 0), Face(0, 0, 200), Frame(100, 100, 100);
    Z.SetBorderColor(Border);
    // Equal start and stop colours make each gradient flat, so a single pixel can be compared
    // exactly.
    Z.SetBackgroundGradientStartColor(Back);
    Z.SetBackgroundGradientStopColor(Back);
    Z.SetGradientStartColor(Face);
    Z.SetGradientStopColor(Face);
    Z.SetFrameColor(Frame);
    const QImage I = Z.grab().toImage();
    ASSERT_EQ(Z.Model().SliderLeft(), 64);
    const struct {
        const char *Where;
        int X, Y;
        QColor Expected;
    } Cases[] = {
        { "top-left corner", 0, 0, Border },
        { "bottom border", 30, 20, Border },
        { "right border", 199, 5, Border },
        { "top border", 30, 0, Border },
        { "background", 30, 10, Back },
        { "slider face", 100, 10, Face },
        { "slider frame", 66, 1, Frame },
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Where);
        EXPECT_EQ(I.pixelColor(C.X, C.Y).rgb(), C.Expected.rgb());
    }
    // A hot frame is 20 of 240 darker: 100 of 255 becomes 79.
    EXPECT_EQ(TEkZoomler::HotFrameColor(Frame).rgb(), QColor(79, 79, 79).rgb());
    // 20 of 240 is about 21 of 255, so 10 would fall below zero and is held at 0.
    EXPECT_EQ(TEkZoomler::HotFrameColor(QColor(10, 10, 10)).rgb(), QColor(0, 0, 0).rgb());
}
