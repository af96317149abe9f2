#pragma once
// Failures a test asks for: the next call of a service whose text begins with a prefix
// fails once. "refuse" and "busy" answer with the DDE errors, "noreply" leaves the call
// unanswered (the caller's time-out), "stall" and "fail:<code>" hit the job the command
// starts: it stops advancing, or ends with that (negative) code. A command that starts
// no job takes "stall" as "noreply" and "fail:<code>" as a refusal.

#include <QString>

#include <optional>
#include <vector>

struct TSimJobFailure {
    bool Stall = false;
    int Code = 0; // when not stalling: the code the job ends with
};

class TSimFailures
{
public:
    // Answers false for an unknown mode or a code that is no negative integer.
    bool Add(const QString &service, const QString &prefix, const QString &mode);

    // For a call that starts a job: raises EDdeRefused or EDdeNoReply for an armed
    // refusal, busy or no-reply (disarming it) and returns an armed job failure.
    std::optional<TSimJobFailure> CheckJob(const QString &service, const QString &text);
    // For any other call: every armed failure raises.
    void Check(const QString &service, const QString &text);

private:
    struct TFailure {
        QString Service;
        QString Prefix;
        QString Mode;
    };
    std::vector<TFailure> FFailures;
};
