/*
 * Checks the busy display, in which nested waits share one message window and one hourglass
 * cursor, and the Yes/No question. BeginWait raises a level common to the whole process and
 * EndWait lowers it; window and cursor go when it is back at zero. The tests balance their calls,
 * since the next one starts from this shared state.
 */
#include "Common/Gui/EkBusyIndicator.h"

#include "Common/EkBusyText.h"
#include "Common/Gui/EkMessageForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Nested waits: the window made by the outer call stays until the last EndWait,
// and the hourglass is set once and taken once.
TEST(BusyIndicator, WindowAndCursorStayUntilTheOutermostEndWait)
{
    // A wait left open by an earlier test would shift the levels checked below.
    ASSERT_EQ(WaitLevel(), 0);
    ShowWaitMessage(QStringLiteral("ignored")); // outside a wait: nothing
    EXPECT_EQ(WaitMessageForm(), nullptr);

    BeginWait(QStringLiteral("Initialisiere Benutzerdaten..."));
    ASSERT_NE(WaitMessageForm(), nullptr);
    EXPECT_EQ(WaitMessageForm()->MessageText(), QStringLiteral("Initialisiere Benutzerdaten..."));
    EXPECT_TRUE(WaitMessageForm()->isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Brings no text of its own, so the window of the outer call stays and takes the next message.
    BeginWait();
    EXPECT_EQ(WaitLevel(), 2);
    ShowWaitMessage(QStringLiteral("Schritt 2"));
    EXPECT_EQ(WaitMessageForm()->lblMessage()->text(), QStringLiteral("Schritt 2"));
    EndWait();
    // One level is still open, so both window and cursor must remain.
    EXPECT_NE(WaitMessageForm(), nullptr);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EndWait();
    EXPECT_EQ(WaitMessageForm(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    EndWait(); // unmatched: stays at 0
    EXPECT_EQ(WaitLevel(), 0);
}

// The base library's busy text shows the window while it lives, once installed.
TEST(BusyIndicator, TheBaseLibrarysBusyTextShowsTheWindow)
{
    InstallBusyTextIndicator();
    {
        // The end of this scope destroys busy and must thereby end the wait.
        const TBusyText busy(QStringLiteral("Initialisiere Benutzerdaten..."));
        EXPECT_EQ(WaitLevel(), 1);
        ASSERT_NE(WaitMessageForm(), nullptr);
        EXPECT_EQ(WaitMessageForm()->MessageText(), QStringLiteral("Initialisiere Benutzerdaten..."));
    }
    EXPECT_EQ(WaitLevel(), 0);
    EXPECT_EQ(WaitMessageForm(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // An empty handler takes the indicator out again, so later tests are not affected by it.
    SetBusyTextHandler({});
}

TEST(BusyIndicator, WithoutMessageNoWindowIsMade)
{
    BeginWait();
    ShowWaitMessage(QString());
    EXPECT_EQ(WaitMessageForm(), nullptr);
    EndWait();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(MessageForm, NamesAndInitialText)
{
    TFormMessage form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("FormMessage"));
    EXPECT_EQ(form.MessageText(), QStringLiteral("Message"));
    EXPECT_EQ(form.lblMessage()->objectName(), QStringLiteral("lblMessage"));
}

TEST(ConfirmYesNo, TrueOnlyOnYes)
{
    for (const auto button : { QMessageBox::Yes, QMessageBox::No }) {
        SCOPED_TRACE(button == QMessageBox::Yes ? "Yes" : "No");
        // ConfirmYesNo blocks until the box is answered, so the click is queued beforehand. The
        // timer fires once the box runs its own event loop and is visible.
        QTimer::singleShot(0, [button] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                    box->button(button)->click();
        });
        EXPECT_EQ(ConfirmYesNo(QStringLiteral("Weiter?")), button == QMessageBox::Yes);
    }
}

} // namespace
