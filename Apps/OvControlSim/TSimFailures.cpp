#include "TSimFailures.h"

#include "Platform/Opc/IDdeTopicHandler.h"

namespace {
std::optional<int> SimFailureCode(const QString &mode)
{
    if (!mode.startsWith(QLatin1String("fail:")))
        return std::nullopt;
    bool ok = false;
    const int code = mode.mid(5).toInt(&ok);
    return ok && code < 0 ? std::optional<int>(code) : std::nullopt;
}
} // namespace

bool TSimFailures::Add(const QString &service, const QString &prefix, const QString &mode)
{
    static const QString Plain[] = {QStringLiteral("refuse"), QStringLiteral("busy"),
                                    QStringLiteral("noreply"), QStringLiteral("stall")};
    if (std::find(std::begin(Plain), std::end(Plain), mode) == std::end(Plain) &&
        !SimFailureCode(mode))
        return false;
    FFailures.push_back({service.toLower(), prefix, mode});
    return true;
}

std::optional<TSimJobFailure> TSimFailures::CheckJob(const QString &service, const QString &text)
{
    for (auto it = FFailures.begin(); it != FFailures.end(); ++it) {
        if (it->Service != service.toLower() || !text.startsWith(it->Prefix, Qt::CaseInsensitive))
            continue;
        const QString mode = it->Mode;
        FFailures.erase(it);
        if (mode == QLatin1String("busy"))
            throw EDdeRefused(QStringLiteral("#-4#Service busy#"), true);
        if (mode == QLatin1String("refuse"))
            throw EDdeRefused(QStringLiteral("#-5#Refused by request#"));
        if (mode == QLatin1String("noreply"))
            throw EDdeNoReply();
        if (mode == QLatin1String("stall"))
            return TSimJobFailure{true, 0};
        return TSimJobFailure{false, SimFailureCode(mode).value_or(-1)};
    }
    return std::nullopt;
}

void TSimFailures::Check(const QString &service, const QString &text)
{
    const std::optional<TSimJobFailure> job = CheckJob(service, text);
    if (!job)
        return;
    if (job->Stall)
        throw EDdeNoReply();
    throw EDdeRefused(QStringLiteral("#%1#Failed by request#").arg(job->Code));
}
