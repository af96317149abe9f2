// An MPR program file decoded as the import does (byte-order mark or Windows-1252, any
// line ends), read into the model and written back.

#include "FuzzSupport.h"
#include "Common/EkCodePage.h"
#include "ImportExport/MPR/MprItems.h"
#include "ImportExport/MPR/MprReader.h"
#include "ImportExport/MPR/MprWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    RegisterMprModelClasses();
    RunRefusingQuietly([&] {
        TMprInterfaceFactory factory;
        TMprReader reader;
        reader.SetItemFactory(&factory);
        TBaseItemPtr root =
            reader.LoadFromStrings(SplitTextLines(DecodeAnsiText(FuzzBytes(Data, Size))));
        if (root)
            TMprWriter().Write(*root);
    });
    return 0;
}
