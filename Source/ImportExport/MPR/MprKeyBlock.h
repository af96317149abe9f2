#pragma once
// The key lines of one block of an MPR file (a header, an element, an item) and the
// lookups of the reader. A key is the text before the first "=", as written; the first
// line of a key wins and keys are found whatever their case. The block is indexed once,
// on the first lookup, in a table that is kept for the next block.

#include <QString>
#include <QStringList>

#include <vector>

class TMprKeyBlock
{
public:
    void Clear();
    // Appends a key line (already trimmed); SourceLine is its index in the file.
    void Add(const QString &Line, int SourceLine);
    int Count() const { return int(FLines.size()); }
    const QString &Line(int Index) const { return FLines[size_t(Index)].Text; }
    int SourceLine(int Index) const { return FLines[size_t(Index)].Source; }
    // The key and value of line Index; false when the line holds no "=".
    bool Split(int Index, QString &Key, QString &Value) const;

    // The line of the key; -1 when it is missing.
    int Find(QStringView Key) const;
    // The value as written; empty when the key is missing.
    QString Raw(QStringView Key) const;
    // The value unquoted (see Unquote).
    QString Param(QStringView Key) const { return Unquote(Raw(Key)); }

    // "" gives the empty text; a value in double quotes loses them and each doubled
    // quote inside becomes one; anything else stays as it is.
    static QString Unquote(const QString &Value);
    // "." as decimal separator, no thousands separator; Default when empty or not a
    // finite number within ±cMaxReadNumber.
    static double ToFloat(const QString &Text, double Default);
    static int ToInt(const QString &Text, int Default);
    // True exactly for the integer 1; Default when empty or not a number.
    static bool ToBool(const QString &Text, bool Default);
    // A value as a message shows it: a long one cut (a file may hold megabytes in one
    // value).
    static QString Shown(const QString &Text);

private:
    struct TLine
    {
        QString Text;
        int Source;
        int KeyLength; // -1: no "="
    };
    void BuildIndex() const;
    QStringView KeyOf(int Index) const;

    std::vector<TLine> FLines;
    mutable std::vector<int> FTable; // open addressing: line index + 1, 0 when free
    mutable bool FIndexed = false;
};
