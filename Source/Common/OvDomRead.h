#pragma once
// XML documents from files read into a DOM tree (palettes, cut lists). QDomDocument
// builds its tree by recursion and takes time growing with the square of the nesting
// (a hundred thousand levels took minutes), and every element of the tree takes some
// hundred bytes (a file of 63 MB took 1.3 GB): so the text is first walked by a stream
// reader, which measures the nesting and counts the elements a bound applies to, and a
// document nested deeper or holding more than real ones come near is refused, naming the
// line, before any tree is built.

#include <QByteArray>
#include <QByteArrayView>
#include <QDomDocument>
#include <QString>

#include <vector>

// The deepest nesting of elements read, as the workpiece documents' XML reader allows.
inline constexpr int cMaxDomDepth = 1000;

// The most elements of one kind a document may hold: those named Name, with ChildrenOf
// the children of elements named Name, with GrandchildrenOf the children of those
// children (whatever their names). What names them in the message ("Teile").
struct TXmlCountBound {
    QString Name;
    bool ChildrenOf = false;
    qint64 Max = 0;
    QString What;
    bool GrandchildrenOf = false;
};

using TXmlCountBounds = std::vector<TXmlCountBound>;

// One pass of a stream reader over Bytes, linear in the text and small in memory. Raises
// Exception naming Source, the line and the column at the first element nested deeper
// than MaxDepth or beyond one of Bounds. Text that is not well-formed XML is left to the
// reader that builds the tree, which names the fault.
void ScanXmlBounds(QByteArrayView Bytes, const QString &Source, int MaxDepth, const TXmlCountBounds &Bounds = {});

// Reads Bytes into Document. Raises Exception naming Source, the line and the column when
// the text is not well-formed XML, nests elements deeper than cMaxDomDepth, or holds more
// elements than one of Bounds allows.
void ReadDomDocument(const QByteArray &Bytes, const QString &Source, QDomDocument &Document,
                     const TXmlCountBounds &Bounds = {});
