/*
 * Implements a bar with a slider that shows and changes a visible range inside a total range. The
 * model holds both ranges and the slider's pixel edges and knows nothing of painting; the widget
 * feeds it positions and turns the events it returns into signals. A mouse position goes through
 * HitTest, then MouseDown or DragTo changes the range and recomputes the edges, and Report emits
 * the matching signal. HitTest reads the edges left by the last UpdateGeometry, so a change to the
 * range or the length must be followed by that call before the next hit test. The last hit zone is
 * kept in the model and decides which part is painted as hot.
 */
#include "Geometry/Gui/EkZoomler.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace
{

// Width of each step button at the ends of the bar.
constexpr int ButtonSize = 12;
// The slider is never drawn shorter than this.
constexpr int MinSlider = 30;
// Holding a step button waits half a second before the first repeat, so a short click makes one
// step; after that it steps about 20 times a second.
constexpr int FirstRepeatMs = 500;
constexpr int NextRepeatMs = 50;

int RoundEven(double X)
{
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(X));
}

} // namespace

// --- Model -------------------------------------------------------------------------------

bool TEkZoomlerModel::SetMinMax(double aMin, double aMax)
{
    // Written as a negated test so that NaN is refused too. On refusal both limits keep their
    // values. With a step of 1, 0 to 1 is refused and 0 to 2 accepted.
    if (!(aMin + FStep < aMax))
        return false;
    FRangeMin = aMin;
    FRangeMax = aMax;
    return true;
}

bool TEkZoomlerModel::SetStartFinish(double aStart, double aFinish)
{
    if (!(aStart + FStep < aFinish))
        return false;
    FRangeStart = aStart;
    FRangeFinish = aFinish;
    return true;
}

void TEkZoomlerModel::SetRangeMin(double X)
{
    // The other limit never gives way: a minimum at or above FRangeMax is placed one step below
    // it.
    FRangeMin = X >= FRangeMax ? FRangeMax - FStep : X;
}

void TEkZoomlerModel::SetRangeMax(double X)
{
    FRangeMax = X > FRangeMin ? X : FRangeMin + FStep;
}

void TEkZoomlerModel::SetRangeStart(double X)
{
    // The step gap is applied first and the lower limit last, so FRangeMin wins if both cannot
    // hold. With minimum 0, finish 10 and step 1, an X of 12 becomes 9.
    if (X >= FRangeFinish)
        X = FRangeFinish - FStep;
    FRangeStart = std::max(X, FRangeMin);
}

void TEkZoomlerModel::SetRangeFinish(double X)
{
    if (X <= FRangeStart)
        X = FRangeStart + FStep;
    FRangeFinish = std::min(X, FRangeMax);
}

void TEkZoomlerModel::ZoomFull()
{
    FRangeStart = FRangeMin;
    FRangeFinish = FRangeMax;
}

void TEkZoomlerModel::UpdateGeometry(int L)
{
    // Each edge is measured from its own end of the bar. With S = 2, L = 224 and 20..60 visible
    // out of 0..100, Left is 52 and Right is 132.
    const double S = Scale(L);
    const int Left = RoundEven((FRangeStart - FRangeMin) * S) + ButtonSize;
    const int Right = L - RoundEven(S * (FRangeMax - FRangeFinish)) - ButtonSize;
    if (Right - Left >= MinSlider) {
        FSliderLeft = Left;
        FSliderRight = Right;
        return;
    }
    // Too short a slider keeps the edge that moved less and gets its minimum length from there.
    // From 100..140, new edges 110 and 132 moved by 10 and 8, so the slider becomes 102..132.
    // Repeating the call with the same ranges and length changes nothing, which paintEvent relies
    // on.
    const int MovedLeft = std::abs(Left - FSliderLeft);
    const int MovedRight = std::abs(Right - FSliderRight);
    if (MovedLeft < MovedRight) {
        FSliderLeft = Left;
        FSliderRight = Left + MinSlider;
    } else if (MovedRight < MovedLeft) {
        FSliderRight = Right;
        FSliderLeft = Right - MinSlider;
    }
    // Both moved equally: both keep their previous positions.
}

