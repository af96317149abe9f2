#include "Common/EkAppUtils.h"
#include "Common/EkCommon.h"
#include "Common/OvAccess.h"
#include "Common/Gui/EkProgramGuard.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "Platform/OvModuleLoader.h"
#include "Platform/OvModuleStubs.h"
#include "Platform/OvSingleInstance.h"
#include "Platform/OvSplash.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The widgets need an application object; it is torn down before the process ends,
// so that nothing of it is left for the leak check. It is the programs' own, whose event
// loop survives a failure nobody caught.
class TApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_platform";
        static char *argv[] = { name, nullptr };
        FApp = std::make_unique<TOvApplication>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<TOvApplication> FApp;
};
[[maybe_unused]] ::testing::Environment *const gApplicationEnvironment
    = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment); // gtest owns it

void App() { }

class StartUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        RegisterModuleStubs();
        SetLoaderTrace([this](const QString &text) { Log.append(text); });
    }
    void TearDown() override
    {
        SetLoaderTrace({});
        UnregisterValmorEdition();
    }
    QStringList Log;
};

const QStringList cCreationOrder = { "TdmGlobalStore", "TGlobalToolPaletteStorage",
    "TGlobalMachine", "TdmSimulator", "TdmZelvDocFileDialogs", "TdmZelvDoc", "TdmConsoleModule",
    "TdmOrvanoEditor", "TdmCadHandler", "TdmLaserControl", "TdmBarcode", "TDMBarcodeSerial",
    "TDMBarcodeHandler", "TdmAxisData", "TdmSinumerik", "TdmValmor", "TdmTableControl",
    "TdmJoblist", "TdmSinumerikOPC", "TdmConsoleOPC", "TdmValmorOPC", "TdmMrBeamSupport",
    "TdmZLaserSupport", "TFormJoblistValmor", "TOrvanoEditor", "TFormManualValmor" };

QStringList WithPrefix(const QString &prefix, const QStringList &names)
{
    QStringList result;
    for (const QString &n : names)
        result.append(prefix + n);
    return result;
}

TEST_F(StartUp, ModulesAreCreatedInOrderAndFreedInReverse)
{
    RegisterValmorEdition(false);
    TdmSplash splash(false, QString());
    {
        TdmLoader loader;
        loader.StartUp();
        const QStringList created = Log.filter(QStringLiteral("create "));
        EXPECT_EQ(created, WithPrefix(QStringLiteral("create "), cCreationOrder));
        EXPECT_EQ(Log.filter(QStringLiteral("initialize ")),
            QStringList({ "initialize TdmSinumerikOPC", "initialize TdmConsoleOPC",
                "initialize TdmValmorOPC" }));
        EXPECT_EQ(loader.MainForm()->metaObject()->className(), QByteArray("TFormJoblistValmorStub"));
        EXPECT_NE(dmZelvDoc, nullptr);
        Log.clear();
        loader.ShutDown();
        EXPECT_EQ(dmZelvDoc, nullptr);
    }
    EXPECT_EQ(Log.filter(QStringLiteral("finalize ")),
        QStringList(
            { "finalize TdmValmorOPC", "finalize TdmConsoleOPC", "finalize TdmSinumerikOPC" }));
    // The finalisations come before the first module is freed.
    EXPECT_LT(Log.indexOf(QStringLiteral("finalize TdmSinumerikOPC")),
        Log.indexOf(QStringLiteral("destroy TFormManualValmor")));
    QStringList reverse = cCreationOrder;
    std::reverse(reverse.begin(), reverse.end());
    // The machine wrapper releases the current machine before the tool palette storage.
    const QStringList destroyed = Log.filter(QStringLiteral("destroy "));
    EXPECT_EQ(destroyed, WithPrefix(QStringLiteral("destroy "), reverse));
    EXPECT_EQ(destroyed.last(), QStringLiteral("destroy TdmGlobalStore"));
    EXPECT_EQ(splash.SplashCount(), 0); // ShowSplash off: never a splash window
}

