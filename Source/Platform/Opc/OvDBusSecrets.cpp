#include "Platform/Opc/OvDBusSecrets.h"

#include <QRegularExpression>

namespace OvDBus {

QString MaskSecrets(const QString &text)
{
    if (!text.contains(QLatin1String("_N_LOGIN_"), Qt::CaseInsensitive))
        return text;
    // Greedy up to the last quote before _N_LOGIN_, so a quote inside the password is
    // masked with it.
    static const QRegularExpression Login(
        QStringLiteral(R"((PI_START\s*\(\s*/NC\s*,\s*\d+\s*,\s*")(.*)("\s*,\s*_N_LOGIN_))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString masked = text;
    masked.replace(Login, QStringLiteral("\\1") + QLatin1String(SecretMask) + QStringLiteral("\\3"));
    return masked;
}

} // namespace OvDBus
