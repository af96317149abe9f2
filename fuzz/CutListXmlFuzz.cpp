// A part list or cut plan file (".xprt", ".xpln"): read as both forms, then each written
// back, so that whatever the readers build can also be written.

#include "FuzzSupport.h"
#include "Nesting/OvCutListFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray bytes = FuzzBytes(Data, Size);
    RunRefusingQuietly([&] {
        const QString name = FuzzInputFile(bytes, QStringLiteral("list.xprt"));
        TCutPartList parts;
        LoadCutPartListFromFile(parts, name);
        SaveCutPartListToFile(parts, FuzzInputFile(QByteArray(), QStringLiteral("out.xprt")));
    });
    RunRefusingQuietly([&] {
        const QString name = FuzzInputFile(bytes, QStringLiteral("plan.xpln"));
        TCutSolution solution;
        LoadCutSolutionFromFile(solution, name);
        SaveCutSolutionToFile(solution, FuzzInputFile(QByteArray(), QStringLiteral("out.xpln")));
    });
    return 0;
}
