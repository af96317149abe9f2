/*
 * Checks the modal password prompt in two ways: on a dialog built directly, and through
 * QueryPassword, which returns only after the prompt has closed. The answer therefore has to be
 * queued before the call and runs inside the prompt's own event loop. The result is an optional,
 * so a cancel stays distinct from every accepted text.
 */
#include "GlobalConfig/Gui/FPasswordDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Types Text into the prompt that QueryPassword shows and presses OK or cancels.
void AnswerPrompt(const QString &Text, bool Ok)
{
    // The zero timer fires only when an event loop runs, by which time AnswerPrompt has returned;
    // hence the captures by value.
    QTimer::singleShot(0, [Text, Ok] {
        auto *dialog = qobject_cast<TPasswordDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->Password(), Text);
        if (Ok)
            QTest::mouseClick(dialog->OKBtn(), Qt::LeftButton);
        else
            QTest::mouseClick(dialog->CancelBtn(), Qt::LeftButton);
    });
}

} // namespace

TEST(PasswordDlg, MasksTheTextAndTellsCancelFromAnyTypedText)
{
    TPasswordDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Paßwort-Dialog"));
    EXPECT_EQ(dialog.Password()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.OKBtn()->isDefault());

    struct TCase {
        const char *Name;
        QString Typed;
        bool Ok;
        std::optional<QString> Expected;
    };
    const TCase cases[] = {
        { "ok", QStringLiteral("geheim"), true, QStringLiteral("geheim") },
        // A typed "*" is a password like any other, not a cancel.
        { "star", QStringLiteral("*"), true, QStringLiteral("*") },
        { "empty", QString(), true, QString() },
        { "cancel", QStringLiteral("geheim"), false, std::nullopt },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        AnswerPrompt(c.Typed, c.Ok);
        // An optional holding an empty string differs from nullopt, so OK without typing must
        // still yield a value.
        EXPECT_EQ(QueryPassword(), c.Expected);
    }
}

TEST(PasswordDlg, TakingThePasswordEmptiesTheEdit)
{
    TPasswordDlg dialog;
    QTest::keyClicks(dialog.Password(), QStringLiteral("abc"));
    EXPECT_EQ(dialog.TakePassword(), QStringLiteral("abc"));
    EXPECT_TRUE(dialog.Password()->text().isEmpty());
}
