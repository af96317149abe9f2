#include "Simulation/DSimulator.h"

#include "Simulation/OvRadiusCorrection.h"
#include "Simulation/OvSimHandlers.h"

#include <QDebug>

namespace
{

TdmSimulator *DSimulatorInstance = nullptr;

} // namespace

// The product of one background run.
struct TParseResult {
    std::shared_ptr<TEkInterfaceList> DisplayPath;
    QStringList Errors; // of a failed run; of a valid one the blocks shown differently
    std::unique_ptr<TNckState> InitialState;
    TInterpolationList Interpolations;
    TVektor PanelDim;
    TVektor PanelOrigin;
    bool Valid = false;
};

TdmSimulator::TdmSimulator(TSimulatorRegister &Register, QObject *Parent)
    : QObject(Parent)
    , FRegister(Register)
    , FNotifier(this, QStringLiteral("TdmSimulator"))
    , FMachineInfo(true)
{
    EK_ASSERT_MSG(DSimulatorInstance == nullptr,
                  QStringLiteral("Error creating %1 - only one instance allowed").arg(QStringLiteral("TdmSimulator")));
    DSimulatorInstance = this;
    FReloadTimer.setInterval(100);
    FReloadTimer.setSingleShot(false);
    connect(&FReloadTimer, &QTimer::timeout, this, &TdmSimulator::ReloadTimerTimer);
    FSimTimer.setInterval(20);
    connect(&FSimTimer, &QTimer::timeout, this, &TdmSimulator::SimTimerTimer);
    FSimulator.OnSrcLine = [this](TSimulator &, int Line) { SetSelectedLine(Line); };
    FStopwatch.start();
    SimulatorHandler().SetSimulator(this);
}

TdmSimulator::~TdmSimulator()
{
    SetMoving(false);
    SimulatorHandler().SetSimulator(nullptr);
    CancelWorker();
    if (DSimulatorInstance == this)
        DSimulatorInstance = nullptr;
}

ISimulatorLines *TdmSimulator::Editor()
{
    if (FEditor != nullptr)
        return FEditor;
    if (!FNullLines)
        FNullLines = std::make_shared<TNullSimulatorLines>();
    return FNullLines.get();
}

// --- Clients ---------------------------------------------------------------------------------

void TdmSimulator::NotifyAll(void (TdmSimulator::*Send)(IInterface *Client))
{
    FNotifier.IterateClients([this, Send](IInterface *Client) {
        if (Client != this)
            (this->*Send)(Client);
    });
}

void TdmSimulator::SendChanged(IInterface *Client)
{
    if (auto *event = Supports<ISimulatorChangedEvent>(Client))
        event->Notify(this);
}

void TdmSimulator::SendVisible(IInterface *Client)
{
    if (auto *event = Supports<ISimulatorVisibleEvent>(Client))
        event->Notify(this);
}

void TdmSimulator::SendParseComplete(IInterface *Client)
{
    if (auto *event = Supports<ISimulatorParseCompleteEvent>(Client))
        event->Notify(this);
}

void TdmSimulator::SendMotion(IInterface *Client)
{
    if (auto *event = Supports<ISimulatorMotionEvent>(Client))
        event->Notify(this);
}

void TdmSimulator::SendDisplayPath(IInterface *Client)
{
    if (auto *display = Supports<ISimulatorDisplay>(Client))
        display->DisplayPath(FDisplayPath.get(), FPanelNullpunkt, FPanelDim);
}

void TdmSimulator::SendDisplaySimulation(IInterface *Client)
{
    if (auto *display = Supports<ISimulatorDisplay>(Client))
        display->DisplaySimulation(FDisplaySimulation.get(), &FDisplayAxVal, FDisplayToolInSpindle);
}

void TdmSimulator::AddClient(IInterface *Value)
{
    EK_ASSERT_MSG(Value != nullptr, QStringLiteral("TdmSimulator.AddClient: no client"));
    FNotifier.AddClient(Value);
    SendVisible(Value);
    SendDisplayPath(Value);
    SendDisplaySimulation(Value);
    SendMotion(Value);
    SendChanged(Value);
}

