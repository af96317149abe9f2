#pragma once
// The data-handler service's topic: the state variables of its jobs (created on first
// use, so a hot link can start before the job) and the commands the server sends:
// exist, create, del, list, select and cancel. Long commands run as jobs; a command
// that cannot start (bad name, unreadable PC file, a job already running on its state)
// is refused.

#include "TSimStoreTopic.h"

class TSimDhStorage;
class TSimJobs;

class TSimDataHandler : public TSimStoreTopic
{
public:
    TSimDataHandler(TSimVariableStore &store, TSimFailures &failures, const QString &service,
                    TSimDhStorage &storage, TSimJobs &jobs);

    QString Request(const QString &item) override;
    void Execute(const QString &command) override;

private:
    void Exist(const QStringList &words);
    void Create(const QString &command);
    void Delete(const QStringList &words, const QString &command);
    void List(const QStringList &words, const QString &command);
    void Select(const QStringList &words);
    void Cancel(const QStringList &words);
    void CheckState(const QString &state) const;

    TSimDhStorage &FStorage;
    TSimJobs &FJobs;
};
