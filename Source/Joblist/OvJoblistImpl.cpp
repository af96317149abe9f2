/*
 * Keeps the numbered edges of a job list with their documents, counters and mirror flags, and
 * turns changes to them into requests for NC programs. Document, edge and mirror changes run in an
 * update bracket: NotifyEdgeNcInvalid collects what became invalid in FChanges, and the outermost
 * EndUpdate hands that to the code handler in one call. When the edge factory reports new edges,
 * RebuildEdges lifts the parts off the old edges, refills the slots and puts each part back by its
 * key. FEdge and FEdgeKey run in parallel, with edge i in slot i - 1.
 */
#include "Joblist/OvJoblistImpl.h"

#include "Common/EkGlobalUtilities.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvTableControlImpl.h"
#include "ZelvDoc/OvFileFilters.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

TJoblist::~TJoblist()
{
    // Leaving the factory comes first, so that it cannot call EdgesChanged on a list that is half
    // taken apart.
    if (FEdgeFactory)
        FEdgeFactory->RemoveClient(this);
    FUpdateCnt = 1; // no generation while the list is taken apart
    // SetEdge ends the notify registrations and clears the edge tags; documents and edges held
    // elsewhere would otherwise keep pointing at this list.
    for (int i = GetEdgeCount(); i >= 1; --i)
        SetEdge(i, nullptr);
}

template <class I, class F> void TJoblist::ForClients(F &&Call)
{
    // A call may add or remove clients, so the loop runs over a copy and looks each client up in
    // the live list before using it. One removed by an earlier call is skipped, and one added
    // meanwhile is not called in this round.
    const std::vector<IInterface *> clients = FClients;
    for (IInterface *c : clients)
        if (std::find(FClients.begin(), FClients.end(), c) != FClients.end())
            if (I *i = Supports<I>(c))
                Call(i);
}

void TJoblist::SetEdgeFactory(IEdgeFactory *Factory)
{
    if (Factory == FEdgeFactory)
        return;
    if (FEdgeFactory)
        FEdgeFactory->RemoveClient(this);
    // The field is set before either branch below, because RebuildEdges reads the edge count and
    // the edges from it. With a null factory the count is 0 and the list empties.
    FEdgeFactory = Factory;
    if (FEdgeFactory)
        FEdgeFactory->AddClient(this); // tells EdgesChanged at once
    else
        RebuildEdges();
}

void TJoblist::AddClient(IInterface *Client)
{
    EK_ASSERT(Client);
    // There is no check for duplicates: a client added twice is called twice, while one
    // RemoveClient erases both entries.
    FClients.push_back(Client);
    if (auto *v = Supports<IJobListViewer>(Client))
        v->UpdateView();
    if (auto *e = Supports<IJoblistEdgeClient>(Client)) {
        e->EdgeCountChanged(GetEdgeCount());
        for (int i = 1; i <= GetEdgeCount(); ++i)
            e->EdgeChanged(i);
    }
}

void TJoblist::RemoveClient(IInterface *Client)
{
    EK_ASSERT(Client);
    FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
    // The client is still called here, with a count of 0, so it has to be alive when it is
    // removed.
    if (auto *e = Supports<IJoblistEdgeClient>(Client))
        e->EdgeCountChanged(0);
}

void TJoblist::EndUpdate()
{
    // A surplus call is ignored, so the count cannot fall below zero.
    if (FUpdateCnt <= 0)
        return;
    // Only the outermost bracket generates. The flag and the list are emptied before the handler
    // is called, so an invalidation raised during generation starts from a clean state and is not
    // mixed with the entries being worked on.
    if (--FUpdateCnt == 0 && FNcChanged) {
        FNcChanged = false;
        std::vector<std::array<int, 3>> changes;
        changes.swap(FChanges);
        // The console positions go to the handler before it generates, so that it does not work
        // with those from before the change.
        UpdateConsolePositions();
        if (FCodeHandler)
            FCodeHandler->GenerateChanges(changes);
        RecalcConsoles();
    }
}

void TJoblist::UpdateViews()
{
    ForClients<IJobListViewer>([](IJobListViewer *v) { v->UpdateView(); });
}

