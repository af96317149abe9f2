#pragma once
// A fast reader for the plain XML the workpiece writer produces: UTF-8, elements,
// attributes, text, comments, the five predefined entities and character references.
// It reads the whole text in one pass without the general machinery of a stream reader.
// Anything outside that plain form (another encoding, a document type, CDATA, names or
// characters it does not check, or a document that is not well-formed) makes it give up
// and return null; the caller then reads the text with the general reader, which also
// gives the error messages. What it returns equals what the general reader builds.

#include "ImportExport/XML/OvXmlNode.h"

#include <QByteArrayView>

#include <memory>

std::unique_ptr<TXmlNode> TryReadXmlTreeFast(QByteArrayView Bytes);
