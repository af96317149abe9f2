// A cut-list CSV and a stock CSV in any encoding the readers accept: read, and the part
// list written back.

#include "FuzzSupport.h"
#include "Nesting/OvCutListFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray bytes = FuzzBytes(Data, Size);
    RunRefusingQuietly([&] {
        const QString name = FuzzInputFile(bytes, QStringLiteral("parts.csv"));
        const std::unique_ptr<TCutPartList> parts = LoadCutPartListFromCsv(name);
        SaveCutPartListToCsv(*parts, FuzzInputFile(QByteArray(), QStringLiteral("out.csv")));
    });
    RunRefusingQuietly([&] {
        const QString name = FuzzInputFile(bytes, QStringLiteral("stock.csv"));
        TCutStockList stock;
        LoadCutStockListFromCsv(stock, name);
    });
    return 0;
}
