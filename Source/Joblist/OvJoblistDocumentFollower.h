#pragma once
// Keeps the placed documents of the job list equal to their files: a document saved in
// the editor, or changed on disk by anyone, replaces every placed copy of it, on the same
// edge and part, with the edge's counter and mirror flags and what placing it gave the
// part (sizes, offsets, turns), so that the job list shows and
// machines what the file holds. A table in production (active, released, running or
// halted, or coupled with such a table) keeps the programs it was given: the change
// waits until the table leaves production, and the operator is told. A file that does
// not load leaves the placed copy and is reported once.

#include "Common/EkBaseTypes.h"
#include "Joblist/OvJoblistTypes.h"
#include "Joblist/OvTableControlImpl.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IEdge;
class IZelvDoc;
class TJoblist;

class TJoblistDocumentFollower : public TEkNamedPersistent,
                                 public virtual IJoblistEdgeClient,
                                 public virtual ITableActiveClient,
                                 public virtual ITableRunClient,
                                 public virtual ITableJobReadyClient
{
public:
    // Tables may be null: then no table is ever in production.
    TJoblistDocumentFollower(TJoblist &Joblist, ITableControl *Tables);
    ~TJoblistDocumentFollower() override;
    TJoblistDocumentFollower(const TJoblistDocumentFollower &) = delete;
    TJoblistDocumentFollower &operator=(const TJoblistDocumentFollower &) = delete;

    // FileName was written (the editor saved it): its placed copies follow it, whether or
    // not its time stamp tells.
    void FileSaved(const QString &FileName);
    // Every placed document's file is compared with the file it was loaded from; the
    // changed ones are followed.
    void CheckFiles();
    // The files of the placed documents (for a watcher).
    QStringList Files() const;
    // The placed copy no longer is its file (a change waits for its table, or the file
    // does not load): the job-list file must not hold its sizes as the document's.
    bool Outdated(const IZelvDoc &Doc) const;
    // Whether the table, or a table coupled with it, is in production.
    bool InProduction(int Table) const;

    // Messages for the operator.
    std::function<void(const QString &Text)> OnMessage;
    // The set of placed files changed (for a watcher).
    std::function<void()> OnFilesChanged;

    // IJoblistEdgeClient: the placed documents are seen anew.
    void EdgeCountChanged(int) override { Track(); }
    void EdgeChanged(int) override { Track(); }
    void MirrorXChanged(int, bool) override { }
    void MirrorYChanged(int, bool) override { }
    void CounterChanged(int, int) override { }
    // A table leaving production takes the changes that waited for it.
    void ActiveChanged(ITableControl *, int) override { ApplyDue(); }
    void RunningModeChanged(ITableControl *, int) override { ApplyDue(); }
    void JobReadyChanged(ITableControl *, int) override { ApplyDue(); }

private:
    struct TStamp {
        QDateTime Modified;
        qint64 Size = -1;
        bool operator==(const TStamp &) const = default;
    };
    struct TPlaced {
        std::weak_ptr<IZelvDoc> Doc;
        QString File; // the canonical name
        TStamp Loaded; // the file as the copy was made from it
        bool Waiting = false; // a change waits for the table
        bool Failed = false; // the changed file did not load
        TStamp Reported; // the file state last reported
    };

    static TStamp StampOf(const QString &File);
    static QString CanonicalName(const QString &File);
    void Track();
    // Visit(Edge, Part, Doc) for every placed document, until it answers true.
    template <class F> void ForPlaced(F &&Visit) const;
    void FollowAll(const std::vector<std::weak_ptr<IZelvDoc>> &Docs);
    // Follows the changed file of entry Index: loads it now or marks it waiting.
    void Follow(size_t Index);
    bool Reload(size_t Index);
    // Where the entry's document lies: edge and part (0, 0 when it is gone).
    std::pair<int, int> PlaceOf(const IZelvDoc &Doc) const;
    void ApplyDue();
    void Tell(const QString &Text);
    // "Tisch 1, Nullpunkt E1" (and the part when it is not the first).
    static QString PartLabel(const IEdge &Edge, int Part);

    TJoblist &FJoblist;
    ITableControl *FTables;
    std::vector<TPlaced> FPlaced;
    bool FReloading = false;
    QStringList FTook; // the parts that took a changed document in one follow
};
