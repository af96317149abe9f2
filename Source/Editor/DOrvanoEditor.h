#pragma once
// The controller of the CAD/CAM editor: the open documents and the current one, the
// editor's document and object actions, item editing (new item, edit item, accept,
// abort), saving and opening with their rules, the insert and layer menus, the window
// caption, and NC generation for the current document handed to the NC code viewer.
// It knows its views only through the client interfaces of OvEditorTypes.h.

#include "Editor/OvEditorTypes.h"
#include "Editor/OvExternalGroupWatcher.h"
#include "Editor/OvOpenDocs.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class IEditItemSource;
class IEditorConstruct;
class IEditorPalette;
class ISimulator;
class TGenerationRec;
class TNcGenerator;
class TZelvDoc;

class TdmOrvanoEditor : public QObject, public virtual IZelvDocEditor
{
    Q_OBJECT
public:
    explicit TdmOrvanoEditor(QObject *AOwner = nullptr);
    ~TdmOrvanoEditor() override;

    // The one module, or null.
    static TdmOrvanoEditor *Instance();
    // Runs a command of the editor's windows (a menu entry, a button, a key): a failure
    // is told with Caption among the editor's messages (a box without the module) and
    // never leaves the event loop. True when the command ran through.
    static bool RunCommand(const QString &Caption, const std::function<void()> &Command);

    IEditableZelvDoc *AktDoc() const;
    TZelvDoc *AktZelvDoc() const;
    TOpenDocs &OpenDocs() { return *FOpenDocs; }
    int EditMode() const { return FEditMode; }
    bool CanWrite() const;
    bool CanGenerate() const { return FEditMode == 0; }
    bool NcGenerating() const { return FGenerationRec != nullptr; }
    const QString &FormCaption() const { return FFormCaption; }
    // Makes the caption anew (the document's name, or "<unbenannt>" in the language in
    // force) and tells the windows when it changed.
    void UpdateCaption();
    QString CNCTargetPath() const;
    void SetCNCTargetPath(const QString &V) { FCNCTargetPath = V; }

    // Views (each replaces the old one as a client).
    void SetNcCodeViewer(INcCodeViewer *V);
    void SetItemEditor(IItemEditor *V);
    void SetEditorGraphic(IEditorGraphic *V);
    void SetPanelData(IPanelData *V);
    IPanelData *PanelData() const { return FPanelData; }
    INcCodeViewer *NcCodeViewer() const { return FNcCodeViewer; }
    IItemEditor *ItemEditor() const { return FItemEditor; }
    IEditorStructure *EditorStructure() const { return FEditorStructure; }
    // Whether an item editor pane is there and active.
    bool ItemEditorActiveNow() const { return FItemEditor && FItemEditor->ItemEditorActive(); }
    void SetEditorStructure(IEditorStructure *V);
    void SetEditorConstruct(IEditorConstruct *V);
    // The palette that takes selections ("auf Palette ablegen"); null: none.
    void SetEditorPalette(IEditorPalette *V) { FEditorPalette = V; }
    IEditorPalette *EditorPalette() const { return FEditorPalette; }
    // The palette button whose new item is being edited; "Vorgabe" stores the edited
    // values in it. Null when the edit did not come from the palette.
    void SetEditItemSource(IEditItemSource *V) { FEditItemSource = V; }
    IEditItemSource *EditItemSource() const { return FEditItemSource; }
    IEditorConstruct *EditorConstruct() const { return FEditorConstruct; }
    void SetSimulator(std::shared_ptr<ISimulator> V);
    ISimulator *Simulator() const { return FSimulator.get(); }
    IEditorFileDialogs *FileDialogs() const { return FFileDialogs; }
    void SetFileDialogs(IEditorFileDialogs *V) { FFileDialogs = V; }
    IEditorMessages *Messages() const { return FMessages; }
    void SetMessages(IEditorMessages *V) { FMessages = V; }
    std::function<void(const QString &)> OnNotifyFileName;
    // An item edit ended (accepted or cancelled): the palette's create button lets go.
    std::function<void()> OnItemEditEnded;
    // Prints the board with its title and, when the NC code pane is active, the program
    // lines (null otherwise); the window asks for the printer.
    std::function<void(const QString &Title, TItemPlatte &Board, const QStringList *Lines)> OnPrint;

