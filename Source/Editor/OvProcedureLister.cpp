#include "Editor/OvProcedureLister.h"

#include "Parser/EkGrammars.h"

namespace
{

// The rule numbers of the "Functions" grammar this lister reads.
enum TProcedureListerRule : int {
    plrProcedure = 4, // "PROCEDURE" Identifier OptFormalParms ";" CallBody ";"
    plrParmList = 6, // "(" FormalParmList ")"
};

} // namespace

TProcedureLister::TProcedureLister()
    : TParserBase(FunctionsGrammar)
{
}

QStringList TProcedureLister::List(const QString &Text)
{
    FNames.clear();
    Parse(Text);
    return FNames;
}

qint64 TProcedureLister::Reduce(int Rule, const TParseToken *Tokens, int Count)
{
    // The parameter part answers 1 when it declares parameters, 0 otherwise.
    if (Rule == plrParmList)
        return 1;
    if (Rule == plrProcedure && Count >= 3 && Tokens[2].Data == 0)
        FNames.append(TokenText(Tokens[1]));
    return 0;
}
