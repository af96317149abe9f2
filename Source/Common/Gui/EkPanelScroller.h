#pragma once
// A panel that scrolls one wide control sideways with a pair of arrow buttons in one of
// its corners (the pages of the palettes use it). The arrows show only while there is
// something to scroll; then they have a column of their own beside the control, which
// never lies under them (they covered the last button), and scrolled to its end the
// control's last pixel stands beside them.

#include <QPointer>
#include <QWidget>

class QToolButton;

enum TCorner { cnTopLeft, cnTopRight, cnBottomLeft, cnBottomRight };

class TPanelScroller : public QWidget
{
    Q_OBJECT
public:
    explicit TPanelScroller(QWidget *parent = nullptr);

    QWidget *Control() const { return FControl; }
    // Takes the control over (its previous parent gets back a control handed on).
    void SetControl(QWidget *Value);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    int Increment() const { return FIncrement; }
    TCorner Corner() const { return FCorner; }
    void SetMin(int Value);
    void SetMax(int Value);
    void SetPosition(int Value);
    void SetIncrement(int Value) { FIncrement = Value; }
    void SetCorner(TCorner Value);
    bool ArrowsVisible() const;
    // The width the control is seen in: the panel's, less the arrows' column while they
    // show.
    int ViewWidth() const;
    // The width of the arrows' column.
    static int ArrowsWidth();

    QToolButton *LeftArrow() const { return FLeft; }
    QToolButton *RightArrow() const { return FRight; }

    // As high as the control, so that a layout gives it room; narrow, the arrows scroll.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The width the control is seen in changed (the panel was resized, or the arrows came
    // or went).
    void ViewResized();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateRange();
    void PlaceArrows();
    void UpdateArrows();
    // The view's place: the panel, less the arrows' column while they show.
    void PlaceView();

    QPointer<QWidget> FControl;
    QPointer<QWidget> FCtlParent;
    QToolButton *FLeft;
    QToolButton *FRight;
    QWidget *FView; // clips the control
    TCorner FCorner = cnTopLeft;
    int FIncrement = 1;
    int FMin = 0;
    int FMax = 0;
    int FPosition = 0;
};
