#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Common/OvCustomPaletteStorage.h"
#include "Common/OvFileSave.h"

#include "EkComponentStreamTest.h"
#include "TFullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

// A save keeps the access rights of the file it replaces: a read-only file stays read-only
// when root saves over it; any other user is refused in the messages' own language.
TEST(FileSave, TheTargetKeepsItsAccessRights)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("rights.txt"));
    const QByteArray path = QFile::encodeName(name);
    const auto mode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(path.constData(), &st), 0);
        return st.st_mode & 0777;
    };
    ASSERT_EQ(SaveFileContent(name, cOriginal), QString());
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    ASSERT_EQ(SaveFileContent(name, "new"), QString());
    EXPECT_EQ(mode(), 0640u);
    ASSERT_EQ(::chmod(path.constData(), 0444), 0);
    const QString error = SaveFileContent(name, "newer");
    if (::geteuid() == 0) {
        EXPECT_EQ(error, QString());
    } else {
        EXPECT_TRUE(error.contains(QStringLiteral("Die Datei ist schreibgeschützt"))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(name))) << qPrintable(error);
    }
    EXPECT_EQ(mode(), 0444u);
}

// What a save finds at its target that is not a regular file. Each is made in the test's
// own folder (a device node of its own: a link to the system's /dev/null would, were the
// save ever to rename over it, replace the machine's device as root).
struct TNotRegularCase {
    const char *Kind;
    // Makes the thing at Path; false when this system does not allow it.
    std::function<bool(const QString &Path)> Make;
    mode_t Type; // S_IFCHR, S_IFIFO, S_IFDIR
};

bool MakeCharacterDevice(const QString &Path)
{
    // The null device's numbers: writing to it would be harmless, replacing it is the fault.
    if (::mknod(QFile::encodeName(Path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        return true;
    // Without the right to make a device node, the system's own is safe to name: a user
    // who may not make one may not replace one either.
    return ::geteuid() != 0 && QFile::link(QStringLiteral("/dev/null"), Path);
}

bool MakeFifo(const QString &Path)
{
    return ::mkfifo(QFile::encodeName(Path).constData(), 0666) == 0;
}

const TNotRegularCase cNotRegularCases[] = {
    { "character device", MakeCharacterDevice, S_IFCHR },
    { "FIFO", MakeFifo, S_IFIFO },
    { "folder", [](const QString &Path) { return QDir().mkdir(Path); }, S_IFDIR },
};

// The type of what Path names, after following symbolic links.
mode_t TypeOf(const QString &Path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(Path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST(FileSave, OnlyARegularFileIsReplacedAlsoBehindASymbolicLink)
{
    for (const TNotRegularCase &c : cNotRegularCases) {
        for (const bool viaLink : { false, true }) {
            SCOPED_TRACE(std::string(c.Kind) + (viaLink ? " behind a symbolic link" : ""));
            QTemporaryDir dir;
            const QString target = dir.filePath(QStringLiteral("target"));
            if (!c.Make(target)) {
                ADD_FAILURE() << "cannot make the target here";
                continue;
            }
            const QString name = viaLink ? dir.filePath(QStringLiteral("out.dxf")) : target;
            if (viaLink) {
                ASSERT_TRUE(QFile::link(target, name));
            }
            const QString error = SaveFileContent(name, cOriginal);
            EXPECT_EQ(error.toStdString(),
                QStringLiteral("Datei \"%1\" ist keine reguläre Datei").arg(QDir::toNativeSeparators(name)).toStdString());
            EXPECT_THROW(SaveFileContentOrThrow(name, cOriginal), EInOutError);
            EXPECT_EQ(TypeOf(target), c.Type); // untouched: still the device, FIFO or folder
            if (viaLink) {
                EXPECT_TRUE(QFileInfo(name).isSymLink());
            }
            QStringList expected { QStringLiteral("target") };
            if (viaLink)
                expected.append(QStringLiteral("out.dxf"));
            expected.sort();
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                expected); // no new file left beside
        }
    }
}

TEST(FileSave, ASymbolicLinkToARegularFileSavesIntoThatFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_EQ(SaveFileContent(target, cOriginal), QString());
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(SaveFileContent(link, "new"), QString());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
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

TEST(FileSave, ASaveThatFillsTheDiskPartWayGivesTheSystemsReason)
{
    // Room for part of the file: the write stops within it. The reason is the system's
    // ("No space left on device"), not "Unknown error".
    TFullDisk disk;
    if (!disk.Ready())
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    disk.Put(QStringLiteral("room.bin"), QByteArray(32 * 1024, 'r'));
    disk.Fill();
    ASSERT_TRUE(QFile::remove(disk.FilePath(QStringLiteral("room.bin"))));
    const QString name = disk.FilePath(QStringLiteral("large.txt"));
    const QString error = SaveFileContent(name, QByteArray(200 * 1024, 'x'));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(name))) << qPrintable(error);
    EXPECT_TRUE(error.contains(qt_error_string(ENOSPC))) << qPrintable(error);
    EXPECT_FALSE(error.contains(QLatin1String("Unknown error"))) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(name));
}

} // namespace
