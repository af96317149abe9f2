#pragma once
// The NC simulator of the program: takes the NC program from its Editor, parses and
// runs it on one background worker with the compiler of the selected machine, takes
// the result over on the main thread and plays it back on a 20 ms timer. The clock and
// the message sink (the message box where no client shows errors) can be injected.

#include "Simulation/OvMachineInfo.h"
#include "Simulation/OvSimulatorReg.h"
#include "Simulation/OvSimulatorTypes.h"
#include "Simulation/OvSimulatorWalk.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <mutex>
#include <thread>

struct TParseResult;

class TdmSimulator : public QObject, public virtual ISimulator
{
    Q_OBJECT

public:
    static constexpr int MaxLines = 10000;
    using TClock = std::function<qint64()>; // milliseconds of real time
    using TMessageSink = std::function<void(const QString &)>;

    // The one simulator: it becomes the current simulator of SimulatorHandler.
    explicit TdmSimulator(TSimulatorRegister &Register = SimulatorRegister(), QObject *Parent = nullptr);
    ~TdmSimulator() override;

    void SetClock(TClock Value) { FClock = std::move(Value); }
    void SetMessageSink(TMessageSink Value) { FMessageSink = std::move(Value); }
    // The file the editor's program was read from (empty when none): the subprograms it
    // calls are looked for beside it first. Takes effect at the next parse.
    void SetProgramFileName(const QString &Value) { FProgramFileName = Value; }

    // ISimulator
    void AddClient(IInterface *Value) override;
    void Clear() override;
    void ClearAll() override;
    void FastForward(int LineNr) override;
    Extended AktPosB() override { return FAktPosB; }
    Extended AktPosC() override { return FAktPosC; }
    Extended AktPosX() override { return FAktPos.x; }
    Extended AktPosY() override { return FAktPos.y; }
    Extended AktPosZ() override { return FAktPos.z; }
    bool BreakPoint(int Index) override { return FSimulator.GetBreakPoint(Index) != 0; }
    int DispCounter() override { return FDispCounter; }
    ISimulatorLines *Editor() override;
    bool Enabled() override { return FRegister.SimCompilerFactory() != nullptr; }
    bool Moving() override { return FMoving; }
    TVektor PanelDim() override { return FPanelDim; }
    bool Ready() override { return FReady; }
    Extended RunTime() override { return FRunTime; }
    bool Stopped() override { return FStopped; }
    Extended TimeFactor() override { return FTimeFactor; }
    bool Visible() override { return FVisible; }
    void Refresh() override { }
    void Reload() override;
    void RemoveClient(IInterface *Value) override { FNotifier.RemoveClient(Value); }
    void Rewind(int LineNr) override;
    void SetBreakPoint(int Index, bool Value) override;
    void SetDispCounter(int Value) override { FDispCounter = Value; }
    void SetEditor(ISimulatorLines *Value) override { FEditor = Value; }
    void SetPanelDim(const TVektor &Value) override { FPanelDim = Value; }
    void SetStopped(bool Value) override;
    void SetTimeFactor(Extended Value) override { FTimeFactor = Value; }
    void SetVisible(bool Value) override;
    void Start() override;
    void StepBack() override { Rewind(FSelectedLine - 1); }
    void StepForward() override { FastForward(FSelectedLine + 1); }
    void Stop() override { SetMoving(false); }
    void UpdateDisplay(IInterface *Client) override;

    int LineCount() const { return FSimulator.LineCount(); }
    int SelectedLine() const { return FSelectedLine; }
    Extended Elapsed() const { return FElapsed; }
    const TInterpolationList &SimInterpolations() const { return FSimInterpolations; }
    // The state before the first block of the program taken over; null before one.
    const TNckState *InitialState() const { return FSimulator.InitialState(); }
    TMachineInfo &MachineInfoServer() { return FMachineInfo; }
    const TEkInterfaceList &DisplayPathList() const { return *FDisplayPath; }

    // The timers' work, callable directly (tests drive them with a fake clock).
    void ReloadTimerTimer();
    void SimTimerTimer();
    // Waits until the background worker has finished its request (tests, shutdown).
    void WaitForWorker();

private:
    void SetMoving(bool Value);
    void SetSelectedLine(int Value);
    void StartParse(const QStringList &Lines);
    void CancelWorker();
    std::shared_ptr<TParseResult> Work(const QStringList &Lines, const QString &ProgramFileName,
                                       const std::shared_ptr<ISimCompilerFactory> &Factory, std::stop_token Stop);
    void RequestDone(quint64 Generation, const std::shared_ptr<TParseResult> &Result);
    void RunToLine(int Target, bool IgnoreBreaks);
    void ShowState(const std::shared_ptr<TEkInterfaceList> &List, const TNckState *State, bool Pause, bool Finished,
                   Extended ElapsedMs);
    void ReportErrors(const QStringList *Errors);
    void NotifyAll(void (TdmSimulator::*Send)(IInterface *Client));
    void SendChanged(IInterface *Client);
    void SendVisible(IInterface *Client);
    void SendParseComplete(IInterface *Client);
    void SendMotion(IInterface *Client);
    void SendDisplayPath(IInterface *Client);
    void SendDisplaySimulation(IInterface *Client);
    qint64 Now() const { return FClock ? FClock() : FStopwatch.elapsed(); }

    TSimulatorRegister &FRegister;
    TInterfaceNotifier FNotifier;
    QTimer FReloadTimer;
    QTimer FSimTimer;
    TClock FClock;
    TMessageSink FMessageSink;
    QElapsedTimer FStopwatch;

    TVektor FAktPos;
    Extended FAktPosB = 0;
    Extended FAktPosC = 0;
    int FDispCounter = 0;
    TAxValues FDisplayAxVal;
    std::shared_ptr<TEkInterfaceList> FDisplayPath = std::make_shared<TEkInterfaceList>();
    std::shared_ptr<TEkInterfaceList> FDisplaySimulation = std::make_shared<TEkInterfaceList>();
    std::vector<int> FDisplayToolInSpindle;
    ISimulatorLines *FEditor = nullptr;
    QString FProgramFileName;
    std::shared_ptr<ISimulatorLines> FNullLines;
    Extended FElapsed = 0;
    TMachineInfo FMachineInfo;
    bool FMoving = false;
    bool FNeedsReload = false;
    TVektor FPanelNullpunkt;
    TVektor FPanelDim;
    bool FReady = false;
    Extended FRunTime = 0;
    int FSelectedLine = 0;
    TInterpolationList FSimInterpolations;
    TSimulator FSimulator;
    bool FStopped = false;
    Extended FTimeFactor = 0;
    bool FVisible = false;
    qint64 FLastTime = 0;

    // The background worker: one request at a time, cancelled by a newer one.
    std::jthread FWorker;
    std::mutex FWorkerLock;
    TSimCompilerBase *FRunningCompiler = nullptr; // under FWorkerLock
    quint64 FGeneration = 0;
};