TEkZoomlerModel::THitTest TEkZoomlerModel::HitTest(int P, int Q, int L, int T) const
{
    // P runs along the bar and Q across it; three pixels at each long edge do not react.
    if (Q < 3 || Q >= T - 3)
        return sc_NONE;
    // Zones exclude their end, and the pixels between them hit nothing. With the slider at 52..82,
    // its minimum length, the left grip covers 53 to 62, the move zone 64 to 69 and the right grip
    // 71 to 80.
    const auto In = [P](int From, int To) { return P >= From && P < To; };
    if (In(1, 11))
        return sc_LEFTMOVE;
    if (In(12, FSliderLeft - 1))
        return sc_LEFTPAGE;
    if (In(FSliderLeft + 1, FSliderLeft + 11))
        return sc_LEFTSIZE;
    if (In(FSliderLeft + 12, FSliderRight - 12))
        return sc_MOVE;
    if (In(FSliderRight - 11, FSliderRight - 1))
        return sc_RIGHTSIZE;
    if (In(FSliderRight + 1, L - 12))
        return sc_RIGHTPAGE;
    if (In(L - 11, L - 1))
        return sc_RIGHTMOVE;
    return sc_NONE;
}

TEkZoomlerModel::TEvent TEkZoomlerModel::MouseDown(int P, THitTest Hit, int L)
{
    // Start point for DragTo, which measures movement from here.
    FSliderPos = P;
    FLastHitTest = Hit;
    switch (Hit) {
    case sc_MOVE:
        FStatus = st_BOTH;
        return evNone;
    case sc_LEFTSIZE:
        FStatus = st_LEFT;
        return evNone;
    case sc_RIGHTSIZE:
        FStatus = st_RIGHT;
        return evNone;
    case sc_LEFTPAGE: {
        // Moves by the share of the hidden part that lies between the click and the slider. With
        // minimum 0, start 40, FSliderLeft 51 and P = 31 the new start is 20. A hit in this zone
        // implies FSliderLeft >= 14, so the divisor is at least 3 and the start stays above the
        // minimum.
        const double NewStart
            = FRangeStart - (FRangeStart - FRangeMin) / (FSliderLeft - 11) * (FSliderLeft - P);
        // Must precede the assignment to FRangeStart, since the shift is taken from the old start.
        // Moving both ends equally keeps the visible width.
        FRangeFinish += NewStart - FRangeStart;
        FRangeStart = NewStart;
        UpdateGeometry(L);
        return evChanged;
    }
    case sc_RIGHTPAGE: {
        // Mirror image of the left page: the zone ends before L - 12, so the divisor is again at
        // least 3 and the finish stays below the maximum.
        const double NewFinish = FRangeFinish
            + (FRangeMax - FRangeFinish) / (L - FSliderRight - 11) * (P - FSliderRight);
        FRangeStart += NewFinish - FRangeFinish;
        FRangeFinish = NewFinish;
        UpdateGeometry(L);
        return evChanged;
    }
    case sc_LEFTMOVE: {
        // The last step shrinks to the room that is left, so the visible width is kept; at the
        // limit D is 0.
        const double D = std::min(FStep, FRangeStart - FRangeMin);
        FRangeStart -= D;
        FRangeFinish -= D;
        UpdateGeometry(L);
        return evChanged;
    }
    case sc_RIGHTMOVE: {
        const double D = std::min(FStep, FRangeMax - FRangeFinish);
        FRangeStart += D;
        FRangeFinish += D;
        UpdateGeometry(L);
        return evChanged;
    }
    default:
        FStatus = st_NONE;
        return evNone;
    }
}

void TEkZoomlerModel::Zoom(double F, double G)
{
    // The ends have crossed, so the range collapses to one step on either side of the old centre.
    // From 40..60 with step 1, F = 55 and G = 45 become 49 and 51.
    if (F > G) {
        const double C = (FRangeStart + FRangeFinish) / 2;
        F = C - FStep;
        G = C + FStep;
    }
    FRangeStart = std::max(FRangeMin, F);
    FRangeFinish = std::min(FRangeMax, G);
}

TEkZoomlerModel::TEvent TEkZoomlerModel::DragTo(int P, int L)
{
    if (FStatus == st_NONE || P == FSliderPos)
        return evNone;
    // Pixels since the previous call, converted to range units.
    const double D = (P - FSliderPos) / Scale(L);
    TEvent Result = evNone;
    switch (FStatus) {
    case st_LEFT:
        // The first grip zooms symmetrically about the centre.
        Zoom(FRangeStart + D, FRangeFinish - D);
        Result = evZooming;
        break;
    case st_RIGHT:
        Zoom(FRangeStart - D, FRangeFinish + D);
        Result = evZooming;
        break;
    default: {
        // Limited only on the side it moves towards: a D of -8 with 5 units left before the
        // minimum shifts by -5. Both ends take the same shift, so scrolling does not zoom.
        const double Shift
            = D < 0 ? std::max(D, FRangeMin - FRangeStart) : std::min(D, FRangeMax - FRangeFinish);
        FRangeStart += Shift;
        FRangeFinish += Shift;
        Result = evScrolling;
        break;
    }
    }
    // Each call handles only the movement since the last one; without this the whole distance
    // would be added again.
    FSliderPos = P;
    UpdateGeometry(L);
    return Result;
}

