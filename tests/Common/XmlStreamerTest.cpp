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
            "Invalid binary value" },
        { "<object name=\"C\" class=\"TTestComponent\"><prop name=\"X\" "
          "type=\"vaBogus\"/></object>",
            "Error reading C.X: vaBogus" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Xml);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QString::fromUtf8(c.Xml)));
        try {
            TXmlStreamer::NodeToStream(document.documentElement());
            ADD_FAILURE() << "no error";
        } catch (const EStreamError &error) {
            EXPECT_EQ(error.Message(), QLatin1String(c.Message));
        }
    }
    QDomElement element = NewElement();
    EXPECT_THROW(TXmlStreamer::StreamToNode("junk", element), EStreamError);
}

} // namespace
