/*
 * Loads numbered state texts for one language from a folder and looks them up by base plus code.
 * Load finds and decodes the file, LoadText parses it, and Text falls back to the bare code.
 */
#include "MachineSpecific/OvStateTexts.h"

#include "Common/EkCodePage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <climits>

bool TStateTexts::Load(const QString &Folder, const QString &Language)
{
    // Cleared first, so a failed load leaves no texts of the previous language.
    FTexts.clear();
    FFileName.clear();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    // Letters and digits only, so no path separator or dot can enter the file name.
    if (!plain.match(Language).hasMatch() || Folder.isEmpty())
        return false;
    QString dir = Folder;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The operator software's names ignore letter case.
    const QString wanted = QStringLiteral("HD_") + Language + QStringLiteral(".txt");
    QString name;
    for (const QString &entry : QDir(dir).entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
            name = QDir(dir).filePath(entry);
            // An exact spelling wins; otherwise the last match that differs only in case is used.
            if (entry == wanted)
                break;
        }
    QFile f(name);
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    LoadText(DecodeWindows1252(f.readAll()));
    FFileName = name;
    return true;
}

void TStateTexts::LoadText(const QString &Text)
{
    for (QString line : Text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        qsizetype digits = 0;
        while (digits < line.size() && line.at(digits).isDigit())
            ++digits;
        bool ok = false;
        const int number = line.left(digits).toInt(&ok);
        // Skips lines without a leading number and numbers too large for int.
        if (!ok)
            continue;
        QString text = line.mid(digits).trimmed();
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
            text = text.mid(1, text.size() - 2);
        if (!text.isEmpty())
            FTexts.insert(number, text.left(MaxLength));
    }
}

QString TStateTexts::Text(int Base, int Code) const
{
    // Added in 64 bits so the sum cannot overflow. Base 100 and code 7 look up 107; if that is
    // absent, the result is "7".
    const qint64 number = qint64(Base) + Code;
    const auto it = number >= 0 && number <= INT_MAX ? FTexts.constFind(int(number)) : FTexts.constEnd();
    return it == FTexts.constEnd() ? QString::number(Code) : *it;
}