    void AddClient(IInterface *Value);
    void RemoveClient(IInterface *Value);

    // The action of that name ("ActFileSave", ...), or null.
    QAction *Action(const QString &Name) const;
    const std::vector<QAction *> &Actions() const { return FActions; }
    // Enabled and ticked states of the actions and the caption (the idle update).
    // "Rückgängig" and "Wiederherstellen" enabled as the current document's history allows.
    void UpdateUndoActions();
    void UpdateActions();
    QMenu &LayerList() { return FLayerList; }
    // The context menu of the editor graphic while it is connected.
    QMenu &GraphicPopupMenu() { return FGraphicPopupMenu; }

    // Asks to save a modified document: true when the operation may go on.
    bool CheckModified();
    // Every changed document of the open tabs, from the last tab to the first, made
    // current and asked about as CheckModified asks; false as soon as one answer is
    // Cancel (or its save fails). The program asks this before it ends, so that a
    // change in a tab the user is not looking at (or in the hidden editor) is not lost.
    bool CheckAllModified();
    // When the program must end without asking (a termination signal, the end of the
    // desktop session): every changed document of the tabs is written, in the native
    // format, as a new file "<name>-<date>-<time>.ldf" beside its own file, or as
    // "unbenannt-<date>-<time>.ldf" in Folder for an untitled one (and in Folder too
    // when its own folder cannot be written; in the user's own documents folder when
    // Folder cannot be written either). The document itself and its file stay
    // as they were. Answers each changed document: where it is kept, or why it could
    // not be.
    struct TKeptDocument {
        QString Document; // its file name, empty for an untitled one
        QString KeptIn; // empty when it could not be written
        QString Error;
    };
    std::vector<TKeptDocument> KeepModified(const QString &Folder);
    void NewDocument();
    int LoadFromFile(const QString &FileName);
    // Empty name: the save dialog. True when saved under a name the tab takes.
    bool SaveAs(const QString &FileName);
    // Button: the caption of the palette button that inserts the file, named when it
    // fails (empty: none).
    void InsertFiles(const QString &FileName, bool Grouped, const QString &Button = QString());
    // Files dropped onto the drawing go into the current document; files of no known
    // type are skipped, a file that cannot be read is named with the reader's reason,
    // and the other files still go in.
    void DropFiles(const QStringList &Files);
    // The selection into a file of its own (Extract: replaced by a group of that file);
    // an empty name asks through the save dialog.
    void ExportSelected(const QString &FileName, bool Extract);
    void Print();

