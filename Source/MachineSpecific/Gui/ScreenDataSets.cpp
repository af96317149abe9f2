#include "MachineSpecific/Gui/ScreenDataSets.h"

#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/OvSinumerikTypes.h"

#include <vector>

namespace
{
// The mode panel colours by the mode's number, which the general fields leave out.
QList<TObjectDataField> ScreenGeneralStateFields()
{
    QList<TObjectDataField> fields = GeneralStateFields();
    fields.append({ QStringLiteral("OperatingModeInt"),
        [](TObjectData &O) { return QVariant(static_cast<TGeneralStateData &>(O).OperatingModeInt()); }, {} });
    return fields;
}
} // namespace

std::shared_ptr<TScreenDataSets> SharedScreenDataSets(TdmSinumerik *State, TdmAxisData *Axes)
{
    struct TShared {
        TdmSinumerik *State;
        TdmAxisData *Axes;
        std::weak_ptr<TScreenDataSets> Sets;
    };
    static std::vector<TShared> shared;
    std::erase_if(shared, [](const TShared &S) { return S.Sets.expired(); });
    for (const TShared &s : shared)
        if (s.State == State && s.Axes == Axes)
            return s.Sets.lock();
    auto sets = std::make_shared<TScreenDataSets>(State, Axes);
    shared.push_back({ State, Axes, sets });
    return sets;
}

TScreenDataSets::TScreenDataSets(TdmSinumerik *State, TdmAxisData *Axes, QObject *Parent)
    : QObject(Parent)
    , FState(State)
    , FAxes(Axes)
    , FGeneralState(ScreenGeneralStateFields())
    , FAlarm(AlarmFields())
    , FProgramInfo(ProgramFields())
    , FActState(StateFields())
    , FCmdState(StateFields())
{
    const auto bind = [](TObjectDataWrapper &W, TObjectDataSet &S, TObjectData &O) {
        W.SetDataSet(&S);
        W.SetObjectData(&O);
    };
    if (FState) {
        bind(FGeneralWrapper, FGeneralState, FState->GeneralState());
        bind(FAlarmWrapper, FAlarm, FState->Alarm());
        bind(FProgramWrapper, FProgramInfo, FState->ProgramInfo());
        bind(FActWrapper, FActState, FState->ActState());
        bind(FCmdWrapper, FCmdState, FState->CmdState());
    }
    for (auto &set : FAxisSets)
        set = std::make_unique<TObjectDataSet>(AxisStateFields());
    if (FAxes) {
        FPreviousRebind = FAxes->OnRebind;
        FAxes->OnRebind = [this] {
            if (FPreviousRebind)
                FPreviousRebind();
            RebindAxes();
        };
        RebindAxes();
    }
}

TScreenDataSets::~TScreenDataSets()
{
    if (FAxes) {
        FAxes->OnRebind = FPreviousRebind;
        HookAllAxes(false);
    }
}

TObjectDataSet *TScreenDataSets::Axis(int Slot)
{
    return Slot >= 1 && Slot <= cAxisSlots ? FAxisSets[size_t(Slot - 1)].get() : nullptr;
}

TAxisStateData *TScreenDataSets::SlotAxis(int Slot) const
{
    return FAxes && Slot >= 1 && Slot <= cAxisSlots ? FAxes->DisplayAxis(Slot) : nullptr;
}

void TScreenDataSets::HookAllAxes(bool On)
{
    // Axes the module freed are gone with their hooks; the existing ones report to the
    // slots that show them.
    for (int a = 1; a <= FAxes->AxisCount(); ++a) {
        TAxisStateData *axis = &FAxes->Axis(a);
        if (On)
            axis->OnChange = [this](TObjectData *Sender) {
                for (auto &set : FAxisSets)
                    set->ObjectDataChange(Sender);
            };
        else
            axis->OnChange = nullptr;
    }
}

void TScreenDataSets::RebindAxes()
{
    // The rows may name axes the module has freed: they are only compared, never read.
    for (int slot = 1; slot <= cAxisSlots; ++slot) {
        TObjectDataSet &set = *FAxisSets[size_t(slot - 1)];
        TAxisStateData *axis = SlotAxis(slot);
        if (set.Count() == 1 && set.Item(0) == axis)
            continue;
        while (set.Count() > 0)
            set.Remove(set.Item(0));
        if (axis)
            set.Add(axis);
    }
    HookAllAxes(true);
    Q_EMIT AxesRebound();
}
