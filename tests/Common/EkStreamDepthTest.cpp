// Every reader of the component stream in its three forms (binary, text, XML) refuses
// nesting past one bound with a clear error, instead of ending on its stack: a few bytes
// per level ("(" or "object") let a small file ask for any depth. Nesting within the
// bound still reads.

#include "Common/EkStreamBinary.h"
#include "Common/EkStreamText.h"
#include "Common/XmlStreamer.h"

#include "EkComponentStreamTest.h"

#include <QDomDocument>
#include <functional>
#include <gtest/gtest.h>

namespace
{

constexpr int cFarTooDeep = 100000; // enough to end any stack without a bound
constexpr int cReal = 30; // deeper than any real machine file

// Text form: a property whose value is Depth nested lists.
QByteArray TextLists(int Depth)
{
    return "object C1: TTestComponent\r\n  Lines = " + QByteArray(Depth, '(') + QByteArray(Depth, ')')
        + "\r\nend\r\n";
}

// Text form: Depth child objects, each inside the one before.
QByteArray TextObjects(int Depth)
{
    QByteArray text = "object C1: TTestComponent\r\n";
    for (int i = 0; i < Depth; ++i)
        text += "object TTestChild\r\n";
    for (int i = 0; i <= Depth; ++i)
        text += "end\r\n";
    return text;
}

// Text form: collections inside collection items (the text form does not know the class).
QByteArray TextCollections(int Depth)
{
    QByteArray text = "object C1: TTestComponent\r\n";
    for (int i = 0; i < Depth; ++i)
        text += "Items = <item\r\n";
    text += "Value = 1\r\n";
    for (int i = 0; i < Depth; ++i)
        text += "end>\r\n";
    return text + "end\r\n";
}

// Binary form: a property whose value is Depth nested lists.
QByteArray BinaryLists(int Depth)
{
    QByteArray data;
    TEkBinaryWriter out(data);
    out.WriteBytes(QByteArray(cFilerSignature, 4));
    out.WriteShortString(QStringLiteral("TTestComponent"));
    out.WriteShortString(QStringLiteral("C1"));
    out.WriteShortString(QStringLiteral("Lines"));
    for (int i = 0; i < Depth; ++i)
        out.WriteListBegin();
    for (int i = 0; i < Depth; ++i)
        out.WriteListEnd();
    out.WriteListEnd(); // properties
    out.WriteListEnd(); // children
    return data;
}

// Binary form: Depth child objects, each inside the one before.
QByteArray BinaryObjects(int Depth)
{
    QByteArray data;
    TEkBinaryWriter out(data);
    out.WriteBytes(QByteArray(cFilerSignature, 4));
    for (int i = 0; i <= Depth; ++i) {
        out.WriteShortString(i == 0 ? QStringLiteral("TTestComponent") : QStringLiteral("TTestChild"));
        out.WriteShortString(QString());
        out.WriteListEnd(); // no properties
    }
    for (int i = 0; i <= Depth; ++i)
        out.WriteListEnd(); // children
    return data;
}

// XML form: Depth "object" elements, each inside the one before.
QByteArray XmlObjects(int Depth)
{
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("object"));
    parent.setAttribute(QStringLiteral("class"), QStringLiteral("TTestComponent"));
    document.appendChild(parent);
    for (int i = 0; i < Depth; ++i) {
        QDomElement child = document.createElement(QStringLiteral("object"));
        child.setAttribute(QStringLiteral("class"), QStringLiteral("TTestChild"));
        parent.appendChild(child);
        parent = child;
    }
    return TXmlStreamer::NodeToStream(document.documentElement());
}

// A stream converted into an element of a document of its own.
void StreamToXml(const QByteArray &Stream)
{
    QDomDocument document;
    QDomElement target = document.createElement(QStringLiteral("x"));
    document.appendChild(target);
    TXmlStreamer::StreamToNode(Stream, target);
}

struct TDepthCase {
    const char *Name;
    // Reads a stream nested Depth levels deep; raises the reader's error.
    std::function<void(int Depth)> Read;
};

const TDepthCase cDepthCases[] = {
    { "text form, lists", [](int Depth) { ObjectTextToBinary(TextLists(Depth)); } },
    { "text form, objects", [](int Depth) { ObjectTextToBinary(TextObjects(Depth)); } },
    { "text form, collections", [](int Depth) { ObjectTextToBinary(TextCollections(Depth)); } },
    { "binary to text, lists", [](int Depth) { ObjectBinaryToText(BinaryLists(Depth)); } },
    { "binary to text, objects", [](int Depth) { ObjectBinaryToText(BinaryObjects(Depth)); } },
    { "binary, skipping a value",
        [](int Depth) {
            const QByteArray data = BinaryLists(Depth);
            TEkBinaryReader in(data);
            in.ReadBytes(4);
            in.ReadShortString();
            in.ReadShortString();
            in.ReadShortString();
            in.SkipValue();
        } },
    { "component reader, child objects",
        [](int Depth) {
            TTestComponent target;
            ComponentFromData(BinaryObjects(Depth), target, QStringLiteral("deep.OvMDF"));
        } },
    { "component file in text form",
        [](int Depth) {
            TTestComponent target;
            ComponentFromData(TextObjects(Depth), target, QStringLiteral("deep.OvMDF"));
        } },
    { "binary to XML, lists", [](int Depth) { StreamToXml(BinaryLists(Depth)); } },
    { "binary to XML, objects", [](int Depth) { StreamToXml(BinaryObjects(Depth)); } },
    // The element tree itself is built by the caller (a palette file): past the bound,
    // not at any depth.
    { "XML to binary, objects", [](int Depth) { XmlObjects(std::min(Depth, 2 * cMaxStreamDepth)); } },
};

class StreamDepth : public ComponentStream
{
};

TEST_F(StreamDepth, EveryFormRefusesNestingPastTheBoundWithAClearError)
{
    for (const TDepthCase &c : cDepthCases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Read(cFarTooDeep);
            ADD_FAILURE() << "no error raised";
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().contains(StreamTooDeepText())) << error.Message().toStdString();
        }
    }
}

TEST_F(StreamDepth, NestingOfRealFilesStillReads)
{
    for (const TDepthCase &c : cDepthCases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Read(cReal);
        } catch (const Exception &error) {
            // Some of these streams do not fit the test class (a list where it has text
            // lines): any error but the depth's is the reader's ordinary answer.
            EXPECT_FALSE(error.Message().contains(StreamTooDeepText())) << error.Message().toStdString();
        }
    }
}

TEST_F(StreamDepth, TheErrorOfAFileNamesTheFileAndTheLine)
{
    TTestComponent target;
    try {
        ComponentFromData(TextLists(cFarTooDeep), target, QStringLiteral("deep.OvMDF"));
        FAIL() << "no error raised";
    } catch (const Exception &error) {
        // The list opening past the bound is on line 2, where the value starts.
        EXPECT_EQ(error.Message().toStdString(),
            "deep.OvMDF: Verschachtelung tiefer als 256 Ebenen in Zeile 2");
    }
}

} // namespace
