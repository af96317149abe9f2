#pragma once
// Keeps the control's tool offsets in step with the machine configuration: whenever
// the machine is loaded or changed, and when the server's tool object arrives, every
// tool with a tool and an edge number of at least 1 is written (tool type 120, radius
// and its wear, length correction and its wear, base position) inside one update
// bracket of its edge. The tools' operating data (user data) go to the control after
// every load (geometry and operating data written in slices on the event loop; a change
// of the configuration drops what is left and writes the new one) and come back after production (a table that ran and finished), in read
// cycles paced by a timer; tool measurements correct the configuration's wear.

#include "Joblist/OvTableControlImpl.h"
#include "MachineConfig/Types/OvBaseToolInfo.h"
#include "MachineSpecific/Sinumerik/OvSinumerikAutomation.h"
#include "MachineSpecific/Sinumerik/OvSinumerikToolWritePass.h"

#include <QTimer>

#include <functional>

class TSinumerikToolServer : public TBaseToolInfo,
                             public virtual IToolMeasure,
                             public virtual ITableRunClient
{
public:
    // The pause before the next read cycle, and what each tool still reading adds.
    static constexpr int ReadCycleMs = 100;
    static constexpr int StillReadingMs = 50;
    // A read pass asks the control tool by tool; it gives the event loop back after
    // this long and goes on from there (each question is a call to the server).
    static constexpr int ReadSliceMs = 20;

    struct TToolMeasureInfo {
        int TNr = 0;
        int DNr = 0;
        double DeltaL = 0;
        double DeltaR = 0;
    };

    // Becomes the machine handler's tool-measure service.
    TSinumerikToolServer();
    ~TSinumerikToolServer() override;

    // The server's tool object while connected; its arrival writes every tool.
    void SetToolServer(std::shared_ptr<IToolServer> Value);
    int ToolsWritten() const { return FToolsWritten; }
    // The table control whose runs end in a read cycle (none detaches).
    void SetTableControl(TTableControl *Value);

    // A walk over the configuration: Callback (object, tool number, edge number) for
    // every place (edge 0) and every held tool with an edge number; stops at the first
    // true answer. A disabled object is left out with everything below it.
    using TToolWalkCallback = std::function<bool(IInterface *Obj, int TNr, int DNr)>;
    bool WalkTools(IInterface *Obj, int TNr, const TToolWalkCallback &Callback);

    // IToolMeasure: the wear of the tool on edge DNr of tool TNr takes the correction;
    // the machine is saved and told it changed (which sends the new geometry).
    bool ToolMeasured(int TNr, int DNr, double DeltaL, double DeltaR) override;
    const TToolMeasureInfo &LastMeasure() const { return FToolMeasureInfo; }
    // ITableRunClient: a table that ran and finished (or aborted) starts a read cycle.
    void RunningModeChanged(ITableControl *TableControl, int Table) override;

    // The server's tool object with operating data, none without a server.
    IToolServer2 *ToolServer2() const;
    // The load's writes (geometry, then operating data) still under way.
    bool WritePassRunning() const { return FWritePass.Running(); }
    const TSinumerikToolWritePass &WritePass() const { return FWritePass; }

    int StillReading() const { return FStillReading; }
    bool ReadPassRunning() const { return FReadNext < FReadEntries.size(); }
    bool ReadCyclePending() const { return FReadTimer.isActive(); }
    int ReadCycleInterval() const { return FReadTimer.interval(); }

    // A write the server refused (the rest still goes).
    std::function<void(const QString &)> OnError;
    // Flushes the tool palette and saves the machine; by default the program's own.
    std::function<void()> SaveMachine;

protected:
    // The flat information reloaded, then the machine asked to write its user data.
    void LoadData() override;
    void AddTool(TToolInfoObj &Info) override;
    void DoReadUserData() override;
    void DoWriteUserData() override;

private:
    struct TUserDataEntry {
        IToolUserData *Own;
        int TNr;
        int DNr;
    };
    void StartReadCycle(int DelayMs);
    void BeginReadPass();
    void ContinueReadPass();
    void ReadEntry(IToolServer2 &Server, const TUserDataEntry &Entry);
    void FinishReadPass();
    // A pass that cannot go on; one that was cut short by a change starts again.
    void StopReadPass(bool Restart);
    void Report(const QString &Text);

    std::shared_ptr<IToolServer> FToolServer;
    TTableControl *FTableControl = nullptr;
    TToolMeasureInfo FToolMeasureInfo;
    int FStillReading = 0;
    bool FModified = false;
    bool FWasRunning = false;
    int FToolsWritten = 0;
    QTimer FReadTimer;
    // The pass under way: the carriers of operating data in walk order, the next one,
    // whether it takes over what the control read, and how many are still reading.
    std::vector<TUserDataEntry> FReadEntries;
    size_t FReadNext = 0;
    IMachine *FReadMachine = nullptr;
    bool FReadTaking = false;
    int FReadCounted = 0;
    QTimer FSliceTimer;
    // A read asked for while the load's writes run comes after them.
    bool FReadAfterWrite = false;
    TSinumerikToolWritePass FWritePass;
};
