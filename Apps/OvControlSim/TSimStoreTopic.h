#pragma once
// A topic whose items are the store's variables and which executes no command. The NC
// and data-handler topics derive from it, keep its requests and add their commands.

#include "Platform/Opc/IDdeTopicHandler.h"

class TSimVariableStore;
class TSimFailures;

class TSimStoreTopic : public IDdeTopicHandler
{
public:
    TSimStoreTopic(TSimVariableStore &store, TSimFailures &failures, const QString &service);

    QString Request(const QString &item) override;
    void Poke(const QString &item, const QString &data) override;
    void Execute(const QString &command) override;

protected:
    TSimVariableStore &FStore;
    TSimFailures &FFailures;
    QString FService;
};
