#include "Editor/FOrvanoEditor.h"

#include "CAD/DCadHandler.h"
#include "CAD/OvCadConstructors.h"
#include "Common/EkCommon.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkLengUnit.h"
#include "Common/Gui/EkChooseFolder.h"
#include "Common/Gui/EkMRU.h"
#include "Common/Gui/FStandardStatus.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/OvEditorCommandIcons.h"
#include "Editor/FCadActualValuesForm.h"
#include "Editor/FCoordinateBase.h"
#include "Editor/FrEditor3DGraphic.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "Editor/OvEditorPlainDialogs.h"
#include "Editor/OvYieldingPaneItem.h"
#include "Editor/REditorItems.h"
#include "Editor/REditorPalette.h"
#include "Editor/REditorStructure.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "Platform/OvSingleInstance.h"
#include "ZelvDoc/Gui/OvPanelPrinting.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QMenuBar>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWheelEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// Below this client height the panel data pane moves beside the graphic.
constexpr int OrvanoEditorSmallHeight = 800;
// Narrower than a 1280-pixel screen (the small operator panels), a side pane gives way so
// that the drawing keeps a third of the window; from 1280 on the panes keep the width
// they ask for (the NC code shows its lines whole) and the drawing has the rest.
constexpr int OrvanoEditorSmallWidth = 1280;

} // namespace

TOrvanoEditor::TOrvanoEditor(TdmOrvanoEditor &Module, TdmCadHandler &Handler, QWidget *Parent)
    : QMainWindow(Parent)
    , FModule(Module)
    , FHandler(Handler)
{
    setObjectName(QStringLiteral("OrvanoEditor"));
    CallFormCreatedHook(this);
    CreateLayout();
    CreateMenusAndToolbars();
    // Before any saved placement: a size in which the toolbars, the drawing and the panel
    // data pane stand side by side without overlapping.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize();
        resize(std::min(room.width(), std::max(1024, room.width() * 4 / 5)),
            std::min(room.height(), std::max(800, room.height() * 4 / 5)));
    } else {
        resize(1024, 800);
    }
    SelectFolder = [this](QString &Folder) {
        const QString chosen = ChooseFolder(this, tr("CNC-Zielpfad auswählen"), Folder);
        if (chosen.isEmpty())
            return false;
        Folder = chosen;
        return true;
    };
    CreatePanes();
    MovePanelBottom(height() < OrvanoEditorSmallHeight);
    // Enter as Tab and the colours follow the settings for the window's whole life.
    if (TGlbCfgSystem *settings = GlbCfgSystem()) {
        FEnterAsTab = settings->EnterAsTab();
        settings->RegisterNotify(this);
    }
    if (INotifierList *styles = VisualStyleNotifier())
        styles->RegisterNotify(this);
    VisualStyleChanged();
    // Plain dialogs unless the module was given others (the preview dialogs, tests).
    FDialogs = std::make_unique<TEditorPlainDialogs>(this);
    if (!FModule.FileDialogs())
        FModule.SetFileDialogs(FDialogs.get());
    if (!FModule.Messages())
        FModule.SetMessages(FDialogs.get());
    FHandler.CadManager().CoordinateAsk = [this](int Kind, QString &V1, QString &V2) {
        if (Kind < 0 || Kind > 2)
            return false;
        if (!FCoordinateDialogs[Kind])
            FCoordinateDialogs[Kind] = new TCoordinateBase(Kind, this);
        return FCoordinateDialogs[Kind]->GetKoordinaten(V1, V2);
    };
    FHandler.CadManager().OnMessage
        = [this](const QString &Text) { QMessageBox::information(this, windowTitle(), Text); };
    FModule.AddClient(this);
    FHandler.AddClient(this);
    FModule.SetEditorConstruct(&FHandler);
    if (const TdmGlobalStore *store = TdmGlobalStore::Instance())
        if (const TCustomIniFile *ini = store->AppRegIniFile())
            RestoreFormState(*ini);
    FIdle = new QTimer(this);
    FIdle->setInterval(200);
    connect(FIdle, &QTimer::timeout, this, [this] { UpdateNow(); });
    FIdle->start();
}

TOrvanoEditor::~TOrvanoEditor()
{
    if (TGlbCfgSystem *settings = GlbCfgSystem())
        settings->DeregisterNotify(this);
    if (INotifierList *styles = VisualStyleNotifier())
        styles->DeregisterNotify(this);
    if (const TdmGlobalStore *store = TdmGlobalStore::Instance())
        if (TCustomIniFile *ini = store->AppRegIniFile())
            SaveFormState(*ini);
    if (auto *panel = dynamic_cast<IPanelData *>(FPanelDataPane))
        if (FModule.PanelData() == panel)
            FModule.SetPanelData(nullptr);
    if (FModule.FileDialogs() == FDialogs.get())
        FModule.SetFileDialogs(nullptr);
    if (FModule.Messages() == FDialogs.get())
        FModule.SetMessages(nullptr);
    FHandler.CadManager().CoordinateAsk = nullptr;
    FHandler.CadManager().OnMessage = nullptr;
    FModule.SetEditorConstruct(nullptr);
    FHandler.RemoveClient(this);
    FModule.RemoveClient(this);
    // Disconnecting has let go of the language manager; a window never connected holds none.
    if (FLanguages)
        FLanguages->DeregisterNotify(this);
}

