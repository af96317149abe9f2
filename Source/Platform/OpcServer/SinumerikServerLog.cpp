/*
 * Collects time-stamped lines in memory and appends them to the file in batches, so one open and
 * one write serve many lines.
 */
#include "Platform/OpcServer/SinumerikServerLog.h"

#include <QDateTime>
#include <QFile>

TServerLog::TServerLog(const QString &header) : FHeader(header) {}

TServerLog::~TServerLog() { Flush(); }

QByteArray TServerLog::HeaderText(const QString &header)
{
    return header.toUtf8() + "\r\n" + QByteArray(77, '=') + "\r\n\r\n";
}

void TServerLog::SetEnabled(bool enabled)
{
    // Flush does not look at FEnabled, so lines taken while the log was on still reach the file.
    if (!enabled)
        Flush();
    FEnabled = enabled;
}

void TServerLog::WriteLine(const QString &text)
{
    if (!FEnabled || FFileName.isEmpty())
        return;
    FBuffer << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                   QStringLiteral("  ") + text;
    if (FBuffer.size() >= HighWater)
        Flush();
}

bool TServerLog::Flush()
{
    if (FBuffer.isEmpty())
        return true;
    QFile file(FFileName);
    // When the file cannot be opened the buffer stays, and a later Flush tries the same lines
    // again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray bytes;
    if (file.size() == 0)
        bytes = HeaderText(FHeader);
    for (const QString &line : FBuffer)
        bytes += line.toUtf8() + "\r\n";
    FBuffer.clear();
    return file.write(bytes) == bytes.size();
}
