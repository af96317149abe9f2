#pragma once
// The frame of a drilling row: its alignment (direction and where the row starts), the
// start value and its reference, the grid, the margin or the count, three extra
// positions across the row, the depth, the drill, and for the horizontal row the side,
// rotation and slope, and mirroring.

#include "Editor/RItemFrameTable.h"

#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <array>

class TItemLochreihe;
class TFrItmDrillingBase;

class TFrItemDrillingRow : public TFrItemTable
{
    Q_OBJECT
public:
    TFrItemDrillingRow(QWidget *parent, bool Horizontal);

    QToolButton *AlignButton(int Tag) const { return FAlign.at(size_t(Tag)); }
    QToolButton *StartButton(int Type) const { return FStartRef.at(size_t(Type)); }
    // Position 1..3, type 0..2.
    QToolButton *PosButton(int Pos, int Type) const { return FPosRef.at(size_t((Pos - 1) * 3 + Type)); }
    QRadioButton *MarginRadio() const { return FMarginRadio; }
    QRadioButton *CountRadio() const { return FCountRadio; }
    QLineEdit *StartEdit() const { return FStart; }

    void Align(int Tag);
    void StartRef(int Type);
    void PosRef(int Tag);

protected:
    void AttachItem() override;
    void DetachItem() override;
    void ItemChanged() override;

private:
    TItemLochreihe *Row() const;
    void Refresh();
    // Each row across the axis: its field enabled while it is switched on, and where its
    // bores lie.
    void ShowRowPlaces();

    bool FHorizontal;
    int FDirection = -1;
    std::array<QToolButton *, 6> FAlign {};
    std::array<QToolButton *, 3> FStartRef {};
    std::array<QToolButton *, 9> FPosRef {};
    std::array<QLineEdit *, 3> FPosEdit {};
    std::array<QLabel *, 3> FPosAt {};
    QLineEdit *FStart;
    QLineEdit *FGrid;
    QLineEdit *FMargin;
    QLineEdit *FCount;
    QRadioButton *FMarginRadio;
    QRadioButton *FCountRadio;
    std::vector<TFrItmDrillingBase *> FDrillingFrames;
    TFrItmToolSelect *FTool;
    bool FRefreshing = false;
};
