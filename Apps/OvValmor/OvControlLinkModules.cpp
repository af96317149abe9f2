#include "OvControlLinkModules.h"

#include "Common/EkInifilesExt.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/Sinumerik/DConsoleOPC.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace
{

void ReportLinkError(const QString &Text)
{
    std::fprintf(stderr, "OvValmor: %s\n", Text.toLocal8Bit().constData());
}

// Holds one real module in a loader step, traced with the module's class name, and
// publishes it in its instance variable while it exists.
template <class T> class TLinkModuleHolder : public TdmStubModule
{
public:
    TLinkModuleHolder(const char *Component, const char *ClassName, T *&Instance, std::unique_ptr<T> Module)
        : TdmStubModule(QString::fromLatin1(Component), ClassName)
        , FInstance(Instance)
        , FModule(std::move(Module))
    {
        FInstance = FModule.get();
    }
    ~TLinkModuleHolder() override { FInstance = nullptr; }

private:
    T *&FInstance;
    std::unique_ptr<T> FModule;
};

// The same for a switchable module: the loader's switching reaches the real module.
template <class T> class TSwitchedLinkModuleHolder : public TdmBasicModuleStub
{
public:
    TSwitchedLinkModuleHolder(const char *Component, const char *ClassName, T *&Instance, std::unique_ptr<T> Module)
        : TdmBasicModuleStub(QString::fromLatin1(Component), ClassName)
        , FInstance(Instance)
        , FModule(std::move(Module))
    {
        FInstance = FModule.get();
        FModule->OnError = ReportLinkError;
    }
    ~TSwitchedLinkModuleHolder() override
    {
        // The module switches itself off while the instance variable still names it.
        FModule.reset();
        FInstance = nullptr;
    }
    void Initialize() override
    {
        LoaderTrace(QStringLiteral("initialize ") + ClassName());
        FModule->Initialize();
    }
    void Finalize() override
    {
        LoaderTrace(QStringLiteral("finalize ") + ClassName());
        FModule->Finalize();
    }

private:
    T *&FInstance;
    std::unique_ptr<T> FModule;
};

} // namespace

QString ControlLinkSettingsFile(const QString &ProgramFile)
{
    const QFileInfo info(ProgramFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".OPC"));
}

bool RegisterControlLinkModules(const QString &SettingsFile, std::optional<QDBusConnection> Connection)
{
    // A missing file reads as empty: every module disabled.
    const TMemIniFile ini(SettingsFile);
    const TSinumerikOpcSettings sinumerik = TSinumerikOpcSettings::Read(ini);
    const TConsoleOpcSettings consoles = TConsoleOpcSettings::Read(ini);

    SetLoaderSlot(TLoaderStep::AxisData,
        TLoaderSlot { QStringLiteral("TdmAxisData"), [] {
                         return std::unique_ptr<QObject>(new TLinkModuleHolder<TdmAxisData>(
                             "dmAxisData", "TdmAxisData", dmAxisData, std::make_unique<TdmAxisData>()));
                     },
            nullptr });
    SetLoaderSlot(TLoaderStep::Sinumerik,
        TLoaderSlot { QStringLiteral("TdmSinumerik"), [] {
                         return std::unique_ptr<QObject>(new TLinkModuleHolder<TdmSinumerik>(
                             "dmSinumerik", "TdmSinumerik", dmSinumerik, std::make_unique<TdmSinumerik>()));
                     },
            nullptr });
    SetLoaderSlot(TLoaderStep::SinumerikOPC,
        TLoaderSlot { QStringLiteral("TdmSinumerikOPC"), [sinumerik, Connection] {
                         // Axis data and machine state come earlier in the loader's order.
                         return std::unique_ptr<QObject>(new TSwitchedLinkModuleHolder<TdmSinumerikOPC>(
                             "dmSinumerikOPC", "TdmSinumerikOPC", dmSinumerikOPC,
                             std::make_unique<TdmSinumerikOPC>(sinumerik, *dmSinumerik, *dmAxisData, Connection)));
                     },
            nullptr });
    SetLoaderSlot(TLoaderStep::ConsoleOPC,
        TLoaderSlot { QStringLiteral("TdmConsoleOPC"), [consoles, Connection] {
                         return std::unique_ptr<QObject>(new TSwitchedLinkModuleHolder<TdmConsoleOPC>(
                             "dmConsoleOPC", "TdmConsoleOPC", dmConsoleOPC, std::make_unique<TdmConsoleOPC>(consoles, Connection)));
                     },
            nullptr });
    return sinumerik.Client.Enabled;
}
