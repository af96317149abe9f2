// A DXF file read through the reader's entry point and turned into a contour (blocks
// expanded, polylines and ellipses exploded).

#include "FuzzSupport.h"
#include "Geometry/OvDXFFileSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    RunRefusingQuietly([&] {
        LoadDxfKontur(FuzzInputFile(FuzzBytes(Data, Size), QStringLiteral("drawing.dxf")));
    });
    return 0;
}
