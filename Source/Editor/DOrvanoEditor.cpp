/*
 * Holds the editor's open documents and links them with the panes, commands and NC generation
 * around them. Panes register as clients and are asked by dynamic_cast which notices they take;
 * when the current tab changes, SetAktDocClients hands them the new document. Commands come in
 * through named actions, work on the current document and report failures through the message
 * interface. Tab changes follow a fixed order: reset the clients, save the view, switch, hand out
 * the document, restore the view. Editing an item runs under an edit mode with its own undo step,
 * and update counters hold back follow-up work during bulk loads.
 */
#include "Editor/DOrvanoEditor.h"

#include "CAD/OvCadTypes.h"
#include "Common/EkCommon.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/Gui/EkGuardedCommand.h"
#include "Common/OvAccess.h"
#include "Common/OvQuotedText.h"
#include "Editor/OvConsoleAssignment.h"
#include "Editor/OvPaletteActionTypes.h"
#include "Editor/REditorPalette.h"
#include "Generator/OvBaseMachine.h"
#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvNcGenerator.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvConsoleTypes.h"
#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemCaptionTexts.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Platform/OvSingleInstance.h"
#include "Simulation/OvSimulatorTypes.h"
#include "ZelvDoc/OvFailedEvaluations.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvItemVisitorOffPanel.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

namespace
{

// Set at the end of the constructor and cleared by the destructor. A constructor that throws
// before that point leaves it null, so another attempt is still possible.
TdmOrvanoEditor *DOrvanoEditorInstance = nullptr;

} // namespace

// The order of the steps matters. The simulator and the document list exist before anything can
// ask for them, and the actions are created before the menus, which look them up by name. The
// first document comes after that, so there is a current tab from the start.
TdmOrvanoEditor::TdmOrvanoEditor(QObject *AOwner)
    : QObject(AOwner)
{
    if (DOrvanoEditorInstance)
        throw Exception(QStringLiteral("Error creating %1 - only one instance allowed")
                            .arg(QStringLiteral("TdmOrvanoEditor")));
    setObjectName(QStringLiteral("dmOrvanoEditor"));
    FGroupWatcher.OnReloaded = [this](const QString &Failure) {
        if (!Failure.isEmpty())
            ShowError(Failure);
    };
    FSimulator = std::make_shared<TNullSimulator>();
    FOpenDocs = std::make_unique<TOpenDocs>([this] {
        // The loop runs over a copy of the client list, because a client may register or remove
        // clients while it handles the notice, which would invalidate the iterators of the list
        // itself. The other client loops do the same.
        for (IInterface *c : std::vector<IInterface *>(FClients))
            if (auto *o = dynamic_cast<IEditorOpenDocs *>(c))
                o->OpenDocsChanged();
    });
    CreateActions();
    FLayerSeparator = FLayerList.addSeparator();
    FLayerList.addAction(Action(QStringLiteral("ActNewLayer")));
    FGraphicPopupMenu.setObjectName(QStringLiteral("GraphicPopupMenu"));
    // A "|" stands for a separator; the other entries are object names and have to match those
    // given in CreateActions, as Action finds nothing otherwise.
    for (const char *n : { "ActObjEdit", "ActObjDelete", "ActObjReverse", "|", "ActObjEnable",
             "ActObjDisable", "ActMoveToLayer", "|", "ActSelectFrame", "ActUnselectFrame", "|",
             "ActObjGroup", "ActObjUngroup", "ActExportSelected", "ActExtractSelection",
             "ActSelectionToPalette", "|" }) {
        if (n[0] == '|')
            FGraphicPopupMenu.addSeparator();
        else
            FGraphicPopupMenu.addAction(Action(QString::fromLatin1(n)));
    }
    FOpenDocs->AddDoc()->SetEditor(this);
    UpdateCaption();
    DOrvanoEditorInstance = this;
    // What a document cannot keep (a global variable when the installation's file cannot
    // be written) is told where the user works, once the edit that caused it is done.
    SetZelvDocNotice([this](const QString &Text) {
        // The queued call is bound to this object, so Qt drops it when the editor is destroyed
        // before the event loop gets to it.
        QMetaObject::invokeMethod(this, [this, Text] { ShowError(Text); }, Qt::QueuedConnection);
    });
}

// The running request loses its callbacks before it is told to stop, so that its end cannot call
// into an editor that is being destroyed. Documents are shared and may outlive this object, so
// they are told that they have no editor any more.
TdmOrvanoEditor::~TdmOrvanoEditor()
{
    if (FGenerationRec) {
        FGenerationRec->OnGenerated = nullptr;
        FGenerationRec->OnNotifyItem = nullptr;
        FGenerationRec->Terminate();
        FGenerationRec = nullptr;
    }
    FNcGenerator.reset();
    for (int i = 0; i < FOpenDocs->Count(); ++i)
        if (FOpenDocs->Items(i).Doc)
            FOpenDocs->Items(i).Doc->SetEditor(nullptr);
    if (DOrvanoEditorInstance == this) {
        DOrvanoEditorInstance = nullptr;
        SetZelvDocNotice({});
    }
}

TdmOrvanoEditor *TdmOrvanoEditor::Instance()
{
    return DOrvanoEditorInstance;
}

IEditableZelvDoc *TdmOrvanoEditor::AktDoc() const
{
    return AktZelvDoc();
}

// Null when there is no current tab; callers that can run in that state check for it. AktDoc
// returns the same document through its editing interface.
TZelvDoc *TdmOrvanoEditor::AktZelvDoc() const
{
    return FOpenDocs && FOpenDocs->Current() >= 0 ? FOpenDocs->CurrentDoc().get() : nullptr;
}

// Two separate conditions: the document must allow writing at all and must not be marked
// read-only. False without a document, so a true result also means that there is one.
bool TdmOrvanoEditor::CanWrite() const
{
    IEditableZelvDoc *doc = AktDoc();
    return doc && doc->CanWrite() && !doc->IsReadOnly();
}

int TdmOrvanoEditor::SelectedCount() const
{
    TZelvDoc *doc = AktZelvDoc();
    return doc ? doc->SelectList().Count() : 0;
}

// ----- clients -----------------------------------------------------------------------------

void TdmOrvanoEditor::AddClient(IInterface *Value)
{
    // The list holds bare pointers and owns nothing, so a client has to be removed before it is
    // destroyed. Null and a client already listed are ignored. One object may implement several of
    // the interfaces below; for each it is given the present state at once, so it need not wait
    // for the next change.
    if (!Value || std::find(FClients.begin(), FClients.end(), Value) != FClients.end())
        return;
    FClients.push_back(Value);
    if (auto *c = dynamic_cast<IOvEditorConnectable *>(Value))
        c->SetEditorConnected(true);
    if (auto *c = dynamic_cast<IZelvDocClient *>(Value))
        c->SetZelvDoc(FOpenDocs->CurrentDoc());
    if (auto *c = dynamic_cast<ISimulatorListener *>(Value))
        c->SetSimulator(FSimulator.get());
    if (auto *c = dynamic_cast<IOvEditorCaption *>(Value))
        c->EditorCaptionChanged(FFormCaption);
    if (auto *c = dynamic_cast<IEditorOpenDocs *>(Value))
        c->OpenDocsChanged();
}

// The counterpart of AddClient: the client is disconnected, taken off the list, and its document
// and simulator are set to null so that it keeps no pointer to either. A null or unknown client is
// ignored.
void TdmOrvanoEditor::RemoveClient(IInterface *Value)
{
    const auto it = std::find(FClients.begin(), FClients.end(), Value);
    if (!Value || it == FClients.end())
        return;
    if (auto *c = dynamic_cast<IOvEditorConnectable *>(Value))
        c->SetEditorConnected(false);
    FClients.erase(it);
    if (auto *c = dynamic_cast<IZelvDocClient *>(Value))
        c->SetZelvDoc(nullptr);
    if (auto *c = dynamic_cast<ISimulatorListener *>(Value))
        c->SetSimulator(nullptr);
    if (auto *c = dynamic_cast<IOvEditorCaption *>(Value))
        c->EditorCaptionChanged(FFormCaption);
}

// Exchanges the client behind one of the typed slots. Old or new value may be null, as both
// RemoveClient and AddClient ignore null. The early return keeps a client that is set again from
// being disconnected and connected for nothing.
template <class I> static void DOrvanoEditorReplace(TdmOrvanoEditor &M, I *&Slot, I *Value)
{
    if (Slot == Value)
        return;
    M.RemoveClient(Slot);
    Slot = Value;
    M.AddClient(Value);
}

void TdmOrvanoEditor::SetNcCodeViewer(INcCodeViewer *V)
{
    DOrvanoEditorReplace(*this, FNcCodeViewer, V);
}

void TdmOrvanoEditor::SetItemEditor(IItemEditor *V)
{
    // A running edit is cancelled while the old item editor is still in its slot; after the
    // exchange the edit mode would belong to an editor that shows nothing of it.
    if (V != FItemEditor && FEditMode != 0)
        CancelEditItem();
    DOrvanoEditorReplace(*this, FItemEditor, V);
}

void TdmOrvanoEditor::SetEditorGraphic(IEditorGraphic *V)
{
    DOrvanoEditorReplace(*this, FEditorGraphic, V);
}

void TdmOrvanoEditor::SetPanelData(IPanelData *V)
{
    if (V == FPanelData)
        return;
    // The outgoing pane lets go of the panel item before it is removed. The new one gets the
    // current document's panel right away, since AddClient hands out the document but not its
    // panel.
    if (FPanelData)
        FPanelData->SetPanelItem(nullptr);
    DOrvanoEditorReplace(*this, FPanelData, V);
    if (FPanelData && AktZelvDoc())
        FPanelData->SetPanelItem(AktZelvDoc()->ItemPlatte());
}

void TdmOrvanoEditor::SetEditorStructure(IEditorStructure *V)
{
    DOrvanoEditorReplace(*this, FEditorStructure, V);
}

void TdmOrvanoEditor::SetEditorConstruct(IEditorConstruct *V)
{
    DOrvanoEditorReplace(*this, FEditorConstruct, V);
}

// A null simulator is replaced by a TNullSimulator, so FSimulator is set from the constructor on
// and callers may use it without a check.
void TdmOrvanoEditor::SetSimulator(std::shared_ptr<ISimulator> V)
{
    if (!V)
        V = std::make_shared<TNullSimulator>();
    if (V == FSimulator)
        return;
    FSimulator = std::move(V);
    for (IInterface *c : std::vector<IInterface *>(FClients))
        if (auto *l = dynamic_cast<ISimulatorListener *>(c))
            l->SetSimulator(FSimulator.get());
}

