#pragma once
// A status-bar label for a long text (a notice naming folders): it asks for the room of
// its whole text but takes less when the window is narrower, showing the text shortened
// in the middle; the whole text stays in its tool tip. A window never grows past the
// screen for it.

#include <QLabel>

class TCfgElidedLabel : public QLabel
{
public:
    explicit TCfgElidedLabel(QWidget *Parent = nullptr);

    // Sets the text and the tool tip.
    void SetWholeText(const QString &Text);
    // The width asked for even with a shorter text (a pane's default width).
    void SetPreferredWidth(int Width) { FPreferredWidth = Width; updateGeometry(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    int FPreferredWidth = 0;
};
