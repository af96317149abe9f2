#include "Common/OvWatchPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace
{

QString MakeFile(const QDir &Dir, const QString &Name)
{
    const QString path = Dir.filePath(Name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return path;
}

QStringList Sorted(QStringList List)
{
    List.sort();
    return List;
}

} // namespace

TEST(WatchPaths, TheWatchFollowsTheWantedPathsThatExist)
{
    // The watcher's engine wants an event loop's thread, as in the programs.
    int argc = 0;
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, nullptr);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir dir(tmp.path());
    const QString a = MakeFile(dir, "a.ldf");
    const QString b = MakeFile(dir, "b.ldf");
    const QString missing = dir.filePath("missing.ldf");
    QFileSystemWatcher watcher;

    // Files and folders alike; a path that does not exist is left out, a repeat is watched once.
    WatchExactly(watcher, {a, tmp.path(), missing, a});
    EXPECT_EQ(watcher.files(), QStringList{a});
    EXPECT_EQ(watcher.directories(), QStringList{tmp.path()});

    // A path no longer wanted leaves, a new one joins, one kept stays.
    WatchExactly(watcher, {a, b});
    EXPECT_EQ(Sorted(watcher.files()), Sorted({a, b}));
    EXPECT_TRUE(watcher.directories().isEmpty());

    // A file deleted from the disk leaves the watch even while it is still wanted; it
    // joins again once it is back (a file written beside and renamed over is a new file).
    ASSERT_TRUE(QFile::remove(b));
    WatchExactly(watcher, {a, b});
    EXPECT_EQ(watcher.files(), QStringList{a});
    MakeFile(dir, "b.ldf");
    WatchExactly(watcher, {a, b});
    EXPECT_EQ(Sorted(watcher.files()), Sorted({a, b}));

    WatchExactly(watcher, {});
    EXPECT_TRUE(watcher.files().isEmpty());
    EXPECT_TRUE(watcher.directories().isEmpty());
}
