/*
 * Holds the state records of the machine tables and passes changes on to the registered clients.
 * Commands for coupling, edges and job ready go to the server when one is attached; the server
 * reports state back through FLink, whose calls end in the storing methods here. Those compare
 * with the record, write it and then notify, so a client that reads back sees the new value and a
 * repeated report causes no second call. Table and edge numbers start at 1.
 */
#include "Joblist/OvTableControlImpl.h"

#include "Common/EkCommon.h"

#include <algorithm>

TTableControl::~TTableControl()
{
    // FLink is a member of this object, so the server must let go of it before it is destroyed.
    if (FServer)
        FServer->SetServerLink(nullptr);
}

const TTableControlStatusRec *TTableControl::Rec(int Table) const
{
    // Null for a table outside 1 to the count. The pointer goes stale when SetTableCount resizes
    // the vector, so don't keep it across a notification.
    return Valid(Table) ? &FTableStatus[size_t(Table - 1)] : nullptr;
}

TTableControlStatusRec *TTableControl::Rec(int Table)
{
    return Valid(Table) ? &FTableStatus[size_t(Table - 1)] : nullptr;
}

template <class I, class F> void TTableControl::Notify(F &&Call)
{
    // A copy: clients may register or leave while they are told.
    const std::vector<IInterface *> clients = FClients;
    // The search in the live list comes before the client is touched, since one that left during
    // this round may already be destroyed. Clients added meanwhile are not in the copy; AddClient
    // has already replayed the state to them.
    for (IInterface *c : clients)
        if (std::find(FClients.begin(), FClients.end(), c) != FClients.end())
            if (I *i = Supports<I>(c))
                Call(i);
}

int TTableControl::GetCoupled(int Table) const
{
    const auto *r = Rec(Table);
    return r ? r->FCoupled : 0;
}

int TTableControl::GetEdgeCount(int Table) const
{
    const auto *r = Rec(Table);
    return r ? r->FEdgeCount : 0;
}

bool TTableControl::GetEdgeUp(int Table, int Index) const
{
    const auto *r = Rec(Table);
    // The unsigned cast keeps edge 32, the sign bit of the int, well behaved in the shift. With
    // FEdgeUp 5, edges 1 and 3 read up. The table's edge count is not consulted.
    return r && Index >= 1 && Index <= 32 && (quint32(r->FEdgeUp) >> (Index - 1)) & 1u;
}

bool TTableControl::GetJobReady(int Table) const
{
    const auto *r = Rec(Table);
    return r && r->FJobReady;
}

bool TTableControl::GetActive(int Table) const
{
    const auto *r = Rec(Table);
    return r && r->FActive;
}

bool TTableControl::GetBottomClamped(int Table) const
{
    const auto *r = Rec(Table);
    return r && r->FBottomClamped;
}

bool TTableControl::GetTopClamped(int Table) const
{
    const auto *r = Rec(Table);
    return r && r->FTopClamped;
}

int TTableControl::GetRunningMode(int Table) const
{
    const auto *r = Rec(Table);
    return r ? r->FRunningMode : int(trmAborted);
}

void TTableControl::SetActive(int Table, bool Value)
{
    auto *r = Rec(Table);
    if (!r || r->FActive == Value)
        return;
    // Active is kept on this side alone; the server is not told.
    r->FActive = Value;
    Notify<ITableActiveClient>([&](ITableActiveClient *c) { c->ActiveChanged(this, Table); });
}

void TTableControl::SetCoupled(int Table, int Value)
{
    if (!Valid(Table))
        return;
    if (FServer)
        FServer->SetCoupled(Table, Value);
    // Coupling is stored at once even with a server, unlike edges and job ready, which wait for
    // the server to report them. If the server has already reported this value, the store finds no
    // change.
    StoreCoupled(Table, Value);
}

void TTableControl::SetEdgeUp(int Table, int Index, bool Value, int Code)
{
    if (!Valid(Table))
        return;
    // Code matters to the server alone; without one the edge is stored directly and Code is
    // dropped.
    if (FServer)
        FServer->SetEdgeUp(Table, Index, Value, Code);
    else
        SetEdgeUp(Table, Index, Value);
}

void TTableControl::SetJobReady(int Table, bool Value)
{
    if (!Valid(Table))
        return;
    if (FServer)
        FServer->SetJobReady(Table, Value);
    else
        StoreJobReady(Table, Value);
}

void TTableControl::NotifyDone(int Table)
{
    // An event without stored state, so a client that registers later does not hear of it.
    Notify<ITableNotifyDoneClient>([&](ITableNotifyDoneClient *c) { c->JobDone(this, Table); });
}

void TTableControl::AddClient(IInterface *Client)
{
    EK_ASSERT(Client);
    // The list holds plain pointers, so a client must call RemoveClient before it is destroyed. It
    // is listed before the replay so that changes made during the replay reach it too.
    FClients.push_back(Client);
    Replay(Client);
}

