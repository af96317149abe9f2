#pragma once
// The modules and forms the loader creates, as they stand until their subsystems are
// built: each is the real class with the interface the loader and the start-up rely
// on, and reports its creation and destruction (LoaderTrace). A subsystem that brings
// its own module puts it into the loader step (SetLoaderSlot) in place of the stub.

#include <QMainWindow>
#include <QObject>
#include <QStringList>

class QLabel;

// A data module of the stub set: named after its component, traced on creation and
// destruction.
class TdmStubModule : public QObject
{
    Q_OBJECT
public:
    TdmStubModule(const QString &ComponentName, const char *ClassName);
    ~TdmStubModule() override;
    const QString &ClassName() const { return FClassName; }

private:
    QString FClassName;
};

// (No Q_OBJECT in these: the stub's class name travels in TdmStubModule::ClassName.)
#define OV_STUB_MODULE(Class, Component)                                                           \
    class Class : public TdmStubModule                                                             \
    {                                                                                              \
    public:                                                                                        \
        Class()                                                                                    \
            : TdmStubModule(QStringLiteral(#Component), #Class)                                    \
        {                                                                                          \
        }                                                                                          \
    };                                                                                             \
    extern Class *Component

// The global store (shared actions, menus, settings file) is the real one of the
// configuration library; the loader creates it first and frees it last.
class TdmGlobalStore;
extern TdmGlobalStore *dmGlobalStore;
// A stub that stands in a step whose real module another library brings: it carries the
// real class name in the trace but a C++ name of its own, so that a program linking both
// has one class of each name. The real instance variable is declared with the real class.
#define OV_STUB_MODULE_FOR(Class, RealClass, Component)                                           \
    class Class : public TdmStubModule                                                             \
    {                                                                                              \
    public:                                                                                        \
        Class()                                                                                    \
            : TdmStubModule(QStringLiteral(#Component), #RealClass)                                \
        {                                                                                          \
        }                                                                                          \
    };                                                                                             \
    class RealClass;                                                                               \
    extern RealClass *Component

// Workpiece document: file dialogs (fourth; the real ones are the document library's
// dialogs with preview) and the document module (fifth, the real one of the document
// library).
OV_STUB_MODULE_FOR(TdmZelvDocFileDialogsStub, TdmZelvDocFileDialogs, dmZelvDocFileDialogs);
class TdmZelvDoc;
extern TdmZelvDoc *dmZelvDoc;
// NC simulation (third): the real module is the simulation library's, which puts it into
// its step; until then the step holds a stub of another C++ name (the same trace name), so
// that a program linking both has one TdmSimulator. dmSimulator is the real one or null.
class TdmSimulatorStub : public TdmStubModule
{
public:
    TdmSimulatorStub()
        : TdmStubModule(QStringLiteral("dmSimulator"), "TdmSimulator")
    {
    }
};
class TdmSimulator;
extern TdmSimulator *dmSimulator;
// Job list and production control.
OV_STUB_MODULE(TdmConsoleModule, dmConsoleModule);
OV_STUB_MODULE(TdmLaserControl, dmLaserControl);
OV_STUB_MODULE(TdmBarcode, dmBarcode);
OV_STUB_MODULE(TDMBarcodeSerial, DMBarcodeSerial);
OV_STUB_MODULE(TDMBarcodeHandler, DMBarcodeHandler);
OV_STUB_MODULE(TdmTableControl, dmTableControl);
OV_STUB_MODULE(TdmJoblist, dmJoblist);
OV_STUB_MODULE(TdmMrBeamSupport, dmMrBeamSupport);
OV_STUB_MODULE(TdmZLaserSupport, dmZLaserSupport);
// Control link: the real modules are the control-link library's; the main program puts
// them into their steps when the link is switched on.
OV_STUB_MODULE_FOR(TdmAxisDataStub, TdmAxisData, dmAxisData);
OV_STUB_MODULE_FOR(TdmSinumerikStub, TdmSinumerik, dmSinumerik);
// CAD/CAM editor: the stubs stand in the steps until the editor library puts the real
// module, CAD handler and window there (the main program does).
OV_STUB_MODULE_FOR(TdmCadHandlerStub, TdmCadHandler, dmCadHandler);

// The editor data module's stand-in: records the documents a later instance hands over.
class TdmOrvanoEditorStub : public TdmStubModule
{
    Q_OBJECT
public:
    TdmOrvanoEditorStub();
    // The one stub while it exists, or null.
    static TdmOrvanoEditorStub *Instance();
    ~TdmOrvanoEditorStub() override;
    // Splits the text at blanks outside double quotes, drops every entry that begins
    // with "-" (an option; on this system "/" begins an absolute path), and opens the
    // rest, each in a tab of its own.
    void CheckCommandLine(const QString &Text);
    void OpenDocument(const QString &FileName);
    const QStringList &OpenedDocuments() const { return FOpened; }

Q_SIGNALS:
    void DocumentOpened(const QString &FileName);

private:
    QStringList FOpened;
};
class TdmOrvanoEditor;
extern TdmOrvanoEditor *dmOrvanoEditor;

// A control-link module in a loader step: the loader calls Initialize after every step
// has run and Finalize before the first module goes. Enabled, it switches on and off;
// a disabled module runs its hooks instead. The stubs are never enabled; the main
// program's holders of the real modules forward both calls.
class TdmBasicModuleStub : public TdmStubModule
{
    Q_OBJECT
public:
    TdmBasicModuleStub(const QString &ComponentName, const char *ClassName);
    virtual void Initialize();
    virtual void Finalize();
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Active() const { return FActive; }

protected:
    virtual void SetActive(bool Value) { FActive = Value; }
    virtual void DisabledStart() { }
    virtual void DisabledStop() { }

private:
    bool FEnabled = false;
    bool FActive = false;
};

#define OV_STUB_BASIC_MODULE_FOR(Class, RealClass, Component)                                     \
    class Class : public TdmBasicModuleStub                                                        \
    {                                                                                              \
    public:                                                                                        \
        Class()                                                                                    \
            : TdmBasicModuleStub(QStringLiteral(#Component), #RealClass)                           \
        {                                                                                          \
        }                                                                                          \
    };                                                                                             \
    class RealClass;                                                                               \
    extern RealClass *Component

OV_STUB_BASIC_MODULE_FOR(TdmSinumerikOPCStub, TdmSinumerikOPC, dmSinumerikOPC);
OV_STUB_BASIC_MODULE_FOR(TdmConsoleOPCStub, TdmConsoleOPC, dmConsoleOPC);
// The edition's modules.
OV_STUB_MODULE_FOR(TdmValmorStub, TdmValmor, dmValmor);
OV_STUB_BASIC_MODULE_FOR(TdmValmorOPCStub, TdmValmorOPC, dmValmorOPC);

// While it exists, the tool palette storage and the current machine exist: created in
// that order, released in the reverse.
class TMachineWrapper : public QObject
{
    Q_OBJECT
public:
    TMachineWrapper();
    ~TMachineWrapper() override;
};

// A form of the stub set: a main window with its title and the global store's menu,
// traced like the modules. Title is the German text, marked with
// QT_TRANSLATE_NOOP("TStubForm", ...); the form shows it in the language in force.
class TStubForm : public QMainWindow
{
    Q_OBJECT
public:
    TStubForm(const QString &ComponentName, const char *ClassName, const char *Title);
    ~TStubForm() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void RetranslateUi();

    QString FClassName;
    const char *FTitle;
    QLabel *FLabel;
};

// The CAD/CAM editor form's stand-in; receives the command line a later instance
// forwards.
class TOrvanoEditorStub : public TStubForm
{
    Q_OBJECT
public:
    TOrvanoEditorStub();
    // Accepts only the tag 0xAFAF and hands the text to the stub editor module.
    bool CopyData(quint32 Tag, const QString &Text);
};
// The real editor window (null while the stub stands in its step).
class TOrvanoEditor;
extern TOrvanoEditor *OrvanoEditor;

// The edition's forms: the job-list form (the main window) and the manual-mode form,
// each in a normal and a small-operator-panel variant. The stand-ins have C++ names of
// their own (the same trace names): the operator screens' libraries hold the real ones,
// which the main program puts into the slots.
class TFormJoblistValmorStub : public TStubForm
{
    Q_OBJECT
public:
    TFormJoblistValmorStub();

protected:
    TFormJoblistValmorStub(const char *ClassName);
    void closeEvent(QCloseEvent *event) override;
};
class TFormJoblistValmorMMCStub : public TFormJoblistValmorStub
{
    Q_OBJECT
public:
    TFormJoblistValmorMMCStub();
};
class TFormManualValmorStub : public TStubForm
{
    Q_OBJECT
public:
    TFormManualValmorStub();

protected:
    explicit TFormManualValmorStub(const char *ClassName);
};
class TFormManualValmorMMCStub : public TFormManualValmorStub
{
    Q_OBJECT
public:
    TFormManualValmorMMCStub();
};
extern QObject *FormJoblistValmor;
extern QObject *FormManualValmor;

// Puts every stub into its loader step (the fixed steps and the default editor form).
void RegisterModuleStubs();
// The edition fills its five slots: the panel variants when OP15 is set.
void RegisterValmorEdition(bool OP15);
void UnregisterValmorEdition();

// Set while the desktop session ends: the main window may then always close.
extern bool WindowsExitRequested;

// Nesting with the outside cutting optimiser may be offered (set by the main block).
extern bool Optimizer2DXAvailable;

// True when the cutting optimiser is there: ours runs in the program, so always.
bool IsOptimizer2DXInstalled();