// The loader's first module is the configuration library's store: the main window
// carries its menu, and the store outlives every other module.
TEST_F(StartUp, TheRealGlobalStoreIsCreatedFirstAndFreedLast)
{
    RegisterValmorEdition(false);
    ASSERT_EQ(TdmGlobalStore::Instance(), nullptr);
    TdmLoader loader;
    loader.StartUp();
    TdmGlobalStore *store = TdmGlobalStore::Instance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(dmGlobalStore, store);
    ASSERT_FALSE(loader.Entries().isEmpty());
    EXPECT_EQ(loader.Entries().first().first, store);
    auto *mainForm = qobject_cast<QMainWindow *>(loader.MainForm());
    ASSERT_NE(mainForm, nullptr);
    EXPECT_TRUE(mainForm->menuBar()->actions().contains(store->ActOptionDialog));

    // While the other modules are freed, the store still exists.
    int storeSeenWhileFreeing = 0;
    SetLoaderTrace([&](const QString &text) {
        Log.append(text);
        if (text.startsWith(QLatin1String("destroy "))
            && text != QLatin1String("destroy TdmGlobalStore")
            && TdmGlobalStore::Instance() == store)
            ++storeSeenWhileFreeing;
    });
    Log.clear();
    loader.ShutDown();
    EXPECT_EQ(storeSeenWhileFreeing, int(cCreationOrder.size()) - 1);
    EXPECT_EQ(
        Log.filter(QStringLiteral("destroy ")).last(), QStringLiteral("destroy TdmGlobalStore"));
    EXPECT_EQ(TdmGlobalStore::Instance(), nullptr);
    EXPECT_EQ(dmGlobalStore, nullptr);
}

TEST_F(StartUp, WithoutTheEditionTheEditorFormIsTheMainForm)
{
    TdmLoader loader;
    loader.StartUp();
    // The stand-in of the editor window (the editor library puts the real one there).
    ASSERT_NE(qobject_cast<TOrvanoEditorStub *>(loader.MainForm()), nullptr);
    const auto entries = loader.Entries();
    const auto mainEntry = std::find_if(entries.begin(), entries.end(),
        [&loader](const auto &e) { return e.first == loader.MainForm(); });
    ASSERT_NE(mainEntry, entries.end());
    EXPECT_EQ(mainEntry->second, QStringLiteral("TOrvanoEditor"));
    EXPECT_FALSE(Log.contains(QStringLiteral("create TdmValmor")));
    EXPECT_EQ(Log.filter(QStringLiteral("initialize ")).size(), 2);
    loader.ShutDown();
}

TEST_F(StartUp, EditionSlotsAndTheLoaderAreSingle)
{
    RegisterValmorEdition(true);
    EXPECT_EQ(
        LoaderSlot(TLoaderStep::JoblistForm).ClassName, QStringLiteral("TFormJoblistValmorMMC"));
    EXPECT_THROW(RegisterValmorEdition(false), EAssertionFailed); // a taken slot
    TdmLoader loader;
    try {
        TdmLoader second;
        FAIL() << "a second loader was created";
    } catch (const EAssertionFailed &error) {
        EXPECT_TRUE(error.Message().startsWith(
            QLatin1String("Error creating TdmBasicLoader - only one instance allowed")));
    }
    EXPECT_EQ(TdmBasicLoader::Loader(), &loader);
}

// A module whose freeing fails, as one whose file cannot be written back.
class TdmFailingModule : public TdmStubModule, public ILoaderModuleDestruction
{
public:
    TdmFailingModule()
        : TdmStubModule(QStringLiteral("dmSinumerik"), "TdmFailingModule")
    {
    }
    void BeforeDestruction() override
    {
        LoaderTrace(QStringLiteral("before destruction TdmFailingModule"));
        if (Fail)
            throw Exception(QStringLiteral("Datei nicht schreibbar"));
    }
    static inline bool Fail = false;
};