void TJoblist::UpdateEdge(int Index)
{
    ForClients<IJoblistEdgeClient>([Index](IJoblistEdgeClient *c) { c->EdgeChanged(Index); });
}

void TJoblist::SetAktDoc(const std::shared_ptr<IZelvDoc> &Doc)
{
    if (Doc == FAktDoc)
        return;
    // Only the current document shows its panel selected.
    if (FAktDoc && FAktDoc->ItemPanel() && FAktDoc->ItemPanel()->Selected()) {
        FAktDoc->ItemPanel()->SetSelected(false);
        UpdateViews();
    }
    FAktDoc = Doc;
}

std::shared_ptr<IEdge> TJoblist::GetEdge(int Index) const
{
    if (Index < 1 || Index > GetEdgeCount())
        return nullptr;
    return FEdge[size_t(Index - 1)];
}

// The reference stays valid after the local pointer is gone because the slot in FEdge holds the
// edge too. It must not be kept across a SetEdge for the same index.
IEdge &TJoblist::EdgeRequired(int Index) const
{
    const std::shared_ptr<IEdge> edge = GetEdge(Index);
    EK_ASSERT(edge);
    return *edge;
}

int TJoblist::GetTableCount() const
{
    return FTableControl ? FTableControl->GetTableCount() : 1;
}

bool TJoblist::GetMirrorX(int Index) const
{
    return EdgeRequired(Index).MirrorX();
}

bool TJoblist::GetMirrorY(int Index) const
{
    return EdgeRequired(Index).MirrorY();
}

void TJoblist::SetMirrorX(int Index, bool Value)
{
    IEdge &edge = EdgeRequired(Index);
    if (edge.MirrorX() == Value)
        return;
    // The bracket folds whatever invalidations the edge and the document raise for the new flag
    // into one generation. Clients hear of it last, when edge and document already agree.
    InJoblistUpdate(*this, [&] {
        edge.SetMirrorX(Value);
        if (const auto doc = GetDocument(Index))
            doc->SetPosMirrorX(Value);
        ForClients<IJoblistEdgeClient>([&](IJoblistEdgeClient *c) { c->MirrorXChanged(Index, Value); });
    });
}

void TJoblist::SetMirrorY(int Index, bool Value)
{
    IEdge &edge = EdgeRequired(Index);
    if (edge.MirrorY() == Value)
        return;
    InJoblistUpdate(*this, [&] {
        edge.SetMirrorY(Value);
        if (const auto doc = GetDocument(Index))
            doc->SetPosMirrorY(Value);
        ForClients<IJoblistEdgeClient>([&](IJoblistEdgeClient *c) { c->MirrorYChanged(Index, Value); });
    });
}

int TJoblist::GetCounter(int Index) const
{
    return EdgeRequired(Index).Counter();
}

void TJoblist::SetCounter(int Index, int Value)
{
    // Clients are told even when the value is the same. The counter neither marks the list
    // modified nor invalidates NC code.
    EdgeRequired(Index).SetCounter(Value);
    ForClients<IJoblistEdgeClient>([&](IJoblistEdgeClient *c) { c->CounterChanged(Index, Value); });
}

std::shared_ptr<IZelvDoc> TJoblist::GetDocument(int Index) const
{
    const std::shared_ptr<IEdge> edge = GetEdge(Index);
    return edge ? edge->GetPart(1) : nullptr;
}

