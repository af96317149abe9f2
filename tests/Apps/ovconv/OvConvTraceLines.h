#pragma once
// The drillings, lines and arcs of an ldfgeom trace as the conversion tests compare them:
// without item class, number, element number and mirror index (a format may split, merge
// or renumber items), each line's numbers apart from its text and compared to 0.002 (the
// formats keep 0.001; an arc's end is worked out again from its angles).

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <vector>

// One line: its text with "#" for each number, its numbers, and the line as traced.
struct TTraceLine {
    QString Text;
    std::vector<double> Numbers;
    QString Line;
};

inline TTraceLine SplitTraceLine(const QString &Text, const QString &Line)
{
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?"));
    TTraceLine t;
    t.Line = Line;
    QString s = Text;
    for (auto it = number.globalMatch(s); it.hasNext();)
        t.Numbers.push_back(it.next().captured().toDouble());
    s.replace(number, QStringLiteral("#"));
    t.Text = s;
    return t;
}

inline TTraceLine SplitTraceLine(const QString &Line) { return SplitTraceLine(Line, Line); }

// What becomes of an arc's own depth pair behind "T".
enum class TArcDepths {
    Kept,
    // A flat arc lies at its points' Z and its pair only repeats that depth: only a
    // helical arc's pair counts.
    FlatAsZero,
};

inline std::vector<TTraceLine> TraceLines(const QString &Trace, TArcDepths Depths)
{
    static const QRegularExpression item(QStringLiteral("TItem[A-Za-z0-9]+ #[0-9]+ | Nr [0-9]+| Index [0-9]+"));
    std::vector<TTraceLine> lines;
    for (const QString &l : Trace.split(u'\n', Qt::SkipEmptyParts)) {
        const bool arc = l.startsWith(QStringLiteral("Bogen"));
        if (!arc && !l.startsWith(QStringLiteral("Bohrung")) && !l.startsWith(QStringLiteral("Linie")))
            continue;
        QString text = l;
        text.remove(item);
        TTraceLine t = SplitTraceLine(text, l);
        if (arc && Depths == TArcDepths::FlatAsZero && t.Numbers.size() >= 2) {
            double &t0 = t.Numbers[t.Numbers.size() - 2];
            double &t1 = t.Numbers.back();
            if (std::abs(t0 - t1) <= 1e-9)
                t0 = t1 = 0;
        }
        lines.push_back(t);
    }
    return lines;
}

inline bool SameTraceLine(const TTraceLine &A, const TTraceLine &B)
{
    if (A.Text != B.Text || A.Numbers.size() != B.Numbers.size())
        return false;
    for (size_t i = 0; i < A.Numbers.size(); ++i)
        if (std::abs(A.Numbers[i] - B.Numbers[i]) > 0.002)
            return false;
    return true;
}

// Each line of A paired with a line of B not paired yet, in order: Found[i] tells whether
// A[i] found one, Used[j] whether B[j] was taken.
struct TTraceMatch {
    std::vector<bool> Found;
    std::vector<bool> Used;
};

inline TTraceMatch MatchTraceLines(const std::vector<TTraceLine> &A, const std::vector<TTraceLine> &B)
{
    TTraceMatch m { std::vector<bool>(A.size(), false), std::vector<bool>(B.size(), false) };
    for (size_t a = 0; a < A.size(); ++a)
        for (size_t b = 0; b < B.size() && !m.Found[a]; ++b)
            if (!m.Used[b] && SameTraceLine(A[a], B[b]))
                m.Used[b] = m.Found[a] = true;
    return m;
}
