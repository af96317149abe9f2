#pragma once
// The current machine: the machine file (".OvMDF", the machine tree as a component
// stream in binary or text form) and the tool fitting (".OvTCF") of the machine
// selected in the machine list, handed to every machine client through the machine
// handler; edit transactions of the configuration editor by snapshots.
//
// A failed reload keeps the machine that was current and reports why (file and
// position); with no machine selected nothing is read from or written to a bare
// ".OvMDF". Files are written beside and renamed over, and only when what they hold
// changed since they were read or written: saving an unchanged configuration leaves
// its files as they are. A machine file keeps the form (text or binary) it was read in.

#include "MachineConfig/Types/OvCfgMachineImpl.h"

#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgMachine.h"

#include <QStringList>
#include <functional>
#include <memory>

class TGlobalMachineWatch;
class TRestoreReaders;

// Registers the classes a machine file names (base, tool, aggregate, changer aggregate
// and machine classes) with the component stream; call before reading one.
void RegisterCfgMachineFileClasses();
// Reads a machine file (either form). Raises an EStreamError (or EInOutError when it
// cannot be opened) whose message names the file and, for the binary form, the byte
// position; a root object that is not a machine is refused the same way. What was read
// but skipped (a cloned place whose master cannot be linked) is added to Warnings,
// each naming the file and the place, when Warnings is given.
std::unique_ptr<TAbstractMachine> LoadMachineFile(const QString &FileName, QStringList *Warnings = nullptr);
// The same for the content of a file.
std::unique_ptr<TAbstractMachine> LoadMachineData(
    const QByteArray &Data, const QString &FileName, QStringList *Warnings = nullptr);
// Writes the machine in binary or text form, beside and renamed over.
void SaveMachineFile(const QString &FileName, TAbstractMachine &Machine, bool AsText);
// Whether the file holds a component stream in the text form (false for the binary
// form, anything else and a file that cannot be read).
bool MachineFileIsText(const QString &FileName);
// Empties and enables every place of Root, then fits the tools the fitting file names
// (its extension forced to ".OvTCF"). Answers that name, empty for an empty name; a
// missing file is no error. A file that does not read raises (see ToolFittingLines)
// before any place changes.
QString ReadToolFittingFile(const QString &FileName, IInterface *Root);
// Adds to Readers the machine files (".OvMDF", either form) and the fitting files
// (".OvTCF"), read as a reload after a restore reads them, so that a restore refuses an
// archive holding one that does not read.
void AddMachineRestoreReaders(TRestoreReaders &Readers);
// The fitting lines as a file: CR LF, Windows-1252, or UTF-8 with BOM when a name needs it.
QByteArray ToolFittingFileData(const QStringList &Lines);

