// A scanned barcode line split into its tokens, and the barcode settings file
// ("Barcode.ini") read: the same bytes serve as both.

#include "FuzzSupport.h"

#include "Common/EkCodePage.h"
#include "Joblist/OvBarcode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray bytes = FuzzBytes(Data, Size);
    for (const QString &line : SplitTextLines(DecodeAnsiText(bytes)))
        (void)ParseBarcode(line);
    RunRefusingQuietly([&] {
        (void)TBarcodeSettings::Read(FuzzInputFile(bytes, QStringLiteral("Barcode.ini")));
    });
    return 0;
}
