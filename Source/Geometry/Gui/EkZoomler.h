#pragma once
// The zoom slider: a bar that stands for a value range RangeMin..RangeMax with a
// slider covering the visible part RangeStart..RangeFinish. Moving the slider
// scrolls, pulling one of its grips zooms symmetrically, double-clicking shows
// everything, the step buttons at both ends step with auto-repeat. Views put one
// under (horizontal) and one beside (vertical) a drawing.
//
// TEkZoomlerModel holds the numbers, the slider geometry, the hit test and the mouse
// steps, so they are tested without a display; TEkZoomler is the widget around it.

#include <QColor>
#include <QTimer>
#include <QWidget>

class TEkZoomlerModel
{
public:
    enum THitTest {
        sc_NONE,
        sc_MOVE,
        sc_LEFTSIZE,
        sc_RIGHTSIZE,
        sc_LEFTPAGE,
        sc_RIGHTPAGE,
        sc_LEFTMOVE,
        sc_RIGHTMOVE
    };
    enum TStatus { st_NONE, st_LEFT, st_RIGHT, st_BOTH };
    // What a mouse step asks the widget to report.
    enum TEvent { evNone, evChanged, evScrolling, evZooming };

    double RangeMin() const { return FRangeMin; }
    double RangeMax() const { return FRangeMax; }
    double RangeStart() const { return FRangeStart; }
    double RangeFinish() const { return FRangeFinish; }
    // The smallest distance kept between range values and the step of the buttons.
    double Step() const { return FStep; }
    int SliderLeft() const { return FSliderLeft; }
    int SliderRight() const { return FSliderRight; }
    TStatus Status() const { return FStatus; }
    THitTest LastHitTest() const { return FLastHitTest; }
    void SetLastHitTest(THitTest H) { FLastHitTest = H; }

    // Ignored unless aMin + Step < aMax (likewise start and finish); no clamping
    // against the other pair.
    bool SetMinMax(double aMin, double aMax);
    bool SetStartFinish(double aStart, double aFinish);
    void SetRangeMin(double X);
    void SetRangeMax(double X);
    void SetRangeStart(double X);
    void SetRangeFinish(double X);
    void ZoomFull();

    // The slider ends for a bar of length L (pixels along it). A slider shorter than
    // 30 pixels is drawn 30 long, anchored at the end that moved less.
    void UpdateGeometry(int L);
    // P along the bar, Q across it; L and T the bar's length and thickness.
    THitTest HitTest(int P, int Q, int L, int T) const;

    TEvent MouseDown(int P, THitTest Hit, int L);
    // One drag step to P (nothing when P is the last position).
    TEvent DragTo(int P, int L);
    // Ends a drag; Changed when one was in progress.
    TEvent MouseUp();

private:
    double Scale(int L) const { return (L - 24) / (FRangeMax - FRangeMin); }
    void Zoom(double F, double G);

    double FRangeMin = 1.0;
    double FRangeMax = 100.0;
    double FRangeStart = 30.0;
    double FRangeFinish = 70.0;
    double FStep = 1.0;
    int FSliderLeft = 0;
    int FSliderRight = 0;
    int FSliderPos = 0;
    TStatus FStatus = st_NONE;
    THitTest FLastHitTest = sc_NONE;
};

class TEkZoomler : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double RangeMin READ RangeMin WRITE SetRangeMin)
    Q_PROPERTY(double RangeMax READ RangeMax WRITE SetRangeMax)
    Q_PROPERTY(double RangeStart READ RangeStart WRITE SetRangeStart)
    Q_PROPERTY(double RangeFinish READ RangeFinish WRITE SetRangeFinish)
    Q_PROPERTY(bool DblClkEnable READ DblClkEnable WRITE SetDblClkEnable)
    Q_PROPERTY(QColor BackgroundGradientStartColor READ BackgroundGradientStartColor WRITE
            SetBackgroundGradientStartColor)
    Q_PROPERTY(QColor BackgroundGradientStopColor READ BackgroundGradientStopColor WRITE
            SetBackgroundGradientStopColor)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(QColor GradientStartColor READ GradientStartColor WRITE SetGradientStartColor)
    Q_PROPERTY(QColor GradientStopColor READ GradientStopColor WRITE SetGradientStopColor)