void TdmSimulator::UpdateDisplay(IInterface *Client)
{
    SendDisplaySimulation(Client);
}

void TdmSimulator::ReportErrors(const QStringList *Errors)
{
    bool handled = false;
    FNotifier.IterateClients([this, Errors, &handled](IInterface *Client) {
        if (auto *handler = Supports<ISimulatorErrorHandler>(Client))
            handler->HandleErrors(this, Errors, handled);
    });
    if (!handled && Errors != nullptr && !Errors->isEmpty()) {
        if (FMessageSink)
            FMessageSink(Errors->join(QLatin1Char('\n')));
        else
            qWarning().noquote() << Errors->join(QLatin1Char('\n'));
    }
}

// --- Playback state ------------------------------------------------------------------------

void TdmSimulator::SetMoving(bool Value)
{
    if (Value == FMoving)
        return;
    if (Value) {
        FMoving = true;
        FLastTime = 0;
        FStopwatch.restart();
        if (FClock)
            FLastTime = FClock();
        FSimTimer.start();
    } else {
        FSimTimer.stop();
        FMoving = false;
        NotifyAll(&TdmSimulator::SendMotion);
    }
}

void TdmSimulator::SetStopped(bool Value)
{
    if (Value == FStopped)
        return;
    FStopped = Value;
    if (!Value)
        FLastTime = Now(); // a pause is not played back
}

void TdmSimulator::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    NotifyAll(&TdmSimulator::SendVisible);
}

void TdmSimulator::SetSelectedLine(int Value)
{
    if (Value == FSelectedLine)
        return;
    FSelectedLine = Value;
    Editor()->SetSelectedLine(Value);
}

void TdmSimulator::SetBreakPoint(int Index, bool Value)
{
    const int entry = FSimulator.GetBreakPoint(Index);
    if (Value)
        FSimulator.SetBreakPoint(Index, entry == 2 ? 2 : 1);
    else if (entry != 0)
        FSimulator.SetBreakPoint(Index, 0);
}

void TdmSimulator::ShowState(const std::shared_ptr<TEkInterfaceList> &List, const TNckState *State, bool Pause,
                             bool Finished, Extended ElapsedMs)
{
    if (Finished)
        Stop();
    else if (Pause)
        FStopped = true;
    FDisplaySimulation = List ? List : std::make_shared<TEkInterfaceList>();
    FRunTime = ElapsedMs / 1000;
    if (State != nullptr) {
        FAktPos = State->AsGeoVektor() - State->PanelOffset() + State->ToolOffset();
        FAktPosB = State->AxValues.Value(cAxisB1);
        FAktPosC = State->AxValues.Value(cAxisC1);
        for (size_t i = 0; i < FDisplayToolInSpindle.size(); ++i)
            FDisplayToolInSpindle[i] = int(i) < State->SpindleCount() ? State->SpindleTools(int(i)) : 0;
        FDisplayAxVal = State->AxValues;
    } else {
        FAktPos = TVektor();
        FAktPosB = 0;
        FAktPosC = 0;
        std::fill(FDisplayToolInSpindle.begin(), FDisplayToolInSpindle.end(), 0);
        if (auto *provider = Supports<IAxisValueProvider>(FMachineInfo.Machine()))
            FDisplayAxVal.AssignFromProvider(provider);
    }
    NotifyAll(&TdmSimulator::SendChanged);
}

void TdmSimulator::Clear()
{
    Stop();
    FStopped = false;
    FElapsed = 0;
    FSimInterpolations.ResetInterpolations(0);
    FSimulator.Reset();
    ShowState(nullptr, FSimulator.InitialState(), false, false, 0);
}

void TdmSimulator::ClearAll()
{
    Stop();
    FStopped = false;
    FElapsed = 0;
    FSimulator.Reset();
    FDisplayPath = std::make_shared<TEkInterfaceList>();
    FSimInterpolations.Clear();
    FSimulator.DropCursor();
    FPanelDim = TVektor();
    ShowState(nullptr, nullptr, false, false, 0);
}

