#include "MachineConfig/Editor/Gui/FCfgEditor.h"

#include "MachineConfig/Editor/Gui/OvCfgDialogFit.h"
#include "MachineConfig/Editor/Gui/OvCfgElidedLabel.h"
#include "MachineConfig/Editor/Gui/OvCfgWriteRefusalNotice.h"
#include "MachineConfig/Editor/Gui/RCfgBaseTree.h"
#include "MachineConfig/Editor/Gui/RCfgDrawing.h"
#include "MachineConfig/Editor/Gui/RToolPalette.h"
#include "MachineConfig/Editor/OvCfgWriteCheck.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/Gui/OvSettingsEditGate.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include "Common/EkLanguageManager.h"
#include "Common/Gui/EkOpenWindowTexts.h"
#include "Common/Gui/RStoragePalette.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

TFormCfgEditor::TContext TFormCfgEditor::GlobalContext()
{
    TContext context;
    context.Machine = TGlobalMachineSingleton::Instance();
    context.Machines = GlbCfgMachine();
    context.ToolStorage = TGlobalToolPaletteStorageSingleton::Instance();
    return context;
}

TFormCfgEditor::TFormCfgEditor(QWidget *AOwner)
    : TFormCfgEditor(GlobalContext(), AOwner)
{
}

TFormCfgEditor::TFormCfgEditor(const TContext &Context, QWidget *AOwner)
    : QDialog(AOwner)
    , FContext(Context)
{
    EK_ASSERT(FContext.Machine != nullptr);
    CreateWindow();
}

TFormCfgEditor::~TFormCfgEditor()
{
    qApp->removeEventFilter(this);
    if (FContext.Machines)
        FContext.Machines->DeregisterNotify(this);
    if (INotifierList *styles = VisualStyleNotifier())
        styles->DeregisterNotify(this);
    FTree->OnFocusChanged = nullptr;
    FTree->OnEditedWithOk = nullptr;
    FDrawing->OnSelectedChanged = nullptr;
    FDrawing->OnMousePosition = nullptr;
    LoadMachine(false);
    // A window torn down with the transaction open leaves the configuration as it was.
    if (FInEditMode)
        CancelEdit();
}

QAction *TFormCfgEditor::MakeAction(const QString &Name, const QString &Caption, const QString &Hint)
{
    auto *action = new QAction(Caption, this);
    action->setObjectName(Name);
    action->setStatusTip(Hint);
    action->setToolTip(Hint);
    return action;
}

