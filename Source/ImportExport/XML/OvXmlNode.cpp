#include "ImportExport/XML/OvXmlNode.h"

#include "Common/EkCommon.h"
#include "ImportExport/XML/OvXmlFastScan.h"

#include <QBuffer>

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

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

namespace
{

struct TXmlFastWriteGiveUp {
};

// How a piece of text is written: names as they are, text and attribute values escaped
// as the stream writer escapes them (markup characters and quotes always, the blank
// controls only in attribute values).
enum class TXmlFastEscape { None, Text, Attribute };

// The document in UTF-8 pieces of about a quarter megabyte, written straight from the
// UTF-16 text: one growing buffer would be copied again and again as it grows.
class TXmlFastOut
{
public:
    static constexpr qsizetype ChunkBytes = 1 << 18;

    TXmlFastOut() { FBuffer.reserve(ChunkBytes + 4096); }

    void Ascii(std::string_view Text) { Put(Text.data(), static_cast<qsizetype>(Text.size())); }

    void Indent(int Depth)
    {
        static constexpr char blanks[] = "                                                                "
                                         "                                                                ";
        // Deeper levels than the blanks at hand are the stream writer's.
        if (2 * Depth >= static_cast<int>(sizeof blanks))
            throw TXmlFastWriteGiveUp();
        Put(blanks, 2 * Depth);
    }

    // Text as UTF-8, escaped as asked. Control characters other than the blanks and
    // broken surrogate pairs are the stream writer's to handle.
    void Put(QStringView Text, TXmlFastEscape Escape)
    {
        const qsizetype size = Text.size();
        // The most one UTF-16 unit can become: "&quot;".
        char *out = Room(6 * size);
        const char16_t *data = Text.utf16();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = data[i];
            if (c < 0x80) {
                const char *replacement = nullptr;
                if (Escape != TXmlFastEscape::None) {
                    switch (c) {
                    case '<':
                        replacement = "&lt;";
                        break;
                    case '>':
                        replacement = "&gt;";
                        break;
                    case '&':
                        replacement = "&amp;";
                        break;
                    case '"':
                        replacement = "&quot;";
                        break;
                    case '\r':
                        replacement = Escape == TXmlFastEscape::Attribute ? "&#13;" : nullptr;
                        break;
                    case '\n':
                        replacement = Escape == TXmlFastEscape::Attribute ? "&#10;" : nullptr;
                        break;
                    case '\t':
                        replacement = Escape == TXmlFastEscape::Attribute ? "&#9;" : nullptr;
                        break;
                    default:
                        if (c < 0x20)
                            throw TXmlFastWriteGiveUp();
                        break;
                    }
                } else if (c < 0x20) {
                    throw TXmlFastWriteGiveUp();
                }
                if (replacement)
                    while (*replacement)
                        *out++ = *replacement++;
                else
                    *out++ = static_cast<char>(c);
            } else if (c < 0x800) {
                *out++ = static_cast<char>(0xC0 | (c >> 6));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c)) {
                if (i + 1 >= size || !QChar::isLowSurrogate(data[i + 1]))
                    throw TXmlFastWriteGiveUp();
                const char32_t code = QChar::surrogateToUcs4(c, data[++i]);
                *out++ = static_cast<char>(0xF0 | (code >> 18));
                *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
            } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
                throw TXmlFastWriteGiveUp();
            } else {
                *out++ = static_cast<char>(0xE0 | (c >> 12));
                *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        FBuffer.resize(out - FBuffer.data());
    }

    std::vector<QByteArray> Take()
    {
        Flush();
        return std::move(FChunks);
    }

private:
    void Put(const char *Bytes, qsizetype Size)
    {
        char *out = Room(Size);
        std::memcpy(out, Bytes, static_cast<size_t>(Size));
        FBuffer.resize(out + Size - FBuffer.data());
    }

