// The link modules without a control: switched off by the settings they report ready
// and make nothing on the bus; the console module's items and its writes only on real
// moves.

#include "MachineSpecific/Sinumerik/DConsoleOPC.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"

#include "Common/EkInifilesExt.h"

#include <QDir>
#include <QFile>
#include "OvVouchCases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(LinkModules, SwitchedOffTheLinkReportsReadyAndMakesNothing)
{
    QTemporaryDir dir;
    TMemIniFile ini(dir.filePath("missing.OPC")); // no settings file: the link is off
    const TSinumerikOpcSettings settings = TSinumerikOpcSettings::Read(ini);
    EXPECT_FALSE(settings.Client.Enabled);
    EXPECT_EQ(settings.ExtCallThreshold, -1);
    EXPECT_EQ(settings.MainProgPrefix, "OVPrg");
    TdmSinumerik state{TMmcFolders(dir.path())};
    TdmAxisData axes;
    TdmSinumerikOPC opc(settings, state, axes);
    EXPECT_TRUE(opc.ServerReady());
    EXPECT_TRUE(opc.ToolsInSync());
    EXPECT_TRUE(opc.Ready());
    EXPECT_TRUE(PlcModuleHandler().ServerReady());
    opc.Initialize();
    EXPECT_FALSE(opc.Active());
    EXPECT_FALSE(opc.Connected());
    EXPECT_EQ(opc.OpcClient(), nullptr); // no client, so no bus connection and no objects
    EXPECT_EQ(TransferModule().TransferHandler(), nullptr);
    EXPECT_FALSE(opc.SetBit(60, 0, 3, true));
    EXPECT_EQ(opc.MainProgName(1), "OVPrgA.mpf");
    EXPECT_EQ(opc.SubProgName(1, 2, 1), "OVSubA2_1.spf");
    opc.Finalize();
}

TEST(LinkModules, HostNamesThatCouldBecomeOptionsAreRefused)
{
    QTemporaryDir dir;
    TMemIniFile ini(dir.filePath("x.OPC"));
    ini.WriteString("Client", "Enabled", "1");
    ini.WriteString("Client", "HostName", "-oProxyCommand=evil");
    TConsoleOpcSettings settings = TConsoleOpcSettings::Read(ini);
    settings.Count = 1;
    settings.PosVar = "/Channel/Parameter/R";
    TdmConsoleOPC console(settings);
    QStringList errors;
    console.OnError = [&](const QString &E) { errors << E; };
    console.Initialize();
    EXPECT_FALSE(console.OpcClient()->Active());
    EXPECT_FALSE(errors.isEmpty());
    console.Finalize();
}

TEST(LinkModules, ConsolePositionsAreWrittenOnlyWhenTheyMoved)
{
    TConsoleOpcSettings settings;
    settings.Count = 4;
    settings.CupCount = 3;
    settings.PosVar = "P";
    settings.CupPosVar = "C";
    TdmConsoleOPC console(settings);
    EXPECT_EQ(console.Items(), (QStringList{"P[1,#4]", "C[1,#3]", "C[4,#3]", "C[7,#3]", "C[10,#3]"}));
    QList<std::pair<int, QList<double>>> writes;
    console.SetWriter([&](int Item, const QList<double> &V) { writes.push_back({Item, V}); });
    IConsoleInfo &info = console;
    info.SetConsolePos(1, 0.0005);
    EXPECT_TRUE(writes.isEmpty());
    info.SetConsolePos(1, 0.002);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].first, 0);
    EXPECT_EQ(writes[0].second, (QList<double>{0, 0.002, 0, 0}));
    writes.clear();
    info.SetSaugerPos(1, 2, 120);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].first, 2); // console 2's cups only
    EXPECT_EQ(writes[0].second, (QList<double>{0, 0, 120}));
    // Through the console information server, inside one bracket: one write.
    writes.clear();
    ConsoleInfoServer().BeginUpdate();
    ConsoleInfoServer().SetConsolePos(0, 10);
    ConsoleInfoServer().SetConsolePos(3, 40);
    ConsoleInfoServer().EndUpdate();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].second, (QList<double>{10, 0.002, 0, 40}));

    TConsoleOpcSettings none;
    none.Count = 2; // no variable: nothing is configured, nothing written
    TdmConsoleOPC idle(none);
    EXPECT_TRUE(idle.Items().isEmpty());
}

