#include "Common/XmlStreamer.h"

#include "EkComponentStreamTest.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace
{

class XmlStreamer : public ComponentStream
{
protected:
    QDomDocument Document;

    QDomElement NewElement()
    {
        QDomElement element = Document.createElement(QStringLiteral("x"));
        Document.appendChild(element);
        return element;
    }

    static QDomElement Prop(const QDomElement &object, const QString &name)
    {
        for (QDomElement p = object.firstChildElement(QStringLiteral("prop")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("prop")))
            if (p.attribute(QStringLiteral("name")) == name)
                return p;
        return {};
    }
};

TEST_F(XmlStreamer, ComponentSurvivesComponentXmlComponent)
{
    const auto original = MakeFull();
    QDomElement element = NewElement();
    TXmlStreamer::ComponentToNode(*original, element);

    EXPECT_EQ(element.tagName(), QStringLiteral("object"));
    EXPECT_EQ(element.attribute(QStringLiteral("class")), QStringLiteral("TTestComponent"));
    EXPECT_EQ(element.attribute(QStringLiteral("name")), QStringLiteral("Comp1"));
    EXPECT_EQ(
        Prop(element, QStringLiteral("Options")).text(), QStringLiteral("[opBold, opUnderline]"));
    EXPECT_EQ(Prop(element, QStringLiteral("Options")).attribute(QStringLiteral("type")),
        QStringLiteral("vaSet"));
    EXPECT_EQ(Prop(element, QStringLiteral("UserData")).text(), QStringLiteral("010203"));
    EXPECT_EQ(
        Prop(element, QStringLiteral("Numbers")).elementsByTagName(QStringLiteral("item")).size(),
        3);
    EXPECT_EQ(Prop(element, QStringLiteral("Items")).attribute(QStringLiteral("type")),
        QStringLiteral("vaCollection"));
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("object")).size(), 2);

    TTestComponent copy;
    TXmlStreamer::ComponentFromNode(copy, element);
    ExpectSame(*original, copy);

    // The stream written back equals the stream of the original component.
    EXPECT_EQ(TXmlStreamer::NodeToStream(element), ComponentToData(*original));
    const auto created = TXmlStreamer::ComponentFromNode(element);
    ASSERT_NE(qobject_cast<TTestComponent *>(created.get()), nullptr);
}

TEST_F(XmlStreamer, TinyFloatsBecomeZeroByTheirKindsResolution)
{
    TTestComponent c;
    c.SetLength(1e-20L);
    c.SetRatio(5e-5f);
    QDomElement element = NewElement();
    TXmlStreamer::ComponentToNode(c, element);
    EXPECT_EQ(Prop(element, QStringLiteral("Length")).text(), QStringLiteral("0"));
    EXPECT_EQ(Prop(element, QStringLiteral("Ratio")).text(), QStringLiteral("0"));
}

TEST_F(XmlStreamer, HandWrittenElementsConvertToTheStream)
{
    QDomDocument document;
    ASSERT_TRUE(
        document.setContent(QStringLiteral("<object flags=\"ffInherited, bogus, ffChildPos\" "
                                           "index=\"3\" name=\"\" class=\"TTestComponent\">"
                                           "<prop name=\"Factor\" type=\"vaDouble\">0.5</prop>"
                                           "<prop name=\"Options\" type=\"vaSet\">[ ]</prop>"
                                           "<prop name=\"Data\" type=\"vaBinary\">0a0B</prop>"
                                           "</object>")));
    const QByteArray stream = TXmlStreamer::NodeToStream(document.documentElement());
    // prefix: flags ffInherited+ffChildPos, then the position as an integer
    EXPECT_EQ(stream.mid(4, 3), QByteArray("\xF3\x02\x03", 3));
    const qsizetype factor = stream.indexOf("Factor");
    ASSERT_GT(factor, 0);
    EXPECT_EQ(static_cast<quint8>(stream[factor + 6]), vaExtended); // written back as 80-bit
    const qsizetype options = stream.indexOf("Options");
    EXPECT_EQ(stream.mid(options + 7, 2), QByteArray("\x0B\x00", 2)); // only the empty name
    TTestComponent c;
    ComponentFromData(stream, c);
    EXPECT_EQ(c.Factor(), 0.5);
    EXPECT_EQ(c.Data(), QByteArray("\x0A\x0B"));
}