TEkZoomlerModel::TEvent TEkZoomlerModel::MouseUp()
{
    // Only a drag ends with evChanged, because paging and stepping already returned it from
    // MouseDown.
    const bool Dragging = FStatus != st_NONE;
    FStatus = st_NONE;
    return Dragging ? evChanged : evNone;
}

// --- Widget ---------------------------------------------------------------------------------

namespace
{
// The ruler's thickness across its length, in pixels.
constexpr int cThickness = 21;
} // namespace

TEkZoomler::TEkZoomler(QWidget *parent)
    : QWidget(parent)
{
    resize(200, cThickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Move events are needed without a pressed button too, for the hover cursor and the
    // highlighting.
    setMouseTracking(true);
    connect(&FAutoRepeatTimer, &QTimer::timeout, this, &TEkZoomler::Repeat);
    DoUpdate();
}

TEkZoomler::~TEkZoomler() = default;

void TEkZoomler::DoUpdate()
{
    // While updates are held, neither the slider edges nor the display are refreshed; EndUpdate
    // catches up once the count is back at 0.
    if (FUpdateCount > 0)
        return;
    FModel.UpdateGeometry(Length());
    update();
}

void TEkZoomler::EndUpdate()
{
    // Stops at 0, so a surplus call cannot make the count negative and upset a later hold.
    FUpdateCount = std::max(0, FUpdateCount - 1);
    DoUpdate();
}

// Like the other range setters and ZoomFull, this emits no signal; signals come from mouse
// handling only.
void TEkZoomler::SetRangeMin(double X)
{
    FModel.SetRangeMin(X);
    DoUpdate();
}

void TEkZoomler::SetRangeMax(double X)
{
    FModel.SetRangeMax(X);
    DoUpdate();
}

void TEkZoomler::SetRangeStart(double X)
{
    FModel.SetRangeStart(X);
    DoUpdate();
}

void TEkZoomler::SetRangeFinish(double X)
{
    FModel.SetRangeFinish(X);
    DoUpdate();
}

void TEkZoomler::SetMinMax(double aMin, double aMax)
{
    if (FModel.SetMinMax(aMin, aMax))
        DoUpdate();
}

void TEkZoomler::SetStartFinish(double aStart, double aFinish)
{
    if (FModel.SetStartFinish(aStart, aFinish))
        DoUpdate();
}

void TEkZoomler::ZoomFull()
{
    FModel.ZoomFull();
    DoUpdate();
}

void TEkZoomler::SetOrientation(TOrientation V)
{
    FOrientation = V;
    if (V == orHorizontal)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Qt's own updateGeometry, which tells the layout that the size hint has changed. The slider
    // edges are recomputed by DoUpdate.
    updateGeometry();
    DoUpdate();
}

QSize TEkZoomler::sizeHint() const
{
    return FOrientation == orHorizontal ? QSize(200, cThickness) : QSize(cThickness, 200);
}

QSize TEkZoomler::minimumSizeHint() const
{
    // Room for the two step buttons and the thumb along the ruler.
    return FOrientation == orHorizontal ? QSize(3 * cThickness, cThickness)
                                        : QSize(cThickness, 3 * cThickness);
}

void TEkZoomler::Report(TEkZoomlerModel::TEvent E)
{
    switch (E) {
    case TEkZoomlerModel::evChanged:
        Q_EMIT Changed();
        break;
    case TEkZoomlerModel::evScrolling:
        Q_EMIT Scrolling();
        break;
    case TEkZoomlerModel::evZooming:
        Q_EMIT Zooming();
        break;
    default:
        break;
    }
}

// Shared by the real mouse press and the repeat timer, so a held step button runs the same path as
// a click.
void TEkZoomler::Press(const QPoint &P)
{
    const auto Hit = FModel.HitTest(Along(P), Across(P), Length(), Thickness());
    Report(FModel.MouseDown(Along(P), Hit, Length()));
    if (Hit == TEkZoomlerModel::sc_LEFTMOVE || Hit == TEkZoomlerModel::sc_RIGHTMOVE) {
        FLeftMoving = Hit == TEkZoomlerModel::sc_LEFTMOVE;
        FRightMoving = Hit == TEkZoomlerModel::sc_RIGHTMOVE;
        FMousePos = P;
        // Repeat calls this method while the timer runs; starting it again would bring back the
        // long first delay.
        if (!FAutoRepeatTimer.isActive())
            FAutoRepeatTimer.start(FirstRepeatMs);
    }
    update();
}

void TEkZoomler::Repeat()
{
    FAutoRepeatTimer.setInterval(NextRepeatMs);
    Press(FMousePos);
}

void TEkZoomler::mousePressEvent(QMouseEvent *event)
{
    Press(event->position().toPoint());
}

void TEkZoomler::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint P = event->position().toPoint();
    const auto Hit = FModel.HitTest(Along(P), Across(P), Length(), Thickness());
    if (Hit == TEkZoomlerModel::sc_MOVE)
        setCursor(Qt::OpenHandCursor);
    else if (Hit == TEkZoomlerModel::sc_LEFTSIZE || Hit == TEkZoomlerModel::sc_RIGHTSIZE)
        setCursor(FOrientation == orHorizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    else
        unsetCursor();
    // A drag follows the status set at the press, not the zone now under the mouse, so it
    // continues when the pointer leaves the grip.
    if (FModel.Status() != TEkZoomlerModel::st_NONE) {
        FModel.SetLastHitTest(Hit);
        Report(FModel.DragTo(Along(P), Length()));
        update();
    } else if (Hit != FModel.LastHitTest()) {
        // Mere hovering repaints only when the zone changes.
        FModel.SetLastHitTest(Hit);
        update();
    }
}

void TEkZoomler::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint P = event->position().toPoint();
    // Records the zone under the release point, so the highlight fits the pointer after a drag.
    FModel.SetLastHitTest(FModel.HitTest(Along(P), Across(P), Length(), Thickness()));
    FAutoRepeatTimer.stop();
    FLeftMoving = false;
    FRightMoving = false;
    Report(FModel.MouseUp());
    update();
}

