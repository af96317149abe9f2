/*
 * Passes requests and pokes to the variable store and refuses every command. Each call first asks
 * the failure list with the service name, so a failure raised there comes before the store is
 * touched.
 */
#include "TSimStoreTopic.h"

#include "TSimFailures.h"
#include "TSimVariableStore.h"

TSimStoreTopic::TSimStoreTopic(TSimVariableStore &store, TSimFailures &failures,
                               const QString &service)
    : FStore(store), FFailures(failures), FService(service)
{
}

QString TSimStoreTopic::Request(const QString &item)
{
    FFailures.Check(FService, item);
    return FStore.Request(item);
}

void TSimStoreTopic::Poke(const QString &item, const QString &data)
{
    FFailures.Check(FService, item);
    FStore.Poke(item, data);
}

void TSimStoreTopic::Execute(const QString &command)
{
    FFailures.Check(FService, command);
    throw EDdeRefused(QStringLiteral("#-2#Unknown command#"));
}
