// A failure nobody caught that reaches the event loop, from a handler of a program's main
// window, a timer or a click, is reported, shown with its text, and the program goes on;
// a failure before the main loop ends the program with its text on standard error.

#include "Common/EkCommon.h"
#include "Common/Gui/EkProgramGuard.h"
#include "Platform/OvProgramCrashReport.h"
#include "Platform/OvModuleStubs.h"
#include "TStartWindow.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

// While it lives, what is allocated is not counted as leaked.
struct TLeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    TLeakCheckPause() { __lsan_disable(); }
    ~TLeakCheckPause() { __lsan_enable(); }
#endif
    TLeakCheckPause(const TLeakCheckPause &) = delete;
    TLeakCheckPause &operator=(const TLeakCheckPause &) = delete;
#if !defined(__SANITIZE_ADDRESS__)
    TLeakCheckPause() = default;
#endif
};

TEventLoopFailures &Failures()
{
    auto *app = dynamic_cast<TOvApplication *>(QCoreApplication::instance());
    EXPECT_NE(app, nullptr) << "the test program runs the programs' application object";
    static TEventLoopFailures none;
    return app ? app->Failures : none;
}

QMessageBox *FailureBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w);
            box && box->objectName() == QLatin1String("EventLoopFailureBox") && box->isVisible())
            return box;
    return nullptr;
}

void CloseFailureBox()
{
    if (QMessageBox *box = FailureBox())
        box->close();
    QTest::qWait(10);
}

class ProgramGuard : public ::testing::Test
{
protected:
    // The programs' own set-up of the report, with the report file in a folder of the test.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Crash.emplace(Dir.filePath(QStringLiteral("bugreport.txt")));
        ASSERT_TRUE(Failures().WriteReport) << "the event loop's failures reach the report";
    }
    void TearDown() override
    {
        CloseFailureBox();
        Crash.reset();
        EXPECT_FALSE(Failures().WriteReport) << "no failure reaches a reporter that is gone";
    }
    const TCrashReporter &Reporter() { return Crash->Reporter(); }
    QString Report()
    {
        QFile file(Reporter().ReportFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir Dir;
    std::optional<TProgramCrashReport> Crash;
};

} // namespace

// The main windows of the programs (the start program's start picture, the main
// program's main form) and the ways a failure reaches the loop from them.
TEST_F(ProgramGuard, AFailureInAHandlerOfAMainWindowIsToldAndTheProgramGoesOn)
{
    const struct TWindow {
        const char *Name;
        std::function<std::unique_ptr<QWidget>()> Make;
    } windows[] = {
        { "start picture", [] { return std::make_unique<TStartWindow>(QString()); } },
        { "main program's main form", [] { return std::make_unique<TFormJoblistValmorStub>(); } },
    };
    const struct THandler {
        const char *Name;
        std::function<void(QWidget &, std::function<void()>)> Plant;
    } handlers[] = {
        { "queued call",
            [](QWidget &w, std::function<void()> f) { QMetaObject::invokeMethod(&w, f, Qt::QueuedConnection); } },
        { "timer", [](QWidget &w, std::function<void()> f) { QTimer::singleShot(0, &w, f); } },
        { "button click",
            [](QWidget &w, std::function<void()> f) {
                auto *button = new QPushButton(QStringLiteral("Go"), &w); // owned by the window
                button->show();
                QObject::connect(button, &QPushButton::clicked, &w, f);
                QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
            } },
    };
    for (const TWindow &window : windows)
        for (const THandler &handler : handlers) {
            SCOPED_TRACE(std::string(window.Name) + ", " + handler.Name);
            const std::unique_ptr<QWidget> w = window.Make();
            w->show();
            const int before = Failures().Count();
            const QString text = QStringLiteral("Fehler in %1").arg(QLatin1String(handler.Name));
            bool after = false;

            // The loop goes on after the failure: the next timer still runs (writing the
            // report takes its time in the sanitizer build). A failure that unwinds through
            // Qt's widget code leaves the little those frames held (Qt's code is not made for
            // exceptions): that is what going on costs, and no leak of ours.
            bool goesOn = false;
            {
                [[maybe_unused]] const TLeakCheckPause pause;
                handler.Plant(*w, [text] { throw Exception(text); });
                QTimer::singleShot(50, w.get(), [&after] { after = true; });
                goesOn = QTest::qWaitFor([&] { return after; }, 60000);
            }
            ASSERT_TRUE(goesOn);
            EXPECT_EQ(Failures().Count(), before + 1);
            QMessageBox *box = FailureBox();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->text().contains(text)) << box->text().toStdString();
            EXPECT_TRUE(box->text().contains(Reporter().ReportFile())) << box->text().toStdString();
            EXPECT_FALSE(box->isModal());
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(Report().contains(QStringLiteral("Reason: uncaught exception: ") + text))
                << Report().toStdString();
            CloseFailureBox();
        }
}

// While the box of one failure is open, further ones (a window that fails on every paint)
// are counted but neither reported again nor shown in a second box.
TEST_F(ProgramGuard, FailuresWhileTheBoxIsOpenAreNotReportedAgain)
{
    TFormJoblistValmorStub window;
    window.show();
    const int before = Failures().Count();
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(
            &window, [i] { throw std::runtime_error("failure " + std::to_string(i)); }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Failures().Count() == before + 3; }, 60000));
    int boxes = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("EventLoopFailureBox") && w->isVisible())
            ++boxes;
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(FailureBox()->text().contains(QStringLiteral("failure 0")));
    EXPECT_TRUE(Report().contains(QStringLiteral("failure 0")));
    const QStringList kept = QDir(Dir.path()).entryList({ QStringLiteral("bugreport-*") });
    EXPECT_TRUE(kept.isEmpty()) << kept.join(u' ').toStdString();
    // Once it is closed, the next failure is told again.
    CloseFailureBox();
    QMetaObject::invokeMethod(
        &window, [] { throw Exception(QStringLiteral("again")); }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FailureBox() != nullptr; }, 60000));
    EXPECT_TRUE(FailureBox()->text().contains(QStringLiteral("again")));
}

// A failure before the main loop runs ends the program, with its text on standard error
// (there is no screen here), never silently.
TEST(ProgramStart, AFailureBeforeTheMainLoopEndsTheProgramWithItsText)
{
    const struct {
        const char *Name;
        std::function<int()> Main;
        int Status;
        const char *Told;
    } cases[] = {
        { "runs", [] { return 3; }, 3, "" },
        { "our exception", []() -> int { throw Exception(QStringLiteral("Konfiguration fehlt")); }, 1,
            "OvTest: Konfiguration fehlt\n" },
        { "standard exception", []() -> int { throw std::runtime_error("out of range"); }, 1,
            "OvTest: out of range\n" },
        { "anything else", []() -> int { throw 42; }, 1, "OvTest: unbekannter Fehler\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ::testing::internal::CaptureStderr();
        const int status = RunProgram("OvTest", c.Main);
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.Status);
        EXPECT_EQ(told, c.Told);
    }
}
