#pragma once
// The alarm service's topic: the alarm items, and the command "AlarmProt", which writes
// the protocol file (Windows-1252, CR LF, written beside and renamed over). With a delay
// the old file is removed at once and the new one written when the delay is over, as a
// slow operator software does, so readers must retry.

#include "Platform/Opc/IDdeTopicHandler.h"

#include <QObject>
#include <QStringList>

class TSimAlarms;
class TSimFailures;

class TSimAlarmTopic : public IDdeTopicHandler
{
public:
    TSimAlarmTopic(TSimAlarms &alarms, TSimFailures &failures, const QString &service,
                   const QString &protocolFile);

    QString Request(const QString &item) override;
    void Poke(const QString &item, const QString &data) override;
    void Execute(const QString &command) override;

    void SetProtocolDelay(int ms) { FDelayMs = std::max(ms, 0); }
    const QString &ProtocolFile() const { return FProtocolFile; }

private:
    bool WriteProtocol(const QStringList &lines) const;

    TSimAlarms &FAlarms;
    TSimFailures &FFailures;
    QString FService;
    QString FProtocolFile;
    int FDelayMs = 0;
    QObject FTimers; // pending delayed writes end with the topic
};
