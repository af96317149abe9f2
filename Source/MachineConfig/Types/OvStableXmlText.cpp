/*
 * Writes a DOM document as text whose layout depends only on its content, so equal documents give
 * equal text. A recursive walk indents two spaces per level, sorts the attributes of each element
 * into a fixed order and escapes texts by where they stand. StableXmlText puts the declaration in
 * front, and StableXmlUtf16Bytes encodes the result.
 */
#include "MachineConfig/Types/OvStableXmlText.h"

#include "Common/EkCodePage.h"

#include <QDomNamedNodeMap>
#include <algorithm>
#include <vector>

namespace
{
// Attributes the component streaming writes, in the order a reader expects to see
// them; any other attribute follows these, by name.
int StableXmlAttributeRank(const QString &Name)
{
    static const char *const order[] = { "class", "name", "type", "flags", "count" };
    for (int i = 0; i < int(std::size(order)); ++i)
        if (Name == QLatin1String(order[i]))
            return i;
    // Unlisted names share the rank after the last listed one, so the sort falls back to comparing
    // names.
    return int(std::size(order));
}

// Quotes, line feeds and tabs are escaped only in attributes: there a raw quote would end the
// value, and a parser would turn a raw line feed or tab into a space.
QString StableXmlEscaped(const QString &Text, bool Attribute)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        case '&': result += QLatin1String("&amp;"); break;
        case '"': result += Attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        // Escaped in both places, because XML parsers normalise a raw carriage return to a line
        // feed.
        case '\r': result += QLatin1String("&#xd;"); break;
        case '\n': result += Attribute ? QLatin1String("&#xa;") : QLatin1String("\n"); break;
        case '\t': result += Attribute ? QLatin1String("&#x9;") : QLatin1String("\t"); break;
        default: result += c;
        }
    }
    return result;
}

void StableXmlWriteNode(const QDomNode &Node, int Depth, QString &Out)
{
    const QString indent(2 * Depth, QLatin1Char(' '));
    // QDomCDATASection derives from QDomText, so it has to be excluded here; its content must go
    // out unescaped in the next branch.
    if (Node.isText() && !Node.isCDATASection()) {
        Out += indent + StableXmlEscaped(Node.nodeValue(), false) + QLatin1Char('\n');
        return;
    }
    if (Node.isCDATASection()) {
        Out += indent + QStringLiteral("<![CDATA[") + Node.nodeValue() + QStringLiteral("]]>\n");
        return;
    }
    if (Node.isComment()) {
        Out += indent + QStringLiteral("<!--") + Node.nodeValue() + QStringLiteral("-->\n");
        return;
    }
    // A parsed XML declaration is a processing instruction in the DOM and ends here, so it does
    // not appear twice.
    if (!Node.isElement())
        return; // the declaration is written by the caller
    const QDomElement element = Node.toElement();
    Out += indent + QLatin1Char('<') + element.tagName();
    const QDomNamedNodeMap map = element.attributes();
    std::vector<QDomAttr> attributes;
    for (int i = 0; i < map.count(); ++i)
        attributes.push_back(map.item(i).toAttr());
    // The DOM's attribute map has no dependable order. Ranking first and then comparing names
    // gives a complete order: id, count, class, flags become class, flags, count, id.
    std::sort(attributes.begin(), attributes.end(), [](const QDomAttr &A, const QDomAttr &B) {
        const int rankA = StableXmlAttributeRank(A.name());
        const int rankB = StableXmlAttributeRank(B.name());
        return rankA != rankB ? rankA < rankB : A.name() < B.name();
    });
    for (const QDomAttr &attribute : attributes)
        Out += QLatin1Char(' ') + attribute.name() + QStringLiteral("=\"")
            + StableXmlEscaped(attribute.value(), true) + QLatin1Char('"');
    const QDomNodeList children = element.childNodes();
    if (children.isEmpty()) {
        Out += QStringLiteral("/>\n");
        return;
    }
    // Text alone stays on the element's line.
    if (children.count() == 1 && children.at(0).isText() && !children.at(0).isCDATASection()) {
        Out += QLatin1Char('>') + StableXmlEscaped(children.at(0).nodeValue(), false) + QStringLiteral("</")
            + element.tagName() + QStringLiteral(">\n");
        return;
    }
    // With several children, or a single one that is not plain text, each child starts on its own
    // line one level deeper, text pieces included.
    Out += QStringLiteral(">\n");
    for (int i = 0; i < children.count(); ++i)
        StableXmlWriteNode(children.at(i), Depth + 1, Out);
    Out += indent + QStringLiteral("</") + element.tagName() + QStringLiteral(">\n");
}
} // namespace

QString StableXmlText(const QDomDocument &Document, const QString &Encoding)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(Encoding);
    const QDomNodeList children = Document.childNodes();
    for (int i = 0; i < children.count(); ++i)
        StableXmlWriteNode(children.at(i), 0, text);
    return text;
}

QByteArray StableXmlUtf16Bytes(const QDomDocument &Document)
{
    // The declared encoding name and the byte encoding belong together; change one only with the
    // other.
    return EncodeText(StableXmlText(Document, QStringLiteral("UTF-16")), TTextEncoding::Utf16LE);
}
