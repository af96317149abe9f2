#pragma once
// The console server of the editor: it follows the current machine through the machine
// handler, serves the consoles of all machine tables in table X coordinates (sorted by
// the start of their range) and the suction-cup definitions of the default cup file.
// While it lives its cup list is the current one; the program's one server is made by
// InitEditorConsoleServer and published as the current console server.

#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "ZelvDoc/OvEditorConsole.h"
#include "ZelvDoc/OvSaugerDefs.h"

class TEditorConsoleServer : public TEkInterfacedObject,
                             public virtual IConsoleServer,
                             public virtual ISaugerList,
                             public virtual INotifyMachine,
                             public virtual INotifyMachineChanged,
                             public virtual INotifyFileNameChanged,
                             public virtual INotifyReload,
                             public virtual INamed
{
public:
    // Reads the cup definitions of Pathes' default cup file (none without Pathes), joins
    // Handler (which hands over its machine at once), Pathes' file-name clients and the
    // clients Backup tells after a restore.
    TEditorConsoleServer(TMachineHandler &Handler, TGlbCfgPathes *Pathes, TGlbCfgBackup *Backup = nullptr);
    ~TEditorConsoleServer() override;
    TEditorConsoleServer(const TEditorConsoleServer &) = delete;
    TEditorConsoleServer &operator=(const TEditorConsoleServer &) = delete;

    TVektor GetBaseRefPos() override { return FBaseRefPos; }
    IConsole *GetConsole(int Index) override;
    int GetConsoleCount() override { return int(FConsoles.size()); }

    ISauger *GetSauger(qint32 Typ) override;
    int SaugerCount() const { return int(FSaugerList.size()); }

    void MachineDataChanged(IInterface *Sender) override;
    void MachineChanged(IMachine *Machine) override;
    // Code 12 (the default suction-cup file) reads the cup definitions again.
    void FileNameChanged(int Code) override;
    // A restore may have replaced the cup file under its name: read again.
    void ReloadConfig() override;
    QString ReloadFailure() const override { return FSaugerError; }

    QString GetInterfaceName() const override { return QStringLiteral("TEditorConsoleServer"); }

    // The error of the last reading of the cup definitions; empty after a good one. A
    // damaged file leaves the server without cups instead of stopping the program.
    const QString &SaugerError() const { return FSaugerError; }

private:
    void ReadSaugerDefinitions();
    void RebuildConsoles();

    TVektor FBaseRefPos {};
    std::vector<std::unique_ptr<TConsole>> FConsoles;
    IMachine *FMachine = nullptr;
    TSaugerDefList FSaugerList;
    QString FSaugerError;
    TMachineHandler &FHandler;
    TGlbCfgPathes *FPathes;
    TGlbCfgBackup *FBackup;
};

// Converts one machine console into table X coordinates (its outline, extents and
// ranges; a console referenced from the far side counts backwards from RefPosX).
std::unique_ptr<TConsole> MakeEditorConsole(IMachineConsole *Source);

// The program's console server: creates it on the global machine handler, folder
// settings and backup page and publishes it as the current console server; Done clears
// and frees it.
void InitEditorConsoleServer();
void DoneEditorConsoleServer();
