#pragma once
// The NC service's topic: variables of the store, and the commands the server executes
// (variable creation, log-in and log-out, NCK reset). Commands it does not know are
// refused; a test may make the next matching command fail.

#include "Platform/Opc/IDdeTopicHandler.h"

#include <QHash>
#include <QString>

class TSimVariableStore;
class TSimFailures;

class TSimNcTopic : public IDdeTopicHandler
{
public:
    // passwords: password -> access level (none: every log-in is refused).
    TSimNcTopic(TSimVariableStore &store, TSimFailures &failures, const QString &service,
                QHash<QString, int> passwords);

    QString Request(const QString &item) override;
    void Poke(const QString &item, const QString &data) override;
    void Execute(const QString &command) override;

private:
    TSimVariableStore &FStore;
    TSimFailures &FFailures;
    QString FService;
    QHash<QString, int> FPasswords;
};
