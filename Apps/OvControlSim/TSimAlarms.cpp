#include "TSimAlarms.h"

namespace {
// A "#" or a line break in a field would shift every later field of the list.
QString AlarmField(const QString &text)
{
    QString field = text;
    for (QChar &c : field)
        if (c == QLatin1Char('#') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return field;
}
} // namespace

QString TSimAlarms::Record(const TPending &pending, const char *state) const
{
    const TSimAlarm &a = pending.Alarm;
    return QStringList{QString::number(a.Number),
                       QStringLiteral("0"),
                       AlarmField(a.Text),
                       pending.Time.toString(QStringLiteral("dd.MM.yy hh:mm:ss")),
                       QStringLiteral("1"),
                       QString(),
                       QString::fromLatin1(state),
                       QString::number(a.ClearCriterion),
                       AlarmField(a.Source),
                       AlarmField(a.HelpFile),
                       AlarmField(a.HelpTopic)}
        .join(QLatin1Char('#'));
}

void TSimAlarms::Protocol(const QString &record)
{
    if (FRing.size() < ProtocolSize) {
        FRing << record;
        FNext = static_cast<int>(FRing.size()) % ProtocolSize;
        return;
    }
    FRing[FNext] = record;
    FNext = (FNext + 1) % ProtocolSize;
}

void TSimAlarms::Raise(const TSimAlarm &alarm)
{
    const TPending pending{alarm, Clock ? Clock() : QDateTime::currentDateTime()};
    auto found = std::find_if(FPending.begin(), FPending.end(),
                              [&](const TPending &p) { return p.Alarm.Number == alarm.Number; });
    if (found != FPending.end())
        *found = pending;
    else
        FPending.push_back(pending);
    Protocol(Record(pending, "NEW"));
    Changed();
}

bool TSimAlarms::Clear(uint number)
{
    auto found = std::find_if(FPending.begin(), FPending.end(),
                              [&](const TPending &p) { return p.Alarm.Number == number; });
    if (found == FPending.end())
        return false;
    TPending gone = *found;
    gone.Time = Clock ? Clock() : QDateTime::currentDateTime();
    FPending.erase(found);
    Protocol(Record(gone, "NULL"));
    Changed();
    return true;
}

void TSimAlarms::ClearOnReset()
{
    std::vector<uint> numbers;
    for (const TPending &p : FPending)
        if (p.Alarm.ClearCriterion == 2 || p.Alarm.ClearCriterion == 6 || p.Alarm.ClearCriterion == 7)
            numbers.push_back(p.Alarm.Number);
    for (const uint number : numbers)
        Clear(number);
}

bool TSimAlarms::Item(const QString &name, QString &text) const
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("nrofalarm")) {
        text = QString::number(FPending.size());
    } else if (n == QLatin1String("firstalarm")) {
        text = FPending.empty() ? QString() : Record(FPending.front(), "NEW");
    } else if (n == QLatin1String("alarmlist")) {
        QStringList parts{QString::number(FPending.size())};
        for (const TPending &p : FPending)
            parts << Record(p, "NEW");
        text = parts.join(QLatin1Char('#'));
    } else if (n == QLatin1String("dialogalarm") || n == QLatin1String("mz1") ||
               n == QLatin1String("mz2")) {
        text.clear();
    } else {
        return false;
    }
    return true;
}

QStringList TSimAlarms::ProtocolLines() const
{
    QStringList lines = FRing.mid(0, FRing.size() < ProtocolSize ? FRing.size() : FNext);
    lines << QStringLiteral("+");
    if (FRing.size() == ProtocolSize)
        lines << FRing.mid(FNext);
    lines << QStringLiteral("-");
    return lines;
}

void TSimAlarms::Changed() const
{
    if (OnChanged)
        OnChanged();
}
