#include "TSimFailures.h"

#include "Platform/Opc/IDdeTopicHandler.h"

bool TSimFailures::Add(const QString &service, const QString &prefix, const QString &mode)
{
    if (mode != QLatin1String("refuse") && mode != QLatin1String("busy"))
        return false;
    FFailures.push_back({service.toLower(), prefix, mode});
    return true;
}

void TSimFailures::Check(const QString &service, const QString &text)
{
    for (auto it = FFailures.begin(); it != FFailures.end(); ++it) {
        if (it->Service != service.toLower() || !text.startsWith(it->Prefix, Qt::CaseInsensitive))
            continue;
        const bool busy = it->Mode == QLatin1String("busy");
        FFailures.erase(it);
        throw EDdeRefused(busy ? QStringLiteral("#-4#Service busy#")
                               : QStringLiteral("#-5#Refused by request#"),
                          busy);
    }
}