namespace
{
void WriteLinkFile(const QString &Name, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Name).absolutePath());
    QFile f(Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}
} // namespace

// The state texts come from the text file of the operator software's language; codes
// without a text, and languages that could name another file, show the number.
TEST(LinkModules, StateTextsInTheOperatorSoftwaresLanguage)
{
    QTemporaryDir dir;
    const QString lang = dir.filePath("Language");
    WriteLinkFile(dir.filePath("MMC2/MMC.INI"), "[Language]\r\nLanguage=GR\r\n");
    WriteLinkFile(lang + "/hd_gr.TXT", "; operating modes\r\n21 \"Automatik\"\r\n22 JOG\r\n"
                                       "31 \"Stopp: K\xe4lte\"\r\n35 \"\"\r\nx9 \"no number\"\r\n"
                                       "40 " + QByteArray(300, 'a') + "\r\n");
    WriteLinkFile(lang + "/HD_UK.txt", "21 \"Automatic\"\r\n");
    WriteLinkFile(dir.filePath("HD_UP.txt"), "21 \"outside\"\r\n");

    TSinumerikOpcSettings settings;
    settings.LanguagePath = lang;
    TdmSinumerik state{TMmcFolders(dir.path())};
    TdmAxisData axes;
    TdmSinumerikOPC opc(settings, state, axes);
    const struct {
        int Base, Code;
        QString Text;
    } cases[] = {
        {20, 1, "Automatik"}, {20, 2, "JOG"}, {30, 1, QString::fromUtf8("Stopp: K\u00e4lte")},
        {30, 5, "5"},          // an empty text shows the number
        {1, 4, "4"},           // no text for 5
        {10, 30, QString(254, 'a')}, {20, 2147483647, "2147483647"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(opc.StateText(c.Base, c.Code), c.Text) << c.Base << "+" << c.Code;

    TStateTexts texts;
    EXPECT_TRUE(texts.Load(lang, "UK"));
    EXPECT_EQ(texts.Text(20, 1), "Automatic");
    for (const char *language : {"../UP", "", "G R", "GR/../UK", "XX"}) {
        EXPECT_FALSE(texts.Load(lang, QString::fromLatin1(language))) << language;
        EXPECT_EQ(texts.Text(20, 1), "1") << language;
    }
}

namespace
{
class TDeliveredSinumerikOPC : public TdmSinumerikOPC
{
public:
    using TdmSinumerikOPC::DataChange;
    using TdmSinumerikOPC::TdmSinumerikOPC;
};
} // namespace

// A value is the control's when the server vouches for it. When the control goes, the
// server resends its last values with uncertain quality: a log-in the lost link withdrew
// must not come back from them. The first read after switching on carries no quality
// (0): it holds the control's values only while the server reports the control ready; a
// server no control answers holds its own start values, among them access level 0, the
// highest. No level and no machine value is taken from such a read.
TEST(LinkModules, ValuesTheServerNoLongerVouchesForAreNotTaken)
{
    QTemporaryDir dir;
    TdmSinumerik state{TMmcFolders(dir.path())};
    TdmAxisData axes;
    TDeliveredSinumerikOPC opc(TSinumerikOpcSettings{}, state, axes);
    for (const TVouchCase &c : cVouchCases) {
        SCOPED_TRACE(testing::Message() << "server ready " << c.ServerReady << ", quality " << c.Quality);
        opc.DataChange(TdmSinumerikOPC::gStatus, 0, c.ServerReady, OpcQuality::Good);
        ASSERT_EQ(opc.ServerReady(), c.ServerReady);
        state.SetAccessLevel(7);
        axes.SetAxisCount(0);
        opc.DataChange(TdmSinumerikOPC::gAccessData, 0, 0, c.Quality);
        opc.DataChange(TdmSinumerikOPC::gAxisCfg, 0, 5, c.Quality);
        EXPECT_EQ(state.AccessLevel(), c.Taken ? 0 : 7);
        EXPECT_EQ(axes.AxisCount(), c.Taken ? 5 : 0);
    }
    // The server's own state is always its own to tell.
    opc.DataChange(TdmSinumerikOPC::gStatus, 0, false, OpcQuality::Good);
    EXPECT_FALSE(opc.ServerReady());
    opc.DataChange(TdmSinumerikOPC::gStatus, 0, true, OpcQuality::Uncertain);
    EXPECT_TRUE(opc.ServerReady());
}
