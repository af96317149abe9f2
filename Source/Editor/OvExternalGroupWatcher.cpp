#include "Editor/OvExternalGroupWatcher.h"

#include "Common/OvWatchPaths.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvZelvDocImpl.h"

#include <QFileInfo>

namespace
{

// The external groups of the tree that follow their file, nested ones too.
std::vector<TItemExternalGroup *> FollowingGroups(TZelvDoc &Doc)
{
    std::vector<TItemExternalGroup *> groups;
    if (TItemBase *root = Doc.ItemPlatte())
        for (TItemExternalGroup *group : ExternalGroupsOf(*root))
            if (group->AutoReload())
                groups.push_back(group);
    return groups;
}

} // namespace

TExternalGroupWatcher::TExternalGroupWatcher(QObject *parent)
    : QObject(parent)
{
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, &TExternalGroupWatcher::FileChanged);
}

TExternalGroupWatcher::~TExternalGroupWatcher() = default;

void TExternalGroupWatcher::SetDocument(const std::shared_ptr<TZelvDoc> &Doc)
{
    FDoc = Doc;
    Refresh();
}

void TExternalGroupWatcher::Refresh()
{
    QStringList wanted;
    if (const std::shared_ptr<TZelvDoc> doc = FDoc.lock())
        for (const TItemExternalGroup *group : FollowingGroups(*doc))
            if (const QString file = group->FullFileName(); QFileInfo(file).isFile() && !wanted.contains(file))
                wanted << file;
    WatchExactly(FWatcher, wanted);
}

void TExternalGroupWatcher::FileChanged(const QString &File)
{
    const std::shared_ptr<TZelvDoc> doc = FDoc.lock();
    if (!doc)
        return;
    QString failure;
    bool read = false;
    // No exception leaves the watcher's signal: a file saved half-way or a group file
    // that now contains its document is told instead.
    try {
        doc->BeginUpdate();
        try {
            for (TItemExternalGroup *group : FollowingGroups(*doc))
                if (group->IsSameFileName(File)) {
                    group->ReloadFile();
                    read = true;
                }
        } catch (...) {
            doc->EndUpdate();
            throw;
        }
        doc->EndUpdate();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (read) {
        doc->StructureChanged();
        doc->RedrawPlatte();
        doc->SetNcInvalid(true);
    }
    // A file replaced by a new one (as most programs save) leaves the watch: watch
    // the new one.
    Refresh();
    if ((read || !failure.isEmpty()) && OnReloaded)
        OnReloaded(failure);
}