void TJoblist::SetDocument(int Index, const std::shared_ptr<IZelvDoc> &Doc)
{
    const std::shared_ptr<IEdge> edge = GetEdge(Index);
    if (!edge)
        return;
    const std::shared_ptr<IZelvDoc> old = edge->GetPart(1);
    if (old == Doc)
        return;
    InJoblistUpdate(*this, [&] {
        SetModified(true);
        if (old) {
            // A document that leaves its edge cannot stay current. This also holds for a move,
            // which passes through here when the old edge is emptied.
            if (old == FAktDoc)
                SetAktDoc(nullptr);
            SetNotifyRegistration(old.get(), this, false);
            // The tag is cleared only while it still names this edge; otherwise it belongs to
            // another placement.
            if (old->EdgeTag() == Index)
                old->SetEdgeTag(0);
        }
        edge->SetPart(1, Doc);
        if (!Doc) {
            UpdateEdge(Index);
            SetCounter(Index, 0);
            NotifyEdgeNcInvalid(edge.get(), 1);
            UpdateViews();
            return;
        }
        const int from = Doc->EdgeTag();
        // The tag alone does not prove a move, so the tagged edge must really hold Doc. Example: a
        // document on edge 2 with counter 5 is set on edge 4. Its placement is saved, edge 4 gets
        // counter 5, edge 2 is emptied with counter 0, and edge 4 then gets the placement.
        if (from > 0 && from != Index && GetDocument(from) == Doc) {
            // The part moves with what its placement gave it.
            const TPartPlacement placement = GetEdge(from)->Placement(1);
            // The counter has to be read before the old edge is emptied, since removing a document
            // sets the counter to 0.
            SetCounter(Index, GetCounter(from));
            SetCounter(from, 0);
            SetDocument(from, nullptr);
            edge->SetPlacement(1, placement);
        }
        // Registering comes after the move, because emptying the old edge has just ended the
        // document's registration.
        SetNotifyRegistration(Doc.get(), this, true);
        Doc->BeginUpdate();
        try {
            Doc->SetShowTraverse(false);
            Doc->SetShowSauger(true);
            Doc->SetEdge(edge);
            Doc->SetEdgeTag(Index);
        } catch (...) {
            Doc->EndUpdate();
            throw;
        }
        Doc->EndUpdate();
        // Taking over the placement announces the document's NC code invalid only when a
        // placement value changed; a document placed anew needs its programs in any case.
        NotifyEdgeNcInvalid(edge.get(), 1);
        UpdateEdge(Index);
        UpdateViews();
    });
}

void TJoblist::SetEdge(int Index, const std::shared_ptr<IEdge> &Edge)
{
    if (Index < 1 || Index > GetEdgeCount() || FEdge[size_t(Index - 1)] == Edge)
        return;
    // The document is taken off the old edge object and placed on the new one with its placement.
    // Counter and mirror flags are not carried here; RebuildEdges does that through TPlacement.
    InJoblistUpdate(*this, [&] {
        const std::shared_ptr<IZelvDoc> doc = GetDocument(Index);
        const TPartPlacement placement = doc ? FEdge[size_t(Index - 1)]->Placement(1) : TPartPlacement {};
        SetDocument(Index, nullptr);
        std::shared_ptr<IEdge> &slot = FEdge[size_t(Index - 1)];
        // The registration must leave the old edge before the slot is overwritten; afterwards the
        // old object can no longer be reached from here.
        SetNotifyRegistration(slot.get(), this, false);
        slot = Edge;
        FEdgeKey[size_t(Index - 1)]
            = Edge ? TEdgeKey { Edge->TableIndex(), Edge->Id(), Edge->Name() } : TEdgeKey {};
        SetNotifyRegistration(slot.get(), this, true);
        if (Edge) {
            SetDocument(Index, doc);
            if (doc)
                Edge->SetPlacement(1, placement);
            UpdateEdge(Index);
        } else if (doc && doc->EdgeTag() == Index) {
            doc->SetEdgeTag(0);
        }
    });
}

void TJoblist::SetEdgeCount(int Count)
{
    Count = std::max(0, Count);
    if (Count == GetEdgeCount())
        return;
    // When shrinking, the surplus edges are emptied while their slots still exist: from 5 to 3,
    // edges 4 and 5 are cleared and then cut off. When growing, the new slots stay null until
    // SetEdge fills them.
    for (int i = Count + 1; i <= GetEdgeCount(); ++i)
        SetEdge(i, nullptr);
    FEdge.resize(size_t(Count));
    FEdgeKey.resize(size_t(Count));
    ForClients<IJoblistEdgeClient>([Count](IJoblistEdgeClient *c) { c->EdgeCountChanged(Count); });
}

// Parts and Placements have the same length and at least one entry, so Parts.front() can be read
// without a check. Entry k belongs to part k + 1, and an entry may be null.
struct TJoblist::TPlacement {
    TEdgeKey Key;
    std::vector<std::shared_ptr<IZelvDoc>> Parts; // [0]: the edge's document
    std::vector<TPartPlacement> Placements; // beside Parts
    int Counter = 0;
    bool MirrorX = false;
    bool MirrorY = false;
};

