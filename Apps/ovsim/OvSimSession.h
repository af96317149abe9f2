#pragma once
// One command-line simulation: the application settings (when there are any) with the
// selected machine and its tools, the post-processor register, the simulator compilers
// chosen by the machine's post-processor and the simulator module on a clock of its own.
// Without settings the system's own post-processor is simulated, without definition
// files and machine.

#include "OvSimCodeView.h"

#include "MachineConfig/Types/OvMachineToolsStart.h"
#include "Simulation/DSimulator.h"

#include <memory>

class TGlobalMachine;
class TGlbConfigProxy;

struct TOvSimSettings {
    QString Ini; // empty: the program's own, if there is one
    QString Machine; // empty: the selected one
};

class TOvSimSession
{
public:
    // Raises an Exception naming the INI file or the machine when they cannot be used.
    explicit TOvSimSession(const TOvSimSettings &Settings);
    ~TOvSimSession();
    TOvSimSession(const TOvSimSession &) = delete;
    TOvSimSession &operator=(const TOvSimSession &) = delete;

    // Parses the program read from FileName and runs both passes; false when that
    // failed (see Errors). Its subprograms are looked for beside the file first.
    bool Load(const QStringList &Program, const QString &FileName = QString());
    // The parse or run errors, or the blocks shown differently from the machine.
    QStringList Errors() const { return FView ? FView->Errors() : QStringList(); }

    TdmSimulator &Module() { return *FModule; }
    int SelectedLine() const { return FView ? FView->Selected() : 0; }
    // Moves the simulator's clock on by Ms and lets the playback timer run once.
    void Tick(qint64 Ms);

private:
    // Ends the application settings when the session ends, also one whose setting up
    // failed half way.
    struct TConfigGuard {
        bool Active = false;
        TConfigGuard() = default;
        TConfigGuard(const TConfigGuard &) = delete;
        TConfigGuard &operator=(const TConfigGuard &) = delete;
        ~TConfigGuard();
    };

    TConfigGuard FConfig;
    // The tool palette storage goes after the machine and before the settings.
    TMachineToolsStop FToolsStop;
    std::unique_ptr<TGlobalMachine> FMachine;
    TSimulatorRegister FRegister;
    std::unique_ptr<TGlbConfigProxy> FProxy;
    std::unique_ptr<TdmSimulator> FModule;
    std::shared_ptr<TOvSimCodeView> FView;
    qint64 FClock = 0;
};
