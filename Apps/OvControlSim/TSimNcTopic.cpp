#include "TSimNcTopic.h"

#include "TSimFailures.h"
#include "TSimVariableStore.h"

#include <QRegularExpression>

TSimNcTopic::TSimNcTopic(TSimVariableStore &store, TSimFailures &failures, const QString &service,
                         QHash<QString, int> passwords)
    : TSimStoreTopic(store, failures, service), FPasswords(std::move(passwords))
{
}

void TSimNcTopic::Poke(const QString &item, const QString &data)
{
    FFailures.Check(FService, item);
    // A format suffix on a poked item is ignored.
    const qsizetype suffix = item.indexOf(QStringLiteral("(\""));
    FStore.Poke(suffix >= 0 ? item.left(suffix) : item, data);
}

void TSimNcTopic::Execute(const QString &command)
{
    FFailures.Check(FService, command);
    static const QRegularExpression New(QString::fromLatin1(R"re(^\s*NEW\s*\(\s*([^,()\s]+)\s*(?:,\s*(.*?))?\s*\)\s*$)re"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Login(
        QString::fromLatin1(R"re(^\s*PI_START\s*\(\s*/NC\s*,\s*0*1\s*,\s*"(.*)"\s*,\s*_N_LOGIN_\s*\)\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Logout(
        QString::fromLatin1(R"re(^\s*PI_START\s*\(\s*/NC\s*,\s*0*1\s*,\s*_N_LOGOUT\s*\)\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Reset(
        QString::fromLatin1(R"re(^\s*PI_START\s*\(\s*/NC\s*,\s*\w+\s*,\s*0\s*,\s*_N_IBN_SS\s*\)\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    const QString access = QStringLiteral("/Nck/Configuration/accessLevel");

    if (const auto m = New.match(command); m.hasMatch()) {
        FStore.Create(m.captured(1), m.captured(2));
        return;
    }
    if (const auto m = Login.match(command); m.hasMatch()) {
        const auto level = FPasswords.constFind(m.captured(1).trimmed());
        if (level == FPasswords.constEnd())
            throw EDdeRefused(QStringLiteral("#-6#Log-in refused#"));
        FStore.Poke(access, QString::number(*level));
        return;
    }
    if (Logout.match(command).hasMatch()) {
        FStore.Poke(access, QStringLiteral("7"));
        return;
    }
    if (Reset.match(command).hasMatch()) {
        for (const char *state : {"/Channel/State/ChanStatus[u1]", "/Channel/State/ProgStatus[u1]",
                                  "/Channel/State/StopCond[u1]"})
            FStore.Poke(QString::fromLatin1(state), QStringLiteral("0"));
        return;
    }
    throw EDdeRefused(QStringLiteral("#-2#Unknown command#"));
}
