#pragma once
// The control's pending alarms and its alarm protocol. An alarm record has 11 "#"
// fields: number, "0", text, time "dd.mm.yy hh:mm:ss", "1", "", "NEW" (came) or "NULL"
// (went), clear criterion, source, help file, help topic. Each raise and clear adds a
// record to a protocol ring of 50 entries; the protocol file lists the ring with a "+"
// line at the next write position and a "-" line at the end, so a reader starting
// after "+" gets the records oldest first.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TSimAlarm {
    uint Number = 0;
    QString Text;
    uint ClearCriterion = 0;
    QString Source;
    QString HelpFile;
    QString HelpTopic;
};

class TSimAlarms
{
public:
    static constexpr int ProtocolSize = 50;

    // A number already pending is raised again (its record replaced, at its place).
    void Raise(const TSimAlarm &alarm);
    // False when the number is not pending.
    bool Clear(uint number);
    // NCK reset: the alarms cleared by reset (criteria 2, 6 and 7) go.
    void ClearOnReset();

    int Count() const { return static_cast<int>(FPending.size()); }
    // The alarm service's items: NrOfAlarm, FirstAlarm, AlarmList, DialogAlarm, MZ1, MZ2
    // (names without case). False for another name.
    bool Item(const QString &name, QString &text) const;
    // The lines of the protocol file.
    QStringList ProtocolLines() const;

    std::function<void()> OnChanged;
    // The time of new records (the local time by default; tests set their own).
    std::function<QDateTime()> Clock;

private:
    struct TPending {
        TSimAlarm Alarm;
        QDateTime Time;
    };
    QString Record(const TPending &pending, const char *state) const;
    void Protocol(const QString &record);
    void Changed() const;

    std::vector<TPending> FPending;
    QStringList FRing; // grows to ProtocolSize, then overwritten from FNext
    int FNext = 0;
};
