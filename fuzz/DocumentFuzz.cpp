// The workpiece document as a file in any header form (plain, compressed and
// enciphered, with a skip header, old and headerless): every item is read, evaluated
// and written back.

#include "FuzzSupport.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/OvDocumentReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    // External groups resolve their names against the document's (private) folder.
    static const QString name = FuzzInputFile({}, QStringLiteral("document.ldf"));
    RunRefusingQuietly([&] {
        TEvaluatedDocumentReader reader(FuzzBytes(Data, Size), name);
        reader.ForEachItem([](TItemBase &Item) {
            TStreamer out;
            out.CreateMemory();
            out.WriteItem(&Item);
        });
    });
    return 0;
}
