#pragma once
// The machine configuration editor window: the tool palette across the top, the
// machine tree, the drawing of the machine or of the unit it is focused on, the status
// bars with the selected object, the cursor position and the configuration's three
// files, and the program's language, extras and help menus. Everything done in it is one edit transaction over the current machine, the
// tool palette and the selected machine's file names: "Speichern" ends it, writes the
// palette, the fitting and the machine, and starts a new one; leaving without saving
// can undo everything since the last save.

#include "MachineConfig/Types/OvGlobalMachine.h"

#include "Common/EkVisualStyle.h"
#include "Common/OvAccess.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <memory>

class IPaletteStorage;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class TCfgElidedLabel;
class TCfgWriteRefusalNotice;
class TFrCfgBaseTree;
class TFrCfgMachineDrawing;
class TFrStoragePalette;
class TLanguageManager;
class TSettingsEditGate;

class TFormCfgEditor : public QDialog,
                       public virtual INotifyConfigFileName,
                       public virtual INotifyToolFileName,
                       public virtual INotifyMachineFileName,
                       public virtual INotifyVisualStyle
{
    Q_OBJECT

public:
    // What the window edits; by default the program's current machine, its machine
    // list and the global tool palette storage.
    struct TContext {
        TGlobalMachine *Machine = nullptr;
        TGlbCfgMachineList *Machines = nullptr;
        IPaletteStorage *ToolStorage = nullptr;
        // Without the program's global store: the languages offered (the program's
        // language manager when it was set up).
        TLanguageManager *Languages = nullptr;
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
    // Writes the palette, the fitting and the machine inside the open transaction; each
    // file written becomes what CancelEdit brings back. Raises when a file fails. False,
    // with nothing written, when the fitting would go to a file that is lost at the end
    // and the user cancelled the question where to.
    bool SaveConfiguration(bool SaveAs);
    // Whether the window may close (also asked before "Neu" and "Öffnen...").
    bool QueryClose();

    IInterface *Selected() const { return FSelected; }
    void SetSelected(IInterface *Value);
    // The object the drawing shows ("Fokussieren": the machine or one of its units).
    IInterface *DrawingFocus() const;
    void SetDrawingFocus(IInterface *Value);

    // The Yes/No/Cancel box of the close query; replaceable for tests.
    std::function<QMessageBox::StandardButton(const QString &Text)> AskSave;
    // Tells why a command failed (a file that cannot be written or read); replaceable
    // for tests.
    std::function<void(const QString &Text)> ShowError;
    // Asked once the close query let the window go (the configuration editor on its
    // temporary copy asks about changes that only the copy holds); false keeps the
    // window open and editing.
    std::function<bool()> MayLeave;

    TFrCfgBaseTree *MachineTree() const { return FTree; }
    TFrCfgMachineDrawing *MachineDrawing() const { return FDrawing; }
    TFrStoragePalette *ToolPalette() const { return FPalette; }
    QAction *ClearAction() const { return FActConfigClear; }
    QAction *OpenAction() const { return FActConfigOpen; }
    QAction *SaveAction() const { return FActConfigSave; }
    QAction *SaveAsAction() const { return FActConfigSaveAs; }
    QAction *ExitAction() const { return FActExit; }
    QAction *DrawingFocusAction() const { return FActDrawingFocus; }
    QMenu *LanguageMenu() const { return FLanguageMenu; }
    QMenu *ExtrasMenu() const { return FExtrasMenu; }
    QMenu *HelpMenu() const { return FHelpMenu; }
    QString StatusText() const;
    // The cursor position over the drawing in millimetres, "X : Y".
    QString PositionText() const;
    QString FileNamePaneText(int Index) const;
    // Why the configuration cannot be saved (a protected folder, a file marked
    // read-only), as the window shows it; empty when it can.
    QString WriteRefusal() const { return FWriteRefusal; }
    // Why nothing may be changed or saved now (the access level, a control that does not
    // answer), as the window shows it; empty when it may. The window opens only when it
    // may and locks itself when that changes while it is open.
    QString EditRefusal() const { return FEditRefusal; }
    // A note on what the window edits (a copy of a configuration), shown in its status
    // bar; empty for none.
    void SetNotice(const QString &Text);
    QString Notice() const;

    void ConfigFileNameChanged(TGlbCfgMachineList *Sender) override;
    void ToolFileNameChanged(TGlbCfgMachineList *Sender) override;
    void MachineFileNameChanged(TGlbCfgMachineList *Sender) override;
    void VisualStyleChanged() override;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void reject() override;
    // Esc ends the drawing's zoom mode before it closes the window; the shortcuts of the
    // program's global commands run their command and close the window.
    void keyPressEvent(QKeyEvent *Event) override;
    // The wheel zooms the drawing wherever it turns over the window.
    void wheelEvent(QWheelEvent *Event) override;
    // Tells every edit dialog shown while the window lives whether it can save.
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // A switch of the language composes the read-only notice and the file commands' hints
    // anew: they are put together from several texts, which no lookup of the shown text
    // finds.
    void changeEvent(QEvent *Event) override;

private:
    void CreateWindow();
    QAction *MakeAction(const QString &Name, const QString &Caption, const QString &Hint);
    QString RelativeName(const QString &FileName) const;
    // Shows the current machine (or none) in the tree and the drawing.
    void LoadMachine(bool Show);
    void CreateMenus(class QMenuBar *MenuBar);
    void UpdateDrawingFocusAction();
    // Shows whether the configuration's files may be written; the window then only views.
    // Below the editing level (a level above 3, as with no one logged in) or while the
    // control does not answer, the window is locked and says why: the tree, the palette and
    // the drawing's tool moves are off, and so are "Neu", "Öffnen...", "Speichern" and
    // "Speichern unter...", as every OK of its dialogs is.
    void UpdateWriteRefusal();
    // A save asked for while the window is locked: told why, and nothing is written. True
    // when it was refused.
    bool RefuseSave();
    // Why the configuration's files cannot be written now (empty: they can).
    QString CurrentWriteRefusal() const;
    // Saves and starts a new transaction; a save that fails is told, and the window goes
    // on editing in the same transaction, its unsaved changes still undoable. False when
    // it failed or was cancelled.
    bool SaveAndContinue(bool SaveAs);
    // MayLeave after a close query that let the window go; a window that stays starts a
    // new transaction.
    bool MayLeaveNow();
    bool FLeaving = false; // a close that was asked and let go: reject asks nothing
    // The current machine tells its clients (the job list, the drawing of the tables)
    // that its data changed.
    void TellMachineChanged();
    // Runs a file command of the window; one that fails is told instead of ending the
    // program, and the window goes on editing.
    void RunCommand(const std::function<void()> &Command);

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
    QStatusBar *FStatusBarTop = nullptr;
    QLabel *FStatusPane = nullptr;
    QLabel *FStatusPosition = nullptr;
    QMenu *FLanguageMenu = nullptr;
    // Without the program's store: the windows follow a choice of that menu.
    std::unique_ptr<class TOpenWindowsFollowLanguage> FLanguageFollower;
    QMenu *FExtrasMenu = nullptr;
    QMenu *FHelpMenu = nullptr;
    TCfgElidedLabel *FStatusConfigFileName = nullptr;
    TCfgElidedLabel *FStatusToolFileName = nullptr;
    TCfgElidedLabel *FStatusMachineFileName = nullptr;
    TCfgWriteRefusalNotice *FStatusWriteRefusal = nullptr;
    TCfgWriteRefusalNotice *FStatusEditLock = nullptr;
    QLabel *FStatusNotice = nullptr;
    QString FWriteRefusal;
    TSettingsEditGate *FGate = nullptr;
    QString FEditRefusal;
    QAction *FActConfigClear = nullptr;
    QAction *FActConfigOpen = nullptr;
    QAction *FActConfigSave = nullptr;
    QAction *FActConfigSaveAs = nullptr;
    QAction *FActExit = nullptr;
    QAction *FActDrawingFocus = nullptr;
};

// Puts the window into the global store's edit-configuration command.
void InstallMachineConfigEditor();
