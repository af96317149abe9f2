/*
 * Builds the program's modules and forms from a table of slots indexed by step, keeps them on a
 * stack and takes them down from the top. Slots are filled through SetLoaderSlot before StartUp;
 * TdmLoader::CreateModules then walks the table, and CreateModule pushes each object and publishes
 * it through the slot's reference. ShutDown finalises the control-link modules while the stack is
 * still whole, then frees it entry by entry.
 */
#include "Platform/OvModuleLoader.h"

#include "Common/EkClasses.h"
#include "Platform/OvModuleStubs.h"
#include "Platform/OvSplash.h"

#include <QDebug>
#include <QWidget>
#include <array>

bool MachineLoaderActive = true;

namespace
{

std::array<TLoaderSlot, size_t(TLoaderStep::Count)> &Slots()
{
    // Built on first use, so slots can be filled even during another unit's static initialisation.
    static std::array<TLoaderSlot, size_t(TLoaderStep::Count)> slots;
    return slots;
}

std::function<void(const QString &)> &Trace()
{
    static std::function<void(const QString &)> trace;
    return trace;
}

TdmBasicLoader *gLoader = nullptr;

} // namespace

bool IsEditionStep(TLoaderStep Step)
{
    return Step == TLoaderStep::MachineModule || Step == TLoaderStep::OpcModule
        || Step == TLoaderStep::JoblistForm || Step == TLoaderStep::EditorForm
        || Step == TLoaderStep::ManualForm;
}

const TLoaderSlot &LoaderSlot(TLoaderStep Step)
{
    return Slots()[size_t(Step)];
}

void SetLoaderSlot(TLoaderStep Step, TLoaderSlot Slot)
{
    TLoaderSlot &target = Slots()[size_t(Step)];
    // A fixed step is simply overwritten, which is how a real module replaces its stub; the last
    // one set before the modules are created wins. An edition step has to be cleared first.
    if (IsEditionStep(Step))
        EK_ASSERT(target.IsEmpty() && !(target.Ref && *target.Ref));
    target = std::move(Slot);
}

void ClearLoaderSlot(TLoaderStep Step)
{
    Slots()[size_t(Step)] = TLoaderSlot {};
}

void SetLoaderTrace(std::function<void(const QString &)> Trace_)
{
    Trace() = std::move(Trace_);
}

void LoaderTrace(const QString &Text)
{
    if (Trace())
        Trace()(Text);
}

// --- TdmBasicLoader ----------------------------------------------------------------------

TdmBasicLoader::TdmBasicLoader(QObject *AOwner)
    : QObject(AOwner)
{
    EK_ASSERT_MSG(!gLoader,
        QStringLiteral("Error creating %1 - only one instance allowed")
            .arg(QLatin1String(metaObject()->className())));
    gLoader = this;
    setObjectName(QStringLiteral("dmBasicLoader"));
}

TdmBasicLoader::~TdmBasicLoader()
{
    // What a failed shutdown left behind: its errors can no longer be raised.
    while (!FLoader.empty())
        FreeModule(false);
    if (gLoader == this)
        gLoader = nullptr;
    else
        qCritical().noquote() << QStringLiteral("Error destroying %1 - invalid instance")
                                     .arg(QLatin1String(metaObject()->className()));
}

TdmBasicLoader *TdmBasicLoader::Loader()
{
    return gLoader;
}

void TdmBasicLoader::StartUp()
{
    CreateModules();
    AfterCreateModules();
    BeforeStartUpEnd();
    StartUpEnd();
    if (dmSplash)
        dmSplash->StartUpFinished();
}

void TdmBasicLoader::ShutDown()
{
    if (dmSplash)
        dmSplash->ShutDownBegin();
    BeforeShutDown();
    ShutDownModules();
    FreeModules();
}

QObject *TdmBasicLoader::CreateModule(const TLoaderSlot &Slot)
{
    EK_ASSERT(!Slot.IsEmpty());
    std::unique_ptr<QObject> component = Slot.Creator();
    QObject *result = component.get();
    // When Creator throws, nothing is kept and the reference is untouched. While it runs the
    // reference is not yet set, so a constructor cannot reach its own module through it.
    FLoader.push_back(TEntry { std::move(component), Slot.ClassName, Slot.Ref });
    if (Slot.Ref)
        *Slot.Ref = result;
    return result;
}

