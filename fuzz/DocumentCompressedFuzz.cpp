// The body of a compressed workpiece document (reserved word, version, items): the
// input is deflated and enciphered as the writer does and then read like a file, so
// that the fuzzer reaches the items behind the compressed header.

#include "FuzzSupport.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/OvDocumentReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const QString name = FuzzInputFile({}, QStringLiteral("compressed.ldf"));
    RunRefusingQuietly([&] {
        const QByteArray file = TStreamer::FileImage(FuzzBytes(Data, Size), true);
        TEvaluatedDocumentReader reader(file, name);
        reader.ForEachItem([](TItemBase &) {});
    });
    return 0;
}
