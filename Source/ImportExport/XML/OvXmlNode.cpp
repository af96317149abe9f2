#include "ImportExport/XML/OvXmlNode.h"

#include "Common/EkCommon.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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

std::unique_ptr<TXmlNode> ReadXmlTree(QIODevice &Device, const QString &Name)
{
    QXmlStreamReader r(&Device);
    // Element and attribute names are matched as written; "xmlns" is an attribute here.
    r.setNamespaceProcessing(false);
    std::unique_ptr<TXmlNode> root;
    std::vector<TXmlNode *> stack;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            TXmlNode *n = nullptr;
            if (stack.empty()) {
                root = std::make_unique<TXmlNode>(r.name().toString());
                n = root.get();
            } else {
                n = stack.back()->AddChild(r.name().toString());
            }
            for (const QXmlStreamAttribute &a : r.attributes())
                n->Attrs.emplace_back(a.qualifiedName().toString(), a.value().toString());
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