TEST_F(StartUp, AModuleThatCannotBeFreedEndsTheShutdown)
{
    SetLoaderSlot(TLoaderStep::Sinumerik,
        TLoaderSlot { QStringLiteral("TdmFailingModule"),
            [] { return std::unique_ptr<QObject>(new TdmFailingModule()); }, nullptr });
    const auto classNames = [](const TdmBasicLoader &loader) {
        QStringList names;
        for (const auto &entry : loader.Entries())
            names << entry.second;
        return names;
    };

    // Freed without failing: asked right before it is destroyed.
    TdmFailingModule::Fail = false;
    {
        TdmLoader loader;
        loader.StartUp();
        Log.clear();
        loader.ShutDown();
        const qsizetype asked = Log.indexOf(QStringLiteral("before destruction TdmFailingModule"));
        ASSERT_GE(asked, 0);
        EXPECT_EQ(Log.value(asked + 1), QStringLiteral("destroy TdmFailingModule"));
    }

    TdmFailingModule::Fail = true;
    Log.clear();
    {
        TdmLoader loader;
        loader.StartUp();
        const QStringList created = classNames(loader);
        const qsizetype failing = created.indexOf(QStringLiteral("TdmFailingModule"));
        ASSERT_GT(failing, 0);
        Log.clear();
        try {
            loader.ShutDown();
            ADD_FAILURE() << "the shutdown went through";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("error destroying dmSinumerik"));
        }
        // The modules after it are freed in reverse order; it and the ones before stay.
        QStringList after = created.mid(failing + 1);
        std::reverse(after.begin(), after.end());
        EXPECT_EQ(Log.filter(QStringLiteral("destroy ")), WithPrefix(QStringLiteral("destroy "), after));
        EXPECT_EQ(classNames(loader), created.first(failing + 1));
        EXPECT_NE(TdmGlobalStore::Instance(), nullptr);
        Log.clear();
    } // the loader frees what is left, passing over the error
    EXPECT_EQ(Log.filter(QStringLiteral("destroy ")).first(),
        QStringLiteral("destroy TdmFailingModule"));
    EXPECT_EQ(
        Log.filter(QStringLiteral("destroy ")).last(), QStringLiteral("destroy TdmGlobalStore"));
    EXPECT_EQ(TdmGlobalStore::Instance(), nullptr);
    EXPECT_EQ(TdmBasicLoader::Loader(), nullptr);
    TdmFailingModule::Fail = false;
}

TEST_F(StartUp, SplashIsShownAtStartAndShutdownWhenSwitchedOn)
{
    TdmSplash splash(true, QStringLiteral("/nonexistent/splash.PNG"));
    ASSERT_TRUE(splash.HasSplash());
    EXPECT_FALSE(splash.Splash()->PictureShown()); // "<file not found>" instead
    EXPECT_FALSE(splash.Splash()->AutoClose()
        && !(splash.Splash()->windowFlags() & Qt::WindowStaysOnTopHint));
    TdmLoader loader;
    loader.StartUp();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(splash.HasSplash());
    loader.ShutDown();
    EXPECT_TRUE(splash.HasSplash());
    EXPECT_EQ(splash.SplashCount(), 2);
}

TEST_F(StartUp, MainFormClosesOnlyForEditorsOrAtSessionEnd)
{
    TFormJoblistValmorStub form;
    form.show();
    Access().SetAccessLevel(4);
    EXPECT_FALSE(form.close());
    WindowsExitRequested = true;
    EXPECT_TRUE(form.close());
    WindowsExitRequested = false;
    Access().SetAccessLevel(2);
    form.show();
    EXPECT_TRUE(form.close());
}

TEST_F(StartUp, AboutBoxClosesOnClickButTheSplashDoesNot)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("splash.png"));
    QImage(10, 10, QImage::Format_RGB32).save(png);
    QPointer<TAboutBox> box = AboutBoxClass(png); // frees itself on close
    EXPECT_TRUE(box->PictureShown());
    EXPECT_TRUE(box->Transparent()); // ".png" in any case
    box->show();
    QTest::mouseClick(box->findChildren<QLabel *>().at(1), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());

    TdmSplash splash(true, png);
    QPointer<TAboutBox> shown = splash.Splash();
    QTest::mouseClick(shown->findChildren<QLabel *>().at(1), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown.isNull()); // stays on top: never closes itself
}

