#include "Common/OvExtrasMenu.h"

#include "Common/EkInifilesExt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(ExtrasMenuTest, LanguageSectionElseItems)
{
    TMemIniFile ini(QStringLiteral("EXTRAS.MNU"));
    ini.SetStrings({ "[Items]", "Count=1", "Command1=/bin/true", "[English]", "Count=2",
        "Caption=Tools", "Command1=", "Caption1=skipped", "Command2=/usr/bin/editor a.txt",
        "Caption2=Edit", "[French]", "Count=0" });
    TExtrasMenu english = ReadExtrasMenu(ini, "English");
    EXPECT_EQ(english.Caption, "Tools");
    ASSERT_EQ(english.Entries.size(), 1u);
    EXPECT_EQ(english.Entries[0].Caption, "Edit");
    EXPECT_EQ(english.Entries[0].Tag, 1); // the first command stored
    EXPECT_EQ(english.Entries[0].Command, "/usr/bin/editor a.txt");
    for (const char *language : { "French", "German", "" }) {
        SCOPED_TRACE(language);
        TExtrasMenu items = ReadExtrasMenu(ini, language);
        EXPECT_EQ(items.Caption, "Extras");
        ASSERT_EQ(items.Entries.size(), 1u);
        EXPECT_EQ(items.Entries[0].Caption, "1");
    }
}

TEST(ExtrasMenuTest, CommandsAreArgumentListsNeverShellText)
{
    const struct {
        const char *Command;
        const char *Program;
        QStringList Arguments;
    } cases[] = {
        { "/opt/tool", "/opt/tool", {} },
        { "/opt/tool -a \"two words\"", "/opt/tool", { "-a", "two words" } },
        { "/opt/tool $(rm -rf ~); echo x", "/opt/tool", { "$(rm", "-rf", "~);", "echo", "x" } },
        { " /opt/tool", "", {} },
        { "", "", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        const TExtrasCommand command = ParseExtrasCommand(c.Command);
        EXPECT_EQ(command.Program, QString(c.Program));
        EXPECT_EQ(command.Arguments, c.Arguments);
        if (!command.Program.isEmpty()) {
            EXPECT_EQ(command.WorkingDirectory, "/opt");
        }
    }
    EXPECT_FALSE(RunExtrasCommand(" /bin/true"));
}

TEST(ExtrasMenuTest, OnlyFilesOfTheUserOrTheAdministratorAreRead)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("EXTRAS.MNU");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Items]\r\nCount=1\r\nCommand1=/bin/true\r\n");
    file.close();
    EXPECT_TRUE(IsTrustedFile(name));
    EXPECT_EQ(LoadExtrasMenu(dir.filePath("extras.mnu"), "German").Entries.size(), 1u);
    EXPECT_TRUE(LoadExtrasMenu(dir.filePath("missing.mnu"), "German").Entries.empty());
    EXPECT_FALSE(IsTrustedFile(dir.filePath("missing.mnu")));
    // A file given to another user is refused; only root can give files away.
    if (getuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_EQ(chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
    EXPECT_FALSE(IsTrustedFile(name));
    QString refused;
    EXPECT_TRUE(LoadExtrasMenu(name, "German", &refused).Entries.empty());
    EXPECT_TRUE(refused.contains("EXTRAS.MNU"));
}