// Called before the current document is switched, replaced or closed, so that panes end what they
// are doing with the old one. The simulation is stopped last, after the panes have reset.
void TdmOrvanoEditor::ResetClients()
{
    for (IInterface *c : std::vector<IInterface *>(FClients))
        if (auto *r = dynamic_cast<IOvEditorResetable *>(c))
            r->EditorReset();
    FSimulator->SetStopped(true);
}

// Without a message interface the text is dropped. ShowError does the same, so code that needs an
// answer from the user has to test FMessages itself, as AskToSaveCurrent does.
void TdmOrvanoEditor::ShowMessage(const QString &Text)
{
    if (FMessages)
        FMessages->ShowMessage(Text);
}

void TdmOrvanoEditor::ShowError(const QString &Text)
{
    if (FMessages)
        FMessages->ShowError(Text);
}

void TdmOrvanoEditor::TurnSelection(int Axis, bool Copy)
{
    TZelvDoc *doc = AktZelvDoc();
    if (!doc)
        return;
    doc->TurnAround(Axis, Copy);
    // A group keeps the box it spans through a turn; where that box is not square a
    // quarter turn carries its items past the panel's edges. The turn stays (undo takes
    // it back), and the user learns which drillings now lie beside the board, in one
    // message, before generation leaves them out.
    TItemVisitorOffPanel offPanel;
    // The check runs over the selection after the turn, so the visitor sees the new positions.
    for (int i = 0; i < doc->SelectList().Count(); ++i)
        offPanel.VisitItem(doc->SelectList().Items(i));
    const QStringList &places = offPanel.Places();
    if (places.isEmpty())
        return;
    ShowListed(tr("Nach dem Drehen liegen diese Bohrungen außerhalb der Platte (%1 x %2) und werden "
                  "nicht gebohrt (\"Rückgängig\" holt sie zurück):")
                   .arg(double(doc->ItemPlatte() ? doc->ItemPlatte()->GetPanelD(1) : 0))
                   .arg(double(doc->ItemPlatte() ? doc->ItemPlatte()->GetPanelD(2) : 0)),
        places);
}

namespace
{

constexpr qsizetype cMaxListed = 20;
// The failed files of hand-overs gathered before they are told in any case.
constexpr qsizetype cMaxGatheredHandOverFailures = 256;

QString MoreListedText(qsizetype Count)
{
    return TdmOrvanoEditor::tr("... und %1 weitere").arg(Count);
}

// The first lines of a list, the rest counted: a long list would outgrow the screen.
QStringList ListedLines(const QStringList &Lines)
{
    // With 23 lines the first 20 are kept and one line tells of 3 more; with 20 or fewer the list
    // comes back unchanged.
    QStringList lines = Lines.mid(0, cMaxListed);
    if (Lines.size() > cMaxListed)
        lines << MoreListedText(Lines.size() - cMaxListed);
    return lines;
}

} // namespace

void TdmOrvanoEditor::ShowListed(const QString &Title, const QStringList &Lines)
{
    ShowMessage((QStringList { Title } + ListedLines(Lines)).join(QLatin1Char('\n')));
}

void TdmOrvanoEditor::ShowSaveFailed(const QString &FileName, const QString &Reason)
{
    QString text = tr("Datei %1 konnte nicht gespeichert werden").arg(ShownName(FileName));
    if (!Reason.isEmpty())
        text += QLatin1Char('\n') + WithShownNames(Reason, { FileName });
    ShowError(text);
}

// With the file "a.ldf", the reason "a.ldf: damaged" stays as it is, while "damaged" becomes
// "a.ldf: damaged". The test looks for the bare file name, so a reason that gives the full path
// counts as naming it too.
QString TdmOrvanoEditor::LoadFailureReason(const QString &FileName, const QString &Reason)
{
    // The readers name the file in their message already; it is named once.
    const QString name = QFileInfo(FileName).fileName();
    return Reason.contains(name) ? Reason : QStringLiteral("%1: %2").arg(name, Reason);
}

void TdmOrvanoEditor::ShowLoadFailed(const QStringList &FileNames, const QStringList &Reasons, const QString &Button)
{
    ShowError(LoadFailedText(FileNames, Reasons, Button));
}

// Tells two cases apart: no importer takes the file at all, where the message gives its suffix, or
// an importer exists but found no workpiece in the content. It does not test whether the file
// exists; callers do that first.
QString TdmOrvanoEditor::UnreadableReason(const QString &File)
{
    const QString name = QFileInfo(File).fileName();
    if (!FileFilterList().FindImporter(File))
        return tr("%1: kein Werkstück; Dateien der Art \"%2\" öffnet der Editor nicht")
            .arg(name, QFileInfo(File).suffix());
    return tr("%1: kein lesbares Werkstück (auch keines einer älteren oder neueren Programmversion)").arg(name);
}

// Builds one message for any number of files. Names and reasons are each limited to cMaxListed
// lines or entries, and empty reasons are left out, which lets callers pass one for a load that
// failed without an exception. A button name changes only the headline.
QString TdmOrvanoEditor::LoadFailedText(const QStringList &FileNames, const QStringList &Reasons, const QString &Button)
{
    // The names come from outside (a later start, a dropped file): a name of any length
    // or with line breaks makes a box of a few short lines.
    const QStringList names = FileNames.mid(0, cMaxListed);
    QStringList shown;
    for (const QString &name : names)
        shown << ShownName(name);
    if (FileNames.size() > cMaxListed)
        shown << MoreListedText(FileNames.size() - cMaxListed);
    QStringList reasons;
    for (const QString &reason : Reasons)
        if (!reason.isEmpty())
            reasons << reason;
    // A reason names the file as given or by its own name.
    QStringList named = names;
    for (const QString &name : names)
        named << QFileInfo(name).fileName();
    const QString joined = shown.join(QStringLiteral(", "));
    QStringList lines { Button.isEmpty()
            ? tr("Datei %1 konnte nicht geladen werden").arg(joined)
            : tr("Palettenknopf \"%1\": Datei %2 konnte nicht geladen werden").arg(ShownName(Button), joined) };
    for (const QString &reason : ListedLines(reasons))
        lines << WithShownNames(reason, named);
    return lines.join(QLatin1Char('\n'));
}

void TdmOrvanoEditor::ShowOmissions(const QString &FileName, const TExportOmissions &Omitted)
{
    if (Omitted.empty())
        return;
    // What the file lacks comes before what it holds in another form.
    QStringList lines;
    for (const TExportOmission &o : ExportOmissionsInOrder(Omitted))
        lines << QStringLiteral("%1 (%2)").arg(ItemCaptionText(o.Caption), ExportOmissionReason(o));
    ShowListed(tr("Datei %1 wurde geschrieben, doch diese Elemente fehlen darin oder stehen "
                  "in anderer Form darin (das Format kann sie nicht so aufnehmen):")
                   .arg(FileName),
        lines);
}

// ----- documents ---------------------------------------------------------------------------

bool TdmOrvanoEditor::CheckModified()
{
    // False only when the operation has to stop. "No" clears the modified mark here, so the next
    // check does not ask about the same changes again. An unmodified document passes without a
    // question.
    const TEditorAnswer a = AskToSaveCurrent();
    if (a == TEditorAnswer::No)
        AktDoc()->ClearModified();
    return a != TEditorAnswer::Cancel;
}

// Asks and, on "Yes", saves, but never clears the modified mark on "No": CheckAllModified depends
// on that to keep the marks until the last answer is in. Needs a current document. The result is
// Yes for an unmodified document too, and Cancel when there is nobody to ask.
TEditorAnswer TdmOrvanoEditor::AskToSaveCurrent()
{
    IEditableZelvDoc *doc = AktDoc();
    EK_ASSERT(doc != nullptr);
    if (!doc->IsModified())
        return TEditorAnswer::Yes;
    // With several tabs the question names the document it is about.
    const QString file = FOpenDocs->CurrentFileName();
    const QString question = tr("Änderungen speichern") + QLatin1Char('\n')
        + (file.isEmpty() ? tr("<unbenannt>") : QDir::toNativeSeparators(file));
    const TEditorAnswer a = FMessages ? FMessages->AskYesNoCancel(question) : TEditorAnswer::Cancel;
    if (a != TEditorAnswer::Yes)
        return a == TEditorAnswer::No ? a : TEditorAnswer::Cancel;
    // Only a document that is no longer modified lets the operation go on: a failed,
    // cancelled or export-only save keeps it (and its changes).
    SaveAs(FOpenDocs->CurrentFileName());
    return doc->IsModified() ? TEditorAnswer::Cancel : TEditorAnswer::Yes;
}

// Clears the current tab instead of adding one. The question about changes comes before anything
// is emptied, so Cancel leaves document, NC code and file name as they were. The empty name makes
// the tab untitled.
void TdmOrvanoEditor::NewDocument()
{
    ResetClients();
    if (!CheckModified())
        return;
    if (FNcCodeViewer)
        FNcCodeViewer->ClearNcCode();
    AktDoc()->ClearData();
    FOpenDocs->SetCurrent(QString());
}

// Loads into the current tab, with the file dialog when no name is given. Three outcomes: a
// failure is told and the tab keeps its name, a single document names the tab, and a file that
// expands into several goes on to LoadMultiFiles. The result is 0 on every path; AddDoc learns of
// success from the tab's file name instead.
int TdmOrvanoEditor::LoadFromFile(const QString &FileName)
{
    ResetClients();
    if (!CheckModified())
        return 0;
    QString name = FileName;
    if (name.isEmpty() && (!FFileDialogs || !FFileDialogs->LoadZelvDoc(FLastLoadedFile, name)))
        return 0;
    FOpenDocs->BeginUpdate();
    try {
        QStringList files;
        bool loaded = false;
        QString reason;
        try {
            loaded = AktDoc()->LoadFromFile(name, files);
        } catch (const Exception &e) {
            // A damaged or foreign file: the reader says why (it names the file); the
            // document stays as it was.
            reason = e.Message();
        }
        if (!loaded) {
            if (reason.isEmpty())
                reason = QFileInfo::exists(name) ? UnreadableReason(name) : tr("%1: Die Datei gibt es nicht").arg(name);
            ShowLoadFailed({ name }, { reason });
        } else if (files.isEmpty()) {
            if (OnNotifyFileName)
                OnNotifyFileName(name);
            FLastLoadedFile = name;
            // The document from before the renaming is kept to notice a switch: SetCurrent may
            // bring up another document for this name, and only then do the clients need a new
            // one.
            const std::shared_ptr<TZelvDoc> before = FOpenDocs->CurrentDoc();
            FOpenDocs->SetCurrent(name);
            // A file open in another tab: this tab now shows that tab's document.
            if (FOpenDocs->CurrentDoc() != before)
                SetAktDocClients();
        } else {
            // A file that expands into several documents (a cut plan): one read-only tab
            // each, in place of all tabs.
            LoadMultiFiles(name, files);
        }
    } catch (...) {
        FOpenDocs->EndUpdate();
        throw;
    }
    FOpenDocs->EndUpdate();
    return 0;
}

