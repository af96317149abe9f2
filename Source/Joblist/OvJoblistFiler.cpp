#include "Joblist/OvJoblistFiler.h"
#include "Common/OvFileRead.h"
#include "Common/OvTextLineReader.h"
#include "Common/OvCountLimits.h"

#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvJoblistDocumentReads.h"
#include "Joblist/OvJoblistImpl.h"
#include "Common/OvFileSave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cmath>
#include <optional>

namespace
{
bool JoblistFieldNeedsQuotes(const QString &Field)
{
    for (const QChar c : Field)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c.unicode() <= 0x20)
            return true;
    return false;
}

QString JoblistNumber(double Value)
{
    return QString::number(Value, 'f', 3);
}

// Panel value Index as the file holds it. A value no part may have (a document whose own
// board has no size) is left out: reading takes the document's own value then, which is
// the same, and the file stays one this program reads back.
QString JoblistPanelValueText(int Index, double Value)
{
    return PanelValueError(Index, Value).isEmpty() ? JoblistNumber(Value) : QString();
}

// An integer field; 0 when it is not one.
int JoblistInt(const QString &Field)
{
    bool ok = false;
    const int v = Field.trimmed().toInt(&ok);
    return ok ? v : 0;
}

struct TJoblistPartPlan {
    int Line = 0;
    bool HasDocument = false;
    QString FileName;
    std::array<std::optional<double>, 6> Values; // Dim X Y Z, Ofs X Y Z
    QString Comment;
    // What placing the part gave it (field 11, written only for such a part): its turns,
    // and which of the values are the placement's rather than the document's.
    bool HasPlacement = false;
    std::vector<int> Turns;
    std::array<bool, 6> Fixed {};
    TPartPlacement Placement;
    std::shared_ptr<IZelvDoc> Doc;
};

struct TJoblistEdgePlan {
    int Edge = 0;
    int PartCount = 0;
    bool MirrorX = false;
    bool MirrorY = false;
    int Counter = 0;
    std::vector<TJoblistPartPlan> Parts;
};

// Values are written with three decimals: a stored value within half of the last one
// is the value it was written from.
constexpr double cJoblistValueTolerance = 0.0005;

[[noreturn]] void JoblistBadLine(const QString &FileName, int Line, const QString &What)
{
    throw EJoblistError(QCoreApplication::translate("TJoblistFiler", "%1, Zeile %2: %3").arg(FileName).arg(Line).arg(What));
}

QString BadFormatText()
{
    return QCoreApplication::translate("TJoblistFiler", "ungültiges Datenformat");
}

} // namespace