std::vector<TJoblist::TPlacement> TJoblist::TakePlacements()
{
    std::vector<TPlacement> placements;
    for (int i = 1; i <= GetEdgeCount(); ++i) {
        const std::shared_ptr<IEdge> edge = FEdge[size_t(i - 1)];
        if (!edge || edge->PartCount() == 0)
            continue;
        TPlacement placement { FEdgeKey[size_t(i - 1)], {}, {}, edge->Counter(), edge->MirrorX(),
            edge->MirrorY() };
        for (int k = 1; k <= edge->PartCount(); ++k) {
            placement.Parts.push_back(edge->GetPart(k));
            placement.Placements.push_back(edge->Placement(k));
        }
        // The parts leave the old edge object quietly: a part that only moves to the new
        // object of its zero point changes neither its counter nor the list.
        if (const std::shared_ptr<IZelvDoc> &doc = placement.Parts.front()) {
            // Only the first part is registered and tagged by SetDocument, so only that one is
            // released here.
            SetNotifyRegistration(doc.get(), this, false);
            if (doc->EdgeTag() == i)
                doc->SetEdgeTag(0);
        }
        edge->SetPartCount(0);
        if (std::any_of(placement.Parts.begin(), placement.Parts.end(),
                [](const auto &d) { return d != nullptr; }))
            placements.push_back(std::move(placement));
    }
    return placements;
}

// Returns the edge number, or 0 when no free edge fits. The table must match in both passes.
// Example: for the key table 1, id 7, name A, with edge 1 as (1, 9, A) and edge 2 as (1, 7, B),
// the id pass returns 2 before any name is compared. An empty name matches nothing. Taken needs
// one entry per edge.
int TJoblist::FindEdge(const TEdgeKey &Key, const std::vector<bool> &Taken) const
{
    // The zero point's id first; a zero point whose id was given anew keeps its name.
    for (const bool byName : { false, true })
        for (int i = 1; i <= GetEdgeCount(); ++i) {
            const TEdgeKey &k = FEdgeKey[size_t(i - 1)];
            if (!Taken[size_t(i - 1)] && FEdge[size_t(i - 1)] && k.Table == Key.Table
                && (byName ? !Key.Name.isEmpty() && k.Name == Key.Name : k.Id == Key.Id))
                return i;
        }
    return 0;
}

void TJoblist::PutBack(int Index, const TPlacement &Placement)
{
    IEdge &edge = EdgeRequired(Index);
    // The mirror flags first: the document takes them over from the edge.
    edge.SetMirrorX(Placement.MirrorX);
    edge.SetMirrorY(Placement.MirrorY);
    // The first part goes through SetDocument, which registers and tags it; the others are set
    // directly, entry 1 as part 2 and so on. Placements follow once all parts are in.
    if (Placement.Parts.front())
        SetDocument(Index, Placement.Parts.front());
    for (size_t k = 1; k < Placement.Parts.size(); ++k)
        edge.SetPart(int(k + 1), Placement.Parts[k]);
    for (size_t k = 0; k < Placement.Parts.size(); ++k)
        if (Placement.Parts[k])
            edge.SetPlacement(int(k + 1), Placement.Placements[k]);
    SetCounter(Index, Placement.Counter);
    // The flags were set on the edge directly, without SetMirrorX and SetMirrorY, so the clients
    // have to be told here.
    ForClients<IJoblistEdgeClient>([&](IJoblistEdgeClient *c) {
        c->MirrorXChanged(Index, Placement.MirrorX);
        c->MirrorYChanged(Index, Placement.MirrorY);
    });
    UpdateEdge(Index);
}

