#include "GlobalConfig/Gui/DGlobalStore.h"

#include "Common/EkAppUtils.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/EkKeyHandler.h"
#include "Common/EkLanguageManager.h"
#include "Common/Gui/EkGroupController.h"
#include "Common/Gui/EkOpenWindowTexts.h"
#include "Common/OvAccess.h"
#include "Common/OvExtrasMenu.h"
#include "Common/OvFileSave.h"
#include "Common/OvZelvDocVariables.h"
#include "GlobalConfig/Gui/FBackup.h"
#include "GlobalConfig/Gui/FGlbEdit.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgSystem.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPrinter>
#include <QtDebug>
#include <algorithm>

namespace
{

TdmGlobalStore *&Current()
{
    static TdmGlobalStore *store = nullptr;
    return store;
}

// The captions are set by RetranslateUi.
QAction *MakeAction(QObject *Owner, const char *Name)
{
    auto *action = new QAction(Owner);
    action->setObjectName(QString::fromLatin1(Name));
    return action;
}

// A flag of stripes: the colours from left to right (Vertical) or top to bottom, the
// share of each in Weights; a dot of DotColor at Dot when it is valid.
QImage Flag(int Width, int Height, Qt::Orientation Direction, std::initializer_list<QColor> Colors,
    std::initializer_list<int> Weights, const QColor &DotColor = QColor(), QPointF Dot = QPointF())
{
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    int total = 0;
    for (int w : Weights)
        total += w;
    const int length = Direction == Qt::Vertical ? Width : Height;
    int at = 0, sum = 0;
    auto weight = Weights.begin();
    for (const QColor &color : Colors) {
        sum += *weight++;
        const int next = length * sum / total;
        painter.setBrush(color);
        if (Direction == Qt::Vertical)
            painter.drawRect(at, 0, next - at, Height);
        else
            painter.drawRect(0, at, Width, next - at);
        at = next;
    }
    if (DotColor.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(DotColor);
        painter.drawEllipse(Dot, 2.0, 2.0);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    // A grey edge, so that a flag with white in it stands out from a white menu.
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, Width - 1, Height - 1);
    return image;
}

// A round badge with a mark: the placeholder of a command picture.
QImage Badge(const QColor &Color, bool Bar)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Color.darker(150));
    painter.setBrush(Color);
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (Bar) {
        painter.drawRect(QRectF(7, 4, 2, 5.5));
        painter.drawRect(QRectF(7, 10.5, 2, 2));
    } else {
        painter.drawEllipse(QRectF(6, 6, 4, 4));
    }
    return image;
}

