#pragma once
// Keeps a file-system watcher on exactly a wanted set of files and folders. A path that
// is no longer wanted, or that is gone from the disk, leaves the watch; a wanted one that
// exists joins it. Paths already watched stay, so no change between two calls is missed.

#include <QStringList>

class QFileSystemWatcher;

void WatchExactly(QFileSystemWatcher &Watcher, const QStringList &Paths);
