#include "Joblist/Gui/OvJoblistModules.h"

#include "Common/Gui/EkChooseFile.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/Gui/EkCloseApplication.h"
#include "Common/OvFileRead.h"
#include "Common/OvFileSave.h"
#include "Common/OvWatchPaths.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvMachineNcFolder.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/Gui/OvJoblistDrawer.h"
#include "Joblist/Gui/OvJoblistModuleClients.h"
#include "Joblist/OvConsoleModule.h"
#include "Joblist/OvJobListCodeHandlerImpl.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/OvJoblistDocumentFollower.h"
#include "Joblist/OvJoblistFiler.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvJoblistOwner.h"
#include "Joblist/OvJoblistTableCheck.h"
#include "Joblist/OvRunData.h"
#include "Joblist/OvTableControlImpl.h"
#include "Platform/OvModuleLoader.h"

#include <QActionGroup>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QTimer>

namespace
{
// Until the control link exists, programs are written into the NC folder of the selected
// machine (below the common base folder, as generation takes it; the private temporary
// folder without one) and nothing reaches a control.
class TJoblistLocalTransfer : public TEkNamedPersistent, public virtual ITransferHandler
{
public:
    QString SubProgramName(int Table, int Edge, int Part) override { return DefaultSubProgramName(Table, Edge, Part); }
    QString NcFolder() override
    {
        QString folder = SelectedMachineNcFolder();
        if (folder.isEmpty()) {
            const TGlbCfgPathes *pathes = GlbCfgPathes();
            folder = QDir(pathes ? pathes->FullTempDir() : QDir::tempPath()).filePath(QStringLiteral("NC"));
        }
        QDir().mkpath(folder);
        return folder;
    }
    bool TransferPrograms(int, const QStringList &) override { return false; }
    void ClearPrograms(int, const QStringList &) override { }
};

// Where the job list's file dialogs open: at its file, else in the documents folder (not
// in whatever folder the program was started from).
QString JoblistDialogStart(const QString &Current)
{
    if (!Current.isEmpty())
        return Current;
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    return pathes ? pathes->FullLdfDir() : QString();
}

// The list's own file as a kept note names it: a job-list file (an absolute ".ovj" name
// that is a file or none yet); empty for anything else, which the kept copy stands for.
QString KeptListOwnFile(const QString &Name)
{
    const QFileInfo own(Name);
    if (Name.isEmpty() || !own.isAbsolute() || own.suffix().compare(QStringLiteral("ovj"), Qt::CaseInsensitive) != 0
        || (own.exists() && !own.isFile()))
        return QString();
    return own.absoluteFilePath();
}

// Whether any edge holds a part: a list the finished jobs emptied counts as changed, but
// holds nothing to save.
bool JoblistHoldsParts(const TJoblist &Joblist)
{
    for (int i = 1; i <= Joblist.GetEdgeCount(); ++i)
        if (const std::shared_ptr<IEdge> edge = Joblist.GetEdge(i))
            for (int k = 1; k <= edge->PartCount(); ++k)
                if (edge->GetPart(k))
                    return true;
    return false;
}
} // namespace

TdmTableControlModule::TdmTableControlModule(QObject *Parent)
    : QObject(Parent)
    , FTableControl(std::make_unique<TTableControl>())
    , FRunData(std::make_unique<TRunData>(TimerPool()))
{
    setObjectName(QStringLiteral("dmTableControl"));
    FRunData->SetTableControl(FTableControl.get());
    for (int t = 1; t <= 4; ++t) {
        auto *a = new QAction(tr("Aktiv"), this);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, t] {
            // (A disabled action does not trigger; a suspended table control refuses too.)
            if (FTableControl->GetActive(t) || (!FTableControl->GetSuspended() && ActiveEnabled))
                FTableControl->SetActive(t, !FTableControl->GetActive(t));
            UpdateActions();
        });
        FActActive.push_back(a);
    }
    FTableControl->AddClient(static_cast<ITableActiveClient *>(this));
}

TdmTableControlModule::~TdmTableControlModule()
{
    FTableControl->RemoveClient(static_cast<ITableActiveClient *>(this));
    FRunData->SetTableControl(nullptr);
}

