#pragma once
// A simulator compiler turns the lines of an NC program into runs of a simulated
// kernel: ParseCode once, then per pass attach a handler, Reset and ExecuteCode.

#include "Simulation/OvSimHandler.h"

#include <QStringList>
#include <atomic>

class TMachineInfo;

class TSimCompilerBase
{
public:
    TSimCompilerBase() = default;
    virtual ~TSimCompilerBase();
    TSimCompilerBase(const TSimCompilerBase &) = delete;
    TSimCompilerBase &operator=(const TSimCompilerBase &) = delete;

    virtual ISimNck *GetSimNck() = 0;
    // True when the program was translated; else Errors says why.
    virtual bool ParseCode(const QStringList &Code) = 0;
    // True when the run ended without an error.
    virtual bool ExecuteCode() = 0;
    // Ends a parse or run soon; safe from another thread.
    virtual void Terminate() { FTerminated = true; }
    // Blocks of the last run that the picture shows differently from the machine.
    virtual QStringList Deviations() { return {}; }

    void ClearTerminated() { FTerminated = false; }
    bool Terminated() const { return FTerminated; }
    const QStringList &Errors() const { return FErrors; }

    // The kernel's state now; right after Reset the initial state.
    std::unique_ptr<TNckState> GenerateEndState();
    // Clears Errors and resets the kernel and the attached handler.
    void Reset();

    TSimHandler *SimHandler() const { return FSimHandler; }
    // Detaches the old handler from the kernel and attaches the new one (or none).
    void SetSimHandler(TSimHandler *Value);
    TMachineInfo *MachineInfoServer() { return GetSimNck()->GetMachineInfoServer(); }
    void SetMachineInfoServer(TMachineInfo *Value) { GetSimNck()->SetMachineInfoServer(Value); }
    TVektor PanelNullPunkt() { return GetSimNck()->GetPanelNullPunkt(); }
    TVektor PanelDim() { return GetSimNck()->GetPanelDim(); }
    // The machine's name of that axis when it has the axis enabled, else empty.
    QString AxName(TAxisCategory Axis);

    // The file of the program ParseCode gets (empty when it has none): its subprograms
    // are looked for beside it first.
    const QString &ProgramFileName() const { return FProgramFileName; }
    void SetProgramFileName(const QString &Value) { FProgramFileName = Value; }
    // The folders searched for subprograms after the calling program's own.
    const QStringList &SubprogramFolders() const { return FSubprogramFolders; }
    void SetSubprogramFolders(const QStringList &Value) { FSubprogramFolders = Value; }

protected:
    QStringList FErrors;

private:
    TSimHandler *FSimHandler = nullptr;
    QString FProgramFileName;
    QStringList FSubprogramFolders;
    std::atomic<bool> FTerminated { false };
};