// Without a compositing window manager a see-through form is drawn black: the box is
// painted opaque white whatever its picture, so its texts can be read.
TEST_F(StartUp, AboutBoxIsPaintedOpaqueWhite)
{
    QTemporaryDir dir;
    const struct {
        const char *Name;
        const char *File; // nullptr: no picture file
    } cases[] = { { "PNG picture", "splash.PNG" }, { "BMP picture", "splash.bmp" }, { "missing", nullptr } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QString file;
        if (c.File) {
            file = dir.filePath(QString::fromLatin1(c.File));
            QImage picture(40, 20, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            ASSERT_TRUE(picture.save(file, c.File[7] == 'P' ? "PNG" : "BMP"));
        }
        const std::unique_ptr<TAboutBox> box(AboutBoxClass(file)); // never shown
        EXPECT_FALSE(box->testAttribute(Qt::WA_TranslucentBackground));
        box->adjustSize();
        const QImage shot = box->grab().toImage();
        const QColor corner = shot.pixelColor(1, shot.height() - 2);
        EXPECT_EQ(corner.alpha(), 255);
        EXPECT_EQ(corner.rgb() & 0xFFFFFF, 0xFFFFFFu);
    }
}

// The labels of the about box come from the program's version information; a
// pre-release says so.
TEST_F(StartUp, AboutBoxShowsVersionBuildCopyrightAndWebsite)
{
    static const QByteArray release = QByteArray("\x01OvVerRes\x02")
        + "FileVersion=11.2.63.1051\nLegalCopyright=Orvano GmbH\nComments=www.orvano.example\n"
          "FileVersionNumber=11.2.63.1051\nTranslation=0407:04E4\n"
        + QByteArray("\x01OvVerEnd\x02");
    static const QByteArray preRelease = QByteArray("\x01OvVerRes\x02")
        + "FileVersion=11.3.0.1\nFileVersionNumber=11.3.0.1\nFileFlags=2\n"
          "Translation=0407:04E4\n"
        + QByteArray("\x01OvVerEnd\x02");
    const struct {
        const char *Name;
        const QByteArray *Block;
        QString Version;
        QString Copyright;
        QString Link;
    } cases[] = {
        { "release", &release, "Version 11.2.63.1051[63]", "Copyright: Orvano GmbH",
            "www.orvano.example" },
        { "pre-release", &preRelease, "Version 11.3.0.1[63] Testversion", "Copyright: ", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        SetOwnVersionResource(c.Block->constData());
        TVersionInfo::Reset();
        const std::unique_ptr<TAboutBox> box(AboutBoxClass(QString())); // never shown
        const QList<QLabel *> labels = box->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 7);
        EXPECT_EQ(labels.at(2)->text(), c.Version);
        EXPECT_EQ(labels.at(3)->text(), c.Copyright);
        EXPECT_EQ(labels.at(5)->text(), QStringLiteral("Unsere Website:"));
        EXPECT_EQ(labels.at(6)->text(), c.Link);
    }
    SetOwnVersionResource(nullptr);
    TVersionInfo::Reset();
}

TEST(CommandLineText, QuotesAndSplitsBack)
{
    const QStringList params
        = { QStringLiteral("a b.ldf"), QStringLiteral("-x"), QStringLiteral("c\"d.ldf") };
    const QString text = BuildCommandLineText(params);
    EXPECT_EQ(text, QStringLiteral("\"a b.ldf\" \"-x\" \"c\"\"d.ldf\""));
    EXPECT_EQ(SplitCommandLineText(text), params);
    EXPECT_TRUE(BuildCommandLineText({}).isEmpty());
}

// A later instance hands its arguments to the first, which opens the documents.
TEST_F(StartUp, SecondInstanceHandsItsArgumentsToTheFirst)
{
    QTemporaryDir runtime;
    TSingleInstance first(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    ASSERT_TRUE(first.IsFirstInstance());
    TSingleInstance second(QStringLiteral("/OPT/ORVANO/OvValmor"), runtime.path());
    EXPECT_FALSE(second.IsFirstInstance());
    EXPECT_EQ(second.MutexName(), QStringLiteral("PREVINST: /OPT/ORVANO/OVVALMOR"));

    TdmLoader loader;
    loader.StartUp();
    QObject::connect(&first, &TSingleInstance::CommandLineReceived, &first,
        [&loader](const QString &text) {
            qobject_cast<TOrvanoEditorStub *>(loader.MainForm())->CopyData(cCommandLineTag, text);
        });

    const struct {
        QStringList Args;
        QStringList Opened;
    } cases[] = {
        { { QStringLiteral("/data/one.ldf"), QStringLiteral("two words.ldf") },
            { QStringLiteral("/data/one.ldf"), QStringLiteral("two words.ldf") } },
        { { QStringLiteral("-x"), QStringLiteral("/data/three.ldf") },
            { QStringLiteral("/data/three.ldf") } },
        // An empty argument is no document.
        { { QString(), QStringLiteral("/data/four.ldf") }, { QStringLiteral("/data/four.ldf") } },
        { {}, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args.join(QLatin1Char('|')).toStdString());
        const qsizetype before = TdmOrvanoEditorStub::Instance()->OpenedDocuments().size();
        bool sent = false;
        QEventLoop loop;
        std::thread sender([&] {
            sent = second.SendCommandLine(BuildCommandLineText(c.Args), 3000);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        sender.join();
        EXPECT_TRUE(sent);
        EXPECT_EQ(TdmOrvanoEditorStub::Instance()->OpenedDocuments().mid(before), c.Opened);
    }
    loader.ShutDown();
}

// The receiver of a handed-over text may show a modal box (a file it cannot open); the
// later instance hangs up while the box is open, and the connection goes. The first
// instance lives on and takes the next hand-over.
TEST(SingleInstance, AReceiverMayRunAModalLoopWhileTheSenderHangsUp)
{
    QTemporaryDir runtime;
    TSingleInstance first(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    ASSERT_TRUE(first.IsFirstInstance());
    TSingleInstance second(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    ASSERT_FALSE(second.IsFirstInstance());
    QStringList received;
    std::atomic<bool> hungUp = false;
    QObject::connect(&first, &TSingleInstance::CommandLineReceived, &first, [&](const QString &text) {
        received << text;
        // As a message box does: a loop of its own until the user answers, here until
        // the sender is gone and its hang-up has been handled.
        QEventLoop box;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            if (hungUp)
                QTimer::singleShot(100, &box, &QEventLoop::quit);
        });
        poll.start(10);
        QTimer::singleShot(5000, &box, &QEventLoop::quit);
        box.exec();
    });
    for (const QString &file : { QStringLiteral("/data/text.ldf"), QStringLiteral("/data/next.ldf") }) {
        SCOPED_TRACE(file.toStdString());
        hungUp = false;
        bool sent = false;
        std::thread sender([&] {
            sent = second.SendCommandLine(BuildCommandLineText({ file }), 3000);
            hungUp = true; // the sender's socket is closed when SendCommandLine returns
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() > 0 && received.last().contains(file); }, 5000));
        sender.join();
        EXPECT_TRUE(sent);
        QTest::qWait(200); // whatever the hang-up left behind runs now
    }
    EXPECT_EQ(received.size(), 2);
}

// Only a well-formed message with the command-line tag reaches the program; a message
// may arrive in pieces.
TEST(SingleInstance, OnlyTaggedWellFormedMessagesAreTaken)
{
    QTemporaryDir runtime;
    TSingleInstance first(QStringLiteral("/opt/orvano/OvValmor"), runtime.path());
    ASSERT_TRUE(first.IsFirstInstance());
    QStringList received;
    QObject::connect(&first, &TSingleInstance::CommandLineReceived, &first,
        [&received](const QString &text) { received << text; });

    const auto header = [](quint32 tag, quint32 size) {
        QByteArray bytes;
        for (quint32 v : { tag, size })
            for (int i = 0; i < 4; ++i)
                bytes.append(char((v >> (8 * i)) & 0xFF));
        return bytes;
    };
    const QString text = QStringLiteral("\"a.ldf\"");
    QByteArray body(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    body.append(2, '\0');

    const struct {
        const char *Name;
        QList<QByteArray> Pieces;
        QStringList Received;
    } cases[] = {
        { "other tag", { header(0x1234, quint32(body.size())) + body }, {} },
        { "odd byte count", { header(cCommandLineTag, 3) + "abc" }, {} },
        { "count beyond any command line", { header(cCommandLineTag, 1u << 30) }, {} },
        { "in pieces",
            { header(cCommandLineTag, quint32(body.size())).left(5),
                header(cCommandLineTag, quint32(body.size())).mid(5) + body.left(3), body.mid(3) },
            { text } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        received.clear();
        QLocalSocket socket;
        socket.connectToServer(first.SocketPath());
        ASSERT_TRUE(socket.waitForConnected(3000));
        for (const QByteArray &piece : c.Pieces) {
            socket.write(piece);
            socket.flush();
            QTest::qWait(20);
        }
        // A refused message ends the connection; a taken one is answered.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return socket.state() != QLocalSocket::ConnectedState
                    || socket.bytesAvailable() > 0;
            },
            3000));
        EXPECT_EQ(received, c.Received);
        EXPECT_EQ(socket.bytesAvailable() > 0, !c.Received.isEmpty());
    }
}

namespace
{

// The bytes of one hand-over message: tag, byte count and the text with its zero.
QByteArray HandOverMessage(const QString &Text, quint32 Tag = cCommandLineTag)
{
    QByteArray body(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
    body.append(2, '\0');
    QByteArray bytes;
    for (quint32 v : { Tag, quint32(body.size()) })
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    return bytes + body;
}

sockaddr_un SocketAddress(const QString &Path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(Path);
    std::memcpy(address.sun_path, path.constData(), std::min(size_t(path.size()), sizeof address.sun_path - 1));
    return address;
}

// A local program of the user that connects to the socket and writes what it likes, as
// it likes, with plain system calls.
class TForeignClient
{
public:
    explicit TForeignClient(const QString &Path)
        : FFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const sockaddr_un address = SocketAddress(Path);
        Connected = ::connect(FFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~TForeignClient() { ::close(FFd); }
    TForeignClient(const TForeignClient &) = delete;
    TForeignClient &operator=(const TForeignClient &) = delete;

    // Writes all of Bytes in one write call where the socket takes them, from a thread of
    // its own while the program's event loop runs; false when the program hung up first.
    bool Write(const QByteArray &Bytes)
    {
        std::atomic<bool> done = false;
        bool written = true;
        std::thread writer([&] {
            qsizetype at = 0;
            while (at < Bytes.size()) {
                const ssize_t n = ::send(FFd, Bytes.constData() + at, size_t(Bytes.size() - at), MSG_NOSIGNAL);
                if (n <= 0) {
                    written = false;
                    break;
                }
                at += n;
            }
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
        writer.join();
        return written;
    }
    // Takes what was answered so far; true once the program has closed the connection.
    bool Closed()
    {
        char buffer[64];
        for (;;) {
            const ssize_t n = ::recv(FFd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                Answers += int(n);
            else
                return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        }
    }

    bool Connected = false;
    int Answers = 0;

private:
    int FFd;
};

// A first instance and a later one of one program, in a private runtime folder, and
// what the first received.
struct TInstancePair {
    TInstancePair()
    {
        QObject::connect(&First, &TSingleInstance::CommandLineReceived, &First,
            [this](const QString &text) { Received << text; });
    }
    QTemporaryDir Runtime;
    TSingleInstance First { QStringLiteral("/opt/orvano/OvValmor"), Runtime.path() };
    TSingleInstance Later { QStringLiteral("/opt/orvano/OvValmor"), Runtime.path() };
    QStringList Received;
};

// The proper hand-over of a later start, answered within a second.
bool HandOver(TSingleInstance &Later, const QString &Text)
{
    std::atomic<bool> done = false;
    bool sent = false;
    std::thread sender([&] {
        sent = Later.SendCommandLine(Text, 1000);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    sender.join();
    return sent;
}

} // namespace

// Whatever a local program writes to the socket, the program stays answering: the next
// proper hand-over is taken within a second. A name no path can be is refused before
// any window sees it (a box laying out a name of megabytes stopped the program for
// minutes), a message cut short is dropped after a time-out, and every message of one
// write is answered.
TEST(SingleInstance, HostileMessagesLeaveTheNextHandOverAnswered)
{
    TInstancePair instances;
    ASSERT_TRUE(instances.First.IsFirstInstance());
    QStringList &received = instances.Received;

    const QString one = BuildCommandLineText({ QStringLiteral("/data/eins.ldf") });
    const QString two = BuildCommandLineText({ QStringLiteral("/data/zwei.ldf") });
    // 64 K characters, and the longest text a message may hold (1 MB with its zero).
    const QString name64k = BuildCommandLineText({ QStringLiteral("/") + QString(65535, u'n') });
    const QString name1m = QString((1 << 19) - 1, u'm');
    const QByteArray whole = HandOverMessage(one);
    const struct {
        const char *Case;
        QByteArray Bytes;
        QStringList Received;
        int Answers;
    } cases[] = {
        { "a name of 64 K characters", HandOverMessage(name64k), {}, 0 },
        { "a message of 1 MB", HandOverMessage(name1m), {}, 0 },
        { "a message cut short and held", whole.left(whole.size() - 5), {}, 0 },
        { "a header alone, held", whole.left(8), {}, 0 },
        { "two messages in one write", HandOverMessage(one) + HandOverMessage(two), { one, two }, 2 },
        { "a name as long as a path may be", HandOverMessage(QStringLiteral("/") + QString(4094, u'p')),
          { QStringLiteral("/") + QString(4094, u'p') }, 1 },
    };
    const QString proper = BuildCommandLineText({ QStringLiteral("/data/Regal.ldf") });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        received.clear();
        TForeignClient client(instances.First.SocketPath());
        ASSERT_TRUE(client.Connected);
        client.Write(c.Bytes);
        EXPECT_TRUE(HandOver(instances.Later, proper));
        EXPECT_TRUE(QTest::qWaitFor([&] { return received.contains(proper); }, 2000));
        EXPECT_EQ(received, c.Received + QStringList { proper });
        // Refused at once, or dropped after the time-out: no connection is held for good.
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.Closed(); }, cHandOverMessageTimeoutMs + 2000));
        EXPECT_EQ(client.Answers, c.Answers);
    }
}

// One connection floods short messages, each naming a file that is not there, while the
// receiver shows a box for each text (a loop of its own until the user answers): the
// connection is ended at its bound of names, the texts taken are handed on one at a time,
// never inside another's box, and a proper hand-over is answered at once, also while
// such a box is open.
TEST(SingleInstance, AFloodOfMessagesLeavesTheNextHandOverAnswered)
{
    TInstancePair instances;
    ASSERT_TRUE(instances.First.IsFirstInstance());
    QStringList received;
    int depth = 0;
    int deepest = 0;
    QObject::connect(&instances.First, &TSingleInstance::CommandLineReceived, &instances.First, [&](const QString &text) {
        received << text;
        deepest = std::max(deepest, ++depth);
        QEventLoop box;
        QTimer::singleShot(20, &box, &QEventLoop::quit);
        box.exec();
        --depth;
    });

    constexpr int cFlood = 1000;
    QByteArray flood;
    for (int i = 0; i < cFlood; ++i)
        flood += HandOverMessage(BuildCommandLineText({ QStringLiteral("/data/fehlt-%1.ldf").arg(i) }));
    TForeignClient client(instances.First.SocketPath());
    ASSERT_TRUE(client.Connected);
    client.Write(flood);
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.Closed(); }, 30000));
    EXPECT_EQ(client.Answers, cMaxHandOverNames);

    const QString proper = BuildCommandLineText({ QStringLiteral("/data/Regal.ldf") });
    std::atomic<bool> done = false;
    bool sent = false;
    std::thread sender([&] {
        sent = instances.Later.SendCommandLine(proper, 30000);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 60000));
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.contains(proper); }, 60000));
    EXPECT_EQ(received.size(), cMaxHandOverNames + 1);
    EXPECT_EQ(received.last(), proper);
    EXPECT_EQ(deepest, 1);
}

