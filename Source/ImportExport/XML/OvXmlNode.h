#pragma once
// A small element tree: what the XML workpiece writer builds before it writes the file,
// and what the reader reads the file into (so that it can look children up by name).

#include <QByteArrayView>
#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;

class TXmlNode
{
public:
    explicit TXmlNode(QString AName)
        : Name(std::move(AName))
    {
    }

    TXmlNode *AddChild(const QString &AName)
    {
        Children.push_back(std::make_unique<TXmlNode>(AName));
        return Children.back().get();
    }
    // The first child of that name; null when none.
    TXmlNode *Child(const QString &AName) const;
    void SetAttr(const QString &AName, const QString &Value);
    // Null when missing.
    const QString *Attr(const QString &AName) const;

    QString Name;
    QString Text;
    // The line of the element's start tag in the file read (its end, as the XML reader
    // counts); 0 for a tree built in memory.
    int Line = 0;
    std::vector<std::pair<QString, QString>> Attrs;
    std::vector<std::unique_ptr<TXmlNode>> Children;
};

// Writes Root as a UTF-8 document with its declaration, every level indented by two blanks.
// Trees of plain elements with text or children take a fast path that writes the same
// bytes as the stream writer; the rest goes to the stream writer.
void WriteXmlTree(const TXmlNode &Root, QIODevice &Device);
// The fast path alone: false (and Bytes unchanged) for a tree it leaves to the stream writer.
bool TryWriteXmlTreeFast(const TXmlNode &Root, QByteArray &Bytes);
// The stream writer alone (QXmlStreamWriter): what the fast path must equal.
void WriteXmlTreeGeneral(const TXmlNode &Root, QIODevice &Device);
// Elements nested deeper than this are refused: the tree and what is built from it are
// walked recursively, and no real document comes near.
inline constexpr int cMaxXmlDepth = 1000;
// Reads a document; raises Exception naming Name, the line and the column when the text
// is not well-formed XML or nests elements deeper than cMaxXmlDepth. Plain UTF-8 documents take a fast path; anything else the
// general reader.
std::unique_ptr<TXmlNode> ReadXmlTree(QIODevice &Device, const QString &Name);
std::unique_ptr<TXmlNode> ReadXmlTree(QByteArrayView Bytes, const QString &Name);
// The general reader alone (QXmlStreamReader): what the fast path must equal.
std::unique_ptr<TXmlNode> ReadXmlTreeGeneral(QIODevice &Device, const QString &Name);