// True only when the document now belongs to the file just written. False covers a cancelled
// dialog, a failed write and also a successful export, so callers who need to know whether changes
// are still open ask IsModified.
bool TdmOrvanoEditor::SaveAs(const QString &FileName)
{
    IEditableZelvDoc *doc = AktDoc();
    if (!doc || !doc->CanWrite())
        return false;
    QString name = FileName.trimmed();
    if (name.isEmpty() || doc->IsReadOnly()) {
        if (!FFileDialogs || !FFileDialogs->SaveZelvDoc(FOpenDocs->CurrentFileName(), name))
            return false;
    } else {
        const QFileInfo info(name);
        const QString ext = info.suffix().toLower();
        // A name without one of the document suffixes gets .ldf in place of its last suffix:
        // "dir/part.txt" becomes "dir/part.ldf", "a.b.txt" becomes "a.b.ldf" and "part" becomes
        // "part.ldf". A name such as ".txt" has no base, so the whole name is kept and extended.
        // Names chosen in the dialog skip this step.
        if (ext != QLatin1String("ldf") && ext != QLatin1String("ovldx")) {
            const QString base
                = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
            // QFileInfo gives the path "." both for a bare name and for one typed with "./". The
            // bare name stays bare; a "./" that was given is kept.
            name = info.path() == QLatin1String(".")
                    && !FileName.trimmed().startsWith(QLatin1String("./"))
                ? base + QStringLiteral(".ldf")
                : info.path() + QLatin1Char('/') + base + QStringLiteral(".ldf");
        }
    }
    // Two tabs must not claim one file, so this is tested before anything is written.
    if (!FOpenDocs->CanSaveCurrentAs(name)) {
        ShowError(QStringLiteral("Kann nicht speichern solange noch eine Datei\r\n"
                                   "dieses Namens in einem anderen Tab geöffnet ist!\r\n%1")
                        .arg(name));
        return false;
    }
    bool saved = false;
    QString reason;
    try {
        saved = doc->SaveToFile(name);
    } catch (const Exception &e) {
        // An unknown file type or a failed write (a full disk, a folder without write
        // access): the user is told why on a second line; the document stays unchanged.
        saved = false;
        reason = e.Message();
    }
    if (!saved) {
        ShowSaveFailed(name, reason);
        return false;
    }
    // A format that cannot hold the whole document (variables, rows, priorities) is an
    // export: the tab keeps its document and its own file, and the document stays
    // modified when it was. Only a file the document took as its own names the tab.
    const IExporter *exporter = FileFilterList().FindExporter(name);
    const TZelvDoc *written = AktZelvDoc();
    ShowOmissions(name, written->LastExportOmissions());
    // Each of these means that the file cannot stand for the document: nothing can read it back,
    // its format is not a document format, or something was left out. The tab then keeps its old
    // name although the file has been written.
    if (!FileFilterList().FindImporter(name) || !exporter || !exporter->IsDocumentFormat()
        || !written->LastExportOmissions().empty())
        return false;
    FOpenDocs->SetCurrent(name);
    if (OnNotifyFileName)
        OnNotifyFileName(name);
    Q_EMIT DocumentSaved(name);
    return true;
}

// With a file name this inserts that one file, as a palette button does; without one the dialog
// may return several. The button name is used only in the message of the first way.
void TdmOrvanoEditor::InsertFiles(const QString &FileName, bool Grouped, const QString &Button)
{
    IEditableZelvDoc *doc = AktDoc();
    QString name = FileName.trimmed();
    if (!name.isEmpty()) {
        // The insert gets a variable that it may change, so the name as given is kept for the
        // message.
        const QString given = name;
        QString reason;
        bool inserted = false;
        try {
            inserted = doc->InsertFromFile(name, Grouped);
        } catch (const Exception &e) {
            reason = e.Message();
        }
        if (!inserted)
            ShowLoadFailed({ given }, { reason }, Button);
        return;
    }
    QStringList files;
    if (!FFileDialogs || !FFileDialogs->InsertZelvDoc(files))
        return;
    QStringList failed;
    QStringList reasons;
    for (QString file : files) {
        try {
            // A false result without an exception adds the file name but no reason, so the two
            // lists may differ in length; LoadFailedText does not pair them.
            if (!doc->InsertFromFile(file, Grouped))
                failed << QFileInfo(file).fileName();
        } catch (const Exception &e) {
            // Already contained as an external group, or a file that cannot be read: the
            // other files still go in, and the reason is told with the file.
            failed << QFileInfo(file).fileName();
            reasons << LoadFailureReason(file, e.Message());
        }
    }
    if (!failed.isEmpty())
        ShowLoadFailed(failed, reasons);
}

void TdmOrvanoEditor::DropFiles(const QStringList &Files)
{
    IEditableZelvDoc *doc = AktDoc();
    if (!doc || Files.isEmpty())
        return;
    // One file at a time, as a multiple insert: a file that cannot be read is named
    // with the reader's reason, and the others still go in.
    QStringList failed;
    QStringList reasons;
    for (const QString &file : Files) {
        try {
            doc->DropFiles({ file });
        } catch (const Exception &e) {
            failed << QFileInfo(file).fileName();
            reasons << LoadFailureReason(file, e.Message());
        }
    }
    if (!failed.isEmpty())
        ShowLoadFailed(failed, reasons);
}

void TdmOrvanoEditor::ExportSelected(const QString &FileName, bool Extract)
{
    IEditableZelvDoc *doc = AktDoc();
    // The same conditions as UpdateActions sets for the action, tested again because the method
    // can also be called directly.
    if (!doc || !CanWrite() || SelectedCount() == 0 || FEditMode != 0)
        return;
    QString name = FileName;
    if (name.isEmpty() && (!FFileDialogs || !FFileDialogs->SaveZelvDoc(QString(), name)))
        return;
    try {
        if (Extract)
            doc->ExtractSelection(name);
        else
            doc->ExportSelection(name);
    } catch (const Exception &e) {
        ShowSaveFailed(name, e.Message());
        return;
    }
    // Refers to the export just made. When extracting, an omission means that the file does not
    // hold the whole selection, so the user is told that the items stay in the document.
    const TExportOmissions &omitted = AktZelvDoc()->LastExportOmissions();
    ShowOmissions(name, omitted);
    if (Extract && !omitted.empty())
        ShowMessage(tr("Die Auswahl wurde nicht ausgelagert; sie bleibt im Dokument."));
}

void TdmOrvanoEditor::Print()
{
    TZelvDoc *doc = AktZelvDoc();
    if (!doc || !doc->ItemPlatte() || !OnPrint)
        return;
    QStringList lines;
    const bool withCode = FNcCodeViewer && FNcCodeViewer->NcCodeActive();
    if (withCode)
        lines = FNcCodeViewer->NcCodeLines();
    // The NC lines go along only while the NC code is on show; null tells the receiver to print
    // without them. The pointer refers to a local list and is valid only during the call.
    OnPrint(FOpenDocs->CurrentFileName(), *doc->ItemPlatte(), withCode ? &lines : nullptr);
}

void TdmOrvanoEditor::SelectionToPalette()
{
    IEditableZelvDoc *doc = AktDoc();
    if (!FEditorPalette || !doc || !CanWrite() || SelectedCount() == 0 || FEditMode != 0
        || Access().AccessLevel() > cMaxEditAccessLevel)
        return;
    TItemBase *akt = doc->AktItem();
    const auto *list = dynamic_cast<const TItemBaseList *>(akt);
    // A single item without children can be kept in the palette itself. Several items, or a list
    // that has some, are first exported to a file that the user names, and the button then refers
    // to that file.
    if (SelectedCount() > 1 || (list && list->Count() > 0)) {
        QString name;
        if (!FFileDialogs || !FFileDialogs->SaveZelvDoc(QString(), name))
            return;
        try {
            doc->ExportSelection(name);
        } catch (const Exception &e) {
            ShowSaveFailed(name, e.Message());
            return;
        }
        ShowOmissions(name, AktZelvDoc()->LastExportOmissions());
        FEditorPalette->AddFileButton(name);
    } else if (akt) {
        FEditorPalette->AddItemButton(akt);
    }
}

// Called after the active item list has changed: an active plane turns the view to its own matrix,
// anything else brings the standard view back. A graphic that does not implement the interface is
// left alone.
void TdmOrvanoEditor::NotifyViewSelect()
{
    auto *view = dynamic_cast<IEditorNotifyViewSelect *>(FEditorGraphic);
    if (!view)
        return;
    const TZelvDoc *doc = AktZelvDoc();
    if (const auto *plane = doc ? dynamic_cast<const TItemCustomPlane *>(doc->ActiveItemList()) : nullptr)
        view->ShowViewMatrix(plane->Matrix());
    else
        view->ShowStandardView();
}

void TdmOrvanoEditor::SelectFrame()
{
    IEditableZelvDoc *doc = AktDoc();
    auto *plane = doc ? dynamic_cast<TItemCustomPlane *>(doc->AktItem()) : nullptr;
    if (!plane)
        return;
    // The plane becomes the list that new work refers to and stops being the selected item, so the
    // next selection is made within it.
    doc->SetActiveItemList(plane);
    doc->SetAktItem(nullptr);
    NotifyViewSelect();
}

void TdmOrvanoEditor::UnselectFrame()
{
    IEditableZelvDoc *doc = AktDoc();
    if (!doc || !doc->ActiveItemList())
        return;
    doc->SetActiveItemList(nullptr);
    NotifyViewSelect();
}

// ----- tabs --------------------------------------------------------------------------------

void TdmOrvanoEditor::SaveViewState()
{
    // Writes to the storage of the tab that is current now, so it has to run before the index
    // changes; afterwards the old view would end up in the new tab.
    if (QByteArray *storage = FOpenDocs->CurrentStorage(); storage && FEditorGraphic)
        *storage = FEditorGraphic->SaveViewState();
}

