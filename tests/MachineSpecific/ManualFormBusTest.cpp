// The manual-mode form of the sample configuration against the simulated control on a
// private bus: pressing a soft key and running a drilling action of the form file reach
// the control's PLC, as its journal shows; a drilling button pressed again resets its bit.

#include "MachineSpecific/OvAxisDataTypes.h"
#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/Gui/FormManualValmor.h"
#include "MachineSpecific/Gui/FrSoftkeys.h"
#include "MachineSpecific/Sinumerik/DSinumerikOPC.h"
#include "Platform/Opc/OvDBusNames.h"
#include "TTestBus.h"

#include <QAction>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

// Takes a press from the form through the OPC link to the simulated control and back. SetUp starts
// the simulator and writes the files from which the bus can start the OPC server by its name. The
// test connects the link, builds the form on the sample scripts and presses keys and buttons. What
// arrived is read from the simulator's journal. As other processes do the work in between, results
// are waited for, not read at once, and the form has to go before the link is finalized.
class ManualFormBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so nothing below runs without a
        // bus.
        ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString();
        Root = Bus.Dir() + QStringLiteral("/root");
        WriteManualFile(Root + "/MMC2/USER.NSK", "call(MGUD.NSK)\r\n");
        Bus.Start(QStringLiteral(OV_CONTROLSIM_EXE), { "--test-control", "--no-machine-model", "--root", Root });
        // The simulator takes a moment to claim its name; without the wait the link could look for
        // a control that is not there yet.
        ASSERT_TRUE(TTestBus::WaitForName(Client, OvDBus::MachineswitchName()));
        WriteManualFile(Bus.Dir() + "/OvOPCSin.MMC", "[Global]\r\nMMCRoot=" + Root.toUtf8() + "\r\n");
        WriteManualFile(Bus.Dir() + "/OvOPCSin.INI", "[Global]\r\nSpecialData=" + Root.toUtf8() + "/OvOPCSin.DAT\r\n");
        // Starts nothing yet: the bus launches this program when a client first asks for the
        // server's name.
        Bus.WriteServiceFile(OvDBus::OpcServerName(), QStringLiteral(OV_OPCSIN_EXE),
            { "-Embedding", "--headless", "--ini", Bus.Dir() + "/OvOPCSin.INI", "--mmc", Bus.Dir() + "/OvOPCSin.MMC" });
    }

    QStringList Journal()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            OvDBus::ControlSimName(), OvDBus::ControlSimPath(), OvDBus::TestControlInterface(), "GetJournal");
        const QDBusMessage reply = Client.call(call);
        return reply.arguments().isEmpty() ? QStringList() : reply.arguments().front().toStringList();
    }
    static void WriteManualFile(const QString &Name, const QByteArray &Bytes)
    {
        // The parent folders do not exist yet, and opening a file for writing does not create
        // them.
        QDir().mkpath(QFileInfo(Name).absolutePath());
        QFile f(Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }

    TTestBus Bus;
    QDBusConnection Client { Bus.Connect() };
    // The link gets a connection of its own; the test's journal calls and name checks go over
    // Client.
    QDBusConnection MainBus { Bus.Connect() };
    QString Root;
};

} // namespace

TEST_F(ManualFormBusTest, SoftKeyAndDrillActionSetTheirBitsInTheControlsPlc)
{
    TdmSinumerik state { TMmcFolders(Root) };
    TdmAxisData axes;
    TSinumerikOpcSettings settings;
    settings.Client.Enabled = true;
    settings.UseToolServer = false;
    settings.UseFrameServer = false;
    TdmSinumerikOPC opc(settings, state, axes, MainBus);
    QStringList messages;
    // Collected so that a connection that times out can say why.
    opc.OnError = [&](const QString &M) { messages << M; };
    opc.Initialize();
    // qWaitFor keeps the event loop running meanwhile; the 20 seconds include the start of the
    // server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opc.Connected(); }, 20000)) << messages.join('\n').toStdString();

    TFormManualOptions options;
    options.SoftkeysFile = QStringLiteral(OV_TESTDATA_DIR "/sample/config/Softkeys.pas");
    options.FormScriptFile = QStringLiteral(OV_TESTDATA_DIR "/sample/config/FManual.pas");
    {
        TFormManualValmor form(options);
        ASSERT_TRUE(form.ScriptErrors().isEmpty()) << form.ScriptErrors().join('\n').toStdString();
        form.show();
        form.UpdateScripts();

        // Soft key 1 switches DB60.DBX12.0.
        form.Softkeys()->GetSoftkey(1)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Journal().filter("Bit[c60,12.0]").isEmpty(); }, 5000))
            << Journal().join('\n').toStdString() << form.ScriptErrors().join('\n').toStdString();
        // The drilling action with tag 10 sets DB60.DBX16.2.
        form.ScriptForm()->findChild<QAction *>(QStringLiteral("ActDrill10"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Journal().filter("Bit[c60,16.2]").isEmpty(); }, 5000))
            << Journal().join('\n').toStdString() << form.ScriptErrors().join('\n').toStdString();
        EXPECT_TRUE(form.ScriptErrors().isEmpty()) << form.ScriptErrors().join('\n').toStdString();

        // The page moves the spindles out and in: its button, pressed again, resets the bit
        // it set, and shows the control's bit each time.
        auto *button = form.ScriptForm()->findChild<QToolButton *>(QStringLiteral("BtnDrill10"));
        ASSERT_TRUE(button);
        // Narrower than the filters above: only writes of this one bit count.
        const auto pokes = [&] { return Journal().filter("Poke /PLC/DataBlock/Bit[c60,16.2]="); };
        const auto pressAndWait = [&](const QString &Poke, bool Down) {
            // Counted before the click, so that an earlier press's write cannot end the wait.
            const qsizetype before = pokes().size();
            button->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return pokes().size() > before; }, 5000))
                << Journal().join('\n').toStdString() << form.ScriptErrors().join('\n').toStdString();
            EXPECT_TRUE(pokes().constLast().endsWith(Poke)) << pokes().join('\n').toStdString();
            // The button follows the bit as the script reads it back, so each try runs the
            // script's update again.
            EXPECT_TRUE(QTest::qWaitFor([&] { form.UpdateScripts(); return button->isChecked() == Down; }, 5000));
        };
        form.UpdateScripts();
        // The action triggered above has set the bit, so the presses must write 0, 1 and 0 in
        // turn.
        ASSERT_TRUE(button->isChecked());
        pressAndWait(QStringLiteral("=0"), false);
        pressAndWait(QStringLiteral("=1"), true);
        pressAndWait(QStringLiteral("=0"), false);
        EXPECT_TRUE(form.ScriptErrors().isEmpty()) << form.ScriptErrors().join('\n').toStdString();
    }
    opc.Finalize();
    // With its client gone the server has to leave the bus by itself.
    EXPECT_TRUE(TTestBus::WaitForNoName(Client, OvDBus::OpcServerName(), 10000));
}
