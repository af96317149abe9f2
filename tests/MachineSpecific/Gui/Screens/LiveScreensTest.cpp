// The job-list main form against the simulated control on a private bus (started with
// its test hooks; the OPC server program activated by the bus): what the control reports
// reaches the axis rows, feed, tool, program and alarm line, and the alarm list shows
// the alarms as the control raises them.

#include "Joblist/EkTimerPool.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "JoblistTestEnv.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/Gui/FrAlarmList.h"
#include "MachineSpecific/Gui/Screens/FormJoblistValmor.h"
#include "MachineSpecific/Gui/FrActTool.h"
#include "MachineSpecific/Gui/FrAxPosition.h"
#include "MachineSpecific/Gui/FrFeedSpeed.h"
#include "MachineSpecific/Gui/FrMessage.h"
#include "MachineSpecific/Gui/Screens/FrSoftkeysJoblist.h"
#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "MachineSpecific/Valmor/DValmorOPC.h"
#include "Platform/Opc/OvDBusNames.h"
#include "TTestBus.h"

#include <QAction>
#include <QDBusMessage>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace
{

class LiveScreensTest : public JoblistEnvTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString();
        Root = Bus.Dir() + QStringLiteral("/root");
        WriteFile(Root + "/MMC2/MbDde.ini", "[Protocol]\r\nFile=alarmprot.txt\r\n\r\n[TextFiles]\r\nT=t_\r\n");
        WriteFile(Root + "/DH/mb.dir/t_GR.com", "700001 0 0 \"Vakuum fehlt\"\r\n");
        WriteFile(Root + "/MMC2/USER.NSK", "call(MGUD.NSK)\r\n");
        Bus.Start(QStringLiteral(OV_CONTROLSIM_EXE), {"--test-control", "--no-machine-model", "--root", Root});
        ASSERT_TRUE(TTestBus::WaitForName(Client, OvDBus::MachineswitchName()));
        WriteFile(Bus.Dir() + "/OvOPCSin.MMC", "[Global]\r\nMMCRoot=" + Root.toUtf8() + "\r\n");
        WriteFile(Bus.Dir() + "/OvOPCSin.INI", "[Global]\r\nSpecialData=" + Root.toUtf8() + "/OvOPCSin.DAT\r\n");
        Bus.WriteServiceFile(OvDBus::OpcServerName(), QStringLiteral(OV_OPCSIN_EXE),
                             {"-Embedding", "--headless", "--ini", Bus.Dir() + "/OvOPCSin.INI", "--mmc", Bus.Dir() + "/OvOPCSin.MMC"});
    }
    void BeforeJoblistGoes() override
    {
        FValmorOpc.reset();
        FOpc.reset();
        FValmor.reset();
    }

    void TestControl(const QString &Method, const QVariantList &Args)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(OvDBus::ControlSimName(), OvDBus::ControlSimPath(),
                                                           OvDBus::TestControlInterface(), Method);
        call.setArguments(Args);
        const QDBusMessage reply = Client.call(call);
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    TTestBus Bus;
    QDBusConnection Client {Bus.Connect()};
    QDBusConnection MainBus {Bus.Connect()};
    QString Root;
    // What the link modules write into outlives them (they are freed before the job list).
    QStringList Messages;
    std::unique_ptr<TdmSinumerik> FState;
    TdmAxisData FAxes;
    TdmTableControlModule FTables;
    TTimerPool FPool;
    std::unique_ptr<TdmSinumerikOPC> FOpc;
    std::unique_ptr<TdmValmor> FValmor;
    std::unique_ptr<TdmValmorOPC> FValmorOpc;
};

TEST_F(LiveScreensTest, TheMainFormShowsWhatTheControlReports)
{
    QStringList &messages = Messages;
    FState = std::make_unique<TdmSinumerik>(TMmcFolders(Root));
    TdmSinumerik &state = *FState;
    TdmAxisData &axes = FAxes;
    // The configuration's three axes are shown in its order.
    axes.SetMachine(Machine());
    TSinumerikOpcSettings settings;
    settings.Client.Enabled = true;
    FOpc = std::make_unique<TdmSinumerikOPC>(settings, state, axes, MainBus);
    FOpc->OnError = [&](const QString &M) { messages << M; };
    FOpc->Initialize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Connected(); }, 20000)) << messages.join('\n').toStdString();

    TJoblistFormSources sources;
    sources.MachineState = &state;
    sources.AxisData = &axes;
    TFormJoblistValmor form(sources);

    TestControl("SetVariable", {"/Channel/GeometricAxis/actToolBasePos[u1,1,3]", ":812.5:400.25:52"});
    TestControl("SetVariable", {"/Channel/State/cmdFeedRateIpo[u1]", "5000"});
    TestControl("SetVariable", {"/Channel/State/actTNumber[u1]", "12"});
    TestControl("SetVariable", {"/Channel/State/actDNumber[u1]", "9"});
    TestControl("SetVariable", {"/Channel/State/actToolRadius[u1]", "6.25"});
    TestControl("RaiseAlarm", {10208u, "Programm fortsetzen mit NC-Start", 2u, "MMC", "", ""});
    TestControl("RaiseAlarm", {700031u, "Schutztür offen", 9u, "PLC", "", ""});

    TFrAxPosition *rows = form.FrAxPosition();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows->Row(1)->MksLabel()->text() == "812.500"; }, 10000));
    EXPECT_EQ(rows->VisibleRows(), 3);
    EXPECT_EQ(rows->Row(2)->NameLabel()->text(), "Y");
    EXPECT_EQ(rows->Row(3)->MksLabel()->text(), "52.000");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.FrFeedSpeed()->FeedCmd()->text() == "5000"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.FrActTool()->ToolPane()->text() == QString("T12 D9 ø12.5mm"); }, 10000))
        << form.FrActTool()->ToolPane()->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.FrMessage()->AlarmShown(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.FrMessage()->ArrowLabel()->isVisibleTo(form.FrMessage()); }, 10000));

    // The alarm list of the form's view menu lists both.
    form.ActShowAlarmList()->trigger();
    auto *list = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TAlarmListForm *>(w))
                return f->findChild<QTreeWidget *>();
        return static_cast<QTreeWidget *>(nullptr);
    }();
    ASSERT_TRUE(list);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() == 2; }, 10000));
    FOpc->Finalize();
}

