// The 2D and 3D drawing frames on the offscreen platform: wheel zoom, the zoom box and
// its lower size limit, the rulers, panning, and the frame's parts in a small view.

#include "ZelvDoc/Gui/Fr3DRealWorld.h"
#include "ZelvDoc/Gui/FrRealWorld.h"
#include "Common/Gui/EkScreenCursors.h"

#include "Geometry/Gui/EkZoomler.h"

#include <QApplication>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace
{

// The helpers are static and take the frame or widget as an argument, so the same steps drive both
// the 2D and the 3D frame. No frame is kept between tests.
class FrameTest : public ::testing::Test
{
protected:
    // A failed assertion here only leaves this helper, not the test that called it. Callers
    // therefore wrap it in ASSERT_NO_FATAL_FAILURE, otherwise they would go on with a frame that
    // was never exposed.
    template <class F> static void Show(F &Frame)
    {
        Frame.resize(420, 320);
        Frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame));
    }
    static void Wheel(QWidget *W, const QPoint &At, int Delta, Qt::KeyboardModifiers Mods = {})
    {
        // The pixel delta stays empty and the turn goes into the vertical angle delta, where 120
        // is one notch of an ordinary wheel. sendEvent delivers at once, so the caller can read
        // the new view on the next line.
        QWheelEvent e(QPointF(At), QPointF(W->mapToGlobal(At)), QPoint(), QPoint(0, Delta), Qt::NoButton,
            Mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(W, &e);
    }
    // Width in real units, not pixels: a larger value means the view is zoomed further out.
    static double Width(const TFRect &R) { return double(R.P2.x - R.P1.x); }
};

// Counts the two view notifications, so a test can tell a zoom that was carried out from one that
// was dropped.
class TCountingFrame : public TFr3DRealWorld
{
public:
    void ViewChanging() override { ++Changing; }
    void ViewChanged() override { ++Changed; }
    int Changing = 0, Changed = 0;
};

} // namespace

TEST_F(FrameTest, ThreeDWheelZoomKeepsThePointUnderTheCursor)
{
    TCountingFrame frame;
    ASSERT_NO_FATAL_FAILURE(Show(frame));
    T3dScreenSystem &s = frame.RealWorld().Screen();
    s.SetRealRange({ { 0, 0, 0 }, { 800, 600, 0 } });
    s.ZoomAll();
    const QPoint at(100, 80);
    // The real point under the cursor has to be read before the wheel turns; the same pixel is
    // converted again afterwards and must give the same point.
    const TVektor before = s.WindowToReal(at);
    const double width = Width(s.VisiblePort());
    Wheel(frame.PaintBox(), at, 120);
    const TVektor after = s.WindowToReal(at);
    EXPECT_NEAR(double(after.x), double(before.x), 1e-6);
    EXPECT_NEAR(double(after.y), double(before.y), 1e-6);
    EXPECT_NE(Width(s.VisiblePort()), width);
    // Ctrl zooms five times as far.
    const double w1 = Width(s.VisiblePort());
    Wheel(frame.PaintBox(), at, 120, Qt::ControlModifier);
    // With Ctrl the exponent is 5 * 120 / 600 = 1, so one notch makes the visible width 1.1 times
    // as large. Without Ctrl it would be 0.2, a factor of about 1.019.
    EXPECT_NEAR(Width(s.VisiblePort()) / w1, std::pow(1.1, 5 * 120.0 / 600), 1e-6);
}

TEST_F(FrameTest, AZoomBoxOfAFewPixelsDoesNothing)
{
    TCountingFrame frame;
    ASSERT_NO_FATAL_FAILURE(Show(frame));
    frame.RealWorld().Screen().SetRealRange({ { 0, 0, 0 }, { 800, 600, 0 } });
    frame.RealWorld().Screen().ZoomAll();
    frame.SetZooming(true);
    QWidget *box = frame.PaintBox();
    // The zoom mode shows the program's zoom cursor, not the snap modes' cross.
    EXPECT_EQ(box->cursor().shape(), ScreenCursor(crZoom).shape());
    EXPECT_NE(box->cursor().shape(), Qt::CrossCursor);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    // This box is 5 pixels wide and 40 high: one narrow side is enough to drop it, even though the
    // other is long.
    QTest::mouseMove(box, QPoint(15, 50));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(15, 50));
    EXPECT_FALSE(frame.ZoomOutEnabled());
    EXPECT_EQ(frame.Changing, 0);
    // Zoom mode is not switched on again, so this also shows that a dropped box leaves the mode
    // active. The box is now 100 by 80 pixels.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(box, QPoint(110, 90));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(110, 90));
    EXPECT_TRUE(frame.ZoomOutEnabled());
    EXPECT_EQ(frame.Changing, 1);
    EXPECT_EQ(frame.Changed, 1);
    EXPECT_TRUE(frame.ActZoomOut()->isEnabled());
    // One zoom was stored, so a single step back leaves nothing more to undo.
    frame.ZoomOut();
    EXPECT_FALSE(frame.ZoomOutEnabled());
}

