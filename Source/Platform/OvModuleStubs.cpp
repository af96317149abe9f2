#include "Platform/OvModuleStubs.h"

#include "Common/EkCommon.h"
#include "Common/OvAccess.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "MachineConfig/Gui/OvToolFittingDialogs.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvMachineToolsStart.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvSingleInstance.h"
#include "ZelvDoc/OvZelvDocModule.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <memory>

bool Optimizer2DXAvailable = false;
bool WindowsExitRequested = false;
TdmGlobalStore *dmGlobalStore = nullptr;
TdmZelvDocFileDialogs *dmZelvDocFileDialogs = nullptr;
TdmZelvDoc *dmZelvDoc = nullptr;
TdmSimulator *dmSimulator = nullptr;
TdmConsoleModule *dmConsoleModule = nullptr;
TdmLaserControl *dmLaserControl = nullptr;
TdmBarcode *dmBarcode = nullptr;
TDMBarcodeSerial *DMBarcodeSerial = nullptr;
TDMBarcodeHandler *DMBarcodeHandler = nullptr;
TdmTableControl *dmTableControl = nullptr;
TdmJoblist *dmJoblist = nullptr;
TdmMrBeamSupport *dmMrBeamSupport = nullptr;
TdmZLaserSupport *dmZLaserSupport = nullptr;
TdmAxisData *dmAxisData = nullptr;
TdmSinumerik *dmSinumerik = nullptr;
TdmCadHandler *dmCadHandler = nullptr;
TdmOrvanoEditor *dmOrvanoEditor = nullptr;
TdmSinumerikOPC *dmSinumerikOPC = nullptr;
TdmConsoleOPC *dmConsoleOPC = nullptr;
TdmValmor *dmValmor = nullptr;
TdmValmorOPC *dmValmorOPC = nullptr;
TOrvanoEditor *OrvanoEditor = nullptr;
QObject *FormJoblistValmor = nullptr;
QObject *FormManualValmor = nullptr;

// --- modules -------------------------------------------------------------------------------

TdmStubModule::TdmStubModule(const QString &ComponentName, const char *ClassName)
    : FClassName(QString::fromLatin1(ClassName))
{
    setObjectName(ComponentName);
    LoaderTrace(QStringLiteral("create ") + FClassName);
}

TdmStubModule::~TdmStubModule()
{
    LoaderTrace(QStringLiteral("destroy ") + FClassName);
}

namespace
{

TdmOrvanoEditorStub *OvModuleStubsEditor = nullptr;

} // namespace

TdmOrvanoEditorStub::TdmOrvanoEditorStub()
    : TdmStubModule(QStringLiteral("dmOrvanoEditor"), "TdmOrvanoEditor")
{
    OvModuleStubsEditor = this;
}

TdmOrvanoEditorStub::~TdmOrvanoEditorStub()
{
    // If stub B was made after stub A, destroying A must not clear the pointer, which already
    // names B.
    if (OvModuleStubsEditor == this)
        OvModuleStubsEditor = nullptr;
}

TdmOrvanoEditorStub *TdmOrvanoEditorStub::Instance()
{
    return OvModuleStubsEditor;
}

void TdmOrvanoEditorStub::CheckCommandLine(const QString &Text)
{
    QStringList files;
    for (const QString &entry : SplitCommandLineText(Text))
        if (!entry.isEmpty() && !entry.startsWith(QLatin1Char('-')))
            files.append(entry);
    for (const QString &file : files)
        OpenDocument(file);
}

void TdmOrvanoEditorStub::OpenDocument(const QString &FileName)
{
    // Recorded before the signal, so that a slot reading OpenedDocuments already finds the name.
    FOpened.append(FileName);
    Q_EMIT DocumentOpened(FileName);
}

TdmBasicModuleStub::TdmBasicModuleStub(const QString &ComponentName, const char *ClassName)
    : TdmStubModule(ComponentName, ClassName)
{
}

void TdmBasicModuleStub::Initialize()
{
    LoaderTrace(QStringLiteral("initialize ") + ClassName());
    // Finalize tests the flag afresh, so SetEnabled has to be settled before Initialize and left
    // alone until Finalize. Otherwise a module switched on here would get DisabledStop and stay
    // active.
    if (FEnabled)
        SetActive(true);
    else
        DisabledStart();
}

