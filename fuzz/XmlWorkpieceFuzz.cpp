// An XML workpiece document (".OvLdx") read into a workpiece, evaluated, walked as
// generation walks it (the bores of its rows, the elements of its contours) and written
// again as XML. Where the fast reader takes the text, its tree must equal the general
// reader's, and where the fast writer takes that tree, its bytes the stream writer's.

#include "FuzzSupport.h"
#include "ImportExport/XML/OvItemVisitorXml.h"
#include "ImportExport/XML/OvXmlFastScan.h"
#include "ImportExport/XML/OvXmlImport.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvItemVisitorTypes.h"

#include <QBuffer>

#include <cstdlib>

namespace
{

bool FuzzSameXmlTree(const TXmlNode &A, const TXmlNode &B)
{
    if (A.Name != B.Name || A.Text != B.Text || A.Attrs != B.Attrs || A.Children.size() != B.Children.size())
        return false;
    for (size_t i = 0; i < A.Children.size(); ++i)
        if (!FuzzSameXmlTree(*A.Children[i], *B.Children[i]))
            return false;
    return true;
}

void FuzzCompareXmlReaders(const QByteArray &Bytes)
{
    const std::unique_ptr<TXmlNode> fast = TryReadXmlTreeFast(Bytes);
    if (!fast)
        return;
    QBuffer in;
    in.setData(Bytes);
    in.open(QIODevice::ReadOnly);
    std::unique_ptr<TXmlNode> general;
    try {
        general = ReadXmlTreeGeneral(in, QStringLiteral("fuzz.OvLdx"));
    } catch (const Exception &) {
    }
    // Accepting what the general reader refuses, or reading it otherwise, is a fault.
    if (!general || !FuzzSameXmlTree(*fast, *general))
        std::abort();
    // So is writing the tree otherwise than the stream writer.
    QByteArray written;
    if (TryWriteXmlTreeFast(*fast, written)) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        WriteXmlTreeGeneral(*fast, out);
        if (out.data() != written)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const bool registered = [] {
        RegisterOvItemTypes();
        return true;
    }();
    (void)registered;
    FuzzCompareXmlReaders(FuzzBytes(Data, Size));
    RunRefusingQuietly([&] {
        QBuffer in;
        in.setData(FuzzBytes(Data, Size));
        in.open(QIODevice::ReadOnly);
        TXmlPanelLoader loader;
        const std::unique_ptr<TItemPlatte> board = loader.LoadFromDevice(in, QStringLiteral("fuzz.OvLdx"));
        if (!board)
            return;
        board->EvaluateAll(false);
        // The geometry the items make, as generation walks it: every bore of a row.
        TItemVisitor geometry;
        geometry.VisitItem(board.get());
        TItemVisitorXml writer(-1);
        writer.VisitItem(board.get());
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        writer.SaveToDevice(out);
    });
    return 0;
}