TEST_F(XmlStreamer, BadElementsRaiseTheirErrors)
{
    const struct {
        const char *Xml;
        const char *Message;
    } cases[] = {
        { "<object name=\"C\" class=\"TTestComponent\"><prop name=\"Data\" "
          "type=\"vaBinary\">0G</prop></object>",
            "ungültiger Binärwert" },
        { "<object name=\"C\" class=\"TTestComponent\"><prop name=\"X\" "
          "type=\"vaBogus\"/></object>",
            "Fehler beim Lesen von C.X: vaBogus" },
        // A number that is none, not finite or beyond the bound names the property, the
        // value and the line.
        { "<object name=\"C\" class=\"TTestComponent\">\n<prop name=\"Factor\" type=\"vaExtended\">nan</prop></object>",
            "Fehler beim Lesen von C.Factor: ungültiger Eigenschaftswert nan: keine endliche Zahl in Zeile 2" },
        { "<object name=\"C\" class=\"TTestComponent\"><prop name=\"Factor\" type=\"vaDouble\">-inf</prop></object>",
            "Fehler beim Lesen von C.Factor: ungültiger Eigenschaftswert -inf: keine endliche Zahl in Zeile 1" },
        { "<object name=\"C\" class=\"TTestComponent\"><prop name=\"Factor\" type=\"vaExtended\">1e308</prop></object>",
            "Fehler beim Lesen von C.Factor: ungültiger Eigenschaftswert 1e308: Wert außerhalb von ±1e9 in Zeile 1" },
        { "<object name=\"C\" class=\"TTestComponent\"><prop name=\"Ratio\" type=\"vaSingle\">1e400</prop></object>",
            "Fehler beim Lesen von C.Ratio: ungültiger Eigenschaftswert 1e400: Wert außerhalb von ±1e9 in Zeile 1" },
        { "<object name=\"C\" class=\"TTestComponent\"><prop name=\"Factor\" type=\"vaExtended\">Breite</prop></object>",
            "Fehler beim Lesen von C.Factor: ungültiger Eigenschaftswert 'Breite' in Zeile 1" },
        { "<object name=\"C\" class=\"TTestComponent\"><prop name=\"Count\" type=\"vaInt8\">1.5</prop></object>",
            "Fehler beim Lesen von C.Count: ungültiger Eigenschaftswert '1.5' in Zeile 1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Xml);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QString::fromUtf8(c.Xml)));
        try {
            TXmlStreamer::NodeToStream(document.documentElement());
            ADD_FAILURE() << "no error";
        } catch (const EStreamError &error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.Message));
        }
    }
    QDomElement element = NewElement();
    EXPECT_THROW(TXmlStreamer::StreamToNode("junk", element), EStreamError);
}

} // namespace

