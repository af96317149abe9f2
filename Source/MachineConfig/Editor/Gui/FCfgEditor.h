#pragma once
// The machine configuration editor window: the tool palette across the top, the
// machine tree, the status bars with the selected object and the configuration's three
// files. Everything done in it is one edit transaction over the current machine, the
// tool palette and the selected machine's file names: "Speichern" ends it, writes the
// palette, the fitting and the machine, and starts a new one; leaving without saving
// can undo everything since the last save.

#include "MachineConfig/Types/OvGlobalMachine.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>

class IPaletteStorage;
class QAction;
class QLabel;
class QToolBar;
class TFrCfgBaseTree;
class TFrCfgMachineDrawing;
class TFrStoragePalette;

class TFormCfgEditor : public QDialog,
                       public virtual INotifyConfigFileName,
                       public virtual INotifyToolFileName,
                       public virtual INotifyMachineFileName
{
    Q_OBJECT

public:
    // What the window edits; by default the program's current machine, its machine
    // list and the global tool palette storage.
    struct TContext {
        TGlobalMachine *Machine = nullptr;
        TGlbCfgMachineList *Machines = nullptr;
        IPaletteStorage *ToolStorage = nullptr;
    };
    static TContext GlobalContext();

    explicit TFormCfgEditor(QWidget *AOwner = nullptr);
    TFormCfgEditor(const TContext &Context, QWidget *AOwner = nullptr);
    ~TFormCfgEditor() override;

    void BeginEdit();
    void EndEdit();
    void CancelEdit();
    bool InEditMode() const { return FInEditMode; }
    bool IsModified();
    void ClearConfiguration();
    void OpenConfiguration();
    void SaveConfiguration(bool SaveAs);
    // Whether the window may close (also asked before "Neu" and "Öffnen...").
    bool QueryClose();

    IInterface *Selected() const { return FSelected; }
    void SetSelected(IInterface *Value);

    // The Yes/No/Cancel box of the close query; replaceable for tests.
    std::function<QMessageBox::StandardButton(const QString &Text)> AskSave;

    TFrCfgBaseTree *MachineTree() const { return FTree; }
    TFrCfgMachineDrawing *MachineDrawing() const { return FDrawing; }
    TFrStoragePalette *ToolPalette() const { return FPalette; }
    QAction *SaveAction() const { return FActConfigSave; }
    QAction *ExitAction() const { return FActExit; }
    QString StatusText() const;
    QString FileNamePaneText(int Index) const;

    void ConfigFileNameChanged(TGlbCfgMachineList *Sender) override;
    void ToolFileNameChanged(TGlbCfgMachineList *Sender) override;
    void MachineFileNameChanged(TGlbCfgMachineList *Sender) override;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void reject() override;

private:
    void CreateWindow();
    QAction *MakeAction(const QString &Name, const QString &Caption, const QString &Hint);
    QString RelativeName(const QString &FileName) const;
    // Shows the current machine (or none) in the tree and the drawing.
    void LoadMachine(bool Show);

    TContext FContext;
    IInterface *FSelected = nullptr;
    bool FInEditMode = false;
    QString FBackupToolsFileName;
    QString FBackupMachineFileName;
    QString FBackupConfigFileName;
    TFrCfgBaseTree *FTree = nullptr;
    TFrCfgMachineDrawing *FDrawing = nullptr;
    TFrStoragePalette *FPalette = nullptr;
    QToolBar *FToolBar = nullptr;
    QLabel *FStatusPane = nullptr;
    QLabel *FStatusConfigFileName = nullptr;
    QLabel *FStatusToolFileName = nullptr;
    QLabel *FStatusMachineFileName = nullptr;
    QAction *FActConfigClear = nullptr;
    QAction *FActConfigOpen = nullptr;
    QAction *FActConfigSave = nullptr;
    QAction *FActConfigSaveAs = nullptr;
    QAction *FActExit = nullptr;
};

// Puts the window into the global store's edit-configuration command.
void InstallMachineConfigEditor();
