// The XML workpiece format in detail: the golden two-line contour, number forms,
// parameters with expressions, the reader's defaults and what it skips.

#include "ImportExport/XML/OvItemVisitorXml.h"
#include "ImportExport/XML/OvXmlFieldIO.h"
#include "ImportExport/XML/OvXmlImport.h"
#include "ImportExport/XML/OvXmlSupport.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemTypes.h"

#include <QBuffer>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

class XmlDetailTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterOvItemTypes(); }
};

QByteArray XmlText(TItemBase &Item)
{
    TItemVisitorXml w(-1);
    w.VisitItem(&Item);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    w.SaveToDevice(b);
    return b.data();
}

std::unique_ptr<TItemPlatte> ReadText(const QByteArray &Text)
{
    QBuffer b;
    b.setData(Text);
    b.open(QIODevice::ReadOnly);
    TXmlPanelLoader loader;
    return loader.LoadFromDevice(b, QStringLiteral("detail.OvLdx"));
}

std::unique_ptr<TItemPlatte> TwoLineContour()
{
    auto b = std::make_unique<TItemPlatte>();
    b->SetSize(600, 400, 19);
    auto k = std::make_unique<TItemKontur>();
    k->Position().SetRef({ 10, 20, 0 });
    auto l1 = std::make_unique<TItemLine>();
    l1->P0().SetRef({ 10, 20, 0 });
    l1->P1().SetRef({ 110, 20, 0 });
    auto l2 = std::make_unique<TItemLine>();
    l2->P0().SetRef({ 110, 20, 0 });
    l2->P1().SetRef({ 110, 70, 0 });
    k->AddElement(std::move(l1));
    k->AddElement(std::move(l2));
    b->AddElement(std::move(k));
    return b;
}

// A workpiece element around Inner (the elements of the workpiece).
QByteArray Document(const QByteArray &Inner, const QByteArray &Root = "ldffile")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + Root + " xmlns=\"ldf\"><workpiece>"
        + "<elements>" + Inner + "</elements></workpiece></" + Root + ">\n";
}

} // namespace

