#include "MachineConfig/Gui/OvToolFittingDialogs.h"

#include <QDir>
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
