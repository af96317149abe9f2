/*
 * Keeps a numbered map of the machine's enabled edges and wraps single edges for placing
 * documents. The factory rebuilds its map on machine notifications and then tells its clients,
 * which fetch fresh wrappers by number. A wrapper listens both to its machine edge and to the
 * documents in its part slots, and passes a document's invalid NC code on to its own clients as a
 * part index. Registrations must be undone before a pointer is dropped or replaced, so the setters
 * do both together.
 */
#include "ZelvDoc/OvJoblistEdgeImpl.h"

#include "Common/EkClasses.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"

// Ids stay distinct only while edge id and Index both lie in 1..10: edge 1 with part 11 would give
// 11, the same as edge 2 with part 1.
int PlacementPartId(int TableIndex, int EdgeId, int Index)
{
    return (TableIndex - 1) * 100 + (EdgeId - 1) * 10 + Index;
}

// ----- TEdge --------------------------------------------------------------------------------

TEdge::TEdge(int, int AEdgeIndex, IMachineEdge *AEdge)
    : FEdgeIndex(AEdgeIndex)
    , FNotifier(std::make_unique<TInterfaceNotifier>(nullptr, QStringLiteral("TEdge")))
{
    // One empty slot exists from the start, so PartCount is 1 before a document is placed.
    SetPartCount(1);
    SetEdge(AEdge);
}

TEdge::~TEdge()
{
    // Emptying the slots and clearing the edge takes this object out of the listener lists of its
    // documents and its machine edge.
    SetPartCount(0);
    SetEdge(nullptr);
}

void TEdge::SetEdge(IMachineEdge *Value)
{
    // Setting the same edge again keeps mirror flags that were changed since, instead of falling
    // back to the defaults.
    if (Value == FEdge)
        return;
    if (FEdge)
        SetNotifyRegistration(FEdge, Self(), false);
    // The contour is cached per machine edge, so it must go whenever the edge changes.
    FKontur.reset();
    FEdge = Value;
    FEdgeIdentity = Value;
    if (FEdge) {
        FMirrorX = FEdge->GetDefMirrorX();
        FMirrorY = FEdge->GetDefMirrorY();
        SetNotifyRegistration(FEdge, Self(), true);
    }
}

int TEdge::TableIndex() const
{
    return FEdge ? FEdge->GetTableId() + 1 : 0;
}

TVektor TEdge::Position() const
{
    if (!FEdge)
        return NullVektor;
    const TVektor p = FEdge->GetPosition();
    return TVektor { p.x, p.y, p.z };
}

int TEdge::EdgeX() const
{
    return FEdge ? FEdge->GetEdgeX() : 0;
}

int TEdge::EdgeY() const
{
    return FEdge ? FEdge->GetEdgeY() : 0;
}

int TEdge::Id() const
{
    return FEdge ? FEdge->GetTempId() : 0;
}

QString TEdge::Name() const
{
    return FEdge ? FEdge->GetDisplayName() : QString();
}

bool TEdge::Visible() const
{
    return FEdge && FEdge->GetSymbolDrawing();
}

int TEdge::Code() const
{
    return FEdge ? FEdge->GetCodeId() : 0;
}

const TKontur &TEdge::Kontur() const
{
    // Built on first use and kept, even when it stays empty. The returned reference holds until
    // the machine edge is replaced or deleted. A contour offered by the edge itself takes
    // precedence over that of its picture.
    if (!FKontur) {
        FKontur = std::make_unique<TKontur>();
        if (FEdge) {
            IImageKontur *picture = Supports<IImageKontur>(FEdge);
            if (!picture)
                picture = Supports<IImageKontur>(FEdge->GetPicture());
            if (picture && picture->GetKontur())
                FKontur->AppendKontur(picture->GetKontur(), true);
        }
    }
    return *FKontur;
}

std::shared_ptr<IZelvDoc> TEdge::GetPart(int Index) const
{
    if (Index < 1 || Index > PartCount())
        return nullptr;
    return FParts[size_t(Index - 1)];
}

void TEdge::Register(const std::shared_ptr<IZelvDoc> &Doc, bool Flag)
{
    if (Doc)
        SetNotifyRegistration(Doc.get(), Self(), Flag);
}

// A null Value empties the slot without lowering PartCount. Index 3 on an edge with one part first
// adds two empty slots.
void TEdge::SetPart(int Index, std::shared_ptr<IZelvDoc> Value)
{
    if (Index < 1)
        return;
    if (Index > PartCount())
        SetPartCount(Index);
    std::shared_ptr<IZelvDoc> &slot = FParts[size_t(Index - 1)];
    if (slot == Value)
        return;
    Register(slot, false);
    slot = std::move(Value);
    // A placement belongs to the document it was made for, so a new document starts with a default
    // one.
    FPlacements[size_t(Index - 1)] = {};
    if (slot) {
        slot->SetID(PlacementPartId(TableIndex(), Id(), Index));
        Register(slot, true);
    }
}

void TEdge::SetPartCount(int Value)
{
    Value = std::max(0, Value);
    // Slots are dropped from the end, each document being deregistered before its pointer goes.
    // Both vectors are then resized alike, because one index serves them both.
    while (PartCount() > Value) {
        Register(FParts.back(), false);
        FParts.pop_back();
    }
    FParts.resize(size_t(Value));
    FPlacements.resize(size_t(Value));
}