void TEkZoomler::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt's default handler calls mousePressEvent, so a quick second click on a step button still
    // counts as a press.
    QWidget::mouseDoubleClickEvent(event);
    if (!FDblClkEnable)
        return;
    ZoomFull();
    // ZoomFull emits nothing itself, so the change is announced here.
    Q_EMIT Changed();
}

void TEkZoomler::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    FMouseOverControl = true;
    update();
}

void TEkZoomler::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // The last hit zone survives leaving the widget; this flag is what switches the highlight off.
    FMouseOverControl = false;
    update();
}

void TEkZoomler::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    DoUpdate();
}

QColor TEkZoomler::Color(TColorRole Role) const
{
    // An invalid entry means the role is not set and follows the palette. Passing an invalid
    // colour to SetColor therefore restores the palette colour.
    if (FColors[Role].isValid())
        return FColors[Role];
    switch (Role) {
    case crBackgroundGradientStop:
    case crGradientStop:
        return palette().color(QPalette::Light);
    case crFrame:
        return palette().color(QPalette::Dark);
    default:
        return palette().color(QPalette::Button);
    }
}

void TEkZoomler::SetColor(TColorRole Role, const QColor &Value)
{
    if (FColors[Role] == Value)
        return;
    FColors[Role] = Value;
    update();
}

QColor TEkZoomler::HotFrameColor(const QColor &Frame)
{
    // Qt's lightness runs from 0 to 255: 20 of 240 are 21.25 of 255.
    const QColor Hsl = Frame.toHsl();
    // A lightness of 200 becomes 179; anything below 21 ends at 0.
    const int L = qMax(0, Hsl.lightness() - qRound(20 * 255 / 240.0));
    return QColor::fromHsl(Hsl.hslHue(), Hsl.hslSaturation(), L, Frame.alpha()).toRgb();
}

