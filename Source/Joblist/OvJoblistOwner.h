#pragma once
// Creates and wires the production objects around a job list and a table control: the
// code handler (generation into the transfer module's folder), the job/stop handler, job
// control and the console placement. The control link will own these objects later; until
// then the main program and the tests use this owner.

#include <functional>
#include <memory>

class IMachine;
class ITransferHandler;
class TConsoleModule;
class TConsoleOptimizer;
class TJobControl;
class TJobStopHandler;
class TJoblist;
class TJoblistCodeHandler;
class TLaserControl;
class TMachine;
class TTableControl;
class TTimerPool;
class QString;

class TJoblistOwner
{
public:
    struct TOptions {
        bool Threaded = true;
        // Without: the selected machine description's post-processor.
        std::function<std::unique_ptr<TMachine>()> MachineFactory;
    };

    TJoblistOwner(TJoblist &Joblist, TTableControl &TableControl, ITransferHandler *Transfer,
        TTimerPool &Pool, TOptions Options);
    ~TJoblistOwner();
    TJoblistOwner(const TJoblistOwner &) = delete;
    TJoblistOwner &operator=(const TJoblistOwner &) = delete;

    // The machine's tables and consoles (coupling, console placement); regenerates.
    void SetMachine(IMachine *Machine);
    // Laser NC mode of this laser control (null: none) makes job control send the
    // tables' laser programs and end every job after one run.
    void SetLaserControl(TLaserControl *Value);

    TJoblistCodeHandler &CodeHandler() { return *FCodeHandler; }
    TJobStopHandler &StopHandler() { return *FStopHandler; }
    TJobControl &JobControl() { return *FJobControl; }
    TConsoleOptimizer &ConsoleOptimizer() { return *FOptimizer; }
    TConsoleModule &Consoles() { return *FConsoles; }

    // Messages for the operator: failed generations, unplaceable cups, failed sends.
    std::function<void(const QString &Message)> OnMessage;

private:
    void Message(const QString &Text);

    TJoblist &FJoblist;
    std::unique_ptr<TConsoleOptimizer> FOptimizer;
    std::unique_ptr<TConsoleModule> FConsoles;
    std::unique_ptr<TJoblistCodeHandler> FCodeHandler;
    std::unique_ptr<TJobStopHandler> FStopHandler;
    std::unique_ptr<TJobControl> FJobControl;
};
