/*
 * Builds the console, code, stop and job objects around a job list and connects them with
 * callbacks and plain pointers. Construction and destruction follow a fixed order because these
 * objects refer to each other. AcquireJoblistOwner either makes such an owner or borrows one from
 * the registered source, and the deleter in the returned pointer remembers which it was.
 */
#include "Joblist/OvJoblistOwner.h"

#include "Generator/OvBaseMachine.h"
#include "Joblist/OvConsoleModule.h"
#include "Joblist/OvConsoleOptimization.h"
#include "Joblist/OvJobControlling.h"
#include "Joblist/OvJobListCodeHandlerImpl.h"
#include "Joblist/OvJoblistImpl.h"
#include "Joblist/OvJobsImpl.h"
#include "Joblist/OvLaserControl.h"

#include <QtDebug>

TJoblistOwner::TJoblistOwner(TJoblist &Joblist, TTableControl &TableControl, ITransferHandler *Transfer,
    TTimerPool &Pool, TOptions Options)
    : FJoblist(Joblist)
    , FOptimizer(std::make_unique<TConsoleOptimizer>())
{
    FConsoles = std::make_unique<TConsoleModule>(*FOptimizer, Joblist);
    // The callbacks set here capture this, so the owner has to stay at its address while they can
    // be called.
    FConsoles->OnProblems = [this](const QStringList &Problems) {
        for (const QString &p : Problems)
            Message(p);
    };
    Joblist.SetConsoles(FConsoles.get());
    Joblist.SetTableControl(&TableControl);
    FCodeHandler = std::make_unique<TJoblistCodeHandler>(Transfer, Options.Threaded, std::move(Options.MachineFactory));
    FCodeHandler->OnGenerationFailed = [](int, const QString &Text) { qWarning().noquote() << Text; };
    // New programs may move consoles (collision contours of the generation).
    FCodeHandler->OnCodeGenerated = [this](int) {
        FConsoles->RecalcTraversen();
        FJoblist.UpdateViews();
    };
    FStopHandler = std::make_unique<TJobStopHandler>(&Joblist, &TableControl);
    FJobControl = std::make_unique<TJobControl>(Pool);
    FJobControl->SetJobHandler(FStopHandler.get());
    FJobControl->SetStopsHandler(FStopHandler.get());
    FJobControl->SetCodeHandler(FCodeHandler.get());
    FJobControl->OnError = [this](int, const QString &Text) { Message(Text); };
    FJobControl->SetTableControl(&TableControl);
    // The job list is attached last, when the callbacks and job control are already in place.
    FCodeHandler->SetJoblist(&Joblist);
}

TJoblistOwner::~TJoblistOwner()
{
    // Job control goes first because it was given plain pointers to the stop and code handlers.
    // The job list outlives this owner, so its console pointer is cleared before the consoles are
    // freed.
    FJobControl.reset();
    FCodeHandler->SetJoblist(nullptr);
    FJoblist.SetConsoles(nullptr);
}

void TJoblistOwner::SetMachine(IMachine *Machine)
{
    // Consoles and code handler must both know the machine before RegenerateAll, which uses the
    // two of them.
    FOptimizer->LoadConsoles(Machine);
    FCodeHandler->SetMachine(Machine);
    FJoblist.RegenerateAll();
}

void TJoblistOwner::SetLaserControl(TLaserControl *Value)
{
    // The pointer is captured, not owned: call this with null before the laser control is
    // destroyed.
    if (Value)
        FStopHandler->IsNcCodeLaserActive = [Value] { return Value->IsNcCodeLaserActive(); };
    else
        FStopHandler->IsNcCodeLaserActive = nullptr;
}

void TJoblistOwner::Message(const QString &Text)
{
    if (OnMessage)
        OnMessage(Text);
    else
        qWarning().noquote() << Text;
}

namespace
{
IJoblistOwnerSource *gJoblistOwnerSource = nullptr;
}

IJoblistOwnerSource *JoblistOwnerSource()
{
    return gJoblistOwnerSource;
}

void SetJoblistOwnerSource(IJoblistOwnerSource *Source)
{
    gJoblistOwnerSource = Source;
}

void TJoblistOwnerRelease::operator()(TJoblistOwner *Owner) const
{
    // A lent owner is not deleted here. The job list is passed to its source by reference and must
    // still exist at this point.
    if (Source)
        Source->DetachJoblist(*Joblist);
    else
        delete Owner;
}

TJoblistOwnerPtr AcquireJoblistOwner(TJoblist &Joblist, TTableControl &TableControl, ITransferHandler *Transfer,
    TTimerPool &Pool, TJoblistOwner::TOptions Options)
{
    // The deleter stores the source used now, so registering another one later does not change who
    // gets the owner back. Pool and Options are not used on this path.
    if (IJoblistOwnerSource *source = gJoblistOwnerSource)
        return TJoblistOwnerPtr(&source->AttachJoblist(Joblist, TableControl, Transfer),
            TJoblistOwnerRelease { source, &Joblist });
    return TJoblistOwnerPtr(new TJoblistOwner(Joblist, TableControl, Transfer, Pool, std::move(Options)));
}