// The edition's machine module turns the PLC's table-state words into the tables' running
// modes; the soft-key bar's LEDs follow them: ready flashes, running is lit, an abort turns
// the LED red when off and a finished run green again.
TEST_F(LiveScreensTest, TheTableLedsFollowThePlcsRunningModes)
{
    // Two tables with two edges each.
    for (int i = 1; i <= 3; ++i)
        TestControl("SetVariable", {QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_INT[u1,%1]").arg(i), QStringLiteral("2")});
    QStringList &messages = Messages;
    const auto report = [&](const QString &M) { messages << M; };
    FState = std::make_unique<TdmSinumerik>(TMmcFolders(Root));
    TdmSinumerik &state = *FState;
    TdmAxisData &axes = FAxes;
    TdmTableControlModule &tables = FTables;
    TTimerPool &pool = FPool;
    TSinumerikOpcSettings settings;
    settings.Client.Enabled = true;
    FOpc = std::make_unique<TdmSinumerikOPC>(settings, state, axes, MainBus);
    FOpc->OnError = report;
    FValmor = std::make_unique<TdmValmor>(tables.TableControl(), Joblist(), pool, TJoblistOwner::TOptions {});
    FValmor->OnMessage = report;
    FValmorOpc = std::make_unique<TdmValmorOPC>(settings.Client, *FValmor, &state, MainBus);
    FValmorOpc->OnError = report;
    FOpc->Initialize();
    FValmorOpc->Initialize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FOpc->Connected(); }, 20000)) << messages.join('\n').toStdString();

    TJoblistFormSources sources;
    sources.MachineState = &state;
    sources.AxisData = &axes;
    sources.TableControl = &tables;
    TFormJoblistValmor form(sources);
    TFrSoftkeysJoblist *bar = form.FrSoftkeysJoblist1();
    // The table count came from the control's user data: keys 1 and 2 carry LEDs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tables.TableControl().GetTableCount() == 2; }, 10000))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->GetLed(2)->isVisibleTo(bar) && !bar->GetLed(3)->isVisibleTo(bar); }, 5000));

    struct Step {
        const char *Words; // the seven table-state words as the PLC sets them
        bool Flashing1, Lit1, Flashing2, Lit2;
        TLedColor Off2;
        const char *What;
    };
    const Step steps[] = {
        {":2:0:0:0:0:0:0", false, false, true, false, TLedColor::Green, "table 2 ready"},
        {":0:2:0:0:0:0:0", false, false, false, true, TLedColor::Green, "table 2 running"},
        {":1:2:0:0:0:0:0", true, false, false, true, TLedColor::Green, "table 1 ready, 2 still running"},
        {":0:1:2:0:0:0:0", false, true, false, false, TLedColor::Red, "table 1 running, 2 aborted"},
        {":0:0:2:2:0:0:0", false, false, false, false, TLedColor::Green, "table 2 finished"},
    };
    for (const Step &s : steps) {
        TestControl("SetVariable", {QStringLiteral("/PLC/DataBlock/Word-Fast[c62,0,#7]"), QString::fromLatin1(s.Words)});
        const auto matches = [&] {
            const TTableLed one = bar->GetLed(1)->State(), two = bar->GetLed(2)->State();
            return one.Flashing == s.Flashing1 && one.Lit == s.Lit1 && two.Flashing == s.Flashing2 && two.Lit == s.Lit2
                && two.OffColor == s.Off2;
        };
        EXPECT_TRUE(QTest::qWaitFor(matches, 10000)) << s.What << "\n" << messages.join('\n').toStdString();
    }

    // The control's table count changes while the program runs, again and again: each
    // change reaches table control and the keys.
    for (const int count : {1, 2}) {
        TestControl("SetVariable", {QStringLiteral("/ACC/NC_TEA/$MN_USER_DATA_INT[u1,1]"), QString::number(count)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return tables.TableControl().GetTableCount() == count; }, 10000))
            << count << "\n" << messages.join('\n').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->GetLed(2)->isVisibleTo(bar) == (count == 2); }, 5000)) << count;
    }
    FValmorOpc->Finalize();
    FOpc->Finalize();
}

} // namespace