TEST_F(XmlDetailTest, TwoLineContourMatchesTheGoldenFile)
{
    auto b = TwoLineContour();
    const QByteArray text = XmlText(*b);
    QFile golden(QStringLiteral(OV_SOURCE_DIR "/tests/ImportExport/XML/TwoLineContour.OvLdx"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text), QString::fromUtf8(golden.readAll()));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

TEST_F(XmlDetailTest, NumbersAndParameters)
{
    TXmlNode root(QStringLiteral("x"));
    const TXmlFieldIO io(&root, false, -1);
    EXPECT_EQ(io.FormatNumber(0.000004), QStringLiteral("0"));
    EXPECT_EQ(io.FormatNumber(-0.00001), QStringLiteral("0"));
    EXPECT_EQ(io.FormatNumber(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(io.FormatNumber(1e20), QStringLiteral("1e+20"));
    EXPECT_EQ(io.FormatNumber(0.1 + 0.2), QStringLiteral("0.3"));
    const TXmlFieldIO fixed(&root, false, 2);
    EXPECT_EQ(fixed.FormatNumber(1.005), QStringLiteral("1.00"));

    auto b = std::make_unique<TItemPlatte>();
    auto d = std::make_unique<TItemBohrung>();
    d->Diameter().SetExpression(QStringLiteral("D1"));
    d->Diameter().AssignResult(8.0);
    d->Depth().SetValue(12);
    d->SetThrough(false);
    b->AddElement(std::move(d));
    const QString text = QString::fromUtf8(XmlText(*b));
    EXPECT_TRUE(text.contains(QStringLiteral("through=\"False\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<diameter value=\"8\" expression=\"D1\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<depth value=\"12\"/>")));
    auto back = ReadText(text.toUtf8());
    auto *r = dynamic_cast<TItemBohrung *>(back->Items(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Diameter().Expression(), QStringLiteral("D1"));
    EXPECT_FALSE(r->Through());
    EXPECT_FALSE(r->Depth().HasExpression());
    EXPECT_DOUBLE_EQ(r->Depth().Value(), 12);
}

TEST_F(XmlDetailTest, ReaderDefaultsAndSkippedElements)
{
    // A drilling without "through" is a through drilling; without "enabled" disabled.
    auto b = ReadText(Document("<foo><drilling/></foo><contourgroup>not implemented</contourgroup>"
                               "<polyline>not implemented</polyline><drilling/>"
                               "<drilling through=\"False\"><enabled>True</enabled></drilling>"));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Count(), 2);
    auto *d = dynamic_cast<TItemBohrung *>(b->Items(0));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Through());
    EXPECT_FALSE(d->Enabled());
    auto *e = dynamic_cast<TItemBohrung *>(b->Items(1));
    EXPECT_FALSE(e->Through());
    EXPECT_TRUE(e->Enabled());

    EXPECT_EQ(ReadText(Document("", "LdfFile")), nullptr);
    EXPECT_THROW(ReadText(Document("<drilling through=\"maybe\"/>")), Exception);
    EXPECT_THROW(ReadText(Document("<drilling><depth value=\"1,5\"/></drilling>")), Exception);
    // A workpiece has the sides 0 to 5: another is refused, not carried to the exports.
    EXPECT_EQ(ReadText(Document("<drilling><side>5</side></drilling>"))->Items(0)->Side(), 5);
    EXPECT_THROW(ReadText(Document("<drilling><side>7</side></drilling>")), Exception);
    try {
        ReadText("<ldffile><workpiece>");
        FAIL() << "no error";
    } catch (const Exception &x) {
        EXPECT_TRUE(x.Message().contains(QStringLiteral("detail.OvLdx")));
    }
}

// A direction or axis the file does not hold leaves the item's own: a null vector is no
// direction (a contour of the top read as tilted by 180 degrees was cut with its tool
// turned and the head's C axis switched on).
TEST_F(XmlDetailTest, VectorsTheFileDoesNotHoldKeepTheItemsOwn)
{
    auto b
        = ReadText(Document("<contour><enabled>True</enabled></contour><drilling/><group/>"
                            "<contour><direction x=\"0.5\" y=\"0\" z=\"-0.8660254\"/></contour>"));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Count(), 4);
    auto *k = dynamic_cast<TItemKontur *>(b->Items(0));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Direction(), TItemKontur().Direction());
    EXPECT_NEAR(k->Neigung(), 0, 1e-9);
    EXPECT_NEAR(k->Drehung(), 0, 1e-9);
    auto *d = dynamic_cast<TItemBohrung *>(b->Items(1));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Direction(), TItemBohrung().Direction());
    auto *g = dynamic_cast<TItemGruppe *>(b->Items(2));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->RotAxis(), TItemGruppe().RotAxis());
    // One the file holds is taken: 30 degrees off the vertical.
    auto *t = dynamic_cast<TItemKontur *>(b->Items(3));
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->Neigung(), 30, 1e-4);
}

TEST_F(XmlDetailTest, DrillingKindsAsTheirBaseAndGrainOnlyWhenSet)
{
    auto b = std::make_unique<TItemPlatte>();
    b->AddElement(std::make_unique<TItemVert>());
    const QString text = QString::fromUtf8(XmlText(*b));
    EXPECT_TRUE(text.contains(QStringLiteral("<drilling ")));
    EXPECT_FALSE(text.contains(QStringLiteral("<grain>")));
    auto back = ReadText(text.toUtf8());
    ASSERT_EQ(back->Count(), 1);
    EXPECT_NE(dynamic_cast<TItemBohrung *>(back->Items(0)), nullptr);
    EXPECT_EQ(back->GrainDirection(), 0);
}