void TOrvanoEditor::CreateLayout()
{
    // Plain frames: the colour style treats them as panels.
    auto *main = new QFrame(this);
    main->setObjectName(QStringLiteral("pnlMain"));
    auto *v = new QVBoxLayout(main);
    v->setContentsMargins(0, 0, 0, 0);
    FTabs = new QTabBar(main);
    FTabs->setObjectName(QStringLiteral("tabOpenDocs"));
    FTabs->installEventFilter(this);
    v->addWidget(FTabs);
    FPanelLeft = new QWidget(main);
    FPanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    auto *h = new QHBoxLayout(FPanelLeft);
    h->setContentsMargins(0, 0, 0, 0);
    // The side panes share CodePanel, which the user widens and narrows.
    FCodeSplitter = new QSplitter(Qt::Horizontal, FPanelLeft);
    FCodeSplitter->setObjectName(QStringLiteral("CodeSplitter"));
    FCodeSplitter->setChildrenCollapsible(false);
    FCodePanel = new QWidget(FCodeSplitter);
    FCodePanel->setObjectName(QStringLiteral("CodePanel"));
    FCodePanel->hide();
    FCodeSplitter->addWidget(FCodePanel);
    // The graphic comes from the registered graphic class.
    FGraphic = CreateEditorGraphic(FCodeSplitter);
    FGraphic->SetModules(&FModule, &FHandler);
    FCodeSplitter->addWidget(FGraphic);
    FCodeSplitter->setStretchFactor(1, 1);
    FGraphic->installEventFilter(this);
    FCodeSplitter->installEventFilter(this);
    connect(FCodeSplitter, &QSplitter::splitterMoved, this, [this] {
        // Dragged by the user: that is the pane's width now.
        FPaneWidthBeforeShare = 0;
        QueueDrawingShare();
    });
    // No stretch: a box layout counts an item with stretch as wanting only its minimum,
    // and then gave the palette and the panel data their whole widths before the drawing.
    h->addWidget(FCodeSplitter);
    v->addWidget(FPanelLeft, 1);
    FPanelBottom = new QFrame(main);
    FPanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    FPanelBottom->setMinimumHeight(40);
    v->addWidget(FPanelBottom);
    setCentralWidget(main);
    FStatus = new TFrStandardStatus(this);
    statusBar()->addWidget(FStatus, 1);
    connect(FStatus, &TFrStandardStatus::ReportBug, this, [] {
        if (TdmGlobalStore *store = TdmGlobalStore::Instance())
            store->ReportBug();
    });
    connect(FTabs, &QTabBar::currentChanged, this, [this](int Index) {
        if (TabChangeAllowed()) {
            FModule.SetSelectedDocIndex(Index);
            return;
        }
        const QSignalBlocker block(FTabs);
        FTabs->setCurrentIndex(FModule.SelectedDocIndex());
    });
    connect(FTabs, &QTabBar::currentChanged, this, [this] { ShowCloseButtonOnCurrentTab(); });
    // Closing deactivates the panes itself (a shown NC code pane goes with the tab).
    connect(FTabs, &QTabBar::tabCloseRequested, this, [this](int Index) { FModule.CloseDoc(Index); });
    connect(FTabs, &QTabBar::tabBarDoubleClicked, this, [this](int) {
        if (TabChangeAllowed())
            FModule.AddDoc();
    });
    FSidePanes = std::make_unique<TEditorSidePanes>(
        *FCodePanel, [this] { return FModule.ItemEditorActiveNow(); },
        [this] {
            if (FModule.CanGenerate())
                FModule.GenerateNcCode();
        },
        [this](int Width) { SetCodePanelWidth(Width); },
        [this] { return SidePaneUserWidth(); });
}

void TOrvanoEditor::HandOversDone()
{
    FModule.ShowHandOverFailures();
}

void TOrvanoEditor::SetCodePanelWidth(int Width)
{
    // The pane's own width: what the user gave it, not a width it gave way to.
    FPaneWidthBeforeShare = 0;
    const QList<int> sizes = FCodeSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    FCodeSplitter->setSizes({ Width, std::max(total - Width, 1) });
}

