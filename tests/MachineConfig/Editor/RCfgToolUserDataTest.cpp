// The operating values page: its XML, the style-sheet variant by access level and
// language, the transformation with the forbidden accesses, and the reset links and
// button with an injected question.

#include "MachineConfig/Editor/OvCfgUserDataPage.h"
#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "Common/OvAccess.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{
void WriteUserDataFile(const QString &Name, const QByteArray &Content)
{
    QFile f(Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Content);
}

// Lists every value with a reset link.
const QByteArray cUserDataSheet = R"xsl(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:template match="/userdata/tool">
<html><body><table>
<xsl:for-each select="field">
<tr><td><xsl:value-of select="@index"/></td><td><xsl:value-of select="."/></td>
<td><a href="orvano://reset/{@index}">reset</a></td></tr>
</xsl:for-each>
</table></body></html>
</xsl:template>
</xsl:stylesheet>
)xsl";
} // namespace

TEST(ToolUserDataPage, ValuesAsXml)
{
    EXPECT_EQ(UserDataXml({}, QLatin1Char('.')), "<userdata><tool/></userdata>");
    EXPECT_EQ(UserDataXml({ 1.5, 0, 0.1, 1e20, -2.25 }, QLatin1Char(',')),
              "<userdata><tool><field index=\"0\">1,5</field><field index=\"1\">0</field>"
              "<field index=\"2\">0,1</field><field index=\"3\">1e+20</field>"
              "<field index=\"4\">-2,25</field></tool></userdata>");
    EXPECT_EQ(ShortestValueText(1.0 / 3.0, QLatin1Char('.')), "0.333333333333333");
}

TEST(ToolUserDataPage, StyleSheetVariants)
{
    QTemporaryDir dir;
    const QString sheet = dir.filePath("UserData.xsl");
    EXPECT_EQ(FindStyleSheetVariant(sheet, 3, "ENU"), sheet); // nothing there: the name itself
    WriteUserDataFile(dir.filePath("UserData_ENU.xsl"), "x");
    EXPECT_EQ(FindStyleSheetVariant(sheet, 3, "ENU"), dir.filePath("UserData_ENU.xsl"));
    WriteUserDataFile(dir.filePath("UserData_2.xsl"), "x");
    WriteUserDataFile(dir.filePath("UserData_5_ENU.xsl"), "x");
    const struct {
        int Level;
        const char *Language;
        const char *Expected;
    } cases[] = {
        { 1, "ENU", "UserData_2.xsl" }, // level 2 serves the more privileged levels
        { 2, "DEU", "UserData_2.xsl" },
        { 3, "ENU", "UserData_5_ENU.xsl" },
        { 5, "ENU", "UserData_5_ENU.xsl" },
        { 5, "DEU", "UserData.xsl" },
        { 6, "ENU", "UserData_ENU.xsl" },
        { 9, "ENU", "UserData_ENU.xsl" }, // above 7 the level is not looked at
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindStyleSheetVariant(sheet, c.Level, c.Language), dir.filePath(c.Expected))
            << c.Level << " " << c.Language;
    EXPECT_EQ(UserDataHtmlFileName(sheet), dir.filePath("UserData.html"));
}

TEST(ToolUserDataPage, Links)
{
    const struct {
        const char *Url;
        bool HasData;
        TUserDataLink::TKind Kind;
        int Index;
    } cases[] = {
        { "orvano://reset/2", true, TUserDataLink::Reset, 2 },
        { "ORVANO://Reset/4", true, TUserDataLink::Reset, 4 },
        { "orvano://reset/5", true, TUserDataLink::Ignore, -1 }, // no such value
        { "orvano://reset/-1", true, TUserDataLink::Ignore, -1 },
        { "orvano://reset/x", true, TUserDataLink::Ignore, -1 },
        { "orvano://reset/", true, TUserDataLink::NoData, -1 },
        { "orvano://reset/2", false, TUserDataLink::Ignore, -1 },
        { "orvano://other/2", true, TUserDataLink::Ignore, -1 },
        { "http://example.org/", true, TUserDataLink::Follow, -1 },
        { "x://reset/2", true, TUserDataLink::Follow, -1 }, // "://" before the third character
        { "page.html", true, TUserDataLink::Follow, -1 },
    };
    for (const auto &c : cases) {
        const TUserDataLink link = ParseUserDataLink(QString::fromLatin1(c.Url), c.HasData, 5);
        EXPECT_EQ(link.Kind, c.Kind) << c.Url;
        EXPECT_EQ(link.Index, c.Index) << c.Url;
    }
}