void TdmSimulator::Start()
{
    if (FMoving && FStopped) {
        SetStopped(false);
        return;
    }
    Clear();
    FDispCounter = 0;
    SetMoving(true);
}

void TdmSimulator::SimTimerTimer()
{
    if (!FMoving || FStopped || FTimeFactor <= 0)
        return;
    const qint64 now = Now();
    FElapsed += FTimeFactor * Extended(now - FLastTime);
    FLastTime = now;
    Extended budget = FElapsed;
    auto list = std::make_shared<TEkInterfaceList>();
    const bool finished = FSimulator.SimulateForward(FSimInterpolations, budget, *list);
    // Paused at a breakpoint: the time left of the tick was not played, so it must not
    // be played at once when the playback continues either.
    if (!finished && budget > 0)
        FElapsed -= budget;
    ShowState(list, &FSimulator.CurrentState(), budget > 0, finished, FElapsed);
}

void TdmSimulator::RunToLine(int Target, bool IgnoreBreaks)
{
    if ((FMoving && !FStopped) || Target > LineCount() + 1)
        return;
    constexpr Extended day = 8.64e7L;
    Extended budget = day;
    auto list = std::make_shared<TEkInterfaceList>();
    FSimulator.Simulate(FSimInterpolations, budget, *list, Target, IgnoreBreaks);
    FElapsed = day - budget;
    ShowState(list, &FSimulator.CurrentState(), true, false, FElapsed);
}

void TdmSimulator::FastForward(int LineNr)
{
    if (LineNr <= FSelectedLine)
        LineNr = LineCount() + 1;
    RunToLine(LineNr, false);
}

void TdmSimulator::Rewind(int LineNr)
{
    if ((FMoving && !FStopped) || LineNr > LineCount() + 1)
        return;
    if (LineNr < 1 || LineNr >= FSelectedLine) {
        // Back to the start: the state before the first block, paused, without
        // replaying the program.
        FSimInterpolations.ResetInterpolations(0);
        FSimulator.Reset();
        FElapsed = 0;
        Extended none = 0;
        TEkInterfaceList ignored;
        FSimulator.Simulate(FSimInterpolations, none, ignored, -1, true); // shows the first line
        ShowState(nullptr, FSimulator.InitialState(), true, false, 0);
        return;
    }
    FSimInterpolations.ResetInterpolations(LineNr);
    // The walk to the line starts from the state before the first block: a target with no
    // finished block before it (line 1) would otherwise show where the playback was.
    FSimulator.Reset();
    RunToLine(LineNr, true);
}

// --- Parsing -----------------------------------------------------------------------------------

void TdmSimulator::Reload()
{
    CancelWorker();
    FNeedsReload = true;
    if (!FReloadTimer.isActive())
        FReloadTimer.start();
}

void TdmSimulator::ReloadTimerTimer()
{
    FNeedsReload = false;
    FReloadTimer.stop();
    FReady = false;
    ClearAll();
    const int n = Editor()->GetLineCount();
    if (n > MaxLines) {
        const QStringList errors { QStringLiteral("Programm zu lang!") };
        ReportErrors(&errors);
        return;
    }
    ReportErrors(nullptr);
    NotifyAll(&TdmSimulator::SendDisplayPath);
    FSimulator.SetLineCount(n);
    if (n <= 0)
        return;
    QStringList lines;
    Editor()->GetLines(lines);
    if (FRegister.SimCompilerFactory())
        StartParse(lines);
}

void TdmSimulator::CancelWorker()
{
    ++FGeneration; // a result still on its way is not taken over
    if (!FWorker.joinable())
        return;
    FWorker.request_stop();
    {
        const std::lock_guard<std::mutex> lock(FWorkerLock);
        if (FRunningCompiler != nullptr)
            FRunningCompiler->Terminate();
    }
    FWorker.join();
}

void TdmSimulator::WaitForWorker()
{
    if (FWorker.joinable())
        FWorker.join();
}