void TdmOrvanoEditor::RestoreViewState()
{
    // A tab that was never left has empty storage and keeps the view as it is. Runs after
    // SetAktDocClients, so that the graphic already has the document the view belongs to.
    if (QByteArray *storage = FOpenDocs->CurrentStorage();
        storage && !storage->isEmpty() && FEditorGraphic)
        FEditorGraphic->LoadViewState(*storage);
}

// The one place that makes the current document known after a tab change. Code that changes the
// current tab in another way has to call it, or panes go on working with the old document. Without
// a document the clients get null and the layer menu is left as it is.
void TdmOrvanoEditor::SetAktDocClients()
{
    const std::shared_ptr<TZelvDoc> &doc = FOpenDocs->CurrentDoc();
    if (doc)
        doc->SetEditor(this);
    FGroupWatcher.SetDocument(doc);
    for (IInterface *c : std::vector<IInterface *>(FClients))
        if (auto *z = dynamic_cast<IZelvDocClient *>(c))
            z->SetZelvDoc(doc);
    if (FPanelData)
        FPanelData->SetPanelItem(doc ? doc->ItemPlatte() : nullptr);
    if (FEditorStructure)
        FEditorStructure->RebuildStructure();
    if (doc)
        RebuildLayerMenu();
    UpdateCaption();
}

void TdmOrvanoEditor::AddDoc(const QString &FileName)
{
    // Remembered before the new tab is added, as the place to return to when the load leaves the
    // tab empty.
    const int before = FOpenDocs->Current();
    // A file that could not be read leaves no empty tab behind: the tab shown before
    // comes back.
    auto dropNewTab = [this, before] { DropEmptyCurrentTab(before); };
    FOpenDocs->BeginUpdate();
    try {
        ResetClients();
        SaveViewState();
        FOpenDocs->AddDoc();
        SetAktDocClients();
        if (!FileName.isEmpty()) {
            try {
                LoadFromFile(FileName);
            } catch (...) {
                dropNewTab();
                throw;
            }
            // Runs after a normal return as well, because LoadFromFile tells a failure to the user
            // without throwing. A tab that got its file has a name, and DropEmptyCurrentTab then
            // does nothing.
            dropNewTab();
        }
    } catch (...) {
        FOpenDocs->EndUpdate();
        throw;
    }
    FOpenDocs->EndUpdate();
}

// Removes the current tab only if it is untitled, unmodified and not the last one. Show is the tab
// to go back to; it is limited to the tabs left, of which there is at least one, so the range for
// std::clamp is valid.
void TdmOrvanoEditor::DropEmptyCurrentTab(int Show)
{
    const int added = FOpenDocs->Current();
    if (!FOpenDocs->CurrentFileName().isEmpty() || FOpenDocs->Count() < 2 || added < 0
        || AktDoc()->IsModified())
        return;
    // Another tab may show the same document. Only the last tab that shows it detaches it from the
    // editor.
    if (!FOpenDocs->HasOtherInstance(added)) {
        const std::shared_ptr<TZelvDoc> doc = FOpenDocs->GetOpenDoc(added);
        doc->PrepareDelete();
        doc->SetEditor(nullptr);
    }
    FOpenDocs->Delete(added);
    FOpenDocs->SetCurrentIndex(std::clamp(Show, 0, FOpenDocs->Count() - 1));
    SetAktDocClients();
    RestoreViewState();
}

void TdmOrvanoEditor::SetSelectedDocIndex(int Index)
{
    // Selecting the current tab again does nothing, so no view state is saved and loaded for it.
    // An index out of range is ignored, which lets callers pass a position that may have gone
    // meanwhile.
    if (Index == FOpenDocs->Current() || Index < 0 || Index >= FOpenDocs->Count())
        return;
    ResetClients();
    SaveViewState();
    FOpenDocs->SetCurrentIndex(Index);
    SetAktDocClients();
    RestoreViewState();
}

void TdmOrvanoEditor::CloseDoc(int Index)
{
    // Item editor and NC viewer are asked to close first. Either may refuse by staying active, for
    // instance with unfinished input, and the tab then stays open.
    if (FItemEditor)
        FItemEditor->SetItemEditorActive(false);
    if (FNcCodeViewer)
        FNcCodeViewer->SetNcCodeActive(false);
    if ((FItemEditor && FItemEditor->ItemEditorActive())
        || (FNcCodeViewer && FNcCodeViewer->NcCodeActive()))
        return;
    DeleteDoc(Index);
}

// Closes a tab after asking about its changes. There is no result: on Cancel the document is still
// at its index, which is how CloseTabsOf notices it. While other tabs show the same document
// nothing is lost, so no question is asked.
void TdmOrvanoEditor::DeleteDoc(int Index)
{
    if (Index < 0 || Index >= FOpenDocs->Count())
        return;
    ResetClients();
    const std::shared_ptr<TZelvDoc> doc = FOpenDocs->GetOpenDoc(Index);
    if (!FOpenDocs->HasOtherInstance(Index)) {
        // The question is about the document being closed (not the current one): its tab
        // is current while asked.
        if (doc->IsModified()) {
            SetSelectedDocIndex(Index);
            if (!CheckModified())
                return;
        }
        doc->PrepareDelete();
        doc->SetEditor(nullptr);
    }
    FOpenDocs->BeginUpdate();
    FOpenDocs->Delete(Index);
    // The list is not left empty, as most commands expect a current document; closing the last tab
    // brings up a fresh untitled one.
    if (FOpenDocs->Count() == 0)
        FOpenDocs->AddDoc();
    SetAktDocClients();
    RestoreViewState();
    FOpenDocs->EndUpdate();
}

void TdmOrvanoEditor::LoadList(const QStringList &Files, bool ReadOnly)
{
    QStringList failed;
    QStringList reasons;
    LoadListGathering(Files, ReadOnly, failed, reasons);
    if (!failed.isEmpty())
        ShowLoadFailed(failed, reasons);
}

// Opens the files in tabs and adds failures to the caller's lists without showing them. The first
// file goes into the current tab. For A, B and C with B unreadable: A fills the current tab, a
// second tab is added for B, B fails, and C takes that second tab. Were C unreadable too, the
// second tab would be removed at the end.
void TdmOrvanoEditor::LoadListGathering(const QStringList &Files, bool ReadOnly, QStringList &failed, QStringList &reasons)
{
    if (Files.isEmpty())
        return;
    BeginUpdate();
    FOpenDocs->BeginUpdate();
    try {
        // The current tab waits for its document; a tab whose file could not be read
        // takes the next file, and one still empty at the end goes again.
        bool waiting = true;
        // Stays -1 until a tab is added here, so the tab that was current at the start is not
        // removed at the end, even when no file could be read.
        int added = -1;
        for (int i = 0; i < Files.size(); ++i) {
            if (!waiting) {
                SaveViewState();
                FOpenDocs->AddDoc();
                SetAktDocClients();
                added = FOpenDocs->Current();
                waiting = true;
            }
            QString name = Files[i];
            bool loaded = false;
            bool told = false;
            try {
                loaded = AktDoc()->LoadFromFile(name);
            } catch (const Exception &e) {
                // The reader names the file and says why; the other files still open.
                reasons << e.Message();
                // The reader's own message is already in the list; the flag keeps the general
                // reason from being added to it.
                told = true;
            }
            if (!loaded) {
                // A name handed over by a second start may name nothing at all, or a file
                // no reader takes (a job list): each is told why.
                if (!QFileInfo::exists(Files[i]))
                    reasons << tr("%1: Die Datei gibt es nicht").arg(Files[i]);
                else if (!told)
                    reasons << UnreadableReason(Files[i]);
                failed << Files[i];
                continue;
            }
            waiting = false;
            // Every document of a read-only load is read-only, the first one too (a cut
            // plan's first sheet is no more writable than the others).
            if (i > 0 || ReadOnly)
                AktDoc()->SetCanWrite(!ReadOnly);
            const std::shared_ptr<TZelvDoc> before = FOpenDocs->CurrentDoc();
            FOpenDocs->SetCurrent(Files[i]);
            if (FOpenDocs->CurrentDoc() != before)
                SetAktDocClients();
        }
        if (waiting && added >= 0 && added == FOpenDocs->Current())
            DropEmptyCurrentTab(added - 1);
    } catch (...) {
        FOpenDocs->EndUpdate();
        EndUpdate();
        throw;
    }
    FOpenDocs->EndUpdate();
    EndUpdate();
}

bool TdmOrvanoEditor::CheckAllModified()
{
    // True here ends the check without a question. Otherwise the tabs are gone through one by one.
    if (FOpenDocs->TryClearOpenDocs())
        return true;
    // "Nein" drops a document's changes only once every answer lets the operation go
    // on: a later "Abbrechen" leaves them all as they were, marks included, and brings
    // back the tab shown before.
    const int shown = FOpenDocs->Current();
    // Holds the documents themselves and not their positions, since a tab index could mean another
    // document by the time the marks are cleared.
    std::vector<std::shared_ptr<TZelvDoc>> dropped;
    for (int i = FOpenDocs->Count() - 1; i >= 0; --i) {
        const std::shared_ptr<TZelvDoc> doc = FOpenDocs->GetOpenDoc(i);
        if (!doc->IsModified())
            continue;
        SetSelectedDocIndex(i);
        const TEditorAnswer a = AskToSaveCurrent();
        if (a == TEditorAnswer::Cancel) {
            SetSelectedDocIndex(shown);
            return false;
        }
        if (a == TEditorAnswer::No)
            dropped.push_back(doc);
    }
    for (const std::shared_ptr<TZelvDoc> &doc : dropped)
        doc->ClearModified();
    return true;
}

