// An NC program as the simulator receives it: split into lines at CR LF, LF or CR and
// translated into the script its compiler runs. Errors are the parser's list, never a
// crash.

#include "Common/EkCodePage.h"
#include "FuzzSupport.h"
#include "Simulation/OvSinumerikDINParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    RunRefusingQuietly([&] {
        const QStringList program = SplitTextLines(DecodeAnsiText(FuzzBytes(Data, Size)));
        TSinumerikDINParser parser;
        QStringList script;
        parser.Parse(program, script);
        // Every line up to the first error is translated, one script line per NC line.
        EK_ASSERT_MSG(!parser.Errors().isEmpty() || script.size() == program.size(),
                      "script lines differ from NC lines");
    });
    return 0;
}
