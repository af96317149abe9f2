#include "ImportExport/MPR/MprKeyBlock.h"

#include <QLocale>

void TMprKeyBlock::Clear()
{
    FLines.clear();
    FIndex.clear();
    FIndexed = false;
}

void TMprKeyBlock::Add(const QString &Line, int SourceLine)
{
    FLines.push_back({ Line, SourceLine });
    FIndexed = false;
}

bool TMprKeyBlock::Split(int Index, QString &Key, QString &Value) const
{
    const QString &s = FLines[size_t(Index)].Text;
    const qsizetype eq = s.indexOf(u'=');
    if (eq < 0)
        return false;
    Key = s.left(eq);
    Value = s.mid(eq + 1);
    return true;
}

void TMprKeyBlock::BuildIndex() const
{
    FIndex.clear();
    FIndex.reserve(qsizetype(FLines.size()));
    for (int i = 0; i < int(FLines.size()); ++i) {
        const QString &s = FLines[size_t(i)].Text;
        const qsizetype eq = s.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = s.left(eq).toLower();
        if (!FIndex.contains(key))
            FIndex.insert(key, i);
    }
    FIndexed = true;
}

QString TMprKeyBlock::Raw(const QString &Key) const
{
    if (!FIndexed)
        BuildIndex();
    const auto it = FIndex.constFind(Key.toLower());
    if (it == FIndex.cend())
        return QString();
    const QString &s = FLines[size_t(*it)].Text;
    return s.mid(s.indexOf(u'=') + 1);
}

QString TMprKeyBlock::Unquote(const QString &Value)
{
    if (Value.size() >= 2 && Value.startsWith(u'"') && Value.endsWith(u'"')) {
        QString inner = Value.mid(1, Value.size() - 2);
        inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return inner;
    }
    return Value;
}

double TMprKeyBlock::ToFloat(const QString &Text, double Default)
{
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return Default;
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    return ok ? v : Default;
}

int TMprKeyBlock::ToInt(const QString &Text, int Default)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return Default;
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? v : Default;
}

bool TMprKeyBlock::ToBool(const QString &Text, bool Default)
{
    const QString t = Text.trimmed();
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    return ok ? v == 1 : Default;
}
