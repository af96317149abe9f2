// The job-list main form against the simulated control on a private bus (started with
// its test hooks; the OPC server program activated by the bus): what the control reports
// reaches the axis rows, feed, tool, program and alarm line, and the alarm list shows
// the alarms as the control raises them.

#include "JoblistTestEnv.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/Gui/FrAlarmList.h"
#include "MachineSpecific/Gui/Screens/FormJoblistValmor.h"
#include "MachineSpecific/Gui/FrActTool.h"
#include "MachineSpecific/Gui/FrAxPosition.h"
#include "MachineSpecific/Gui/FrFeedSpeed.h"
#include "MachineSpecific/Gui/FrMessage.h"
#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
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
        Bus.Start(QStringLiteral(OV_CONTROLSIM_EXE), {"--test-control", "--root", Root});
        ASSERT_TRUE(TTestBus::WaitForName(Client, OvDBus::MachineswitchName()));
        WriteFile(Bus.Dir() + "/OvOPCSin.MMC", "[Global]\r\nMMCRoot=" + Root.toUtf8() + "\r\n");
        WriteFile(Bus.Dir() + "/OvOPCSin.INI", "[Global]\r\nSpecialData=" + Root.toUtf8() + "/OvOPCSin.DAT\r\n");
        Bus.WriteServiceFile(OvDBus::OpcServerName(), QStringLiteral(OV_OPCSIN_EXE),
                             {"-Embedding", "--headless", "--ini", Bus.Dir() + "/OvOPCSin.INI", "--mmc", Bus.Dir() + "/OvOPCSin.MMC"});
    }
    void BeforeJoblistGoes() override { FOpc.reset(); }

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
    std::unique_ptr<TdmSinumerikOPC> FOpc;
};

TEST_F(LiveScreensTest, TheMainFormShowsWhatTheControlReports)
{
    QStringList messages;
    TdmSinumerik state { TMmcFolders(Root) };
    TdmAxisData axes;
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

} // namespace
