/*
 * Keeps one state text per handle, written as "#code#result", and takes it apart for progress and
 * listings. A mutex guards the map, and states are handed out as copies, so parsing runs outside
 * the lock. The name functions at the end work on text alone and share no state with the table.
 */
#include "Platform/OpcServer/SinumerikHandleTable.h"

#include <QMutexLocker>

// Takes the lowest free number from FirstHandle up, so a removed handle's number is given out
// again. The new entry is stored under the same lock, which keeps two callers from getting one
// number.
int THandleTable::NewHandle()
{
    const QMutexLocker lock(&FMutex);
    int handle = FirstHandle;
    while (FStates.count(handle))
        ++handle;
    FStates[handle] = QStringLiteral("#0#");
    return handle;
}

void THandleTable::SetState(int handle, const QString &state)
{
    const QMutexLocker lock(&FMutex);
    FStates[handle] = state;
}

// Unlike SetState, this never creates an entry: a late report for a removed handle is dropped and
// answered with false.
bool THandleTable::UpdateState(int handle, const QString &state)
{
    const QMutexLocker lock(&FMutex);
    const auto found = FStates.find(handle);
    if (found == FStates.end())
        return false;
    found->second = state;
    return true;
}

void THandleTable::Remove(int handle)
{
    const QMutexLocker lock(&FMutex);
    FStates.erase(handle);
}

QString THandleTable::State(int handle, bool &found) const
{
    const QMutexLocker lock(&FMutex);
    const auto entry = FStates.find(handle);
    found = entry != FStates.end();
    return found ? entry->second : QString();
}

bool THandleTable::Contains(int handle) const
{
    bool found = false;
    State(handle, found);
    return found;
}

// The leading "#" is optional. "#50#a b#" gives code "50" and result "a b#", keeping later "#"
// signs for ParseList; "50" gives code "50" and an empty result.
void THandleTable::SplitState(const QString &state, QString &code, QString &result)
{
    const qsizetype start = state.startsWith(QLatin1Char('#')) ? 1 : 0;
    const qsizetype hash = state.indexOf(QLatin1Char('#'), start);
    if (hash < 0) {
        code = state.mid(start);
        result.clear();
        return;
    }
    code = state.mid(start, hash - start);
    result = state.mid(hash + 1);
}

// The start state "#0#" gives 0. An unknown handle or a code that is no integer gives -1.
int THandleTable::Progress(int handle) const
{
    bool found = false;
    const QString state = State(handle, found);
    if (!found)
        return -1;
    QString code, result;
    SplitState(state, code, result);
    bool ok = false;
    const int value = code.toInt(&ok);
    return ok ? value : -1;
}

QString THandleTable::Result(int handle) const
{
    bool found = false;
    QString code, result;
    SplitState(State(handle, found), code, result);
    return result;
}

namespace {
// Quotes a word only if it holds a blank, comma or quote, and doubles inner quotes: a"b becomes
// "a""b".
QString CsvWord(const QString &word)
{
    if (!word.contains(QLatin1Char(' ')) && !word.contains(QLatin1Char(',')) && !word.contains(QLatin1Char('"')))
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

// Turns each piece ended by "#" into one comma-separated line and skips empty pieces. A second
// blank in a row belongs to the next word: "A  B C#x" gives the words "A", " B" and "C", so the
// line is A," B",C and the unfinished "x" is dropped.
QStringList THandleTable::ParseList(const QString &result)
{
    QStringList pieces = result.split(QLatin1Char('#'));
    pieces.removeLast(); // the text after the last "#"
    QStringList lines;
    for (const QString &piece : pieces) {
        // A blank ends a non-empty word; otherwise it starts the next one.
        QStringList words;
        QString word;
        for (const QChar c : piece) {
            if (c == QLatin1Char(' ') && !word.isEmpty()) {
                words << word;
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.isEmpty())
            words << word;
        if (words.isEmpty())
            continue;
        QStringList fields;
        for (const QString &w : words)
            fields << CsvWord(w);
        lines << fields.join(QLatin1Char(','));
    }
    return lines;
}

namespace OvDhNames {

// Drops any path, with either slash, and derives the folder from the extension: "dir/part1.mpf"
// gives PART1, MPF and \MPF.DIR\. Without a slash both searches give -1, so the whole name is
// kept.
TDhName Split(const QString &fileName)
{
    QString name = fileName;
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(slash + 1).toUpper();
    TDhName parts;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    parts.Name = dot < 0 ? name : name.left(dot);
    parts.Ext = dot < 0 ? QString() : name.mid(dot + 1);
    parts.Folder = QLatin1Char('\\') + parts.Ext + QStringLiteral(".DIR\\");
    return parts;
}

QString MakeProperDhFileName(const QString &fileName) { return Split(fileName).DhName(); }

QString MakeProperNcFileName(const QString &fileName)
{
    QString name = MakeProperDhFileName(fileName);
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    // Each backslash starts a new path part with its prefix: \MPF_DIR\PART1_MPF becomes
    // /_N_MPF_DIR/_N_PART1_MPF.
    name.replace(QLatin1Char('\\'), QStringLiteral("/_N_"));
    return name;
}

// Accepts a word only if it stays a single argument and cannot be read as an option: "A B", "-X"
// and an empty word are refused.
bool IsSafeCommandWord(const QString &word)
{
    if (word.isEmpty() || word.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : word)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace OvDhNames
