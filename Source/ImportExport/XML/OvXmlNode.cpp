#include "ImportExport/XML/OvXmlNode.h"

#include "Common/EkCommon.h"
#include "ImportExport/XML/OvXmlFastScan.h"

#include <QBuffer>

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <unordered_map>

TXmlNode *TXmlNode::Child(const QString &AName) const
{
    for (const auto &c : Children)
        if (c->Name == AName)
            return c.get();
    return nullptr;
}

void TXmlNode::SetAttr(const QString &AName, const QString &Value)
{
    for (auto &a : Attrs)
        if (a.first == AName) {
            a.second = Value;
            return;
        }
    Attrs.emplace_back(AName, Value);
}

const QString *TXmlNode::Attr(const QString &AName) const
{
    for (const auto &a : Attrs)
        if (a.first == AName)
            return &a.second;
    return nullptr;
}

namespace
{

void WriteXmlNode(const TXmlNode &Node, QXmlStreamWriter &W)
{
    W.writeStartElement(Node.Name);
    for (const auto &[name, value] : Node.Attrs)
        W.writeAttribute(name, value);
    if (!Node.Text.isEmpty())
        W.writeCharacters(Node.Text);
    for (const auto &c : Node.Children)
        WriteXmlNode(*c, W);
    W.writeEndElement();
}

} // namespace

void WriteXmlTree(const TXmlNode &Root, QIODevice &Device)
{
    QXmlStreamWriter w(&Device);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument(QStringLiteral("1.0"));
    WriteXmlNode(Root, w);
    w.writeEndDocument();
}

namespace
{

// The few distinct element and attribute names of a document, each held once: a node
// shares its name instead of allocating a copy for every element and attribute.
class TXmlNamePool
{
public:
    QString Get(QStringView Name)
    {
        const size_t hash = qHash(Name);
        const auto [first, last] = FIndex.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (FNames[it->second] == Name)
                return FNames[it->second];
        FNames.push_back(Name.toString());
        FIndex.emplace(hash, FNames.size() - 1);
        return FNames.back();
    }

private:
    std::vector<QString> FNames;
    std::unordered_multimap<size_t, size_t> FIndex;
};

} // namespace

std::unique_ptr<TXmlNode> ReadXmlTree(QIODevice &Device, const QString &Name)
{
    const QByteArray bytes = Device.readAll();
    return ReadXmlTree(QByteArrayView(bytes), Name);
}

std::unique_ptr<TXmlNode> ReadXmlTree(QByteArrayView Bytes, const QString &Name)
{
    if (std::unique_ptr<TXmlNode> fast = TryReadXmlTreeFast(Bytes))
        return fast;
    QByteArray bytes = QByteArray::fromRawData(Bytes.data(), Bytes.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadXmlTreeGeneral(buffer, Name);
}

std::unique_ptr<TXmlNode> ReadXmlTreeGeneral(QIODevice &Device, const QString &Name)
{
    QXmlStreamReader r(&Device);
    // Element and attribute names are matched as written; "xmlns" is an attribute here.
    r.setNamespaceProcessing(false);
    std::unique_ptr<TXmlNode> root;
    std::vector<TXmlNode *> stack;
    TXmlNamePool names;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            TXmlNode *n = nullptr;
            if (stack.empty()) {
                root = std::make_unique<TXmlNode>(names.Get(r.name()));
                n = root.get();
            } else {
                n = stack.back()->AddChild(names.Get(r.name()));
            }
            const QXmlStreamAttributes attributes = r.attributes();
            n->Attrs.reserve(static_cast<size_t>(attributes.size()));
            for (const QXmlStreamAttribute &a : attributes)
                n->Attrs.emplace_back(names.Get(a.qualifiedName()), a.value().toString());
            stack.push_back(n);
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!stack.empty() && !r.isWhitespace())
                stack.back()->Text += r.text();
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        throw Exception(QStringLiteral("%1 (Zeile %2, Spalte %3): %4")
                            .arg(Name)
                            .arg(r.lineNumber())
                            .arg(r.columnNumber())
                            .arg(r.errorString()));
    if (!root)
        throw Exception(QStringLiteral("%1: kein XML-Element").arg(Name));
    return root;
}