QAction *TdmTableControlModule::ActActive(int Table) const
{
    return Table >= 1 && Table <= 4 ? FActActive[size_t(Table - 1)] : nullptr;
}

void TdmTableControlModule::TablesChanged()
{
    UpdateActions();
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        store->UpdateActions();
}

void TdmTableControlModule::UpdateActions()
{
    for (int t = 1; t <= 4; ++t) {
        QAction *a = FActActive[size_t(t - 1)];
        const bool exists = t <= FTableControl->GetTableCount();
        const bool checked = exists && FTableControl->GetActive(t);
        // A table the machine does not have is not offered: its key stays blank.
        a->setText(exists ? tr("Aktiv") : QString());
        a->setVisible(exists);
        a->setChecked(checked);
        a->setEnabled(exists && (checked || (!FTableControl->GetSuspended() && ActiveEnabled)));
    }
}

TdmJoblistModule::TdmJoblistModule(TTableControl &TableControl, QObject *Parent)
    : TdmJoblistModule(TableControl, nullptr, Parent)
{
}

TdmJoblistModule::TdmJoblistModule(TTableControl &TableControl, ITransferHandler *Transfer, QObject *Parent)
    : QObject(Parent)
    , ShutdownCall(SystemBusCall())
    , MainForm([]() -> QWidget * {
        TdmBasicLoader *loader = TdmBasicLoader::Loader();
        return loader ? qobject_cast<QWidget *>(loader->MainForm()) : nullptr;
    })
    // The question and the dialog open over the main window (centred on it), not on the
    // middle of the screen.
    , AskSave([this](const QString &Text) {
        return QMessageBox::question(MainForm ? MainForm() : nullptr, QString(), Text,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    })
    , AskFileName([this](const QString &Initial) {
        QFileDialog dialog(MainForm ? MainForm() : nullptr, QString(), Initial, tr("Orvano Jobliste (*.ovj)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without extension gets ".ovj" (and the question before an existing
        // file of that name is replaced), so that the open dialog's filter shows it.
        dialog.setDefaultSuffix(QStringLiteral("ovj"));
        // A new job list opens the dialog in its folder: the folder is no name to propose.
        if (!Initial.isEmpty() && !QFileInfo(Initial).isDir())
            dialog.selectFile(Initial);
        return RunSizedFileDialog(dialog);
    })
    , FTableControl(TableControl)
    , FTransfer(Transfer ? nullptr : std::make_unique<TJoblistLocalTransfer>())
    , FJoblist(std::make_unique<TJoblist>())
{
    ITransferHandler *transfer = Transfer ? Transfer : FTransfer.get();
    setObjectName(QStringLiteral("dmJoblist"));
    FController = std::make_unique<TJoblistController>(*FJoblist, &TableControl);
    FDrawer = std::make_unique<TJoblistDrawer>(*FJoblist, nullptr);
    // The machine module's production objects when it owns them, else its own.
    FOwner = AcquireJoblistOwner(*FJoblist, TableControl, transfer, TimerPool(), TJoblistOwner::TOptions {});
    FOwner->OnMessage = [this](const QString &Text) { Q_EMIT Message(Text); };
    FJoblist->OnPartRemoved = [this](const QString &Text) { Q_EMIT Message(Text); };
    FDrawer->SetConsoles(&FOwner->Consoles());
    // What the drawing shows changed (cup labels, grid, new programs): the job list's
    // views draw it again.
    connect(this, &TdmJoblistModule::ViewChanged, this, [this] { FJoblist->UpdateViews(); });
    FOwner->CodeHandler().OnCodeGenerated = [this, previous = FOwner->CodeHandler().OnCodeGenerated](int Table) {
        if (previous)
            previous(Table);
        Q_EMIT ViewChanged();
    };

    ActFileNew = new QAction(tr("Neu"), this);
    ActFileOpen = new QAction(tr("Öffnen..."), this);
    ActFileSave = new QAction(tr("Speichern..."), this);
    ActFileSaveAs = new QAction(tr("Speichern als..."), this);
    ActOptimizationLevel = new QAction(tr("Tisch-Optimierung"), this);
    ActOptimizationLevel->setCheckable(true);
    ActOptimizationLevel->setChecked(true);
    ActShowGrid = new QAction(tr("Raster"), this);
    ActShowGrid->setCheckable(true);
    ActShowSaugerPos = new QAction(tr("Sauger-Positionen"), this);
    ActShowSaugerPos->setCheckable(true);
    const QString filter = tr("Orvano Jobliste (*.ovj)");
    AskOpenFileName = [this, filter](const QString &Start) {
        return ChooseFileToOpen(MainForm ? MainForm() : nullptr, QString(), Start, filter);
    };
    // A changed job list is not replaced without asking, as leaving the program asks.
    connect(ActFileNew, &QAction::triggered, this, [this] {
        if (!MayReplace())
            return;
        FController->ClearAll();
        Q_EMIT ViewChanged();
    });
    connect(ActFileOpen, &QAction::triggered, this, [this] {
        if (!MayReplace())
            return;
        const QString name = AskOpenFileName
            ? AskOpenFileName(JoblistDialogStart(FController->AktFileName()))
            : QString();
        if (name.isEmpty())
            return;
        try {
            // What the file leaves unsaid (it ended early, documents changed since) is told.
            if (const QStringList notes = FController->LoadFromFile(name); !notes.isEmpty())
                Q_EMIT Message(notes.join(QLatin1Char('\n')));
        } catch (const Exception &E) {
            Q_EMIT Message(E.Message());
        }
        Q_EMIT ViewChanged();
    });
    connect(ActFileSave, &QAction::triggered, this, [this] { Save(); });
    connect(ActFileSaveAs, &QAction::triggered, this, [this] { SaveAs(FController->AktFileName()); });
    connect(ActOptimizationLevel, &QAction::triggered, this, [this] {
        TJoblistCodeHandler &h = FOwner->CodeHandler();
        h.SetOptimizationLevel(h.GetOptimizationLevel() == 0 ? 1 : 0);
        ActOptimizationLevel->setChecked(h.GetOptimizationLevel() == 0);
    });
    connect(ActShowGrid, &QAction::triggered, this, [this] {
        FDrawer->ShowGrid = !FDrawer->ShowGrid;
        UpdateActions();
        Q_EMIT ViewChanged();
    });

    ActShowSaugerPosNoCaption = new QAction(this);
    ActShowSaugerPosNoCaption->setCheckable(true);
    ActShowToolHead = new QAction(tr("Werkzeugkopf"), this);
    ActShowToolHead->setCheckable(true);
    ActAutoGenerate = new QAction(tr("Programme erzeugen"), this);
    ActAutoGenerate->setCheckable(true);
    ActAutoGenerate->setVisible(false);
    ActExit = new QAction(this);
    ActSelectLaser = new QAction(tr("Laseranwahl"), this);
    // Both show-cup actions switch the same flag.
    for (QAction *a : { ActShowSaugerPos, ActShowSaugerPosNoCaption })
        connect(a, &QAction::triggered, this, [this] {
            FDrawer->ShowSaugerPos = !FDrawer->ShowSaugerPos;
            UpdateActions();
            Q_EMIT ViewChanged();
        });
    connect(ActShowToolHead, &QAction::triggered, this, [this] {
        FDrawer->ShowToolHead = !FDrawer->ShowToolHead;
        UpdateActions();
    });
    connect(ActAutoGenerate, &QAction::triggered, this, [this] {
        FController->AutoGenerate = !FController->AutoGenerate;
        UpdateActions();
    });
    connect(ActExit, &QAction::triggered, this, [this] { Exit(); });
    UpdateActions();

    ZelvDocModule().AddClient(static_cast<IEdgeFactoryListener *>(this));
    MachineHandler().AddClient(static_cast<INotifyMachineChanged *>(this));
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        store->AddClient(static_cast<IAllowConfigEdit *>(this));
    Access().RegisterNotify(static_cast<INotifyAccessLevel *>(this));

    FFollower = std::make_unique<TJoblistDocumentFollower>(*FJoblist, &TableControl);
    FFollower->OnMessage = [this](const QString &Text) { Q_EMIT Message(Text); };
    FController->OutdatedDocument = [this](const IZelvDoc &Doc) { return FFollower->Outdated(Doc); };
    FWatcher = new QFileSystemWatcher(this);
    FCheckFiles = new QTimer(this);
    FCheckFiles->setSingleShot(true);
    FCheckFiles->setInterval(300);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, FCheckFiles, qOverload<>(&QTimer::start));
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, FCheckFiles, qOverload<>(&QTimer::start));
    connect(FCheckFiles, &QTimer::timeout, this, [this] {
        try {
            FFollower->CheckFiles();
        } catch (const Exception &E) {
            Q_EMIT Message(E.Message());
        }
        // A file written beside and renamed over is a new file to watch.
        WatchPlacedFiles();
    });
    FFollower->OnFilesChanged = [this] { WatchPlacedFiles(); };
    WatchPlacedFiles();
    PublishJoblistModule(this);
}

void TdmJoblistModule::WatchPlacedFiles()
{
    // The folders too: most programs save by writing a new file and renaming it over,
    // which a watch on the file alone does not see.
    const QStringList files = FFollower->Files();
    QStringList paths = files;
    for (const QString &file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!paths.contains(folder))
            paths.append(folder);
    }
    WatchExactly(*FWatcher, paths);
}

