/*
 * Loads alarm texts into a dictionary keyed by the number as text, and uses it to look up alarms
 * and to expand "$" references in program messages. Load must run before the lookups find
 * anything; until then they return the number itself. Each stored value is one field character
 * followed by the quoted text, and the two lookup methods differ in whether they keep that
 * character. Two free functions tidy program names and resolve help files against the control's
 * folders.
 */
#include "MachineSpecific/OvAlarmTexts.h"

#include "Common/EkCodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Folders of the operator software may be stored in Windows form.
QString AlarmNativePath(const QString &Path)
{
    QString p = Path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}
// The operator software's file names come from a system that ignores letter case: a
// file is found in its folder whatever the case of its name there.
QString AlarmFileNoCase(const QString &Dir, const QString &Name)
{
    const QString exact = QDir(Dir).filePath(Name);
    if (QFileInfo::exists(exact))
        return exact;
    for (const QString &entry : QDir(Dir).entryList(QDir::Files))
        if (entry.compare(Name, Qt::CaseInsensitive) == 0)
            return QDir(Dir).filePath(entry);
    return {};
}
} // namespace

void TAlarmTexts::Load(const QString &LangPrefix, const TMmcFolders &Folders)
{
    // Clearing first keeps texts of the previous language from showing through where the new files
    // lack a number.
    FTexts.clear();
    const QString mbdde = AlarmFileNoCase(AlarmNativePath(Folders.MMCPath), QStringLiteral("Mbdde.ini"));
    const TMmcInifile ini(mbdde.isEmpty() ? QStringLiteral("Mbdde.ini") : QFileInfo(mbdde).fileName(), Folders);
    const QString dir = AlarmNativePath(IncludeMmcDelimiter(Folders.DhPath)) + QStringLiteral("mb.dir/");
    for (const QString &line : ini.ReadSectionValues(QStringLiteral("TextFiles"))) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString prefix = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        if (prefix.isEmpty())
            continue;
        // The value "mb_" with language "UK" tries "mb_UK.com" first and "mb_GR.com" only when
        // that file is not found.
        QString file = AlarmFileNoCase(dir, prefix + LangPrefix + QStringLiteral(".com"));
        if (file.isEmpty())
            file = AlarmFileNoCase(dir, prefix + QStringLiteral("GR.com"));
        if (!file.isEmpty())
            LoadFile(file);
    }
}

void TAlarmTexts::LoadFile(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = DecodeWindows1252(f.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Comments are cut before the quotes are searched, so a quote in a comment is not taken
        // for the alarm text.
        if (const int sc = line.indexOf(QLatin1Char(';')); sc >= 0)
            line.truncate(sc);
        if (const int cm = line.indexOf(QStringLiteral("//")); cm >= 0)
            line.truncate(cm);
        line = line.trimmed();
        const int space = line.indexOf(QLatin1Char(' '));
        if (space < 0)
            continue;
        const QString number = line.left(space).trimmed();
        const QString rest = line.mid(space + 1).trimmed();
        if (number.isEmpty() || rest.isEmpty())
            continue;
        const int open = rest.indexOf(QLatin1Char('"'));
        if (open < 0)
            continue;
        const int close = rest.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0 || close == open + 1)
            continue;
        FTexts.insert(number, rest.at(0) + rest.mid(open + 1, close - open - 1));
    }
}

QString TAlarmTexts::AlarmTextForId(const QString &Id) const
{
    return FTexts.value(Id, Id);
}

QString TAlarmTexts::MessageTextForId(const QString &Id) const
{
    const auto found = FTexts.constFind(Id);
    return found == FTexts.constEnd() ? Id : found->mid(1);
}

// Copies Value to the output and calls itself for each "$" reference, one level deeper. Result is
// shared by all levels, so length and substitutions are counted for the whole message, not per
// text.
void TAlarmTexts::Expand(const QString &Value, int Depth, TExpansion &Result) const
{
    int i = 0;
    while (i < Value.size() && Result.Out.size() < MaxLength) {
        const QChar c = Value.at(i);
        if (c != QLatin1Char('$')) {
            Result.Out += c;
            ++i;
            continue;
        }
        // Only ASCII digits belong to the number, since isDigit alone also accepts digits of other
        // scripts. An unknown "$99" becomes "99", and a "$" without digits disappears because
        // LoadFile stores no empty number.
        int end = i + 1;
        while (end < Value.size() && Value.at(end).isDigit() && Value.at(end).unicode() < 128)
            ++end;
        // At a limit the rest of this text is copied unexpanded, cut to the space left, and this
        // level ends; the outer levels carry on with their own text.
        if (Depth >= MaxNesting || Result.Substitutions >= MaxSubstitutions) {
            Result.Out += QStringView(Value).mid(i, MaxLength - Result.Out.size()); // as it stands
            break;
        }
        ++Result.Substitutions;
        Expand(MessageTextForId(Value.mid(i + 1, end - i - 1)), Depth + 1, Result);
        i = end;
    }
}

QString TAlarmTexts::ConvertProgramMessage(const QString &Value) const
{
    TExpansion result;
    Expand(Value, 0, result);
    result.Out.truncate(MaxLength);
    return result.Out.trimmed();
}

QString ExtractProgramName(const QString &Value)
{
    if (Value.isEmpty())
        return Value;
    QString name = Value.mid(3);
    // "_N_OVPRGA_MPF" leaves ten characters, so index 6, the second underscore of the original
    // name's three, becomes the dot. A remainder of three or fewer has no such position and stays
    // as it is.
    if (name.size() > 3)
        name[name.size() - 4] = QLatin1Char('.');
    return name;
}

QString AlarmHelpFile(const QString &HelpFile, const TMmcFolders &Folders)
{
    const QString name = AlarmNativePath(HelpFile.trimmed());
    if (name.isEmpty())
        return {};
    const QString root = QDir::cleanPath(AlarmNativePath(Folders.MMCRoot));
    const QString base = AlarmNativePath(Folders.MMCPath);
    QString path = QDir::isAbsolutePath(name) ? name : QDir(base).filePath(name);
    path = QDir::cleanPath(path);
    // Links inside the root may point anywhere: judge where the file really is.
    const QString real = QFileInfo(path).canonicalFilePath();
    // The root is resolved as well, because a root that is itself a link would otherwise never
    // match the resolved file.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    // The slash is added before comparing, so "/mmc2/a.pdf" does not count as inside "/mmc". An
    // empty root accepts nothing.
    const auto inside = [](const QString &p, const QString &r) {
        return !r.isEmpty() && (p == r || p.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/')));
    };
    // A file that does not exist has no resolved path and is judged by its cleaned path instead,
    // so a returned path may name a missing file.
    if (!real.isEmpty())
        return inside(real, realRoot.isEmpty() ? root : realRoot) ? real : QString();
    return inside(path, root) ? path : QString();
}
