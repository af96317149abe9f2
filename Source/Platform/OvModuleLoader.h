#pragma once
// The module loader: creates every data module and form of the main program in a fixed
// order, initialises the control-link modules, and at shutdown finalises them and frees
// everything in the reverse order of creation.
//
// Each of the 25 creation steps is a slot holding the class to create. Later subsystems
// put their modules into their steps before the loader starts (until then the stubs of
// OvModuleStubs stand there); the machine builder's edition fills the five edition
// slots, each of which may be taken only once.

#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TdmBasicModuleStub;

// The creation steps, in creation order.
enum class TLoaderStep {
    GlobalStore,
    MachineWrapper,
    Simulator,
    ZelvDocFileDialogs,
    ZelvDoc,
    ConsoleModule,
    OrvanoEditor,
    CadHandler,
    LaserControl,
    Barcode,
    BarcodeSerial,
    BarcodeHandler,
    AxisData,
    Sinumerik,
    MachineModule, // edition slot
    TableControl,
    Joblist,
    SinumerikOPC,
    ConsoleOPC,
    OpcModule, // edition slot
    MrBeamSupport,
    ZLaserSupport,
    JoblistForm, // edition slot
    EditorForm, // edition slot; empty: the default editor form
    ManualForm, // edition slot
    DefaultEditorForm,
    Count
};

// A class in a slot: its name, how to make one, and the instance variable that
// receives it (may be null: the loader then keeps a cell of its own).
struct TLoaderSlot {
    QString ClassName;
    std::function<std::unique_ptr<QObject>()> Creator;
    QObject **Ref = nullptr;

    bool IsEmpty() const { return !Creator; }
};

bool IsEditionStep(TLoaderStep Step);
const TLoaderSlot &LoaderSlot(TLoaderStep Step);
// Puts a class into a slot. An edition slot that already holds a class, or whose
// reference is already set, fails with an assertion; other steps are replaced.
void SetLoaderSlot(TLoaderStep Step, TLoaderSlot Slot);
void ClearLoaderSlot(TLoaderStep Step);
template <class T> TLoaderSlot MakeLoaderSlot(const QString &ClassName, T **Ref)
{
    return TLoaderSlot { ClassName, [] { return std::unique_ptr<QObject>(new T()); },
        reinterpret_cast<QObject **>(Ref) };
}

// A module whose freeing can fail (one that writes its files back, for example) does that
// part in BeforeDestruction, which the loader calls right before it frees the module.
class ILoaderModuleDestruction
{
public:
    virtual ~ILoaderModuleDestruction() = default;
    // May raise; the loader then stops the shutdown with "error destroying <name>".
    virtual void BeforeDestruction() = 0;
};

// What the loader and the stub modules report (creation, initialisation, destruction),
// for tests and the start-up log; an empty function reports nothing.
void SetLoaderTrace(std::function<void(const QString &)> Trace);
void LoaderTrace(const QString &Text);

class TdmBasicLoader : public QObject
{
    Q_OBJECT
public:
    // Only one loader may exist: a second one fails with an assertion
    // ("Error creating %s - only one instance allowed") and is not made.
    explicit TdmBasicLoader(QObject *AOwner = nullptr);
    // Frees what is still kept. Destroying a loader that is not the registered one is an
    // internal error ("Error destroying %s - invalid instance"): it is reported, and the
    // registered loader stays registered.
    ~TdmBasicLoader() override;

    static TdmBasicLoader *Loader();

    // CreateModules, AfterCreateModules, BeforeStartUpEnd, StartUpEnd, then the
    // splash is closed.
    void StartUp();
    // The splash is shown again, BeforeShutDown, ShutDownModules, FreeModules.
    void ShutDown();

    // Creates the slot's class, stores the instance in its reference and keeps it.
    QObject *CreateModule(const TLoaderSlot &Slot);
    // Keeps an object created elsewhere.
    void AddModule(std::unique_ptr<QObject> Component, const QString &ClassName);
    // Frees the kept objects from the last to the first. When a module's freeing fails,
    // an Exception "error destroying <name>" (the module's component name) replaces the
    // module's error and ends the freeing: that module and the ones before it stay kept
    // until the loader itself is destroyed, which frees them and passes over their errors.
    void FreeModules();

    QList<QObject *> Modules() const;
    // The kept objects with the class names of their slots, in creation order.
    QList<QPair<QObject *, QString>> Entries() const;
    // The first form created: the main window.
    QObject *MainForm() const;

protected:
    virtual void AfterCreateModules() { }
    virtual void BeforeStartUpEnd() { }
    virtual void BeforeShutDown() { }
    virtual void StartUpEnd() { }
    virtual void ShutDownModules() { }
    virtual void CreateModules() { }

private:
    void FreeModule(bool Checked);

    struct TEntry {
        std::unique_ptr<QObject> Component;
        QString ClassName;
        QObject **Ref = nullptr;
    };
    std::vector<TEntry> FLoader;
};

class TdmLoader : public TdmBasicLoader
{
    Q_OBJECT
public:
    explicit TdmLoader(QObject *AOwner = nullptr);

protected:
    void CreateModules() override;
    void ShutDownModules() override;

private:
    TdmBasicModuleStub *ControlLinkModule(TLoaderStep Step) const;
};

// Set by the unit that declares the loader: NC generation runs with the machine loader.
extern bool MachineLoaderActive;
