#include "Common/OvQuotedText.h"

QString QuotedExcerpt(const QString &Text)
{
    if (Text.size() <= cMaxQuotedChars)
        return Text;
    qsizetype end = cMaxQuotedChars;
    // A surrogate pair is not cut in two.
    if (Text.at(end - 1).isHighSurrogate())
        --end;
    return Text.left(end) + QStringLiteral("...");
}