// Writes copies of the modified documents without asking and without changing them: names and
// modified marks stay. Tries the document's own folder, then the given folder, then the user's
// documents folder, and stops at the first that works. In the result KeptIn is set on success;
// otherwise Error holds the last reason.
std::vector<TdmOrvanoEditor::TKeptDocument> TdmOrvanoEditor::KeepModified(const QString &Folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    // A new name: an existing file (an earlier copy of the same second) is never
    // written over.
    const auto freeName = [&stamp](const QDir &Dir, const QString &Base) {
        // The first free name wins: "part-STAMP.ldf", then "part-STAMP-2.ldf", then
        // "part-STAMP-3.ldf".
        QString name = Dir.filePath(QStringLiteral("%1-%2.ldf").arg(Base, stamp));
        for (int n = 2; QFileInfo::exists(name); ++n)
            name = Dir.filePath(QStringLiteral("%1-%2-%3.ldf").arg(Base, stamp).arg(n));
        return name;
    };
    // The name is only there to find the exporter for its suffix; no such file is written.
    IExporter *exporter = FileFilterList().FindExporter(QStringLiteral("kept.ldf"));
    std::vector<TKeptDocument> result;
    std::vector<const TZelvDoc *> seen;
    for (int i = 0; i < FOpenDocs->Count(); ++i) {
        const std::shared_ptr<TZelvDoc> doc = FOpenDocs->GetOpenDoc(i);
        // A document shown in two tabs is kept once. One without a panel has nothing to export.
        if (!doc || !doc->IsModified() || !doc->ItemPlatte()
            || std::find(seen.begin(), seen.end(), doc.get()) != seen.end())
            continue;
        seen.push_back(doc.get());
        TKeptDocument kept { FOpenDocs->Items(i).FileName, QString(), QString() };
        const QString base = kept.Document.isEmpty() ? QStringLiteral("unbenannt")
                                                      : QFileInfo(kept.Document).completeBaseName();
        QStringList targets;
        if (!kept.Document.isEmpty())
            targets << freeName(QFileInfo(kept.Document).absoluteDir(), base);
        if (!Folder.isEmpty() && QDir().mkpath(Folder))
            targets << freeName(QDir(Folder), base);
        // An installation whose documents the user may not write: the user's own
        // documents folder keeps it (the log names where).
        const QString own = UserDocumentsDir();
        if (!own.isEmpty() && QDir(own) != QDir(Folder) && QDir().mkpath(own))
            targets << freeName(QDir(own), base);
        // This text stands when the loop below tries nothing, because there is no folder or no
        // exporter; a failed attempt replaces it, a successful one clears it.
        kept.Error = exporter ? tr("kein Ordner zum Schreiben") : tr("kein Exportfilter für .ldf");
        for (QString target : targets) {
            if (!exporter)
                break;
            try {
                TExportOmissions omitted;
                if (exporter->ExportListed(target, doc->ItemPlatte(), omitted)) {
                    kept.KeptIn = target;
                    kept.Error.clear();
                    break;
                }
                kept.Error = tr("Datei %1 konnte nicht gespeichert werden").arg(target);
            } catch (const Exception &e) {
                kept.Error = e.Message();
            }
        }
        result.push_back(kept);
    }
    return result;
}

// False when the user cancels, with the tabs as they were. Otherwise the documents are detached
// from the editor before their tabs go, since others may still hold them, and one empty tab is
// added for the next load to fill.
bool TdmOrvanoEditor::ReplaceAllTabs()
{
    ResetClients();
    if (!CheckAllModified())
        return false;
    FOpenDocs->BeginUpdate();
    for (int i = 0; i < FOpenDocs->Count(); ++i)
        FOpenDocs->GetOpenDoc(i)->SetEditor(nullptr);
    FOpenDocs->DeleteAll();
    FOpenDocs->AddDoc();
    SetAktDocClients();
    FOpenDocs->EndUpdate();
    return true;
}

void TdmOrvanoEditor::LoadMultiFiles(const QString &FileName, const QStringList &Files)
{
    // The order of the two tests matters: an empty list must not cost the user the open tabs.
    if (Files.isEmpty() || !ReplaceAllTabs())
        return;
    if (OnNotifyFileName)
        OnNotifyFileName(FileName);
    FLastLoadedFile = FileName;
    LoadList(Files, true);
    SetSelectedDocIndex(0);
}

bool TdmOrvanoEditor::TryLoadMultiFiles(const QString &, const QStringList &Files)
{
    if (Files.isEmpty())
        return false;
    ResetClients();
    // The documents open in the tabs stay; a tab showing an earlier state of one of
    // these files closes first (asking about its changes: Cancel keeps it, and nothing
    // is loaded).
    if (!CloseTabsOf(Files))
        return false;
    // The sheets follow the open tabs; an untitled tab without changes takes the first.
    if (!FOpenDocs->CurrentFileName().isEmpty() || AktDoc()->IsModified())
        AddDoc();
    // LoadList puts the first file into the current tab and the others behind it, so this index is
    // that of the first sheet and the one to show at the end.
    const int first = FOpenDocs->Current();
    LoadList(Files, true);
    SetSelectedDocIndex(first);
    return true;
}

bool TdmOrvanoEditor::CloseTabsOf(const QStringList &Files)
{
    // Compares absolute paths, so a relative and an absolute name for one file match. An untitled
    // tab matches nothing.
    const auto listed = [&Files](const QString &Name) {
        for (const QString &file : Files)
            if (!Name.isEmpty() && QFileInfo(Name).absoluteFilePath() == QFileInfo(file).absoluteFilePath())
                return true;
        return false;
    };
    // Runs backwards, because closing a tab moves the later ones down by one. The index is tested
    // again in each round, as more than one tab may have gone meanwhile.
    for (int i = FOpenDocs->Count() - 1; i >= 0; --i) {
        if (i >= FOpenDocs->Count() || !listed(FOpenDocs->Items(i).FileName))
            continue;
        const std::shared_ptr<TZelvDoc> doc = FOpenDocs->GetOpenDoc(i);
        DeleteDoc(i);
        // The same document still at this place means that the user chose Cancel. Tabs closed
        // before that stay closed.
        if (i < FOpenDocs->Count() && FOpenDocs->GetOpenDoc(i) == doc)
            return false;
    }
    return true;
}

QStringList TdmOrvanoEditor::CommandLineFiles(const QStringList &Items)
{
    // An empty item has no first character: it names nothing. "/" begins an absolute
    // path on this system, not an option. A file named twice is one document: it is
    // named once, where it was first named.
    QStringList files;
    QSet<QString> seen;
    for (const QString &item : Items) {
        // The first spelling is kept while the comparison uses the absolute path: "a.ldf", "-x",
        // "a.ldf" gives just "a.ldf".
        if (item.isEmpty() || item.startsWith(QLatin1Char('-')))
            continue;
        const QString path = QFileInfo(item).absoluteFilePath();
        if (seen.contains(path))
            continue;
        seen.insert(path);
        files << item;
    }
    return files;
}

