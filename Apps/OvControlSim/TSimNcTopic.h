#pragma once
// The NC service's topic: variables of the store, and the commands the server executes
// (variable creation, log-in and log-out, NCK reset). Commands it does not know are
// refused; a test may make the next matching command fail.

#include "TSimStoreTopic.h"

#include <QHash>
#include <QString>

class TSimNcTopic : public TSimStoreTopic
{
public:
    // passwords: password -> access level (none: every log-in is refused).
    TSimNcTopic(TSimVariableStore &store, TSimFailures &failures, const QString &service,
                QHash<QString, int> passwords);

    void Poke(const QString &item, const QString &data) override;
    void Execute(const QString &command) override;

private:
    QHash<QString, int> FPasswords;
};
