#pragma once
// A read-only text view of an NC program with a line-number gutter: numbers followed by
// ":", breakpoints toggled by a click into the gutter and the line being executed
// marked in the gutter and highlighted across the view.

#include <QPlainTextEdit>
#include <QSet>
#include <functional>

class TNcCodeView : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int GutterWidth = 60;

    explicit TNcCodeView(QWidget *parent = nullptr);

    // 0-based line index of the highlighted line, -1 for none; the view scrolls to it.
    int ActiveLine() const { return FActiveLine; }
    void SetActiveLine(int Index);
    bool BreakPoint(int Index) const { return FBreakPoints.contains(Index); }
    // Toggles the mark and answers its new state.
    bool ToggleBreakPoint(int Index);
    void ClearBreakPoints();
    // The 0-based line index at a point of the gutter, -1 below the last line.
    int LineAtGutterY(int Y) const;
    // The line's rectangle in view coordinates (its gutter row at the same height).
    QRectF LineRect(int Index) const;
    QWidget *Gutter() const { return FGutter; }

    // A click into the gutter on a line (0-based index).
    std::function<void(int Index)> OnGutterClick;

    void PaintGutter(QPaintEvent *event);
    void GutterPressed(int Y);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateGutter(const QRect &Rect, int Dy);

    QWidget *FGutter;
    QSet<int> FBreakPoints;
    int FActiveLine = -1;
};
