#pragma once
// A component as an XML element: the binary component stream converted value by value
// into "object", "prop" and "item" elements, and back. Palettes and the tool and
// configuration files keep their objects in this form inside their own XML files.

#include <QByteArray>
#include <QDomElement>
#include <memory>

class QObject;

class TXmlStreamer
{
public:
    // Writes the component into `target`, which becomes its "object" element.
    static void ComponentToNode(QObject &component, QDomElement &target);
    // Fills `component` from an "object" element.
    static void ComponentFromNode(QObject &component, const QDomElement &source);
    // Creates the component of the streamed class from an "object" element.
    static std::unique_ptr<QObject> ComponentFromNode(const QDomElement &source);
    // A binary component stream or its text form into `target`; other content raises
    // EStreamError("Invalid stream format").
    static void StreamToNode(const QByteArray &input, QDomElement &target);
    // The binary stream of an "object" element, or its text form.
    static QByteArray NodeToStream(const QDomElement &source, bool asText = false);
};
