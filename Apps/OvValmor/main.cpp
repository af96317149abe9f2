// OvValmor: the main program. Everything it shows is created by the module loader;
// this file only guards the single instance and runs the loader.

#include "Common/EkAppUtils.h"
#include "Common/EkEventLoopExitGuard.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkLanguageManager.h"
#include "Common/Gui/EkApplicationBeep.h"
#include "Common/Gui/EkBusyIndicator.h"
#include "Common/Gui/EkCloseApplication.h"
#include "Common/Gui/EkProgramGuard.h"
#include "Common/Gui/FEditActionBase.h"
#include "Common/Gui/OvVisualStyleHandlers.h"
#include "Common/OvAccess.h"
#include "Common/OvQuotedText.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/FOrvanoEditor.h"
#include "Editor/OvEditorLoaderSlots.h"
#include "Generator/OvNcSettings.h"
#include "Geometry/EkDxfColors.h"
#include "Geometry/EkDxfUtils.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/Gui/OvActionRecorder.h"
#include "GlobalConfig/Gui/RGlbCfgDxf.h"
#include "GlobalConfig/Gui/RGlbCfgFrames.h"
#include "GlobalConfig/Gui/RGlbCfgWorkListManager.h"
#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgDxf.h"
#include "GlobalConfig/OvGlbCfgItemColors.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "GlobalConfig/OvGlbCfgVisualStyle.h"
#include "GlobalConfig/OvRestoreReaders.h"
#include "ImportExport/DXF/OvDxfSupport1.h"
#include "ImportExport/MPR/MprSupport.h"
#include "ImportExport/XML/OvXmlSupport.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "Joblist/Gui/OvJoblistLoaderSlots.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "Joblist/Gui/OvLaserModules.h"
#include "Joblist/Gui/OvOperatorMessages.h"
#include "MachineConfig/Editor/Gui/FCfgEditor.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvMachineToolsStart.h"
#include "MachineConfig/Types/OvNcToolLogger.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "MachineConfig/Types/OvToolLogger.h"
#include "MachineSpecific/OvTransferTypes.h"
#include "Nesting/Gui/REditorNesting.h"
#include "Nesting/Gui/RGlbCfgNesting.h"
#include "Nesting/OvConfigurationRestoreReaders.h"
#include "Nesting/OvCutPlanImportFilter.h"
#include "Nesting/OvGlbCfgNesting.h"
#include "OvControlLinkModules.h"
#include "OvHandOvers.h"
#include "OvJoblistMainForm.h"
#include "Platform/Mmc/OvMmcTools.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TProgramReadiness.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Platform/OvProgramCrashReport.h"
#include "Platform/OvSingleInstance.h"
#include "Platform/OvSplash.h"
#include "Postprocessors/PpValmor.h"
#include "Simulation/Gui/OvSimulatorModule.h"
#include "ZelvDoc/OvEditorConsoleServer.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvSaugerDefs.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

extern const char OvVersionResource[];