void TdmBasicModuleStub::Finalize()
{
    LoaderTrace(QStringLiteral("finalize ") + ClassName());
    if (FEnabled)
        SetActive(false);
    else
        DisabledStop();
}

// --- machine singletons --------------------------------------------------------------------

TMachineWrapper::TMachineWrapper()
{
    // The palette's tools are registered before the machine's fitting names them.
    LoaderTrace(QStringLiteral("create TGlobalToolPaletteStorage"));
    StartMachineTools();
    LoaderTrace(QStringLiteral("create TGlobalMachine"));
    // Loads the selected machine and its fitting; a machine file that cannot be read
    // leaves the previous (at start an empty) machine and is reported naming the file.
    TGlobalMachine &machine = TGlobalMachineSingleton::InstanceRequired();
    // The handler can be set only once the instance exists, so an error from the first loading is
    // picked up from LastError below. Passing the text as an argument of "%s" keeps a percent sign
    // in a file name from being read as a format.
    machine.OnError = [](const QString &Message) { qWarning("%s", qPrintable(Message)); };
    // Opening and saving a fitting asks for its file through the fitting dialogs.
    InstallToolFittingDialogs(machine);
    if (!machine.LastError().isEmpty())
        qWarning("%s", qPrintable(machine.LastError()));
}

TMachineWrapper::~TMachineWrapper()
{
    // The machine goes first, because its fitting names tools of the palette that StopMachineTools
    // takes down. Each trace line follows the step it reports.
    TGlobalMachineSingleton::ReleaseInstance();
    LoaderTrace(QStringLiteral("destroy TGlobalMachine"));
    StopMachineTools();
    LoaderTrace(QStringLiteral("destroy TGlobalToolPaletteStorage"));
}

// --- forms ---------------------------------------------------------------------------------

TStubForm::TStubForm(const QString &ComponentName, const char *ClassName, const char *Title)
    : FClassName(QString::fromLatin1(ClassName))
    , FTitle(Title)
    , FLabel(new QLabel(this)) // owned by the form
{
    setObjectName(ComponentName);
    FLabel->setAlignment(Qt::AlignCenter);
    setCentralWidget(FLabel);
    // This writes to FLabel, so the label has to exist by now. It also reads FTitle again at each
    // language change, so Title must point to text that outlives the form, as a string literal
    // does.
    RetranslateUi();
    // Every main screen shows the store's menu; the actions stay the store's.
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        for (QAction *action : store->GlobalMenu()->actions())
            menuBar()->addAction(action);
    resize(800, 600);
    LoaderTrace(QStringLiteral("create ") + FClassName);
}

TStubForm::~TStubForm()
{
    LoaderTrace(QStringLiteral("destroy ") + FClassName);
}

void TStubForm::RetranslateUi()
{
    // The lookup starts from the German source text, not from the title shown last, so the
    // language can change repeatedly. Without a translation Qt returns the source text. The
    // context must stay "TStubForm" for derived forms too, to match their QT_TRANSLATE_NOOP marks.
    const QString title = QCoreApplication::translate("TStubForm", FTitle);
    setWindowTitle(title);
    FLabel->setText(title);
}

void TStubForm::changeEvent(QEvent *event)
{
    // The menus are the global store's, which retranslates them itself.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QMainWindow::changeEvent(event);
}

TOrvanoEditorStub::TOrvanoEditorStub()
    : TStubForm(QStringLiteral("OrvanoEditor"), "TOrvanoEditor",
        QT_TRANSLATE_NOOP("TStubForm", "CAD/CAM-Editor"))
{
}

bool TOrvanoEditorStub::CopyData(quint32 Tag, const QString &Text)
{
    TdmOrvanoEditorStub *module = TdmOrvanoEditorStub::Instance();
    // False tells the caller that the text was not taken: the tag is a different one, or no stub
    // editor module exists. True means it was handed over, even if it named no file.
    if (Tag != cCommandLineTag || !module)
        return false;
    module->CheckCommandLine(Text);
    return true;
}

// This constructor and the panel variant both go through the protected one below and differ only
// in the class name they trace; the component name stays the same.
TFormJoblistValmorStub::TFormJoblistValmorStub()
    : TFormJoblistValmorStub("TFormJoblistValmor")
{
}
TFormJoblistValmorStub::TFormJoblistValmorStub(const char *ClassName)
    : TStubForm(QStringLiteral("FormJoblistValmor"), ClassName,
        QT_TRANSLATE_NOOP("TStubForm", "Auftragsliste"))
{
    // With the form as the connection's context, Qt drops the connection when the form is
    // destroyed. The flag must be set before the close event arrives, since closeEvent reads it.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this,
            [](QSessionManager &) { WindowsExitRequested = true; });
}

