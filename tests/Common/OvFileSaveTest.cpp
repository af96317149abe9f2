#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/OvCustomPaletteStorage.h"
#include "Common/OvFileSave.h"

#include "EkComponentStreamTest.h"
#include "TFullDisk.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

const QByteArray cOriginal = "the original, byte for byte\r\n";

TEST(FileSave, WritesTheWholeContentOverTheOriginal)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_EQ(SaveFileContent(name, cOriginal), QString());
    ASSERT_EQ(SaveFileContent(name, "new"), QString());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "a.txt" });
}

TEST(FileSave, AFolderThatIsMissingIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("no/such/x.ini"));
    const QString error = SaveFileContent(name, "x");
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(name))) << qPrintable(error);
    EXPECT_THROW(SaveFileContentOrThrow(name, "x"), EInOutError);
    EXPECT_FALSE(SaveFileContent(QString(), "x").isEmpty());
}

// Each kind of file the base library writes, saved on a disk without a free block: the
// save must fail with the file's name and leave the original as it was (QSaveFile alone
// renamed an empty file over it and answered true).
struct TFullDiskCase {
    const char *Kind;
    const char *FileName;
    // Saves to Path; the error text of the exception, or of a false answer.
    std::function<QString(const QString &Path)> Save;
};

QString MessageOf(const std::function<void()> &Body)
{
    try {
        Body();
    } catch (const Exception &e) {
        return e.Message();
    }
    return {};
}

const TFullDiskCase cFullDiskCases[] = {
    { "bytes", "plain.txt", [](const QString &Path) { return SaveFileContent(Path, "some bytes"); } },
    { "INI settings", "settings.ini",
      [](const QString &Path) {
          return MessageOf([&] {
              TMemIniFile ini(Path);
              ini.WriteString("Section", "Key", "a value that needs a block");
              ini.UpdateFile();
          });
      } },
    { "component file (machine files)", "machine.OvMDF",
      [](const QString &Path) {
          return MessageOf([&] {
              TTestImage image;
              image.setObjectName("Image");
              image.SetImageFileName("picture.png");
              SaveComponentToFile(Path, &image, true);
          });
      } },
    { "palette", "palette.plt",
      [](const QString &Path) {
          return MessageOf([&] {
              QObject owner;
              TCustomPaletteStorage storage(&owner);
              storage.SaveStorage(Path);
          });
      } },
};

TEST(FileSave, OnAFullDiskEveryKindOfFileKeepsItsOriginalAndNamesTheFile)
{
    for (const TFullDiskCase &c : cFullDiskCases) {
        SCOPED_TRACE(c.Kind);
        TFullDisk disk;
        if (!disk.Ready())
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        const QString name = QString::fromLatin1(c.FileName);
        disk.Put(name, cOriginal);
        disk.Fill();
        const QString error = c.Save(disk.FilePath(name));
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(disk.FilePath(name)))) << qPrintable(error);
        EXPECT_EQ(disk.Get(name), cOriginal);
        EXPECT_EQ(disk.Files(), QStringList { name }); // no half-written file left beside
    }
}

} // namespace