QString JoblistCommaText(const QStringList &Fields)
{
    QStringList parts;
    parts.reserve(Fields.size());
    for (const QString &f : Fields) {
        if (JoblistFieldNeedsQuotes(f)) {
            QString q = f;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts.append(QLatin1Char('"') + q + QLatin1Char('"'));
        } else {
            parts.append(f);
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList JoblistSplitCommaText(const QString &Line)
{
    QStringList fields;
    const qsizetype n = Line.size();
    qsizetype p = 0;
    const auto blank = [&](qsizetype i) { return i < n && Line.at(i).unicode() <= 0x20; };
    while (blank(p))
        ++p;
    while (p < n) {
        QString field;
        if (Line.at(p) == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (Line.at(p) == QLatin1Char('"')) {
                    if (p + 1 < n && Line.at(p + 1) == QLatin1Char('"')) {
                        field.append(QLatin1Char('"'));
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field.append(Line.at(p++));
            }
        } else {
            const qsizetype start = p;
            while (p < n && Line.at(p).unicode() > 0x20 && Line.at(p) != QLatin1Char(','))
                ++p;
            field = Line.mid(start, p - start);
        }
        fields.append(field);
        while (blank(p))
            ++p;
        if (p < n && Line.at(p) == QLatin1Char(',')) {
            if (p + 1 >= n)
                fields.append(QString());
            do
                ++p;
            while (blank(p));
        }
    }
    return fields;
}

QStringList TJoblistFiler::LoadFromFile(TJoblist &Joblist, const QString &FileName)
{
    if (!QFile::exists(FileName))
        return {};
    // Line by line: a file is refused at its first bad line without reading on.
    TTextLineReader reader(FileName, cMaxTextFileSize);
    if (!reader.Error().isEmpty())
        throw EJoblistError(reader.Error());
    const QDateTime written = QFileInfo(FileName).lastModified();

    std::vector<TJoblistEdgePlan> plan;
    QString line;
    // The next line's fields; false at the end of the file.
    const auto next = [&](QStringList &Fields, int &LineNo) {
        if (!reader.Next(line)) {
            if (!reader.Error().isEmpty())
                throw EJoblistError(reader.Error());
            LineNo = reader.LineNo() + 1;
            return false;
        }
        LineNo = reader.LineNo();
        Fields = JoblistSplitCommaText(line);
        return true;
    };
    QStringList f;
    int lineNo = 0;
    while (next(f, lineNo)) {
        TJoblistEdgePlan edge;
        edge.Edge = int(plan.size()) + 1;
        if (f.size() < 6 || JoblistInt(f.at(0)) != edge.Edge)
            JoblistBadLine(FileName, lineNo, BadFormatText());
        if (edge.Edge > Joblist.GetEdgeCount())
            JoblistBadLine(FileName, lineNo, QCoreApplication::translate("TJoblistFiler", "ungültige Kantennummer"));
        // Every part is a document to load: a count beyond what an edge holds is refused
        // at its edge line, before its part lines are read or any document loads.
        bool countRead = false;
        const qlonglong count = f.at(1).trimmed().toLongLong(&countRead);
        if (countRead && count > cMaxEdgeParts)
            JoblistBadLine(FileName, lineNo, RepeatCountTooLargeText(count, cMaxEdgeParts));
        edge.PartCount = countRead ? int(std::max<qlonglong>(0, count)) : 0;
        if (f.at(2) != QStringLiteral("0"))
            JoblistBadLine(FileName, lineNo, BadFormatText());
        edge.MirrorX = f.at(3) != QStringLiteral("0");
        edge.MirrorY = f.at(4) != QStringLiteral("0");
        // A count that is none, or out of bounds, would let the table run without end
        // or mean nothing: the file is refused.
        if (const QString error = JobCountError(f.at(5), edge.Counter); !error.isEmpty())
            JoblistBadLine(FileName, lineNo, error);
        for (int k = 1; k <= edge.PartCount; ++k) {
            TJoblistPartPlan part;
            QStringList pf;
            if (!next(pf, part.Line))
                JoblistBadLine(FileName, part.Line, BadFormatText());
            if (pf.size() < 3)
                JoblistBadLine(FileName, part.Line, BadFormatText());
            if (JoblistInt(pf.at(2)) != k)
                JoblistBadLine(FileName, part.Line, QCoreApplication::translate("TJoblistFiler", "ungültige Teilenummer"));
            if (pf.size() >= 11) {
                part.HasDocument = true;
                part.FileName = pf.at(3);
                // An empty value is the document's own; any other is held to the bounds
                // of a typed one.
                for (int v = 0; v < 6; ++v) {
                    const QString &text = pf.at(4 + v);
                    if (text.isEmpty())
                        continue;
                    bool ok = false;
                    const double d = text.toDouble(&ok);
                    // Lists written before wrote a size the board does not have (a
                    // DXF without thickness) as 0: it is the board's own, as an empty
                    // field is.
                    if (ok && v < 3 && d == 0)
                        continue;
                    const QString error = ok ? PanelValueError(v, d) : NotANumberText(text);
                    if (!error.isEmpty())
                        JoblistBadLine(FileName, part.Line, QStringLiteral("%1: %2").arg(PanelValueName(v), error));
                    part.Values[size_t(v)] = d;
                }
                part.Comment = pf.at(10);
                if (pf.size() >= 12 && pf.at(11).startsWith(QLatin1Char('P'))) {
                    if (!TPartPlacement::ReadTurnsText(pf.at(11), part.Turns, part.Fixed))
                        JoblistBadLine(FileName, part.Line, QCoreApplication::translate("TJoblistFiler", "ungültige Lage \"%1\"").arg(pf.at(11)));
                    part.HasPlacement = true;
                }
            }
            edge.Parts.push_back(std::move(part));
        }
        plan.push_back(std::move(edge));
    }
    const bool lastLineCut = reader.LastLineCut();

    // Every document is loaded before anything in the job list changes. A file many parts
    // name is read once; what all parts together expand to is bounded before any copy of
    // a reading is made (each copy expands as its reading does, external groups and all).
    TJoblistDocumentReads reads(Joblist);
    qint64 items = 0;
    for (const TJoblistEdgePlan &edge : plan)
        for (const TJoblistPartPlan &part : edge.Parts) {
            if (!part.HasDocument)
                continue;
            try {
                items += reads.Name(part.FileName);
            } catch (const EJoblistError &E) {
                JoblistBadLine(FileName, part.Line, E.Message());
            }
            if (items > cMaxJoblistItems)
                JoblistBadLine(FileName, part.Line,
                    QCoreApplication::translate("TJoblistFiler", "%1: die Teile der Jobliste zusammen ergeben %2")
                        .arg(part.FileName, DocumentItemsTooManyText(cMaxJoblistItems)));
        }
    QStringList newer;
    for (TJoblistEdgePlan &edge : plan)
        for (TJoblistPartPlan &part : edge.Parts) {
            if (!part.HasDocument)
                continue;
            try {
                part.Doc = reads.Document(part.FileName);
            } catch (const EJoblistError &E) {
                JoblistBadLine(FileName, part.Line, E.Message());
            }
            TItemPlatte *board = part.Doc->ItemPlatte();
            // The stored sizes are the document as it was when the job list was written;
            // a document changed since then is machined as its file has it now.
            const QFileInfo document(part.Doc->AktFileName());
            const bool changedSince = document.isFile() && written.isValid() && document.lastModified() > written;
            // What the placement gave the part stands whenever its document changed: the
            // turns and the values the placement fixed.
            if (part.HasPlacement) {
                part.Placement.Turns = part.Turns;
                for (size_t v = 0; v < 6; ++v)
                    if (part.Fixed[v])
                        part.Placement.Panel[v] = part.Values[v];
                ApplyPartPlacement(*part.Doc, part.Placement);
            }
            TItemPanel *panel = board ? board->Panel() : nullptr;
            if (panel) {
                TVektor dim = panel->Dim().AsVektor();
                TVektor ofs = panel->Ofs().AsVektor();
                Extended *targets[6] = { &dim.x, &dim.y, &dim.z, &ofs.x, &ofs.y, &ofs.z };
                if (changedSince) {
                    // The operator is told of a part whose stored values its changed
                    // document replaced; one whose values stand (fixed by its placement,
                    // or the same in the document) is loaded as it was saved.
                    bool replaced = false;
                    for (size_t v = 0; v < 6; ++v)
                        replaced = replaced
                            || (part.Values[v] && !part.Fixed[v]
                                && std::abs(*part.Values[v] - double(*targets[v])) > cJoblistValueTolerance);
                    if (replaced && !newer.contains(document.fileName()))
                        newer.append(document.fileName());
                } else {
                    for (size_t v = 0; v < 6; ++v)
                        if (part.Values[v] && !part.Fixed[v])
                            *targets[v] = *part.Values[v];
                    panel->Dim().SetAsVektor(dim);
                    panel->Ofs().SetAsVektor(ofs);
                }
            }
            // A comment the document already has changes nothing: setting it would
            // recalculate the whole workpiece of every part and mark it changed.
            if (board && board->ShortComment() != part.Comment)
                board->SetShortComment(part.Comment);
        }

    InJoblistUpdate(Joblist, [&] {
        for (const TJoblistEdgePlan &edge : plan) {
            const std::shared_ptr<IEdge> e = Joblist.GetEdge(edge.Edge);
            Joblist.SetMirrorX(edge.Edge, edge.MirrorX);
            Joblist.SetMirrorY(edge.Edge, edge.MirrorY);
            Joblist.SetCounter(edge.Edge, edge.Counter);
            const std::shared_ptr<IZelvDoc> first = edge.Parts.empty() ? nullptr : edge.Parts.front().Doc;
            Joblist.SetDocument(edge.Edge, first);
            if (first)
                e->SetPlacement(1, edge.Parts.front().Placement);
            // Parts beyond the first are kept by the edge; those beyond the new count go.
            for (int k = e->PartCount(); k > std::max(1, edge.PartCount); --k)
                e->SetPart(k, nullptr);
            e->SetPartCount(std::max(edge.PartCount, first ? 1 : 0));
            for (int k = 2; k <= edge.PartCount; ++k) {
                e->SetPart(k, edge.Parts[size_t(k - 1)].Doc);
                e->SetPlacement(k, edge.Parts[size_t(k - 1)].Placement);
            }
            // Removing a document resets the counter; an edge the file leaves without
            // parts keeps the file's counter.
            if (first || edge.PartCount == 0)
                Joblist.SetCounter(edge.Edge, edge.Counter);
            Joblist.UpdateEdge(edge.Edge);
        }
    });
    Joblist.UpdateViews();

    QStringList notes;
    const QString shown = QDir::toNativeSeparators(FileName);
    if (lastLineCut || int(plan.size()) < Joblist.GetEdgeCount())
        notes << QCoreApplication::translate("TJoblistFiler",
                     "Die Jobliste %1 endet vorzeitig (nach %2 von %3 Kanten%4); die übrigen Kanten behalten, "
                     "was auf ihnen lag.")
                     .arg(shown)
                     .arg(plan.size())
                     .arg(Joblist.GetEdgeCount())
                     .arg(lastLineCut ? QCoreApplication::translate("TJoblistFiler", ", die letzte Zeile unvollständig")
                                      : QString());
    if (!newer.isEmpty())
        notes << QCoreApplication::translate("TJoblistFiler",
                     "Nach dem Speichern der Jobliste geändert, mit den eigenen Maßen geladen: %1")
                     .arg(newer.join(QStringLiteral(", ")));
    return notes;
}

void TJoblistFiler::SaveToFile(
    TJoblist &Joblist, const QString &FileName, const std::function<bool(const IZelvDoc &Doc)> &Outdated)
{
    QStringList lines;
    for (int i = 1; i <= Joblist.GetEdgeCount(); ++i) {
        const std::shared_ptr<IEdge> edge = Joblist.GetEdge(i);
        const int count = edge ? edge->PartCount() : 0;
        const QString no = QString::number(i);
        const QString countText = QString::number(count);
        lines.append(JoblistCommaText({ no, countText, QStringLiteral("0"),
            edge && edge->MirrorX() ? QStringLiteral("1") : QStringLiteral("0"),
            edge && edge->MirrorY() ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(edge ? edge->Counter() : 0) }));
        for (int k = 1; k <= count; ++k) {
            const std::shared_ptr<IZelvDoc> doc = k == 1 ? Joblist.GetDocument(i) : edge->GetPart(k);
            QStringList f { no, countText, QString::number(k) };
            if (doc) {
                // A copy that no longer is its file (a change waits for its table) holds
                // only the placement's values: the others are its file's.
                const bool outdated = Outdated && Outdated(*doc);
                const TPartPlacement placement = edge->Placement(k);
                const std::array<bool, 6> fixed = placement.Fixed();
                TItemPlatte *board = doc->ItemPlatte();
                TItemPanel *panel = board ? board->Panel() : nullptr;
                const TVektor dim = panel ? panel->Dim().AsVektor() : TVektor {};
                const TVektor ofs = panel ? panel->Ofs().AsVektor() : TVektor {};
                const double values[6] = { double(dim.x), double(dim.y), double(dim.z), double(ofs.x),
                    double(ofs.y), double(ofs.z) };
                f << doc->AktFileName();
                for (size_t v = 0; v < 6; ++v)
                    f << (outdated && !fixed[v] ? QString() : JoblistPanelValueText(int(v), values[v]));
                f << (board ? board->ShortComment() : QString());
                if (!placement.Empty())
                    f << placement.TurnsText();
            }
            lines.append(JoblistCommaText(f));
        }
    }
    QByteArray data;
    for (const QString &l : lines)
        data += l.toUtf8() + "\r\n";
    if (const QString error = SaveFileContent(FileName, data); !error.isEmpty())
        throw EJoblistError(error);
}
