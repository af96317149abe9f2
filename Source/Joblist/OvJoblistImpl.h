#pragma once
// The job list: one entry per placement edge of the machine tables, each holding the
// documents placed there, a repetition counter and two mirror flags. Every change of an
// edge's documents invalidates its NC code and asks the code handler for new programs;
// inside an update bracket the invalidations fold into one regeneration at its end.

#include "Common/EkBaseTypes.h"
#include "Joblist/OvJoblistTypes.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ITableControl;
class TItemBase;

class TJoblist : public TEkNamedPersistent,
                 public virtual INotifyEdgeNcInvalid,
                 public virtual IEdgeFactoryClient,
                 public virtual INotifyDeletion,
                 public virtual INotifyDisplayChanged
{
public:
    TJoblist() = default;
    ~TJoblist() override;
    TJoblist(const TJoblist &) = delete;
    TJoblist &operator=(const TJoblist &) = delete;

    // The edges follow the factory (its clients hear when its edges change).
    void SetEdgeFactory(IEdgeFactory *Factory);
    IEdgeFactory *EdgeFactory() const { return FEdgeFactory; }

    // A client hears the whole state at once: the view is updated, then the edge count
    // and every edge.
    void AddClient(IInterface *Client);
    void RemoveClient(IInterface *Client);

    void BeginUpdate() { ++FUpdateCnt; }
    void EndUpdate();
    void UpdateViews();
    void UpdateEdge(int Index);

    const std::shared_ptr<IZelvDoc> &GetAktDoc() const { return FAktDoc; }
    void SetAktDoc(const std::shared_ptr<IZelvDoc> &Doc);
    IJobListCodeHandler *GetCodeHandler() const { return FCodeHandler; }
    void SetCodeHandler(IJobListCodeHandler *Handler) { FCodeHandler = Handler; }
    IJoblistConsoles *Consoles() const { return FConsoles; }
    void SetConsoles(IJoblistConsoles *Value) { FConsoles = Value; }
    ITableControl *TableControl() const { return FTableControl; }
    void SetTableControl(ITableControl *Value) { FTableControl = Value; }
    IZelvDocFactory *GetZelvDocFactory() const { return FZelvDocFactory; }
    void SetZelvDocFactory(IZelvDocFactory *Factory) { FZelvDocFactory = Factory; }

    // Edges are numbered from 1; null outside 1..GetEdgeCount().
    std::shared_ptr<IEdge> GetEdge(int Index) const;
    int GetEdgeCount() const { return int(FEdge.size()); }
    // The table count of the table control; 1 without one.
    int GetTableCount() const;

    // Edge-must-exist operations: a missing edge is an assertion failure.
    bool GetMirrorX(int Index) const;
    bool GetMirrorY(int Index) const;
    void SetMirrorX(int Index, bool Value);
    void SetMirrorY(int Index, bool Value);
    int GetCounter(int Index) const;
    void SetCounter(int Index, int Value);

    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // The first part of the edge; null when the edge or its first part is missing.
    std::shared_ptr<IZelvDoc> GetDocument(int Index) const;
    // Places Doc as the edge's document (moving it from another edge) or removes it.
    void SetDocument(int Index, const std::shared_ptr<IZelvDoc> &Doc);

    // A new document loaded from FileName (".ldf" when it has no extension; a relative
    // name lies in the documents folder, where documents read it). Raises EJoblistError
    // naming the file, and why it does not load, when there is no document factory or
    // the file does not load: such a document is never placed.
    std::shared_ptr<IZelvDoc> LoadDocument(const QString &FileName);
    // What LoadDocument reads of a file: its name as resolved and what its reader gave.
    struct TDocumentReading {
        QString FileName;
        std::unique_ptr<TItemBase> Item;
    };
    // Reads the file as LoadDocument does (raising as it does), without making a document.
    TDocumentReading ReadDocument(const QString &FileName);
    // A new document of the item read from the file of that (resolved) name, the same as
    // LoadDocument gives for that file; raises as LoadDocument does.
    std::shared_ptr<IZelvDoc> MakeDocument(const QString &FileName, std::unique_ptr<TItemBase> Item);

    // The machine's data changed: every table is regenerated.
    void RegenerateAll();

    // A part whose zero point or table the machine no longer has was taken off the list;
    // Message names it.
    std::function<void(const QString &Message)> OnPartRemoved;

    // IEdgeFactoryClient
    void EdgesChanged() override { RebuildEdges(); }
    // INotifyEdgeNcInvalid
    void NotifyEdgeNcInvalid(IEdge *AEdge, int APart) override;
    // INotifyDeletion: a document or edge is going away.
    void Deleted(IInterface *Sender) override;
    void NotifyDisplayChanged(IInterface *) override { UpdateViews(); }

private:
    // Which zero point an edge stands for: its table, its id and its name, kept while
    // the machine makes its zero points anew (the edge then no longer reads them).
    struct TEdgeKey {
        int Table = 0;
        int Id = 0;
        QString Name;
    };
    // What a rebuild takes from an old edge to the new edge of the same zero point.
    struct TPlacement;

    void SetEdge(int Index, const std::shared_ptr<IEdge> &Edge);
    void SetEdgeCount(int Count);
    void RebuildEdges();
    std::vector<TPlacement> TakePlacements();
    int FindEdge(const TEdgeKey &Key, const std::vector<bool> &Taken) const;
    void PutBack(int Index, const TPlacement &Placement);
    void UpdateConsolePositions();
    void RecalcConsoles();
    IEdge &EdgeRequired(int Index) const;
    template <class I, class F> void ForClients(F &&Call);

    std::shared_ptr<IZelvDoc> FAktDoc;
    bool FNcChanged = false;
    // The (table, edge, part) invalidated inside the current bracket, in order, once each.
    std::vector<std::array<int, 3>> FChanges;
    std::vector<IInterface *> FClients;
    std::vector<std::shared_ptr<IEdge>> FEdge;
    std::vector<TEdgeKey> FEdgeKey; // beside FEdge
    IEdgeFactory *FEdgeFactory = nullptr;
    bool FModified = false;
    IZelvDocFactory *FZelvDocFactory = nullptr;
    IJobListCodeHandler *FCodeHandler = nullptr;
    IJoblistConsoles *FConsoles = nullptr;
    ITableControl *FTableControl = nullptr;
    int FUpdateCnt = 0;
};

// Runs Body inside an update bracket of the job list (closed also when Body raises).
template <class F> void InJoblistUpdate(TJoblist &Joblist, F &&Body)
{
    Joblist.BeginUpdate();
    try {
        Body();
    } catch (...) {
        Joblist.EndUpdate();
        throw;
    }
    Joblist.EndUpdate();
}