// At access level 2 the close goes through and at level 3 it is ignored, which keeps the window
// open. Once WindowsExitRequested is set the level is not even asked. The early return skips the
// base class, which would accept the event.
void TFormJoblistValmorStub::closeEvent(QCloseEvent *event)
{
    // Operators (access level above 2) cannot close the main window; the end of the
    // desktop session always may.
    if (!WindowsExitRequested && Access().AccessLevel() > 2) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event); // closing the main window ends the program
}

TFormJoblistValmorMMCStub::TFormJoblistValmorMMCStub()
    : TFormJoblistValmorStub("TFormJoblistValmorMMC")
{
}

TFormManualValmorStub::TFormManualValmorStub()
    : TFormManualValmorStub("TFormManualValmor")
{
}
TFormManualValmorStub::TFormManualValmorStub(const char *ClassName)
    : TStubForm(QStringLiteral("FormManualValmor"), ClassName,
        QT_TRANSLATE_NOOP("TStubForm", "Handbetrieb"))
{
}
TFormManualValmorMMCStub::TFormManualValmorMMCStub()
    : TFormManualValmorStub("TFormManualValmorMMC")
{
}

// --- registration --------------------------------------------------------------------------

namespace
{

// A real module in a loader step, traced like the stubs: its destruction is reported
// when the object is gone (the global store has written the settings file by then).
template <class T> TLoaderSlot TracedLoaderSlot(const QString &ClassName, T **Ref)
{
    // The lambdas hold their own copy of ClassName, since they run after the caller's string may
    // be gone. The create line comes once T's constructor has finished, whereas a stub module
    // writes it from its base constructor. The loader clears the reference before deleting the
    // object, so the variable is already null when the destroy line appears.
    return TLoaderSlot { ClassName,
        [ClassName]() -> std::unique_ptr<QObject> {
            auto module = std::make_unique<T>();
            QObject::connect(module.get(), &QObject::destroyed,
                [ClassName] { LoaderTrace(QStringLiteral("destroy ") + ClassName); });
            LoaderTrace(QStringLiteral("create ") + ClassName);
            return module;
        },
        reinterpret_cast<QObject **>(Ref) };
}

} // namespace

