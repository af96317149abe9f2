// An expression of the expression language (Windows-1252 text, as documents hold it),
// evaluated against empty variable lists.

#include "FuzzSupport.h"
#include "Common/EkCodePage.h"
#include "ItemTypes/OvSimpleVariables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TSimpleVariables variables;
    TVariableList global;
    variables.PushVariables(&global, QStringLiteral("Global"));
    RunRefusingQuietly([&] {
        variables.Evaluate(nullptr, DecodeWindows1252(FuzzBytes(Data, Size)));
    });
    variables.PopVariables();
    return 0;
}