void TdmJoblistModule::DocumentFileSaved(const QString &FileName)
{
    try {
        FFollower->FileSaved(FileName);
    } catch (const Exception &E) {
        Q_EMIT Message(E.Message());
    }
}

TdmJoblistModule::~TdmJoblistModule()
{
    // The edges go with the module: parts dropped on the way out are not news for the
    // operator, and nobody is left to receive the message.
    FJoblist->OnPartRemoved = nullptr;
    FFollower->OnFilesChanged = nullptr;
    FFollower.reset();
    PublishJoblistModule(nullptr);
    Access().DeregisterNotify(static_cast<INotifyAccessLevel *>(this));
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        store->RemoveClient(static_cast<IAllowConfigEdit *>(this));
    SetLaserControl(nullptr);
    MachineHandler().RemoveClient(static_cast<INotifyMachineChanged *>(this));
    SetNotifyRegistration(FMachine, static_cast<INotifyMachine *>(this), false);
    FMachine = nullptr;
    ZelvDocModule().RemoveClient(static_cast<IEdgeFactoryListener *>(this));
    FOwner.reset();
    FJoblist->SetEdgeFactory(nullptr);
}

bool TdmJoblistModule::Save()
{
    return FController->AktFileName().isEmpty() ? SaveAs(QString()) : WriteTo(FController->AktFileName());
}

