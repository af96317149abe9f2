#pragma once
// The machine model: a few rules standing in for the machine's PLC program, so that a
// table switched on in the front end runs as on the machine. The front end owns the
// table-control words (DB63) and the model never writes them; the model answers in the
// table-state words (DB62, bit t-1 of a word = table t) and the machine-control bytes
// (DB61), as a machine's PLC does.
//
// A table is ready (word 0) while its main program in the NC memory calls programs (the
// front end clears it to a bare "M30" when the table is switched off). Ready and
// released (word 24 of DB63) it starts: ready clears, running (word 1) is set for the
// run time; then both are clear (finished) while the part is taken off, and the table is
// ready again when its programs are still there. A release the front end keeps set runs
// the table again at its next ready, as the real machine does. The pulse DB60.0.3
// toggles the laser mode (DB61 byte 0 bit 3); the pulse DB60.0.7 resets: a running table
// stops as aborted (word 2). The model clears each pulse bit it took, so the next pulse
// is an edge again. The PLC works in scans: releases and programs are looked at every
// scan time.

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

class TSimDhStorage;
class TSimVariableStore;

struct TSimMachineTiming {
    int RunMs = 3000;    // a released table runs this long
    int UnloadMs = 3000; // finished, before the table can be ready again
    int ScanMs = 100;
};

class TSimMachineModel : public QObject
{
    Q_OBJECT
public:
    static constexpr int TableControlBlock = 63;
    static constexpr int ReleaseWord = 24;
    static constexpr int TableStateBlock = 62;
    static constexpr int ReadyWord = 0;
    static constexpr int RunningWord = 1;
    static constexpr int AbortedWord = 2;
    static constexpr int MachineControlBlock = 61;
    static constexpr int PulseBlock = 60;
    static constexpr int MaxTables = 16; // one bit per table in a state word

    // tableCount tables (at most 16); the main program of table t is
    // "\MPF.DIR\<prefix><letter>.MPF" in the NC memory (letter A for table 1).
    TSimMachineModel(TSimVariableStore &store, const TSimDhStorage &storage, int tableCount,
                     QString mainProgPrefix, TSimMachineTiming timing, QObject *parent = nullptr);

    // Takes the pulses; called after every change of the store.
    void Check();
    // One PLC scan: programs, releases and the times of the tables.
    void Scan();

private:
    enum class TPhase { Idle, Ready, Running, Unloading };
    struct TTable {
        TPhase Phase = TPhase::Idle;
        QDeadlineTimer Until;
    };
    bool ProgramsInPlace(int table) const;
    void SetStateBit(int word, int table, bool value);

    TSimVariableStore &FStore;
    const TSimDhStorage &FStorage;
    QString FMainProgPrefix;
    TSimMachineTiming FTiming;
    std::vector<TTable> FTables;
    QTimer FScan;
};