void TTableControl::RemoveClient(IInterface *Client)
{
    EK_ASSERT(Client);
    FClients.erase(std::remove(FClients.begin(), FClients.end(), Client), FClients.end());
}

void TTableControl::Replay(IInterface *Client)
{
    // The count goes first so that clients can size their rows; TRunData ignores running modes for
    // tables beyond its rows.
    if (auto *c = Supports<ITableCountClient>(Client))
        c->TableCountChanged(this);
    for (int t = 1; t <= GetTableCount(); ++t) {
        if (auto *c = Supports<ITableActiveClient>(Client))
            c->ActiveChanged(this, t);
        if (auto *c = Supports<ITableRunClient>(Client))
            c->RunningModeChanged(this, t);
        if (auto *c = Supports<ITableClampClient>(Client)) {
            c->BottomClampedChanged(this, t);
            c->TopClampedChanged(this, t);
        }
        if (auto *c = Supports<ITableJobReadyClient>(Client))
            c->JobReadyChanged(this, t);
        if (auto *c = Supports<ITableCoupledClient>(Client))
            c->CoupledChanged(this, t);
        if (auto *c = Supports<ITableEdgeClient>(Client))
            for (int e = 1; e <= GetEdgeCount(t); ++e)
                c->EdgeUpChanged(this, t, e);
    }
}

void TTableControl::SetTableControlServer(ITableControlServer *Server)
{
    if (Server == FServer)
        return;
    // The old server is unlinked first so that two servers don't report into the same records.
    // FServer is set before linking because the new server pushes its state during that call.
    if (FServer)
        FServer->SetServerLink(nullptr);
    FServer = Server;
    if (FServer)
        FServer->SetServerLink(&FLink);
    else
        SetTableCount(0);
}

void TTableControl::SetClamped(int Table, bool Bottom, bool Top)
{
    auto *r = Rec(Table);
    if (!r)
        return;
    if (r->FBottomClamped != Bottom) {
        r->FBottomClamped = Bottom;
        Notify<ITableClampClient>([&](ITableClampClient *c) { c->BottomClampedChanged(this, Table); });
    }
    // Fetched again because a client told of the bottom clamp may have changed the table count,
    // which would leave the old pointer dangling.
    r = Rec(Table);
    if (r && r->FTopClamped != Top) {
        r->FTopClamped = Top;
        Notify<ITableClampClient>([&](ITableClampClient *c) { c->TopClampedChanged(this, Table); });
    }
}

void TTableControl::StoreCoupled(int Table, int Value)
{
    auto *r = Rec(Table);
    if (!r || r->FCoupled == Value)
        return;
    r->FCoupled = Value;
    Notify<ITableCoupledClient>([&](ITableCoupledClient *c) { c->CoupledChanged(this, Table); });
}

void TTableControl::StoreJobReady(int Table, bool Value)
{
    auto *r = Rec(Table);
    if (!r || r->FJobReady == Value)
        return;
    r->FJobReady = Value;
    Notify<ITableJobReadyClient>([&](ITableJobReadyClient *c) { c->JobReadyChanged(this, Table); });
}

void TTableControl::SetEdgeCount(int Table, int Value)
{
    auto *r = Rec(Table);
    if (!r || r->FEdgeCount == Value)
        return;
    r->FEdgeCount = Value;
    Notify<ITableEdgeClient>([&](ITableEdgeClient *c) { c->TableEdgeCountChanged(this, Table); });
}

void TTableControl::SetEdgeUp(int Table, int Index, bool Value)
{
    auto *r = Rec(Table);
    if (!r || Index < 1 || Index > 32)
        return;
    // Edge 3 gives bit 4: raising it turns FEdgeUp 1 into 5, lowering it turns 5 back into 1.
    const quint32 bit = 1u << (Index - 1);
    const bool is = (quint32(r->FEdgeUp) & bit) != 0;
    if (is == Value)
        return;
    r->FEdgeUp = int(Value ? quint32(r->FEdgeUp) | bit : quint32(r->FEdgeUp) & ~bit);
    Notify<ITableEdgeClient>([&](ITableEdgeClient *c) { c->EdgeUpChanged(this, Table, Index); });
}

void TTableControl::SetRunningMode(int Table, int Value)
{
    auto *r = Rec(Table);
    if (!r || r->FRunningMode == Value)
        return;
    r->FRunningMode = Value;
    Notify<ITableRunClient>([&](ITableRunClient *c) { c->RunningModeChanged(this, Table); });
}

void TTableControl::SetTableCount(int Count)
{
    Count = std::max(0, Count);
    if (Count == GetTableCount())
        return;
    // Edge counts are cleared while the records still exist, since SetEdgeCount ignores tables
    // beyond the count. Going from 4 to 2 tells edge clients about table 4, then 3, before the
    // count change is announced.
    for (int t = GetTableCount(); t > Count; --t)
        SetEdgeCount(t, 0);
    FTableStatus.resize(size_t(Count));
    Notify<ITableCountClient>([&](ITableCountClient *c) { c->TableCountChanged(this); });
}