bool TdmJoblistModule::SaveAs(const QString &Initial)
{
    const QString name = AskFileName(JoblistDialogStart(Initial));
    return !name.isEmpty() && WriteTo(ForceDefaultExt(name, QStringLiteral("ovj")));
}

QString TdmJoblistModule::KeepModified(const QString &Folder)
{
    if (!FJoblist->GetModified() || !JoblistHoldsParts(*FJoblist))
        return QString();
    QDir().mkpath(Folder);
    const QString name = QDir(Folder).filePath(
        QStringLiteral("Jobliste-%1.ovj").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"))));
    TJoblistFiler().SaveToFile(*FJoblist, name, FController->OutdatedDocument);
    // The next start opens it again: the note beside names it, and on a second line the
    // list's own file, where saving it then goes.
    QString content = name;
    if (!FController->AktFileName().isEmpty())
        content += QLatin1Char('\n') + QFileInfo(FController->AktFileName()).absoluteFilePath();
    const QString note = QDir(Folder).filePath(KeptJoblistNote());
    if (const QString error = SaveFileContent(note, content.toUtf8()); !error.isEmpty())
        throw EJoblistError(error);
    return name;
}

QString TdmJoblistModule::KeptJoblistNote()
{
    return QStringLiteral(".Jobliste-behalten");
}

QString TdmJoblistModule::CutRunsNote()
{
    return QStringLiteral(".Lauf-abgebrochen");
}

void TdmJoblistModule::NoteCutRuns(const QString &Folder)
{
    QStringList runs;
    for (int t = 1; t <= FTableControl.GetTableCount(); ++t) {
        if (!FTableControl.GetRunning(t) && !FTableControl.GetHalted(t))
            continue;
        QStringList parts;
        for (int i = 1; i <= FJoblist->GetEdgeCount(); ++i) {
            const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(i);
            const std::shared_ptr<IZelvDoc> doc = FJoblist->GetDocument(i);
            if (edge && doc && edge->TableIndex() == t)
                parts << tr("%1 auf \"%2\" (Stückzahl %3)")
                             .arg(QFileInfo(doc->AktFileName()).fileName(), edge->Name())
                             .arg(edge->Counter());
        }
        runs << tr("Tisch %1: %2").arg(t).arg(parts.isEmpty() ? tr("ohne Teile") : parts.join(QStringLiteral(", ")));
    }
    if (runs.isEmpty())
        return;
    QDir().mkpath(Folder);
    if (const QString error = SaveFileContent(QDir(Folder).filePath(CutRunsNote()), runs.join(QLatin1Char('\n')).toUtf8());
        !error.isEmpty())
        throw EJoblistError(error);
}

void TdmJoblistModule::TellCutRuns(const QString &Folder)
{
    const QString note = QDir(Folder).filePath(CutRunsNote());
    const QFileInfo noteInfo(note);
    if (!noteInfo.isFile() || noteInfo.isSymLink())
        return;
    QByteArray content;
    const QString readError = ReadFileContent(note, 64 * 1024, content);
    QFile::remove(note); // told once
    if (!readError.isEmpty()) {
        Q_EMIT Message(readError);
        return;
    }
    const QString runs = QString::fromUtf8(content).trimmed();
    if (runs.isEmpty())
        return;
    Q_EMIT Message(tr("Das Programm wurde zuletzt mitten in einem Lauf beendet. Dieser Lauf wurde abgebrochen und "
                      "nicht gezählt; die Stückzahl steht wie vor dem Lauf. Bitte die Teile auf dem Tisch prüfen:\n%1")
                       .arg(runs));
}

QString TdmJoblistModule::ReopenKept(const QString &Folder)
{
    const QString note = QDir(Folder).filePath(KeptJoblistNote());
    const QFileInfo noteInfo(note);
    if (!noteInfo.isFile() || noteInfo.isSymLink())
        return QString();
    QByteArray content;
    const QString readError = ReadFileContent(note, 64 * 1024, content);
    // Told once: the note goes whether or not its job list can be opened.
    QFile::remove(note);
    if (!readError.isEmpty()) {
        Q_EMIT Message(readError);
        return QString();
    }
    // The kept file, then the list's own file (notes of older versions name only the
    // kept file).
    const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
    const QString name = lines.value(0).trimmed();
    const QString own = KeptListOwnFile(lines.value(1).trimmed());
    const QFileInfo kept(name);
    // Only a job list this program kept: one in the folder, named as it names them.
    if (!kept.isFile() || kept.isSymLink() || kept.absolutePath() != QFileInfo(Folder).absoluteFilePath()
        || !kept.fileName().startsWith(QStringLiteral("Jobliste-")) || kept.suffix() != QStringLiteral("ovj")) {
        Q_EMIT Message(tr("Die beim letzten Ende behaltene Jobliste %1 ist nicht mehr da.")
                           .arg(QDir::toNativeSeparators(name)));
        return QString();
    }
    try {
        QStringList notes = FController->LoadFromFile(name, own);
        FKeptCopy = kept.absoluteFilePath();
        // Still the operator's unsaved change: leaving asks to save it, and another
        // forced end keeps it again (the note that reopened it is gone).
        FJoblist->SetModified(true);
        if (own.isEmpty())
            Q_EMIT Message(tr("Das Programm wurde zuletzt beendet, ohne die geänderte Jobliste zu speichern. Sie "
                              "wurde aus %1 wieder geöffnet; bitte prüfen und unter ihrem Namen speichern. Kein "
                              "Tisch ist aktiv.")
                               .arg(QDir::toNativeSeparators(name)));
        else
            Q_EMIT Message(tr("Das Programm wurde zuletzt beendet, ohne die geänderte Jobliste %1 zu speichern. "
                              "Sie wurde aus %2 wieder geöffnet; bitte prüfen und speichern: \"Speichern\" schreibt "
                              "sie nach %1. Kein Tisch ist aktiv.")
                               .arg(QDir::toNativeSeparators(own), QDir::toNativeSeparators(name)));
        for (const QString &n : notes)
            Q_EMIT Message(n);
    } catch (const Exception &E) {
        Q_EMIT Message(E.Message());
        return QString();
    }
    Q_EMIT ViewChanged();
    return name;
}

bool TdmJoblistModule::WriteTo(const QString &FileName)
{
    try {
        FController->SaveToFile(FileName);
        // The copy kept at a forced end has done its work once its list is saved under
        // its own name: it does not pile up in the documents folder.
        if (!FKeptCopy.isEmpty()) {
            const QFileInfo copy(FKeptCopy);
            if (copy.absoluteFilePath() != QFileInfo(FileName).absoluteFilePath() && copy.isFile()
                && !copy.isSymLink())
                QFile::remove(FKeptCopy);
            FKeptCopy.clear();
        }
        return true;
    } catch (const Exception &E) {
        Q_EMIT Message(E.Message());
        return false;
    }
}

bool TdmJoblistModule::QueryClose()
{
    if (!FCloseAnswered)
        FCloseAnswered = MayReplace();
    return FCloseAnswered;
}

bool TdmJoblistModule::MayReplace()
{
    if (!FJoblist->GetModified() || !JoblistHoldsParts(*FJoblist))
        return true;
    switch (AskSave(tr("Die Jobliste wurde geändert. Änderungen speichern?"))) {
    case QMessageBox::Yes:
        return Save();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TdmJoblistModule::EdgeFactoryChanged(IEdgeFactory *AFactory)
{
    FJoblist->SetZelvDocFactory(ZelvDocModule().ZelvDocFactory());
    FJoblist->SetEdgeFactory(AFactory);
    Q_EMIT ViewChanged();
}

void TdmJoblistModule::MachineChanged(IMachine *Machine)
{
    if (Machine != FMachine) {
        SetNotifyRegistration(FMachine, static_cast<INotifyMachine *>(this), false);
        FMachine = Machine;
        SetNotifyRegistration(FMachine, static_cast<INotifyMachine *>(this), true);
    }
    FDrawer->SetMachine(Machine);
    FOwner->SetMachine(Machine);
    ActShowGrid->setVisible(FDrawer->HasGrid());
    Q_EMIT ViewChanged();
}

void TdmJoblistModule::MachineDataChanged(IInterface *)
{
    for (int t = 1; t <= FTableControl.GetTableCount(); ++t)
        if (FTableControl.GetActive(t))
            FTableControl.SetActive(t, false);
    FOwner->CodeHandler().Regenerate();
    Q_EMIT ViewChanged();
    // A zero point typed off its table takes its parts where no table is: told, once for
    // each change of what lies off.
    const QStringList off = JoblistOffTables(*FJoblist, FMachine);
    if (off != FOffTables && !off.isEmpty())
        Q_EMIT Message(off.join(QLatin1Char('\n')));
    FOffTables = off;
}

void TdmJoblistModule::UpdateActions()
{
    // Operators shut the system down; the others leave the program.
    ActExit->setText(!LeaveAllowed() ? tr("System Shutdown")
                                     : tr("%1 verlassen").arg(QApplication::applicationDisplayName()));
    ActOptimizationLevel->setChecked(FOwner->CodeHandler().GetOptimizationLevel() == 0);
    ActAutoGenerate->setChecked(FController->AutoGenerate);
    ActShowGrid->setChecked(FDrawer->ShowGrid);
    ActShowSaugerPos->setChecked(FDrawer->ShowSaugerPos);
    ActShowSaugerPosNoCaption->setChecked(FDrawer->ShowSaugerPos);
    ActShowToolHead->setChecked(FDrawer->ShowToolHead);
    if (FLaserMenu && FLaserControl)
        for (QAction *item : FLaserMenu->actions()) {
            const int index = item->data().toInt();
            if (index < 0 || index >= FLaserControl->HandlerCount())
                continue;
            item->setEnabled(FLaserControl->Handler(index)->GetEnabled());
            item->setChecked(index == FLaserControl->SelectedHandler());
        }
}

void TdmJoblistModule::Exit()
{
    // The job list is offered for saving before anything ends.
    if (!QueryClose()) {
        EndCloseQuery();
        return;
    }
    // Only operators may power the machine off from here; when that is refused the main
    // window's closing rule says why the program stays.
    if (!LeaveAllowed() && ShutdownCall) {
        QString why;
        if (!ShutdownWindows(ShutdownCall, &why))
            Q_EMIT Message(tr("Das System wurde nicht heruntergefahren: %1").arg(why));
    }
    if (MainForm)
        CloseApplication(MainForm());
    EndCloseQuery();
}

void TdmJoblistModule::SetLaserControl(TLaserControl *Value)
{
    if (Value == FLaserControl)
        return;
    if (FLaserControl)
        FLaserControl->RemoveClient(static_cast<ILaserHandlerListClient *>(this));
    FLaserControl = Value;
    FOwner->SetLaserControl(Value);
    if (FLaserControl) {
        FLaserControl->AddClient(static_cast<ILaserHandlerListClient *>(this));
        UpdateSuspended();
    }
    RebuildLaserMenu();
}

void TdmJoblistModule::LaserListChanged(ILaserHandler *Handler)
{
    if (!Handler)
        RebuildLaserMenu();
    else
        UpdateActions();
}

void TdmJoblistModule::SetLaserMenu(QMenu *Menu)
{
    if (Menu == FLaserMenu)
        return;
    FLaserMenu = Menu;
    if (FLaserMenu)
        FLaserMenu->setTitle(ActSelectLaser->text());
    RebuildLaserMenu();
}

void TdmJoblistModule::RebuildLaserMenu()
{
    if (!FLaserMenu)
        return;
    FLaserMenu->clear();
    if (FLaserControl) {
        auto *group = new QActionGroup(FLaserMenu);
        for (int i = 0; i < FLaserControl->HandlerCount(); ++i) {
            ILaserHandler *handler = FLaserControl->Handler(i);
            QAction *item = FLaserMenu->addAction(handler->GetDescription());
            item->setCheckable(true);
            item->setData(i);
            group->addAction(item);
            connect(item, &QAction::triggered, this, [this, i] {
                if (FLaserControl && i < FLaserControl->HandlerCount())
                    FLaserControl->SetSelectedHandler(i);
                UpdateActions();
            });
        }
    }
    FLaserMenu->menuAction()->setVisible(!FLaserMenu->actions().isEmpty());
    UpdateActions();
}

void TdmJoblistModule::SetGenerating(bool Value)
{
    if (Value == FGenerating)
        return;
    FGenerating = Value;
    UpdateSuspended();
}

void TdmJoblistModule::SetConnected(bool Value)
{
    if (Value == FConnected)
        return;
    FConnected = Value;
    UpdateSuspended();
    UpdateActions();
    Q_EMIT ConnectedChanged(FConnected);
}

bool TdmJoblistModule::LeaveAllowed() const
{
    return Access().AccessLevel() <= 2 || !FConnected;
}

void TdmJoblistModule::UpdateSuspended()
{
    const bool suspended = FGenerating || !FConnected;
    // The laser-mode keys follow at once: the laser control's clients are told.
    if (FLaserControl && FLaserControl->Suspended != suspended) {
        FLaserControl->Suspended = suspended;
        FLaserControl->Update();
    }
    FTableControl.SetSuspended(suspended);
}

bool TdmJoblistModule::AnyTableActive() const
{
    for (int t = 1; t <= FTableControl.GetTableCount(); ++t)
        if (FTableControl.GetActive(t))
            return true;
    return false;
}

bool TdmJoblistModule::AnyTableRunning() const
{
    for (int t = 1; t <= FTableControl.GetTableCount(); ++t)
        if (FTableControl.GetRunning(t) || FTableControl.GetHalted(t))
            return true;
    return false;
}

bool TdmJoblistModule::AllowConfigEdit()
{
    return !FGenerating && !AnyTableActive() && !AnyTableRunning();
}
