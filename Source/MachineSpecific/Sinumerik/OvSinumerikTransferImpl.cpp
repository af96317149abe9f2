/*
 * Works through a queue of jobs of which only the front one moves. Step hands it to StepTransfer
 * or StepClear, which start or poll one copy or delete through StepCopy or StepDelete and return;
 * true asks for another step, false lets Finish take the job off. Exceptions end up in Step, which
 * sends a transfer with finished copies into its clean-up phase. FDeleteStage and the progress
 * belong to the front job, so they are reset whenever it leaves.
 */
#include "MachineSpecific/Sinumerik/OvSinumerikTransferImpl.h"

#include "Common/EkCodePage.h"
#include "Common/EkCommon.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <QFileInfo>

namespace {
enum TTransferPhase { tpCopySubs = 0, tpCopyMain = 1, tpCleanUp = 10 };
enum TClearPhase { cpWriteMain = 0, cpCopyMain = 1, cpDelete = 2 };
} // namespace

TSinumerikTransferHandler::TSinumerikTransferHandler(const QString &NcPath, int ExtCallThreshold)
    : FNcPath(NcPath)
    , FExtCallThreshold(ExtCallThreshold)
{
    FTimer.setSingleShot(true);
    FTimer.callOnTimeout([this] { Step(); });
}

TSinumerikTransferHandler::~TSinumerikTransferHandler()
{
    // Only the front job can hold a handle; the ones behind it have not started.
    if (!FJobs.empty())
        ReleaseJobHandle(FJobs.front());
}

bool TSinumerikTransferHandler::UseExtCall(qint64 Size, int Threshold)
{
    if (Threshold == 0)
        return true;
    if (Threshold < 0)
        return false;
    // The limit itself does not count as above: with a threshold of 1000, a file of 1000 bytes
    // answers false and one of 1001 true.
    return Size > Threshold;
}

QString TSinumerikTransferHandler::FullNcPath()
{
    const QString path = FNcPath.trimmed();
    if (path.isEmpty())
        return DefaultNcFolder();
    return MakeAbsoluteAgainst(UserBaseFolder(), path);
}

QString TSinumerikTransferHandler::MainProgramFile(int Table)
{
    const QString name = MainProgName ? MainProgName(Table) : TransferModule().MainProgName(Table);
    return MakeAbsoluteAgainst(FullNcPath(), name);
}

void TSinumerikTransferHandler::SetDhServer(std::shared_ptr<IDhServer> Value)
{
    if (Value == FDhServer)
        return;
    // Must come before FDhServer is replaced, because the handle belongs to the old object.
    if (!FJobs.empty())
        ReleaseJobHandle(FJobs.front());
    FDhServer = std::move(Value);
    // Jobs cannot go on with another object (or none): transfers are asked for again.
    // A clear is kept and starts afresh once there is a control: the programs it is to
    // take off would otherwise stay there, and the machine would report the table ready.
    std::deque<TJob> clears;
    for (TJob &job : FJobs) {
        if (!job.Clear) {
            if (OnError)
                OnError(job.Table, QStringLiteral("Transfer of table %1 interrupted: the control link went down").arg(job.Table));
            continue;
        }
        // A fresh job has phase, index and handle at 0. Deletes is carried over separately, as it
        // can hold more than List: the copies of a transfer the clear cancelled.
        TJob again;
        again.Clear = true;
        again.Table = job.Table;
        again.List = job.List;
        again.Deletes = job.Deletes;
        clears.push_back(std::move(again));
    }
    FJobs = std::move(clears);
    // Lists that arrived through the old object no longer count as sent.
    FDone.clear();
    FDeleteStage = 0;
    FTimer.stop();
    SetProgress(0);
    if (FDhServer)
        Schedule(0);
}

bool TSinumerikTransferHandler::Busy(int TableId) const
{
    for (const TJob &job : FJobs)
        if (job.Table == TableId)
            return true;
    return false;
}

bool TSinumerikTransferHandler::TransferPrograms(int TableId, const QStringList &List)
{
    if (!FDhServer)
        return false;
    // An arrival is answered once. The first call with {A, B} queues a job and answers false, the
    // next one after it finished answers true, and a further one copies again. Asking for another
    // list, or another order, also drops the stored arrival.
    if (const auto done = FDone.find(TableId); done != FDone.end()) {
        const bool same = done->second == List;
        FDone.erase(done);
        if (same)
            return true;
    }
    // A retry while the same list is queued or running adds no second job; a different list for
    // the table queues up behind. A failed transfer leaves neither job nor arrival, so the next
    // retry starts over.
    for (const TJob &job : FJobs)
        if (job.Table == TableId && !job.Clear && job.List == List)
            return false;
    TJob job;
    job.Table = TableId;
    job.List = List;
    FJobs.push_back(std::move(job));
    Schedule(0);
    return false;
}

