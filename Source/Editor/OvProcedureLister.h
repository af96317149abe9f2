#pragma once
// Lists the procedures of a macro file that a palette button can call: every procedure
// (not function) declared without parameters, with an empty pair of parentheses or
// with no parameter list at all.

#include "Parser/EkParserBase.h"

#include <QStringList>

class TProcedureLister : public TParserBase
{
public:
    TProcedureLister();

    // Parses the text of a macro file (EParseError on a syntax error) and answers the
    // callable procedures in file order.
    QStringList List(const QString &Text);

    qint64 Reduce(int Rule, const TParseToken *Tokens, int Count) override;

private:
    QStringList FNames;
};
