#include "TSimAlarmTopic.h"

#include "TSimAlarms.h"
#include "TSimFailures.h"

#include "Common/EkCodePage.h"
#include "Common/OvFileSave.h"

#include <QFile>
#include <QTimer>

TSimAlarmTopic::TSimAlarmTopic(TSimAlarms &alarms, TSimFailures &failures, const QString &service,
                               const QString &protocolFile)
    : FAlarms(alarms), FFailures(failures), FService(service), FProtocolFile(protocolFile)
{
}

QString TSimAlarmTopic::Request(const QString &item)
{
    FFailures.Check(FService, item);
    QString text;
    if (!FAlarms.Item(item, text))
        throw EDdeRefused(QStringLiteral("Unknown alarm item %1").arg(item));
    return text;
}

void TSimAlarmTopic::Poke(const QString &item, const QString &)
{
    FFailures.Check(FService, item);
    throw EDdeRefused(QStringLiteral("The alarm items are read-only: %1").arg(item));
}

void TSimAlarmTopic::Execute(const QString &command)
{
    FFailures.Check(FService, command);
    if (command.trimmed().compare(QLatin1String("AlarmProt"), Qt::CaseInsensitive) != 0)
        throw EDdeRefused(QStringLiteral("#-2#Unknown command#"));
    if (FProtocolFile.isEmpty())
        throw EDdeRefused(QStringLiteral("No protocol file configured"));
    // The protocol as it stands when asked for, whenever it is written.
    const QStringList lines = FAlarms.ProtocolLines();
    if (FDelayMs == 0) {
        if (!WriteProtocol(lines))
            throw EDdeRefused(QStringLiteral("Cannot write %1").arg(FProtocolFile));
        return;
    }
    QFile::remove(FProtocolFile);
    QTimer::singleShot(FDelayMs, &FTimers, [this, lines] { WriteProtocol(lines); });
}

bool TSimAlarmTopic::WriteProtocol(const QStringList &lines) const
{
    return SaveFileContent(FProtocolFile, EncodeWindows1252(JoinTextLines(lines))).isEmpty();
}