void RegisterModuleStubs()
{
    SetLoaderSlot(TLoaderStep::GlobalStore,
        TracedLoaderSlot(QStringLiteral("TdmGlobalStore"), &dmGlobalStore));
    SetLoaderSlot(TLoaderStep::MachineWrapper,
        MakeLoaderSlot<TMachineWrapper>(QStringLiteral("TMachineWrapper"), nullptr));
    // The type is spelled out and the reference is null because the stub is not a TdmSimulator:
    // dmSimulator must not point to it and stays null for code that tests it.
    SetLoaderSlot(
        TLoaderStep::Simulator, MakeLoaderSlot<TdmSimulatorStub>(QStringLiteral("TdmSimulator"), nullptr));
    SetLoaderSlot(TLoaderStep::ZelvDocFileDialogs,
        MakeLoaderSlot<TdmZelvDocFileDialogsStub>(QStringLiteral("TdmZelvDocFileDialogs"), nullptr));
    SetLoaderSlot(TLoaderStep::ZelvDoc, TracedLoaderSlot(QStringLiteral("TdmZelvDoc"), &dmZelvDoc));
    // Here the stub is the very class the variable is declared with, so the type follows from the
    // pointer and the loader fills dmConsoleModule.
    SetLoaderSlot(TLoaderStep::ConsoleModule,
        MakeLoaderSlot(QStringLiteral("TdmConsoleModule"), &dmConsoleModule));
    SetLoaderSlot(TLoaderStep::OrvanoEditor,
        MakeLoaderSlot<TdmOrvanoEditorStub>(QStringLiteral("TdmOrvanoEditor"), nullptr));
    SetLoaderSlot(TLoaderStep::CadHandler,
        MakeLoaderSlot<TdmCadHandlerStub>(QStringLiteral("TdmCadHandler"), nullptr));
    SetLoaderSlot(TLoaderStep::LaserControl,
        MakeLoaderSlot(QStringLiteral("TdmLaserControl"), &dmLaserControl));
    SetLoaderSlot(TLoaderStep::Barcode, MakeLoaderSlot(QStringLiteral("TdmBarcode"), &dmBarcode));
    SetLoaderSlot(TLoaderStep::BarcodeSerial,
        MakeLoaderSlot(QStringLiteral("TDMBarcodeSerial"), &DMBarcodeSerial));
    SetLoaderSlot(TLoaderStep::BarcodeHandler,
        MakeLoaderSlot(QStringLiteral("TDMBarcodeHandler"), &DMBarcodeHandler));
    SetLoaderSlot(
        TLoaderStep::AxisData, MakeLoaderSlot<TdmAxisDataStub>(QStringLiteral("TdmAxisData"), nullptr));
    SetLoaderSlot(
        TLoaderStep::Sinumerik, MakeLoaderSlot<TdmSinumerikStub>(QStringLiteral("TdmSinumerik"), nullptr));
    SetLoaderSlot(TLoaderStep::TableControl,
        MakeLoaderSlot(QStringLiteral("TdmTableControl"), &dmTableControl));
    SetLoaderSlot(TLoaderStep::Joblist, MakeLoaderSlot(QStringLiteral("TdmJoblist"), &dmJoblist));
    SetLoaderSlot(TLoaderStep::SinumerikOPC,
        MakeLoaderSlot<TdmSinumerikOPCStub>(QStringLiteral("TdmSinumerikOPC"), nullptr));
    SetLoaderSlot(
        TLoaderStep::ConsoleOPC, MakeLoaderSlot<TdmConsoleOPCStub>(QStringLiteral("TdmConsoleOPC"), nullptr));
    SetLoaderSlot(TLoaderStep::MrBeamSupport,
        MakeLoaderSlot(QStringLiteral("TdmMrBeamSupport"), &dmMrBeamSupport));
    SetLoaderSlot(TLoaderStep::ZLaserSupport,
        MakeLoaderSlot(QStringLiteral("TdmZLaserSupport"), &dmZLaserSupport));
    SetLoaderSlot(TLoaderStep::DefaultEditorForm,
        MakeLoaderSlot<TOrvanoEditorStub>(QStringLiteral("TOrvanoEditor"), nullptr));
}

// A second call without UnregisterValmorEdition in between fails the assertion at the first slot.
// EditorForm is not filled here; while it is empty, the loader creates the default editor form
// between the job list and the manual form.
void RegisterValmorEdition(bool OP15)
{
    SetLoaderSlot(
        TLoaderStep::MachineModule, MakeLoaderSlot<TdmValmorStub>(QStringLiteral("TdmValmor"), nullptr));
    SetLoaderSlot(
        TLoaderStep::OpcModule, MakeLoaderSlot<TdmValmorOPCStub>(QStringLiteral("TdmValmorOPC"), nullptr));
    // Both branches fill the same two steps. JoblistForm is the first of the form steps, which
    // makes its form the loader's MainForm.
    if (OP15) {
        SetLoaderSlot(TLoaderStep::JoblistForm,
            MakeLoaderSlot<TFormJoblistValmorMMCStub>(
                QStringLiteral("TFormJoblistValmorMMC"), nullptr));
        SetLoaderSlot(TLoaderStep::ManualForm,
            MakeLoaderSlot<TFormManualValmorMMCStub>(QStringLiteral("TFormManualValmorMMC"), nullptr));
    } else {
        SetLoaderSlot(TLoaderStep::JoblistForm,
            MakeLoaderSlot<TFormJoblistValmorStub>(QStringLiteral("TFormJoblistValmor"), nullptr));
        SetLoaderSlot(TLoaderStep::ManualForm,
            MakeLoaderSlot<TFormManualValmorStub>(QStringLiteral("TFormManualValmor"), nullptr));
    }
}

// Only the slots are emptied; objects already created stay with the loader. Afterwards the edition
// can be registered again, in either variant.
void UnregisterValmorEdition()
{
    for (TLoaderStep step : { TLoaderStep::MachineModule, TLoaderStep::OpcModule,
             TLoaderStep::JoblistForm, TLoaderStep::ManualForm })
        ClearLoaderSlot(step);
}

bool IsOptimizer2DXInstalled()
{
    // Our own guillotine optimiser runs in the program (Source/Nesting): always there.
    return true;
}
