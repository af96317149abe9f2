// The server program's window on the offscreen platform, over a server connected to the
// simulated control: it starts minimised, its labels and actions follow the server's
// state, the last command and every error show, NCK Reset and ending with clients'
// objects alive ask first, and No changes nothing.
#include "OpcServerFixture.h"

#include "FSinumerikOpcServer.h"

#include "Common/EkCommon.h"
#include "Common/Gui/EkProgramGuard.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Answers the next message box with Button; what it asked is kept in Text.
void AnswerNextBox(QMessageBox::StandardButton button, QString &text)
{
    auto *poll = new QTimer; // ends itself once it has answered
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, &text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        text = box->text();
        box->button(button)->click();
    });
    poll->start();
}

class OvOPCSinWindowTest : public OpcServerFixture
{
protected:
    QAction *Action(TFormSinumerikOpcServer &form, const char *name)
    {
        return form.findChild<QAction *>(QString::fromLatin1(name));
    }
    // The enabled actions, by name.
    QStringList Enabled(TFormSinumerikOpcServer &form)
    {
        QStringList names;
        for (const char *name : {"ActConnect", "ActDisconnect", "ActCreateNsk", "ActNckReset", "ActExit"})
            if (QAction *a = Action(form, name); a && a->isEnabled())
                names << QString::fromLatin1(name);
        return names;
    }
};

} // namespace

TEST_F(OvOPCSinWindowTest, FollowsTheServerAndAsksBeforeResetAndEnd)
{
    StartControl();
    StartServer();
    TFormSinumerikOpcServer form(*Program);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Orvano OPC Server für Sinumerik"));
    EXPECT_TRUE(form.isMinimized());
    EXPECT_TRUE(Action(form, "ActRestore")->isEnabled());
    auto *ready = form.findChild<QLabel *>(QStringLiteral("LbReady"));
    ASSERT_NE(ready, nullptr);
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ready->isHidden(); }, 15000));
    EXPECT_EQ(Enabled(form), (QStringList{"ActDisconnect", "ActCreateNsk", "ActNckReset", "ActExit"}));
    EXPECT_EQ(form.findChild<QPushButton *>(QStringLiteral("BtnNckReset"))->isEnabled(), true);

    // NCK Reset: No sends nothing, Yes sends the reset and shows it as the last command.
    auto *command = form.findChild<QLineEdit *>(QStringLiteral("EdCmd"));
    QString asked;
    TestControl(QStringLiteral("ClearJournal"));
    AnswerNextBox(QMessageBox::No, asked);
    Action(form, "ActNckReset")->trigger();
    EXPECT_EQ(asked, QStringLiteral("execute NCK Reset?"));
    EXPECT_TRUE(JournalWith(QStringLiteral("_N_IBN_SS")).isEmpty());
    AnswerNextBox(QMessageBox::Yes, asked);
    Action(form, "ActNckReset")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !JournalWith(QStringLiteral("_N_IBN_SS")).isEmpty(); }, 15000));
    EXPECT_EQ(command->text(), QStringLiteral("PI_START(/NC, K00, 0, _N_IBN_SS)"));

    Core().LogError(QStringLiteral("probe one"));
    Core().LogError(QStringLiteral("probe two"));
    EXPECT_EQ(form.findChild<QPlainTextEdit *>(QStringLiteral("PCErrorLog1"))->toPlainText(),
              QStringLiteral("probe one\nprobe two"));

    // Disconnect and Connect from the window.
    Action(form, "ActDisconnect")->trigger();
    EXPECT_TRUE(ready->isHidden());
    EXPECT_EQ(Enabled(form), (QStringList{"ActConnect", "ActExit"}));
    Action(form, "ActConnect")->trigger();
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ready->isHidden(); }, 15000));

    form.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Action(form, "ActRestore")->isEnabled(); }, 5000));

    // Ending while a client holds an object asks; No keeps the window.
    Program->Root().CreateObject(QStringLiteral("OvOPCSin.BaseFrames"));
    ASSERT_GT(Program->LiveObjects(), 0);
    AnswerNextBox(QMessageBox::No, asked);
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(asked.contains(QStringLiteral("Clients still hold objects")));
    EXPECT_TRUE(form.isVisible());
    AnswerNextBox(QMessageBox::Yes, asked);
    EXPECT_TRUE(form.close());
}

// A failure nobody caught in a handler of the window reaches the program's event loop:
// it is told with its text (and on standard error), and the server and its window go on.
TEST_F(OvOPCSinWindowTest, AFailureInAHandlerOfTheWindowIsToldAndTheServerGoesOn)
{
    StartControl(false);
    StartServer();
    TFormSinumerikOpcServer form(*Program);
    form.showNormal();
    auto *app = dynamic_cast<TOvApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const int before = app->Failures.Count();
    bool after = false;
    ::testing::internal::CaptureStderr();
    QMetaObject::invokeMethod(
        &form, [] { throw Exception(QStringLiteral("Fehler im Fenster")); }, Qt::QueuedConnection);
    QTimer::singleShot(50, &form, [&after] { after = true; });
    const bool goesOn = QTest::qWaitFor([&] { return after; }, 5000);
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(goesOn);
    EXPECT_EQ(app->Failures.Count(), before + 1);
    EXPECT_NE(told.find("Fehler im Fenster"), std::string::npos) << told;
    QMessageBox *box = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("EventLoopFailureBox") && w->isVisible())
            box = qobject_cast<QMessageBox *>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("Fehler im Fenster")));
    EXPECT_TRUE(form.isVisible());
    box->close();
}
