#pragma once
// The global store: what every screen shares. The shared actions and the global menu
// (backup, restore, options, extras, help), the application settings file, the extras
// menu from "EXTRAS.MNU", the help file choice, the debounced switching between the
// main screens and the icons of the item kinds. The dialogs it opens are reached
// through form slots that their own libraries fill, so the store depends on none of
// them.

#include "Common/EkLanguageManager.h"
#include "Common/EkNotifyBaseTypes.h"
#include "Common/EkVisualStyle.h"
#include "Common/Gui/EkImageListLoader.h"
#include "Common/OvAccess.h"
#include "Common/OvCrashReporterIntf.h"

#include <QDateTime>
#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDialog;
class QIODevice;
class QMenu;
class QPrinter;
class QWidget;
class TEkGroupController;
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

// The recorder of user actions whose recording goes with a crash report. What it
// records is its own; the store needs its state and its data.
class IActionRecorder : public virtual IInterface
{
public:
    enum TState { rsNoEngine, rsIdle, rsPaused, rsRecording };
    virtual TState State() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Resume() = 0;
    virtual bool HasData() const = 0;
    virtual void SaveToStream(QIODevice &Stream) const = 0;
};
// The program's recorder; null: none (the recording command is hidden).
IActionRecorder *&ActionRecorder();

// The names of the flag pictures, one per language, in the order of the flag list.
const QStringList &FlagNames();

// Installed by the job-list screens to hear of every main screen created: the editor,
// the machine configuration editor and the manual-mode screen call CallFormCreatedHook
// from their construction. Null: nobody listens.
using TFormCreatedHook = void (*)(QWidget *Form);
TFormCreatedHook &FormCreatedHook();
void CallFormCreatedHook(QWidget *Form);

// Pictures looked up by name (without regard to case).
class TNamedPictures
{
public:
    // A second picture of the same name replaces the first.
    void Add(const QString &Name, const QImage &Picture);
    // The picture of that name; a null image when there is none.
    QImage Find(const QString &Name) const;
    int Count() const { return int(FItems.size()); }

private:
    std::vector<std::pair<QString, QImage>> FItems;
};

// What an edit refusal is about: the settings, or the machine configuration (F11).
enum class TEditSubject { Settings, MachineConfiguration };

