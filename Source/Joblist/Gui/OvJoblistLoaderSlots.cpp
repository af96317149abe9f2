/*
 * Builds one loader slot per periphery module and hands it to the module loader. Each slot holds a
 * function that constructs its module, publishes its address in the matching global pointer and
 * returns ownership to the caller. When the module is destroyed, its Qt signal clears that pointer
 * again.
 */
#include "Joblist/Gui/OvJoblistLoaderSlots.h"

#include "Joblist/Gui/OvBarcodeModules.h"
#include "Joblist/Gui/OvConsoleFrontModule.h"
#include "Joblist/Gui/OvLaserModules.h"
#include "Platform/OvModuleLoader.h"

// These pointers own nothing; the slot's creation function sets them and the module's destruction
// resets them.
TdmConsoleFrontModule *dmConsoleFrontModule = nullptr;
TdmLaserControlModule *dmLaserControlModule = nullptr;
TdmBarcodeModule *dmBarcodeModule = nullptr;
TdmBarcodeSerialModule *dmBarcodeSerialModule = nullptr;
TdmBarcodeHandlerModule *dmBarcodeHandlerModule = nullptr;
TdmMrBeamSupportModule *dmMrBeamSupportModule = nullptr;
TdmZLaserSupportModule *dmZLaserSupportModule = nullptr;

namespace
{
// A module in its step: the instance variable follows it, and its creation and
// destruction are traced like the stand-ins'.
template <class T> TLoaderSlot JoblistTracedSlot(const QString &ClassName, T **Ref)
{
    return TLoaderSlot { ClassName,
        [ClassName, Ref]() -> std::unique_ptr<QObject> {
            // The pointer is set only after the constructor returns, so code running inside it
            // still reads null.
            auto module = std::make_unique<T>();
            *Ref = module.get();
            // QObject's destructor emits this after T's own destructor has run, so the pointer is
            // still set while T cleans up.
            QObject::connect(module.get(), &QObject::destroyed, [ClassName, Ref] {
                *Ref = nullptr;
                LoaderTrace(QStringLiteral("destroy ") + ClassName);
            });
            LoaderTrace(QStringLiteral("create ") + ClassName);
            return module;
        },
        nullptr };
}
} // namespace

void RegisterJoblistPeripheryModules()
{
    // The trace names stay those of the stand-ins.
    SetLoaderSlot(TLoaderStep::ConsoleModule,
        JoblistTracedSlot<TdmConsoleFrontModule>(QStringLiteral("TdmConsoleModule"), &dmConsoleFrontModule));
    SetLoaderSlot(TLoaderStep::LaserControl,
        JoblistTracedSlot<TdmLaserControlModule>(QStringLiteral("TdmLaserControl"), &dmLaserControlModule));
    // This one traces "create TdmBarcode" and "destroy TdmBarcode", although the class is
    // TdmBarcodeModule.
    SetLoaderSlot(TLoaderStep::Barcode, JoblistTracedSlot<TdmBarcodeModule>(QStringLiteral("TdmBarcode"), &dmBarcodeModule));
    SetLoaderSlot(TLoaderStep::BarcodeSerial,
        JoblistTracedSlot<TdmBarcodeSerialModule>(QStringLiteral("TDMBarcodeSerial"), &dmBarcodeSerialModule));
    SetLoaderSlot(TLoaderStep::BarcodeHandler,
        JoblistTracedSlot<TdmBarcodeHandlerModule>(QStringLiteral("TDMBarcodeHandler"), &dmBarcodeHandlerModule));
    SetLoaderSlot(TLoaderStep::MrBeamSupport,
        JoblistTracedSlot<TdmMrBeamSupportModule>(QStringLiteral("TdmMrBeamSupport"), &dmMrBeamSupportModule));
    SetLoaderSlot(TLoaderStep::ZLaserSupport,
        JoblistTracedSlot<TdmZLaserSupportModule>(QStringLiteral("TdmZLaserSupport"), &dmZLaserSupportModule));
}