class TGlobalMachine : public virtual INotifyToolFileName,
                       public virtual INotifyConfigFileName,
                       public virtual INotifyMachineFileName,
                       public virtual INotifyReload,
                       public virtual INamed
{
public:
    struct TSettings {
        // The machine list the current machine follows (may be null: no machine selected).
        TGlbCfgMachineList *Machines = nullptr;
        // Machine files are written in text form.
        std::function<bool()> StoreAsText;
        // File dialogs for the fitting: the chosen name, empty for cancel.
        std::function<QString(const QString &Initial)> SaveDialog;
        std::function<QString(const QString &Initial)> OpenDialog;
        // Whether a fitting file of that name is lost when the program ends (a file in
        // the configuration editor's temporary copy); such a file is never saved to
        // without asking where (FittingFileLost).
        std::function<bool(const QString &FileName)> LostAtEnd;
    };

    // Registers with the machine list, which loads the selected machine and fitting.
    explicit TGlobalMachine(TSettings Settings);
    ~TGlobalMachine() override;
    TGlobalMachine(const TGlobalMachine &) = delete;
    TGlobalMachine &operator=(const TGlobalMachine &) = delete;

    TAbstractMachine *Machine() const { return FMachine.get(); }
    // The file dialogs of the fitting (see TSettings), for a holder created without them.
    void SetFittingDialogs(std::function<QString(const QString &Initial)> SaveDialog,
        std::function<QString(const QString &Initial)> OpenDialog)
    {
        FSettings.SaveDialog = std::move(SaveDialog);
        FSettings.OpenDialog = std::move(OpenDialog);
    }
    void SetLostAtEnd(std::function<bool(const QString &FileName)> LostAtEnd)
    {
        FSettings.LostAtEnd = std::move(LostAtEnd);
    }
    // The fitting would be saved to a file that is lost when the program ends.
    bool FittingFileLost() const;
    // Asks where the fitting goes (the save dialog); true once a file was chosen, which
    // the next save writes; false when the user cancelled (or no dialog is set).
    bool ChooseFittingFile();
    void SetMachine(std::unique_ptr<TAbstractMachine> Value);
    QString AktConfiguration() const { return FAktConfiguration; }
    void SetAktConfiguration(const QString &Value) { FAktConfiguration = Value; }
    QString AktFileName() const { return FAktFileName; }
    bool InEditMode() const { return FInEditMode; }

    // Why the last reload failed (file and position); empty after a good one.
    QString LastError() const { return FLastError; }
    std::function<void(const QString &Message)> OnError;
    // What the last load of a machine file skipped (see LoadMachineFile); each is also
    // handed to OnWarning, or to OnError when no OnWarning is set.
    const QStringList &LoadWarnings() const { return FLoadWarnings; }
    std::function<void(const QString &Message)> OnWarning;

    void BeginUpdate() { ++FUpdateCnt; }
    void EndUpdate();

    // Makes the machine of AFileName current (no fitting is read); raises on a bad file
    // and keeps the current machine.
    void LoadFromFile(const QString &AFileName);
    // Writes the machine to AFileName or AktFileName; nothing for an empty name, nor
    // when that file holds the machine as it is (as read or last written). The file
    // the machine was read from keeps its form; a new file takes StoreAsText.
    // In an edit, a machine file written (or found holding the machine) becomes what
    // CancelEdit brings back, as the fitting file written by SaveConfiguration does: so
    // undoing after a save that failed half-way restores what the files hold.
    void SaveToFile(const QString &AFileName = {});
    void SaveConfiguration(bool ForceDialog);
    void SaveMachine(bool SaveAs);
    void SaveSetConfigFileName(const QString &Value);
    void OpenConfiguration();
    void ReloadConfiguration();
    void ClearConfiguration();

    void BeginEdit();
    void EndEdit();
    void CancelEdit();
    bool IsConfigModified();
    bool IsMachineModified();
    // Cheap while nothing in the machine reported a change since the last comparison.
    bool IsModified();

    void ToolFileNameChanged(TGlbCfgMachineList *) override;
    void ConfigFileNameChanged(TGlbCfgMachineList *) override;
    void MachineFileNameChanged(TGlbCfgMachineList *) override;
    QString GetInterfaceName() const override { return QStringLiteral("TGlobalMachine"); }
    // The configuration was read anew (after a restore): machine and fitting are read
    // again from their files, also under unchanged names; an edit transaction then starts
    // from what they hold. When they cannot be read, the error is reported and nothing is
    // written to them (SaveToFile and SaveConfiguration raise) until a reload succeeds:
    // the machine still held is not what the files hold.
    void ReloadConfig() override;
    QString ReloadFailure() const override { return FReloadError; }

    // Reloads machine and fitting of the machine list's selection.
    void Reload();

private:
    QString MachineListFileName() const;
    QString MachineListConfigFileName() const;
    QStringList CurrentFitting() const;
    // The machine and its fitting as they now are, as the files hold them.
    void RememberFileContents(bool MachineFileIsText);
    void RememberFitting();
    void ReportError(const QString &Message);
    // Raises while the last reload after a restore failed.
    void RefuseWriteAfterFailedReload(const QString &FileName) const;
    // Compares the machine with the edit's backups afresh (after a save moved them).
    void CompareWithBackups();
    void ReportLoadWarnings(QStringList Warnings);

    TSettings FSettings;
    QString FAktConfiguration;
    QString FAktFileName;
    std::unique_ptr<QStringList> FConfigBackup;
    bool FInEditMode = false;
    std::unique_ptr<TAbstractMachine> FMachine;
    std::unique_ptr<QByteArray> FMachineBackup;
    int FUpdateCnt = 0;
    QString FLastError;
    QString FReloadError;
    QStringList FLoadWarnings;
    std::unique_ptr<TGlobalMachineWatch> FWatch;
    // What the machine file and the fitting file hold (as read or last written).
    QByteArray FFileImage;
    bool FFileIsText = false;
    QStringList FFittingImage;
    QString FFittingImageName;
    quint64 FComparedAt = 0;
    bool FComparedResult = false;
};

// The machine list and system settings of the global configuration (none while there
// is no configuration); no dialogs.
TGlobalMachine::TSettings GlobalMachineSettings();

// The program's one current-machine holder, created by the main program's machine
// wrapper after the tool palette storage and released before it.
class TGlobalMachineSingleton
{
public:
    static TGlobalMachine &InstanceRequired();
    static TGlobalMachine *Instance();
    static bool Exists() { return Instance() != nullptr; }
    static void ReleaseInstance();
};