namespace
{

// Every value form: an element written by hand goes to the stream and back to an
// element. Integers take the smallest kind, floats come back as 80-bit floats, strings
// take the kind their content needs.
TEST_F(XmlStreamer, EveryValueFormSurvivesTheStream)
{
    const struct {
        const char *Type;
        const char *Text;
        const char *BackType;
        const char *BackText;
    } cases[] = {
        { "vaInt8", "-5", "vaInt8", "-5" },
        { "vaInt16", "300", "vaInt16", "300" },
        { "vaInt32", "100", "vaInt8", "100" },
        { "vaInt64", "5000000000", "vaInt64", "5000000000" },
        { "vaInt64", "70000", "vaInt32", "70000" },
        { "vaExtended", "2.5", "vaExtended", "2.5" },
        { "vaDouble", "0.125", "vaExtended", "0.125" },
        { "vaSingle", "0.5", "vaSingle", "0.5" },
        { "vaCurrency", "12.3456", "vaCurrency", "12.3456" },
        { "vaString", "abc", "vaString", "abc" },
        { "vaWString", "abc", "vaString", "abc" },
        { "vaUTF8String", "Fr\xC3\xA4se", "vaUTF8String", "Fr\xC3\xA4se" },
        { "vaIdent", "clRed", "vaIdent", "clRed" },
        { "vaTrue", "", "vaTrue", "" },
        { "vaFalse", "", "vaFalse", "" },
        { "vaNil", "", "vaNil", "" },
        { "vaSet", "[a, b]", "vaSet", "[a, b]" },
        { "vaBinary", "00FF10", "vaBinary", "00FF10" },
        { "vaDate", "2026-12-13T10:30:00", "vaDate", "2026-12-13T10:30:00" },
        { "vaNull", "", "vaNull", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " " + c.Text);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(
            QStringLiteral("<object name=\"C\" class=\"TTestComponent\"><prop name=\"P\" "
                           "type=\"%1\">%2</prop></object>")
                .arg(QString::fromUtf8(c.Type), QString::fromUtf8(c.Text))));
        const QByteArray stream = TXmlStreamer::NodeToStream(document.documentElement());
        QDomElement back = NewElement();
        TXmlStreamer::StreamToNode(stream, back);
        const QDomElement prop = Prop(back, QStringLiteral("P"));
        ASSERT_FALSE(prop.isNull());
        EXPECT_EQ(prop.attribute(QStringLiteral("type")), QString::fromUtf8(c.BackType));
        EXPECT_EQ(prop.text(), QString::fromUtf8(c.BackText));
        // The text form of the same stream gives the same element.
        QDomElement fromText = NewElement();
        TXmlStreamer::StreamToNode(
            TXmlStreamer::NodeToStream(document.documentElement(), true), fromText);
        EXPECT_EQ(Prop(fromText, QStringLiteral("P")).text(), QString::fromUtf8(c.BackText));
    }
}

// A list keeps each element's own kind; a collection keeps the items' indexes.
TEST_F(XmlStreamer, ListsAndIndexedCollectionItems)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<object name=\"C\" class=\"TTestComponent\">"
        "<prop name=\"L\" type=\"vaList\"><item type=\"vaInt8\">1</item>"
        "<item type=\"vaString\">x</item><item type=\"vaTrue\"/></prop>"
        "<prop name=\"K\" type=\"vaCollection\"><item index=\"7\"><prop name=\"A\" "
        "type=\"vaInt8\">2</prop></item><item><prop name=\"B\" type=\"vaIdent\">z</prop>"
        "</item></prop></object>")));
    QDomElement back = NewElement();
    TXmlStreamer::StreamToNode(TXmlStreamer::NodeToStream(document.documentElement()), back);

    const QDomElement list = Prop(back, QStringLiteral("L"));
    QStringList items;
    for (QDomElement i = list.firstChildElement(QStringLiteral("item")); !i.isNull();
         i = i.nextSiblingElement(QStringLiteral("item")))
        items << i.attribute(QStringLiteral("type")) + u':' + i.text();
    EXPECT_EQ(items, (QStringList { "vaInt8:1", "vaString:x", "vaTrue:" }));

    const QDomElement collection = Prop(back, QStringLiteral("K"));
    const QDomElement first = collection.firstChildElement(QStringLiteral("item"));
    const QDomElement second = first.nextSiblingElement(QStringLiteral("item"));
    EXPECT_EQ(first.attribute(QStringLiteral("index")), QStringLiteral("7"));
    EXPECT_EQ(Prop(first, QStringLiteral("A")).text(), QStringLiteral("2"));
    EXPECT_FALSE(second.hasAttribute(QStringLiteral("index")));
    EXPECT_EQ(Prop(second, QStringLiteral("B")).text(), QStringLiteral("z"));
}

} // namespace