TEST_F(FrameTest, MiddleButtonPansAndOtherButtonsKeepPanning)
{
    TCountingFrame frame;
    ASSERT_NO_FATAL_FAILURE(Show(frame));
    T3dScreenSystem &s = frame.RealWorld().Screen();
    s.SetRealRange({ { 0, 0, 0 }, { 800, 600, 0 } });
    s.ZoomAll();
    QWidget *box = frame.PaintBox();
    const TVektor grabbed = s.WindowToReal(QPoint(100, 100));
    QTest::mousePress(box, Qt::MiddleButton, {}, QPoint(100, 100));
    EXPECT_TRUE(frame.Panning());
    QTest::mouseMove(box, QPoint(150, 120));
    // Releasing the left button while the middle one is still held must not end the pan.
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_TRUE(frame.Panning());
    QTest::mouseRelease(box, Qt::MiddleButton, {}, QPoint(150, 120));
    EXPECT_FALSE(frame.Panning());
    // The drag went 50 pixels right and 20 down, and the real point grabbed at (100, 100) must now
    // lie under (150, 120).
    const TVektor now = s.WindowToReal(QPoint(150, 120));
    EXPECT_NEAR(double(now.x), double(grabbed.x), 1e-6);
    EXPECT_NEAR(double(now.y), double(grabbed.y), 1e-6);
}

TEST_F(FrameTest, TwoDWheelZoomsAboutTheMiddleAndTheRulersFollow)
{
    TFrRealWorld frame;
    ASSERT_NO_FATAL_FAILURE(Show(frame));
    TRealWorld &w = frame.RealWorld();
    w.SetRealRange({ { 0, 0, 0 }, { 800, 600, 0 } });
    w.ZoomAll();
    const TFRect before = w.VisiblePort();
    Wheel(frame.PaintBox(), QPoint(30, 30), -120);
    const TFRect after = w.VisiblePort();
    EXPECT_LT(Width(after), Width(before));
    // The sum of both edges is twice the middle, so equal sums mean the centre stayed put in x,
    // although the cursor was near a corner at (30, 30).
    EXPECT_NEAR(double(after.P1.x + after.P2.x), double(before.P1.x + before.P2.x), 1e-6);
    // repaint draws immediately instead of waiting for the event loop, so the ruler ranges are
    // read after a finished paint.
    frame.PaintBox()->repaint();
    EXPECT_NEAR(frame.ZoomlerX()->RangeStart(), double(after.P1.x), 1e-6);
    EXPECT_NEAR(frame.ZoomlerX()->RangeFinish(), double(after.P2.x), 1e-6);
    // The vertical ruler counts in negated y: with an upper edge of 600 its range starts at -600.
    EXPECT_NEAR(frame.ZoomlerY()->RangeStart(), double(-after.P2.y), 1e-6);

    frame.SetZooming(true);
    QWidget *box = frame.PaintBox();
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(box, QPoint(15, 50));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(15, 50));
    EXPECT_FALSE(frame.ZoomOutEnabled());
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(box, QPoint(200, 150));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_TRUE(frame.ZoomOutEnabled());
}

// In a view as narrow as the job list's file preview (250 pixels) the zoom toolbar shows
// its three commands whole, as pictures with their captions as tool tips, and the two
// rulers keep their thickness however little room the view has.
TEST_F(FrameTest, SmallViewShowsTheWholeZoomToolbarAndBothRulers)
{
    TFrRealWorld frame;
    frame.resize(250, 120);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto *toolbar = frame.findChild<QToolBar *>("tlbZooming");
    ASSERT_TRUE(toolbar);
    // The size hint is the width needed for all buttons. A toolbar with less room moves some of
    // them into an extension menu.
    EXPECT_LE(toolbar->sizeHint().width(), 250 - frame.ZoomlerY()->width());
    for (QAction *a : { frame.ActZooming(), frame.ActZoomOut(), frame.ActZoomAll() }) {
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        EXPECT_FALSE(a->toolTip().isEmpty()) << a->text().toStdString();
        // The result is null if the action is not on this toolbar, hence the check before the
        // button is used.
        auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(a));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    EXPECT_EQ(frame.ZoomlerX()->height(), frame.ZoomlerY()->width());
    EXPECT_GE(frame.ZoomlerX()->height(), 15);
    frame.resize(250, 60);
    // Lets pending layout events run, so the height read next belongs to the 60 pixel high view.
    QApplication::processEvents();
    EXPECT_GE(frame.ZoomlerX()->height(), 15);
}
