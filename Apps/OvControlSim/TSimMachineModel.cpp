#include "TSimMachineModel.h"

#include "TSimDhStorage.h"
#include "TSimVariableStore.h"

#include <QRegularExpression>

#include <algorithm>

TSimMachineModel::TSimMachineModel(TSimVariableStore &store, const TSimDhStorage &storage, int tableCount,
                                   QString mainProgPrefix, TSimMachineTiming timing, QObject *parent)
    : QObject(parent), FStore(store), FStorage(storage), FMainProgPrefix(std::move(mainProgPrefix)),
      FTiming(timing), FTables(static_cast<size_t>(std::clamp(tableCount, 0, MaxTables)))
{
    FScan.setInterval(std::max(1, FTiming.ScanMs));
    FScan.callOnTimeout(this, &TSimMachineModel::Scan);
    FScan.start();
}

void TSimMachineModel::SetStateBit(int word, int table, bool value)
{
    TSimPlc &plc = FStore.Plc();
    const int bit = 1 << (table - 1);
    const int old = plc.DataWord(TableStateBlock, word);
    plc.SetDataWord(TableStateBlock, word, value ? old | bit : old & ~bit);
}

bool TSimMachineModel::ProgramsInPlace(int table) const
{
    const QString name = QStringLiteral("\\MPF.DIR\\%1%2.MPF").arg(FMainProgPrefix, QChar(u'A' + table - 1));
    const std::optional<QByteArray> program = FStorage.Read(QLatin1Char('n'), name);
    if (!program)
        return false;
    // A switched-off table's main program is a bare "M30": nothing to run.
    static const QRegularExpression call(QStringLiteral(R"(^\s*(EXT)?CALL\b)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::MultilineOption);
    return call.match(QString::fromLatin1(*program)).hasMatch();
}

void TSimMachineModel::Check()
{
    TSimPlc &plc = FStore.Plc();
    bool changed = false;
    const int pulses = plc.DataByte(PulseBlock, 0);
    if (pulses & 0x08) {
        plc.SetDataByte(MachineControlBlock, 0, plc.DataByte(MachineControlBlock, 0) ^ 0x08);
        plc.SetDataByte(PulseBlock, 0, plc.DataByte(PulseBlock, 0) & ~0x08);
        changed = true;
    }
    if (pulses & 0x80) {
        // A reset stops every running table; its run is aborted, not finished.
        for (int t = 1; t <= static_cast<int>(FTables.size()); ++t) {
            TTable &table = FTables[size_t(t - 1)];
            if (table.Phase != TPhase::Running)
                continue;
            SetStateBit(RunningWord, t, false);
            SetStateBit(AbortedWord, t, true);
            table.Phase = TPhase::Unloading;
            table.Until.setRemainingTime(FTiming.UnloadMs);
        }
        plc.SetDataByte(PulseBlock, 0, plc.DataByte(PulseBlock, 0) & ~0x80);
        changed = true;
    }
    if (changed)
        FStore.NotifyChanged();
}

void TSimMachineModel::Scan()
{
    TSimPlc &plc = FStore.Plc();
    const int release = plc.DataWord(TableControlBlock, ReleaseWord);
    bool changed = false;
    for (int t = 1; t <= static_cast<int>(FTables.size()); ++t) {
        TTable &table = FTables[size_t(t - 1)];
        switch (table.Phase) {
        case TPhase::Running:
            if (!table.Until.hasExpired())
                break;
            SetStateBit(RunningWord, t, false);
            table.Phase = TPhase::Unloading;
            table.Until.setRemainingTime(FTiming.UnloadMs);
            changed = true;
            break;
        case TPhase::Unloading:
            if (!table.Until.hasExpired())
                break;
            table.Phase = TPhase::Idle;
            [[fallthrough]];
        case TPhase::Idle:
            if (ProgramsInPlace(t)) {
                SetStateBit(ReadyWord, t, true);
                table.Phase = TPhase::Ready;
                changed = true;
            }
            break;
        case TPhase::Ready:
            if (!ProgramsInPlace(t)) {
                SetStateBit(ReadyWord, t, false);
                table.Phase = TPhase::Idle;
                changed = true;
            } else if (release & (1 << (t - 1))) {
                // One change of the words: the front end never sees ready and running
                // together, nor neither between them.
                SetStateBit(ReadyWord, t, false);
                SetStateBit(AbortedWord, t, false);
                SetStateBit(RunningWord, t, true);
                table.Phase = TPhase::Running;
                table.Until.setRemainingTime(FTiming.RunMs);
                changed = true;
            }
            break;
        }
    }
    if (changed)
        FStore.NotifyChanged();
}