void TdmBasicLoader::AddModule(std::unique_ptr<QObject> Component, const QString &ClassName)
{
    FLoader.push_back(TEntry { std::move(Component), ClassName, nullptr });
}

void TdmBasicLoader::FreeModules()
{
    while (!FLoader.empty())
        FreeModule(true);
}

// Both callers make sure FLoader is not empty. With Checked set, a throwing BeforeDestruction
// leaves its entry on the stack, so the loader's destructor calls it a second time and the module
// must bear that. With Checked false the error is logged and the freeing goes on.
void TdmBasicLoader::FreeModule(bool Checked)
{
    TEntry &last = FLoader.back();
    const QString name
        = last.Component->objectName().isEmpty() ? last.ClassName : last.Component->objectName();
    LoaderTrace(QStringLiteral("free ") + last.ClassName);
    if (auto *module = dynamic_cast<ILoaderModuleDestruction *>(last.Component.get())) {
        try {
            module->BeforeDestruction();
        } catch (...) {
            if (Checked)
                throw Exception(QStringLiteral("error destroying %1").arg(name));
            qWarning().noquote() << QStringLiteral("error destroying %1").arg(name);
        }
    }
    // Taking the entry off the stack and clearing the reference first keeps the dying object from
    // being found through Modules() or its instance variable.
    TEntry entry = std::move(last);
    FLoader.pop_back();
    if (entry.Ref)
        *entry.Ref = nullptr;
    entry.Component.reset();
}

QList<QObject *> TdmBasicLoader::Modules() const
{
    QList<QObject *> result;
    for (const TEntry &entry : FLoader)
        result.append(entry.Component.get());
    return result;
}

QList<QPair<QObject *, QString>> TdmBasicLoader::Entries() const
{
    QList<QPair<QObject *, QString>> result;
    for (const TEntry &entry : FLoader)
        result.append({ entry.Component.get(), entry.ClassName });
    return result;
}

QObject *TdmBasicLoader::MainForm() const
{
    // JoblistForm (step 22) comes before EditorForm (step 23), so with an edition's job list that
    // form is the main window, and without one the editor form is.
    for (const TEntry &entry : FLoader)
        if (entry.Component->isWidgetType())
            return entry.Component.get();
    return nullptr;
}

// --- TdmLoader -----------------------------------------------------------------------------

TdmLoader::TdmLoader(QObject *AOwner)
    : TdmBasicLoader(AOwner)
{
    setObjectName(QStringLiteral("dmLoader"));
}

void TdmLoader::CreateModules()
{
    TdmBasicLoader::CreateModules();
    // Runs steps 0 to 24. DefaultEditorForm, step 25, lies outside the loop and is created only in
    // place of an empty EditorForm, thus still before ManualForm.
    for (int step = 0; step <= int(TLoaderStep::ManualForm); ++step) {
        const auto current = TLoaderStep(step);
        const TLoaderSlot &slot = LoaderSlot(current);
        if (current == TLoaderStep::EditorForm && slot.IsEmpty()) {
            CreateModule(LoaderSlot(TLoaderStep::DefaultEditorForm));
            continue;
        }
        if (slot.IsEmpty()) {
            EK_ASSERT(IsEditionStep(current)); // every fixed step has its class
            continue;
        }
        CreateModule(slot);
    }
    // The links start only when the last form exists; ShutDownModules takes the same three steps
    // backwards.
    for (TLoaderStep step :
        { TLoaderStep::SinumerikOPC, TLoaderStep::ConsoleOPC, TLoaderStep::OpcModule })
        if (TdmBasicModuleStub *module = ControlLinkModule(step))
            module->Initialize();
}

void TdmLoader::ShutDownModules()
{
    for (TLoaderStep step :
        { TLoaderStep::OpcModule, TLoaderStep::ConsoleOPC, TLoaderStep::SinumerikOPC })
        if (TdmBasicModuleStub *module = ControlLinkModule(step))
            module->Finalize();
}

TdmBasicModuleStub *TdmLoader::ControlLinkModule(TLoaderStep Step) const
{
    const QString &className = LoaderSlot(Step).ClassName;
    if (className.isEmpty())
        return nullptr;
    // The search goes by the slot's class name, since a slot may have no reference. A module not
    // derived from TdmBasicModuleStub gives null and is then neither initialised nor finalised.
    for (const auto &[component, name] : Entries())
        if (name == className)
            return qobject_cast<TdmBasicModuleStub *>(component);
    return nullptr;
}