// The texts that arrive together are handed on one by one, and the receiver hears once
// the last is, so that it may tell what failed in them together; the next text is a
// batch of its own.
TEST(SingleInstance, TheTextsThatArriveTogetherEndWithOneDeliveredSignal)
{
    TInstancePair instances;
    ASSERT_TRUE(instances.First.IsFirstInstance());
    QList<qsizetype> deliveredAfter;
    QObject::connect(&instances.First, &TSingleInstance::CommandLinesDelivered, &instances.First,
        [&] { deliveredAfter << instances.Received.size(); });
    QByteArray messages;
    for (int i = 0; i < 20; ++i)
        messages += HandOverMessage(BuildCommandLineText({ QStringLiteral("/data/teil-%1.ldf").arg(i) }));
    TForeignClient client(instances.First.SocketPath());
    ASSERT_TRUE(client.Connected);
    client.Write(messages);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !deliveredAfter.isEmpty() && deliveredAfter.last() == 20; }, 10000));
    QTest::qWait(100);
    EXPECT_EQ(deliveredAfter, QList<qsizetype>({ 20 }));
    const QString proper = BuildCommandLineText({ QStringLiteral("/data/Regal.ldf") });
    EXPECT_TRUE(HandOver(instances.Later, proper));
    EXPECT_TRUE(QTest::qWaitFor([&] { return deliveredAfter.size() == 2; }, 5000));
    EXPECT_EQ(deliveredAfter.last(), 21);
    EXPECT_EQ(instances.Received.last(), proper);
}

