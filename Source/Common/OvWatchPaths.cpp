#include "Common/OvWatchPaths.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>

void WatchExactly(QFileSystemWatcher &Watcher, const QStringList &Paths)
{
    const QStringList watched = Watcher.files() + Watcher.directories();
    QStringList gone;
    for (const QString &path : watched)
        if (!Paths.contains(path) || !QFileInfo::exists(path))
            gone << path;
    if (!gone.isEmpty())
        Watcher.removePaths(gone);
    QStringList added;
    for (const QString &path : Paths)
        if (!watched.contains(path) && !added.contains(path) && QFileInfo::exists(path))
            added << path;
    if (!added.isEmpty())
        Watcher.addPaths(added);
}
