#pragma once
// Text from a file quoted in a message: a line of megabytes must not become a message of
// megabytes (written to a terminal, a log or a dialog).

#include <QString>

// The most characters of a quoted text a message shows.
inline constexpr qsizetype cMaxQuotedChars = 100;

// Text itself, or its first cMaxQuotedChars characters followed by "..." when it is longer.
QString QuotedExcerpt(const QString &Text);
