#include "MachineConfig/Gui/OvToolFittingDialogs.h"

#include "OvAsOtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ToolFittingDialogs, ExtensionFilterFolderAndName)
{
    QTemporaryDir dir;
    const QString initial = QDir(dir.path()).filePath(QStringLiteral("Maschine.OvTCF"));
    struct {
        bool Save;
        QFileDialog::AcceptMode Accept;
        QFileDialog::FileMode Mode;
    } cases[] = { { true, QFileDialog::AcceptSave, QFileDialog::AnyFile },
        { false, QFileDialog::AcceptOpen, QFileDialog::ExistingFile } };
    for (const auto &c : cases) {
        const std::unique_ptr<QFileDialog> dialog = CreateToolFittingDialog(c.Save, initial);
        EXPECT_EQ(dialog->acceptMode(), c.Accept);
        EXPECT_EQ(dialog->fileMode(), c.Mode);
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("OvTCF"));
        EXPECT_EQ(dialog->nameFilters(), QStringList { QStringLiteral("Werkzeugbestückung (*.OvTCF)") });
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    }
}

// A program working on a temporary copy of a configuration saves where files outlive
// it: the configuration's own folder when the user may write there, else the user's
// documents folder; never into the copy. Run as a user who is not root, whom the
// protected folder stops.
TEST(ToolFittingDialogs, ASaveOfACopyStartsWhereTheFileOutlivesTheProgram)
{
    if (RanAsOtherUser())
        return;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString protectedConf = dir.filePath("installed/Conf");
    const QString ownConf = dir.filePath("own/Conf");
    const QString copy = dir.filePath("tmp/ovcfgeditor-1/A/Conf");
    for (const QString &folder : { protectedConf, ownConf, copy })
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(protectedConf, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(dir.path()));

    EXPECT_EQ(LastingSaveFolder(ownConf), QFileInfo(ownConf).absoluteFilePath());
    const QString documents = LastingSaveFolder(protectedConf);
    EXPECT_NE(documents, QFileInfo(protectedConf).absoluteFilePath());
    EXPECT_FALSE(LiesBelow(documents, copy));
    EXPECT_TRUE(QFileInfo(documents).isDir() && QFileInfo(documents).isWritable()) << documents.toStdString();
    EXPECT_TRUE(documents.startsWith(dir.path())) << documents.toStdString();

    struct {
        QString File;
        bool InCopy;
    } cases[] = {
        { copy + "/Neu.OvTCF", true },
        { copy, true },
        { dir.filePath("tmp/ovcfgeditor-1/A/Conf/../Conf/Neu.OvTCF"), true },
        { dir.filePath("tmp/ovcfgeditor-1/A/ConfX/Neu.OvTCF"), false },
        { documents + "/Neu.OvTCF", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LiesBelow(c.File, copy), c.InCopy) << c.File.toStdString();
    // Reached through a link, the copy is the copy still.
    ASSERT_TRUE(QFile::link(copy, dir.filePath("link")));
    EXPECT_TRUE(LiesBelow(dir.filePath("link/Neu.OvTCF"), copy));
}
