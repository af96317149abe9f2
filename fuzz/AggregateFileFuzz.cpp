// An aggregate file (".OvAGG", binary or text form) imported into the sample machine as
// the configuration tree's import does (into the machine and into its drilling unit),
// and what was taken exported again in both forms.

#include "FuzzSupport.h"

#include "MachineConfig/Editor/OvAggregateTransfer.h"
#include "MachineConfig/Types/OvGlobalMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const bool ready = [] {
        RegisterCfgMachineFileClasses();
        return true;
    }();
    (void)ready;
    const QByteArray bytes = FuzzBytes(Data, Size);
    RunRefusingQuietly([&] { CheckAggregateStreamClasses(bytes, QStringLiteral("fuzz.OvAGG")); });
    // A fresh machine for every input, so that every input starts alike.
    const std::unique_ptr<TAbstractMachine> machine
        = LoadMachineFile(QStringLiteral(OV_SOURCE_DIR "/testdata/sample/config/Sample.OvMDF"));
    auto *root = dynamic_cast<IInterface *>(machine.get());
    if (!root)
        std::abort();
    for (const QString &into : { QString(), QStringLiteral("Bohrkopf") }) {
        IInterface *target = into.isEmpty() ? root : FindConfigObjectById(root, into);
        auto *sink = Supports<IComponentSink>(target);
        if (!sink)
            continue;
        RunRefusingQuietly([&] {
            const TAggregateImport imported
                = ImportAggregateData(bytes, QStringLiteral("fuzz.OvAGG"), sink, -1, root);
            if (imported.Item) {
                ExportAggregateData(imported.Item, false);
                ExportAggregateData(imported.Item, true);
            }
        });
    }
    return 0;
}
