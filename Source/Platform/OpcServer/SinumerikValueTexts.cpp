/*
 * Converts between values and the texts exchanged with the control. Writers build a single value
 * or a colon-separated array, while parsers split answers at semicolons or into digit pairs. List
 * parsers turn an unreadable element into 0 instead of dropping it, so later elements keep their
 * position. Nothing here holds state between calls.
 */
#include "Platform/OpcServer/SinumerikValueTexts.h"

#include "Common/EkGlobalUtilities.h"

#include <QRegularExpression>

namespace OvSinumerik {

QString BooleanText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString IntegerText(int value) { return QString::number(value); }

QString FloatText(double value)
{
    return FormatFloatPattern(QStringLiteral("#0.########"), value, QLatin1Char('.'));
}

QString IntegerArrayText(const QList<int> &values)
{
    // {5} gives "5", {5, 7} gives ":5:7", and an empty list gives an empty text.
    if (values.size() == 1)
        return QString::number(values.front());
    QString text;
    for (const int value : values)
        text += QLatin1Char(':') + QString::number(value);
    return text;
}

QString FloatArrayText(const QList<double> &values)
{
    QString text;
    for (const double value : values)
        text += QLatin1Char(':') + FormatFloatPattern(QStringLiteral("0.#######"), value, QLatin1Char('.'));
    return text;
}

bool TryParseInteger(const QString &text, int &value)
{
    bool ok = false;
    const int parsed = text.trimmed().toInt(&ok, 10);
    // On failure the caller's value stays untouched; the list parsers rely on this for their
    // preset 0.
    if (ok)
        value = parsed;
    return ok;
}

bool TryParseFloat(const QString &text, double &value)
{
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok); // QString::toDouble reads "." always
    if (ok)
        value = parsed;
    return ok;
}

namespace {
// The pieces before each ";" (the text after the last one is not a piece).
QStringList SemicolonPieces(const QString &text)
{
    QStringList pieces = text.split(QLatin1Char(';'));
    // Splitting yields at least one piece, so there is always one to remove: "1.5;2;" splits into
    // "1.5", "2" and an empty rest, which goes.
    pieces.removeLast();
    return pieces;
}
} // namespace

QList<double> ParseFloatList(const QString &text)
{
    QList<double> values;
    for (const QString &piece : SemicolonPieces(text)) {
        double value = 0;
        TryParseFloat(piece, value);
        values << value;
    }
    return values;
}

QList<int> ParseIntegerList(const QString &text)
{
    QList<int> values;
    if (!text.contains(QLatin1Char(';'))) {
        // Even an empty text gives one element here, 0.
        int value = 0;
        TryParseInteger(text, value);
        values << value;
        return values;
    }
    for (const QString &piece : SemicolonPieces(text)) {
        int value = 0;
        TryParseInteger(piece, value);
        values << value;
    }
    return values;
}

QList<int> ParseByteList(const QString &text)
{
    QList<int> values;
    // "010A" gives 1 and 10; the bound i + 1 leaves out an unpaired last character.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        bool ok = false;
        const int value = text.mid(i, 2).toInt(&ok, 16);
        // toInt also takes a sign or leading blank, so "+5" would pass as 5; checking both
        // characters makes it 0.
        const bool hex = ok && text[i].isLetterOrNumber() && text[i + 1].isLetterOrNumber();
        values << (hex ? value : 0);
    }
    return values;
}

QStringList ParseTextList(const QString &text)
{
    if (!text.contains(QLatin1Char(';'))) {
        // "\r\n" comes first in the pattern, otherwise such a break would count twice and add an
        // empty line.
        static const QRegularExpression LineBreak(QStringLiteral("\r\n|\r|\n"));
        return text.split(LineBreak);
    }
    return SemicolonPieces(text);
}

} // namespace OvSinumerik