TEST(ToolUserDataPage, TransformAndForbiddenAccess)
{
    QTemporaryDir dir;
    const QString sheet = dir.filePath("UserData.xsl");
    WriteUserDataFile(sheet, cUserDataSheet);
    const QString page = TransformUserData(UserDataXml({ 1.5, 7 }, QLatin1Char('.')), sheet);
    EXPECT_TRUE(page.startsWith("<html>")) << page.toStdString(); // only a declaration is cut
    EXPECT_TRUE(page.contains("<a href=\"orvano://reset/1\">reset</a>")) << page.toStdString();
    EXPECT_TRUE(page.contains("<td>1.5</td>"));

    // A style sheet that writes a file is stopped and named; nothing is written.
    WriteUserDataFile(dir.filePath("Writer.xsl"), R"xsl(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
  xmlns:exsl="http://exslt.org/common" extension-element-prefixes="exsl">
<xsl:template match="/">
<exsl:document href="sub/written.txt" method="text">x</exsl:document>
<done/>
</xsl:template>
</xsl:stylesheet>
)xsl");
    try {
        TransformUserData(UserDataXml({ 1 }, QLatin1Char('.')), dir.filePath("Writer.xsl"));
        ADD_FAILURE() << "the write went through";
    } catch (const Exception &error) {
        EXPECT_TRUE(error.Message().startsWith(dir.filePath("Writer.xsl"))) << error.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("sub/written.txt")));
    EXPECT_FALSE(QDir(dir.filePath("sub")).exists());

    // Reading from the network is refused as well.
    WriteUserDataFile(dir.filePath("Net.xsl"), R"xsl(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:template match="/"><x><xsl:copy-of select="document('http://127.0.0.1:9/x.xml')"/></x></xsl:template>
</xsl:stylesheet>
)xsl");
    EXPECT_THROW(TransformUserData(UserDataXml({ 1 }, QLatin1Char('.')), dir.filePath("Net.xsl")), Exception);

    WriteUserDataFile(dir.filePath("Broken.xsl"), "<xsl:stylesheet");
    EXPECT_THROW(TransformUserData(UserDataXml({ 1 }, QLatin1Char('.')), dir.filePath("Broken.xsl")), Exception);
}