void TJoblist::RebuildEdges()
{
    // The machine made its zero points anew (an edit confirmed or cancelled, the machine
    // loaded again, a restored configuration) or changed which there are. Every part
    // stays on its zero point with its counter and mirror flags, wherever that zero point
    // now is in the list: a count of 0 would let its table repeat the job without end.
    bool removed = false;
    InJoblistUpdate(*this, [&] {
        // Putting documents back sets the modified flag, so its earlier value is kept and restored
        // below. A rebuild that loses no part then leaves the list as unmodified as it was.
        const bool modified = GetModified();
        const std::shared_ptr<IZelvDoc> current = FAktDoc;
        // The parts must be off before the edges change; otherwise SetEdge would remove them one
        // by one and set their counters to 0.
        const std::vector<TPlacement> placements = TakePlacements();
        const int count = FEdgeFactory ? FEdgeFactory->EdgeCount() : 0;
        SetEdgeCount(count);
        for (int i = 1; i <= count; ++i)
            SetEdge(i, FEdgeFactory->GetEdge(i));
        std::vector<bool> taken(size_t(count), false);
        for (const TPlacement &placement : placements) {
            const int index = FindEdge(placement.Key, taken);
            if (index > 0) {
                // Each new edge takes at most one old placement, so two old edges cannot end up on
                // the same one.
                taken[size_t(index - 1)] = true;
                PutBack(index, placement);
                continue;
            }
            removed = true;
            for (const std::shared_ptr<IZelvDoc> &doc : placement.Parts) {
                if (!doc)
                    continue;
                doc->SetEdge(nullptr); // the old edge goes with its machine
                if (OnPartRemoved)
                    OnPartRemoved(QCoreApplication::translate("TJoblist",
                        "%1 wurde aus der Jobliste genommen: Tisch %2 hat \"%3\" nicht mehr")
                                      .arg(QDir::toNativeSeparators(doc->AktFileName()))
                                      .arg(placement.Key.Table)
                                      .arg(placement.Key.Name));
            }
        }
        // The selection stays with a part that stayed.
        SetAktDoc(current && current->EdgeTag() > 0 ? current : nullptr);
        SetModified(modified || removed);
        if (removed)
            UpdateViews();
    });
    // No table's program may still hold a part that was taken off.
    if (removed)
        RegenerateAll();
}

void TJoblist::RecalcConsoles()
{
    if (FConsoles)
        FConsoles->RecalcTraversen();
}

void TJoblist::UpdateConsolePositions()
{
    // Above optimization level 0 the handler gets no positions from here. Without a console object
    // it gets an empty list.
    if (!FCodeHandler || FCodeHandler->GetOptimizationLevel() > 0)
        return;
    std::vector<double> positions;
    if (FConsoles) {
        FConsoles->RecalcTraversen();
        const int n = FConsoles->ConCount();
        positions.reserve(size_t(std::max(0, n)));
        for (int i = 0; i < n; ++i)
            positions.push_back(FConsoles->GetConPos(i));
    }
    FCodeHandler->SetConsolePositons(positions);
}

void TJoblist::NotifyEdgeNcInvalid(IEdge *AEdge, int APart)
{
    // Inside a bracket the entry is only noted, once and in the order of first appearance: part 1
    // of edge 3 on table 1, invalidated twice, gives a single {1, 3, 1}. An edge that is not in
    // the list sets the flag but adds no entry.
    if (FUpdateCnt > 0) {
        FNcChanged = true;
        for (int i = 1; i <= GetEdgeCount(); ++i)
            if (FEdge[size_t(i - 1)].get() == AEdge) {
                const std::array<int, 3> change { AEdge->TableIndex(), i, APart };
                if (std::find(FChanges.begin(), FChanges.end(), change) == FChanges.end())
                    FChanges.push_back(change);
                break;
            }
        return;
    }
    UpdateConsolePositions();
    if (FCodeHandler)
        for (int i = 1; i <= GetEdgeCount(); ++i)
            if (FEdge[size_t(i - 1)].get() == AEdge) {
                FCodeHandler->GenerateCode(AEdge->TableIndex(), i, APart);
                break;
            }
    RecalcConsoles();
}

// Works at once even inside a bracket; entries already collected stay for EndUpdate.
void TJoblist::RegenerateAll()
{
    UpdateConsolePositions();
    if (FCodeHandler)
        FCodeHandler->Regenerate();
    RecalcConsoles();
}