// A local program holding more connections than the program may open files must not
// close the socket for good: connections are capped, and a later start is still
// answered.
TEST(SingleInstance, HeldConnectionsLeaveTheSocketListening)
{
    // The common limit of open files for the program; the holder raises its own.
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    ASSERT_GE(before.rlim_max, rlim_t(2048));
    rlimit common = before;
    common.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &common), 0);
    struct TRestoreLimit {
        rlimit Limit;
        ~TRestoreLimit() { ::setrlimit(RLIMIT_NOFILE, &Limit); }
    } restore { before };

    TInstancePair instances;
    ASSERT_TRUE(instances.First.IsFirstInstance());
    TSingleInstance &first = instances.First;

    constexpr int cHeld = 1100;
    const sockaddr_un address = SocketAddress(first.SocketPath());
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Only system calls here: the child of a process with threads.
        rlimit own = before;
        own.rlim_cur = 2048;
        ::setrlimit(RLIMIT_NOFILE, &own);
        ::alarm(120);
        int connected = 0;
        for (int i = 0; i < cHeld; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                ++connected;
            else
                ::close(fd);
        }
        [[maybe_unused]] const ssize_t n = ::write(report[1], &connected, sizeof connected);
        ::pause();
        ::_exit(0);
    }
    ::close(report[1]);
    ::fcntl(report[0], F_SETFL, O_NONBLOCK);
    int connected = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::read(report[0], &connected, sizeof connected) == sizeof connected; }, 60000));
    ::close(report[0]);
    EXPECT_EQ(connected, cHeld);

    // While they are all still held.
    const QString proper = BuildCommandLineText({ QStringLiteral("/data/Regal.ldf") });
    EXPECT_TRUE(HandOver(instances.Later, proper));
    EXPECT_TRUE(QTest::qWaitFor([&] { return instances.Received.contains(proper); }, 2000));
    EXPECT_TRUE(QFileInfo::exists(first.SocketPath()));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}

