// The fast reader of plain XML against the general one: what it accepts it reads exactly
// as the general reader does (names, attributes with references and blank normalisation,
// text, comments and instructions), and everything outside its plain form, or not
// well-formed, it leaves to the general reader.

#include "ImportExport/XML/OvItemVisitorXml.h"
#include "ImportExport/XML/OvXmlFastScan.h"
#include "ImportExport/XML/OvXmlNode.h"
#include "ItemTypes/OvItemTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

namespace
{

std::unique_ptr<TXmlNode> FastScanGeneral(const QByteArray &Bytes)
{
    QBuffer b;
    b.setData(Bytes);
    b.open(QIODevice::ReadOnly);
    try {
        return ReadXmlTreeGeneral(b, QStringLiteral("fast.xml"));
    } catch (const Exception &) {
        return nullptr;
    }
}

// Empty when both trees are equal, else where they differ first.
QString FastScanDifference(const TXmlNode &A, const TXmlNode &B, const QString &Where = QString())
{
    const QString here = Where + QLatin1Char('/') + A.Name;
    if (A.Name != B.Name)
        return here + QStringLiteral(": name ") + B.Name;
    if (A.Text != B.Text)
        return here + QStringLiteral(": text \"%1\" / \"%2\"").arg(A.Text, B.Text);
    if (A.Attrs != B.Attrs)
        return here + QStringLiteral(": attributes");
    if (A.Line != B.Line)
        return here + QStringLiteral(": line %1 / %2").arg(A.Line).arg(B.Line);
    if (A.Children.size() != B.Children.size())
        return here + QStringLiteral(": %1 / %2 children").arg(A.Children.size()).arg(B.Children.size());
    for (size_t i = 0; i < A.Children.size(); ++i) {
        const QString d = FastScanDifference(*A.Children[i], *B.Children[i], here);
        if (!d.isEmpty())
            return d;
    }
    return {};
}

// Accepted: the fast tree equals the general one. Refused: the fast reader gave up.
void ExpectFastScan(const QByteArray &Bytes, bool Accepted, const char *Name)
{
    SCOPED_TRACE(Name);
    const std::unique_ptr<TXmlNode> fast = TryReadXmlTreeFast(Bytes);
    EXPECT_EQ(fast != nullptr, Accepted);
    if (!fast)
        return;
    const std::unique_ptr<TXmlNode> general = FastScanGeneral(Bytes);
    ASSERT_NE(general, nullptr) << "accepted what the general reader refuses";
    EXPECT_EQ(FastScanDifference(*fast, *general), QString());
}

} // namespace

TEST(XmlFastScan, PlainDocumentsReadAsTheGeneralReaderReadsThem)
{
    const struct {
        const char *Name;
        QByteArray Text;
    } cases[] = {
        { "declaration and attributes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1\" y='2'><b z=\"3\"/>\n  <c>t</c></a>\n" },
        { "references", "<a v=\"x &lt; &amp; &#65;&#x42; 'q' &gt;\" w='\"&apos;'>t &gt; &quot;u&quot; &#x20AC;</a>" },
        { "blanks in values", "<a v=\"a\tb\nc\r\nd\re\" w=\"&#9;&#10;\"/>" },
        { "line ends in text", "<a>one\r\ntwo\rthree\nfour</a>" },
        { "comments and instructions", "<!-- c --><?pi x?>\n<a><!--x-->t<?q data?>u<b/>v<?e?></a><!-- end -->\n" },
        { "byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>" },
        { "full declaration", "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<a/>" },
        { "umlauts", "<a name=\"T\xC3\xBCr\">\xC3\x84nderung \xF0\x9F\x98\x80</a>" },
        { "blank-only text dropped", "<a>\n  <b>x</b>\n  \t</a>" },
        { "names", "<a c-d=\"1\" e.f='2' _g=\"3\" xmlns=\"ldf\"><h_1/></a>" },
        { "blank in end tag", "<a><b></b ></a >" },
        { "entity and blanks", "<a>  &amp; x </a>" },
        { "U+FEFF inside", "<a y='\xEF\xBB\xBF\xEF\xBB\xBFp;&#66;\xEF\xBB\xBFq'>\xEF\xBB\xBFt</a>" },
    };
    for (const auto &c : cases)
        ExpectFastScan(c.Text, true, c.Name);
}