// The XML written for a damaged document (a drilling without its board) holds no
// workpiece: reading it back is refused naming the file and what the document holds
// instead of a workpiece, not with a bare "cannot be read".
TEST_F(XmlDetailTest, ADocumentWithoutAWorkpieceIsRefusedNamingWhatItHolds)
{
    TItemBohrung drilling;
    const QByteArray text = XmlText(drilling);
    ASSERT_FALSE(text.contains("<workpiece")) << text.toStdString();
    const struct {
        const char *What;
        QByteArray Text;
        const char *Named;
    } cases[] = {
        { "a drilling without its board", text, "<ldffile> enthält <drilling> statt <workpiece>" },
        { "nothing", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ldffile xmlns=\"ldf\"/>\n",
            "<ldffile> enthält kein Element <workpiece>" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        try {
            ReadText(c.Text);
            ADD_FAILURE() << "read";
        } catch (const Exception &x) {
            EXPECT_TRUE(x.Message().startsWith(QStringLiteral("detail.OvLdx: kein Werkstück: ")))
                << x.Message().toStdString();
            EXPECT_TRUE(x.Message().contains(QString::fromUtf8(c.Named)))
                << x.Message().toStdString();
        }
    }
}

// A number of the file that is none, not finite or beyond the readers' bound is refused
// naming the file, the element, its line, the attribute and the value: a panel size, a
// drilling's depth, a point of a contour (which generation would chase for ever).
TEST_F(XmlDetailTest, NumbersThatAreNoFiniteNumbersAreRefusedNamingTheirPlace)
{
    const struct {
        const char *Value;
        const char *Why;
    } values[] = {
        { "nan", "keine endliche Zahl" },
        { "inf", "keine endliche Zahl" },
        { "-inf", "keine endliche Zahl" },
        { "1e308", "Wert außerhalb von ±1e9" },
        { "1e400", "Wert außerhalb von ±1e9" },
        { "Breite", "keine Zahl" },
    };
    const struct {
        const char *Text; // V stands for the value
        const char *Element;
        int Line;
    } places[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ldffile xmlns=\"ldf\"><workpiece>\n<panel>"
          "<dimension>\n\n<x value=\"V\"/></dimension></panel></workpiece></ldffile>\n",
            "x", 5 },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ldffile "
          "xmlns=\"ldf\"><workpiece><elements>\n"
          "<drilling><depth value=\"V\"/></drilling></elements></workpiece></ldffile>\n",
            "depth", 3 },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ldffile "
          "xmlns=\"ldf\"><workpiece><elements>\n"
          "<contour><elements><line><p1>\n<posx value=\"V\" "
          "reftype=\"0\"/></p1></line></elements></contour>"
          "</elements></workpiece></ldffile>\n",
            "posx", 4 },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ldffile "
          "xmlns=\"ldf\"><workpiece><elements>\n"
          "<contour><rotaxis x=\"0\" y=\"V\" "
          "z=\"1\"/></contour></elements></workpiece></ldffile>\n",
            "rotaxis", 3 },
    };
    for (const auto &place : places)
        for (const auto &v : values) {
            SCOPED_TRACE(std::string(place.Element) + " " + v.Value);
            const QByteArray text
                = QByteArray(place.Text).replace("\"V\"", QByteArray("\"") + v.Value + "\"");
            try {
                ReadText(text);
                ADD_FAILURE() << "taken";
            } catch (const Exception &e) {
                const QString attribute
                    = QString::fromLatin1(place.Element) == QStringLiteral("rotaxis")
                    ? QStringLiteral("y")
                    : QStringLiteral("value");
                EXPECT_EQ(e.Message(),
                    QStringLiteral("detail.OvLdx: Element \"%1\" (Zeile %2): %3=\"%4\": %5")
                        .arg(QLatin1String(place.Element))
                        .arg(place.Line)
                        .arg(attribute, QLatin1String(v.Value), QString::fromUtf8(v.Why)));
            }
        }
}

// The writer writes no number the reader would refuse: a document holding one is not
// written, naming the element.
TEST_F(XmlDetailTest, NumbersTheReaderRefusesAreNotWritten)
{
    for (const double depth : { 1e12, std::nan(""), HUGE_VAL }) {
        auto b = std::make_unique<TItemPlatte>();
        auto d = std::make_unique<TItemBohrung>();
        d->Depth().SetValue(depth);
        b->AddElement(std::move(d));
        try {
            XmlText(*b);
            ADD_FAILURE() << depth;
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Element \"depth\": value=")))
                << e.Message().toStdString();
        }
    }
    auto b = std::make_unique<TItemPlatte>();
    auto d = std::make_unique<TItemBohrung>();
    d->Depth().SetValue(1e9);
    b->AddElement(std::move(d));
    auto back = ReadText(XmlText(*b));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dynamic_cast<TItemBohrung *>(back->Items(0))->Depth().Value(), 1e9);
}
