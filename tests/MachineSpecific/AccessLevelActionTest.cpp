// The log-in to the control: the access-level action follows the machine-state
// module's link and level, asks for the password and hands only a confirmed one to the
// control. The alarm texts the operator software writes after the program started are
// read when the link binds.

#include "MachineSpecific/DSinumerik.h"
#include "MachineSpecific/Gui/AccessLevelAction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
class TNck : public TEkInterfacedObject, public virtual INckData
{
public:
    void SetPassword(const QString &Password) override { Passwords << Password; }
    QStringList Passwords;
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
    EXPECT_EQ(state.ConvertProgramMessage("$700001 Tisch 2"), "0Vakuum fehlt Tisch 2");
}