// A socket that stopped, or whose file was removed from the runtime folder, is made
// again: a later start is answered once more within a second or so.
TEST(SingleInstance, ARemovedSocketIsMadeAgain)
{
    TInstancePair instances;
    ASSERT_TRUE(instances.First.IsFirstInstance());
    const QString path = instances.First.SocketPath();
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 2000));
    const QString proper = BuildCommandLineText({ QStringLiteral("/data/Regal.ldf") });
    EXPECT_TRUE(HandOver(instances.Later, proper));
    EXPECT_TRUE(QTest::qWaitFor([&] { return instances.Received.contains(proper); }, 2000));
}

// A later instance whose first instance has gone sends nothing and says so; the first
// instance of another program never hears of it.
TEST(SingleInstance, NoFirstInstanceMeansNothingIsSent)
{
    QTemporaryDir runtime;
    auto first = std::make_unique<TSingleInstance>(QStringLiteral("/opt/a"), runtime.path());
    ASSERT_TRUE(first->IsFirstInstance());
    TSingleInstance later(QStringLiteral("/opt/a"), runtime.path());
    ASSERT_FALSE(later.IsFirstInstance());
    TSingleInstance other(QStringLiteral("/opt/b"), runtime.path());
    ASSERT_TRUE(other.IsFirstInstance());
    EXPECT_NE(other.SocketPath(), later.SocketPath());
    QStringList received;
    for (TSingleInstance *listener : { first.get(), &other })
        QObject::connect(listener, &TSingleInstance::CommandLineReceived, listener,
            [&received](const QString &text) { received << text; });

    first.reset(); // the first instance ends
    EXPECT_FALSE(later.SendCommandLine(QStringLiteral("\"a.ldf\""), 1000));
    QTest::qWait(50); // anything misdirected would arrive now
    EXPECT_TRUE(received.isEmpty());
}

} // namespace
