/*
 * Holds the state of the machine's axes and the order in which they are displayed. Axes stay at
 * fixed 1-based places, while a separate order table says which axis each display slot shows, with
 * 0 for none. ReloadData creates the axes from the machine on first use and then matches them by
 * name. Changes that affect the display go through Rebind, which tells the listener once, after
 * the outermost update block has ended.
 */
#include "MachineSpecific/OvAxisDataTypes.h"

#include "Common/EkCommon.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"

// Slots 1 to 6 have letters, slot 7 and above use their number, so 7 gives "7"; below 1 the name
// is empty.
QString DefaultAxisName(int Slot)
{
    static const char *names[] = {"X", "Y", "Z", "C", "B", "Q"};
    if (Slot < 1)
        return {};
    return Slot <= 6 ? QString::fromLatin1(names[Slot - 1]) : QString::number(Slot);
}

TdmAxisData::TdmAxisData()
{
    MachineHandler().AddClient(static_cast<INotifyMachineChanged *>(this));
}

// Machine changes are cut off first, so none arrives during the teardown. Dropping the axes can
// still call OnRebind and OnAxisCount, so their targets must be alive.
TdmAxisData::~TdmAxisData()
{
    MachineHandler().RemoveClient(static_cast<INotifyMachineChanged *>(this));
    SetMachine(nullptr);
    SetAxisCount(0);
}

void TdmAxisData::SetMachine(IMachine *Machine)
{
    if (Machine == FMachine)
        return;
    SetNotifyRegistration(FMachine, static_cast<INotifyMachine *>(this), false);
    FMachine = Machine;
    SetNotifyRegistration(FMachine, static_cast<INotifyMachine *>(this), true);
}

void TdmAxisData::SetAxisCount(int Count)
{
    if (Count < 0)
        throw EAssertionFailed(QStringLiteral("OvAxisDataTypes.cpp"), __LINE__);
    const int old = AxisCount();
    if (Count == old)
        return;
    // Shrinking destroys the surplus axes, so pointers from DisplayAxis must be fetched again
    // after OnRebind. The display order goes back to 1, 2, 3 and so on for all slots, including
    // those of axes that are kept.
    FAxis.resize(size_t(Count));
    FDisplayOrder.resize(size_t(Count));
    for (int k = 0; k < Count; ++k)
        FDisplayOrder[size_t(k)] = k + 1;
    BeginUpdate();
    // Only the added places get new objects: going from 3 to 5 creates "C" and "B". The update
    // block holds back OnRebind until none of the places is null.
    for (int k = old + 1; k <= Count; ++k)
        FAxis[size_t(k - 1)] = std::make_unique<TAxisStateData>(DefaultAxisName(k));
    FNeedsReMapAxes = true;
    EndUpdate();
    if (OnAxisCount)
        OnAxisCount(Count);
}

TAxisStateData &TdmAxisData::Axis(int Index)
{
    if (Index < 1 || Index > AxisCount())
        throw EAssertionFailed(QStringLiteral("OvAxisDataTypes.cpp"), __LINE__);
    return *FAxis[size_t(Index - 1)];
}

int TdmAxisData::DisplayOrder(int Index) const
{
    return Index < 1 || Index > int(FDisplayOrder.size()) ? 0 : FDisplayOrder[size_t(Index - 1)];
}

void TdmAxisData::SetDisplayOrder(int Index, int Value)
{
    if (Index < 1 || Index > int(FDisplayOrder.size()) || FDisplayOrder[size_t(Index - 1)] == Value)
        return;
    FDisplayOrder[size_t(Index - 1)] = Value;
    Rebind();
}

TAxisStateData *TdmAxisData::DisplayAxis(int Index)
{
    const int a = DisplayOrder(Index);
    // An order entry of 0 or beyond the axis count gives null, where Axis would throw.
    return a >= 1 && a <= AxisCount() ? FAxis[size_t(a - 1)].get() : nullptr;
}

void TdmAxisData::EndUpdate()
{
    // A surplus EndUpdate does nothing, as the count never falls below 0.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FNeedsReMapAxes)
        Rebind();
}

void TdmAxisData::Rebind()
{
    if (FUpdateCount > 0) {
        FNeedsReMapAxes = true;
        return;
    }
    // The flag is cleared before the callback, so a request made during it is not lost.
    FNeedsReMapAxes = false;
    ++FRebindCount;
    if (OnRebind)
        OnRebind();
}

void TdmAxisData::ReloadData()
{
    // Axes are created only while there are none; later calls keep the existing names and units
    // and just remap. The machine counts its axes from 0, this class from 1.
    if (FMachine && AxisCount() == 0) {
        const int n = FMachine->GetAxisCount();
        SetAxisCount(n);
        for (int i = 1; i <= n; ++i) {
            IMachineAxis *axis = FMachine->GetAxis(i - 1);
            if (!axis)
                continue;
            Axis(i).SetDisplayName(axis->GetDisplayName());
            Axis(i).SetAxUnit(axis->GetIsRot() ? QStringLiteral("°") : QStringLiteral("mm"));
        }
    }
    RemapAxNames();
}

// Finds each configured axis among the stored ones by display name and enters its place in the
// order table. With X, Y, Z stored and the machine reporting X, Z, Y, the order becomes 1, 3, 2. A
// name without a match leaves its slot unchanged.
void TdmAxisData::RemapAxNames()
{
    BeginUpdate();
    const int configured = FMachine ? FMachine->GetAxisCount() : 0;
    for (int m = 1; m <= configured && m <= AxisCount(); ++m) {
        IMachineAxis *axis = FMachine->GetAxis(m - 1);
        if (!axis)
            continue;
        const QString name = axis->GetDisplayName();
        for (int v = 1; v <= AxisCount(); ++v) {
            // Letters a to z without case; everything else exactly.
            const QString have = Axis(v).DisplayName();
            bool same = have.size() == name.size();
            for (int c = 0; same && c < have.size(); ++c) {
                const QChar a = have[c], b = name[c];
                same = a == b || (a.unicode() < 128 && b.unicode() < 128 && a.toLower() == b.toLower());
            }
            if (same) {
                if (FDisplayOrder[size_t(m - 1)] != v) {
                    FDisplayOrder[size_t(m - 1)] = v;
                    FNeedsReMapAxes = true;
                }
                Axis(v).SetIsChgAxis(axis->GetIsChgAxis());
                break;
            }
        }
    }
    // Slots beyond the configured axes are emptied, so without a machine all of them show nothing.
    for (int s = configured + 1; s <= AxisCount(); ++s)
        if (FDisplayOrder[size_t(s - 1)] != 0) {
            FDisplayOrder[size_t(s - 1)] = 0;
            FNeedsReMapAxes = true;
        }
    EndUpdate();
}
