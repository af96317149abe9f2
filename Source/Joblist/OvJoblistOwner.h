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

// Where the running program's production objects come from. A machine module that owns
// them (the machine builder's edition) registers as the source: the job-list module then
// takes them from it when it is made and gives them back before its job list goes.
// Without a source the job-list module makes its own.
class IJoblistOwnerSource
{
public:
    virtual ~IJoblistOwnerSource() = default;
    virtual TJoblistOwner &AttachJoblist(TJoblist &Joblist, TTableControl &TableControl, ITransferHandler *Transfer) = 0;
    virtual void DetachJoblist(TJoblist &Joblist) = 0;
};

IJoblistOwnerSource *JoblistOwnerSource();
void SetJoblistOwnerSource(IJoblistOwnerSource *Source);

// Frees an owner made here, or hands a lent one back to its source.
struct TJoblistOwnerRelease {
    IJoblistOwnerSource *Source = nullptr;
    TJoblist *Joblist = nullptr;
    void operator()(TJoblistOwner *Owner) const;
};
using TJoblistOwnerPtr = std::unique_ptr<TJoblistOwner, TJoblistOwnerRelease>;

// The production objects for a job list: the registered source's, else new ones.
TJoblistOwnerPtr AcquireJoblistOwner(TJoblist &Joblist, TTableControl &TableControl, ITransferHandler *Transfer,
    TTimerPool &Pool, TJoblistOwner::TOptions Options);
