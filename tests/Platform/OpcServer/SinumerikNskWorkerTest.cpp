// The variable-definition file worker with a fake host: the order of its commands, its
// end after a failure, a refusal or a stop, and one run at a time.
#include "Platform/OpcServer/SinumerikNskWorker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Answers each command with the state the script gives for it (100 when none).
class TFakeNskHost
{
public:
    // The callbacks capture this, so the fake must outlive the run it is handed to. In both tests
    // it is declared after the worker and so destroyed before it, which is why they join before
    // leaving the scope.
    TNskWorker::THost Host()
    {
        TNskWorker::THost host;
        host.PostCommand = [this](const QString &command) {
            const std::lock_guard lock(FMutex);
            Commands << command;
            // The command is already in the list here, so its index is size minus one: FailAt 3
            // matches the fourth command. Only MAP_ACC_NC commands set the state; the closing CALL
            // leaves it alone.
            if (command.startsWith(QLatin1String("MAP_ACC_NC")))
                FState = FailAt >= 0 && Commands.size() == FailAt + 1 ? FailState : 100;
            // The refusal arrives from inside PostCommand while FMutex is held, so CommandRefused
            // must not post or log through the host on this thread. The state is already 100 here,
            // so the worker has to let the refusal outweigh it.
            if (RefuseAt >= 0 && Commands.size() == RefuseAt + 1 && Worker)
                Worker->CommandRefused(command);
        };
        host.ReadTransferState = [this] { return FState.load(); };
        host.WriteTransferState = [this](int value) { FState = value; };
        host.LogError = [this](const QString &text) {
            const std::lock_guard lock(FMutex);
            Errors << text;
        };
        host.Finished = [this] { Done = true; };
        return host;
    }

    bool WaitDone()
    {
        // Gives up after 500 waits of 10 ms, about five seconds, so a hung run fails the test
        // instead of blocking it.
        for (int i = 0; i < 500 && !Done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Done;
    }

    int FailAt = -1; // index of the command that ends with FailState
    int FailState = -1;
    int RefuseAt = -1;
    TNskWorker *Worker = nullptr;
    QStringList Commands;
    QStringList Errors;
    std::atomic<bool> Done{false};

private:
    std::mutex FMutex;
    std::atomic<int> FState{0};
};

} // namespace

TEST(SinumerikNskWorker, CommandsThenCallAndUserFileOrAnErrorThatStopsTheRun)
{
    struct TCase {
        const char *What;
        int FailAt;
        int FailState;
        int RefuseAt;
        int Maps; // MAP_ACC_NC commands sent
    };
    // A failure at index 1 means two maps were sent, the failing one included. A state of 101
    // counts as a failure just as -1 does.
    const TCase cases[] = {{"all done", -1, 0, -1, 12},
                           {"MGUD fails", 1, -1, -1, 2},
                           {"above 100", 3, 101, -1, 4},
                           {"MGUD refused", -1, 0, 1, 2}};
    for (const TCase &c : cases) {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        TNskWorker worker;
        TFakeNskHost host;
        host.FailAt = c.FailAt;
        host.FailState = c.FailState;
        host.RefuseAt = c.RefuseAt;
        host.Worker = &worker;
        ASSERT_TRUE(worker.Start(folder, host.Host(), 5));
        ASSERT_TRUE(host.WaitDone()) << c.What;
        worker.Join();
        const QStringList all = TNskWorker::Commands(folder);
        // The extra command is the closing CALL(USER.NSK), which is sent even when the run stopped
        // early.
        ASSERT_EQ(host.Commands.size(), c.Maps + 1) << c.What;
        EXPECT_EQ(host.Commands.mid(0, c.Maps), all.mid(0, c.Maps)) << c.What;
        EXPECT_EQ(host.Commands.back(), QStringLiteral("CALL(USER.NSK)")) << c.What;
        if (c.Maps == 12) {
            EXPECT_TRUE(host.Errors.isEmpty());
        } else {
            EXPECT_EQ(host.Errors, QStringList{QStringLiteral("error creating NSK file: ") + all[c.Maps - 1]}) << c.What;
        }
        // The user file carries its full text in each case, so it does not shrink to the
        // definition files that succeeded.
        QFile user(folder + QStringLiteral("USER.NSK"));
        ASSERT_TRUE(user.open(QIODevice::ReadOnly)) << c.What;
        EXPECT_EQ(user.readAll(), TNskWorker::UserNskText());
    }
}

TEST(SinumerikNskWorker, StopEndsTheWaitAndOneRunAtATime)
{
    QTemporaryDir dir;
    TNskWorker worker;
    TFakeNskHost host;
    host.FailAt = 0;
    host.FailState = 50; // the first file never finishes
    ASSERT_TRUE(worker.Start(dir.path() + QLatin1Char('/'), host.Host(), 100));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(worker.Running());
    EXPECT_FALSE(worker.Start(dir.path() + QLatin1Char('/'), host.Host(), 100)); // no second run
    const auto stopped = std::chrono::steady_clock::now();
    worker.Stop();
    ASSERT_TRUE(host.WaitDone());
    worker.Join();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(1000));
    EXPECT_FALSE(worker.Running());
    // A stop is reported like a failure, with one error naming the file being waited for, here
    // that of command 0.
    ASSERT_EQ(host.Errors.size(), 1);
    EXPECT_TRUE(host.Errors.front().contains(QLatin1String("SGUD.NSK")));
    EXPECT_EQ(host.Commands.back(), QStringLiteral("CALL(USER.NSK)"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("USER.NSK"))));
}