    // Tabs. A new tab (with that file opened into it when the name is not empty).
    void AddDoc(const QString &FileName = QString());
    int SelectedDocIndex() const { return FOpenDocs->Current(); }
    // Leaving a tab keeps the graphic's view in it; the tab selected gets its view back.
    void SetSelectedDocIndex(int Index);
    // Closes tab Index unless the item editor or the NC code pane stays active.
    void CloseDoc(int Index);
    // Removes tab Index; a document no other tab shows is asked about first (a refusal
    // keeps the tab). The last tab closed leaves a new untitled one.
    void DeleteDoc(int Index);
    // The first file into the current tab, each further one into a new tab (those
    // read-only when ReadOnly); nothing for an empty list. The files that cannot be read
    // are named in one box.
    void LoadList(const QStringList &Files, bool ReadOnly);
    // The documents a file expanded into replace all tabs, read-only; the first is current.
    void LoadMultiFiles(const QString &FileName, const QStringList &Files);
    // The sheets of a nesting: read-only tabs after the open ones (which stay), the first
    // of them current; tabs showing these files before are closed first. False when
    // nothing was loaded (an empty list, or a changed document kept by Cancel).
    bool TryLoadMultiFiles(const QString &FileName, const QStringList &Files);
    // Closes every tab showing one of these files (asking about a changed document as
    // closing a tab does). False when one stays open (Cancel).
    bool CloseTabsOf(const QStringList &Files);
    // A command line a later start forwarded: its documents open in new tabs. The files
    // that cannot be opened are gathered, with the reason each could not be read, until
    // ShowHandOverFailures: hand-overs that arrive together are told in one message.
    // True when a document it names is open now (opened, or open already).
    bool CheckCmdLineParams(const QString &CmdLine);
    // Tells the files of the hand-overs since the last call that could not be opened, in
    // one message (nothing when all opened): through OnHandOverMessage where it is set,
    // else among the editor's messages.
    void ShowHandOverFailures();
    // Where the failures of handed-over files are told: a hand-over arrives by itself,
    // while the user works elsewhere, so the program gives a box that neither blocks nor
    // takes the keyboard (the operator's messages). Unset: the editor's messages.
    std::function<void(const QString &Text)> OnHandOverMessage;
    // The documents of the program's own command line: the first into the first tab.
    void OpenCommandLineFiles(const QStringList &Arguments);
    // Which items of a command line name documents: not options ("-"), not empty.
    static QStringList CommandLineFiles(const QStringList &Items);

    // "Vorgabe": the edit source stores the edited values when it holds the item, else
    // the edited item goes to the item defaults file.
    void SaveItemDefaults();
    // "auf Palette ablegen": several items (or a list with children) through a file the
    // user names into an insert-file button, one item into a create-item button.
    void SelectionToPalette();
    // Into the current item's working plane ("Ebene anwählen") and back out of any
    // ("Standardansicht"); the graphic is told the view.
    void SelectFrame();
    void UnselectFrame();

    void EditAktItem();
    void EditNewItem(std::unique_ptr<TItemBase> Item);
    void PostEditItem();
    void CancelEditItem();
    // After the save question for modified documents, the global store's job list.
    void CallJobList();
    void ClearConstruct();

    // The insert menus: entries of the item registry by the first number of their caption
    // order, separators where the group (second number) rises; a menu without entries
    // is hidden.
    void FillItemMenu(const std::vector<QMenu *> &Menus);
    void RebuildLayerMenu();
    void SelectLayer(int Index);

    void GenerateNcCode();
    bool ShowPriority() const { return FShowPriority; }
    void SetShowPriority(bool V) { FShowPriority = V; }
    // Ignored while generating.
    void ChangePriority(int Delta);
    // Binds the current document's console items to the machine's consoles (after each
    // begin-editing, document and structure notice, and at the end of the outermost
    // update bracket).
    void SortTraversen();
    void BeginUpdate() { ++FUpdateCnt; }
    void EndUpdate();

