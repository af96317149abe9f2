// A text of the macro function language: compiled, then every function it defines
// called without and with two arguments. Small limits on call depth and loop passes
// keep legitimately long macros from reading as hangs.

#include "FuzzSupport.h"
#include "Common/EkCodePage.h"
#include "ItemTypes/EkFunctionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    RunRefusingQuietly([&] {
        TFunctionParser parser;
        parser.SetLimits(16, 100);
        parser.SetSource(SplitTextLines(DecodeWindows1252(FuzzBytes(Data, Size))));
        for (const QString &name : parser.FunctionNames()) {
            TValue result;
            RunRefusingQuietly([&] { parser.Call(name, {}, result); });
            RunRefusingQuietly([&] {
                parser.Call(name, { TValue::FromInt64(3), TValue::FromString(QStringLiteral("a")) }, result);
            });
        }
    });
    return 0;
}
