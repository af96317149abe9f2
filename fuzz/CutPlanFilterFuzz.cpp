// A cut plan (".xpln") opened through the document filter: its sheets become workpiece
// documents written beside it.

#include "FuzzSupport.h"

#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "Nesting/OvCutPlanImportFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const bool ready = [] {
        RegisterOvItemTypes();
        InstallSimpleVariablesFactory();
        return true;
    }();
    (void)ready;
    RunRefusingQuietly([&] {
        TCutPlanImportFilter filter;
        QStringList loaded;
        filter.ImportFiles(FuzzInputFile(FuzzBytes(Data, Size), QStringLiteral("plan.xpln")), loaded);
    });
    return 0;
}
