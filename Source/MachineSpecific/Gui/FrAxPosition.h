#pragma once
// Axis positions: one row per display slot (name, unit, machine position; the extended
// row adds the workpiece position and the distance to go). A row is visible while its
// slot shows an axis (the extended row: one that is no change axis), so the five rows of
// the position frame collapse to the axes configured for display.

#include "MachineSpecific/Gui/FrData.h"

#include <QPointer>

#include <array>

class QLabel;
class TScreenDataSets;
class TScreenFieldLink;

class TFrSingleAxPos : public TFrData
{
    Q_OBJECT
public:
    // Slot: the display position (the frame's tag).
    TFrSingleAxPos(int Slot, QWidget *Parent = nullptr);
    int Slot() const { return FSlot; }
    void SetDataSets(TScreenDataSets *Value) { FSets = Value; }
    QLabel *NameLabel() const { return FName; }
    QLabel *MksLabel() const { return FMks; }
    // Whether the row should show, from its slot's binding.
    virtual bool RowWanted() const;

protected:
    bool Connect() override;
    bool Disconnect() override;
    void AddValue(QLabel *&Label, TScreenFieldLink *&Link, const char *Field, int Width);
    void UpdateVisibility();
    QPointer<TScreenDataSets> FSets;

private:
    void BindLinks(bool On);
    int FSlot;
    QLabel *FName = nullptr, *FUnit = nullptr, *FMks = nullptr;
    std::array<TScreenFieldLink *, 5> FLinks {};
    int FLinkCount = 0;
    QMetaObject::Connection FRebound;
};

class TFrSingleAxPosEx : public TFrSingleAxPos
{
    Q_OBJECT
public:
    TFrSingleAxPosEx(int Slot, QWidget *Parent = nullptr);
    QLabel *ActLabel() const { return FAct; }
    QLabel *DistLabel() const { return FDist; }
    bool RowWanted() const override;

private:
    QLabel *FAct = nullptr, *FDist = nullptr;
    TScreenFieldLink *FActLink = nullptr, *FDistLink = nullptr;
};

class TFrAxPosition : public TFrData
{
    Q_OBJECT
public:
    static constexpr int cRows = 5;
    explicit TFrAxPosition(QWidget *Parent = nullptr);
    void SetDataSets(TScreenDataSets *Value);
    TFrSingleAxPosEx *Row(int Slot) const { return FRows.at(size_t(Slot - 1)); }
    // Rows shown now (not hidden by their binding).
    int VisibleRows() const;

private:
    std::array<TFrSingleAxPosEx *, cRows> FRows {};
};
