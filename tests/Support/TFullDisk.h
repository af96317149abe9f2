#pragma once
// A small file system of a test's own that it fills to the last byte, to see what a save
// does on a full disk. It is a tmpfs mounted for the test, which needs root (as in CI);
// elsewhere Ready() is false and the test skips.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sys/mount.h>

class TFullDisk
{
public:
    TFullDisk()
    {
        if (FFolder.isValid())
            FMounted = ::mount("tmpfs", QFile::encodeName(FFolder.path()).constData(), "tmpfs", 0,
                               "size=256k")
                == 0;
    }
    ~TFullDisk()
    {
        if (FMounted)
            ::umount2(QFile::encodeName(FFolder.path()).constData(), MNT_DETACH);
    }
    TFullDisk(const TFullDisk &) = delete;
    TFullDisk &operator=(const TFullDisk &) = delete;

    bool Ready() const { return FMounted; }
    QString FilePath(const QString &Name) const { return FFolder.filePath(Name); }

    // Writes Content to Name directly (the original a save must keep).
    void Put(const QString &Name, const QByteArray &Content) const
    {
        QFile file(FilePath(Name));
        if (file.open(QIODevice::WriteOnly))
            file.write(Content);
    }
    QByteArray Get(const QString &Name) const
    {
        QFile file(FilePath(Name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Takes every block that is left.
    void Fill() const
    {
        QFile filler(FilePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }
    // The files of the folder apart from the filler: a failed save leaves no stray file.
    QStringList Files() const
    {
        QStringList names = QDir(FFolder.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir FFolder;
    bool FMounted = false;
};
