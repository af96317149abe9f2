#pragma once
// Button panels that choose a reference point: TRegionPanel, 3 x 3 buttons for the
// position in the plane (column, row), and TRefZPanel, 1 x 3 buttons for the height
// (top, centre, bottom). Neighbouring buttons share their one-pixel border.

#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QToolButton;

class TCustomRegionPanel : public QWidget
{
    Q_OBJECT
public:
    // The button rectangles for a wanted size: Width and Height come back as the size
    // the panel takes (unchanged when Aligned). Columns is 3 for the region panel, 1 for
    // the height panel (whose buttons take the full width).
    static std::vector<QRect> LayoutButtons(int Columns, int &Width, int &Height, bool Aligned);
    // The 48 x 48 sheet of the nine 16 x 16 button pictures (column c, row r at 16 c, 16 r).
    static QPixmap PictureSheet();
    // The button at column X, row Y (none where the panel has no button).
    QToolButton *Button(int X, int Y) const;

    void SetHints(const QStringList &Hints);
    bool Aligned() const { return FAligned; }
    void SetAligned(bool Value) { FAligned = Value; }

Q_SIGNALS:
    void RegionClicked(int X, int Y);
    void RegionRightClicked(int X, int Y);

protected:
    TCustomRegionPanel(int Columns, QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;
    void Choose(int X, int Y);

    int FFocusedButtonX = 0;
    int FFocusedButtonY = 0;

private:
    int FColumns;
    bool FAligned = false;
    bool FLayingOut = false;
    std::vector<QToolButton *> FButtons; // column * 3 + row
    QButtonGroup *FGroup;
};

class TRegionPanel : public TCustomRegionPanel
{
    Q_OBJECT
public:
    explicit TRegionPanel(QWidget *parent = nullptr);
    int RegionX() const { return FFocusedButtonX; }
    int RegionY() const { return FFocusedButtonY; }
    // 0 to 2.
    void SetRegionX(int Value);
    void SetRegionY(int Value);
};

class TRefZPanel : public TCustomRegionPanel
{
    Q_OBJECT
public:
    explicit TRefZPanel(QWidget *parent = nullptr);
    int RefZ() const { return FFocusedButtonY; }
    // 0 top, 1 centre, 2 bottom.
    void SetRefZ(int Value);
};