class TdmGlobalStore : public QObject,
                       public TInterfaceNotifier,
                       public virtual INotifyVisualStyle,
                       public virtual INotifyLanguageChanged,
                       public virtual INotifyAccessLevel
{
    Q_OBJECT
public:
    // ProgramFileName: the running program by default (settings file, help file);
    // Languages: the program's language manager by default.
    explicit TdmGlobalStore(QObject *parent = nullptr, const QString &ProgramFileName = QString(),
        TLanguageManager *Languages = nullptr);
    ~TdmGlobalStore() override;

    // The store of the running program; null outside its life.
    static TdmGlobalStore *Instance();

    QAction *ActOptionDialog, *ActBackup, *ActRestore, *ActEditMachine, *ActConfig,
        *ActHelpContents, *ActInfo, *ActTutorial, *FileExit1, *ActShowEditor, *ActShowJoblist,
        *ActShowManualControl, *ActRecording, *ActWhatsThis;
    QMenu *GlobalMenu() const { return FGlobalMenu.get(); }
    QMenu *ExtrasMenu() const { return FExtras; }
    QMenu *LanguageMenu() const { return FLanguages; }
    // The language manager whose menu entries and changes the store follows.
    TLanguageManager &Languages() const { return *FLanguageManager; }
    TMemIniFile *AppRegIniFile() const { return FAppRegIniFile.get(); }
    const QString &HelpFile() const { return FHelpFile; }
    const QStringList &ExtrasCommands() const { return FExtrasCmd; }

    // The pictures of the user interface. The small pictures of the shared commands
    // (index 2: the error report), one icon per item kind (ItemImageIndexById), one
    // flag per language (named as in FlagNames); the other lists are filled by the
    // screens that use them.
    TEkImageList GlobalImageList { 16, 16 }, ItemImageList { 16, 16 }, imgToolClasses { 16, 16 },
        imgPalette { 16, 16 }, pngMagicPoints { 16, 16 }, pngPlatte { 16, 16 }, imgAlign { 16, 16 },
        imgRefH { 16, 16 }, imgRefV { 16, 16 }, imgRefZ { 16, 16 }, FlagsImageList { 16, 11 },
        imgMisc { 16, 16 }, imgEditorActions { 16, 16 };
    TNamedPictures imgCollection;
    // The imgCollection picture of that name (without regard to case); null when missing.
    QImage GetPngImage(const QString &Name) const { return imgCollection.Find(Name); }
    // The group bars' shared colours, recoloured with the visual style.
    TEkGroupController *GroupController() const { return FGroupController; }

    // Every client that supports IAllowConfigEdit is asked; any false answer refuses.
    bool AllowConfigEdit();
    bool AllowManualForm() const { return FAllowManualForm; }
    void SetAllowManualForm(bool Value) { FAllowManualForm = Value; }
    // The control link is switched on and no control answers: nobody can log in, so the
    // settings, the machine configuration and a restore wait for the control (their
    // greyed commands say so).
    bool ControlAbsent() const { return FControlAbsent; }
    void SetControlAbsent(bool Value) { FControlAbsent = Value; }
    // Why the settings cannot be changed now (the access level, a control that does not
    // answer, a table that is active); empty when they can. The command that opens them
    // and an open settings dialog both follow it.
    QString OptionsRefusal();
    // The part of it that is the access level alone (what holds without a store).
    static QString AccessRefusal(TEditSubject Subject = TEditSubject::Settings);
    // Why the machine configuration cannot be opened now: it waits for the same log-in
    // and control as the settings, and for the clients (no table active or running, no
    // generation busy, the tools in step with the control); empty when it can.
    QString ConfigRefusal();
    // Why an open machine configuration cannot be changed or saved now: the access level
    // or a control that does not answer. The clients' refusals keep it from opening; an
    // open window does not lock itself because its own save puts the tools out of step.
    QString ConfigEditRefusal() const;
    // The enabled state of the actions from the access level and the slots.
    void UpdateActions();

    // The settings and the machine configuration, each a modal dialog owned by the
    // screen the command came from (the main window otherwise).
    void EditOptions();
    void EditConfig();
    QWidget *DialogOwner() const;
    // Reads "EXTRAS.MNU" of the configuration folder into the extras menu, or into the
    // given menu (a screen's own extras menu), in the language in force.
    void LoadExtras();
    void LoadExtras(QMenu *Menu);
    // Chooses "<product>_<language>.chm" in the help folder, else EN, else DE.
    void ChooseHelpFile();
    // Brings a form to the front unless a request came less than a second before.
    bool ShowFormDebounced(QWidget *Form, const QDateTime &Now = QDateTime::currentDateTime());

    // Tells the user something that needs no answer (a message box over the active
    // window; tests put their own here).
    std::function<void(const QString &Text)> Inform;
    // The program's main form, which FileExit1 closes (null: the active window).
    void SetMainForm(QWidget *Form) { FMainForm = Form; }
    // The main screens, set by their forms when they exist (null: none).
    void SetEditorForm(QWidget *Form);
    void SetJoblistForm(QWidget *Form);
    void SetManualForm(QWidget *Form);
    void ShowEditor();
    void ShowJoblist();
    void ShowManualControl();

    // The key hook of the main screens: the key goes through the global key-handler
    // chain, then, when it is the shortcut of an enabled screen command, it is cleared
    // (Key becomes 0) and the command runs.
    void HandleKey(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    // The first of the editor, job-list and manual-mode commands with this shortcut.
    QAction *CheckShortCut(const QKeySequence &ShortCut) const;

    // Fills the language menu from the language manager (which must be initialised),
    // each entry with the index of its flag picture (property "imageIndex").
    void PopulateLanguageMenu(QMenu *AMenuItem, int AGroupIndex);
    // The index of the flag named like the language (without regard to case), or -1.
    static int FlagIndex(const QString &LangName);

    // Creates a report of the current moment through the crash reporter.
    void ReportBug();

    // The printer set-up every print dialog of the program shows and changes: the printer
    // and the page chosen last are offered again.
    QPrinter &Printer();

    // The recorder: its state as a text, whether there is one, and recording on or off
    // (true starts or resumes, false stops).
    QString RecordingState() const;
    bool TestRecordingEnabled() const;
    bool TestRecording() const;
    void SetTestRecording(bool Value);
    // Stops the recorder and writes its data raw-deflated into the file; false (and
    // no file) without data. Recording goes on afterwards when it ran before.
    bool SaveRecordedData(const QString &AFileName);
    // The crash reporter's handler: "bugreport.rec" in the local application-data
    // folder, attached when there is something recorded.
    void AttachRecording(const ICrashReporter::TAttach &Attach);

    // The icon index of an item kind (-1: none).
    static int ItemImageIndexById(int Id);

    // The group bars' colours follow the visual style.
    void VisualStyleChanged() override;
    // The captions of the actions and menus and the help file follow the language.
    void LanguageChanged() override;
    // The commands that wait for a log-in follow the level at once.
    void AccessLevelChanged(IInterface *, int) override { UpdateActions(); }

private:
    // Sets the captions and hints of the actions and menus in the language in force.
    void RetranslateUi();
    // The configuration command shows the file title of the machine's configuration.
    void UpdateConfigCaption();
    void RunForm(const TFormFactory &Factory, QPointer<QDialog> &Kept);
    void RunOwnedDialog(const TFormFactory &Factory);
    void DrawPictures();

    std::unique_ptr<QMenu> FGlobalMenu;
    QMenu *FFileMenu = nullptr;
    QMenu *FExtras = nullptr;
    QMenu *FLanguages = nullptr;
    QMenu *FHelpMenu = nullptr;
    TEkGroupController *FGroupController;
    TLanguageManager *FLanguageManager;
    QPointer<QWidget> FMainForm;
    QPointer<QWidget> FEditorForm;
    QPointer<QWidget> FJoblistForm;
    QPointer<QWidget> FManualForm;
    std::unique_ptr<TMemIniFile> FAppRegIniFile;
    QStringList FExtrasCmd;
    QString FHelpFile;
    QString FProgramFileName;
    bool FAllowManualForm = false;
    bool FControlAbsent = false;
    QDateTime FLastShow;
    // Kept from the first use, owned by the window they were opened from.
    QPointer<QDialog> FBackupForm;
    QPointer<QDialog> FRestoreForm;
    std::unique_ptr<QPrinter> FPrinter; // made at the first print
};
