#pragma once
// XML documents from files read into a DOM tree (palettes, cut lists). QDomDocument
// builds its tree by recursion and takes time growing with the square of the nesting
// (a hundred thousand levels took minutes), so the nesting is measured first with a
// stream reader and a document nested deeper than real ones come near is refused.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// The deepest nesting of elements read, as the workpiece documents' XML reader allows.
inline constexpr int cMaxDomDepth = 1000;

// Reads Bytes into Document. Raises Exception naming Source, the line and the column when
// the text is not well-formed XML or nests elements deeper than cMaxDomDepth.
void ReadDomDocument(const QByteArray &Bytes, const QString &Source, QDomDocument &Document);
