#pragma once
// The NC service's topic: variables of the store, and the commands the server executes:
// variable creation, log-in and log-out, NCK reset, user-frame activation, tool and edge
// creation, the variable-definition files (MAP_ACC_NC, written only inside the root) and
// their call. Commands it does not know are refused; a test may make the next matching
// command fail.

#include "TSimStoreTopic.h"

#include <QHash>
#include <QString>

#include <functional>

class TSimJobs;
class TSimTools;

class TSimNcTopic : public TSimStoreTopic
{
public:
    // passwords: password -> access level (none: every log-in is refused). root: the
    // operator software's root, the only place MAP_ACC_NC writes to.
    TSimNcTopic(TSimVariableStore &store, TSimFailures &failures, const QString &service,
                QHash<QString, int> passwords, TSimTools &tools, TSimJobs &jobs, QString root);

    void Poke(const QString &item, const QString &data) override;
    void Execute(const QString &command) override;

    // Called by the NCK reset after the channel state is reset (clears the alarms).
    std::function<void()> OnReset;

private:
    void ActivateUserFrames();
    void MapAccNc(const QString &arguments, const QString &command);

    QHash<QString, int> FPasswords;
    TSimTools &FTools;
    TSimJobs &FJobs;
    QString FRoot;
};