void TOrvanoEditor::CreateMenusAndToolbars()
{
    auto act = [this](const char *Name) { return FModule.Action(QString::fromLatin1(Name)); };
    auto windowAction = [this](const char *Name, const QString &Caption, std::function<void()> Fn) {
        auto *a = new QAction(Caption, this);
        a->setObjectName(QString::fromLatin1(Name));
        a->setToolTip(Caption);
        connect(a, &QAction::triggered, this, std::move(Fn));
        return a;
    };
    QAction *exit = windowAction("ActExit", tr("Verlassen"), [this] { close(); });
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // It closes this window; the program goes on.
    exit->setToolTip(tr("Editor beenden"));
    QAction *generate = windowAction(
        "ActAutoGenerate", tr("NC-Code erzeugen"), [this] { GenerateWithTarget(); });
    QAction *panelData
        = windowAction("ActShowPanelData", tr("Plattenparameter anzeigen"),
            [this] {
                // The user's word holds over the room made for the NC code.
                FPanelDataGaveWay = false;
                FPanelBottom->setVisible(!FPanelBottom->isVisible());
            });
    panelData->setToolTip(tr("Plattendaten anzeigen"));
    panelData->setCheckable(true);
    panelData->setChecked(true);
    const struct {
        const char *Name;
        const char *Caption;
        const char *Hint;
        bool (TOrvanoEditor::*Get)() const;
        void (TOrvanoEditor::*Set)(bool);
    } toggles[] = {
        { "ActShowNcCode", QT_TRANSLATE_NOOP("TOrvanoEditor", "NC-Code anzeigen"), QT_TRANSLATE_NOOP("TOrvanoEditor", "NC-Code anzeigen"), &TOrvanoEditor::NcCodeVisible,
            &TOrvanoEditor::SetNcCodeVisible },
        { "ActShowStructure", QT_TRANSLATE_NOOP("TOrvanoEditor", "Struktur anzeigen"), QT_TRANSLATE_NOOP("TOrvanoEditor", "Strukturbaum anzeigen"),
            &TOrvanoEditor::StructureVisible, &TOrvanoEditor::SetStructureVisible },
        { "ActShowVariables", QT_TRANSLATE_NOOP("TOrvanoEditor", "Variablen anzeigen"), QT_TRANSLATE_NOOP("TOrvanoEditor", "Variablen anzeigen"),
            &TOrvanoEditor::VariablesVisible, &TOrvanoEditor::SetVariablesVisible },
        { "ActNestingMode", QT_TRANSLATE_NOOP("TOrvanoEditor", "Nesting"), "", &TOrvanoEditor::NestingMode,
            &TOrvanoEditor::SetNestingMode },
    };
    for (const auto &t : toggles) {
        QAction *a = windowAction(t.Name, tr(t.Caption),
            [this, get = t.Get, set = t.Set] { (this->*set)(!(this->*get)()); });
        a->setCheckable(true);
        a->setToolTip(tr(t.Hint));
        addAction(a);
    }
    // Enter that no control used: on to the next control (only with EnterAsTab).
    QAction *enter = windowAction("ActEnterKey", QString(), [this] { focusNextChild(); });
    addActions({ exit, generate, panelData, enter });

    // The global store's actions where the program has a store (not in tests).
    const TdmGlobalStore *store = TdmGlobalStore::Instance();
    auto global = [store](QAction *TdmGlobalStore::*Member) -> QAction * {
        return store ? store->*Member : nullptr;
    };
    auto addGlobal = [&global](QWidget *Target, std::initializer_list<QAction *TdmGlobalStore::*> Members) {
        for (QAction *TdmGlobalStore::*m : Members)
            if (QAction *a = global(m))
                Target->addAction(a);
    };
    QMenu *file = menuBar()->addMenu(tr("Datei"));
    file->setObjectName(QStringLiteral("MFile"));
    for (const char *n : { "ActFileNew", "ActFileOpen", "ActFileSave", "ActFileSaveAs",
             "ActFileInsert", "ActExportSelected", "ActExtractSelection", "ActFileClose",
             "ActFileCloseAll" })
        file->addAction(act(n));
    QMenu *reopen = new QMenu(tr("Zuletzt geöffnet"), this);
    reopen->setObjectName(QStringLiteral("pmnReopen"));
    file->addMenu(reopen);
    file->addSeparator();
    addGlobal(file, { &TdmGlobalStore::ActBackup, &TdmGlobalStore::ActRestore });
    file->addSeparator();
    file->addAction(act("ActPrint"));
    file->addSeparator();
    file->addActions({ act("ActCallJoblist"), exit });
    QMenu *edit = menuBar()->addMenu(tr("Bearbeiten"));
    for (const char *n : { "ActUndo", "ActRedo", "ActObjDelete" })
        edit->addAction(act(n));
    edit->addSeparator();
    QMenu *mirror = edit->addMenu(tr("Spiegeln"));
    mirror->addActions({ act("ActObjMirrorX"), act("ActObjDuplicateX") });
    mirror->addSeparator();
    mirror->addActions({ act("ActObjMirrorY"), act("ActObjDuplicateY") });
    QMenu *tilt = edit->addMenu(tr("Kippen"));
    tilt->addActions(
        { act("ActRotateLeft"), act("ActRotateRight"), act("ActRotateDown"), act("ActRotateUp") });
    QMenu *turn = edit->addMenu(tr("Drehen"));
    turn->addActions({ act("ActRotateCenterLeft"), act("ActRotateCenterRight") });
    QMenu *view = menuBar()->addMenu(tr("Ansicht"));
    view->addAction(act("ActRefresh"));
    view->addSeparator();
    // The window's own toggles are made with the toolbars below; their places are kept.
    QAction *viewToggles = view->addSeparator();
    view->addAction(panelData);
    QAction *viewVariables = view->addSeparator();
    QMenu *bars = view->addMenu(tr("Symbolleisten"));
    bars->setObjectName(QStringLiteral("pmnControlBarTop"));
    QMenu *area = menuBar()->addMenu(tr("Bereich"));
    // A greyed entry tells on hovering why (the settings: the access level they need).
    area->setToolTipsVisible(true);
    connect(area, &QMenu::aboutToShow, this, [this] { UpdateNow(); });
    area->addAction(act("ActEditMachine"));
    addGlobal(area, { &TdmGlobalStore::ActOptionDialog });
    for (const char *title : { QT_TRANSLATE_NOOP("TOrvanoEditor", "Bohren"), QT_TRANSLATE_NOOP("TOrvanoEditor", "Fräsen"), QT_TRANSLATE_NOOP("TOrvanoEditor", "Spannen"), QT_TRANSLATE_NOOP("TOrvanoEditor", "Sonderelemente") }) {
        QMenu *m = menuBar()->addMenu(tr(title));
        FItemMenus.push_back(m);
    }
    FLanguageMenu = menuBar()->addMenu(tr("Sprachen"));
    FLanguageMenu->setObjectName(QStringLiteral("MLanguage"));
    FExtrasMenu = menuBar()->addMenu(tr("Extras"));
    FExtrasMenu->setObjectName(QStringLiteral("MExtras"));
    FExtrasMenu->menuAction()->setVisible(false); // until filled
    FillLanguageAndExtras();
    QMenu *help = menuBar()->addMenu(tr("Hilfe"));
    addGlobal(help, { &TdmGlobalStore::ActHelpContents, &TdmGlobalStore::ActTutorial,
                        &TdmGlobalStore::ActInfo, &TdmGlobalStore::ActRecording });

    struct TBar {
        const char *Name;
        const char *Caption;
        std::vector<const char *> Actions;
        // The bars stand in two rows of about the same width, so that every button shows
        // on a 1280-pixel screen: the view toggles with the help, then the file, editing
        // and layer commands.
        int Row;
    };
    const TBar toolbars[] = {
        { "TlbEditor", QT_TRANSLATE_NOOP("TOrvanoEditor", "Ansicht"),
            { "*ActAutoGenerate", "*ActShowNcCode", "*ActShowStructure", "|", "*ActShowPanelData",
                "*ActShowVariables", "ActShowPriority", "ActRefresh", "*ActNestingMode", "|" },
            0 },
        { "TlbFileHandling", QT_TRANSLATE_NOOP("TOrvanoEditor", "Dateiverwaltung"),
            { "ActFileNew", "ActFileOpen", "ActFileSave", "ActFileInsert", "|", "*ActExit" }, 1 },
        { "TlbModifications", QT_TRANSLATE_NOOP("TOrvanoEditor", "Bearbeiten"),
            { "ActObjMirrorX", "ActObjMirrorY", "|", "ActRotateLeft", "ActRotateRight",
                "ActRotateDown", "ActRotateUp", "ActRotateCenterLeft", "ActRotateCenterRight", "|",
                "ActObjDelete", "ActUndo", "ActRedo", "ActObjDuplicateX", "ActObjDuplicateY" },
            1 },
        { "TlbLayer", QT_TRANSLATE_NOOP("TOrvanoEditor", "Layer"),
            { "ActMoveToLayer", "|", "ActToggleLayer" }, 1 },
        { "TlbHelp", QT_TRANSLATE_NOOP("TOrvanoEditor", "Hilfe"), {}, 0 },
    };
    // Commands without a picture of their own get the platform's picture for their kind,
    // so that the bars stay short enough to show every button.
    const std::pair<const char *, QStyle::StandardPixmap> pictures[] = { { "ActFileNew", QStyle::SP_FileIcon },
        { "ActFileOpen", QStyle::SP_DialogOpenButton }, { "ActFileSave", QStyle::SP_DialogSaveButton },
        { "ActObjDelete", QStyle::SP_TrashIcon }, { "ActUndo", QStyle::SP_ArrowBack },
        { "ActRedo", QStyle::SP_ArrowForward }, { "ActRefresh", QStyle::SP_BrowserReload } };
    for (const auto &[name, picture] : pictures)
        if (QAction *a = act(name); a && a->icon().isNull())
            a->setIcon(style()->standardIcon(picture));
    std::vector<std::pair<QToolBar *, int>> placed;
    for (const TBar &b : toolbars) {
        auto *bar = new QToolBar(tr(b.Caption), this);
        bar->setObjectName(QString::fromLatin1(b.Name));
        placed.emplace_back(bar, b.Row);
        for (const char *n : b.Actions) {
            if (QLatin1String(n) == QLatin1String("|"))
                bar->addSeparator();
            else if (n[0] == '*')
                bar->addAction(WindowAction(QString::fromLatin1(n + 1)));
            else {
                // The mirror, tilt and turn commands and the group insert show drawn
                // pictures: with their long captions the bars did not fit a 1280-pixel screen.
                QAction *a = act(n);
                if (a && a->icon().isNull())
                    a->setIcon(EditorCommandIcon(QString::fromLatin1(n)));
                bar->addAction(a);
            }
        }
        // "actTlb...": the toolbar's caption, ticked while it shows.
        QAction *shown = bar->toggleViewAction();
        shown->setObjectName(QStringLiteral("act") + QString::fromLatin1(b.Name));
        bars->addAction(shown);
    }
    for (const int row : { 0, 1 }) {
        if (row > 0)
            addToolBarBreak();
        for (const auto &[bar, barRow] : placed)
            if (barRow == row)
                addToolBar(Qt::TopToolBarArea, bar);
    }
    ToolBar(QStringLiteral("TlbFileHandling"))->addSeparator();
    ToolBar(QStringLiteral("TlbFileHandling"))->addAction(act("ActEditMachine"));
    addGlobal(ToolBar(QStringLiteral("TlbFileHandling")), { &TdmGlobalStore::ActOptionDialog });
    addGlobal(ToolBar(QStringLiteral("TlbHelp")), { &TdmGlobalStore::ActHelpContents, &TdmGlobalStore::ActInfo });
    view->insertActions(viewToggles,
        { WindowAction(QStringLiteral("ActAutoGenerate")), WindowAction(QStringLiteral("ActShowNcCode")),
            WindowAction(QStringLiteral("ActShowStructure")), act("ActShowPriority") });
    view->insertActions(viewVariables, { WindowAction(QStringLiteral("ActShowVariables")) });
    FModule.Action(QStringLiteral("ActToggleLayer"))->setMenu(&FModule.LayerList());
    FMRU = new TEkMRU(this, QStringLiteral("MainMenuMRU"));
    // Every recent file shows the open button's picture.
    connect(FMRU, &TEkMRU::AdjustMenuItem, this, [this](QAction *Entry) {
        if (const QAction *open = FModule.Action(QStringLiteral("ActFileOpen")))
            Entry->setIcon(open->icon());
    });
    FMRU->SetMenu(reopen);
    // The open button offers the same list as its drop-down: a click opens the dialog,
    // the arrow the recent files.
    if (auto *openButton = qobject_cast<QToolButton *>(
            ToolBar(QStringLiteral("TlbFileHandling"))->widgetForAction(act("ActFileOpen")))) {
        openButton->setMenu(reopen);
        openButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
    connect(
        FMRU, &TEkMRU::Clicked, this, [this](const QString &Name) { FModule.LoadFromFile(Name); });
    connect(FMRU, &TEkMRU::LoadFailed, this, [this](const QString &Message) {
        QMessageBox::critical(this, windowTitle(), Message, QMessageBox::Ok);
    });
}

QMenu *TOrvanoEditor::Menu(const QString &Title) const
{
    for (QAction *a : menuBar()->actions())
        if (a->menu() && a->text() == Title)
            return a->menu();
    return nullptr;
}

QToolBar *TOrvanoEditor::ToolBar(const QString &Name) const
{
    return findChild<QToolBar *>(Name);
}

QAction *TOrvanoEditor::WindowAction(const QString &Name) const
{
    for (QAction *a : actions())
        if (a->objectName() == Name)
            return a;
    return nullptr;
}

void TOrvanoEditor::CreatePanes()
{
    const TEditorPaneFactories &f = EditorPaneFactories();
    const std::pair<TEditorSidePane, const std::function<TFrBaseEditorFrame *(QWidget *)> *> sides[]
        = {
              { TEditorSidePane::NcCode, &f.NcCode },
              { TEditorSidePane::Structure, &f.Structure },
              { TEditorSidePane::Nesting, &f.Nesting },
          };
    for (const auto &[kind, make] : sides)
        if (*make)
            FSidePanes->SetPane(kind, (*make)(this));
    // A double click on an item in the tree opens it for editing and Del deletes the
    // selection, as in the graphic.
    if (auto *tree = dynamic_cast<TFrEditorStructure *>(FSidePanes->Pane(TEditorSidePane::Structure))) {
        tree->OnEditAktItem = [this] { FModule.EditAktItem(); };
        tree->OnDeleteSelected = [this] { DeleteSelected(); };
    }
    if (f.Items && (FItemsPane = f.Items(this))) {
        FItemsPane->setObjectName(QStringLiteral("FrEditorItems"));
        if (auto *items = dynamic_cast<TFrEditorItems *>(FItemsPane))
            items->SetItemActions(FModule.Action(QStringLiteral("ActItemAccept")),
                FModule.Action(QStringLiteral("ActItemAbort")),
                FModule.Action(QStringLiteral("ActItemSave")),
                FModule.Action(QStringLiteral("ActItemAdd")));
        static_cast<QBoxLayout *>(FPanelLeft->layout())->addWidget(FItemsPane);
    }
    if (f.PanelData && (FPanelDataPane = f.PanelData(this))) {
        // The pane's rows keep their height when the item editor beside the drawing asks
        // for more: the pane's own minimum holds, not a few pixels.
        FPanelBottom->setMinimumHeight(0);
        FPanelDataPane->setProperty("BesideDrawing", FPanelBottomInLeft);
        auto *layout = new QVBoxLayout(FPanelBottom); // owned by the panel
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(FPanelDataPane);
        if (auto *panel = dynamic_cast<IPanelData *>(FPanelDataPane))
            FModule.SetPanelData(panel);
    }
    if (f.Variables)
        FVariables = f.Variables(this);
    if (f.Palette && (FPalette = f.Palette(this))) {
        FPalette->setObjectName(QStringLiteral("FrEditorPalette"));
        // Its pages scroll their buttons sideways: on a narrow screen the palette gives
        // way before the drawing does, and it shows its whole row where there is room.
        FPalette->setParent(FPanelLeft);
        auto *box = static_cast<QBoxLayout *>(FPanelLeft->layout());
        box->insertItem(0, new TYieldingPaneItem(FPalette)); // owned by the layout
        box->setStretch(0, 1);
        FPalette->show();
    }
}

void TOrvanoEditor::ConnectPanes(bool Value)
{
    auto *nc = dynamic_cast<INcCodeViewer *>(FSidePanes->Pane(TEditorSidePane::NcCode));
    auto *structure
        = dynamic_cast<IEditorStructure *>(FSidePanes->Pane(TEditorSidePane::Structure));
    auto *items = dynamic_cast<IItemEditor *>(FItemsPane);
    FModule.SetNcCodeViewer(Value ? nc : nullptr);
    FModule.SetEditorStructure(Value ? structure : nullptr);
    FModule.SetItemEditor(Value ? items : nullptr);
    FModule.SetEditorPalette(Value ? dynamic_cast<IEditorPalette *>(FPalette) : nullptr);
    // Panes that follow the current document (and the simulator) are the module's
    // clients while the window is connected.
    const QWidget *clients[] = { FSidePanes->Pane(TEditorSidePane::NcCode),
        FSidePanes->Pane(TEditorSidePane::Structure), FVariables };
    for (const QWidget *pane : clients)
        if (auto *client = dynamic_cast<IInterface *>(const_cast<QWidget *>(pane))) {
            if (Value)
                FModule.AddClient(client);
            else
                FModule.RemoveClient(client);
        }
}

TFrBaseEditorFrame *TOrvanoEditor::CurrentEditorFrame() const
{
    return FSidePanes->CurrentEditorFrame();
}

bool TOrvanoEditor::NcCodeVisible() const
{
    return FSidePanes->Visible(TEditorSidePane::NcCode);
}

void TOrvanoEditor::SetNcCodeVisible(bool Value)
{
    FSidePanes->SetVisible(TEditorSidePane::NcCode, Value);
    if (NcCodeVisible())
        MakeRoomForNcCode();
    else
        RestorePanelData();
}

void TOrvanoEditor::MakeRoomForNcCode()
{
    // Beside the drawing the panel data leave the drawing and the code pane too little
    // room on a 1280-pixel screen: the drawing stops at its smallest width and the
    // program's lines are cut. While the program shows, the panel data give way.
    const TFrBaseEditorFrame *pane = FSidePanes->Pane(TEditorSidePane::NcCode);
    if (!pane || !FPanelBottomInLeft || FPanelBottom->isHidden())
        return;
    const int room = FCodeSplitter->width() - FCodeSplitter->handleWidth() - FGraphic->minimumSizeHint().width();
    if (pane->LastWidth() <= room)
        return;
    FPanelBottom->hide();
    FPanelDataGaveWay = true;
    // The splitter takes the freed width now; the pane then gets what it asked for.
    FPanelLeft->layout()->activate();
    SetCodePanelWidth(pane->LastWidth());
}

void TOrvanoEditor::RestorePanelData()
{
    if (!FPanelDataGaveWay)
        return;
    FPanelDataGaveWay = false;
    FPanelBottom->show();
}

bool TOrvanoEditor::StructureVisible() const
{
    return FSidePanes->Visible(TEditorSidePane::Structure);
}

void TOrvanoEditor::SetStructureVisible(bool Value)
{
    FSidePanes->SetVisible(TEditorSidePane::Structure, Value);
}

bool TOrvanoEditor::NestingMode() const
{
    return FSidePanes->Visible(TEditorSidePane::Nesting);
}

void TOrvanoEditor::SetNestingMode(bool Value)
{
    FSidePanes->SetVisible(TEditorSidePane::Nesting, Value);
}

bool TOrvanoEditor::VariablesVisible() const
{
    return FVariables && FVariables->isVisible();
}

void TOrvanoEditor::SetVariablesVisible(bool Value)
{
    if (FVariables)
        FVariables->setVisible(Value);
}

bool TOrvanoEditor::TabChangeAllowed() const
{
    return !FModule.ItemEditorActiveNow() && !NcCodeVisible();
}

void TOrvanoEditor::ReplaceGraphic()
{
    // Disconnected while the frames change, connected again as before, also when making
    // the new frame fails (then the old one stays).
    const bool wasConnected = FConnected;
    SetEditorConnected(false);
    try {
        std::unique_ptr<TFrEditor3DGraphic> fresh(CreateEditorGraphic(nullptr));
        EK_ASSERT(fresh);
        fresh->SetModules(&FModule, &FHandler);
        const QList<int> sizes = FCodeSplitter->sizes();
        const int index = FCodeSplitter->indexOf(FGraphic);
        delete FGraphic;
        FGraphic = fresh.release();
        FCodeSplitter->insertWidget(index, FGraphic);
        FCodeSplitter->setStretchFactor(index, 1);
        FCodeSplitter->setSizes(sizes);
        FGraphic->setVisible(true);
        FGraphic->State().SetDisplayHints(isActiveWindow());
    } catch (...) {
        SetEditorConnected(wasConnected);
        throw;
    }
    SetEditorConnected(wasConnected);
    // The menus that depend on the graphic are made again.
    FillLanguageAndExtras();
    FModule.FillItemMenu(FItemMenus);
}

void TOrvanoEditor::SetEditorConnected(bool Value)
{
    if (Value == FConnected)
        return;
    FConnected = Value;
    if (!Value)
        ConnectPanes(false);
    if (Value) {
        ConnectPanes(true);
        FModule.SetEditorGraphic(FGraphic);
        FModule.OnNotifyFileName = [this](const QString &Name) { FMRU->AddItem(Name); };
        FModule.OnPrint
            = [this](const QString &Title, TItemPlatte &Board, const QStringList *Lines) {
                  // The program's printer set-up: the choices of the last print are kept.
                  if (TdmGlobalStore *store = TdmGlobalStore::Instance()) {
                      PrintPlatteWithDialog(this, store->Printer(), Title, Board, Lines);
                  } else {
                      QPrinter printer;
                      PrintPlatteWithDialog(this, printer, Title, Board, Lines);
                  }
              };
        FModule.FillItemMenu(FItemMenus);
        FGraphic->SetFileNameVisible(windowFlags().testFlag(Qt::FramelessWindowHint));
        const TdmGlobalStore *store = TdmGlobalStore::Instance();
        FLanguages = store ? &store->Languages() : &LanguageManager();
        FLanguages->RegisterNotify(this);
        FGraphic->SetEditorConnected(true);
        FGraphic->SetZelvDoc(FModule.OpenDocs().CurrentDoc());
        // The view draws the simulation of the module's simulator.
        FGraphic->SetSimulator(FModule.Simulator());
    } else {
        FGraphic->SetSimulator(nullptr);
        FGraphic->SetEditorConnected(false);
        FModule.OnNotifyFileName = nullptr;
        FModule.OnPrint = nullptr;
        if (FLanguages)
            FLanguages->DeregisterNotify(this);
        FLanguages = nullptr;
        FModule.SetEditorGraphic(nullptr);
    }
}

void TOrvanoEditor::RestoreFormState(const TCustomIniFile &Ini)
{
    const QString section = QStringLiteral("TOrvanoEditor");
    const QRect g = geometry();
    const int w = Ini.ReadInteger(section, QStringLiteral("Width"), g.width());
    const int h = Ini.ReadInteger(section, QStringLiteral("Height"), g.height());
    if (w > 0 && h > 0)
        setGeometry(Ini.ReadInteger(section, QStringLiteral("Left"), g.left()),
            Ini.ReadInteger(section, QStringLiteral("Top"), g.top()), w, h);
    if (Ini.ReadBool(section, QStringLiteral("Maximized"), false))
        setWindowState(windowState() | Qt::WindowMaximized);
    for (const TEditorSidePane kind :
        { TEditorSidePane::NcCode, TEditorSidePane::Structure, TEditorSidePane::Nesting })
        if (TFrBaseEditorFrame *pane = FSidePanes->Pane(kind))
            pane->RestoreState(Ini);
}

void TOrvanoEditor::SaveFormState(TCustomIniFile &Ini)
{
    const QString section = QStringLiteral("TOrvanoEditor");
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    Ini.WriteInteger(section, QStringLiteral("Left"), g.left());
    Ini.WriteInteger(section, QStringLiteral("Top"), g.top());
    Ini.WriteInteger(section, QStringLiteral("Width"), g.width());
    Ini.WriteInteger(section, QStringLiteral("Height"), g.height());
    Ini.WriteBool(section, QStringLiteral("Maximized"), isMaximized());
    if (TFrBaseEditorFrame *current = FSidePanes->CurrentEditorFrame())
        if (current->isVisible())
            current->SetLastWidth(SidePaneUserWidth());
    for (const TEditorSidePane kind :
        { TEditorSidePane::NcCode, TEditorSidePane::Structure, TEditorSidePane::Nesting })
        if (TFrBaseEditorFrame *pane = FSidePanes->Pane(kind))
            pane->SaveState(Ini);
}

void TOrvanoEditor::ConstructHintChanged(const QString &Hint)
{
    if (Hint == FCadHint)
        return;
    FCadHint = Hint;
    FStatus->StatusPane->setText(Hint);
}

void TOrvanoEditor::ConstructChanged()
{
    // Each panel type has one window for the whole run; it follows its values.
    if (TConstructor *c = FHandler.Construct())
        if (TCadActualValues *values = c->Aktuell())
            if (!FPanels.count(values))
                FPanels[values] = new TCadActualValuesForm(*values, this);
    for (auto &[values, panel] : FPanels)
        panel->Follow();
    if (isVisible())
        FGraphic->PaintBox()->setFocus();
}

TCadActualValuesForm *TOrvanoEditor::Panel(TCadActualValues *Values) const
{
    const auto it = FPanels.find(Values);
    return it == FPanels.end() ? nullptr : it->second;
}

void TOrvanoEditor::OpenDocsChanged()
{
    // Rebuilt later from the event loop, as the list may change again at once.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QSignalBlocker block(FTabs);
            while (FTabs->count() > 0)
                FTabs->removeTab(0);
            const TOpenDocs &docs = FModule.OpenDocs();
            for (int i = 0; i < docs.Count(); ++i) {
                const QString name = docs.Items(i).FileName;
                const int t = FTabs->addTab(
                    name.isEmpty() ? tr("<unbenannt>") : QFileInfo(name).fileName());
                FTabs->setTabToolTip(t, name);
            }
            FTabs->setTabsClosable(docs.Count() > 1);
            FTabs->setCurrentIndex(docs.Current());
            ShowCloseButtonOnCurrentTab();
        },
        Qt::QueuedConnection);
}

