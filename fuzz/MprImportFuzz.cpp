// An MPR program imported into a workpiece as the document filter does, evaluated, and
// exported again as MPR.

#include "FuzzSupport.h"

#include "ImportExport/MPR/MprSupport.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvFileFilters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const bool ready = [] {
        InstallSimpleVariablesFactory();
        RegisterMprSupport();
        return true;
    }();
    (void)ready;
    RunRefusingQuietly([&] {
        QString in = FuzzInputFile(FuzzBytes(Data, Size), QStringLiteral("program.mpr"));
        ISingleImporter *importer = FileFilterList().FindSingleImporter(in);
        if (!importer)
            std::abort();
        std::unique_ptr<TItemBase> item = importer->Import(in);
        if (!item)
            return;
        item->EvaluateAll(false);
        QString out = FuzzInputFile(QByteArray(), QStringLiteral("out.mpr"));
        FileFilterList().FindExporter(out)->Export(out, item.get());
    });
    return 0;
}
