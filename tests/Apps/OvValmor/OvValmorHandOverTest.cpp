// A later start of the main program hands its documents to the running one and ends: with
// 0 when they were taken, with 1 and the reason on standard error when the running
// instance keeps refusing them (too many names wait to be opened) or does not answer, so
// that whoever started it (a file manager, a script) learns that nothing opened.

#include "OvOffscreenApp.h"
#include "Platform/OvSingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

// The running instance listens on a local socket: its notifications need an event loop.
OV_OFFSCREEN_APP(QCoreApplication, "test_ovvalmor");

namespace
{

// The bytes of one hand-over message: tag, byte count and the text with its zero.
QByteArray HandOverMessage(const QString &Text)
{
    QByteArray body(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
    body.append(2, '\0');
    QByteArray bytes;
    for (quint32 v : { cCommandLineTag, quint32(body.size()) })
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    return bytes + body;
}

class OvValmorHandOver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The program linked into a folder of its own: the running instance is found by
        // the program's path, in the user's runtime folder.
        Program = Dir.filePath(QStringLiteral("OvValmor"));
        if (::link(OV_VALMOR_EXE, QFile::encodeName(Program).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(OV_VALMOR_EXE), Program));
        }
        Runtime = Dir.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(Runtime));
        ::chmod(QFile::encodeName(Runtime).constData(), 0700);
        Document = Dir.filePath(QStringLiteral("Regal.ldf"));
    }

    // A later start naming the document: its exit code and what it wrote on standard
    // error. The test's event loop runs meanwhile, so that its first instance answers.
    std::pair<int, QString> StartLater()
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime);
        env.insert(QStringLiteral("HOME"), Dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(Program, { Document });
        EXPECT_TRUE(process.waitForStarted(30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 120000));
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                 QString::fromLocal8Bit(process.readAllStandardError()) };
    }

    QTemporaryDir Dir;
    QString Program;
    QString Runtime;
    QString Document;
};

TEST_F(OvValmorHandOver, ALaterStartThatCouldNotHandOverEndsWithAnError)
{
    // The running instance, as the program makes it for its path.
    auto first = std::make_unique<TSingleInstance>(Program, Runtime);
    ASSERT_TRUE(first->IsFirstInstance());
    QStringList received;
    // While set, a text handed on opens a dialog of the operator's (a loop of its own, in
    // which nothing more is handed on), and this runs in it.
    std::function<void()> whileHeld;
    QObject::connect(first.get(), &TSingleInstance::CommandLineReceived, first.get(), [&](const QString &Text) {
        received << Text;
        if (!whileHeld)
            return;
        QEventLoop dialog;
        QTimer::singleShot(0, &dialog, [&] {
            const std::function<void()> held = std::exchange(whileHeld, nullptr);
            held();
            dialog.quit();
        });
        dialog.exec();
    });
    const auto flood = [&first](int Client) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(first->SocketPath());
        EXPECT_TRUE(socket->waitForConnected(3000));
        QByteArray bytes;
        for (int i = 0; i < cMaxHandOverNames; ++i)
            bytes += HandOverMessage(BuildCommandLineText({ QStringLiteral("/data/fehlt-%1-%2.ldf").arg(Client).arg(i) }));
        socket->write(bytes);
        socket->flush();
        return socket;
    };

    // Taken: the start ends at once with 0, and its document's absolute name arrived.
    auto [code, err] = StartLater();
    EXPECT_EQ(code, 0) << err.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
    EXPECT_EQ(received.last(), BuildCommandLineText({ Document }));

    // While a dialog is open, floods of names fill the queue: the start is refused as
    // long as it tries, and ends with 1.
    std::vector<std::unique_ptr<QLocalSocket>> floods;
    bool refusedWhileHeld = false;
    whileHeld = [&] {
        for (int c = 1; c < 5; ++c) {
            floods.push_back(flood(c));
            QTest::qWait(100);
        }
        const auto [heldCode, heldErr] = StartLater();
        EXPECT_EQ(heldCode, 1);
        EXPECT_TRUE(heldErr.contains(QStringLiteral("too many names waiting to be opened, nothing was handed over")))
            << heldErr.toStdString();
        refusedWhileHeld = true;
    };
    floods.push_back(flood(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return refusedWhileHeld; }, 180000));

    // The dialog closed, the names waiting are handed on, and the next start is taken.
    std::tie(code, err) = StartLater();
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.last() == BuildCommandLineText({ Document }); }, 10000));

    // A running instance that does not answer (it holds its lock, but listens nowhere):
    // the start ends with 1.
    QString lockPath = first->SocketPath();
    lockPath.replace(QStringLiteral(".sock"), QStringLiteral(".lock"));
    floods.clear();
    first.reset();
    QLockFile hung(lockPath);
    ASSERT_TRUE(hung.tryLock(0));
    std::tie(code, err) = StartLater();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("the running instance did not answer, nothing was handed over")))
        << err.toStdString();
}

} // namespace
