#include "Common/Gui/EkApplicationBeep.h"

#include "Common/EkSystemBeep.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

// The beep sounds on the main thread, also when a worker (a macro during generation)
// asks for it; the installed handler is the system beep.
TEST(ApplicationBeep, SoundsOnTheMainThreadFromEveryThread)
{
    ASSERT_NE(qApp, nullptr);
    QList<QThread *> threads;
    const TSystemBeepHandler before
        = SetSystemBeepHandler(MainThreadBeep([&threads] { threads << QThread::currentThread(); }));
    SystemBeep();
    std::thread worker([] { SystemBeep(); });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&threads] { return threads.size() == 2; }, 3000));
    EXPECT_EQ(threads, QList<QThread *>({ qApp->thread(), qApp->thread() }));

    InstallApplicationBeep();
    EXPECT_NO_THROW(SystemBeep()); // the platform's beep (silent offscreen)
    SetSystemBeepHandler(before);
}
