#pragma once
// The data sets the operator screens bind to: one per machine-state object of the
// machine-state module (general state, alarms, program, actual and commanded state) and
// one per axis display slot, whose row is the axis the slot shows (none: the set is
// empty, so the rows bound to it hide). The slots follow the axis module's rebinding.
// The sets hook the objects' change notifications while they exist.

#include "MachineSpecific/OvObjectDataSet.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>

class TdmSinumerik;
class TdmAxisData;
class TAxisStateData;

// The machine-state objects report to one observer each: every screen of the same modules
// shares one set of data sets (kept while a screen holds it).
class TScreenDataSets;
std::shared_ptr<TScreenDataSets> SharedScreenDataSets(TdmSinumerik *State, TdmAxisData *Axes);

class TScreenDataSets : public QObject
{
    Q_OBJECT
public:
    static constexpr int cAxisSlots = 8;
    // Either module may be missing: its sets stay empty.
    TScreenDataSets(TdmSinumerik *State, TdmAxisData *Axes, QObject *Parent = nullptr);
    ~TScreenDataSets() override;

    TObjectDataSet *GeneralState() { return &FGeneralState; }
    TObjectDataSet *Alarm() { return &FAlarm; }
    TObjectDataSet *ProgramInfo() { return &FProgramInfo; }
    TObjectDataSet *ActState() { return &FActState; }
    TObjectDataSet *CmdState() { return &FCmdState; }
    // Display slot 1..8; null outside.
    TObjectDataSet *Axis(int Slot);
    TdmAxisData *AxisData() const { return FAxes; }
    // The axis shown in a slot, null for none.
    TAxisStateData *SlotAxis(int Slot) const;

Q_SIGNALS:
    // The slots were bound anew (axes counted, renamed or reordered).
    void AxesRebound();

private:
    void RebindAxes();
    void HookAllAxes(bool On);
    TdmSinumerik *FState;
    TdmAxisData *FAxes;
    TObjectDataSet FGeneralState, FAlarm, FProgramInfo, FActState, FCmdState;
    TObjectDataWrapper FGeneralWrapper, FAlarmWrapper, FProgramWrapper, FActWrapper, FCmdWrapper;
    std::array<std::unique_ptr<TObjectDataSet>, cAxisSlots> FAxisSets;
    std::function<void()> FPreviousRebind;
};
