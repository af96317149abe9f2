#pragma once
// A tilted aggregate with its positions: one tool bar button a position, captioned with
// its place and edge number ("T12 D1", "T12", or the position's index when it has
// neither), that makes it the active one, and one place frame a position of which
// only the active one is shown. Buttons are never removed; one left over after the
// aggregate lost positions is hidden and disabled until its position exists again, so
// it never addresses a missing position. Caption, enabled flag and head number go with
// the positions on "Allgemein", the unit's other data on "Sonstiges", its pictures on "Visualisierung";
// every page change shows the current values.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Editor/Gui/RCfgEditFacetFrames.h"

#include <vector>

class IStateSubStructure;
class QLabel;
class QTabWidget;
class TFrCfgDrawing;
class QToolBar;
class QToolButton;
class QVBoxLayout;

class TFrCfgEditTiltedAggregate : public TFrEditMultiFrame, public virtual INotifyStateChange
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgEditTiltedAggregate(QWidget *AOwner = nullptr);

    // Place frames are bound to the positions, not to the aggregate.
    void AddSubFrame(TFrEditBaseFrame *Frame) override;
    void DataChanged() override;
    void UpdateControls() override;
    void LoadData() override;
    void ClearData() override;
    // The place frames first: a position's data belongs to the aggregate's.
    void SaveData() override;
    void StateChanged(IInterface *Sender) override;

    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    QToolButton *Button(int Index) const { return FButtons.at(static_cast<size_t>(Index)); }
    // Position 0's frame, then those created for positions 1 and up.
    int PlaceFrameCount() const { return 1 + static_cast<int>(FPlaceFrames.size()); }
    TFrCfgEditAggToolPlace *PlaceFrame(int Index) const;

private:
    int PositionCount() const;
    void UpdatePlaceFrames();
    void UpdateStateActions();
    void SelectPosition(int Position);
    QString PositionButtonCaption(int Position) const;
    void WatchPlaceNumbers(TFrCfgEditAggToolPlace *Frame);

    IStateSubStructure *FSubStructure = nullptr;
    QTabWidget *FPages = nullptr;
    TFrCfgDrawing *FDrawing = nullptr;
    QToolBar *FToolBar = nullptr;
    QVBoxLayout *FPlaceLayout = nullptr;
    TFrCfgEditAggToolPlace *FPlace0 = nullptr;
    std::vector<TFrCfgEditAggToolPlace *> FPlaceFrames;
    std::vector<QToolButton *> FButtons;
};
