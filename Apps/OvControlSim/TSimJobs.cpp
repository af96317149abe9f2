#include "TSimJobs.h"

#include "TSimVariableStore.h"

TSimJobs::TSimJobs(TSimVariableStore &store, QObject *parent) : QObject(parent), FStore(store)
{
    FTimer.setInterval(20);
    connect(&FTimer, &QTimer::timeout, this, &TSimJobs::Step);
}

TSimJobs::~TSimJobs() = default;

bool TSimJobs::IsRunning(const QString &state) const
{
    return std::any_of(FRunning.begin(), FRunning.end(), [&](const TRunning &r) {
        return r.Job.State.compare(state, Qt::CaseInsensitive) == 0;
    });
}

void TSimJobs::Report(const TSimJob &job, const QString &text)
{
    FStore.SetText(job.State, text);
}

void TSimJobs::Start(TSimJob job)
{
    Report(job, job.Plain ? QStringLiteral("0") : QStringLiteral("#0#"));
    FRunning.push_back({std::move(job), 0});
    if (!FTimer.isActive())
        FTimer.start();
}

bool TSimJobs::Cancel(const QString &state)
{
    for (auto it = FRunning.begin(); it != FRunning.end(); ++it) {
        if (it->Job.State.compare(state, Qt::CaseInsensitive) != 0)
            continue;
        const TSimJob job = std::move(it->Job);
        FRunning.erase(it);
        Report(job, job.Plain ? QStringLiteral("-1") : QStringLiteral("#-1#Cancelled#"));
        return true;
    }
    return false;
}

void TSimJobs::SetTiming(int percentPerStep, int stepMs)
{
    FPercentPerStep = std::clamp(percentPerStep, 1, 100);
    FTimer.setInterval(std::max(stepMs, 1));
}

void TSimJobs::Step()
{
    // A finish step may start or cancel jobs; work on the jobs of this tick only.
    std::vector<TRunning> running;
    running.swap(FRunning);
    std::vector<TRunning> goingOn;
    for (TRunning &r : running) {
        if (r.Job.Failure && r.Job.Failure->Stall) {
            goingOn.push_back(std::move(r));
            continue;
        }
        if (r.Job.Failure) {
            const int code = r.Job.Failure->Code;
            Report(r.Job, r.Job.Plain ? QString::number(code)
                                      : QStringLiteral("#%1#Failed by request#").arg(code));
            continue;
        }
        r.Percent = std::min(100, r.Percent + FPercentPerStep);
        if (r.Percent < 100) {
            Report(r.Job, r.Job.Plain ? QString::number(r.Percent)
                                      : QStringLiteral("#%1#").arg(r.Percent));
            goingOn.push_back(std::move(r));
            continue;
        }
        Report(r.Job, r.Job.Finish ? r.Job.Finish()
                                   : (r.Job.Plain ? QStringLiteral("100") : QStringLiteral("#100#")));
    }
    for (TRunning &r : FRunning) // started by a finish step
        goingOn.push_back(std::move(r));
    FRunning = std::move(goingOn);
    if (FRunning.empty())
        FTimer.stop();
}
