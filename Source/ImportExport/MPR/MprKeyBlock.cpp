/*
 * Stores the key lines of a block and answers lookups through a lazily built hash table. Add and
 * Clear only mark the table stale; the next Find rebuilds it from the lines, and Raw cuts the
 * value out of the line Find returns. The static converters work on their text argument alone.
 * Find is const yet may rebuild the table, so concurrent lookups on one block need a lock.
 */
#include "ImportExport/MPR/MprKeyBlock.h"

#include "Common/OvNumberRead.h"

namespace
{

// Case-insensitive hash and equality of keys (keys are ASCII; other letters compare by
// their Unicode case folding).
inline char16_t MprFoldKeyChar(char16_t C)
{
    if (C >= u'A' && C <= u'Z')
        return char16_t(C + 32);
    if (C < 128)
        return C;
    return QChar(C).toCaseFolded().unicode();
}

size_t MprKeyHash(QStringView K)
{
    // Folds with the same function as MprKeyEqual, so keys that compare equal start probing at the
    // same slot.
    size_t h = 1469598103934665603ull;
    for (QChar c : K)
        h = (h ^ MprFoldKeyChar(c.unicode())) * 1099511628211ull;
    return h;
}

bool MprKeyEqual(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (MprFoldKeyChar(A[i].unicode()) != MprFoldKeyChar(B[i].unicode()))
            return false;
    return true;
}

} // namespace

void TMprKeyBlock::Clear()
{
    FLines.clear();
    FIndexed = false;
}

void TMprKeyBlock::Add(const QString &Line, int SourceLine)
{
    FLines.push_back({ Line, SourceLine, int(Line.indexOf(u'=')) });
    FIndexed = false;
}

QStringView TMprKeyBlock::KeyOf(int Index) const
{
    const TLine &l = FLines[size_t(Index)];
    // The view points into the stored line and must not be used after the next Add or Clear.
    return QStringView(l.Text).left(l.KeyLength);
}

bool TMprKeyBlock::Split(int Index, QString &Key, QString &Value) const
{
    const TLine &l = FLines[size_t(Index)];
    if (l.KeyLength < 0)
        return false;
    Key = l.Text.left(l.KeyLength);
    // Only the first "=" separates: "A=B=C" gives the key "A" and the value "B=C".
    Value = l.Text.mid(l.KeyLength + 1);
    return true;
}

void TMprKeyBlock::BuildIndex() const
{
    size_t size = 16;
    // A power of two lets a mask replace the modulo, and at least half the slots stay free, which
    // ends the probing in Find: 20 lines give 64 slots.
    while (size < FLines.size() * 2)
        size *= 2;
    FTable.assign(size, 0);
    for (int i = 0; i < int(FLines.size()); ++i) {
        if (FLines[size_t(i)].KeyLength < 0)
            continue;
        const QStringView key = KeyOf(i);
        for (size_t s = MprKeyHash(key) & (size - 1);; s = (s + 1) & (size - 1)) {
            if (FTable[s] == 0) {
                FTable[s] = i + 1;
                break;
            }
            if (MprKeyEqual(KeyOf(FTable[s] - 1), key))
                break; // the first line of a key wins
        }
    }
    FIndexed = true;
}

int TMprKeyBlock::Find(QStringView Key) const
{
    if (!FIndexed)
        BuildIndex();
    const size_t mask = FTable.size() - 1;
    for (size_t s = MprKeyHash(Key) & mask; FTable[s] != 0; s = (s + 1) & mask) {
        const int i = FTable[s] - 1;
        if (MprKeyEqual(KeyOf(i), Key))
            return i;
    }
    return -1;
}

QString TMprKeyBlock::Raw(QStringView Key) const
{
    const int i = Find(Key);
    if (i < 0)
        return QString();
    const TLine &l = FLines[size_t(i)];
    return l.Text.mid(l.KeyLength + 1);
}

QString TMprKeyBlock::Unquote(const QString &Value)
{
    // The size check keeps a lone quote, which both starts and ends the text, as it is.
    if (Value.size() >= 2 && Value.startsWith(u'"') && Value.endsWith(u'"')) {
        QString inner = Value.mid(1, Value.size() - 2);
        if (inner.contains(QLatin1String("\"\"")))
            inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return inner;
    }
    return Value;
}

double TMprKeyBlock::ToFloat(const QString &Text, double Default)
{
    const TNumberRead read = ReadNumber(Text);
    return read.Ok() ? double(read.Value) : Default;
}

int TMprKeyBlock::ToInt(const QString &Text, int Default)
{
    const QStringView t = QStringView(Text).trimmed();
    if (t.isEmpty())
        return Default;
    bool ok = false;
    // The whole text must be a decimal integer: "2.0" gives Default.
    const int v = t.toInt(&ok, 10);
    return ok ? v : Default;
}

bool TMprKeyBlock::ToBool(const QString &Text, bool Default)
{
    bool ok = false;
    const int v = QStringView(Text).trimmed().toInt(&ok, 10);
    // A number other than 1, such as 0 or 2, gives false even when Default is true.
    return ok ? v == 1 : Default;
}

QString TMprKeyBlock::Shown(const QString &Text)
{
    return Text.size() <= 60 ? Text : Text.left(60) + QStringLiteral("...");
}
