#pragma once
// A saw aggregate with two positions: two position buttons captioned by the place they
// select ("T12 D1"), each position's place frame shown while it is the active one, and
// the unit's other data on "Sonstiges", its pictures on "Visualisierung";
// every page change shows the current values.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

class IStateSubStructure;
class QAction;
class QTabWidget;
class TFrCfgDrawing;
class TFrCfgEditAggToolPlace;

class TFrCfgEditStateSawAggregate : public TFrEditMultiFrame, public virtual INotifyStateChange
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrCfgEditStateSawAggregate(QWidget *AOwner = nullptr);

    // The place frames are bound to the positions, not to the aggregate.
    void AddSubFrame(TFrEditBaseFrame *Frame) override;
    void DataChanged() override;
    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;
    void StateChanged(IInterface *Sender) override;
    // The help number of the active page.
    int HelpContext() const override;

    QTabWidget *PageControl() const { return FPages; }
    QAction *StateAction(int Index) const { return FActState[Index]; }
    TFrCfgEditAggToolPlace *PlaceFrame(int Index) const { return FPlace[Index]; }
    // The picture index of a position's button (-1: none).
    int StateImageIndex(int Index) const;
    void UpdateStateActions();

private:
    void UpdatePlaceVisibility();

    IStateSubStructure *FSubStructure = nullptr;
    QTabWidget *FPages = nullptr;
    QAction *FActState[2] = {};
    TFrCfgEditAggToolPlace *FPlace[2] = {};
    TFrCfgDrawing *FDrawing = nullptr;
};
