#include "Joblist/OvJobsImpl.h"

#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvTableControlImpl.h"

TJobStopHandler::TJobStopHandler(TJoblist *Joblist, ITableControl *TableControl)
    : FJoblist(Joblist)
    , FTableControl(TableControl)
{
}

IJobListCodeHandler *TJobStopHandler::CodeHandler() const
{
    return FJoblist ? FJoblist->GetCodeHandler() : nullptr;
}

bool TJobStopHandler::TablesCoupled(int Table, int Other) const
{
    IJobListCodeHandler *handler = CodeHandler();
    return handler && handler->CouplesTableWith(Table, Other);
}

void TJobStopHandler::ClearJob(int Table)
{
    if (IJobListCodeHandler *handler = CodeHandler())
        handler->ClearCode(Table);
}

bool TJobStopHandler::CountDown(int Table)
{
    if (!FJoblist || !FTableControl || LaserActive())
        return true;
    // The edges of the tables coupled with this one are counted with it, whatever its
    // number.
    const int coupled = FTableControl->GetCoupled(Table);
    bool done = false;
    for (int i = 1; i <= FJoblist->GetEdgeCount(); ++i) {
        const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(i);
        if (!edge)
            continue;
        const int t = edge->TableIndex();
        const bool mine = t == Table || (t >= 1 && t <= 31 && ((coupled >> (t - 1)) & 1));
        if (!mine)
            continue;
        const int counter = FJoblist->GetCounter(i);
        if (counter > 0) {
            FJoblist->SetCounter(i, counter - 1);
            if (counter - 1 == 0)
                done = true;
        }
    }
    return done;
}

bool TJobStopHandler::HasJob(int Table)
{
    IJobListCodeHandler *handler = CodeHandler();
    return handler && handler->PrepareCode(Table);
}

bool TJobStopHandler::SendJob(int Table)
{
    if (FInSending || !FTableControl || !FTableControl->GetActive(Table) || FTableControl->GetRunning(Table)
        || FTableControl->GetHalted(Table))
        return false;
    IJobListCodeHandler *handler = CodeHandler();
    if (!handler || !handler->IsCodeReady(Table))
        return false;
    FInSending = true;
    bool sent = false;
    try {
        sent = handler->TransferCode(Table, LaserActive());
    } catch (...) {
        FInSending = false;
        throw;
    }
    FInSending = false;
    return sent;
}

QString TJobStopHandler::JobError(int Table)
{
    IJobListCodeHandler *handler = CodeHandler();
    return handler ? handler->GenerationError(Table) : QString();
}

void TJobStopHandler::StopsUp(int Table)
{
    if (!FJoblist || !FTableControl)
        return;
    int coupling = 0;
    for (int k = 1; k <= std::min(FJoblist->GetTableCount(), 31); ++k)
        if (TablesCoupled(Table, k))
            coupling |= 1 << (k - 1);
    for (int i = 1; i <= FJoblist->GetEdgeCount(); ++i) {
        const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(i);
        const int t = edge ? edge->TableIndex() : 0;
        if (t >= 1 && t <= 31 && ((coupling >> (t - 1)) & 1))
            FTableControl->SetEdgeUp(t, edge->EdgeIndex(), FJoblist->GetDocument(i) != nullptr, edge->Code());
    }
    if (FTableControl->GetCoupled(Table) != coupling)
        FTableControl->SetCoupled(Table, coupling);
}

int TJobStopHandler::CalcFullCoupling(int Table) const
{
    if (!FTableControl)
        return 0;
    int full = FTableControl->GetCoupled(Table);
    for (int k = 1; k <= std::min(FTableControl->GetTableCount(), 31); ++k)
        if (k != Table && Table >= 1 && Table <= 31 && ((FTableControl->GetCoupled(k) >> (Table - 1)) & 1))
            full |= FTableControl->GetCoupled(k);
    return full;
}

void TJobStopHandler::StopsDown(int Table)
{
    if (!FTableControl)
        return;
    const int full = CalcFullCoupling(Table);
    FTableControl->SetCoupled(Table, 0);
    if (FJoblist)
        for (int i = 1; i <= FJoblist->GetEdgeCount(); ++i) {
            const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(i);
            const int t = edge ? edge->TableIndex() : 0;
            if (t >= 1 && t <= 31 && ((full >> (t - 1)) & 1))
                FTableControl->SetEdgeUp(t, edge->EdgeIndex(), false, edge->Code());
        }
    for (int k = 1; k <= std::min(FTableControl->GetTableCount(), 31); ++k)
        if (k != Table && ((full >> (k - 1)) & 1))
            FTableControl->SetActive(k, false);
}
