// A DIN/ISO code file (".zlv") imported as a workpiece, evaluated and written as a
// document.

#include "FuzzSupport.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/OvDinCodeSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    RunRefusingQuietly([&] {
        QString name = FuzzInputFile(FuzzBytes(Data, Size), QStringLiteral("program.zlv"));
        TDinCodeImporter importer;
        const std::unique_ptr<TItemBase> board = importer.Import(name);
        board->EvaluateAll(false);
        TStreamer out;
        out.CreateMemory();
        out.WriteItem(board.get());
    });
    return 0;
}
