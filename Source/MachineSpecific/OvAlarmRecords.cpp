/*
 * Turns "#"-separated alarm text into records and decides what the alarm screens show of them.
 * Single fields are read through two helpers that accept missing fields, so short records yield
 * empty texts or no number instead of an error. Records are then built from fields, and the list
 * and protocol functions drop those without a positive number. The help-topic functions at the end
 * are separate: they split index lines into words and look up a page. Nothing here keeps state
 * between calls.
 */
#include "MachineSpecific/OvAlarmRecords.h"

namespace
{

// Field N (1-based) of a record's fields, trimmed; empty when there are fewer.
QString AlarmField(const QStringList &Fields, int N)
{
    return N >= 1 && N <= Fields.size() ? Fields[N - 1].trimmed() : QString();
}

// An empty or missing field fails the conversion just as "12a" does, so both give no value, which
// callers can tell from a real 0.
std::optional<qint64> AlarmFieldNumber(const QStringList &Fields, int N)
{
    bool ok = false;
    const qint64 value = AlarmField(Fields, N).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QString TAlarmRecord::Field(const QString &Record, int N)
{
    return AlarmField(Record.split(QLatin1Char('#')), N);
}

std::optional<qint64> TAlarmRecord::FieldNumber(const QString &Record, int N)
{
    return AlarmFieldNumber(Record.split(QLatin1Char('#')), N);
}

TAlarmRecord TAlarmRecord::FromFields(const QStringList &Fields)
{
    TAlarmRecord r;
    // A number that cannot be read becomes 0, which the callers below treat as no alarm.
    r.Number = AlarmFieldNumber(Fields, 1).value_or(0);
    r.Text = AlarmField(Fields, 3);
    r.Time = AlarmField(Fields, 4);
    r.State = AlarmField(Fields, 7);
    r.HelpFile = AlarmField(Fields, 10);
    r.HelpTopic = AlarmField(Fields, 11);
    return r;
}

TAlarmRecord TAlarmRecord::FromText(const QString &Record)
{
    return FromFields(Record.split(QLatin1Char('#')));
}

std::vector<TAlarmRecord> ParseAlarmList(const QString &Text)
{
    constexpr int fieldsPerAlarm = 11;
    const QStringList fields = Text.split(QLatin1Char('#'));
    bool ok = false;
    // Splitting an empty text still gives one empty field, so it fails here and returns an empty
    // list.
    const qint64 count = fields.value(0).trimmed().toLongLong(&ok);
    std::vector<TAlarmRecord> result;
    if (!ok || count <= 0)
        return result;
    // A count beyond the fields present reads the missing ones as empty: such records
    // have no number and are left out.
    const qint64 present = (fields.size() - 1 + fieldsPerAlarm - 1) / fieldsPerAlarm;
    // The number of records present is rounded up, so a cut-off last record is still read. With a
    // count of 5 and 12 fields after it, (12 + 10) / 11 gives 2 rounds. The limit also keeps a
    // huge count from running the loop or overflowing the int index.
    for (qint64 i = 0; i < std::min(count, present); ++i) {
        TAlarmRecord r
            = TAlarmRecord::FromFields(fields.mid(1 + int(i) * fieldsPerAlarm, fieldsPerAlarm));
        if (r.Number > 0)
            result.push_back(std::move(r));
    }
    return result;
}

std::vector<TAlarmRecord> OrderAlarmProtocol(const QStringList &Lines)
{
    std::vector<TAlarmRecord> result;
    auto add = [&result](const QString &Line) {
        TAlarmRecord r = TAlarmRecord::FromText(Line);
        if (r.Number > 0)
            result.push_back(std::move(r));
    };
    qsizetype marker = -1;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QString &line = Lines[i];
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('+'))) {
            // A later marker moves the continuation point; the lines since the earlier
            // one come again before it, so they are not shown twice.
            marker = i;
            result.clear();
            continue;
        }
        // A "-" before the first marker ends the scan too, and the result is then empty.
        if (line.startsWith(QLatin1Char('-')))
            break;
        if (marker >= 0)
            add(line);
    }
    if (marker < 0)
        return {};
    // This part holds no "-" line, since the scan above would have stopped before reaching the
    // marker. Earlier "+" lines can occur and are skipped: 1, "+", 2, "+", 3 gives 3, 1, 2.
    for (qsizetype i = 0; i < marker; ++i)
        if (!Lines[i].isEmpty() && !Lines[i].startsWith(QLatin1Char('+')))
            add(Lines[i]);
    return result;
}

QString AlarmProtocolStateMark(const QString &State)
{
    if (State == QLatin1String("NULL"))
        return QStringLiteral("-");
    if (State == QLatin1String("NEW"))
        return QStringLiteral("+");
    return QStringLiteral("?");
}

TFirstAlarmDisplay FirstAlarmDisplay(const QString &Record)
{
    TFirstAlarmDisplay d;
    const QString text = Record.trimmed();
    if (text.isEmpty())
        return d;
    const QStringList fields = text.split(QLatin1Char('#'));
    const std::optional<qint64> number = AlarmFieldNumber(fields, 1);
    const std::optional<qint64> criterion = AlarmFieldNumber(fields, 8);
    if (!number || *number <= 0 || !criterion)
        return d;
    // The record is filled in before the text is checked, so a result that is not shown may still
    // carry one; callers must go by Shown.
    d.Record = TAlarmRecord::FromFields(fields);
    if (d.Record.Text.isEmpty())
        return d;
    d.Shown = true;
    d.Red = *criterion != 8;
    const QString source = AlarmField(fields, 9);
    // The criterion picks the icon, and for 0, 4 and 9 the source in field 9 decides as well.
    // Criteria without a case, 8 among them, are shown without an icon.
    switch (*criterion) {
    case 0:
    case 4:
        if (source == QLatin1String("MMC"))
            d.Icon = QStringLiteral("HMI");
        break;
    case 1:
        d.Icon = QStringLiteral("POWER_ON");
        break;
    case 2:
    case 6:
    case 7:
        d.Icon = QStringLiteral("RESET");
        break;
    case 3:
        d.Icon = QStringLiteral("CANCEL");
        break;
    case 5:
        d.Icon = QStringLiteral("NC_START");
        break;
    case 9:
        d.Icon = source == QLatin1String("PLC") ? QStringLiteral("PLC") : QStringLiteral("TASTE");
        break;
    case 12:
        d.Icon = QStringLiteral("ALARM_SQ");
        break;
    default:
        break;
    }
    return d;
}

// Quotes only switch grouping on and off, so they may stand inside a word: ab"c d"e is the single
// word "abc de". An empty pair "" counts as an empty word, which keeps later words in their
// places, and an unclosed quote runs to the end of the line.
QStringList HelpTopicWords(const QString &Line)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (const QChar c : Line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word.append(c);
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

int HelpTopicPage(const QStringList &TopicLines, const QString &Topic)
{
    for (const QString &line : TopicLines) {
        const QStringList words = HelpTopicWords(line);
        if (words.size() < 3 || words[1].compare(Topic, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int page = words[2].toInt(&ok);
        // The first line that names the topic decides; if its page is no number, later lines are
        // not tried.
        return ok ? page : -1;
    }
    return -1;
}