void TFormCfgEditor::CreateWindow()
{
    ShowError = [this](const QString &Text) { QMessageBox::critical(this, windowTitle(), Text); };
    setWindowTitle(QStringLiteral("%1 %2").arg(QApplication::applicationDisplayName(),
                                               tr("Maschinenkonfiguration")));
    CallFormCreatedHook(this);
    // The window follows the level and the control as the settings dialog does.
    FGate = new TSettingsEditGate(this, TEditSubject::MachineConfiguration);
    // The file commands' hints are set by UpdateWriteRefusal, with the level they need.
    FActConfigClear = MakeAction(QStringLiteral("ActConfigClear"), tr("Neu"), QString());
    FActConfigOpen = MakeAction(QStringLiteral("ActConfigOpen"), tr("Öffnen..."), QString());
    FActConfigSave = MakeAction(QStringLiteral("ActConfigSave"), tr("Speichern"), QString());
    FActConfigSaveAs
        = MakeAction(QStringLiteral("ActConfigSaveAs"), tr("Speichern unter..."), QString());
    FActExit = MakeAction(QStringLiteral("ActExit"), tr("Beenden"),
                          tr("Maschinenkonfiguration verlassen"));
    connect(FActConfigClear, &QAction::triggered, this, [this] { RunCommand([this] { ClearConfiguration(); }); });
    connect(FActConfigOpen, &QAction::triggered, this, [this] { RunCommand([this] { OpenConfiguration(); }); });
    connect(FActConfigSave, &QAction::triggered, this, [this] { SaveAndContinue(false); });
    connect(FActConfigSaveAs, &QAction::triggered, this, [this] { SaveAndContinue(true); });
    connect(FActExit, &QAction::triggered, this, [this] { close(); });
    FActDrawingFocus = MakeAction(QStringLiteral("ActDrawingFocus"), tr("Fokussieren"), QString());
    FActDrawingFocus->setProperty("HelpContext", 3001); // an entry of the tree's menu
    connect(FActDrawingFocus, &QAction::triggered, this, [this] { SetDrawingFocus(FSelected); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *menuBar = new QMenuBar(this);
    CreateMenus(menuBar);
    layout->setMenuBar(menuBar);
    FToolBar = new QToolBar(this);
    FToolBar->setObjectName(QStringLiteral("tlbCfgEditor"));
    FToolBar->addActions({ FActConfigClear, FActConfigOpen, FActConfigSave, FActConfigSaveAs, FActExit });
    layout->addWidget(FToolBar);

    auto *top = new QStatusBar(this);
    FStatusBarTop = top;
    top->setObjectName(QStringLiteral("StatusBarTop"));
    top->setSizeGripEnabled(false);
    // The panes take their default width where the window has the room; a narrower
    // window (a small screen) shortens their texts instead of growing past the screen.
    const auto addPane = [top](const QString &Caption, TCfgElidedLabel *&Pane) {
        top->addWidget(new QLabel(Caption));
        Pane = new TCfgElidedLabel;
        Pane->SetPreferredWidth(200);
        top->addWidget(Pane);
    };
    addPane(tr("Maschine:"), FStatusMachineFileName);
    addPane(tr("Werkzeuge:"), FStatusToolFileName);
    addPane(tr("Bestückung:"), FStatusConfigFileName);
    layout->addWidget(top);
    // Why nothing can be saved, whole, on a row of its own below the file names: it names
    // folders, and a shortened notice would hide the reason.
    FStatusWriteRefusal = new TCfgWriteRefusalNotice(this);
    FStatusWriteRefusal->setObjectName(QStringLiteral("StatusWriteRefusal"));
    layout->addWidget(FStatusWriteRefusal);
    // Why nothing may be changed now (the level dropped, the control went), the same way.
    FStatusEditLock = new TCfgWriteRefusalNotice(this);
    FStatusEditLock->setObjectName(QStringLiteral("StatusEditLock"));
    layout->addWidget(FStatusEditLock);
    // The edit dialogs opened over this window say it as well.
    qApp->installEventFilter(this);

    FPalette = new TFrToolPalette(FContext.Machines, this);
    FPalette->setObjectName(QStringLiteral("FrameToolPalette"));
    layout->addWidget(FPalette);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    FTree = new TFrCfgBaseTree(splitter);
    FTree->setObjectName(QStringLiteral("FrameMachineTree"));
    FTree->setProperty("HelpContext", 3092);
    FTree->SetControlsHelpContext(3001);
    splitter->addWidget(FTree);
    FDrawing = new TFrCfgMachineDrawing(splitter);
    FDrawing->setObjectName(QStringLiteral("FrameMachineDrawing"));
    splitter->addWidget(FDrawing);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("FrameStatus"));
    FStatusPosition = new QLabel;
    FStatusPosition->setObjectName(QStringLiteral("StatusPosition"));
    FStatusPosition->setMinimumWidth(160);
    status->addWidget(FStatusPosition);
    FStatusPane = new QLabel;
    FStatusPane->setObjectName(QStringLiteral("StatusPane"));
    status->addWidget(FStatusPane, 1);
    // A notice of the caller (ovcfgeditor: which copy is edited and what a save keeps)
    // on a row of its own above the status bar, whole, wrapped to the window's width.
    FStatusNotice = new QLabel(this);
    FStatusNotice->setObjectName(QStringLiteral("StatusNotice"));
    FStatusNotice->setStyleSheet(QStringLiteral("font-weight: bold"));
    FStatusNotice->setWordWrap(true);
    FStatusNotice->setContentsMargins(6, 2, 6, 2);
    FStatusNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FStatusNotice->hide();
    layout->addWidget(FStatusNotice);
    layout->addWidget(status);
    // The tree's menu focuses the drawing on the machine or one of its units.
    FTree->PopupMenu()->addSeparator();
    FTree->PopupMenu()->addAction(FActDrawingFocus);
    connect(FTree->PopupMenu(), &QMenu::aboutToShow, this, [this] { UpdateDrawingFocusAction(); });
    resize(FitToScreen(this, QSize(900, 650)));

    FTree->OnFocusChanged = [this](IInterface *Obj) { SetSelected(Obj); };
    // OK in an edit dialog reaches the rest of the program at once, as a save does: the
    // machine the programs are generated for has changed already.
    FTree->OnEditedWithOk = [this] { TellMachineChanged(); };
    FDrawing->EditTool = [this, edit = FDrawing->EditTool](IInterface *Tool) {
        const bool ok = edit && edit(Tool);
        if (ok)
            TellMachineChanged();
        return ok;
    };
    FDrawing->OnSelectedChanged = [this](IInterface *Obj) {
        if (Obj)
            FTree->SetFocusedIntf(Obj);
        SetSelected(Obj);
    };
    FDrawing->OnMousePosition = [this](const TVektor &Position) {
        FStatusPosition->setText(
            QStringLiteral("%1 : %2").arg(double(Position.x), 0, 'f', 3).arg(double(Position.y), 0, 'f', 3));
    };
    LoadMachine(true);
    if (FContext.ToolStorage)
        FPalette->SetStorage(FContext.ToolStorage);
    BeginEdit();
    if (FContext.Machines)
        FContext.Machines->RegisterNotify(this); // tells the three file names at once
    if (INotifierList *styles = VisualStyleNotifier())
        styles->RegisterNotify(this);
    connect(FGate, &TSettingsEditGate::Changed, this, &TFormCfgEditor::UpdateWriteRefusal);
    VisualStyleChanged();
    UpdateDrawingFocusAction();
    UpdateWriteRefusal();
}

void TFormCfgEditor::SetNotice(const QString &Text)
{
    FStatusNotice->setText(Text);
    FStatusNotice->setToolTip(Text);
    FStatusNotice->setVisible(!Text.isEmpty());
}

QString TFormCfgEditor::Notice() const
{
    return FStatusNotice->text();
}

QString TFormCfgEditor::CurrentWriteRefusal() const
{
    const QString reason = FContext.Machines
        ? ConfigurationWriteRefusal({ FContext.Machines->MachineFileName(), FContext.Machines->ToolFileName(),
                                      FContext.Machines->ConfigFileName() })
        : QString();
    return reason.isEmpty()
        ? QString()
        : tr("Schreibgeschützt: %1 Änderungen können nicht gespeichert werden.").arg(reason);
}

void TFormCfgEditor::UpdateWriteRefusal()
{
    FWriteRefusal = CurrentWriteRefusal();
    FStatusWriteRefusal->SetRefusal(FWriteRefusal);
    FEditRefusal = FGate->Refusal();
    const bool canEdit = FEditRefusal.isEmpty();
    const QString lock = tr("Gesperrt: %1 Bis dahin wird nichts gespeichert.").arg(FEditRefusal);
    FStatusEditLock->SetRefusal(canEdit ? QString() : lock);
    FTree->setEnabled(canEdit);
    FPalette->setEnabled(canEdit);
    FDrawing->SetReadOnly(!canEdit);
    FActConfigSave->setEnabled(canEdit && FWriteRefusal.isEmpty());
    FActConfigSaveAs->setEnabled(canEdit && FWriteRefusal.isEmpty());
    FActConfigClear->setEnabled(canEdit);
    FActConfigOpen->setEnabled(canEdit);
    // A greyed command says why: the level it needs, or the control it waits for.
    QString levelHint;
    if (!canEdit && !Access().CanEdit())
        levelHint = tr("Nur bei Zugriffsstufe 0 bis %1 (jetzt Stufe %2)")
                        .arg(cMaxEditAccessLevel)
                        .arg(Access().AccessLevel());
    else if (!canEdit)
        levelHint = tr("Erst wenn die Steuerung antwortet");
    // Each hint in the language in force (not the text shown before, which a switch of
    // the language would keep).
    const std::pair<QAction *, QString> commands[] = {
        { FActConfigClear, tr("Neue Konfiguration erstellen") },
        { FActConfigOpen, tr("Konfiguration laden") },
        { FActConfigSave, tr("Konfiguration speichern") },
        { FActConfigSaveAs, tr("Konfiguration unter neuem Namen speichern") },
    };
    for (const auto &[action, hint] : commands) {
        const QString shown = levelHint.isEmpty() ? hint : hint + QStringLiteral(": ") + levelHint;
        action->setToolTip(shown);
        action->setStatusTip(shown);
    }
}

void TFormCfgEditor::changeEvent(QEvent *Event)
{
    QDialog::changeEvent(Event);
    if (Event->type() == QEvent::LanguageChange && FActConfigClear && FStatusWriteRefusal)
        UpdateWriteRefusal();
}

bool TFormCfgEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    // An edit dialog (a machine part's, a tool's) opened while this window lives tells
    // whether its changes can be saved.
    if (Event->type() == QEvent::Show && Watched != this && Watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(Watched);
        if (widget->isWindow())
            if (TCfgWriteRefusalNotice *notice = TCfgWriteRefusalNotice::Of(widget))
                notice->SetRefusal(FEditRefusal.isEmpty() ? FWriteRefusal : FEditRefusal);
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFormCfgEditor::CreateMenus(QMenuBar *MenuBar)
{
    QMenu *file = MenuBar->addMenu(tr("Datei"));
    file->addActions({ FActConfigClear, FActConfigOpen, FActConfigSave, FActConfigSaveAs });
    file->addSeparator();
    file->addAction(FActExit);
    // The program's languages, extras and help, from the global store as the other
    // windows fill them (a program without the store has none to offer).
    FLanguageMenu = MenuBar->addMenu(tr("Sprachen"));
    FLanguageMenu->setObjectName(QStringLiteral("MLanguage"));
    FExtrasMenu = MenuBar->addMenu(tr("Extras"));
    FExtrasMenu->setObjectName(QStringLiteral("MExtras"));
    FExtrasMenu->menuAction()->setVisible(false); // until filled
    FHelpMenu = MenuBar->addMenu(tr("Hilfe"));
    FHelpMenu->setObjectName(QStringLiteral("MHelp"));
    // A program without the store (the editor on its own) offers the languages of the
    // program's language manager when it started one, and leaves out what it cannot offer:
    // a menu that only ever shows greyed is no use.
    TdmGlobalStore *store = TdmGlobalStore::Instance();
    TLanguageManager *languages = FContext.Languages ? FContext.Languages : &LanguageManager();
    if (store && store->Languages().Initialized()) {
        store->PopulateLanguageMenu(FLanguageMenu, 1);
    } else if (!store && languages->Initialized()) {
        // The manager makes the entries (children of the menu's action); the menu shows
        // those it is given.
        languages->PopulateMenu(FLanguageMenu->menuAction(), 1);
        FLanguageMenu->addActions(TLanguageManager::MenuEntries(FLanguageMenu->menuAction()));
        // A choice brings the open windows into the language, as the program's store does.
        FLanguageFollower = std::make_unique<TOpenWindowsFollowLanguage>(*languages);
    } else {
        FLanguageMenu->menuAction()->setVisible(false);
    }
    if (store) {
        store->LoadExtras(FExtrasMenu);
        FHelpMenu->addAction(store->ActHelpContents);
        FHelpMenu->addAction(store->ActInfo);
    } else
        FHelpMenu->menuAction()->setVisible(false);
}

IInterface *TFormCfgEditor::DrawingFocus() const
{
    return FDrawing->Data();
}

void TFormCfgEditor::SetDrawingFocus(IInterface *Value)
{
    FDrawing->SetData(Value);
    FDrawing->SetSelected(FSelected);
}

void TFormCfgEditor::UpdateDrawingFocusAction()
{
    // The machine or one of its units: deeper objects have no drawing of their own.
    const int level = FTree->FocusedLevel();
    FActDrawingFocus->setEnabled(FSelected && (level == 0 || level == 1));
}

void TFormCfgEditor::VisualStyleChanged()
{
    AdjustVisualStyle(FToolBar);
    AdjustVisualStyle(FStatusBarTop);
}

void TFormCfgEditor::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier && FDrawing->Zooming()) {
        FDrawing->SetZooming(false);
        Event->accept();
        return;
    }
    TdmGlobalStore *store = TdmGlobalStore::Instance();
    QAction *global = store && Event->key() != Qt::Key_Escape
        ? store->CheckShortCut(QKeySequence(Event->keyCombination()))
        : nullptr;
    if (global && global->isEnabled()) {
        // The command runs at once; the window then closes through its close query,
        // back in its own event loop.
        Event->accept();
        global->trigger();
        QMetaObject::invokeMethod(this, &TFormCfgEditor::reject, Qt::QueuedConnection);
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TFormCfgEditor::wheelEvent(QWheelEvent *Event)
{
    QWidget *box = FDrawing->PaintBox();
    const QPointF centre = QRectF(box->rect()).center();
    QWheelEvent forwarded(centre, box->mapToGlobal(centre), Event->pixelDelta(), Event->angleDelta(), Event->buttons(),
                          Event->modifiers(), Event->phase(), Event->inverted());
    QCoreApplication::sendEvent(box, &forwarded);
    Event->setAccepted(forwarded.isAccepted());
}

void TFormCfgEditor::BeginEdit()
{
    EK_ASSERT(!FInEditMode);
    if (FContext.Machines) {
        FBackupToolsFileName = FContext.Machines->ToolFileName();
        FBackupMachineFileName = FContext.Machines->MachineFileName();
        FBackupConfigFileName = FContext.Machines->ConfigFileName();
    }
    FContext.Machine->BeginEdit();
    if (FPalette->Storage())
        FPalette->BeginEdit();
    FInEditMode = true;
}

void TFormCfgEditor::EndEdit()
{
    EK_ASSERT(FInEditMode);
    if (FPalette->InEditMode())
        FPalette->EndEdit();
    FContext.Machine->EndEdit();
    FInEditMode = false;
}

void TFormCfgEditor::CancelEdit()
{
    EK_ASSERT(FInEditMode);
    if (FPalette->InEditMode())
        FPalette->CancelEdit();
    // The machine's objects are replaced: the tree lets go of them first.
    IInterface *root = FTree->RootIntf();
    LoadMachine(false);
    FContext.Machine->CancelEdit();
    if (FContext.Machines && FContext.Machines->MachineDesc()) {
        FContext.Machines->SetMachineFileName(FBackupMachineFileName);
        FContext.Machines->SetToolFileName(FBackupToolsFileName);
        FContext.Machines->SetConfigFileName(FBackupConfigFileName);
    }
    FInEditMode = false;
    if (root)
        LoadMachine(true);
}

bool TFormCfgEditor::IsModified()
{
    if (FContext.Machines
        && (FContext.Machines->ConfigFileName() != FBackupConfigFileName
            || FContext.Machines->ToolFileName() != FBackupToolsFileName
            || FContext.Machines->MachineFileName() != FBackupMachineFileName))
        return true;
    return FContext.Machine->IsModified() || FPalette->IsModified();
}

void TFormCfgEditor::ClearConfiguration()
{
    if (!QueryClose())
        return;
    EK_ASSERT(!FInEditMode);
    BeginEdit();
    FContext.Machine->ClearConfiguration();
    LoadMachine(true);
}

void TFormCfgEditor::OpenConfiguration()
{
    if (!QueryClose())
        return;
    EK_ASSERT(!FInEditMode);
    BeginEdit();
    FContext.Machine->OpenConfiguration();
    LoadMachine(true);
}

bool TFormCfgEditor::SaveConfiguration(bool SaveAs)
{
    EK_ASSERT(FInEditMode);
    // A fitting file that would be lost (the editor's temporary copy) is never written:
    // where the fitting goes is asked first, as "Speichern unter..." does, and a
    // question cancelled saves nothing.
    if (FContext.Machine->FittingFileLost()) {
        if (!FContext.Machine->ChooseFittingFile())
            return false;
        SaveAs = false;
    }
    if (FPalette->Storage())
        FPalette->SaveData();
    FContext.Machine->SaveMachine(SaveAs);
    return true;
}

bool TFormCfgEditor::RefuseSave()
{
    // Only the lock is looked at here: refreshing the write refusal as well would switch
    // the save commands off for a file marked read-only and leave them off after the
    // mark is lifted (the save itself tells that refusal).
    if (FGate->Refusal().isEmpty())
        return false;
    UpdateWriteRefusal();
    if (ShowError)
        ShowError(tr("Die Maschinenkonfiguration wurde nicht gespeichert. %1").arg(FEditRefusal));
    return true;
}

bool TFormCfgEditor::SaveAndContinue(bool SaveAs)
{
    // Locked since it opened (the level dropped, the control went): nothing is written,
    // and the window goes on with its changes (the close question's "Ja" as well).
    if (RefuseSave())
        return false;
    // A configuration that cannot be written is not tried: the reason is told, and the
    // changes stay for "Nein" to drop (a save that wrote nothing would pass without a
    // word, the close question's "Ja" closing nothing).
    // The files as they are now (a mark lifted since the window looked counts).
    if (const QString refusal = CurrentWriteRefusal(); !refusal.isEmpty()) {
        if (ShowError)
            ShowError(refusal);
        return false;
    }
    // The files are written with the transaction still open: each file written becomes
    // what undoing brings back, and a save that fails leaves the rest of the transaction
    // as it was, so "Nein" afterwards restores what the files hold.
    QString failure;
    bool saved = false;
    try {
        saved = SaveConfiguration(SaveAs);
    } catch (const Exception &error) {
        failure = error.Message();
    }
    if (failure.isEmpty()) {
        if (!saved)
            return false; // the user cancelled where to: nothing was written
        EndEdit();
        BeginEdit();
        // What is saved holds for the rest of the program at once (the job list places
        // its parts on the saved zero points), not only once the window closes.
        TellMachineChanged();
        return true;
    }
    if (ShowError)
        ShowError(failure);
    return false;
}

void TFormCfgEditor::RunCommand(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const Exception &error) {
        if (!FInEditMode)
            BeginEdit();
        LoadMachine(true);
        if (ShowError)
            ShowError(error.Message());
    }
}

bool TFormCfgEditor::QueryClose()
{
    if (!FInEditMode)
        return true;
    if (!IsModified()) {
        EndEdit();
        return true;
    }
    const QString text = tr("Die Maschinenkonfiguration wurde noch nicht gespeichert.\n\r"
                            "Möchten Sie speichern?");
    const QMessageBox::StandardButton answer = AskSave
        ? AskSave(text)
        // The box breaks the line once: the carriage return after the line feed would
        // show as a blank line of its own.
        : QMessageBox::question(this, windowTitle(), QString(text).replace(QStringLiteral("\n\r"), QStringLiteral("\n")),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    switch (answer) {
    case QMessageBox::Yes:
        // A save that fails keeps the window open with its changes.
        if (!SaveAndContinue(false))
            return false;
        EndEdit();
        break;
    case QMessageBox::No:
        CancelEdit();
        break;
    case QMessageBox::Cancel:
        return false;
    default:
        throw Exception(QStringLiteral("unexpected MessageDlg result"));
    }
    EK_ASSERT(!FInEditMode);
    return true;
}

void TFormCfgEditor::closeEvent(QCloseEvent *Event)
{
    if (!QueryClose() || !MayLeaveNow()) {
        Event->ignore();
        return;
    }
    // The rest of the program picks up the edited configuration. QDialog's own close
    // rejects the dialog: what was asked here is not asked again.
    TellMachineChanged();
    FLeaving = true;
    QDialog::closeEvent(Event);
    FLeaving = false;
}

void TFormCfgEditor::reject()
{
    // Esc and the window's close box go through the close query as well.
    if (!FLeaving) {
        if (!QueryClose() || !MayLeaveNow())
            return;
        TellMachineChanged();
    }
    QDialog::reject();
}

bool TFormCfgEditor::MayLeaveNow()
{
    if (!MayLeave || MayLeave())
        return true;
    // Staying: the edit goes on in a new transaction.
    BeginEdit();
    return false;
}

void TFormCfgEditor::TellMachineChanged()
{
    if (TAbstractMachine *machine = FContext.Machine ? FContext.Machine->Machine() : nullptr)
        machine->Changed();
}

void TFormCfgEditor::LoadMachine(bool Show)
{
    IInterface *machine = Show ? dynamic_cast<IInterface *>(FContext.Machine->Machine()) : nullptr;
    FTree->LoadTree(machine, false);
    FDrawing->SetData(machine);
}

void TFormCfgEditor::SetSelected(IInterface *Value)
{
    if (Value == FSelected)
        return;
    FSelected = Value;
    UpdateDrawingFocusAction();
    FDrawing->SetSelected(Value);
    auto *caption = Supports<IEditCaption>(FSelected);
    FStatusPane->setText(caption ? caption->GetEditCaption() : QString());
}

QString TFormCfgEditor::StatusText() const
{
    return FStatusPane->text();
}

QString TFormCfgEditor::PositionText() const
{
    return FStatusPosition->text();
}

QString TFormCfgEditor::FileNamePaneText(int Index) const
{
    const QLabel *panes[] = { FStatusConfigFileName, FStatusToolFileName, FStatusMachineFileName };
    return Index >= 0 && Index < 3 ? panes[Index]->text() : QString();
}

QString TFormCfgEditor::RelativeName(const QString &FileName) const
{
    const QString name = FContext.Machines ? FContext.Machines->MakeConfDirRelative(FileName) : FileName;
    return name + QStringLiteral("   ");
}

void TFormCfgEditor::ConfigFileNameChanged(TGlbCfgMachineList *Sender)
{
    FStatusConfigFileName->setText(RelativeName(Sender->ConfigFileName()));
    UpdateWriteRefusal();
}

void TFormCfgEditor::ToolFileNameChanged(TGlbCfgMachineList *Sender)
{
    FStatusToolFileName->setText(RelativeName(Sender->ToolFileName()));
    UpdateWriteRefusal();
}

void TFormCfgEditor::MachineFileNameChanged(TGlbCfgMachineList *Sender)
{
    FStatusMachineFileName->setText(RelativeName(Sender->MachineFileName()));
    UpdateWriteRefusal();
}

void InstallMachineConfigEditor()
{
    GlobalStoreForms().ConfigEditor = [](QWidget *Parent) -> QDialog * {
        const TFormCfgEditor::TContext context = TFormCfgEditor::GlobalContext();
        if (!context.Machine || !context.Machine->Machine()) {
            // Nothing to edit: the command tells so instead of opening an empty window.
            auto *box = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(),
                                        QCoreApplication::translate("TFormCfgEditor", "Keine Maschine geladen!"), QMessageBox::Ok, Parent);
            return box;
        }
        return new TFormCfgEditor(context, Parent);
    };
}