// Takes over the command line of a later start. True when one of the named documents is open and
// now shown; false when nothing was named or none of it could be opened. Failures are gathered in
// members and told later, so that many starts in a row do not bring one message each.
bool TdmOrvanoEditor::CheckCmdLineParams(const QString &CmdLine)
{
    const QStringList named = CommandLineFiles(SplitCommandLineText(CmdLine));
    // A document already open is shown in its tab, not read into another.
    QStringList files;
    for (const QString &name : named)
        if (FOpenDocs->IndexOf(name) < 0)
            files << name;
    if (named.isEmpty())
        return false;
    bool shown = false;
    BeginUpdate();
    try {
        if (!files.isEmpty()) {
            const int before = FOpenDocs->Current();
            AddDoc();
            const int tab = FOpenDocs->Current();
            LoadListGathering(files, false, FHandOverFailed, FHandOverReasons);
            // Loading leaves the last file's tab current. Going back to the first added tab also
            // puts an empty one in the place where DropEmptyCurrentTab looks for it.
            SetSelectedDocIndex(tab);
            // When none of the files could be read, the tab added for them goes again and
            // the tab shown before comes back.
            FOpenDocs->BeginUpdate();
            DropEmptyCurrentTab(before);
            FOpenDocs->EndUpdate();
        }
        // The first document named that is open now is shown.
        for (const QString &name : named)
            if (const int tab = FOpenDocs->IndexOf(name); tab >= 0) {
                if (tab != FOpenDocs->Current())
                    SetSelectedDocIndex(tab);
                shown = true;
                break;
            }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Hand-overs that never stop coming are told a few hundred files at a time.
    if (FHandOverFailed.size() >= cMaxGatheredHandOverFailures)
        ShowHandOverFailures();
    return shown;
}

void TdmOrvanoEditor::ShowHandOverFailures()
{
    if (FHandOverFailed.isEmpty())
        return;
    // The text is built and both lists are cleared before it is shown. A message box may run the
    // event loop and lead back here; the second call then finds nothing and does not tell the same
    // failures again.
    const QString text = LoadFailedText(FHandOverFailed, FHandOverReasons);
    FHandOverFailed.clear();
    FHandOverReasons.clear();
    if (OnHandOverMessage)
        OnHandOverMessage(text);
    else
        ShowError(text);
}

void TdmOrvanoEditor::OpenCommandLineFiles(const QStringList &Arguments)
{
    const QStringList files = CommandLineFiles(Arguments);
    if (files.isEmpty())
        return;
    BeginUpdate();
    try {
        // The first file takes the tab that is already there, so tab 0 is the first one
        // afterwards.
        LoadList(files, false);
        SetSelectedDocIndex(0);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// ----- item editing ------------------------------------------------------------------------

void TdmOrvanoEditor::SetEditMode(int Mode)
{
    // Mode 0 means no edit, 1 a new item and 2 an existing one; the mode decides which of the two
    // extra buttons is shown. The comparison has to be made before FEditMode is overwritten, so
    // that OnItemEditEnded is called only when an edit really ends and not when 0 is set again.
    const bool ended = FEditMode != 0 && Mode == 0;
    // However the edit ended, the new item's undo step does not stay open.
    if (Mode == 0)
        EndNewItemUndo(true);
    FEditMode = Mode;
    if (QAction *a = Action(QStringLiteral("ActItemSave")))
        a->setVisible(Mode == 1);
    if (QAction *a = Action(QStringLiteral("ActItemAdd")))
        a->setVisible(Mode == 2);
    if (FEditorStructure)
        FEditorStructure->SetStructureUpdating(Mode == 0);
    if (ended && OnItemEditEnded)
        OnItemEditEnded();
}

void TdmOrvanoEditor::EditAktItem()
{
    IEditableZelvDoc *doc = AktDoc();
    if (!FItemEditor || FItemEditor->ItemEditorActive() || !doc->AktItem())
        return;
    doc->EditAktItem();
    // The item editor decides whether it can show the item. If it did not become active, the edit
    // just begun is taken back.
    if (FItemEditor->ItemEditorActive())
        SetEditMode(2);
    else
        CancelEditItem();
}

void TdmOrvanoEditor::EditNewItem(std::unique_ptr<TItemBase> Item)
{
    if (FEditMode != 0)
        CancelEditItem();
    ClearConstruct();
    if (!Item)
        return;
    IEditableZelvDoc *doc = AktDoc();
    Item->SetLayer(doc->SelectedLayer());
    // Adding the item and confirming its values is one step for the undo.
    doc->UndoStart();
    // Remembers the document and not just the fact, so the step is closed on the document that
    // opened it even if another tab has become current.
    FNewItemUndo = doc;
    try {
        TItemBase *added = doc->AddItem(std::move(Item), AktZelvDoc()->ItemPlatte());
        doc->SetAktItem(added);
        // Marks the item as provisional: CancelEditItem deletes it, PostEditItem keeps it by
        // forgetting the pointer.
        FTempItem = added;
        doc->EditAktItem();
        if (FItemEditor && FItemEditor->ItemEditorActive())
            SetEditMode(1);
        else
            CancelEditItem();
    } catch (...) {
        // A failure half way leaves neither a half-made item nor an open undo step.
        try {
            // A second failure while cleaning up is swallowed, so that the throw below passes on
            // the first one, which says what went wrong.
            CancelEditItem();
        } catch (...) {
        }
        throw;
    }
}

void TdmOrvanoEditor::CancelEditItem()
{
    IEditableZelvDoc *doc = AktDoc();
    doc->CancelEdItem();
    if (FTempItem)
        doc->DeleteItem(FTempItem);
    FTempItem = nullptr;
    // The undo step has to be discarded before SetEditMode(0), which would otherwise close it as a
    // step to keep.
    EndNewItemUndo(false);
    SetEditMode(0);
}

void TdmOrvanoEditor::EndNewItemUndo(bool Keep)
{
    IEditableZelvDoc *doc = FNewItemUndo;
    // The member is cleared before the document is called, so a notice that leads back here finds
    // no open step and does not end it twice.
    FNewItemUndo = nullptr;
    if (!doc)
        return;
    if (Keep)
        doc->UndoEnd();
    else
        doc->UndoCancel();
}

void TdmOrvanoEditor::SaveItemDefaults()
{
    if (Access().AccessLevel() > cMaxEditAccessLevel)
        return;
    // An edit source that has an item of its own takes precedence; otherwise the item being edited
    // in the document saves its values.
    if (FEditItemSource && FEditItemSource->HasItem()) {
        FEditItemSource->SaveItemData();
        return;
    }
    if (IEditableZelvDoc *doc = AktDoc())
        if (TItemBase *item = doc->EdItem())
            item->SaveToIni(QString());
}

void TdmOrvanoEditor::PostEditItem()
{
    AktDoc()->PostEdItem();
    FTempItem = nullptr;
    EndNewItemUndo(true);
    SetEditMode(0);
}

void TdmOrvanoEditor::ClearConstruct()
{
    if (FEditorConstruct)
        FEditorConstruct->EndConstruct();
}

// ----- menus -------------------------------------------------------------------------------

void TdmOrvanoEditor::FillItemMenu(const std::vector<QMenu *> &Menus)
{
    for (QMenu *m : Menus)
        if (m)
            m->clear();
    const TItemRegistry &reg = ItemRegistry();
    const int n = int(Menus.size()) - 1;
    for (int i = 0; i < reg.CaptionCount(); ++i) {
        // The order text has the form "menu.group": "1.20" puts the entry into Menus[1], group 20.
        // An entry whose first part is no number, is out of range or refers to a null menu is left
        // out; an unreadable group counts as 0.
        const QStringList order = reg.GetCaptionOrder(i).split(QLatin1Char('.'));
        bool ok = false;
        const int menu = order.value(0).toInt(&ok);
        if (!ok || menu < 0 || menu > n || !Menus[std::size_t(menu)])
            continue;
        bool groupOk = false;
        int group = order.value(1).toInt(&groupOk);
        if (!groupOk)
            group = 0;
        QMenu &target = *Menus[std::size_t(menu)];
        const QList<QAction *> existing = target.actions();
        // A separator is set when the group goes up from the last entry, for example from 10 to
        // 20; it carries 19, so a look at it alone still ranks below the new group. Entries of a
        // menu therefore need to arrive with rising groups for the separators to fit.
        if (!existing.isEmpty() && existing.last()->property("GroupIndex").toInt() < group) {
            QAction *sep = target.addSeparator();
            sep->setProperty("GroupIndex", group - 1);
        }
        const int id = reg.GetCaptionId(i);
        QAction *a = target.addAction(ItemCaptionText(reg.GetCaption(i)));
        a->setData(id);
        a->setProperty("GroupIndex", group);
        // The item is created at the click and not when the menu is built, so each click gets a
        // new one.
        connect(a, &QAction::triggered, this, [this, a, id] {
            RunCommand(CommandCaption(a), [this, id] { EditNewItem(ItemRegistry().Id2Item(id, nullptr, QString())); });
        });
    }
    for (QMenu *m : Menus)
        if (m)
            m->menuAction()->setVisible(!m->actions().isEmpty());
}

void TdmOrvanoEditor::RebuildLayerMenu()
{
    const QList<QAction *> all = FLayerList.actions();
    for (QAction *a : all)
        if (a != FLayerSeparator && a != Action(QStringLiteral("ActNewLayer"))) {
            FLayerList.removeAction(a);
            // Deleted later and not at once, because the rebuild can be the result of a click on
            // one of these very actions, whose signal is then still being handled.
            a->deleteLater();
        }
    IEditableZelvDoc *doc = AktDoc();
    const int count = doc ? doc->LayerCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto *a = new QAction(doc->Layer(i), &FLayerList);
        a->setCheckable(true);
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { SelectLayer(i); });
        // Inserted in front of the separator, so the layers keep their order and the command for a
        // new layer stays at the bottom.
        FLayerList.insertAction(FLayerSeparator, a);
    }
    SelectLayer(doc ? doc->SelectedLayer() : -1);
}

void TdmOrvanoEditor::SelectLayer(int Index)
{
    IEditableZelvDoc *doc = AktDoc();
    const int count = doc ? doc->LayerCount() : 0;
    // Limits the index to the layers there are: with 3 layers, 7 becomes 2 and -1 becomes 0.
    // Without layers the result is -1; nothing is selected and the toggle action loses its text.
    const int layer = std::min(std::max(Index, 0), count - 1);
    if (doc && layer >= 0 && doc->SelectedLayer() != layer)
        doc->SetSelectedLayer(layer);
    // Only the layer entries are checkable, which keeps the command for a new layer out of this
    // loop.
    for (QAction *a : FLayerList.actions())
        if (a->isCheckable())
            a->setChecked(a->data().toInt() == layer);
    if (QAction *t = Action(QStringLiteral("ActToggleLayer")))
        t->setText(doc && layer >= 0 ? doc->Layer(layer) : QString());
}

// ----- caption and document notices -------------------------------------------------------

void TdmOrvanoEditor::UpdateCaption()
{
    IEditableZelvDoc *doc = AktDoc();
    const QString file = FOpenDocs->Current() >= 0 ? FOpenDocs->CurrentFileName() : QString();
    QString name = file.isEmpty() ? tr("<unbenannt>") : QFileInfo(file).fileName();
    name += QStringLiteral(" [") + QString::number(doc ? doc->MaxVersion() : 0) + QLatin1Char(']');
    const QString caption
        = QStringLiteral("%1 %2: %3")
              .arg(QGuiApplication::applicationDisplayName(), QStringLiteral("Editor"), name);
    // This runs with each update of the actions, so clients hear of a caption only when it has
    // changed. The stored text is also what AddClient gives to a new client.
    if (caption == FFormCaption)
        return;
    FFormCaption = caption;
    for (IInterface *c : std::vector<IInterface *>(FClients))
        if (auto *o = dynamic_cast<IOvEditorCaption *>(c))
            o->EditorCaptionChanged(FFormCaption);
}

void TdmOrvanoEditor::DocDisplayChanged(IInterface *)
{
    if (FEditorGraphic)
        FEditorGraphic->InvalidateDrawing();
}

void TdmOrvanoEditor::DocEdItemChanged(IInterface *)
{
    SortTraversen();
    if (!FItemEditor)
        return;
    FSimulator->SetStopped(true);
    IEditableZelvDoc *doc = AktDoc();
    // The item editor gets the document's edited item and tells whether it can show it. If not,
    // the edit ends; if so, an edit that began outside this class becomes mode 2, while mode 1 for
    // a new item is left as it is.
    FItemEditor->SetItemEditorActive(FItemEditor->EditItem(doc->EdItem()));
    if (!FItemEditor->ItemEditorActive())
        SetEditMode(0);
    else if (FEditMode == 0)
        SetEditMode(2);
}

void TdmOrvanoEditor::DocLayersChanged(IInterface *)
{
    RebuildLayerMenu();
}

void TdmOrvanoEditor::DocNcInvalid(IInterface *)
{
    FSimulator->SetStopped(true);
}

void TdmOrvanoEditor::DocPanelChanged(IInterface *)
{
    DocumentChanged();
}

void TdmOrvanoEditor::UpdateUndoActions()
{
    // At once, not at the next idle update: a quick key press after a change, an undo or
    // a redo finds the command in the state the history is in (a stale "Wiederherstellen"
    // swallowed the press, a stale "Rückgängig" was pressed with nothing to undo).
    const TZelvDoc *doc = AktZelvDoc();
    if (QAction *undo = Action(QStringLiteral("ActUndo")))
        undo->setEnabled(doc && doc->UndoAvailable());
    if (QAction *redo = Action(QStringLiteral("ActRedo")))
        redo->setEnabled(doc && doc->RedoAvailable());
}

void TdmOrvanoEditor::DocumentChanged()
{
    // The undo and redo commands are refreshed even during a bulk update. The rest waits for the
    // last EndUpdate, which calls this method again.
    UpdateUndoActions();
    if (FUpdateCnt > 0)
        return;
    if (FPanelData && AktZelvDoc())
        FPanelData->SetPanelItem(AktZelvDoc()->ItemPlatte());
    SortTraversen();
}

void TdmOrvanoEditor::DocStructureChanged(IInterface *)
{
    // The groups of the current document, whichever way it became current.
    FGroupWatcher.SetDocument(FOpenDocs->CurrentDoc());
    if (FEditorStructure)
        FEditorStructure->RebuildStructure();
    SortTraversen();
}

void TdmOrvanoEditor::EndUpdate()
{
    // Only the call that closes the outermost update does the work held back. A surplus call is
    // ignored and does not bring the counter below zero.
    if (FUpdateCnt > 0 && --FUpdateCnt == 0) {
        DocumentChanged();
        SortTraversen();
    }
}

void TdmOrvanoEditor::SortTraversen()
{
    // Binding a console changes its item, which may notify again.
    if (FSortingTraversen || FUpdateCnt > 0 || !AktDoc())
        return;
    // The flag is reset on the exception path too; left set, it would switch off the assignment of
    // consoles for the rest of the session.
    FSortingTraversen = true;
    try {
        AssignDocConsoles(*AktDoc(), CurrentConsoleServer(), ZelvDocModule().EdgeFactory());
    } catch (...) {
        FSortingTraversen = false;
        throw;
    }
    FSortingTraversen = false;
}

// ----- NC generation -----------------------------------------------------------------------

QString TdmOrvanoEditor::CNCTargetPath() const
{
    // A path set explicitly wins; otherwise the current machine is created just to read its path.
    // Empty when there is no machine.
    if (!FCNCTargetPath.isEmpty())
        return FCNCTargetPath;
    std::unique_ptr<TMachine> machine = TMachineRegister::CreateAktMachine();
    return machine ? machine->NcPath() : QString();
}

void TdmOrvanoEditor::GenerateNcCode()
{
    TZelvDoc *doc = AktZelvDoc();
    if (!doc)
        return;
    TGlbCfgSystem *settings = GlbCfgSystem();
    // The program is to be finished when this method returns, so the threaded setting is switched
    // off and the former value put back on the normal and on the exception path.
    const bool threaded = settings && settings->NcGeneratorThreaded();
    if (settings)
        settings->SetNcGeneratorThreaded(false);
    try {
        doc->SetNcInvalid(false);
        doc->ClearErrors();
        FSimulator->SetStopped(true);
        if (FNcCodeViewer)
            FNcCodeViewer->ClearNcCode();
        FGenerationStart = QDateTime::currentDateTime();
        if (!FNcGenerator)
            FNcGenerator = std::make_unique<TNcGenerator>(this);
        // Preparing the request may mark the document as modified although the user changed
        // nothing. A document that was unmodified before gets its mark removed again.
        const bool wasModified = doc->IsModified();
        std::unique_ptr<TGenerationRec> rec;
        doc->DisableDrawing();
        try {
            rec = FNcGenerator->CreateGeneratorItem(doc->ItemPlatte());
        } catch (...) {
            doc->EnableDrawing();
            throw;
        }
        doc->EnableDrawing();
        if (!wasModified && doc->IsModified())
            doc->ClearModified();
        // An earlier request loses its callbacks before it is stopped, so that its end is not
        // taken for the end of the new one.
        if (FGenerationRec) {
            FGenerationRec->OnGenerated = nullptr;
            FGenerationRec->OnNotifyItem = nullptr;
            FGenerationRec->Terminate();
        }
        // Only a bare pointer for cancelling; the object itself goes to the generator below. It
        // has to be set before the start, because the request runs within that call and
        // GenerationDone sets it back to null.
        FGenerationRec = rec.get();
        if (rec) {
            rec->OnGenerated = [this](TGenerationRec *Sender) { GenerationDone(Sender); };
            rec->OnNotifyItem = [doc](TItemBase *Item) {
                if (doc->DispList())
                    doc->DispList()->NotifyItem(Item);
            };
            rec->SetTargetPath(CNCTargetPath());
            rec->SetFileName(doc->AktFileName());
            // The editor waits for its program: the request runs here, whatever the
            // generator does with others.
            rec->SetNoThread(true);
            // Hands over ownership, so rec is empty from here on. Callbacks, target path and file
            // name must be in place before, as nothing can be added once the request runs.
            FNcGenerator->StartGeneration(std::move(rec));
        }
    } catch (...) {
        if (settings)
            settings->SetNcGeneratorThreaded(threaded);
        throw;
    }
    if (settings)
        settings->SetNcGeneratorThreaded(threaded);
}

void TdmOrvanoEditor::ChangePriority(int Delta)
{
    if (NcGenerating() || !AktDoc())
        return;
    AktDoc()->ChangePriority(Delta);
    if (FEditorGraphic)
        FEditorGraphic->InvalidateDrawing();
}

void TdmOrvanoEditor::GenerationDone(TGenerationRec *Rec)
{
    if (FNcCodeViewer)
        FNcCodeViewer->SetNcCode(Rec->NcCode().join(QLatin1Char('\n')));
    // Cleared before any message is shown, so that the editor no longer counts the finished
    // request as its own while the user reads.
    FGenerationRec = nullptr;
    // What was left out, and why, is told where the user works: the items keep their
    // marks, but a sheet of nested parts holds many items of one caption and its side
    // drillings that no drill reaches mark nothing. A long list: the first lines and
    // how many more.
    QStringList messages = Rec->ErrorList();
    // Variables that could not be evaluated: generation names each item it left out for
    // one of them. Without a machine nothing was visited: the items are named here.
    if (TZelvDoc *doc = AktZelvDoc(); doc && doc->ItemPlatte()) {
        QList<TVariableList *> lists;
        for (int i = 0; i < doc->Variables().Count(); ++i)
            lists << doc->Variables().VarList(i);
        messages = (Rec->Machine() ? FailedVariables(lists) : FailedEvaluations(*doc->ItemPlatte(), lists)) + messages;
    }
    // The failure may already be in the list of errors; it is added only when missing, so it is
    // not told twice.
    if (!Rec->Succeeded() && !messages.contains(Rec->Failure()))
        messages << Rec->Failure();
    if (messages.isEmpty())
        return;
    ShowListed(tr("Meldungen der NC-Erzeugung:"), messages);
}

// ----- actions -----------------------------------------------------------------------------

QAction *TdmOrvanoEditor::Action(const QString &Name) const
{
    // Searches by object name, which AddAction sets from its first argument. An unknown name gives
    // null, so callers either test the result or use a name that CreateActions is sure to have
    // made.
    for (QAction *a : FActions)
        if (a->objectName() == Name)
            return a;
    return nullptr;
}

bool TdmOrvanoEditor::RunCommand(const QString &Caption, const std::function<void()> &Command)
{
    // Goes through the instance, as a command may run without an editor or before it has a message
    // interface. The guard then gets an empty sink for the failure text.
    TdmOrvanoEditor *editor = Instance();
    return RunGuardedCommand(Caption, Command,
        editor && editor->Messages() ? TCommandFailureSink([editor](const QString &Text) { editor->ShowError(Text); })
               : TCommandFailureSink());
}

// Creates the action as a child of the editor and lists it for Action. An action without Execute
// is left unconnected.
QAction *TdmOrvanoEditor::AddAction(const char *Name, const QString &Caption, const QString &Hint,
    const QKeySequence &Key, std::function<void()> Execute)
{
    auto *a = new QAction(Caption, this);
    a->setObjectName(QString::fromLatin1(Name));
    a->setToolTip(Hint);
    a->setStatusTip(Hint);
    if (!Key.isEmpty())
        a->setShortcut(Key);
    // A failing document operation is told with its caption; it never leaves the event
    // loop, which would end the program with every open document.
    if (Execute)
        connect(a, &QAction::triggered, this,
            [this, a, Execute = std::move(Execute)] {
                RunGuardedCommand(CommandCaption(a), Execute, [this](const QString &Text) { ShowError(Text); });
            });
    FActions.push_back(a);
    return a;
}

void TdmOrvanoEditor::CreateActions()
{
    // Looks up the document at each click and not now: the actions are created before the first
    // document exists, and the current one changes with the tabs.
    auto doc = [this] { return AktZelvDoc(); };
    AddAction("ActObjEdit", tr("Bearbeiten"),
        tr("selektiertes Objekt bearbeiten"), {}, [this] { EditAktItem(); });
    // The window and the structure tree give Del to it where it belongs (never to an edit
    // field or the NC code); the menus show the key.
    AddAction("ActObjDelete", tr("Löschen"), tr("selektierte Objekte löschen"), QKeySequence(QKeySequence::Delete),
        [doc] { doc()->DeleteSelected(); })
        ->setShortcutContext(Qt::WidgetShortcut);
    AddAction("ActObjReverse", tr("Umdrehen"),
        tr("selektierte Objekte umdrehen"), {}, [doc] { doc()->ReverseItem(); });
    AddAction("ActObjEnable", tr("aktiv"),
        tr("selektierte Objekte aktivieren"), {},
        [doc] { doc()->EnableSelected(true); });
    AddAction("ActObjDisable", tr("gesperrt"),
        tr("selektierte Objekte sperren"), {}, [doc] { doc()->EnableSelected(false); });
    AddAction("ActObjGroup", tr("gruppieren"),
        tr("selektierte Objekte gruppieren"), {}, [doc] { doc()->Gruppieren(); });
    AddAction("ActObjUngroup", tr("Gruppe auflösen"), tr("Gruppe auflösen"),
        {}, [doc] { doc()->GruppeAufloesen(); });
    AddAction("ActNewLayer", tr("Neuer Layer"), tr("Neuen Layer anlegen"),
        {}, [this, doc] { SelectLayer(doc()->AddLayer(QString())); });
    AddAction("ActToggleLayer", QString(), tr("Layer umschalten"), {}, [this, doc] {
        TZelvDoc *d = doc();
        if (d->LayerCount() == 0)
            d->AddLayer(QString());
        const int next = d->SelectedLayer() + 1;
        // Steps on by one and wraps at the end: with 3 layers 0, 1, 2 and then 0 again.
        SelectLayer(next >= d->LayerCount() ? 0 : next);
    });
    AddAction("ActUndo", tr("Rückgängig"),
        tr("letzte Änderung rückgängig machen"), QKeySequence(Qt::CTRL | Qt::Key_Z),
        [this, doc] {
            doc()->Undo();
            UpdateUndoActions();
        });
    AddAction("ActRedo", tr("Wiederherstellen"),
        tr("letzte Änderung wiederherstellen"), QKeySequence(Qt::CTRL | Qt::Key_Y),
        [this, doc] {
            doc()->Redo();
            UpdateUndoActions();
        });
    AddAction("ActMoveToLayer", tr("auf aktuellen Layer"),
        tr("selektierte Objekte auf aktuellen Layer setzen"), {},
        [doc] { doc()->MoveSelectedToLayer(doc()->SelectedLayer()); });
    QAction *priority = AddAction("ActShowPriority", tr("Prioritäten anzeigen"),
        tr("Prioritäten anzeigen"), {}, [this] { FShowPriority = !FShowPriority; });
    priority->setCheckable(true);
    AddAction("ActAutoGenerate", tr("Generieren"), tr("NC-Code generieren"),
        {}, [this] { GenerateNcCode(); });
    // The table is static, so the texts are only marked for translation here and translated by tr
    // in the loop below. The sign of Axis gives the direction: tilting right is 2 and left is -2.
    // A Copy entry adds the mirrored items and keeps the originals.
    struct TTurn {
        const char *Name;
        const char *Caption;
        const char *Hint;
        int Axis;
        bool Copy;
    };
    static const TTurn turns[] = {
        { "ActObjMirrorX", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Spiegeln X-Werte"), QT_TRANSLATE_NOOP("TdmOrvanoEditor", "selektierte Objekte in X spiegeln"), 12, false },
        { "ActObjMirrorY", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Spiegeln Y-Werte"), QT_TRANSLATE_NOOP("TdmOrvanoEditor", "selektierte Objekte in Y spiegeln"), 11, false },
        { "ActObjDuplicateX", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Spiegeln X-Werte (Duplikat)"),
            QT_TRANSLATE_NOOP("TdmOrvanoEditor", "selektierte Objekte in X gespiegelt hinzufügen"), 12, true },
        { "ActObjDuplicateY", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Spiegeln Y-Werte (Duplikat)"),
            QT_TRANSLATE_NOOP("TdmOrvanoEditor", "selektierte Objekte in Y gespiegelt hinzufügen"), 11, true },
        { "ActRotateLeft", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Kippen nach links"), QT_TRANSLATE_NOOP("TdmOrvanoEditor", "nach links kippen"), -2, false },
        { "ActRotateRight", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Kippen nach rechts"), QT_TRANSLATE_NOOP("TdmOrvanoEditor", "nach rechts kippen"), 2, false },
        { "ActRotateUp", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Kippen nach oben"), QT_TRANSLATE_NOOP("TdmOrvanoEditor", "nach oben kippen"), 1, false },
        { "ActRotateDown", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Kippen nach unten"), QT_TRANSLATE_NOOP("TdmOrvanoEditor", "nach unten kippen"), -1, false },
        { "ActRotateCenterLeft", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Drehen nach links"), QT_TRANSLATE_NOOP("TdmOrvanoEditor", "nach links drehen"), 3, false },
        { "ActRotateCenterRight", QT_TRANSLATE_NOOP("TdmOrvanoEditor", "Drehen nach rechts"), QT_TRANSLATE_NOOP("TdmOrvanoEditor", "nach rechts drehen"), -3, false },
    };
    for (const TTurn &t : turns)
        AddAction(t.Name, tr(t.Caption), tr(t.Hint), {},
            [this, t] { TurnSelection(t.Axis, t.Copy); });
    AddAction("ActFileNew", tr("Neu"), tr("Neue Platte"),
        QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewDocument(); });
    AddAction("ActFileOpen", tr("Öffnen..."), tr("Platte laden"),
        QKeySequence(Qt::CTRL | Qt::Key_O), [this] { LoadFromFile(QString()); });
    AddAction("ActFileSave", tr("Speichern"), tr("Platte speichern"),
        QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveAs(FOpenDocs->CurrentFileName()); });
    AddAction("ActFileSaveAs", tr("Speichern als..."),
        tr("Platte unter anderem Namen speichern"), QKeySequence(Qt::CTRL | Qt::Key_F3),
        [this] { SaveAs(QString()); });
    AddAction("ActFileInsert", tr("Gruppe einfügen..."),
        tr("Gruppe einfügen"), QKeySequence(Qt::CTRL | Qt::Key_F2),
        [this] { InsertFiles(QString(), true); });
    AddAction("ActFileClose", tr("Schließen"), QString(), {},
        [this] { CloseDoc(FOpenDocs->Current()); });
    AddAction("ActFileCloseAll", tr("Alle schließen"), QString(), {}, [this] {
        // Runs backwards, as each closed tab moves the later ones down. A tab that the user keeps
        // does not stop the loop; the remaining ones are still asked about.
        for (int i = FOpenDocs->Count() - 1; i >= 0; --i)
            CloseDoc(i);
    });
    AddAction("ActExportSelected", tr("Exportieren..."),
        tr("Selektion speichern"), {}, [this] { ExportSelected(QString(), false); });
    AddAction("ActExtractSelection", tr("Auslagern..."),
        tr("Selektion als Gruppe auslagern"), {},
        [this] { ExportSelected(QString(), true); });
    AddAction("ActRefresh", tr("Grafik aktualisieren"),
        tr("Grafik neu zeichnen"), QKeySequence(Qt::Key_F5),
        [doc] { doc()->RecalcDisplay(); });
    AddAction("ActPrint", tr("Drucken..."), tr("Grafik drucken"),
        QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Print(); });
    AddAction("ActSelectionToPalette", tr("auf Palette ablegen"), QString(), {},
        [this] { SelectionToPalette(); });
    AddAction("ActEvaluateAll", tr("auswerten"),
        tr("Formeln und Variablen auswerten"), {}, [doc] { doc()->EvaluateAll(true); })
        ->setVisible(false);
    AddAction("ActSelectFrame", tr("Ebene anwählen"), QString(), {},
        [this] { SelectFrame(); });
    AddAction("ActUnselectFrame", tr("Standardansicht"), QString(), {},
        [this] { UnselectFrame(); });
    // The item editor pane's four buttons.
    AddAction("ActItemAccept", QStringLiteral("OK"), tr("Änderungen übernehmen"), {},
        [this] { PostEditItem(); });
    AddAction("ActItemAbort", tr("Abbruch"), tr("Änderungen verwerfen"),
        {}, [this] { CancelEditItem(); });
    AddAction("ActItemSave", tr("&Vorgabe"),
        tr("aktuelle Werte als Vorgabe speichern"), {}, [this] { SaveItemDefaults(); })
        ->setVisible(false);
    AddAction("ActItemAdd", tr("&Zufügen"),
        tr("Aktuelles Element mit Änderungen kopieren"), {},
        [doc] { doc()->CloneEdItem(); })
        ->setVisible(false);
    AddAction("ActCallJoblist", tr("Jobliste"), tr("Jobliste anzeigen"),
        QKeySequence(Qt::Key_F9), [this] { CallJobList(); });
    AddAction("ActEditMachine", tr("Werkzeuge"), tr("Werkzeuge bearbeiten"),
        QKeySequence(Qt::Key_F11), [this] { EditMachine(); });
    // F2 and F3 also open and save.
    Action(QStringLiteral("ActFileOpen"))
        ->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(Qt::Key_F2) });
    Action(QStringLiteral("ActFileSave"))
        ->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F3) });
}

