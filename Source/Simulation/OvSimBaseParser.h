#pragma once
// Translates an NC program into the text of a script, one script line per NC line:
// the driver around a grammar run that frames the lines and collects the first error.
// A descendant supplies the grammar and turns reductions into script pieces.
//
// The grammar layer's headers stay out of this header: its value type shares its name
// with the script engine's, and the compilers include both.

#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

struct TGrammar;
struct TParseToken;
class TSimReductionAdapter;

class TSimBaseParser
{
public:
    explicit TSimBaseParser(const TGrammar &Grammar);
    virtual ~TSimBaseParser();
    TSimBaseParser(const TSimBaseParser &) = delete;
    TSimBaseParser &operator=(const TSimBaseParser &) = delete;

    // Translates Program into SimData (cleared first); Errors is cleared first and then
    // holds the first lexical or syntax error, SimData the lines translated before it.
    // The lines are joined with CR LF, so a line must not hold a line break of its own.
    void Parse(const QStringList &Program, QStringList &SimData);
    // Reads the file (its byte-order mark, else Windows-1252) and splits it at CR LF,
    // LF or CR; a missing file changes nothing.
    void ParseFile(const QString &FileName, QStringList &SimData);

    // Ends a running parse quietly before its next step; safe from another thread.
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    const QStringList &Errors() const { return FErrors; }
    int SrcLineNr() const { return FSrcLineNr; }

    virtual QString GetGrammarName() const = 0;

protected:
    // Translates one reduced rule: appends pieces, starts lines.
    virtual void HandleReduction(int Rule, const TParseToken *Tokens, int Count) = 0;
    // A parse starts: a descendant forgets what it gathered for a line of the last one.
    virtual void ParseStarted() { }
    // The text of a terminal in the script; the base answers it unchanged.
    virtual QString TerminalText(int Symbol, const QString &Text) const;
    // A terminal's text through TerminalText, or a nonterminal's: its terminals' texts
    // through JoinTerminals. A nonterminal carries only the span of the program text it
    // covers, and its text is made from that span when a translation asks for it.
    QString TokenText(const TParseToken &Token) const;
    // One terminal of a nonterminal's span: its symbol, its text as written and whether
    // blanks or a comment stood before it.
    struct TTerminal {
        int Symbol = 0;
        QString Text;
        bool Spaced = false;
    };
    // The text of a run of terminals: each through TerminalText, joined without separator
    // except for a blank where the program had one between two that would otherwise run
    // together into one word (R2 DIV 3 stays three words, R2 one).
    virtual QString JoinTerminals(const std::vector<TTerminal> &Terminals) const;
    // Appends a blank and Piece to the current script line; an empty piece is skipped.
    void AppendPiece(const QString &Piece);
    // Starts the script line of NC line LineNr, flushing the current one.
    void StartLine(int LineNr);
    void SetNeedsExecute() { FNeedsExecute = true; }
    // Appends Piece to the current line after the kernel step that ends it (a subprogram
    // call runs after the block's own words).
    void AppendAfterBlock(const QString &Piece);

private:
    friend class TSimReductionAdapter;
    qint64 Reduce(int Rule, const TParseToken *Tokens, int Count);

    const TGrammar &FGrammar;
    QString FCurrentLine;
    QStringList FErrors;
    QString FText;
    bool FNeedsExecute = false;
    QStringList FAfterBlock;
    QStringList *FParsed = nullptr;
    int FSrcLineNr = 0;
    std::atomic<bool> FTerminated { false };
    std::unique_ptr<TSimReductionAdapter> FAdapter;
};