void TJoblist::Deleted(IInterface *Sender)
{
    if (!Sender)
        return;
    // The casts bring Sender to the type of the stored pointers, as addresses of different base
    // classes may differ. They find a match only while that part of Sender still exists, so the
    // notice must come before its destruction.
    if (FAktDoc && dynamic_cast<IZelvDoc *>(Sender) == FAktDoc.get())
        SetAktDoc(nullptr);
    for (int i = 1; i <= GetEdgeCount(); ++i) {
        const auto doc = GetDocument(i);
        if (doc && dynamic_cast<IZelvDoc *>(Sender) == doc.get())
            SetDocument(i, nullptr);
    }
    for (int i = 1; i <= GetEdgeCount(); ++i)
        if (FEdge[size_t(i - 1)] && dynamic_cast<IEdge *>(Sender) == FEdge[size_t(i - 1)].get())
            SetEdge(i, nullptr);
}

std::shared_ptr<IZelvDoc> TJoblist::LoadDocument(const QString &FileName)
{
    TDocumentReading reading = ReadDocument(FileName);
    return MakeDocument(reading.FileName, std::move(reading.Item));
}

namespace
{

[[noreturn]] void DocumentNotLoaded(const QString &FileName, const QString &Reason)
{
    // Both texts go into one arg call, which fills the placeholders in a single pass. A file name
    // containing %2 is therefore left as it is.
    throw EJoblistError(QCoreApplication::translate("TJoblist", "Das Dokument %1 kann nicht geladen werden: %2")
                            .arg(QDir::toNativeSeparators(FileName), Reason));
}

} // namespace

TJoblist::TDocumentReading TJoblist::ReadDocument(const QString &FileName)
{
    // The name is resolved once, as the document resolves it when it reads: the file
    // looked for is the file read.
    TDocumentReading reading;
    QString &name = reading.FileName;
    name = TSimpleZelvDoc::MakeFullLdfFileName(ForceDefaultExt(FileName, QStringLiteral("ldf")));
    // A folder of that name is refused as well as a missing file.
    if (!QFileInfo(name).isFile())
        throw EJoblistError(QCoreApplication::translate("TJoblist", "Datei %1 nicht gefunden").arg(QDir::toNativeSeparators(name)));
    try {
        reading.Item = FileFilterList().LoadFromFile(name);
    } catch (const Exception &E) {
        DocumentNotLoaded(name, E.Message());
    } catch (const std::exception &E) {
        DocumentNotLoaded(name, QString::fromLocal8Bit(E.what()));
    }
    // A reader may also return nothing without raising. The reason then depends on whether an
    // importer for the file exists at all.
    if (!reading.Item)
        DocumentNotLoaded(name, FileFilterList().FindSingleImporter(name)
                ? QCoreApplication::translate("TJoblist", "sein Leser gab kein Dokument")
                : QCoreApplication::translate("TJoblist", "kein Leser nimmt Dateien der Art \"%1\"").arg(QFileInfo(name).suffix()));
    return reading;
}

std::shared_ptr<IZelvDoc> TJoblist::MakeDocument(const QString &FileName, std::unique_ptr<TItemBase> Item)
{
    // The list's own factory takes precedence; the module's is asked only when none was set.
    IZelvDocFactory *factory = FZelvDocFactory;
    if (!factory)
        factory = ZelvDocModule().ZelvDocFactory();
    if (!factory)
        throw EJoblistError(QCoreApplication::translate("TJoblist", "Für \"%1\" kann kein Dokument angelegt werden").arg(FileName));
    std::shared_ptr<IZelvDoc> doc = factory->CreateZelvDoc();
    if (!doc)
        throw EJoblistError(QCoreApplication::translate("TJoblist", "Für \"%1\" kann kein Dokument angelegt werden").arg(FileName));
    bool loaded = false;
    try {
        // A document of another kind reads its file itself.
        if (auto *simple = dynamic_cast<TSimpleZelvDoc *>(doc.get()))
            loaded = simple->TakeReadDocument(std::move(Item), FileName);
        else {
            QString name = FileName;
            loaded = doc->LoadFromFile(name);
        }
    } catch (const Exception &E) {
        DocumentNotLoaded(FileName, E.Message());
    } catch (const std::exception &E) {
        DocumentNotLoaded(FileName, QString::fromLocal8Bit(E.what()));
    }
    if (!loaded)
        DocumentNotLoaded(FileName, QCoreApplication::translate("TJoblist", "sein Leser gab kein Dokument"));
    return doc;
}
