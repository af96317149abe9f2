#pragma once
// A topic whose items are the store's variables and which executes no command yet (the
// alarm and data-handler services until their commands are simulated). Topics that do
// execute commands derive from it and keep its requests.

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