namespace
{

const char cHelp[] = "Usage: OvValmor [document ...]\n"
                     "Starts the Orvano main program. Documents named on the command line\n"
                     "open in the CAD/CAM editor, each in a tab of its own. When the program\n"
                     "already runs for this user, the names are handed to it and this start\n"
                     "ends. Arguments beginning with \"-\" are options and are not opened.\n"
                     "  --mmc FILE  the operator software's folders and panel (default: the\n"
                     "              program's name with \".MMC\")\n";

// The running instance works in its own folder: hand it absolute names. An empty
// argument names no document (made absolute it would be this folder).
// A name longer than any path names no document: it is told here and neither opened nor
// handed on.
QStringList AbsoluteDocumentNames(const QStringList &params)
{
    QStringList result;
    for (const QString &param : params) {
        if (param.isEmpty())
            continue;
        const QString name = param.startsWith(QLatin1Char('-')) ? param : QFileInfo(param).absoluteFilePath();
        if (OverlongCommandLineName({ name }).isEmpty())
            result.append(name);
        else
            std::fprintf(stderr, "OvValmor: a name longer than a path may be is not opened: %s\n",
                         qUtf8Printable(ShownName(name)));
    }
    return result;
}

// A termination signal (a logout, a system shutdown, kill) ends the program at every
// access level: the rule that only levels 0 to 2 may leave the program is for the
// operator's exit command, not for the session or the system ending. Nothing is asked
// and no window may refuse; the message loop ends, so that the shutdown runs as after
// closing the main window: modules freed in reverse order, configuration written back.
int gSignalPipe[2] = { -1, -1 };

void OnTerminationSignal(int Signal)
{
    const char byte = static_cast<char>(Signal);
    [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
}

void QuitOnTerminationSignals(QObject *parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [notifier] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(gSignalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        // A second signal, should the orderly end hang, ends the process at once.
        for (int signal : { SIGTERM, SIGINT, SIGHUP })
            ::signal(signal, SIG_DFL);
        const char *name = sigabbrev_np(static_cast<unsigned char>(byte));
        std::fprintf(stderr, "OvValmor: SIG%s received at access level %d, the program ends\n", name ? name : "?",
                     Access().AccessLevel());
        // A changed job list and the editor's changed documents would be lost without
        // a word: they are kept as files, and the log says where.
        KeepChangedWork();
        // exit, not quit: quit asks the windows first, and the job list's main window
        // refuses operators.
        QApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(signal, &action, nullptr);
}

// The folders of the configuration and the documents that exist but may not be written
// (an installation protected from its users, a read-only mount).
QStringList WriteProtectedFolders()
{
    QStringList result;
    const TGlbCfgPathes *pathes = GlbCfgPathes();
    if (!pathes)
        return result;
    for (const QString &folder : { pathes->FullConfDir(), pathes->FullLdfDir() }) {
        const QString clean = QDir::cleanPath(folder);
        if (!clean.isEmpty() && QFileInfo(clean).isDir() && !result.contains(clean)
            && ::access(QFile::encodeName(clean).constData(), W_OK) != 0)
            result << clean;
    }
    return result;
}

} // namespace

// The job-list modules the loader creates in their steps (null before and after).
TdmTableControlModule *dmTableControlModule = nullptr;
TdmJoblistModule *dmJoblistModule = nullptr;

namespace
{

int RunValmor(int &argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(cHelp, stdout);
            return 0;
        }

    TOvApplication app(argc, argv);
    SetOwnVersionResource(OvVersionResource);
    // The stored visual style reaches the controls through these handlers.
    InstallVisualStyleHandlers();
    // The BEEP statement of macros sounds the application's beep.
    InstallApplicationBeep();
    // Long work of the base library (the first copy of the user data) shows its busy text.
    InstallBusyTextIndicator();
    // Documents evaluate their parameters in the contexts of the expression language.
    InstallSimpleVariablesFactory();
    RegisterOvItemTypes();
    // Machine configurations are read from component streams that name these classes.
    RegisterCfgMachineFileClasses();
    // Generation takes the flat machine from the current machine (or from its files),
    // through the post-processor the machine description names.
    StartMachineTools();
    RegisterPostprocessors();
    QStringList arguments = app.arguments().mid(1);
    const QString mmcFile = TakeMmcSettingsFile(arguments, QCoreApplication::applicationFilePath());
    const QStringList params = AbsoluteDocumentNames(arguments);

    TSingleInstance instance(QCoreApplication::applicationFilePath());
    if (!instance.IsFirstInstance()) {
        // The running instance takes a later start's few names; more are left out here,
        // and said so, rather than refused there.
        QStringList handed = params;
        if (handed.size() > cMaxHandOverNames) {
            std::fprintf(stderr, "OvValmor: only the first %d names are handed over, %d are left out\n",
                cMaxHandOverNames, int(handed.size()) - cMaxHandOverNames);
            handed = handed.mid(0, cMaxHandOverNames);
        }
        // A start whose names did not reach the running instance says so and fails:
        // whoever started it (a file manager, a script) learns that nothing opened.
        switch (instance.HandOver(BuildCommandLineText(handed))) {
        case THandOverResult::Taken:
            return 0;
        case THandOverResult::Refused:
            std::fputs("OvValmor: the running instance has too many names waiting to be opened, "
                       "nothing was handed over\n", stderr);
            return 1;
        case THandOverResult::NoAnswer:
            break;
        }
        std::fputs("OvValmor: the running instance did not answer, nothing was handed over\n", stderr);
        return 1;
    }

    // The operator software's folders (alarm and state texts, help files) and its panel
    // (the small-panel forms), before any module or window reads them.
    SetMmcFolders(ReadMmcFolders(mmcFile));

    // The configuration is read only by the instance that runs: a later start hands
    // over its arguments before, and so never writes the file back over the first's.
    // The visual style page reads its section with the others, so it is registered
    // first; the dialog's frames and the store's forms need the loaded configuration.
    try {
        // A fresh installation keeps its settings from the first start on: its own
        // settings file starts as a copy of the read-only default beside the program.
        QString iniError;
        TGlbCfgList::CreateOwnIniFile(QCoreApplication::applicationFilePath(), &iniError);
        if (!iniError.isEmpty())
            std::fprintf(stderr, "OvValmor: %s\n", qPrintable(iniError));
        RegisterVisualStylePage();
        RegisterBackupPage();
        // The DXF page lives below the geometry library: hand its settings to the reader.
        SetGlbCfgDxfSinks({ SetDefaultDxfUnitFactor, SetDefaultDxfColorMap });
        RegisterDxfPage();
        RegisterItemColorsPage();
        RegisterNestingPage();
        GlobalConfigInitialize();
        // The tolerances every generation starts with.
        if (const TCustomIniFile *ini = GlbCfgList()->Ini())
            ReadNcStartTolerances(*ini);
        RegisterStandardGlbCfgFrames();
        RegisterDxfGlbCfgFrame();
        // Shown only where nesting is offered (decided below, before any dialog opens).
        RegisterNestingGlbCfgFrame([] { return Optimizer2DXAvailable; });
        InstallGlobalConfigForms();
        // The store's edit-configuration command opens the machine configuration editor.
        InstallMachineConfigEditor();
        // The work-list page offers the router tools of the machine's tool register.
        WorkListRouterTools() = [] {
            static TToolSelector selector;
            std::vector<TWorkListTool> tools;
            if (const auto list = selector.LoadToolList(tsRouter))
                for (IInterface *entry : *list)
                    if (auto *tool = Supports<IToolSelectInfo>(entry))
                        tools.push_back({ tool->GetIdentifier(), tool->GetDescription(),
                            tool->GetToolType().toInt(), double(tool->GetDiameter()) });
            return tools;
        };
        RegisterConfigEditFrames();
        // The XML tool log follows every machine change from now on.
        NcToolLogger();
        // So does the text tool log in the private temporary folder.
        ToolLogger();
        // The consoles of the current machine and the suction-cup definitions for the
        // clamping items.
        InitEditorConsoleServer();
        // A restore reads every configuration file it brings before it replaces anything.
        AddConfigurationRestoreReaders(
            RestoreReaders(), [] { return GlbCfgPathes()->FullConfDxfDir(); });
        // The Info command shows the about box with the splash picture.
        GlobalStoreForms().AboutBox = [](QWidget *) -> QDialog * {
            return AboutBoxClass(GlbCfgPathes()->FullSplashFile());
        };
    } catch (const Exception &error) {
        std::fprintf(stderr, "OvValmor: %s\n", error.Message().toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QStringLiteral("OvValmor"), error.Message());
        return 1;
    }

    LanguageManager().InitFromVersionInfo(GlbCfgPathes()->FullLangDir());
    QApplication::setApplicationDisplayName(TVersionInfo::FileDescription());
    Optimizer2DXAvailable = TVersionInfo::MajorVersion() >= 11 && IsOptimizer2DXInstalled();
    // Cut plans open as their sheet documents where nesting is offered.
    if (Optimizer2DXAvailable)
        RegisterCutPlanImportFilter();
    RegisterModuleStubs();
    // The simulator module takes its step from the stub; its compilers follow the
    // selected machine's post-processor.
    RegisterSimulatorModule();
    // The editor (document file dialogs, module, CAD handler, window) takes its steps.
    RegisterEditorModules();
    // The nesting pane joins the editor's side panes where nesting is offered.
    RegisterNestingEditorPane();
    // The control link takes its steps, switched on by the settings file beside the
    // program; switched on, the job list sends its programs through the transfer module.
    const bool linkOn = RegisterControlLinkModules(ControlLinkSettingsFile(QCoreApplication::applicationFilePath()));
    // Table control and the job list take their steps from the stubs (table control comes
    // first: the job list's production objects follow its tables).
    SetLoaderSlot(TLoaderStep::TableControl,
        TLoaderSlot { QStringLiteral("TdmTableControl"),
            [] { return std::unique_ptr<QObject>(new TdmTableControlModule()); },
            reinterpret_cast<QObject **>(&dmTableControlModule) });
    SetLoaderSlot(TLoaderStep::Joblist,
        TLoaderSlot { QStringLiteral("TdmJoblist"),
            [linkOn]() -> std::unique_ptr<QObject> {
                EK_ASSERT(dmTableControlModule);
                auto module = std::make_unique<TdmJoblistModule>(
                    dmTableControlModule->TableControl(), linkOn ? &TransferModule() : nullptr);
                // Its errors and those of the barcode input are shown to the operator,
                // over the main window.
                ShowJoblistMessages(*module);
                return module;
            },
            reinterpret_cast<QObject **>(&dmJoblistModule) });
    // The console front end, laser control, barcode input and the laser devices take
    // their steps around them.
    RegisterJoblistPeripheryModules();
    // Documents: the file filters, the hourglass around long file operations, and the
    // question before a document refers to a file outside its folder.
    InstallFileFilters();
    // The foreign formats follow the native filters: DXF, XML, then MPR.
    RegisterDxfFileFilter(FileFilterList());
    RegisterXmlFileFilters(FileFilterList());
    RegisterMprSupport();
    SetZelvDocBusyIndicator([](bool Busy) { Busy ? BeginWait() : EndWait(); });
    SetExternalPathConfirm([](const QString &FullName) {
        return ConfirmYesNo(QObject::tr("Das Dokument verweist auf eine Datei außerhalb seines "
                                        "Ordners:\n%1\nDatei trotzdem laden?")
                                .arg(FullName));
    });
    RegisterValmorEdition(MmcFolders().OP15);
    // The edition's machine and OPC modules: the job list's production objects are theirs,
    // and the machine's laser pointer joins the laser control.
    RegisterValmorEditionModules(ControlLinkSettingsFile(QCoreApplication::applicationFilePath()), std::nullopt,
        [] { return CurrentLaserControl(); });
    // The job list counts as connected while the link holds the control's objects.
    SetControlLinkConnectedSink([](bool Connected) {
        if (dmJoblistModule)
            dmJoblistModule->SetConnected(Connected);
    });
    // A link that cannot be made is told in the operator's message box.
    // (Only once the main window is shown: a box shown before would lie under it; the link
    // tries again within seconds and reports again.)
    SetControlLinkErrorSink([](const QString &Text) {
        QWidget *form = dmJoblistModule && dmJoblistModule->MainForm ? dmJoblistModule->MainForm() : nullptr;
        if (!form || !form->isVisible())
            return false;
        Q_EMIT dmJoblistModule->Message(Text);
        return true;
    });
    // Tables may be switched active only while the control is ready.
    SetControlLinkReadySink([](bool Ready) {
        if (dmTableControlModule) {
            dmTableControlModule->ActiveEnabled = Ready;
            dmTableControlModule->UpdateActions();
        }
    });
    // A double click on a document of the job-list drawing opens its file in the editor
    // (after the save question of a changed document there) and shows the editor.
    JoblistEditDocument = [](const std::shared_ptr<IZelvDoc> &Doc) {
        TdmOrvanoEditor *editor = TdmOrvanoEditor::Instance();
        const QString file = Doc ? Doc->AktFileName() : QString();
        if (!editor || file.isEmpty() || !editor->CheckModified())
            return;
        editor->LoadFromFile(file);
        if (dmGlobalStore && dmGlobalStore->ActShowEditor)
            dmGlobalStore->ActShowEditor->trigger();
    };
    // The job-list main form of the operator screens takes the main-form step.
    RegisterJoblistMainForm(MmcFolders().OP15);
    // The manual-mode form from the configuration's scripts takes the manual-form step.
    RegisterManualForm(MmcFolders().OP15);

    int result = 0;
    // Crash reports go to "bugreport.txt" in the product's documents folder; the store
    // attaches the recording of user actions, which runs only while switched on (the
    // system setting TestRecording or the store's Recording command).
    // A failure nobody caught in the event loop is reported there, and the program goes on.
    std::optional<TProgramCrashReport> crashReport(std::in_place);
    TActionRecorder recorder;
    ActionRecorder() = &recorder;
    {
        TdmSplash splash(GlbCfgSystem()->ShowSplash(), GlbCfgPathes()->FullSplashFile());
        TdmLoader loader;
        ConnectHandOvers(instance, loader, [] { return OrvanoEditor; });
        QuitOnTerminationSignals(&loader);
        loader.StartUp();
        if (dmOrvanoEditor && dmJoblistModule)
            TellHandOverFailures(*dmOrvanoEditor, *dmJoblistModule);
        if (auto *mainForm = qobject_cast<QWidget *>(loader.MainForm())) {
            // Closing the main form ends the program, also while the editor is open.
            QuitWithMainForm(mainForm);
            if (dmGlobalStore)
                dmGlobalStore->SetMainForm(mainForm);
            mainForm->show();
        }
        // The documents of this start: the first into the first tab, the others into new
        // tabs, so that no untitled tab stays; the editor shows them.
        if (OrvanoEditor)
            OrvanoEditor->OpenCommandLineDocuments(params);
        else if (dmOrvanoEditor)
            dmOrvanoEditor->OpenCommandLineFiles(params);
        // A program whose folders cannot be written still starts and works; it says so
        // once, in the operator's messages (which also go to standard error).
        QTimer::singleShot(0, &loader, [] {
            const QStringList folders = WriteProtectedFolders();
            if (folders.isEmpty())
                return;
            const QString text = QObject::tr("Das Programm arbeitet schreibgeschützt: in diese Ordner kann "
                                             "nicht geschrieben werden, Änderungen darin werden nicht gespeichert:\n%1")
                                     .arg(QDir::toNativeSeparators(folders.join(QLatin1Char('\n'))));
            if (dmJoblistModule)
                Q_EMIT dmJoblistModule->Message(text);
            else
                std::fprintf(stderr, "OvValmor: %s\n", qPrintable(text));
        });
        // Readiness for the start program: only this first instance, once the loader has
        // run, from the main loop. Without a bus or with the name taken it runs without.
        TStVersionInfo version;
        version.SetFileName(QString());
        TProgramReadiness readiness(QDBusConnection::sessionBus(),
                                    QStringLiteral("OvValmor ") + version.FileVersion());
        QTimer::singleShot(0, &loader, [&readiness] {
            QString error;
            if (!readiness.Announce(OvDBus::MainProgramName(), OvDBus::MainProgramPath(), error))
                std::fprintf(stderr, "OvValmor: no readiness on the bus: %s\n", qPrintable(error));
        });
        {
            const TEventLoopExitGuard lostDisplay;
            result = QApplication::exec();
        }
        try {
            loader.ShutDown();
        } catch (const Exception &error) {
            // A module that could not be freed ends the shutdown; the loader frees the rest
            // when it goes, and the configuration is still written back.
            std::fprintf(stderr, "OvValmor: %s\n", error.Message().toLocal8Bit().constData());
            result = 1;
        }
    }
    ActionRecorder() = nullptr;
    crashReport.reset();
    UnregisterValmorEdition();
    DoneEditorConsoleServer();
    UnregisterConfigEditFrames();
    // Every module has taken its palette button dialogs out by now; one left is a fault.
    try {
        CheckEditActionFormsUnregistered();
    } catch (const Exception &error) {
        std::fprintf(stderr, "OvValmor: %s\n", error.Message().toLocal8Bit().constData());
        result = 1;
    }
    GlobalConfigFinalize(); // writes the configuration back
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    return RunProgram("OvValmor", [&] { return RunValmor(argc, argv); });
}