    // Space for Size more bytes at the end of the buffer; the buffer is left at its
    // full room until the writer sets the size it used.
    char *Room(qsizetype Size)
    {
        if (FBuffer.size() + Size > FBuffer.capacity()) {
            Flush();
            if (Size > FBuffer.capacity())
                FBuffer.reserve(Size);
        }
        const qsizetype used = FBuffer.size();
        FBuffer.resize(used + Size);
        return FBuffer.data() + used;
    }

    void Flush()
    {
        if (FBuffer.isEmpty())
            return;
        FChunks.push_back(FBuffer);
        FBuffer = QByteArray();
        FBuffer.reserve(ChunkBytes + 4096);
    }

    QByteArray FBuffer;
    std::vector<QByteArray> FChunks;
};

void XmlFastWriteNode(TXmlFastOut &Out, const TXmlNode &Node, int Depth)
{
    // Text beside child elements would be laid out differently: the stream writer's.
    if (!Node.Text.isEmpty() && !Node.Children.empty())
        throw TXmlFastWriteGiveUp();
    Out.Ascii("\n");
    Out.Indent(Depth);
    Out.Ascii("<");
    Out.Put(Node.Name, TXmlFastEscape::None);
    for (const auto &[name, value] : Node.Attrs) {
        Out.Ascii(" ");
        Out.Put(name, TXmlFastEscape::None);
        Out.Ascii("=\"");
        Out.Put(value, TXmlFastEscape::Attribute);
        Out.Ascii("\"");
    }
    if (Node.Text.isEmpty() && Node.Children.empty()) {
        Out.Ascii("/>");
        return;
    }
    Out.Ascii(">");
    if (!Node.Text.isEmpty()) {
        Out.Put(Node.Text, TXmlFastEscape::Text);
    } else {
        for (const auto &c : Node.Children)
            XmlFastWriteNode(Out, *c, Depth + 1);
        Out.Ascii("\n");
        Out.Indent(Depth);
    }
    Out.Ascii("</");
    Out.Put(Node.Name, TXmlFastEscape::None);
    Out.Ascii(">");
}

// The document in UTF-8 pieces; none when the tree is the stream writer's.
std::optional<std::vector<QByteArray>> XmlFastWrite(const TXmlNode &Root)
{
    TXmlFastOut out;
    out.Ascii("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    try {
        XmlFastWriteNode(out, Root, 0);
    } catch (const TXmlFastWriteGiveUp &) {
        return std::nullopt;
    }
    out.Ascii("\n");
    return out.Take();
}

} // namespace

bool TryWriteXmlTreeFast(const TXmlNode &Root, QByteArray &Bytes)
{
    const std::optional<std::vector<QByteArray>> chunks = XmlFastWrite(Root);
    if (!chunks)
        return false;
    Bytes.clear();
    for (const QByteArray &c : *chunks)
        Bytes.append(c);
    return true;
}

void WriteXmlTree(const TXmlNode &Root, QIODevice &Device)
{
    const std::optional<std::vector<QByteArray>> chunks = XmlFastWrite(Root);
    if (!chunks) {
        WriteXmlTreeGeneral(Root, Device);
        return;
    }
    for (const QByteArray &c : *chunks)
        if (Device.write(c) != c.size())
            throw Exception(Device.errorString());
}

void WriteXmlTreeGeneral(const TXmlNode &Root, QIODevice &Device)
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
            if (stack.size() >= size_t(cMaxXmlDepth))
                throw Exception(QStringLiteral("%1 (Zeile %2, Spalte %3): Elemente tiefer als %4 Ebenen verschachtelt")
                                    .arg(Name)
                                    .arg(r.lineNumber())
                                    .arg(r.columnNumber())
                                    .arg(cMaxXmlDepth));
            TXmlNode *n = nullptr;
            if (stack.empty()) {
                root = std::make_unique<TXmlNode>(names.Get(r.name()));
                n = root.get();
            } else {
                n = stack.back()->AddChild(names.Get(r.name()));
            }
            n->Line = int(std::min<qint64>(r.lineNumber(), std::numeric_limits<int>::max()));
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
