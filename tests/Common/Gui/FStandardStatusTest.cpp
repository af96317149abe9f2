/*
 * Checks the status line on its own: the initial state of its panes, the signal behind its report
 * button, its tool tip after a language switch, and the clock and free memory texts. The tests
 * read the child widgets directly, and the time is passed in, so the clock text does not depend on
 * when the test runs.
 */
#include "Common/Gui/FStandardStatus.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(StandardStatusTest, PanesAndTheErrorReportButton)
{
    TFrStandardStatus status;
    EXPECT_EQ(status.height(), 19);
    EXPECT_EQ(status.StatusBugReport->toolTip(), QStringLiteral("Fehler melden"));
    EXPECT_EQ(status.StatusBugReport->width(), 24);
    EXPECT_FALSE(status.StatusScrollLock->isEnabled());
    EXPECT_FALSE(status.StatusCapsLock->isEnabled());
    EXPECT_TRUE(status.StatusNumLock->isEnabled());
    // Tests the bit rather than the whole value, so StrongFocus (11, and 11 & 1 is 1) would fail
    // here as well.
    EXPECT_FALSE(status.focusPolicy() & Qt::TabFocus);

    // The spy counts only what is emitted after its creation, so it has to precede the click.
    QSignalSpy reports(&status, &TFrStandardStatus::ReportBug);
    status.show();
    QTest::mouseClick(status.StatusBugReport, Qt::LeftButton);
    EXPECT_EQ(reports.count(), 1);

    status.StatusPane->setText(QStringLiteral("Bereit"));
    EXPECT_EQ(status.StatusPane->text(), QStringLiteral("Bereit"));
}

#ifdef OV_LANGUAGE_DIR
// The status line lives as long as its screen: its hint follows a language switch.
TEST(StandardStatusTest, TheReportHintFollowsTheLanguage)
{
    TFrStandardStatus status;
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(OV_LANGUAGE_DIR "/OvValmor.EN.qm")));
    QCoreApplication::installTranslator(&english);
    // QApplication posts the language change to top-level widgets, so the queue must be emptied
    // before the tool tip is read.
    QApplication::sendPostedEvents();
    EXPECT_EQ(status.StatusBugReport->toolTip(), QStringLiteral("Report an error"));
    // Besides testing the way back, this keeps the translator from acting on later tests, since it
    // applies to the whole application.
    QCoreApplication::removeTranslator(&english);
    QApplication::sendPostedEvents();
    EXPECT_EQ(status.StatusBugReport->toolTip(), QStringLiteral("Fehler melden"));
}
#endif

TEST(StandardStatusTest, ClockAndFreeResources)
{
    TFrStandardStatus status;
    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 34, 56));
    status.UpdateStatus(noon);
    EXPECT_EQ(status.StatusClock->text(), QLocale().toString(noon.time(), QLocale::ShortFormat));
    const int free = TFrStandardStatus::FreeMemoryPercent();
    EXPECT_GE(free, 0); // Linux tells the available memory
    EXPECT_LE(free, 100);
    EXPECT_EQ(status.StatusResource->text(), TFrStandardStatus::ResourceText(free));

    // The first pair fixes the element type for the other braces. Values outside 0 to 100 are
    // clamped: -5 gives "0%" and 130 gives "100%".
    for (const auto &[percent, text] : { std::pair { 42, "42%" }, { -5, "0%" }, { 130, "100%" } }) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(TFrStandardStatus::ResourceText(percent), QString::fromLatin1(text));
    }
}