void TdmOrvanoEditor::CallJobList()
{
    TdmGlobalStore *store = TdmGlobalStore::Instance();
    // The job list is opened only after the question about unsaved changes, and the question is
    // asked only when there is a job list action to trigger.
    if (store && store->ActShowJoblist && CheckModified())
        store->ActShowJoblist->trigger();
}

void TdmOrvanoEditor::EditMachine()
{
    TdmGlobalStore *store = TdmGlobalStore::Instance();
    if (!store || !store->ActEditMachine)
        return;
    // No hints over the drawing and no simulation while the configuration editor is
    // open; the hints come back however it ends.
    struct THintsBack {
        // The pointer is kept from the start, so the hints come back on the graphic where they
        // were switched off, also when the trigger throws.
        IEditorGraphic *Graphic;
        ~THintsBack()
        {
            if (Graphic)
                Graphic->SetDisplayHints(true);
        }
    } back { FEditorGraphic };
    if (FEditorGraphic)
        FEditorGraphic->SetDisplayHints(false);
    if (FSimulator)
        FSimulator->Stop();
    store->ActEditMachine->trigger();
}

void TdmOrvanoEditor::UpdateActions()
{
    TZelvDoc *doc = AktZelvDoc();
    const int sel = SelectedCount();
    const bool idle = FEditMode == 0;
    // True while the user works inside a plane and not on the panel itself; turning and mirroring
    // are switched off then.
    const bool plane = doc && doc->ActiveItemList() && doc->ActiveItemList() != doc->ItemPlatte();
    auto set = [this](const char *Name, bool Enabled) {
        // Missing actions are passed over. The conditions rely on earlier ones: a selection count
        // above zero and a true CanWrite both mean that there is a document, so it is used after
        // them without another test.
        if (QAction *a = Action(QString::fromLatin1(Name)))
            a->setEnabled(Enabled);
    };
    set("ActObjEdit",
        sel == 1 && idle && FItemEditor && doc->AktItem() && FItemEditor->CanEdit(doc->AktItem()));
    for (const char *n : { "ActObjDelete", "ActObjReverse", "ActObjEnable", "ActObjDisable",
             "ActObjGroup", "ActMoveToLayer" })
        set(n, sel > 0 && idle);
    set("ActObjUngroup", doc && doc->CanUngroup());
    UpdateUndoActions();
    // These need no selection, unlike the two duplicating commands below.
    for (const char *n : { "ActObjMirrorX", "ActObjMirrorY", "ActRotateLeft", "ActRotateRight",
             "ActRotateUp", "ActRotateDown", "ActRotateCenterLeft", "ActRotateCenterRight" })
        set(n, idle && !plane);
    set("ActObjDuplicateX", idle && !plane && sel > 0);
    set("ActObjDuplicateY", idle && !plane && sel > 0);
    set("ActExportSelected", CanWrite() && sel > 0 && idle);
    set("ActExtractSelection", CanWrite() && sel > 0 && idle);
    set("ActFileSave", CanWrite() && doc->IsModified());
    set("ActFileSaveAs", CanWrite());
    set("ActAutoGenerate", CanGenerate());
    const bool mayEdit = Access().AccessLevel() <= cMaxEditAccessLevel;
    set("ActSelectionToPalette", FEditorPalette && CanWrite() && sel > 0 && idle && mayEdit);
    set("ActSelectFrame", doc && dynamic_cast<TItemCustomPlane *>(doc->AktItem()));
    set("ActUnselectFrame", doc && doc->ActiveItemList());
    set("ActItemAccept", doc && doc->AktItem() && doc->AktItem()->GetIsValid());
    set("ActItemSave", mayEdit);
    // The check mark is taken from the member, which the action flips when triggered, so the two
    // cannot drift apart for longer than one update.
    if (QAction *a = Action(QStringLiteral("ActShowPriority")))
        a->setChecked(FShowPriority);
    if (QAction *a = Action(QStringLiteral("ActCallJoblist"))) {
        const TdmGlobalStore *store = TdmGlobalStore::Instance();
        a->setVisible(store && store->ActShowJoblist && store->ActShowJoblist->isVisible());
    }
    if (QAction *a = Action(QStringLiteral("ActEditMachine"))) {
        // As the global store's action of the same name.
        const TdmGlobalStore *store = TdmGlobalStore::Instance();
        // The global store owns the real command; the editor's action copies its state and is
        // hidden while there is none.
        const QAction *global = store ? store->ActEditMachine : nullptr;
        a->setVisible(global && global->isVisible());
        a->setEnabled(global && global->isEnabled());
    }
    UpdateCaption();
}