bool TOrvanoEditor::CopyData(quint32 Tag, const QString &Text)
{
    if (Tag != cCommandLineTag)
        return false;
    // Only a document that opened brings the window forward: a hand-over none of whose
    // files opens must not take the keyboard from where the user types.
    if (FModule.CheckCmdLineParams(Text))
        ShowDocumentsOpened();
    return true;
}

void TOrvanoEditor::OpenCommandLineDocuments(const QStringList &Arguments)
{
    FModule.OpenCommandLineFiles(Arguments);
    if (!TdmOrvanoEditor::CommandLineFiles(Arguments).isEmpty())
        ShowDocumentsOpened();
}

void TOrvanoEditor::ShowDocumentsOpened()
{
    // Documents opened in a hidden editor would be opened for nobody to see.
    show();
    raise();
    activateWindow();
}

void TOrvanoEditor::EditorCaptionChanged(const QString &Caption)
{
    // Without a title bar the graphic's toolbar shows the document's name.
    if (FGraphic->FileNameVisible())
        FGraphic->SetFileNameText(Caption);
    else
        setWindowTitle(Caption);
}

void TOrvanoEditor::UpdateNow()
{
    // The program's commands follow whether they can run now (the configuration may be
    // refused while the machine works): an enabled command does something.
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        store->UpdateActions();
    FModule.UpdateActions();
    // The item editor pane tells nobody when it starts or ends editing.
    FSidePanes->UpdateLayout();
    // The NC code pane also goes with its document or another side pane.
    if (!NcCodeVisible())
        RestorePanelData();
    if (QAction *a = WindowAction(QStringLiteral("ActAutoGenerate")))
        a->setEnabled(FModule.CanGenerate());
    if (QAction *a = WindowAction(QStringLiteral("ActShowPanelData")))
        a->setChecked(FPanelBottom->isVisible());
    const std::pair<const char *, bool> toggles[]
        = { { "ActShowNcCode", NcCodeVisible() }, { "ActShowStructure", StructureVisible() },
              { "ActShowVariables", VariablesVisible() }, { "ActNestingMode", NestingMode() } };
    const std::pair<const char *, bool> present[]
        = { { "ActShowNcCode", FSidePanes->Pane(TEditorSidePane::NcCode) },
              { "ActShowStructure", FSidePanes->Pane(TEditorSidePane::Structure) },
              { "ActShowVariables", FVariables != nullptr },
              { "ActNestingMode", FSidePanes->Pane(TEditorSidePane::Nesting) } };
    for (const auto &[name, on] : toggles)
        if (QAction *a = WindowAction(QString::fromLatin1(name)))
            a->setChecked(on);
    for (const auto &[name, there] : present)
        if (QAction *a = WindowAction(QString::fromLatin1(name)))
            a->setVisible(there);
    const TVektor p = FGraphic->FangPunkt();
    const double f = LengUnit().Factor();
    const QString fmt = LengUnit().FormatString();
    FStatus->StatusPosition->setText(
        QString::asprintf((fmt + QStringLiteral(" : ") + fmt).toLatin1().constData(),
            double(p.x) / f, double(p.y) / f));
}