public:
    enum TOrientation { orHorizontal, orVertical };

    explicit TEkZoomler(QWidget *parent = nullptr);
    ~TEkZoomler() override;
    TEkZoomler(const TEkZoomler &) = delete;
    TEkZoomler &operator=(const TEkZoomler &) = delete;

    const TEkZoomlerModel &Model() const { return FModel; }
    double RangeMin() const { return FModel.RangeMin(); }
    double RangeMax() const { return FModel.RangeMax(); }
    double RangeStart() const { return FModel.RangeStart(); }
    double RangeFinish() const { return FModel.RangeFinish(); }
    void SetRangeMin(double X);
    void SetRangeMax(double X);
    void SetRangeStart(double X);
    void SetRangeFinish(double X);
    void SetMinMax(double aMin, double aMax);
    void SetStartFinish(double aStart, double aFinish);
    void ZoomFull();
    bool DblClkEnable() const { return FDblClkEnable; }
    void SetDblClkEnable(bool V) { FDblClkEnable = V; }
    // The colours of the bar. Until set, each follows the system colour it starts as:
    // button face (background start, border, gradient start), button highlight
    // (background stop, gradient stop) and button shadow (frame).
    enum TColorRole {
        crBackgroundGradientStart,
        crBackgroundGradientStop,
        crBorder,
        crFrame,
        crGradientStart,
        crGradientStop,
        crCount
    };
    QColor Color(TColorRole Role) const;
    void SetColor(TColorRole Role, const QColor &Value);
    QColor BackgroundGradientStartColor() const { return Color(crBackgroundGradientStart); }
    QColor BackgroundGradientStopColor() const { return Color(crBackgroundGradientStop); }
    QColor BorderColor() const { return Color(crBorder); }
    QColor FrameColor() const { return Color(crFrame); }
    QColor GradientStartColor() const { return Color(crGradientStart); }
    QColor GradientStopColor() const { return Color(crGradientStop); }
    void SetBackgroundGradientStartColor(const QColor &V)
    {
        SetColor(crBackgroundGradientStart, V);
    }
    void SetBackgroundGradientStopColor(const QColor &V) { SetColor(crBackgroundGradientStop, V); }
    void SetBorderColor(const QColor &V) { SetColor(crBorder, V); }
    void SetFrameColor(const QColor &V) { SetColor(crFrame, V); }
    void SetGradientStartColor(const QColor &V) { SetColor(crGradientStart, V); }
    void SetGradientStopColor(const QColor &V) { SetColor(crGradientStop, V); }
    // A hot face's frame: the frame colour with its luminance lowered by 20 on the scale
    // of 0 to 240.
    static QColor HotFrameColor(const QColor &Frame);
    TOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TOrientation V);
    // A ruler keeps its thickness in a layout and takes the length it is given.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // The auto-repeat timer of the step buttons (500 ms, then 50 ms).
    const QTimer &AutoRepeatTimer() const { return FAutoRepeatTimer; }

Q_SIGNALS:
    // After a step or page click, a double-click zoom, and at the end of a drag.
    void Changed();
    // While the slider body is dragged.
    void Scrolling();
    // While a grip is dragged.
    void Zooming();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int Along(const QPoint &P) const { return FOrientation == orHorizontal ? P.x() : P.y(); }
    int Across(const QPoint &P) const { return FOrientation == orHorizontal ? P.y() : P.x(); }
    int Length() const { return FOrientation == orHorizontal ? width() : height(); }
    int Thickness() const { return FOrientation == orHorizontal ? height() : width(); }
    void DoUpdate();
    void Press(const QPoint &P);
    void Report(TEkZoomlerModel::TEvent E);
    void Repeat();

    TEkZoomlerModel FModel;
    TOrientation FOrientation = orHorizontal;
    bool FDblClkEnable = true;
    bool FLeftMoving = false;
    bool FRightMoving = false;
    bool FMouseOverControl = false;
    QPoint FMousePos;
    QTimer FAutoRepeatTimer;
    int FUpdateCount = 0;
    QColor FColors[crCount]; // invalid: the system colour
};
