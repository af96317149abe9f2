#pragma once
// The global store: what every screen shares. The shared actions and the global menu
// (backup, restore, options, extras, help), the application settings file, the extras
// menu from "EXTRAS.MNU", the help file choice, the debounced switching between the
// main screens and the icons of the item kinds. The dialogs it opens are reached
// through form slots that their own libraries fill, so the store depends on none of
// them.

#include "Common/EkNotifyBaseTypes.h"
#include "Common/EkVisualStyle.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QMenu;
class QWidget;
class TMemIniFile;

// May configuration editing start now? Every client of the store is asked.
class IAllowConfigEdit : public virtual IInterface
{
public:
    virtual bool AllowConfigEdit() = 0;
};

using TFormFactory = std::function<QDialog *(QWidget *Parent)>;

// The form slots: filled by the libraries that hold the forms; an empty slot hides or
// disables its command.
struct TGlobalStoreForms {
    TFormFactory ConfigEditor;
    TFormFactory OptionsDialog;
    TFormFactory AboutBox;
    TFormFactory BackupForm;
    TFormFactory RestoreForm;
};
TGlobalStoreForms &GlobalStoreForms();
// Fills the options, backup and restore slots with the forms of this library.
void InstallGlobalConfigForms();

class TdmGlobalStore : public QObject, public TInterfaceNotifier, public virtual INotifyVisualStyle
{
    Q_OBJECT
public:
    // ProgramFileName: the running program by default (settings file, help file).
    explicit TdmGlobalStore(QObject *parent = nullptr, const QString &ProgramFileName = QString());
    ~TdmGlobalStore() override;

    // The store of the running program; null outside its life.
    static TdmGlobalStore *Instance();

    QAction *ActOptionDialog, *ActBackup, *ActRestore, *ActEditMachine, *ActConfig,
        *ActHelpContents, *ActInfo, *ActTutorial, *FileExit1, *ActShowEditor, *ActShowJoblist,
        *ActShowManualControl;
    QMenu *GlobalMenu() const { return FGlobalMenu.get(); }
    QMenu *ExtrasMenu() const { return FExtras; }
    TMemIniFile *AppRegIniFile() const { return FAppRegIniFile.get(); }
    const QString &HelpFile() const { return FHelpFile; }
    const QStringList &ExtrasCommands() const { return FExtrasCmd; }

    // Every client that supports IAllowConfigEdit is asked; any false answer refuses.
    bool AllowConfigEdit();
    bool AllowManualForm() const { return FAllowManualForm; }
    void SetAllowManualForm(bool Value) { FAllowManualForm = Value; }
    // The enabled state of the actions from the access level and the slots.
    void UpdateActions();

    void EditOptions();
    void EditConfig();
    // Reads "EXTRAS.MNU" of the configuration folder into the extras menu.
    void LoadExtras();
    // Chooses "<product>_<language>.chm" in the help folder, else EN, else DE.
    void ChooseHelpFile();
    // Brings a form to the front unless a request came less than a second before.
    bool ShowFormDebounced(QWidget *Form, const QDateTime &Now = QDateTime::currentDateTime());

    // The icon index of an item kind (-1: none).
    static int ItemImageIndexById(int Id);

    void VisualStyleChanged() override { }

private:
    void RunForm(const TFormFactory &Factory, QDialog *&Kept);

    std::unique_ptr<QMenu> FGlobalMenu;
    QMenu *FExtras = nullptr;
    std::unique_ptr<TMemIniFile> FAppRegIniFile;
    QStringList FExtrasCmd;
    QString FHelpFile;
    QString FProgramFileName;
    bool FAllowManualForm = false;
    QDateTime FLastShow;
    QDialog *FBackupForm = nullptr; // kept from the first use
    QDialog *FRestoreForm = nullptr;
};