// Local files that name the network (a DTD, an external entity, an imported sheet's
// DTD) are read without it: nothing ever connects to the address they name.
TEST(ToolUserDataPage, LocalDocumentsNamingTheNetworkNeverReachIt)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray net = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    QTemporaryDir dir;
    WriteUserDataFile(dir.filePath("dtd.xml"), "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"" + net
                                                   + "/r.dtd\">\n<r>a</r>\n");
    WriteUserDataFile(dir.filePath("entity.xml"), "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e SYSTEM \""
                                                      + net + "/e.txt\">]>\n<r>&e;</r>\n");
    WriteUserDataFile(dir.filePath("imported.xsl"), "<?xml version=\"1.0\"?>\n<!DOCTYPE xsl:stylesheet SYSTEM \""
            + net + "/s.dtd\">\n<xsl:stylesheet version=\"1.0\" "
                    "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>\n");
    const struct {
        const char *Name;
        QByteArray Body;
    } cases[] = {
        { "dtd", "<xsl:template match=\"/\"><x><xsl:value-of select=\"document('dtd.xml')\"/></x></xsl:template>" },
        { "entity", "<xsl:template match=\"/\"><x><xsl:value-of select=\"document('entity.xml')\"/></x></xsl:template>" },
        { "import", "<xsl:import href=\"imported.xsl\"/><xsl:template match=\"/\"><x/></xsl:template>" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString sheet = dir.filePath(QStringLiteral("%1.xsl").arg(c.Name));
        WriteUserDataFile(sheet, "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
                                 "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                + c.Body + "</xsl:stylesheet>\n");
        try {
            TransformUserData(UserDataXml({ 1 }, QLatin1Char('.')), sheet);
        } catch (const Exception &) { // refusing is as good as leaving the address out
        }
        EXPECT_FALSE(server.waitForNewConnection(50)) << "the network was reached";
    }
}

TEST(ToolUserDataFrame, ResetLinkAsksOnceAndResetsThatValue)
{
    QTemporaryDir dir;
    const QString sheet = dir.filePath("UserData.xsl");
    WriteUserDataFile(sheet, cUserDataSheet);
    TRouterTool tool;
    tool.SetUserDataCount(5);
    for (int i = 0; i < 5; ++i)
        tool.SetUserData(i, i + 0.5);
    QStringList asked;
    bool answer = false;
    {
        TFrCfgToolUserData frame;
        frame.SetStyleSheetFile(sheet);
        frame.SetLanguage(QString());
        frame.Question = [&](const QString &Text) {
            asked << Text;
            return answer;
        };
        frame.SetData(&tool);
        frame.LoadData();
        EXPECT_TRUE(frame.ResetButton()->isEnabled());
        EXPECT_TRUE(QFile::exists(dir.filePath("UserData.html")));
        EXPECT_TRUE(frame.Browser()->toPlainText().contains("2.5")) << frame.Browser()->toPlainText().toStdString();

        // No: nothing changes.
        Q_EMIT frame.Browser()->anchorClicked(QUrl(QStringLiteral("orvano://reset/2")));
        EXPECT_EQ(asked, QStringList({ "Möchten Sie den Wert wirklich zurücksetzen?" }));
        EXPECT_DOUBLE_EQ(tool.UserData(2), 2.5);

        answer = true;
        Q_EMIT frame.Browser()->anchorClicked(QUrl(QStringLiteral("ORVANO://reset/2")));
        EXPECT_EQ(asked.size(), 2);
        EXPECT_DOUBLE_EQ(tool.UserData(2), 0);
        EXPECT_DOUBLE_EQ(tool.UserData(1), 1.5);
        EXPECT_DOUBLE_EQ(tool.UserData(3), 3.5);
        EXPECT_FALSE(frame.PageText().contains("<td>2.5</td>"));

        // Without edit rights the button is off, the link still asks (access follows the
        // style sheet variant of the level).
        Access().SetAccessLevel(4);
        frame.UpdateControls();
        EXPECT_FALSE(frame.ResetButton()->isEnabled());
        Q_EMIT frame.Browser()->anchorClicked(QUrl(QStringLiteral("orvano://reset/3")));
        EXPECT_DOUBLE_EQ(tool.UserData(3), 0);
        Access().SetAccessLevel(2);

        frame.ResetAllUserData();
        EXPECT_EQ(asked.last(), "Möchten Sie wirklich alle Werte zurücksetzen?");
        for (int i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(tool.UserData(i), 0);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("UserData.html"))); // removed with the frame
}

TEST(ToolUserDataFrame, WithoutValuesOrStyleSheet)
{
    QTemporaryDir dir;
    TFrCfgToolUserData frame;
    frame.SetStyleSheetFile(dir.filePath("UserData.xsl")); // not there: the XML is shown
    frame.SetLanguage(QString());
    QStringList told;
    frame.Information = [&](const QString &Text) { told << Text; };
    TRouterTool tool;
    frame.SetData(&tool);
    frame.LoadData();
    EXPECT_EQ(frame.PageText(), "<userdata><tool/></userdata>");
    Q_EMIT frame.Browser()->anchorClicked(QUrl(QStringLiteral("orvano://reset/")));
    EXPECT_EQ(told, QStringList({ "Keine Daten geladen!" }));

    frame.SetData(nullptr);
    frame.LoadData();
    EXPECT_TRUE(frame.PageText().contains("Keine Betriebsdaten vorhanden!"));
    EXPECT_TRUE(frame.PageText().contains("border: 2px solid red"));
    EXPECT_FALSE(frame.ResetButton()->isEnabled());
}
