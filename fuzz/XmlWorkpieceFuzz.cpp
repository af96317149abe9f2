// An XML workpiece document (".OvLdx") read into a workpiece, evaluated and written
// again as XML.

#include "FuzzSupport.h"
#include "ImportExport/XML/OvItemVisitorXml.h"
#include "ImportExport/XML/OvXmlImport.h"
#include "ItemTypes/OvItemTypes.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const bool registered = [] {
        RegisterOvItemTypes();
        return true;
    }();
    (void)registered;
    RunRefusingQuietly([&] {
        QBuffer in;
        in.setData(FuzzBytes(Data, Size));
        in.open(QIODevice::ReadOnly);
        TXmlPanelLoader loader;
        const std::unique_ptr<TItemPlatte> board = loader.LoadFromDevice(in, QStringLiteral("fuzz.OvLdx"));
        if (!board)
            return;
        board->EvaluateAll(false);
        TItemVisitorXml writer(-1);
        writer.VisitItem(board.get());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        writer.SaveToDevice(out);
    });
    return 0;
}
