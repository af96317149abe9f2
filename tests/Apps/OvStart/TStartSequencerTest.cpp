// The start sequence on a private bus: the simulated control first, a small program
// second; the second starts only after the first answered the readiness ping.
#include "TStartSequencer.h"

#include "Platform/Opc/OvDBusNames.h"

#include "TTestBus.h"

#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TStarterRec Entry(const QString &exe, const QStringList &params, int waitTime,
                  const QString &serverName = {}, const QString &topic = {})
{
    TStarterRec entry;
    entry.Section = QFileInfo(exe).fileName();
    entry.ExeName = QFileInfo(exe).fileName();
    entry.Path = QFileInfo(exe).path();
    for (const QString &param : params)
        entry.Params += QLatin1Char('"') + param + QStringLiteral("\" ");
    entry.WaitTime = waitTime;
    entry.ServerName = serverName;
    entry.Topic = topic;
    return entry;
}

class StartSequence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Bus.IsValid()) << Bus.Error().toStdString();
        // Programs are recognised by their file name: copies under names of this test
        // keep tests that run at the same time (and the developer's own) apart.
        const QString tag = QFileInfo(Bus.Dir()).fileName();
        Sim = Bus.Dir() + QStringLiteral("/OvControlSim-") + tag;
        Peer = Bus.Dir() + QStringLiteral("/ReadyPeer-") + tag;
        ASSERT_TRUE(QFile::copy(QStringLiteral(OV_CONTROLSIM_EXE), Sim));
        ASSERT_TRUE(QFile::copy(QStringLiteral(OV_READY_PEER_EXE), Peer));
    }
    void TearDown() override
    {
        // The started programs are detached: end them by the pids the sequence gave.
        for (const qint64 pid : Pids)
            if (pid > 0)
                ::kill(static_cast<pid_t>(pid), SIGTERM);
    }

    TTestBus Bus;
    QDBusConnection Client{Bus.Connect()};
    std::vector<qint64> Pids;
    QString Sim;
    QString Peer;
};

TEST_F(StartSequence, NextProgramStartsOnlyWhenThePreviousAnswersTheReadinessPing)
{
    const QString marker = Bus.Dir() + QStringLiteral("/peer-started");
    TStartConfig config;
    config.Entries.push_back(Entry(Sim,
                                   {QStringLiteral("--root"), Bus.Dir() + QStringLiteral("/root")}, 0,
                                   QStringLiteral("ncdde"), QStringLiteral("machineswitch")));
    TStarterRec refused;
    refused.Section = QStringLiteral("NoExe");
    config.Entries.push_back(refused);
    config.Entries.push_back(Entry(Peer,
                                   {QStringLiteral("org.orvano.TestPeer"), QStringLiteral("/org/orvano/TestPeer"), marker},
                                   0, QStringLiteral("org.orvano.TestPeer"), QStringLiteral("/org/orvano/TestPeer")));

    TStartSequencer sequencer(config, Client, Bus.Environment());
    QStringList events;
    QStringList statuses;
    QObject::connect(&sequencer, &TStartSequencer::EntryStarted, [&](int index, qint64 pid) {
        events << QStringLiteral("started %1").arg(index);
        Pids.push_back(pid);
        // When the peer starts, the control must already answer its readiness ping.
        if (index == 2)
            events << (Client.interface()->isServiceRegistered(OvDBus::ControlSimName()).value()
                           ? QStringLiteral("control was up")
                           : QStringLiteral("control was not up"));
    });
    QObject::connect(&sequencer, &TStartSequencer::EntryReady,
                     [&](int index) { events << QStringLiteral("ready %1").arg(index); });
    QObject::connect(&sequencer, &TStartSequencer::StatusChanged,
                     [&](const QString &text) { statuses << text; });
    QSignalSpy warnings(&sequencer, &TStartSequencer::Warning);
    QSignalSpy finished(&sequencer, &TStartSequencer::Finished);
    sequencer.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 40000)) << events.join(QStringLiteral(", ")).toStdString();

    EXPECT_EQ(events, (QStringList{QStringLiteral("started 0"), QStringLiteral("ready 0"),
                                   QStringLiteral("started 2"), QStringLiteral("control was up"),
                                   QStringLiteral("ready 2")}));
    ASSERT_EQ(warnings.count(), 1); // the entry without ExeName
    EXPECT_TRUE(warnings.front().front().toString().contains(QLatin1String("NoExe")));
    // The status text changes only as an entry with a server name starts, and then
    // names that server while the start program waits for it.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("starting ncdde..."), QStringLiteral("starting org.orvano.TestPeer...")}));
    EXPECT_TRUE(QFileInfo::exists(marker));
}

TEST_F(StartSequence, ARunningProgramIsNotStartedAgain)
{
    const QString marker = Bus.Dir() + QStringLiteral("/second-start");
    QProcess &running = Bus.Start(Peer,
                                  {QStringLiteral("org.orvano.TestPeer"), QStringLiteral("/org/orvano/TestPeer")});
    ASSERT_TRUE(TTestBus::WaitForName(Client, QStringLiteral("org.orvano.TestPeer")));
    TStartConfig config;
    config.Entries.push_back(Entry(Peer,
                                   {QStringLiteral("org.orvano.Other"), QStringLiteral("/x"), marker}, 0,
                                   QStringLiteral("org.orvano.TestPeer"), QStringLiteral("/org/orvano/TestPeer")));
    TStartSequencer sequencer(config, Client, Bus.Environment());
    qint64 found = 0;
    QObject::connect(&sequencer, &TStartSequencer::EntryStarted, [&](int, qint64 pid) { found = pid; });
    QSignalSpy finished(&sequencer, &TStartSequencer::Finished);
    sequencer.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
    EXPECT_EQ(found, running.processId());
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// A program missing from the installation is retried while the sequence waits for it,
// but its failure is told once.
TEST_F(StartSequence, AMissingProgramIsToldOnceWhileItIsRetried)
{
    TStartConfig config;
    config.Entries.push_back(Entry(Bus.Dir() + QStringLiteral("/NotInstalled"), {}, 0,
                                   QStringLiteral("org.orvano.Missing"), QStringLiteral("/org/orvano/Missing")));
    TStartSequencer sequencer(config, Client, Bus.Environment());
    QSignalSpy warnings(&sequencer, &TStartSequencer::Warning);
    QSignalSpy finished(&sequencer, &TStartSequencer::Finished);
    sequencer.Start();
    QTest::qWait(10 * TStartSequencer::TickMs);
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_TRUE(warnings.front().front().toString().contains(QLatin1String("NotInstalled could not be started")));
}

} // namespace
