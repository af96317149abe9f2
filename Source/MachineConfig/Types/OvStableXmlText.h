#pragma once
// XML text of a DOM document whose bytes depend only on its content: QDomDocument
// writes attributes in the order of its hash table, which changes from one program run
// to the next, so a file saved twice would differ byte for byte. Here the attributes of
// an element come in a fixed order (the names of the component streaming first, then
// the rest by name); everything else is laid out as QDomDocument::toString(2) does.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// The document as text with the declaration naming Encoding ("UTF-16").
QString StableXmlText(const QDomDocument &Document, const QString &Encoding);
// The same text as UTF-16 little-endian with its byte-order mark.
QByteArray StableXmlUtf16Bytes(const QDomDocument &Document);