void TSinumerikTransferHandler::ClearPrograms(int TableId, const QStringList &List)
{
    // Otherwise the next request for the same list would be answered true although the programs
    // are gone.
    FDone.erase(TableId);
    // Without a control the clear waits for one (see SetDhServer).
    TJob clear;
    clear.Clear = true;
    clear.Table = TableId;
    clear.List = List;
    clear.Deletes = List;
    for (auto it = FJobs.begin(); it != FJobs.end();) {
        if (it->Table != TableId || it->Clear) {
            ++it;
            continue;
        }
        // A running transfer of the table is cancelled; what it copied goes too.
        if (it == FJobs.begin())
            ReleaseJobHandle(*it);
        // Copied holds finished copies only. With List {A, B} and a transfer that had copied B and
        // C, Deletes becomes A, B, C.
        for (const TCopy &copy : it->Copied)
            if (!clear.Deletes.contains(copy.File))
                clear.Deletes << copy.File;
        const bool wasFront = it == FJobs.begin();
        it = FJobs.erase(it);
        if (wasFront) {
            // The cancelled transfer may have been deleting in its clean-up. Left at 1, the stage
            // would make the next delete poll handle 0 instead of starting.
            FDeleteStage = 0;
            SetProgress(0);
        }
    }
    FJobs.push_back(std::move(clear));
    Schedule(0);
}

void TSinumerikTransferHandler::Schedule(int Ms)
{
    if (FJobs.empty())
        return;
    // Starting a waiting timer restarts it, so a new job may bring the next poll forward but never
    // adds a second one.
    FTimer.start(Ms);
}

void TSinumerikTransferHandler::SetProgress(int Value)
{
    if (OnProgress)
        OnProgress(Value);
}

void TSinumerikTransferHandler::ReleaseJobHandle(TJob &Job)
{
    if (Job.Handle == 0 || !FDhServer)
        return;
    const int handle = Job.Handle;
    // Zeroed first, so the job counts as having no handle even when both calls below throw.
    Job.Handle = 0;
    try {
        FDhServer->Cancel(handle);
    } catch (const Exception &) {
        // a finished job cannot be cancelled; the handle is released below
    }
    try {
        FDhServer->ReleaseHandle(handle);
    } catch (const Exception &) {
        // the server forgets handles of clients that leave
    }
}

void TSinumerikTransferHandler::Step()
{
    if (FJobs.empty() || !FDhServer)
        return;
    TJob &job = FJobs.front();
    bool more = true;
    try {
        more = job.Clear ? StepClear(job) : StepTransfer(job);
    } catch (const Exception &e) {
        ReleaseJobHandle(job);
        SetProgress(0);
        job.Failed = true;
        job.Error = e.Message();
        // The clean-up phase is excluded so that an error during clean-up ends the job instead of
        // starting it again. Failed and Error stay set, and Finish reports them once the copies
        // are removed.
        if (!job.Clear && job.Phase != tpCleanUp && !job.Copied.empty()) {
            job.Phase = tpCleanUp;
            job.Index = 0;
            for (const TCopy &copy : job.Copied)
                job.Deletes << copy.File;
            Schedule(0);
            return;
        }
        more = false;
    }
    if (!more) {
        // Finish pops the entry job refers to, so job must not be used afterwards.
        Finish(job);
        return;
    }
    // An open handle means the control is working and is polled every PollMs; otherwise the next
    // call can follow at once.
    Schedule(job.Handle != 0 ? PollMs : 0);
}

int TSinumerikTransferHandler::StepCopy(TJob &Job, const QString &File, bool InNck, QString &NcName)
{
    if (Job.Handle == 0) {
        SetProgress(0);
        Job.Handle = FDhServer->CopyFile(File, InNck);
        if (Job.Handle == 0) {
            Job.Error = QStringLiteral("The control did not start the copy of %1").arg(File);
            return -1;
        }
        return 0;
    }
    const int progress = FDhServer->Progress(Job.Handle);
    SetProgress(progress);
    // Values from 0 to 99 mean still running, 100 is success, and anything else, such as -1, is
    // taken as failure.
    if (progress >= 0 && progress < 100)
        return 0;
    if (progress == 100)
        NcName = FDhServer->MakeProperNcFileName(File);
    ReleaseJobHandle(Job);
    SetProgress(0);
    if (progress != 100) {
        Job.Error = QStringLiteral("Copy of %1 failed (%2)").arg(File).arg(progress);
        return -1;
    }
    return 1;
}

