// The log-in to the control: the access-level action follows the machine-state
// module's link and level, asks for the password and hands only a confirmed one to the
// control. The alarm texts the operator software writes after the program started are
// read when the link binds.

#include "MachineSpecific/Gui/AccessLevelAction.h"

#include "Common/EkCommon.h"
#include "MachineSpecific/DSinumerik.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
class TNck : public TEkInterfacedObject, public virtual INckData
{
public:
    void SetPassword(const QString &Password) override
    {
        if (!Refusal.isEmpty())
            throw Exception(Refusal);
        Passwords << Password;
    }
    QStringList Passwords;
    QString Refusal; // the link's error for the write, empty: taken
};

void Write(const QString &Name, const QByteArray &Bytes)
{
    QDir().mkpath(QFileInfo(Name).absolutePath());
    QFile f(Name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}
} // namespace

TEST(AccessLevelActionTest, EnabledWithTheLinkShowsTheLevelAndSendsOnlyAConfirmedPassword)
{
    QTemporaryDir dir;
    TdmSinumerik state{TMmcFolders(dir.path())};
    TNck nck;
    TAccessLevelAction action(state);
    QList<std::optional<QString>> answers;
    int asked = 0;
    action.AskPassword = [&]() -> std::optional<QString> {
        ++asked;
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    };
    // Without a link it can do nothing: disabled, and a trigger asks nothing.
    EXPECT_FALSE(action.isEnabled());
    EXPECT_EQ(action.toolTip(), "AccessLevel=2");
    EXPECT_FALSE(action.icon().isNull());
    action.trigger();
    EXPECT_EQ(asked, 0);

    state.SetNck(&nck);
    EXPECT_TRUE(action.isEnabled());
    state.SetAccessLevel(4);
    EXPECT_EQ(action.toolTip(), "AccessLevel=4");
    EXPECT_EQ(action.statusTip(), "AccessLevel=4");

    struct Case {
        std::optional<QString> Answer;
        QStringList Sent;
    };
    const Case cases[] = {
        {std::nullopt, {}},          // cancelled: nothing goes to the control
        {QString("*"), {"*"}},       // a typed "*" is a password like any other
        {QString("EVENING"), {"EVENING"}},
        {QString(), {""}},           // an empty one logs out on the control
    };
    for (const Case &c : cases) {
        nck.Passwords.clear();
        answers = {c.Answer};
        action.trigger();
        EXPECT_EQ(nck.Passwords, c.Sent) << (c.Answer ? c.Answer->toStdString() : "cancel");
    }

    state.SetNck(nullptr);
    EXPECT_FALSE(action.isEnabled());
}

// The operator learns when the control did not take the password: at once when the link
// refuses the write, else when the control's level stays as it was after the answer time.
TEST(AccessLevelActionTest, APasswordTheControlDoesNotTakeIsTold)
{
    QTemporaryDir dir;
    TdmSinumerik state{TMmcFolders(dir.path())};
    TNck nck;
    state.SetNck(&nck);
    state.SetAccessLevel(4);
    TAccessLevelAction action(state);
    QStringList told;
    action.OnRefused = [&](const QString &Text) { told << Text; };
    struct Case {
        const char *What;
        std::optional<QString> Answer;
        QString Refusal;  // the link's error
        int NewLevel;     // the control's answer (0: none)
        bool Awaiting;    // after the trigger
        QStringList Told; // after the answer time
    };
    const QString stays = QStringLiteral("Das Passwort wurde nicht angenommen; die Zugriffsstufe bleibt 4.");
    const QString unknown = QStringLiteral("Die Steuerung hat keine andere Zugriffsstufe gemeldet: sie kennt dieses "
                                           "Passwort nicht, oder es gehört zur jetzigen Stufe.");
    const Case cases[] = {
        {"taken", QString("EVENING"), "", 2, false, {}},
        {"not taken", QString("WRONG"), "", 0, true, {stays + "\n" + unknown}},
        {"the write refused", QString("WRONG"), "Item Nck.Password: failed", 0, false,
         {stays + "\nItem Nck.Password: failed"}},
        {"cancelled", std::nullopt, "", 0, false, {}},
    };
    for (const Case &c : cases) {
        state.SetAccessLevel(4);
        told.clear();
        nck.Refusal = c.Refusal;
        action.AskPassword = [&] { return c.Answer; };
        action.trigger();
        if (c.NewLevel)
            state.SetAccessLevel(c.NewLevel);
        EXPECT_EQ(action.AwaitingAnswer(), c.Awaiting) << c.What;
        action.AnswerTimeOver();
        EXPECT_EQ(told, c.Told) << c.What;
    }
}

// A password the control does not take is told soon (the control answers a log-in within
// a few tenths of a second: waiting longer only keeps the operator waiting), in a box that
// does not take the keyboard; a level that comes after all withdraws the note.
TEST(AccessLevelActionTest, ARefusalIsToldWithinASecondAndWithdrawnWhenTheLevelComesLate)
{
    QTemporaryDir dir;
    TdmSinumerik state { TMmcFolders(dir.path()) };
    TNck nck;
    state.SetNck(&nck);
    state.SetAccessLevel(7);
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TAccessLevelAction action(state);
    action.AskPassword = [] { return std::optional<QString>(QStringLiteral("WRONG")); };
    QElapsedTimer asked;
    asked.start();
    action.trigger();
    const auto box = [&window] { return window.findChild<QMessageBox *>(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return box() && box()->isVisible(); }, 5000));
    EXPECT_LE(asked.elapsed(), 1500);
    EXPECT_TRUE(box()->text().startsWith(
        QStringLiteral("Das Passwort wurde nicht angenommen; die Zugriffsstufe bleibt 7.")))
        << box()->text().toStdString();
    EXPECT_FALSE(box()->isModal());
    EXPECT_TRUE(box()->testAttribute(Qt::WA_ShowWithoutActivating));
    // A control slower than that: its level takes the note back.
    state.SetAccessLevel(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box() || !box()->isVisible(); }, 5000));
    // A later level change after a log-in that was taken closes nothing that is not there.
    action.AskPassword = [] { return std::optional<QString>(QStringLiteral("SERVICE")); };
    action.trigger();
    state.SetAccessLevel(3);
    QTest::qWait(1200);
    EXPECT_TRUE(!box() || !box()->isVisible());
}

TEST(AccessLevelActionTest, TheLevelPicturesDiffer)
{
    const QImage two = TAccessLevelAction::LevelIcon(2).pixmap(24, 24).toImage();
    const QImage seven = TAccessLevelAction::LevelIcon(7).pixmap(24, 24).toImage();
    EXPECT_EQ(two.size(), QSize(24, 24));
    EXPECT_NE(two, seven);
}

TEST(AccessLevelActionTest, AlarmTextsWrittenAfterTheStartAreReadWhenTheLinkBinds)
{
    QTemporaryDir dir;
    TdmSinumerik state{TMmcFolders(dir.path())};
    EXPECT_EQ(state.AlarmTexts().Count(), 0);
    Write(dir.path() + "/MMC2/MbDde.ini", "[TextFiles]\r\nPLC=alp_\r\n");
    Write(dir.path() + "/DH/mb.dir/alp_GR.com", "700001 0 0 \"Vakuum fehlt\"\r\n");
    TNck nck;
    state.SetNck(&nck);
    EXPECT_EQ(state.ConvertProgramMessage("$700001 Tisch 2"), "Vakuum fehlt Tisch 2");
}
