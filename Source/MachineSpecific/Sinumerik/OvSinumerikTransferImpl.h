#pragma once
// Brings a table's sub programs and its main program to the control through the
// server's program-file object, without blocking the user interface: every transfer and
// clear is a job that advances one short call at a time on a timer, with its progress in
// TransferState. TransferPrograms answers false while a table's job runs and true once
// the same list arrived, so the job control's retry picks the result up. A failed
// transfer removes the sub programs it already copied, so no half-sent table can start;
// a clear cancels the table's running transfer first.

#include "MachineSpecific/OvTransferTypes.h"
#include "MachineSpecific/Sinumerik/OvSinumerikAutomation.h"

#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class TSinumerikTransferHandler : public virtual IProgramTransferHandler
{
public:
    static constexpr int PollMs = 20;

    TSinumerikTransferHandler(const QString &NcPath, int ExtCallThreshold);
    ~TSinumerikTransferHandler() override;
    TSinumerikTransferHandler(const TSinumerikTransferHandler &) = delete;
    TSinumerikTransferHandler &operator=(const TSinumerikTransferHandler &) = delete;

    // The program-file object while connected; none ends every transfer (they fail),
    // while clears wait for the next object and start afresh with it.
    void SetDhServer(std::shared_ptr<IDhServer> Value);
    // Progress of the running copy in percent, 0 when none.
    std::function<void(int)> OnProgress;
    // Why a transfer failed (for the operator).
    std::function<void(int Table, const QString &Text)> OnError;
    // Main program names; the global transfer module's without.
    std::function<QString(int Table)> MainProgName;

    // "EXTCALL" for a file of this size: threshold 0 always, below 0 never, else when
    // the size is above it.
    static bool UseExtCall(qint64 Size, int Threshold);

    void ClearPrograms(int TableId, const QStringList &List) override;
    bool TransferPrograms(int TableId, const QStringList &List) override;
    QString FullNcPath() override;

    // A job of the table is queued or running.
    bool Busy(int TableId) const;
    bool Idle() const { return FJobs.empty(); }

private:
    struct TCopy {
        QString File;
        bool InNck = true;
    };
    struct TJob {
        bool Clear = false;
        int Table = 0;
        QStringList List;
        // Progress of the job.
        int Phase = 0;       // see Step()
        int Index = 0;       // entry of List (or of Deletes)
        int Handle = 0;
        QStringList Lines;   // main program lines so far
        std::vector<TCopy> Copied;
        QStringList Deletes; // programs to remove
        bool Failed = false;
        QString Error;
    };

    void Schedule(int Ms);
    void Step();
    bool StepTransfer(TJob &Job);
    bool StepClear(TJob &Job);
    // One call of a copy: starts it, or polls it; answers 1 done, 0 running, -1 failed.
    int StepCopy(TJob &Job, const QString &File, bool InNck, QString &NcName);
    // One call of a delete (exist/delete/poll); answers true when finished.
    bool StepDelete(TJob &Job, const QString &File);
    void ReleaseJobHandle(TJob &Job);
    void Finish(TJob &Job);
    QString MainProgramFile(int Table);
    bool WriteMainProgram(const QString &File, const QStringList &Lines, QString &Error);
    void SetProgress(int Value);

    QString FNcPath;
    int FExtCallThreshold;
    std::shared_ptr<IDhServer> FDhServer;
    std::deque<TJob> FJobs;
    std::map<int, QStringList> FDone;   // table -> list that arrived
    QTimer FTimer;
    int FDeleteStage = 0;
};
