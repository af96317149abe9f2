#include "Simulation/OvSimScriptSource.h"

#include "Common/OvQuotedText.h"
#include "Script/ScriptEngine.h"

void TSimScriptSource::AddFrame(const QStringList &Rows)
{
    FRows << Rows;
    FOrigins.insert(FOrigins.end(), size_t(Rows.size()), TOrigin());
}

void TSimScriptSource::AddFile(const QString &File, const QStringList &Rows)
{
    const int file = int(FFiles.size());
    FFiles.push_back({ File, Rows, false });
    for (qsizetype i = 0; i < Rows.size(); ++i)
        FOrigins.push_back({ file, int(i + 1) });
    FRows << Rows;
}

void TSimScriptSource::AddTranslated(const QString &File, const QStringList &Lines, const QStringList &Rows)
{
    const int file = int(FFiles.size());
    FFiles.push_back({ File, Lines, true });
    for (qsizetype i = 0; i < Rows.size(); ++i)
        FOrigins.push_back(i < Lines.size() ? TOrigin { file, int(i + 1) } : TOrigin());
    FRows << Rows;
}

void TSimScriptSource::Append(const TSimScriptSource &Other)
{
    const int offset = int(FFiles.size());
    FFiles.insert(FFiles.end(), Other.FFiles.begin(), Other.FFiles.end());
    for (const TOrigin &origin : Other.FOrigins)
        FOrigins.push_back(origin.File < 0 ? origin : TOrigin { origin.File + offset, origin.Line });
    FRows << Other.FRows;
}

std::optional<TSimScriptSource::TPlace> TSimScriptSource::Place(int Row) const
{
    if (Row < 1 || size_t(Row) > FOrigins.size())
        return std::nullopt;
    const TOrigin &origin = FOrigins[size_t(Row - 1)];
    if (origin.File < 0)
        return std::nullopt;
    const TFile &file = FFiles[size_t(origin.File)];
    return TPlace { file.Name, origin.Line, file.Lines.value(origin.Line - 1), file.Translated };
}

QString TSimScriptSource::ErrorText(const TScriptErrorInfo &Error, int CallerLine) const
{
    const std::optional<TPlace> place = Error.UnitName.isEmpty() ? Place(Error.Row) : std::nullopt;
    if (!place)
        return QStringLiteral("Error in Row %1, Col %2: %3 \"%4\"")
            .arg(Error.Row)
            .arg(Error.Col)
            .arg(QuotedExcerpt(Error.Message),
                QuotedExcerpt(Error.UnitName.isEmpty() ? FRows.value(Error.Row - 1) : QString()));
    QString text;
    if (!place->File.isEmpty())
        text = place->File + QStringLiteral(": ");
    text += QStringLiteral("Line %1").arg(place->Line);
    // A translated row's columns are not those of the NC line.
    if (!place->Translated)
        text += QStringLiteral(", Col %1").arg(Error.Col);
    text += QStringLiteral(" - %1 \"%2\"").arg(QuotedExcerpt(Error.Message), QuotedExcerpt(place->Text));
    if (!place->File.isEmpty() && CallerLine > 0)
        text += QStringLiteral(" (program line %1)").arg(CallerLine);
    return text;
}