bool TSinumerikTransferHandler::StepDelete(TJob &Job, const QString &File)
{
    if (Job.Handle == 0 && FDeleteStage == 0) {
        // The place outside the NCK is looked at first, and at most one of the two copies is
        // deleted.
        if (FDhServer->ExistFile(File, false))
            Job.Handle = FDhServer->DeleteFile(File, false);
        else if (FDhServer->ExistFile(File, true))
            Job.Handle = FDhServer->DeleteFile(File, true);
        // A program found in neither place counts as deleted, as does a delete that gave no
        // handle.
        if (Job.Handle == 0)
            return true;
        FDeleteStage = 1;
        return false;
    }
    const int progress = FDhServer->Progress(Job.Handle);
    // Any value outside 0 to 99 finishes the delete, a failed one included, so one stubborn file
    // does not hold up the rest.
    if (progress >= 0 && progress < 100)
        return false;
    ReleaseJobHandle(Job);
    FDeleteStage = 0;
    return true;
}

bool TSinumerikTransferHandler::StepTransfer(TJob &Job)
{
    if (Job.Phase == tpCopySubs) {
        if (Job.Index >= Job.List.size()) {
            // The main program is built only after all sub programs arrived, so it never calls one
            // that is not there yet. An empty list gives a main program of M30 alone.
            Job.Lines << QStringLiteral("M30");
            if (!WriteMainProgram(MainProgramFile(Job.Table), Job.Lines, Job.Error))
                throw Exception(Job.Error);
            Job.Phase = tpCopyMain;
            return true;
        }
        const QString file = Job.List[Job.Index];
        const bool ext = UseExtCall(QFileInfo(file).size(), FExtCallThreshold);
        QString name;
        const int r = StepCopy(Job, file, !ext, name);
        if (r < 0)
            throw Exception(Job.Error);
        if (r > 0) {
            if (name.isEmpty())
                throw Exception(QStringLiteral("The control gave no name for %1").arg(file));
            Job.Copied.push_back({file, !ext});
            // The line uses the control's name, not the local path: a name N gives CALL "N" in the
            // NCK and EXTCALL "N" outside it.
            Job.Lines << (ext ? QStringLiteral("EXTCALL \"") : QStringLiteral("CALL \"")) + name + QLatin1Char('"');
            ++Job.Index;
        }
        return true;
    }
    if (Job.Phase == tpCopyMain) {
        QString name;
        const int r = StepCopy(Job, MainProgramFile(Job.Table), true, name);
        if (r < 0 || (r > 0 && name.isEmpty()))
            throw Exception(Job.Error.isEmpty() ? QStringLiteral("Main program not copied") : Job.Error);
        // Still copying asks for another step; 1 ends the transfer as a success.
        return r == 0;
    }
    // Clean-up after a failure: what was copied goes again.
    if (Job.Index >= Job.Deletes.size())
        return false;
    if (StepDelete(Job, Job.Deletes[Job.Index]))
        ++Job.Index;
    return true;
}

bool TSinumerikTransferHandler::StepClear(TJob &Job)
{
    switch (Job.Phase) {
    case cpWriteMain: {
        QString error;
        // A main program of M30 alone takes the place of the one with the calls.
        if (!WriteMainProgram(MainProgramFile(Job.Table), {QStringLiteral("M30")}, error))
            throw Exception(error);
        Job.Phase = cpCopyMain;
        return true;
    }
    case cpCopyMain: {
        QString name;
        const int r = StepCopy(Job, MainProgramFile(Job.Table), true, name);
        // The clear ends here with its programs left on the control, and Finish reports nothing
        // for clears.
        if (r < 0 || (r > 0 && name.isEmpty()))
            return false; // deletes only after the main program no longer calls them
        if (r > 0) {
            Job.Phase = cpDelete;
            Job.Index = 0;
        }
        return true;
    }
    default:
        if (Job.Index >= Job.Deletes.size())
            return false;
        if (StepDelete(Job, Job.Deletes[Job.Index]))
            ++Job.Index;
        return true;
    }
}

bool TSinumerikTransferHandler::WriteMainProgram(const QString &File, const QStringList &Lines, QString &Error)
{
    QDir().mkpath(QFileInfo(File).absolutePath());
    QByteArray bytes;
    // Every line gets its line end, the last one too.
    for (const QString &line : Lines)
        bytes += EncodeWindows1252(line) + "\r\n";
    // An empty text from saving means success, so Error is also cleared on a good write.
    Error = SaveFileContent(File, bytes);
    return Error.isEmpty();
}

void TSinumerikTransferHandler::Finish(TJob &Job)
{
    FDeleteStage = 0;
    SetProgress(0);
    if (!Job.Clear) {
        if (Job.Failed) {
            if (OnError)
                OnError(Job.Table, Job.Error);
        } else {
            // Picked up by the next TransferPrograms call for this table.
            FDone[Job.Table] = Job.List;
        }
    }
    FJobs.pop_front();
    Schedule(0);
}