void TOrvanoEditor::GenerateWithTarget()
{
    const TGlbCfgSystem *settings = GlbCfgSystem();
    if (settings && settings->AskForNCPath()) {
        QString folder = FModule.CNCTargetPath();
        if (!SelectFolder || !SelectFolder(folder))
            return;
        FModule.SetCNCTargetPath(folder);
    }
    if (FModule.CanGenerate())
        FModule.GenerateNcCode();
}

bool TOrvanoEditor::FocusInGraphicArea() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return true;
    // The NC code and the structure tree keep their keys (Del, + and -), as does every
    // edit control, read-only ones too.
    for (const TEditorSidePane kind : { TEditorSidePane::NcCode, TEditorSidePane::Structure })
        if (const QWidget *pane = FSidePanes->Pane(kind))
            if (pane == focus || pane->isAncestorOf(focus))
                return false;
    return !(qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus)
        || qobject_cast<const QTextEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus));
}

void TOrvanoEditor::DeleteSelected()
{
    QAction *del = FModule.Action(QStringLiteral("ActObjDelete"));
    FModule.UpdateActions();
    if (del->isEnabled())
        del->trigger();
}

bool TOrvanoEditor::HandleKeyPress(int Key, Qt::KeyboardModifiers Modifiers, const QString &Text)
{
    // Enter as Tab comes before everything else: the construction never sees it then.
    if (FEnterAsTab && (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        && (Modifiers & ~Qt::KeypadModifier) == Qt::NoModifier) {
        WindowAction(QStringLiteral("ActEnterKey"))->trigger();
        return true;
    }
    const int ch = Key == Qt::Key_Escape ? 27 : Text.isEmpty() ? 0 : Text[0].unicode();
    if (ch && FHandler.HandleKey(ch))
        return true;
    if (FModule.ShowPriority() && (Text == QLatin1String("+") || Text == QLatin1String("-"))
        && FocusInGraphicArea()) {
        const int step = FGraphic->State().LastShift().Ctrl ? 10 : 1;
        FModule.ChangePriority(Text == QLatin1String("+") ? step : -step);
        return true;
    }
    const bool plain = (Modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && Key == Qt::Key_Delete && FocusInGraphicArea()) {
        DeleteSelected();
        return true;
    }
    if (plain && Key == Qt::Key_Escape && FocusInGraphicArea()) {
        FGraphic->SetZooming(false);
        return true;
    }
    if (plain && Key == Qt::Key_F2) {
        FModule.Action(QStringLiteral("ActFileOpen"))->trigger();
        return true;
    }
    if (plain && Key == Qt::Key_F3) {
        FModule.Action(QStringLiteral("ActFileSave"))->trigger();
        return true;
    }
    // Every other key: the program's key handlers and the shortcuts that switch to the
    // job list or manual control.
    if (TdmGlobalStore *store = TdmGlobalStore::Instance()) {
        int key = Key;
        store->HandleKey(this, key, Modifiers);
        return key == 0;
    }
    return false;
}

void TOrvanoEditor::keyPressEvent(QKeyEvent *Event)
{
    if (HandleKeyPress(Event->key(), Event->modifiers(), Event->text()))
        Event->accept();
    else
        QMainWindow::keyPressEvent(Event);
}

void TOrvanoEditor::MovePanelBottom(bool IntoLeft)
{
    if (IntoLeft == FPanelBottomInLeft)
        return;
    FPanelBottomInLeft = IntoLeft;
    // Beside the drawing the pane stacks its groups; below it they stand side by side.
    if (FPanelDataPane)
        FPanelDataPane->setProperty("BesideDrawing", IntoLeft);
    // Beside the drawing the pane keeps the width its fields need to show their values
    // whole; the palette and the side pane give way instead.
    FPanelBottom->setSizePolicy(IntoLeft ? QSizePolicy::Minimum : QSizePolicy::Preferred,
        FPanelBottom->sizePolicy().verticalPolicy());
    if (IntoLeft) {
        static_cast<QBoxLayout *>(FPanelLeft->layout())->addWidget(FPanelBottom);
    } else {
        static_cast<QBoxLayout *>(centralWidget()->layout())->addWidget(FPanelBottom);
    }
}

void TOrvanoEditor::QueueDrawingShare()
{
    // Not inside the splitter's own layout pass, whose resize events bring us here.
    if (FSharePending)
        return;
    FSharePending = true;
    QMetaObject::invokeMethod(this, [this] { KeepDrawingShare(); }, Qt::QueuedConnection);
}

void TOrvanoEditor::KeepDrawingShare()
{
    FSharePending = false;
    if (!FCodePanel->isVisible())
        return;
    const QList<int> sizes = FCodeSplitter->sizes();
    if (sizes.size() < 2)
        return;
    const int share = width() < OrvanoEditorSmallWidth ? width() / 3 : 0;
    const int missing = share - FGraphic->PaintBox()->width();
    if (missing > 0) {
        const int give = std::min(missing, sizes[0] - FCodePanel->minimumSizeHint().width());
        if (give <= 0)
            return;
        if (FPaneWidthBeforeShare == 0)
            FPaneWidthBeforeShare = sizes[0];
        FCodeSplitter->setSizes({ sizes[0] - give, sizes[1] + give });
        return;
    }
    // With room again (a wider window) the pane gets back towards the user's width.
    if (FPaneWidthBeforeShare == 0)
        return;
    const int back = std::min(-missing, FPaneWidthBeforeShare - sizes[0]);
    if (back > 0)
        FCodeSplitter->setSizes({ sizes[0] + back, sizes[1] - back });
    if (sizes[0] + back >= FPaneWidthBeforeShare)
        FPaneWidthBeforeShare = 0;
}

int TOrvanoEditor::SidePaneUserWidth() const
{
    if (FPaneWidthBeforeShare > 0)
        return FPaneWidthBeforeShare;
    const TFrBaseEditorFrame *current = FSidePanes->CurrentEditorFrame();
    return current ? current->width() : 0;
}

void TOrvanoEditor::changeEvent(QEvent *Event)
{
    // Balloons only while the window is the active one.
    if (Event->type() == QEvent::ActivationChange)
        FGraphic->State().SetDisplayHints(isActiveWindow());
    QMainWindow::changeEvent(Event);
}

void TOrvanoEditor::resizeEvent(QResizeEvent *Event)
{
    QMainWindow::resizeEvent(Event);
    const bool wasSmall
        = Event->oldSize().height() >= 0 && Event->oldSize().height() < OrvanoEditorSmallHeight;
    const bool small = Event->size().height() < OrvanoEditorSmallHeight;
    if (small != wasSmall || Event->oldSize().height() < 0)
        MovePanelBottom(small);
}

void TOrvanoEditor::closeEvent(QCloseEvent *Event)
{
    FModule.ClearConstruct();
    if (!isModal() && !FModule.CheckModified()) {
        Event->ignore();
        return;
    }
    // The recording of the user's actions ends with the editor.
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        store->SetTestRecording(false);
    Event->accept();
}

void TOrvanoEditor::FillLanguageAndExtras()
{
    TdmGlobalStore *store = TdmGlobalStore::Instance();
    if (!store)
        return;
    if (store->Languages().Initialized())
        store->PopulateLanguageMenu(FLanguageMenu, 1);
    else
        FLanguageMenu->menuAction()->setEnabled(false); // nothing to choose from yet
    store->LoadExtras(FExtrasMenu);
}

void TOrvanoEditor::LanguageChanged()
{
    // The caption is data made from texts: it follows the switch now, not with the next
    // idle update, so the title never shows the language before the last switch.
    FModule.UpdateCaption();
    if (FRebuildPending)
        return;
    FRebuildPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FRebuildPending = false;
            FillLanguageAndExtras();
            FModule.FillItemMenu(FItemMenus);
        },
        Qt::QueuedConnection);
}

