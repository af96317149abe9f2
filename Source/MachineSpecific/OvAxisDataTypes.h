#pragma once
// The axes of the control as observable objects, and the module that keeps them in the
// machine configuration's order: display slot m shows the control axis named like the
// configuration's axis m (letters compared without case), whatever order the control
// reports. Without a control the axes come from the configuration.

#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "MachineSpecific/OvObjectData.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IMachine;

class TAxisStateData : public TObjectData
{
public:
    explicit TAxisStateData(const QString &Name)
        : FDisplayName(Name)
    {
    }
    double ActPos() const { return FActPos; }
    void SetActPos(double V) { Store(FActPos, V); }
    double CmdPos() const { return FCmdPos; }
    void SetCmdPos(double V) { Store(FCmdPos, V); }
    double DistToGo() const { return FDistToGo; }
    void SetDistToGo(double V) { Store(FDistToGo, V); }
    double MKSPos() const { return FMKSPos; }
    void SetMKSPos(double V) { Store(FMKSPos, V); }
    const QString &DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString &V) { Store(FDisplayName, V); }
    const QString &AxUnit() const { return FAxUnit; }
    void SetAxUnit(const QString &V) { Store(FAxUnit, V); }
    bool IsChgAxis() const { return FIsChgAxis; }
    void SetIsChgAxis(bool V) { FIsChgAxis = V; }

private:
    double FActPos = 0, FCmdPos = 0, FDistToGo = 0, FMKSPos = 0;
    QString FDisplayName, FAxUnit;
    bool FIsChgAxis = false;
};

// "X" "Y" "Z" "C" "B" "Q" for slots 1..6, the number above, empty below 1.
QString DefaultAxisName(int Slot);

// Follows the current machine: registered with the machine handler for its whole life,
// and with the current machine for its data changes (which reload the axes).
class TdmAxisData : public virtual INotifyMachine, public virtual INotifyMachineChanged
{
public:
    static constexpr int SlotCount = 8;

    TdmAxisData();
    ~TdmAxisData() override;
    TdmAxisData(const TdmAxisData &) = delete;
    TdmAxisData &operator=(const TdmAxisData &) = delete;

    // Another machine became current: the registration moves to it.
    void MachineChanged(IMachine *Machine) override { SetMachine(Machine); }
    // The current machine's data changed.
    void MachineDataChanged(IInterface *) override { ReloadData(); }

    int AxisCount() const { return int(FAxis.size()); }
    // New axes get the default names of their slots; removed ones are freed.
    void SetAxisCount(int Count);
    // 1-based; raises EAssertionFailed outside 1..AxisCount.
    TAxisStateData &Axis(int Index);
    // The axis number shown in display slot Index (1-based), 0 for none.
    int DisplayOrder(int Index) const;
    void SetDisplayOrder(int Index, int Value);
    TAxisStateData *DisplayAxis(int Index);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    void SetMachine(IMachine *Machine);
    // Without a count from the control: the configuration's axes ("mm", or "°" for
    // rotary ones); then the names are matched.
    void ReloadData();
    void RemapAxNames();

    // Told after every rebinding of the slots, and after every change of the count.
    std::function<void()> OnRebind;
    std::function<void(int Count)> OnAxisCount;
    int RebindCount() const { return FRebindCount; }

private:
    void Rebind();
    std::vector<std::unique_ptr<TAxisStateData>> FAxis;
    std::vector<int> FDisplayOrder;
    IMachine *FMachine = nullptr;
    int FUpdateCount = 0;
    bool FNeedsReMapAxes = false;
    int FRebindCount = 0;
};
