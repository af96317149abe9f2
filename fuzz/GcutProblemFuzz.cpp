// A guillotine problem file as "ovnest gcut" reads it.

#include "FuzzSupport.h"

#include "Nesting/OvGcutProblem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TGcutProblem problem;
    QString error;
    (void)ParseGcutProblem(FuzzBytes(Data, Size), QStringLiteral("problem.txt"), problem, error);
    return 0;
}
