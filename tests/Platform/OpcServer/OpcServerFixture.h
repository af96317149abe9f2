#pragma once
// A private bus with the simulated control (started with its test hooks) and the
// server's core in this process, on its own connection: the objects are called as C++
// and reach the control over the bus, so each step can be checked in the control's
// journal. Waits have deadlines, never fixed times.

#include "Platform/OpcServer/SinumerikServerProgram.h"

#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TDBusObjects.h"

#include "TTestBus.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class OpcServerFixture : public ::testing::Test
{
protected:
    // With makeUserNsk the variable-definition files count as made, so the server
    // connects at once.
    // The control's services are up when the machine switch, registered last, is.
    void LaunchControl()
    {
        Bus.Start(QStringLiteral(OV_CONTROLSIM_EXE), {QStringLiteral("--test-control"), QStringLiteral("--no-machine-model"), QStringLiteral("--root"), Root});
        ASSERT_TRUE(TTestBus::WaitForName(Client, OvDBus::MachineswitchName()));
        TestControl(QStringLiteral("SetTransferTiming"), {50u, 5u});
    }

    void StartControl(bool launch = true)
    {
        ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString();
        Root = Bus.Dir() + QStringLiteral("/root");
        if (launch)
            LaunchControl();
        WriteFile(Bus.Dir() + QStringLiteral("/OvOPCSin.MMC"), "[Global]\r\nMMCRoot=" + Root.toUtf8() + "\r\n");
        WriteFile(Bus.Dir() + QStringLiteral("/OvOPCSin.INI"),
                  "[Log]\r\nEnabled=1\r\n[Global]\r\nSpecialData=special.dat\r\n");
        WriteFile(Bus.Dir() + QStringLiteral("/special.dat"),
                  "[TableControl]\r\nLength=3\r\nWrite=1\r\nFormat=/PLC/DataBlock/Word-Fast[c63,0,#3]\r\n"
                  "[MachineControl]\r\nLength=2\r\nByte=1\r\nFormat=/PLC/DataBlock/Byte-Fast[c61,0,#2]\r\n"
                  "[Empty]\r\nLength=0\r\nWrite=1\r\n[NoFormat]\r\nLength=2\r\n");
    }

    // The control, and the server program as the bus starts it on a client's first call.
    void StartActivatableServer()
    {
        StartControl();
        WriteFile(Root + QStringLiteral("/MMC2/USER.NSK"), "call(MGUD.NSK)\r\n");
        Bus.WriteServiceFile(OvDBus::OpcServerName(), QStringLiteral(OV_OPCSIN_EXE),
                             {QStringLiteral("-Embedding"), QStringLiteral("--headless"), QStringLiteral("--ini"),
                              Bus.Dir() + QStringLiteral("/OvOPCSin.INI"), QStringLiteral("--mmc"),
                              Bus.Dir() + QStringLiteral("/OvOPCSin.MMC")});
    }

    void StartServer(bool makeUserNsk = true)
    {
        if (makeUserNsk)
            WriteFile(Root + QStringLiteral("/MMC2/USER.NSK"), "call(MGUD.NSK)\r\n");
        TSinumerikServerCore::TOptions options;
        options.IniFile = Bus.Dir() + QStringLiteral("/OvOPCSin.INI");
        options.MmcFile = Bus.Dir() + QStringLiteral("/OvOPCSin.MMC");
        options.NskPollMs = 20;
        options.DdeBusAddress = Bus.Address();
        options.ReopenMs = ReopenMs;
        options.ToolSliceMs = ToolSliceMs;
        Program = std::make_unique<TSinumerikServerProgram>(ServerBus, options, false);
        Program->Core().Start();
    }

    TSinumerikServerCore &Core() { return Program->Core(); }

    // An automation object made by the factory, as a client would get it.
    template <typename T> T &Create(const char *progId)
    {
        const QDBusObjectPath path = Program->Root().CreateObject(QString::fromLatin1(progId));
        return *dynamic_cast<T *>(Program->Registry().Find(path.path()));
    }
    template <typename T> T &Proxy(const QDBusObjectPath &path)
    {
        return *dynamic_cast<T *>(Program->Registry().Find(path.path()));
    }

    bool WaitReady() { return QTest::qWaitFor([&] { return Core().ServerReady(); }, 15000); }

    QDBusMessage TestControl(const QString &method, const QVariantList &args = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(OvDBus::ControlSimName(), OvDBus::ControlSimPath(),
                                                           OvDBus::TestControlInterface(), method);
        call.setArguments(args);
        return Client.call(call);
    }

    QStringList Journal()
    {
        const QDBusMessage reply = TestControl(QStringLiteral("GetJournal"));
        return reply.arguments().isEmpty() ? QStringList() : reply.arguments().front().toStringList();
    }

    // The journal lines holding text, in order.
    QStringList JournalWith(const QString &text)
    {
        return Journal().filter(text);
    }

    QString Variable(const QString &address)
    {
        const QDBusMessage reply = TestControl(QStringLiteral("GetVariable"), {address});
        return reply.arguments().isEmpty() ? QString() : reply.arguments().front().toString();
    }

    static void WriteFile(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray ReadFile(const QString &name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void TearDown() override
    {
        Program.reset();
    }

    TTestBus Bus;
    QDBusConnection Client{Bus.Connect()};
    QDBusConnection ServerBus{Bus.Connect()};
    QString Root;
    int ReopenMs = TSinumerikServerCore::ReopenIntervalMs;
    int ToolSliceMs = TSinumerikServerCore::ToolSyncSliceMs;
    std::unique_ptr<TSinumerikServerProgram> Program;
};
