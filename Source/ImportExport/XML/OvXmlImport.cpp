#include "ImportExport/XML/OvXmlImport.h"

#include "Common/OvCountLimits.h"
#include "Common/OvDomRead.h"
#include "Common/OvFileRead.h"
#include "ImportExport/XML/OvXmlDictionary.h"
#include "ImportExport/XML/OvXmlFieldIO.h"
#include "ImportExport/XML/OvXmlItemFields.h"
#include "ImportExport/XML/OvXmlNode.h"

#include <QDir>
#include <QFile>

namespace
{

// The items of a document are counted while its text is read, before its tree is built
// (every element of the tree and every item take memory: a file of 63 MB took 2 GB).
std::unique_ptr<TXmlNode> ReadWorkpieceTree(QByteArrayView Bytes, const QString &Name)
{
    static const TXmlCountBounds bounds {
        { QStringLiteral("elements"), true, cMaxDocumentItems, QStringLiteral("Elemente") } };
    ScanXmlBounds(Bytes, Name, cMaxXmlDepth, bounds);
    return ReadXmlTree(Bytes, Name);
}

} // namespace

std::unique_ptr<TItemPlatte> TXmlPanelLoader::LoadPanel(const QString &FileName)
{
    if (const QString error = CheckInputFile(FileName, cMaxDataFileSize); !error.isEmpty())
        throw Exception(error);
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Datei kann nicht geöffnet werden: %1")
                            .arg(QDir::toNativeSeparators(FileName)));
    const QString name = QDir::toNativeSeparators(FileName);
    // Read straight from the mapped file: no copy of the text.
    if (const uchar *mapped = f.size() > 0 ? f.map(0, f.size()) : nullptr) {
        const QByteArrayView bytes(reinterpret_cast<const char *>(mapped), f.size());
        std::unique_ptr<TXmlNode> root = ReadWorkpieceTree(bytes, name);
        f.unmap(const_cast<uchar *>(mapped));
        return LoadFromTree(std::move(root), name);
    }
    return LoadFromDevice(f, name);
}

std::unique_ptr<TItemPlatte> TXmlPanelLoader::LoadFromDevice(QIODevice &Device, const QString &Name)
{
    const QByteArray bytes = Device.readAll();
    return LoadFromTree(ReadWorkpieceTree(bytes, Name), Name);
}

std::unique_ptr<TItemPlatte> TXmlPanelLoader::LoadFromTree(std::unique_ptr<TXmlNode> Root, const QString &Name)
{
    std::unique_ptr<TXmlNode> root = std::move(Root);
    if (root->Name != QStringLiteral("ldffile"))
        return nullptr;
    // A document of this program that holds no workpiece (written from a damaged
    // document, say a drilling without its board) is refused naming what it holds.
    TXmlNode *workpiece = root->Child(QStringLiteral("workpiece"));
    if (!workpiece) {
        QStringList held;
        for (const auto &child : root->Children)
            if (held.size() < 5 && !held.contains(child->Name))
                held.append(QStringLiteral("<%1>").arg(child->Name));
        throw Exception(held.isEmpty()
                ? QStringLiteral("%1: kein Werkstück: <ldffile> enthält kein Element <workpiece>").arg(Name)
                : QStringLiteral("%1: kein Werkstück: <ldffile> enthält %2 statt <workpiece>")
                      .arg(Name, held.join(QStringLiteral(", "))));
    }
    try {
        std::unique_ptr<TItemBase> item = ReadItem(*workpiece);
        auto *board = dynamic_cast<TItemPlatte *>(item.get());
        if (!board)
            return nullptr;
        item.release();
        return std::unique_ptr<TItemPlatte>(board);
    } catch (const EFileChainError &) {
        throw;
    } catch (Exception &e) {
        e.SetMessage(QStringLiteral("%1: %2").arg(Name, e.Message()));
        throw;
    }
}

namespace
{
// A document that nests groups deeper than a document may is refused.
constexpr int cMaxItemDepth = cMaxItemGroupDepth;
} // namespace

std::unique_ptr<TItemBase> TXmlPanelLoader::ReadItem(TXmlNode &Node, int Depth)
{
    const QString cls = TXmlDictionary::InvTranslate(Node.Name);
    if (cls.isEmpty() || cls == QStringLiteral("TItemPolyline"))
        return nullptr;
    TItemClass c = ItemRegistry().FindItemClass(cls);
    if (!c || !c->Create)
        return nullptr;
    std::unique_ptr<TItemBase> item = c->Create(nullptr);
    TXmlFieldIO io(&Node, true, -1, &FNames);
    auto *board = dynamic_cast<TItemPlatte *>(item.get());
    auto *list = dynamic_cast<TItemBaseList *>(item.get());
    if (list && Depth > cMaxItemDepth)
        throw Exception(QStringLiteral("Gruppen tiefer als %1 Ebenen verschachtelt").arg(cMaxItemDepth));
    auto readChildren = [&] {
        if (!list)
            return;
        const TXmlNode *elements = Node.Child(QStringLiteral("elements"));
        if (!elements)
            return;
        for (const auto &child : elements->Children)
            if (std::unique_ptr<TItemBase> sub = ReadItem(*child, Depth + 1))
                list->AddElement(std::move(sub));
    };
    // Groups read their children before their own fields, so that what the fields set
    // (a loop's variable, an external group's file) finds them in place. The external
    // groups stored inside an external group wait for its file to replace them.
    if (auto *external = dynamic_cast<TItemExternalGroup *>(item.get())) {
        {
            const TStoredExternalChildren stored;
            readChildren();
        }
        XmlItemFields(io, *item);
        external->ReloadWaitingChildren();
        return item;
    }
    if (list && !board) {
        readChildren();
        XmlItemFields(io, *item);
        return item;
    }
    XmlItemFields(io, *item);
    if (board) {
        if (TXmlNode *panelNode = Node.Child(QStringLiteral("panel"))) {
            std::unique_ptr<TItemBase> panel = ReadItem(*panelNode, Depth + 1);
            if (auto *p = dynamic_cast<TItemPanel *>(panel.get())) {
                panel.release();
                board->SetPanel(std::unique_ptr<TItemPanel>(p));
            }
        }
        readChildren();
    }
    return item;
}
