#pragma once
// The alarm records the OPC server program hands on ("#"-separated fields, numbered
// from 1) as the operator screens read them: the first-alarm line, the list of pending
// alarms and the alarm protocol.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct TAlarmRecord {
    // Field N (1-based), trimmed; empty when the record has fewer fields.
    static QString Field(const QString &Record, int N);
    // Number, state, clear criterion: the record's field as a decimal, none when it is
    // missing or no number.
    static std::optional<qint64> FieldNumber(const QString &Record, int N);

    qint64 Number = 0;
    QString Text; // field 3
    QString Time; // field 4
    QString State; // field 7
    QString HelpFile; // field 10
    QString HelpTopic; // field 11

    static TAlarmRecord FromText(const QString &Record);
    // The same from the record's fields, already split.
    static TAlarmRecord FromFields(const QStringList &Fields);
};

// The pending alarms of an alarm list text: field 1 is the count N, then N records of
// 11 fields each; records whose number is not above 0 are left out.
std::vector<TAlarmRecord> ParseAlarmList(const QString &Text);

// The protocol lines in the order the protocol screen shows them: the lines after the
// last "+" marker up to a "-" line, then those from the start up to that marker, each
// once; empty lines and records whose number is not above 0 are left out; nothing
// without a marker.
std::vector<TAlarmRecord> OrderAlarmProtocol(const QStringList &Lines);
// The protocol state column: "-" for a gone alarm ("NULL"), "+" for a new one ("NEW"),
// "?" otherwise.
QString AlarmProtocolStateMark(const QString &State);

// What the alarm line shows of the first alarm: nothing (the program message instead)
// for an empty record, a number not above 0, a missing clear criterion or an empty text;
// else the text in red (black for criterion 8) and the icon keyword of the criterion.
struct TFirstAlarmDisplay {
    bool Shown = false;
    TAlarmRecord Record;
    bool Red = false;
    QString Icon; // "HMI", "RESET", ...; empty for none
};
TFirstAlarmDisplay FirstAlarmDisplay(const QString &Record);

// The words of a topic-index line: split at tabs and blanks, double quotes group words
// (and are dropped).
QStringList HelpTopicWords(const QString &Line);
// The page of a help topic in a PDF help's topic file: the first line whose second word
// is the topic (case ignored) gives its third word as the page; lines are split at tabs
// and blanks with double quotes grouping words, lines of fewer than three words are
// passed by; -1 when no line names the topic or its page is no number.
int HelpTopicPage(const QStringList &TopicLines, const QString &Topic);
