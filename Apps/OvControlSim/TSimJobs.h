#pragma once
// Jobs of the simulated control that run longer than one call (data-handler copies,
// deletes and listings, variable-definition files). A job reports its progress in a
// state variable of the store, one step per tick: "#0#", "#p#", ... and at 100 % the
// text its finish step gives ("#100#…" or "#-n#message#"); plain jobs report bare
// decimals ("0" … "100"). A failure armed by the test makes a job stall or end with its
// code at the first tick.

#include "TSimFailures.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class TSimVariableStore;

struct TSimJob {
    QString State;
    bool Plain = false;
    // Runs when the job reaches 100 %; answers the final state text.
    std::function<QString()> Finish;
    std::optional<TSimJobFailure> Failure;
};

class TSimJobs : public QObject
{
    Q_OBJECT
public:
    explicit TSimJobs(TSimVariableStore &store, QObject *parent = nullptr);
    ~TSimJobs() override;

    bool IsRunning(const QString &state) const;
    // Writes the starting state at once; the steps follow on the timer.
    void Start(TSimJob job);
    // Ends a running job with "#-1#Cancelled#"; false when none runs on state.
    bool Cancel(const QString &state);
    // Default: 50 % per 20 ms. A step of 0 % is taken as 1 %, a time of 0 ms as 1 ms.
    void SetTiming(int percentPerStep, int stepMs);

private:
    struct TRunning {
        TSimJob Job;
        int Percent = 0;
    };
    void Step();
    void Report(const TSimJob &job, const QString &text);

    TSimVariableStore &FStore;
    QTimer FTimer;
    int FPercentPerStep = 50;
    std::vector<TRunning> FRunning;
};