void TEkZoomler::paintEvent(QPaintEvent *)
{
    // Done here as well because DoUpdate may be held back while a repaint still arrives.
    FModel.UpdateGeometry(Length());
    const bool Horizontal = FOrientation == orHorizontal;
    const QPalette &Pal = palette();
    const QColor Border = BorderColor();
    const QColor Frame = FrameColor();
    const QColor GradStart = GradientStartColor();
    const QColor GradStop = GradientStopColor();

    QPainter P(this);
    const QRect R = rect();
    P.setPen(Border);
    P.drawRect(R.adjusted(0, 0, -1, -1));
    const auto Gradient = [&](const QRect &Box, QColor A, QColor B) {
        // Runs across the bar: top to bottom when horizontal, left to right when vertical.
        QLinearGradient G(Box.topLeft(), Horizontal ? Box.bottomLeft() : Box.topRight());
        G.setColorAt(0, A);
        G.setColorAt(1, B);
        P.fillRect(Box, G);
    };
    Gradient(
        R.adjusted(1, 1, -1, -1), BackgroundGradientStartColor(), BackgroundGradientStopColor());

    const auto Face = [&](const QRect &Box, bool Hot, bool Pressed) {
        QColor FrameColor = Frame;
        QColor A = GradStart;
        QColor B = GradStop;
        if (Hot) {
            FrameColor = HotFrameColor(Frame);
        } else {
            // A softer stop colour: 160/255 of the stop and 95/255 of the start.
            B = QColor((GradStop.red() * 160 + GradStart.red() * 95) / 255,
                (GradStop.green() * 160 + GradStart.green() * 95) / 255,
                (GradStop.blue() * 160 + GradStart.blue() * 95) / 255);
        }
        // The raised look runs from the stop to the start colour; a pressed face keeps the
        // opposite order and so looks sunken.
        if (!Pressed)
            std::swap(A, B);
        Gradient(Box.adjusted(1, 1, -1, -1), A, B);
        P.setPen(FrameColor);
        const QRect I = Box.adjusted(0, 0, -1, -1);
        // The four lines leave out the corner pixels, which makes the face look slightly rounded.
        P.drawLine(I.left() + 1, I.top(), I.right() - 1, I.top());
        P.drawLine(I.left() + 1, I.bottom(), I.right() - 1, I.bottom());
        P.drawLine(I.left(), I.top() + 1, I.left(), I.bottom() - 1);
        P.drawLine(I.right(), I.top() + 1, I.right(), I.bottom() - 1);
    };
    const auto Hit = FModel.LastHitTest();
    const bool SliderHot = FMouseOverControl
        && (Hit == TEkZoomlerModel::sc_MOVE || Hit == TEkZoomlerModel::sc_LEFTSIZE
            || Hit == TEkZoomlerModel::sc_RIGHTSIZE);
    const bool Dragging = FModel.Status() != TEkZoomlerModel::st_NONE;
    const int SL = FModel.SliderLeft();
    const int SR = FModel.SliderRight();
    const int W = width();
    const int H = height();
    // Corner points are inclusive in QRect, so SR - 1 is the last slider pixel, matching the
    // half-open zones of HitTest.
    const QRect Slider = Horizontal ? QRect(QPoint(SL, 1), QPoint(SR - 1, H - 2))
                                    : QRect(QPoint(1, SL), QPoint(W - 2, SR - 1));
    const QRect First
        = Horizontal ? QRect(0, 1, ButtonSize, H - 2) : QRect(1, 0, W - 2, ButtonSize);
    const QRect Second = Horizontal ? QRect(W - ButtonSize, 1, ButtonSize, H - 2)
                                    : QRect(1, H - ButtonSize, W - 2, ButtonSize);
    Face(Slider, SliderHot, Dragging);
    Face(First, FMouseOverControl && Hit == TEkZoomlerModel::sc_LEFTMOVE, FLeftMoving);
    Face(Second, FMouseOverControl && Hit == TEkZoomlerModel::sc_RIGHTMOVE, FRightMoving);

    // Grip lines: white with a frame-coloured shadow one pixel right and down.
    for (const int G : { SL + 5, SL + 9, SR - 5, SR - 9 }) {
        if (Horizontal) {
            P.setPen(Qt::white);
            // With a thickness of 21 the line runs from 5 to 15, leaving about a quarter free at
            // either end.
            P.drawLine(G, H / 4, G, H - H / 4 - 1);
            P.setPen(Frame);
            P.drawLine(G + 1, H / 4 + 1, G + 1, H - H / 4);
        } else {
            P.setPen(Qt::white);
            P.drawLine(W / 4, G, W - W / 4 - 1, G);
            P.setPen(Frame);
            P.drawLine(W / 4 + 1, G + 1, W - W / 4, G + 1);
        }
    }
    // Arrows of size 4 pointing away from the bar.
    P.setPen(Qt::NoPen);
    P.setBrush(Pal.color(QPalette::ButtonText));
    const auto Arrow = [&](const QRect &Box, int Dir) {
        // Dir 1 puts the tip two pixels before the centre, towards smaller coordinates, and the
        // base two pixels after it; -1 reverses both.
        const QPoint C = Box.center();
        QPolygon T;
        if (Horizontal)
            T << QPoint(C.x() - 2 * Dir, C.y()) << QPoint(C.x() + 2 * Dir, C.y() - 4)
              << QPoint(C.x() + 2 * Dir, C.y() + 4);
        else
            T << QPoint(C.x(), C.y() - 2 * Dir) << QPoint(C.x() - 4, C.y() + 2 * Dir)
              << QPoint(C.x() + 4, C.y() + 2 * Dir);
        P.drawPolygon(T);
    };
    Arrow(First, 1);
    Arrow(Second, -1);
}
