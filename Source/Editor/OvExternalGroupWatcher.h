#pragma once
// Follows the files of the current document's external groups while it is open in the
// editor: when such a file changes on disk, every group of the document that reads it
// again on opening (automatic reload) reads it now, as reopening the document would.

#include <QFileSystemWatcher>
#include <QObject>
#include <functional>
#include <memory>

class TZelvDoc;

class TExternalGroupWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TExternalGroupWatcher(QObject *parent = nullptr);
    ~TExternalGroupWatcher() override;

    // Watches the files of the document's groups (none for null); called again when its
    // groups changed (added, removed, renamed).
    void SetDocument(const std::shared_ptr<TZelvDoc> &Doc);
    QStringList WatchedFiles() const { return FWatcher.files(); }

    // After groups were read again; a failed read tells its reason.
    std::function<void(const QString &Failure)> OnReloaded;

private:
    void Refresh();
    void FileChanged(const QString &File);

    QFileSystemWatcher FWatcher;
    std::weak_ptr<TZelvDoc> FDoc;
};