void TOrvanoEditor::SystemChanged(TGlbCfgSystem *Sender)
{
    FEnterAsTab = Sender && Sender->EnterAsTab();
}

void TOrvanoEditor::VisualStyleChanged()
{
    // The toolbars sit in the window's own tool bar area, which stands for the control bar.
    AdjustVisualStyle(centralWidget());
    AdjustVisualStyle(FPanelBottom);
    AdjustVisualStyle(FTabs);
    for (QToolBar *bar : findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        AdjustVisualStyle(bar);
}

void TOrvanoEditor::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    // Shown again by the program (not restored by the window system): menus made anew.
    if (Event->spontaneous())
        return;
    // The title bar may have been taken away since (the window is shown anew then).
    const bool frameless = windowFlags().testFlag(Qt::FramelessWindowHint);
    if (frameless != FGraphic->FileNameVisible()) {
        FGraphic->SetFileNameVisible(frameless);
        EditorCaptionChanged(FModule.FormCaption());
    }
    FillLanguageAndExtras();
    FModule.FillItemMenu(FItemMenus);
}

void TOrvanoEditor::wheelEvent(QWheelEvent *Event)
{
    auto *graphic = static_cast<IEditorGraphic *>(FGraphic);
    if (graphic->MouseWheelZoom(
            Event->globalPosition().toPoint(), Event->angleDelta(), Event->modifiers()))
        Event->accept();
    else
        QMainWindow::wheelEvent(Event);
}

bool TOrvanoEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FGraphic && Event->type() == QEvent::Resize)
        QueueDrawingShare();
    // The splitter's wish grows and shrinks with the side pane it shows, but it does not
    // tell the window's layout, which then handed that room to the palette.
    if (Watched == FCodeSplitter && Event->type() == QEvent::LayoutRequest)
        FCodeSplitter->updateGeometry();
    // The tab strip does not change documents by the wheel: the turn is the window's.
    if (Watched == FTabs && Event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(Event));
        return true;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TOrvanoEditor::ShowCloseButtonOnCurrentTab()
{
    // Only the active tab can be closed from the strip.
    const auto side = QTabBar::ButtonPosition(
        FTabs->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, FTabs));
    for (int i = 0; i < FTabs->count(); ++i)
        if (QWidget *button = FTabs->tabButton(i, side))
            button->setVisible(i == FTabs->currentIndex());
}