// A language's flag as its menu entry shows it. A menu draws a checked entry's icon in
// place of the tick (only sunken), so the language in force would look like any other:
// its flag carries the tick itself, drawn over the flag's lower right.
QIcon LanguageFlagIcon(const QImage &Flag)
{
    const QPixmap flag = QPixmap::fromImage(Flag);
    QPixmap ticked = flag;
    {
        QPainter painter(&ticked);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = ticked.width(), h = ticked.height();
        QPainterPath tick;
        tick.moveTo(w * 0.35, h * 0.62);
        tick.lineTo(w * 0.55, h * 0.85);
        tick.lineTo(w * 0.95, h * 0.25);
        painter.setPen(QPen(Qt::white, std::max<qreal>(3, h / 4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
        painter.setPen(QPen(QColor(0, 120, 0), std::max<qreal>(1.5, h / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    }
    QIcon icon;
    icon.addPixmap(flag, QIcon::Normal, QIcon::Off);
    icon.addPixmap(ticked, QIcon::Normal, QIcon::On);
    icon.addPixmap(ticked, QIcon::Active, QIcon::On);
    icon.addPixmap(flag, QIcon::Active, QIcon::Off);
    return icon;
}

} // namespace

TFormCreatedHook &FormCreatedHook()
{
    static TFormCreatedHook hook = nullptr;
    return hook;
}

void CallFormCreatedHook(QWidget *Form)
{
    if (TFormCreatedHook hook = FormCreatedHook())
        hook(Form);
}

void TNamedPictures::Add(const QString &Name, const QImage &Picture)
{
    for (auto &[name, picture] : FItems)
        if (name.compare(Name, Qt::CaseInsensitive) == 0) {
            picture = Picture;
            return;
        }
    FItems.emplace_back(Name, Picture);
}

QImage TNamedPictures::Find(const QString &Name) const
{
    for (const auto &[name, picture] : FItems)
        if (name.compare(Name, Qt::CaseInsensitive) == 0)
            return picture;
    return QImage();
}

TGlobalStoreForms &GlobalStoreForms()
{
    static TGlobalStoreForms forms;
    return forms;
}

void InstallGlobalConfigForms()
{
    TGlobalStoreForms &forms = GlobalStoreForms();
    forms.OptionsDialog = [](QWidget *parent) { return new TFormGlbEdit(parent); };
    forms.BackupForm = [](QWidget *parent) { return new TFormBackup(parent); };
    forms.RestoreForm = [](QWidget *parent) { return new TFormRestore(parent); };
}

IActionRecorder *&ActionRecorder()
{
    static IActionRecorder *recorder = nullptr;
    return recorder;
}

const QStringList &FlagNames()
{
    static const QStringList names { QStringLiteral("German"), QStringLiteral("English"),
        QStringLiteral("French"), QStringLiteral("Spanish"), QStringLiteral("Italian"),
        QStringLiteral("Chinese (PRC)"), QStringLiteral("Portuguese") };
    return names;
}

TdmGlobalStore::TdmGlobalStore(
    QObject *parent, const QString &ProgramFileName, TLanguageManager *Languages)
    : QObject(parent)
    , TInterfaceNotifier(this, QStringLiteral("TdmGlobalStore"))
    , FLanguageManager(Languages ? Languages : &LanguageManager())
    , FProgramFileName(ProgramFileName.isEmpty() ? ModuleFileName() : ProgramFileName)
{
    setObjectName(QStringLiteral("dmGlobalStore"));
    ActHelpContents = MakeAction(this, "ActHelpContents");
    ActInfo = MakeAction(this, "ActInfo");
    ActOptionDialog = MakeAction(this, "ActOptionDialog");
    ActShowEditor = MakeAction(this, "ActShowEditor");
    ActShowJoblist = MakeAction(this, "ActShowJoblist");
    ActShowManualControl = MakeAction(this, "ActShowManualControl");
    ActEditMachine = MakeAction(this, "ActEditMachine");
    ActConfig = MakeAction(this, "ActConfig");
    ActTutorial = MakeAction(this, "ActTutorial");
    ActTutorial->setEnabled(false);
    ActTutorial->setVisible(false);
    FileExit1 = MakeAction(this, "FileExit1");
    ActBackup = MakeAction(this, "ActBackup");
    ActRecording = MakeAction(this, "ActRecording");
    ActRecording->setCheckable(true);
    connect(ActRecording, &QAction::triggered, this, [this] {
        SetTestRecording(!TestRecording());
        UpdateActions();
    });
    ActRestore = MakeAction(this, "ActRestore");
    // Without a handler of its own the command stays disabled.
    ActWhatsThis = MakeAction(this, "ActWhatsThis");
    ActWhatsThis->setEnabled(false);
    FGroupController = new TEkGroupController(this);
    FGroupController->setObjectName(QStringLiteral("GroupController"));
    DrawPictures();
    for (QAction *a : { ActShowEditor, ActShowJoblist, ActShowManualControl })
        a->setVisible(false); // until the forms exist

    connect(ActShowEditor, &QAction::triggered, this, &TdmGlobalStore::ShowEditor);
    connect(ActShowJoblist, &QAction::triggered, this, &TdmGlobalStore::ShowJoblist);
    connect(ActShowManualControl, &QAction::triggered, this, &TdmGlobalStore::ShowManualControl);
    Inform = [](const QString &Text) {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), Text);
    };
    connect(ActHelpContents, &QAction::triggered, this, [this] {
        if (!WinHelpKeyword(FHelpFile, QString()) && Inform)
            Inform(tr("Die Hilfedatei %1 wurde nicht gefunden.").arg(QDir::toNativeSeparators(FHelpFile)));
    });
    connect(ActOptionDialog, &QAction::triggered, this, &TdmGlobalStore::EditOptions);
    connect(ActEditMachine, &QAction::triggered, this, &TdmGlobalStore::EditConfig);
    connect(ActConfig, &QAction::triggered, this, &TdmGlobalStore::EditConfig);
    connect(ActBackup, &QAction::triggered, this,
        [this] { RunForm(GlobalStoreForms().BackupForm, FBackupForm); });
    connect(ActRestore, &QAction::triggered, this,
        [this] { RunForm(GlobalStoreForms().RestoreForm, FRestoreForm); });
    connect(FileExit1, &QAction::triggered, this, [this] {
        if (QWidget *main = FMainForm ? FMainForm.data() : QApplication::activeWindow())
            main->close();
    });
    connect(ActInfo, &QAction::triggered, this, [] {
        if (const TFormFactory &about = GlobalStoreForms().AboutBox) {
            QDialog *box = about(Instance() ? Instance()->DialogOwner() : nullptr);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->show();
            box->activateWindow();
        }
    });

    FGlobalMenu = std::make_unique<QMenu>();
    FFileMenu = FGlobalMenu->addMenu(QString());
    FFileMenu->setObjectName(QStringLiteral("mnuFile"));
    FFileMenu->addAction(ActBackup);
    FFileMenu->addAction(ActRestore);
    FGlobalMenu->addAction(ActOptionDialog);
    FLanguages = FGlobalMenu->addMenu(QString());
    FLanguages->setObjectName(QStringLiteral("mnuLanguages"));
    FExtras = FGlobalMenu->addMenu(QString());
    FExtras->setObjectName(QStringLiteral("mnuExtras"));
    FHelpMenu = FGlobalMenu->addMenu(QString());
    FHelpMenu->setObjectName(QStringLiteral("mnuHelp"));
    FHelpMenu->addAction(ActHelpContents);
    FHelpMenu->addAction(ActTutorial);
    FHelpMenu->addAction(ActInfo);
    FHelpMenu->addAction(ActRecording); // shown while a recorder is there
    RetranslateUi();

    // The settings file: the program's name with ".cfg", in the product's common
    // application-data folder when that exists.
    QString settings = QFileInfo(FProgramFileName).completeBaseName() + QStringLiteral(".cfg");
    const QString common = CommonAppDataDir();
    settings = QFileInfo(common).isDir()
        ? QDir(common).filePath(settings)
        : QFileInfo(FProgramFileName).absoluteDir().filePath(settings);
    FAppRegIniFile = std::make_unique<TMemIniFile>(settings);

    // The program initialises the language manager before it creates the store; a store
    // made without (tests of other parts) has no language menu.
    if (FLanguageManager->Initialized())
        PopulateLanguageMenu(FLanguages, 1);

    if (TGlbCfgPathes *pathes = GlbCfgPathes())
        LoadUnitDefinitions(QDir(pathes->FullConfDir()).filePath(QStringLiteral("UNITS.DEF")));
    LoadExtras();
    ChooseHelpFile();
    FLanguageManager->RegisterNotify(this);
    if (INotifierList *styles = VisualStyleNotifier())
        styles->RegisterNotify(this);
    VisualStyleChanged();
    if (ICrashReporter *reporter = CrashReporter())
        reporter->RegisterReportHandler(
            this, [this](const ICrashReporter::TAttach &Attach) { AttachRecording(Attach); });
    if (TGlbCfgSystem *system = GlbCfgSystem(); system && system->TestRecording())
        SetTestRecording(true);
    Access().RegisterNotify(static_cast<INotifyAccessLevel *>(this));
    UpdateActions();
    Current() = this;
}

QPrinter &TdmGlobalStore::Printer()
{
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>();
    return *FPrinter;
}

TdmGlobalStore::~TdmGlobalStore()
{
    Access().DeregisterNotify(static_cast<INotifyAccessLevel *>(this));
    if (ICrashReporter *reporter = CrashReporter())
        reporter->UnregisterReportHandler(this);
    SetTestRecording(false);
    FLanguageManager->DeregisterNotify(this);
    if (INotifierList *styles = VisualStyleNotifier())
        styles->DeregisterNotify(this);
    try {
        if (QFileInfo::exists(FAppRegIniFile->FileName())
            || !FAppRegIniFile->GetStrings().isEmpty())
            FAppRegIniFile->UpdateFile();
    } catch (const Exception &e) {
        qWarning().noquote() << e.Message();
    }
    if (Current() == this)
        Current() = nullptr;
}

TdmGlobalStore *TdmGlobalStore::Instance()
{
    return Current();
}

bool TdmGlobalStore::AllowConfigEdit()
{
    bool allow = true;
    auto ask = [&allow](IInterface *Client) {
        if (auto *client = Supports<IAllowConfigEdit>(Client))
            if (!client->AllowConfigEdit())
                allow = false;
    };
    IterateClients(ask);
    return allow;
}

QString TdmGlobalStore::AccessRefusal(TEditSubject Subject)
{
    if (Access().AccessLevel() <= cMaxEditAccessLevel)
        return {};
    if (Subject == TEditSubject::MachineConfiguration)
        return tr("Die Maschinenkonfiguration kann nur bei Zugriffsstufe 0 bis %1 geändert werden "
                  "(jetzt Stufe %2).")
            .arg(cMaxEditAccessLevel)
            .arg(Access().AccessLevel());
    return tr("Die Einstellungen können nur bei Zugriffsstufe 0 bis %1 geändert werden (jetzt Stufe %2).")
        .arg(cMaxEditAccessLevel)
        .arg(Access().AccessLevel());
}

QString TdmGlobalStore::OptionsRefusal()
{
    // The settings choose the machine, its files, the post-processor and the NC folder:
    // what the control is sent. Only a user the control let in at level 0 to 3 changes
    // them; while no control answers nobody can log in, and they wait.
    if (FControlAbsent)
        return tr("Die Einstellungen können erst geändert werden, wenn die Steuerung antwortet und dort "
                  "ein Benutzer mit Zugriffsstufe 0 bis %1 angemeldet ist (jetzt Stufe %2).")
            .arg(cMaxEditAccessLevel)
            .arg(Access().AccessLevel());
    if (const QString refusal = AccessRefusal(); !refusal.isEmpty())
        return refusal;
    if (!AllowConfigEdit())
        return tr("Die Einstellungen können nicht geändert werden, solange ein Tisch aktiv ist oder "
                  "Programme erzeugt werden.");
    return {};
}

QString TdmGlobalStore::ConfigEditRefusal() const
{
    // The machine's tools, places and zero points are what the control works with: the
    // same log-in as for the settings changes them.
    if (FControlAbsent)
        return tr("Die Maschinenkonfiguration kann erst geändert werden, wenn die Steuerung "
                  "antwortet und dort ein Benutzer mit Zugriffsstufe 0 bis %1 angemeldet ist "
                  "(jetzt Stufe %2).")
            .arg(cMaxEditAccessLevel)
            .arg(Access().AccessLevel());
    return AccessRefusal(TEditSubject::MachineConfiguration);
}

QString TdmGlobalStore::ConfigRefusal()
{
    if (const QString refusal = ConfigEditRefusal(); !refusal.isEmpty())
        return refusal;
    if (!AllowConfigEdit())
        return tr("Die Maschinenkonfiguration kann nicht geöffnet werden, solange ein Tisch aktiv "
                  "ist oder läuft, Programme erzeugt werden oder die Werkzeuge nicht mit der "
                  "Steuerung abgeglichen sind.");
    return {};
}

void TdmGlobalStore::UpdateActions()
{
    const QString optionsRefusal = OptionsRefusal();
    const bool allow = AllowConfigEdit();
    const TGlobalStoreForms &forms = GlobalStoreForms();
    ActOptionDialog->setEnabled(optionsRefusal.isEmpty() && bool(forms.OptionsDialog));
    // A greyed command says why: which access level it needs, or what keeps it back.
    const QString optionsHint = optionsRefusal.isEmpty() ? tr("Globale Programmoptionen ändern") : optionsRefusal;
    ActOptionDialog->setToolTip(optionsHint);
    ActOptionDialog->setStatusTip(optionsHint);
    // Neither the settings nor the configuration (nor a restore of it) open without a
    // control: the configuration waits until the control answers, as the machine's tools
    // are kept in step with it, and for a log-in at the editing level as the settings do;
    // an open settings dialog and an open configuration lock themselves when the level
    // drops.
    const bool configAllowed = allow && !FControlAbsent;
    ActRestore->setEnabled((FRestoreForm || forms.RestoreForm) && Access().CanEdit() && configAllowed);
    ActBackup->setEnabled(FBackupForm || forms.BackupForm);
    const QString configRefusal = ConfigRefusal();
    ActEditMachine->setEnabled(bool(forms.ConfigEditor) && configRefusal.isEmpty());
    ActConfig->setVisible(bool(forms.ConfigEditor));
    ActConfig->setEnabled(configRefusal.isEmpty());
    for (QAction *action : { ActEditMachine, ActConfig }) {
        action->setToolTip(configRefusal); // empty: the caption
        action->setStatusTip(configRefusal);
    }
    const std::pair<QAction *, QWidget *> screens[] = { { ActShowEditor, FEditorForm },
        { ActShowJoblist, FJoblistForm }, { ActShowManualControl, FManualForm } };
    // The screen the operator is on: the active window's, also where a dialog or box over
    // it is active (a settings dialog over the job list leaves the job list the screen
    // shown, so its own key stays greyed).
    const QWidget *shown = QApplication::activeWindow();
    for (const QWidget *w = shown; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (std::any_of(std::begin(screens), std::end(screens),
                [w](const auto &S) { return S.second == w; })) {
            shown = w;
            break;
        }
    for (const auto &[action, form] : screens) {
        action->setVisible(form != nullptr);
        action->setEnabled(form && form != shown);
    }
    ActShowManualControl->setEnabled(ActShowManualControl->isEnabled() && FAllowManualForm);
    ActRecording->setVisible(TestRecordingEnabled());
    ActRecording->setChecked(TestRecording());
    UpdateConfigCaption();
}

void TdmGlobalStore::UpdateConfigCaption()
{
    if (TGlbCfgMachineList *machines = GlbCfgMachine())
        if (const TMachineDesc *desc = machines->MachineDesc())
            ActConfig->setText(u'"' + ExtractFileTitle(desc->ConfigFileName()).toUpper() + u'"');
}

void TdmGlobalStore::RetranslateUi()
{
    const auto set = [](QAction *Action, const QString &Caption, const QString &Hint = QString()) {
        Action->setText(Caption);
        Action->setToolTip(Hint); // empty: the caption
    };
    set(ActHelpContents, tr("I&nhalt"), tr("Inhalt der Hilfe"));
    set(ActInfo, tr("Info"), tr("Info über Orvano"));
    set(ActOptionDialog, tr("Einstellungen"), tr("Globale Programmoptionen ändern"));
    set(ActShowEditor, tr("Editor"));
    set(ActShowJoblist, tr("Jobliste"));
    set(ActShowManualControl, tr("Einrichten"), tr("Maschine einrichten"));
    set(ActEditMachine, tr("Werkzeuge"));
    set(ActConfig, tr("Bearbeiten"));
    set(ActTutorial, tr("Tutorial"));
    set(FileExit1, tr("&Beenden"), tr("Anwendung beenden"));
    set(ActBackup, tr("Datensicherung..."));
    set(ActRecording, tr("Recording"));
    set(ActRestore, tr("Datenrücksicherung..."));
    set(ActWhatsThis, tr("Direkthilfe"), tr("Direkthilfe"));
    FFileMenu->setTitle(tr("Datei"));
    FLanguages->setTitle(tr("Sprachen"));
    FHelpMenu->setTitle(tr("Hilfe"));
    // The extras menu keeps the caption of "EXTRAS.MNU"; the machine's configuration
    // command keeps the name of its file.
    UpdateConfigCaption();
}

void TdmGlobalStore::LanguageChanged()
{
    // The windows open now, built in the old language, follow as well.
    RetranslateOpenWindows([this](const QString &Text, const QStringList &Contexts) { return FLanguageManager->TranslateShown(Text, Contexts); });
    RetranslateUi();
    ChooseHelpFile();
}

void TdmGlobalStore::VisualStyleChanged()
{
    AdjustVisualStyle(FGroupController);
}

void TdmGlobalStore::DrawPictures()
{
    // The pictures are drawn, not shipped: simple signs that tell the entries apart.
    GlobalImageList.Add(Badge(QColor(40, 90, 200), false)); // information
    GlobalImageList.Add(Badge(QColor(40, 150, 60), false)); // help
    GlobalImageList.Add(Badge(QColor(200, 40, 40), true)); // error report
    // One coloured tile per item kind, the hues spread over the circle.
    for (int i = 0; i < 24; ++i) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = QColor::fromHsv(i * 15, 160, 220);
        painter.setPen(color.darker(170));
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        ItemImageList.Add(image);
    }
    // The flags in the order of FlagNames.
    const int w = FlagsImageList.Width(), h = FlagsImageList.Height();
    const QColor red(206, 17, 38), white(Qt::white), yellow(255, 206, 0), green(0, 140, 69);
    FlagsImageList.Add(Flag(
        w, h, Qt::Horizontal, { Qt::black, QColor(221, 0, 0), yellow }, { 1, 1, 1 })); // German
    {
        // English: the red cross on white.
        QImage english = Flag(w, h, Qt::Horizontal, { white, red, white }, { 2, 1, 2 });
        QPainter painter(&english);
        const int bar = std::max(1, h / 5);
        painter.fillRect((w - bar) / 2, 1, bar, h - 2, red);
        painter.end();
        FlagsImageList.Add(english);
    }
    FlagsImageList.Add(
        Flag(w, h, Qt::Vertical, { QColor(0, 35, 149), white, red }, { 1, 1, 1 })); // French
    FlagsImageList.Add(Flag(w, h, Qt::Horizontal, { red, yellow, red }, { 1, 2, 1 })); // Spanish
    FlagsImageList.Add(Flag(w, h, Qt::Vertical, { green, white, red }, { 1, 1, 1 })); // Italian
    FlagsImageList.Add(
        Flag(w, h, Qt::Horizontal, { red }, { 1 }, yellow, QPointF(4, 3.5))); // Chinese (PRC)
    FlagsImageList.Add(Flag(w, h, Qt::Vertical, { QColor(0, 102, 0), red }, { 2, 3 }, yellow,
        QPointF(w * 2.0 / 5, h / 2.0))); // Portuguese
}

void TdmGlobalStore::RunForm(const TFormFactory &Factory, QPointer<QDialog> &Kept)
{
    QWidget *owner = DialogOwner();
    if (!Kept && Factory)
        Kept = Factory(owner);
    if (Kept) {
        // Owned by the window it is opened from (a window, not a child widget).
        if (Kept->parentWidget() != owner)
            Kept->setParent(owner, Kept->windowFlags() | Qt::Dialog);
        Kept->exec();
    }
}

QWidget *TdmGlobalStore::DialogOwner() const
{
    // The screen the command came from, else the main window: never a passing window (a
    // message box that closes would take the dialog with it).
    QWidget *active = QApplication::activeWindow();
    for (QWidget *screen : { FEditorForm.data(), FJoblistForm.data(), FManualForm.data(), FMainForm.data() })
        if (screen && screen == active)
            return screen;
    return FMainForm;
}

void TdmGlobalStore::RunOwnedDialog(const TFormFactory &Factory)
{
    // Owned by its screen, the dialog stands in front of it as the window manager keeps
    // transients; the operator's message box belongs to the dialog while it is open.
    QPointer<QDialog> dialog(Factory(DialogOwner()));
    if (!dialog)
        return;
    dialog->exec();
    delete dialog.data();
}

void TdmGlobalStore::EditOptions()
{
    UpdateActions();
    if (!ActOptionDialog->isEnabled())
        return;
    RunOwnedDialog(GlobalStoreForms().OptionsDialog);
}

void TdmGlobalStore::EditConfig()
{
    // The command may have been greyed since it was last shown (a key pressed as the
    // level dropped): asked again at the moment it runs.
    UpdateActions();
    if (!ActEditMachine->isEnabled())
        return;
    if (const TFormFactory &editor = GlobalStoreForms().ConfigEditor)
        RunOwnedDialog(editor);
}

void TdmGlobalStore::LoadExtras()
{
    LoadExtras(FExtras);
}

void TdmGlobalStore::LoadExtras(QMenu *Menu)
{
    EK_ASSERT(Menu);
    Menu->clear();
    FExtrasCmd.clear();
    TGlbCfgPathes *pathes = GlbCfgPathes();
    TExtrasMenu menu;
    if (pathes) {
        QString refused;
        menu = LoadExtrasMenu(QDir(pathes->FullConfDir()).filePath(QStringLiteral("EXTRAS.MNU")),
            FLanguageManager->LangName(), &refused);
        if (!refused.isEmpty())
            qWarning().noquote() << refused;
    }
    Menu->setTitle(menu.Caption);
    for (const TExtrasEntry &entry : menu.Entries) {
        FExtrasCmd << entry.Command;
        QAction *action = Menu->addAction(entry.Caption);
        action->setData(entry.Tag);
        const QString command = entry.Command;
        connect(action, &QAction::triggered, this, [command] { RunExtrasCommand(command); });
    }
    Menu->menuAction()->setVisible(!menu.Entries.empty());
}

void TdmGlobalStore::ChooseHelpFile()
{
    TGlbCfgPathes *pathes = GlbCfgPathes();
    const QString folder = pathes ? pathes->FullHelpDir() : QString();
    const QString product = TVersionInfo::ProductName().isEmpty() ? QStringLiteral("Orvano")
                                                                  : TVersionInfo::ProductName();
    for (const QString &lang :
        { FLanguageManager->LangExt(), QStringLiteral("EN"), QStringLiteral("DE") }) {
        FHelpFile = QDir(folder).filePath(QStringLiteral("%1_%2.chm").arg(product, lang));
        if (QFileInfo::exists(ResolvePathNoCase(FHelpFile)))
            break;
    }
}

bool TdmGlobalStore::ShowFormDebounced(QWidget *Form, const QDateTime &Now)
{
    if (FLastShow.isValid() && FLastShow.msecsTo(Now) >= 0 && FLastShow.msecsTo(Now) < 1000)
        return false;
    FLastShow = Now;
    if (!Form)
        return false;
    // A screen the operator minimised comes back as it was (maximised stays maximised):
    // show, raise and focus alone leave a minimised window in the task bar.
    if (Form->isMinimized())
        Form->setWindowState((Form->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    Form->show();
    Form->raise();
    Form->activateWindow();
    // Window managers may refuse to hand the focus over at once: no assertion here.
    return true;
}

int TdmGlobalStore::ItemImageIndexById(int Id)
{
    switch (Id) {
    case -1:
    case 41:
        return 0;
    case -2:
        return 1;
    case 9:
    case 14:
        return 2;
    case 8:
        return 3;
    case 12:
        return 4;
    case 26:
        return 5;
    case 4:
    case 18:
        return 6;
    case 10:
        return 7;
    case 11:
        return 8;
    case 13:
        return 9;
    case 2:
    case 19:
        return 10;
    case 3:
    case 5:
    case 20:
        return 11;
    case 6:
        return 12;
    case 7:
        return 13;
    case 21:
        return 14;
    case 23:
        return 15;
    case 28:
    case 29:
        return 16;
    case 30:
        return 17;
    case 24:
        return 18;
    case 25:
        return 19;
    case 31:
        return 20;
    case 32:
    case 34:
        return 21;
    case 33:
        return 22;
    case 40:
        return 23;
    default:
        return -1;
    }
}

void TdmGlobalStore::SetEditorForm(QWidget *Form)
{
    FEditorForm = Form;
    UpdateActions();
}

void TdmGlobalStore::SetJoblistForm(QWidget *Form)
{
    FJoblistForm = Form;
    UpdateActions();
}

void TdmGlobalStore::SetManualForm(QWidget *Form)
{
    FManualForm = Form;
    UpdateActions();
}

void TdmGlobalStore::ShowEditor()
{
    ShowFormDebounced(FEditorForm);
}

void TdmGlobalStore::ShowJoblist()
{
    ShowFormDebounced(FJoblistForm);
}

void TdmGlobalStore::ShowManualControl()
{
    ShowFormDebounced(FManualForm);
}

QAction *TdmGlobalStore::CheckShortCut(const QKeySequence &ShortCut) const
{
    if (ShortCut.isEmpty())
        return nullptr;
    for (QAction *action : { ActShowEditor, ActShowJoblist, ActShowManualControl })
        if (action->shortcut() == ShortCut)
            return action;
    return nullptr;
}

void TdmGlobalStore::HandleKey(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Sender);
    KeyHandler().HandleKey(Key, Shift);
    if (Key == 0)
        return;
    UpdateActions();
    QAction *action = CheckShortCut(QKeySequence(QKeyCombination(Shift, Qt::Key(Key))));
    if (!action || !action->isEnabled())
        return;
    Key = 0; // the screen does not handle it again
    action->trigger();
}

int TdmGlobalStore::FlagIndex(const QString &LangName)
{
    const QStringList &names = FlagNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(LangName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TdmGlobalStore::PopulateLanguageMenu(QMenu *AMenuItem, int AGroupIndex)
{
    EK_ASSERT(AMenuItem && FLanguageManager->Initialized());
    QAction *item = AMenuItem->menuAction();
    AMenuItem->clear();
    for (QAction *entry : TLanguageManager::MenuEntries(item))
        delete entry; // the last filling's entries and their group belong to the item
    qDeleteAll(item->findChildren<QActionGroup *>(QString(), Qt::FindDirectChildrenOnly));
    // While the manager fills the menu it asks the store for each language's flag.
    struct TAnswer {
        TLanguageManager *Manager;
        ~TAnswer() { Manager->SetOnGetLangIndex(nullptr); }
    } answer { FLanguageManager };
    FLanguageManager->SetOnGetLangIndex(
        [](const QString &LangName, int &Idx) { Idx = FlagIndex(LangName); });
    FLanguageManager->PopulateMenu(item, AGroupIndex);
    const QList<QAction *> entries = TLanguageManager::MenuEntries(item);
    for (QAction *entry : entries) {
        const int flag = entry->property("imageIndex").toInt();
        if (flag >= 0 && flag < FlagsImageList.Count())
            entry->setIcon(LanguageFlagIcon(FlagsImageList.Image(flag)));
    }
    AMenuItem->addActions(entries);
}

void TdmGlobalStore::ReportBug()
{
    if (ICrashReporter *reporter = CrashReporter())
        reporter->ReportBug();
}

QString TdmGlobalStore::RecordingState() const
{
    const IActionRecorder *recorder = ActionRecorder();
    switch (recorder ? recorder->State() : IActionRecorder::rsNoEngine) {
    case IActionRecorder::rsIdle:
        return QStringLiteral("Recording engine is now in idle state");
    case IActionRecorder::rsPaused:
        return QStringLiteral("Recording paused");
    case IActionRecorder::rsRecording:
        return QStringLiteral("Recording in progress");
    default:
        return QStringLiteral("Unable to find engine");
    }
}

bool TdmGlobalStore::TestRecordingEnabled() const
{
    const IActionRecorder *recorder = ActionRecorder();
    return recorder && recorder->State() != IActionRecorder::rsNoEngine;
}

bool TdmGlobalStore::TestRecording() const
{
    const IActionRecorder *recorder = ActionRecorder();
    return recorder && recorder->State() == IActionRecorder::rsRecording;
}

void TdmGlobalStore::SetTestRecording(bool Value)
{
    IActionRecorder *recorder = ActionRecorder();
    if (!recorder)
        return;
    switch (recorder->State()) {
    case IActionRecorder::rsIdle:
        if (Value)
            recorder->Start();
        break;
    case IActionRecorder::rsPaused:
        if (Value)
            recorder->Resume();
        else
            recorder->Stop();
        break;
    case IActionRecorder::rsRecording:
        if (!Value)
            recorder->Stop();
        break;
    default:
        break;
    }
}

bool TdmGlobalStore::SaveRecordedData(const QString &AFileName)
{
    IActionRecorder *recorder = ActionRecorder();
    if (!recorder)
        return false;
    const bool wasRecording = recorder->State() == IActionRecorder::rsRecording;
    recorder->Stop();
    bool saved = false;
    if (recorder->HasData()) {
        QBuffer data;
        data.open(QIODevice::WriteOnly);
        recorder->SaveToStream(data);
        // Raw Deflate: zlib's stream without its two-byte header and its four-byte
        // checksum (qCompress puts the length in four bytes before both).
        const QByteArray zlib = qCompress(data.data(), 1);
        if (zlib.size() >= 10)
            saved = SaveFileContent(AFileName, zlib.mid(6, zlib.size() - 10)).isEmpty();
    }
    if (wasRecording)
        recorder->Start();
    return saved;
}

void TdmGlobalStore::AttachRecording(const ICrashReporter::TAttach &Attach)
{
    const QString folder = LocalAppDataDir();
    if (folder.isEmpty())
        return;
    const QString file = QDir(folder).filePath(QStringLiteral("bugreport.rec"));
    if (SaveRecordedData(file))
        Attach(file, QStringLiteral("bugreport.rec"));
}
