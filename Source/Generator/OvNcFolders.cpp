/*
 * Collects the folders from the path configuration or, without one, fills only TempDir from the
 * system's standard locations.
 */
#include "Generator/OvNcFolders.h"

#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QDir>
#include <QStandardPaths>

TNcFolders CurrentNcFolders()
{
    TNcFolders result;
    if (const TGlbCfgPathes *pathes = GlbCfgPathes()) {
        result.ConfDir = pathes->FullConfDir();
        result.CommonBaseDir = pathes->CommonBaseDir();
        result.TempDir = pathes->FullTempDir();
        return result;
    }
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The runtime location may be empty on some systems; the cache location then takes its place.
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    result.TempDir = dir;
    return result;
}
