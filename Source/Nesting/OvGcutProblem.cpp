/*
 * Turns the text of a cutting problem into a TGcutProblem, one whole number at a time. A tokenizer
 * walks the bytes once and counts lines, while the parser asks it for the numbers in their fixed
 * order, checks each range and stops at the first error. The caller's Problem is assigned only
 * after the whole text has passed, so a failed parse leaves it as it was.
 */
#include "OvGcutProblem.h"
#include "Common/OvFileRead.h"

#include <QFile>

#include <charconv>

namespace
{

// Keeps bare pointers into the given byte array, which must outlive the tokenizer and stay
// unchanged.
class TGcutTokens
{
public:
    explicit TGcutTokens(const QByteArray &Text)
        : FPos(Text.constData())
        , FEnd(Text.constData() + Text.size())
    {
    }

    // The next number; false at the end of the text or on anything that is not a whole
    // number (Bad then tells which).
    bool Next(qint64 &Value, bool &Bad)
    {
        Bad = false;
        while (FPos < FEnd && (*FPos == ' ' || *FPos == '\t' || *FPos == '\r' || *FPos == '\n')) {
            if (*FPos == '\n')
                ++FLine;
            ++FPos;
        }
        if (FPos == FEnd)
            return false; // an error at the end names the line of the last number
        FTokenLine = FLine;
        const char *start = FPos;
        // std::from_chars takes a leading minus but no plus, so the plus is stepped over by hand.
        if (*FPos == '+')
            ++FPos;
        const auto [ptr, ec] = std::from_chars(FPos, FEnd, Value);
        // from_chars stops at the first character it cannot use: "12.5" would yield 12 with no
        // error. Requiring white space or the end behind the number rejects it.
        const bool endsWell = ptr == FEnd || *ptr == ' ' || *ptr == '\t' || *ptr == '\r' || *ptr == '\n';
        if (ec != std::errc() || !endsWell) {
            FPos = start;
            Bad = true;
            return false;
        }
        FPos = ptr;
        return true;
    }

    int Line() const { return FTokenLine; }

private:
    const char *FPos;
    const char *FEnd;
    int FLine = 1;
    int FTokenLine = 1;
};

} // namespace

bool ParseGcutProblem(
    const QByteArray &Text, const QString &FileName, TGcutProblem &Problem, QString &Error)
{
    TGcutTokens tokens(Text);
    const auto fail = [&](const QString &Reason) {
        Error = QStringLiteral("%1:%2: %3").arg(FileName).arg(tokens.Line()).arg(Reason);
        return false;
    };
    const auto read = [&](qint64 &Value, const char *What, qint64 Min, qint64 Max) {
        bool bad = false;
        if (!tokens.Next(Value, bad))
            return fail(bad ? QStringLiteral("%1 is not a whole number").arg(QLatin1String(What))
                            : QStringLiteral("the file ends before the %1").arg(QLatin1String(What)));
        if (Value < Min || Value > Max)
            return fail(QStringLiteral("%1 %2 is outside %3 to %4")
                            .arg(QLatin1String(What))
                            .arg(Value)
                            .arg(Min)
                            .arg(Max));
        return true;
    };
    TGcutProblem problem;
    qint64 count = 0;
    if (!read(count, "piece count", 1, 100000) || !read(problem.Length, "sheet length", 1, GcutMaxSheetSide)
        || !read(problem.Width, "sheet width", 1, GcutMaxSheetSide))
        return false;
    // The count has passed its limit of 100000 by now, so a wrong number in the file cannot ask
    // for a huge block.
    problem.Pieces.reserve(static_cast<size_t>(count));
    for (qint64 p = 0; p < count; ++p) {
        TGuillotinePiece piece;
        if (!read(piece.Length, "piece length", 1, GcutMaxSheetSide)
            || !read(piece.Width, "piece width", 1, GcutMaxSheetSide)
            || !read(piece.Value, "piece value", 0, qint64(1) << 40))
            return false;
        problem.Pieces.push_back(piece);
    }
    qint64 extra = 0;
    bool bad = false;
    // Only a clean end gives false with bad unset; one more number and a stray word both fail
    // here.
    if (tokens.Next(extra, bad) || bad)
        return fail(QStringLiteral("text after the last piece"));
    Problem = std::move(problem);
    return true;
}

bool ReadGcutProblem(const QString &FileName, TGcutProblem &Problem, QString &Error)
{
    QByteArray bytes;
    Error = ReadFileContent(FileName, cMaxDataFileSize, bytes);
    if (!Error.isEmpty())
        return false;
    return ParseGcutProblem(bytes, FileName, Problem, Error);
}