    // IZelvDocEditor
    void DocDisplayChanged(IInterface *ADoc) override;
    void DocEdItemChanged(IInterface *ADoc) override;
    void DocLayersChanged(IInterface *ADoc) override;
    void DocNcInvalid(IInterface *ADoc) override;
    void DocPanelChanged(IInterface *ADoc) override;
    void DocStructureChanged(IInterface *ADoc) override;

Q_SIGNALS:
    // A document was written as its own file (the job list's placed copies of it follow).
    void DocumentSaved(const QString &FileName);

private:
    // The question of CheckModified for the current document, without dropping its
    // changes on "Nein": Yes (unchanged, or saved), No (the caller drops the changes)
    // or Cancel (also a save that failed or was cancelled).
    TEditorAnswer AskToSaveCurrent();
    // The global store's machine configuration editor, hints off and the simulator
    // stopped meanwhile.
    void EditMachine();
    QAction *AddAction(const char *Name, const QString &Caption, const QString &Hint,
        const QKeySequence &Key, std::function<void()> Execute);
    void CreateActions();
    void ResetClients();
    void SetEditMode(int Mode);
    void DocumentChanged();
    void ShowMessage(const QString &Text);
    void ShowError(const QString &Text);
    // A title and the first lines of a list under it; a long list would outgrow the screen,
    // so the rest is counted.
    void ShowListed(const QString &Title, const QStringList &Lines);
    // Turns (or mirrors) the selection, or the whole workpiece when nothing is selected,
    // and names the drillings the turn carried off the board.
    void TurnSelection(int Axis, bool Copy);
    // "Datei ... konnte nicht gespeichert werden", with the reason on a second line.
    void ShowSaveFailed(const QString &FileName, const QString &Reason);
    // "could not be loaded" with the names, and each reader's reason on a line of its own;
    // names as messages show them (shortened, control characters escaped), also where a
    // reason names a file, and a long list counted. A palette button's insert names the
    // button.
    void ShowLoadFailed(const QStringList &FileNames, const QStringList &Reasons, const QString &Button = QString());
    // The text ShowLoadFailed shows.
    static QString LoadFailedText(const QStringList &FileNames, const QStringList &Reasons, const QString &Button = QString());
    // LoadList, adding the files that could not be read and why to Failed and Reasons
    // instead of showing them.
    void LoadListGathering(const QStringList &Files, bool ReadOnly, QStringList &Failed, QStringList &Reasons);
    // Why File, which exists, could not be opened although no reader said why: no
    // filter opens files of its kind, or its reader gave nothing.
    static QString UnreadableReason(const QString &File);
    // A reader's reason for one file, naming the file once.
    static QString LoadFailureReason(const QString &FileName, const QString &Reason);
    // Names the items a file written in another format left out (nothing when none).
    void ShowOmissions(const QString &FileName, const TExportOmissions &Omitted);
    // Tells the graphic the view of the active item list (a working plane or the panel).
    void NotifyViewSelect();
    void SetAktDocClients();
    void SaveViewState();
    void RestoreViewState();
    bool ReplaceAllTabs();
    // Removes the current tab when it shows an untitled document without changes and
    // other tabs remain (a tab whose file could not be read); tab Show becomes current.
    void DropEmptyCurrentTab(int Show);
    void GenerationDone(TGenerationRec *Rec);
    int SelectedCount() const;

    std::vector<IInterface *> FClients;
    std::unique_ptr<TOpenDocs> FOpenDocs;
    QString FCNCTargetPath;
    QString FLastLoadedFile;
    IEditorGraphic *FEditorGraphic = nullptr;
    IEditorStructure *FEditorStructure = nullptr;
    INcCodeViewer *FNcCodeViewer = nullptr;
    IItemEditor *FItemEditor = nullptr;
    IPanelData *FPanelData = nullptr;
    IEditorConstruct *FEditorConstruct = nullptr;
    IEditorPalette *FEditorPalette = nullptr;
    IEditItemSource *FEditItemSource = nullptr;
    IEditorFileDialogs *FFileDialogs = nullptr;
    IEditorMessages *FMessages = nullptr;
    std::shared_ptr<ISimulator> FSimulator;
    int FEditMode = 0;
    QString FFormCaption;
    bool FShowPriority = false;
    TGenerationRec *FGenerationRec = nullptr;
    QDateTime FGenerationStart;
    std::unique_ptr<TNcGenerator> FNcGenerator;
    TItemBase *FTempItem = nullptr;
    // The document whose undo step around a new item (its adding and its first edit, one
    // step) is open, or null.
    IEditableZelvDoc *FNewItemUndo = nullptr;
    void EndNewItemUndo(bool Keep);
    int FUpdateCnt = 0;
    bool FSortingTraversen = false;
    // The current document's external groups follow their files.
    TExternalGroupWatcher FGroupWatcher;
    std::vector<QAction *> FActions;
    // The handed-over files not opened since the last ShowHandOverFailures, and why.
    QStringList FHandOverFailed;
    QStringList FHandOverReasons;
    QMenu FLayerList;
    QMenu FGraphicPopupMenu;
    QAction *FLayerSeparator = nullptr;
};
