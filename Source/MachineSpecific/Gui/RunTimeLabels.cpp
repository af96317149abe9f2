#include "MachineSpecific/Gui/RunTimeLabels.h"

#include "Joblist/OvRunData.h"

TRunTimeLabels::TRunTimeLabels(TRunData &RunData, const std::array<QLabel *, cTables> &Labels)
    : FRunData(RunData)
{
    for (int t = 1; t <= cTables; ++t) {
        FLabels[size_t(t - 1)] = Labels[size_t(t - 1)];
        Show(t);
    }
    FListener = FRunData.AddListener([this](int Table) { Show(Table); });
}

TRunTimeLabels::~TRunTimeLabels()
{
    FRunData.RemoveListener(FListener);
}

void TRunTimeLabels::Show(int Table)
{
    if (Table < 1 || Table > cTables)
        return;
    if (QLabel *label = FLabels[size_t(Table - 1)])
        label->setText(FRunData.RunTime(Table));
}

std::unique_ptr<TRunTimeLabels> BindRunTimeLabels(TRunData *RunData, const std::array<TSoftkeyLedParts, 4> &Parts)
{
    if (!RunData)
        return nullptr;
    return std::make_unique<TRunTimeLabels>(*RunData,
        std::array<QLabel *, 4> { Parts[0].Runtime, Parts[1].Runtime, Parts[2].Runtime, Parts[3].Runtime });
}
