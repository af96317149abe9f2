#pragma once
// The value texts exchanged with the operator software's NC service: how values are
// written (pokes) and how answers read with a format suffix are parsed. Every float
// uses "." as its decimal point, whatever the user's locale.

#include <QList>
#include <QString>
#include <QStringList>

namespace OvSinumerik {

// Format suffixes appended to an item name when it is read.
inline constexpr char FloatSuffix[] = "(\"!d%.3lf;\")";
inline constexpr char IntegerSuffix[] = "(\"!l%d;\")";
inline constexpr char ByteSuffix[] = "(\"!l%02lx\")";
inline constexpr char TextSuffix[] = "(\"!t%s;\")";

QString BooleanText(bool value);                     // "0" / "1"
QString IntegerText(int value);                      // decimal
QString FloatText(double value);                     // "#0.########"
// One element: its decimal text; two or more: ":" before every element.
QString IntegerArrayText(const QList<int> &values);
// ":" before every element, each "0.#######", also for a single element.
QString FloatArrayText(const QList<double> &values);

// Answer parsers. Each answers every element the text gives; callers copy as many as
// their target holds (parsing stops at the target's length).
// Float list: pieces before each ";" (0 when no number); text after the last ";" is
// ignored; no ";" gives nothing.
QList<double> ParseFloatList(const QString &text);
// Integer list: pieces before each ";" (0 when no number); no ";" at all: the whole
// text is the first element.
QList<int> ParseIntegerList(const QString &text);
// Byte list: pairs of hexadecimal digits (0 for a pair that is not); an odd last
// character is ignored.
QList<int> ParseByteList(const QString &text);
// Text list: pieces before each ";"; no ";": the lines of the text.
QStringList ParseTextList(const QString &text);

// Whole-text conversions of single answers; false when the text is no such number.
bool TryParseInteger(const QString &text, int &value);
bool TryParseFloat(const QString &text, double &value);

// Copies the first min(source, target) elements of source into target.
template <typename T> void CopyInto(const QList<T> &source, QList<T> &target)
{
    const qsizetype count = std::min(source.size(), target.size());
    for (qsizetype i = 0; i < count; ++i)
        target[i] = source[i];
}

} // namespace OvSinumerik