TPartPlacement TEdge::Placement(int Index) const
{
    if (Index < 1 || Index > PartCount())
        return {};
    return FPlacements[size_t(Index - 1)];
}

void TEdge::SetPlacement(int Index, const TPartPlacement &Value)
{
    if (Index >= 1 && Index <= PartCount())
        FPlacements[size_t(Index - 1)] = Value;
}

TFRect TEdge::MakeRect(Extended OX, Extended OY, Extended DX, Extended DY) const
{
    const TVektor p1 = AlignPlacement(Position(), EdgeX(), EdgeY(), OX, OY, DX, DY);
    return TFRect { p1, TVektor { p1.x + DX, p1.y + DY, p1.z } };
}

// Finds the slot by comparing document pointers and reports its 1-based index; a sender held in no
// slot is ignored.
void TEdge::NotifyNcInvalid(IInterface *ASender)
{
    auto *sender = dynamic_cast<IZelvDoc *>(ASender);
    if (!sender)
        return;
    for (int i = 1; i <= PartCount(); ++i) {
        if (FParts[size_t(i - 1)].get() != sender)
            continue;
        FNotifier->IterateClients([this, i](IInterface *Client) {
            if (auto *c = Supports<INotifyEdgeNcInvalid>(Client))
                c->NotifyEdgeNcInvalid(this, i);
        });
        return;
    }
}

void TEdge::Deleted(IInterface *Sender)
{
    if (FEdge && Sender && Sender == FEdgeIdentity) {
        // Going: this edge leaves its listeners now, while it is told (the notifier lets
        // a client leave during a delivery), so that the list is not freed with it still
        // in. It leaves through the sender as it is at this moment, a part of the machine
        // edge being taken apart, not through the machine edge it no longer is.
        SetNotifyRegistration(Sender, Self(), false);
        // With the pointer cleared, a later SetEdge or the destructor no longer tries to
        // deregister from the deleted edge. Parts, placements and mirror flags remain.
        FEdge = nullptr;
        FEdgeIdentity = nullptr;
        FKontur.reset();
    }
}

// ----- TEdgeFactory -------------------------------------------------------------------------

TEdgeFactory::TEdgeFactory()
    : FNotifier(std::make_unique<TInterfaceNotifier>(nullptr, QStringLiteral("TEdgeFactory")))
{
    MachineHandler().AddClient(Self());
}

TEdgeFactory::~TEdgeFactory()
{
    MachineHandler().RemoveClient(Self());
    if (FMachine)
        SetNotifyRegistration(FMachine, Self(), false);
}

void TEdgeFactory::MachineChanged(IMachine *Machine)
{
    if (Machine == FMachine)
        return;
    if (FMachine)
        SetNotifyRegistration(FMachine, Self(), false);
    FMachine = Machine;
    if (FMachine)
        SetNotifyRegistration(FMachine, Self(), true);
    // Runs for a null machine too, which leaves the count at 0 and still informs the clients.
    Rebuild();
}

void TEdgeFactory::MachineEdgesChanged(IInterface *)
{
    Rebuild();
}

void TEdgeFactory::MachineDataChanged(IInterface *)
{
    Rebuild();
}

// Numbers run through the tables in order and skip disabled edges. With edges 0 and 2 enabled in
// table 0 and edge 0 in table 1, numbers 1 to 3 map to (0,0), (0,2) and (1,0).
void TEdgeFactory::Rebuild()
{
    FEdgeCount = 0;
    FEdgeMap.clear();
    if (FMachine) {
        for (int t = 0; t < FMachine->GetTableCount(); ++t) {
            IMachineTable *table = FMachine->GetTable(t);
            if (!table)
                continue;
            for (int e = 0; e < table->GetEdgeCount(); ++e) {
                IMachineEdge *edge = table->GetEdge(e);
                if (edge && edge->GetEnabled())
                    FEdgeMap.push_back({ t, e });
            }
        }
        FEdgeCount = int(FEdgeMap.size());
    }
    // Clients are told last, so they can already use the new count and call GetEdge from within
    // EdgesChanged.
    FNotifier->IterateClients([](IInterface *Client) {
        if (auto *c = Supports<IEdgeFactoryClient>(Client))
            c->EdgesChanged();
    });
}

std::shared_ptr<IEdge> TEdgeFactory::GetEdge(int AIndex)
{
    EK_ASSERT(AIndex >= 1 && AIndex <= FEdgeCount);
    const TEdgeMapIndex &m = FEdgeMap[size_t(AIndex - 1)];
    // The map holds indexes, not pointers, so the edge is looked up anew on each call. If a step
    // finds nothing, the result is a wrapper without a machine edge, not null.
    IMachine *machine = MachineHandler().Machine();
    IMachineTable *table = machine ? machine->GetTable(m.TableIndex) : nullptr;
    IMachineEdge *edge = table ? table->GetEdge(m.EdgeIndex) : nullptr;
    return std::make_shared<TEdge>(AIndex, m.EdgeIndex + 1, edge);
}

void TEdgeFactory::AddClient(IInterface *AClient)
{
    if (!AClient)
        return;
    FNotifier->AddClient(AClient);
    if (auto *c = Supports<IEdgeFactoryClient>(AClient))
        c->EdgesChanged();
}

void TEdgeFactory::RemoveClient(IInterface *AClient)
{
    if (AClient)
        FNotifier->RemoveClient(AClient);
}
