#pragma once
// What the MPR tests share: the registered model, reading text and writing models.

#include "ImportExport/MPR/MprItems.h"
#include "ImportExport/MPR/MprReader.h"
#include "ImportExport/MPR/MprWriter.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable QStrings in test messages.
inline void PrintTo(const QString &S, std::ostream *Os)
{
    *Os << '"' << S.toStdString() << '"';
}

inline TBaseItemPtr MprReadText(const QString &Text, int *Skipped = nullptr)
{
    RegisterMprModelClasses();
    TMprInterfaceFactory factory;
    TMprReader reader;
    reader.SetItemFactory(&factory);
    TBaseItemPtr root = reader.LoadFromStrings(Text.split(u'\n'));
    if (Skipped)
        *Skipped = reader.Skipped();
    return root;
}

inline TBaseItemPtr MprCreate(const char *Interface)
{
    RegisterMprModelClasses();
    return TMprInterfaceFactory().CreateInterface(Interface);
}

inline QStringList MprWriteLines(TBaseItem &Root, QStringList *Warnings = nullptr)
{
    TMprWriter writer;
    QStringList lines = writer.Write(Root);
    if (Warnings)
        *Warnings = writer.Warnings();
    return lines;
}

#include <cmath>

// The differences of two models, property by property, lists and parts included ("" when
// equal). NaN equals NaN.
inline QString MprModelDiff(const TBaseItem &A, const TBaseItem &B, const QString &Path = {})
{
    if (A.ClassName() != B.ClassName())
        return QStringLiteral("%1: %2 vs %3")
            .arg(Path, QString::fromStdString(A.ClassName()), QString::fromStdString(B.ClassName()));
    for (const TMprPropertyInfo &p : A.Class().Properties()) {
        const std::string &n = p.Name;
        const QString where = Path + u'.' + QString::fromStdString(n);
        switch (p.Kind) {
        case TMprKind::Text:
            if (A.Text(n) != B.Text(n))
                return QStringLiteral("%1: \"%2\" vs \"%3\"").arg(where, A.Text(n), B.Text(n));
            break;
        case TMprKind::Integer:
            if (A.Int(n) != B.Int(n))
                return QStringLiteral("%1: %2 vs %3").arg(where).arg(A.Int(n)).arg(B.Int(n));
            break;
        case TMprKind::Boolean:
            if (A.Bool(n) != B.Bool(n))
                return where;
            break;
        case TMprKind::Float: {
            const double a = A.Float(n), b = B.Float(n);
            if (!(a == b || (std::isnan(a) && std::isnan(b)) || std::abs(a - b) < 1e-6))
                return QStringLiteral("%1: %2 vs %3").arg(where).arg(a).arg(b);
            break;
        }
        case TMprKind::Lines:
            if (A.Lines(n) != B.Lines(n))
                return where;
            break;
        case TMprKind::List: {
            const TMprList &la = A.List(n), &lb = B.List(n);
            if (la.size() != lb.size())
                return QStringLiteral("%1: %2 vs %3 entries").arg(where).arg(la.size()).arg(lb.size());
            for (size_t i = 0; i < la.size(); ++i) {
                const QString d = MprModelDiff(*la[i], *lb[i], where + QStringLiteral("[%1]").arg(i));
                if (!d.isEmpty())
                    return d;
            }
            break;
        }
        case TMprKind::Ref: {
            TBaseItemPtr ra = A.Ref(n), rb = B.Ref(n);
            // An owned part not read yet equals a new one.
            if (!p.PartClass.empty() && bool(ra) != bool(rb))
                (ra ? rb : ra) = std::make_shared<TBaseItem>(MprClass(p.PartClass));
            if (bool(ra) != bool(rb))
                return where;
            if (ra) {
                const QString d = MprModelDiff(*ra, *rb, where);
                if (!d.isEmpty())
                    return d;
            }
            break;
        }
        case TMprKind::IndexedText:
            for (int i = p.First; i < p.First + p.Count; ++i)
                if (A.IndexedText(n, i) != B.IndexedText(n, i))
                    return where + QString::number(i);
            break;
        case TMprKind::IndexedInt:
            for (int i = p.First; i < p.First + p.Count; ++i)
                if (A.IndexedInt(n, i) != B.IndexedInt(n, i))
                    return where + QString::number(i);
            break;
        }
    }
    return QString();
}