TEST(XmlFastScan, EverythingElseGoesToTheGeneralReader)
{
    const struct {
        const char *Name;
        QByteArray Text;
    } cases[] = {
        { "document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>" },
        { "CDATA", "<a><![CDATA[x]]></a>" },
        { "other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>" },
        { "unknown entity", "<a>&nbsp;</a>" },
        { "bare ampersand", "<a v=\"a & b\"/>" },
        { "mismatched tag", "<a><b></a></b>" },
        { "unclosed", "<a><b/>" },
        { "duplicate attribute", "<a x=\"1\" x=\"2\"/>" },
        { "unquoted value", "<a x=1/>" },
        { "attributes without blank", "<a x=\"1\"y=\"2\"/>" },
        { "less-than in value", "<a x=\"<\"/>" },
        { "two roots", "<a/><b/>" },
        { "text after the root", "<a/>x" },
        { "text before the root", "x<a/>" },
        { "no root", "<!-- only -->" },
        { "invalid UTF-8", "<a>\xC3(</a>" },
        { "overlong UTF-8", "<a>\xE0\x80\xAF</a>" },
        { "control character", "<a>\x01</a>" },
        { "name starting with a digit", "<3dplane/>" },
        { "prefixed element", "<a:b/>" },
        { "prefixed attribute", "<a x:y=\"1\"/>" },
        { "colons in an attribute name", "<a ::::value=\"1\"/>" },
        { "non-ASCII name", "<\xC3\xA4/>" },
        { "CDATA end in text", "<a>]]></a>" },
        { "reference to NUL", "<a>&#0;</a>" },
        { "reference giving a blank", "<a>&#32;</a>" },
        { "comment with double hyphen", "<a><!-- a -- b --></a>" },
        { "instruction target without blank", "<?xm]]>x?><a/>" },
        { "xml instruction inside", "<a><?xml version=\"1.0\"?></a>" },
        { "version 1.1", "<?xml version=\"1.1\"?><a/>" },
        { "unknown pseudo-attribute", "<?xml version=\"1.0\" encodgiTFn=U\"-8\"?><a/>" },
        { "encoding before version", "<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>" },
        { "empty", "" },
    };
    for (const auto &c : cases)
        ExpectFastScan(c.Text, false, c.Name);
}

TEST(XmlFastScan, WrittenDocumentsTakeTheFastPath)
{
    RegisterOvItemTypes();
    auto board = std::make_unique<TItemPlatte>();
    board->SetSize(600, 400, 19);
    board->SetCaption(QStringLiteral("Tür <links> & \"rechts\"\tTab"));
    TItemVisitorXml w(-1);
    w.VisitItem(board.get());
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    w.SaveToDevice(b);
    ExpectFastScan(b.data(), true, "written board");

    // The fuzzing corpus, whatever the general reader makes of it.
    const QDir dir(QStringLiteral(OV_TESTDATA_DIR "/../fuzz/corpus/XmlWorkpiece"));
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const std::unique_ptr<TXmlNode> fast = TryReadXmlTreeFast(bytes);
        if (!fast)
            continue;
        const std::unique_ptr<TXmlNode> general = FastScanGeneral(bytes);
        ASSERT_NE(general, nullptr) << name.toStdString();
        EXPECT_EQ(FastScanDifference(*fast, *general), QString()) << name.toStdString();
    }
}

namespace
{

QByteArray FastWriteGeneral(const TXmlNode &Root)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteXmlTreeGeneral(Root, b);
    return b.data();
}

void ExpectFastWrite(const TXmlNode &Root, bool Accepted, const std::string &Name)
{
    SCOPED_TRACE(Name);
    QByteArray fast;
    EXPECT_EQ(TryWriteXmlTreeFast(Root, fast), Accepted);
    if (Accepted) {
        EXPECT_EQ(fast.toStdString(), FastWriteGeneral(Root).toStdString());
    }
}

} // namespace

TEST(XmlFastScan, FastWriterWritesTheStreamWritersBytes)
{
    const struct {
        const char *Name;
        QString Attribute;
        QString Text;
        bool Accepted;
    } cases[] = {
        { "plain", "1.5", "", true },
        { "markup", "a<b>&\"c\" 'd'", "x<y>&\"z\" 'w'", true },
        { "blank controls", "a\tb\nc\rd", "a\tb\nc\rd", true },
        { "umlauts and emoji", QString::fromUtf8("T\xC3\xBCr \xF0\x9F\x98\x80"), QString::fromUtf8("\xC3\x84 \xE2\x82\xAC"), true },
        { "other control", QString(QChar(0x1)), "", false },
        { "lone surrogate", QString(QChar(0xD800)), "", false },
        { "noncharacter", "", QString(QChar(0xFFFF)), false },
    };
    for (const auto &c : cases) {
        TXmlNode root(QStringLiteral("ldffile"));
        root.SetAttr(QStringLiteral("xmlns"), QStringLiteral("ldf"));
        TXmlNode *item = root.AddChild(QStringLiteral("item"));
        item->SetAttr(QStringLiteral("v"), c.Attribute);
        item->AddChild(QStringLiteral("empty"));
        TXmlNode *deep = item->AddChild(QStringLiteral("a"))->AddChild(QStringLiteral("b"));
        deep->Text = c.Text;
        deep->SetAttr(QStringLiteral("w"), QStringLiteral("2"));
        ExpectFastWrite(root, c.Accepted, c.Name);
    }

    // Text beside children is laid out by the stream writer.
    TXmlNode mixed(QStringLiteral("a"));
    mixed.Text = QStringLiteral("t");
    mixed.AddChild(QStringLiteral("b"));
    ExpectFastWrite(mixed, false, "mixed");
    TXmlNode lone(QStringLiteral("a"));
    ExpectFastWrite(lone, true, "empty root");

    // Every sample document as the workpiece writer builds it.
    RegisterOvItemTypes();
    const QDir dir(QStringLiteral(OV_TESTDATA_DIR "/sample/documents"));
    for (const QString &name : dir.entryList({ "*.ldf" }, QDir::Files)) {
        TDocumentFileScope scope(dir.filePath(name));
        TStreamer s;
        s.OpenFile(dir.filePath(name));
        std::unique_ptr<TItemBase> item = s.ReadItem(nullptr);
        ASSERT_NE(item, nullptr) << name.toStdString();
        TItemVisitorXml w(-1);
        w.VisitItem(item.get());
        ExpectFastWrite(w.Tree(), true, name.toStdString());
    }
}