void TdmSimulator::StartParse(const QStringList &Lines)
{
    CancelWorker();
    FReady = false;
    const quint64 generation = FGeneration;
    const std::shared_ptr<ISimCompilerFactory> factory = FRegister.SimCompilerFactory();
    FWorker = std::jthread([this, Lines, file = FProgramFileName, factory, generation](std::stop_token Stop) {
        std::shared_ptr<TParseResult> result = Work(Lines, file, factory, Stop);
        if (!result || Stop.stop_requested())
            return;
        QMetaObject::invokeMethod(
            this, [this, generation, result] { RequestDone(generation, result); }, Qt::QueuedConnection);
    });
}

std::shared_ptr<TParseResult> TdmSimulator::Work(const QStringList &Lines, const QString &ProgramFileName,
                                                 const std::shared_ptr<ISimCompilerFactory> &Factory,
                                                 std::stop_token Stop)
{
    auto result = std::make_shared<TParseResult>();
    std::unique_ptr<TSimCompilerBase> compiler;
    const auto forget = [this] {
        const std::lock_guard<std::mutex> lock(FWorkerLock);
        FRunningCompiler = nullptr;
    };
    try {
        compiler = Factory->CreateSimCompiler();
        {
            const std::lock_guard<std::mutex> lock(FWorkerLock);
            FRunningCompiler = compiler.get();
        }
        if (Stop.stop_requested())
            compiler->Terminate();
        compiler->SetMachineInfoServer(&FMachineInfo);
        compiler->SetProgramFileName(ProgramFileName);
        TSimGeoHandler geo;
        TSimInterpolationHandler interpolation;
        bool ok = compiler->ParseCode(Lines);
        if (ok && !Stop.stop_requested()) {
            compiler->SetSimHandler(&geo);
            compiler->Reset();
            ok = compiler->ExecuteCode();
            compiler->SetSimHandler(nullptr);
        }
        std::unique_ptr<TNckState> initial;
        if (ok && !Stop.stop_requested()) {
            compiler->SetSimHandler(&interpolation);
            compiler->Reset();
            initial = compiler->GenerateEndState();
            ok = compiler->ExecuteCode();
            compiler->SetSimHandler(nullptr);
        }
        if (Stop.stop_requested() || compiler->Terminated()) {
            forget();
            return nullptr;
        }
        if (!ok) {
            result->Errors = compiler->Errors();
        } else {
            result->PanelDim = compiler->PanelDim();
            result->PanelOrigin = compiler->PanelNullPunkt();
            result->DisplayPath = geo.List();
            result->Interpolations = std::move(interpolation.Interpolations());
            CalcRadiusCorrection(result->Interpolations, *initial);
            result->InitialState = std::move(initial);
            result->Errors = compiler->Deviations();
            result->Valid = true;
        }
    } catch (const std::exception &e) {
        // Whatever escapes the run reaches the error list; nothing is taken over.
        const auto *own = dynamic_cast<const Exception *>(&e);
        result = std::make_shared<TParseResult>();
        result->Errors << QStringLiteral("Programm nicht simulierbar!")
                       << (own != nullptr ? own->Message() : QString::fromUtf8(e.what()));
    }
    forget();
    return result;
}

void TdmSimulator::RequestDone(quint64 Generation, const std::shared_ptr<TParseResult> &Result)
{
    if (Generation != FGeneration || !Result)
        return;
    if (!Result->Valid) {
        if (!Result->Errors.isEmpty())
            ReportErrors(&Result->Errors);
        return;
    }
    FDisplayToolInSpindle.assign(size_t(Result->InitialState->SpindleCount()), 0);
    FPanelNullpunkt = Result->PanelOrigin;
    FPanelDim = Result->PanelDim;
    FDisplayPath = Result->DisplayPath ? Result->DisplayPath : std::make_shared<TEkInterfaceList>();
    FSimInterpolations = std::move(Result->Interpolations);
    FSimulator.DropCursor();
    FSimulator.SetInitialState(std::move(Result->InitialState));
    NotifyAll(&TdmSimulator::SendParseComplete);
    FReady = !FNeedsReload;
    ReportErrors(Result->Errors.isEmpty() ? nullptr : &Result->Errors);
    NotifyAll(&TdmSimulator::SendDisplayPath);
    ShowState(nullptr, nullptr, false, false, 0);
}
