#pragma once
// The translation of the Sinumerik dialect of DIN 66025 into script statements: address
// words and assignments become assignments followed by one kernel step (Execute) per
// line, frame keywords and subroutine calls become calls, omitted arguments Unassigned.
// As on the control, R0 to R99 are the R parameters (R[n]) and Ln calls the subprogram
// named Ln after the block's own words, P times when the block holds a P (1 to 9999).

#include "Simulation/OvSimBaseParser.h"

class TSinumerikDINParser : public TSimBaseParser
{
public:
    TSinumerikDINParser();

    QString GetGrammarName() const override;

protected:
    void HandleReduction(int Rule, const TParseToken *Tokens, int Count) override;
    void ParseStarted() override;
    // Hex literals become "$" and the digits upper-cased, strings single-quoted with
    // inner quotes doubled, reals the script's form (1.5EX2 1.5E2, 5. 5.0, .5 0.5);
    // every other terminal stays as written.
    QString TerminalText(int Symbol, const QString &Text) const override;
    // R followed by a number is the R parameter of that number; the angle functions SIN,
    // COS, TAN, ASIN, ACOS and ATAN2 call the script's functions in degrees of the same
    // name with SimDegreeFunctionPrefix before it.
    QString JoinTerminals(const std::vector<TTerminal> &Terminals) const override;

public:
    // The subprograms Ln the last parse called, in the order of their first call, each
    // with the NC line of that call.
    struct TSubprogramCall {
        QString Name;
        int Line = 0;
    };
    const std::vector<TSubprogramCall> &SubprogramCalls() const { return FCalls; }

private:
    // The subprogram call of the line and its pass count, both as written.
    void AppendSubprogramCall();
    QString FSubprogram;
    QString FPasses;
    std::vector<TSubprogramCall> FCalls;
};

inline const QString SimDegreeFunctionPrefix = QStringLiteral("Nc");

// The argument text of a call: the parameter list with its parentheses, every omitted
// argument made Unassigned ("(1,,3)" gives "1,Unassigned,3", "()" gives "Unassigned").
QString SimCallArguments(const QString &ParameterList);
