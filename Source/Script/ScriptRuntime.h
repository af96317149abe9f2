#pragma once
// The compiled form of a script and the state of a run. The compiler turns the
// syntax tree into a tree of executable nodes ("closures"): every name is already
// resolved to a slot, a host entry or a routine, so a run does no name lookups
// except for members of objects, whose class is known only at run time.

#include "Script/ScriptError.h"
#include "Script/ScriptHost.h"

#include <atomic>
#include <memory>
#include <vector>

class TStmtNode;
class TScriptContext;

// How a statement ended: normally, or leaving its loop or routine.
enum class TFlow : std::uint8_t { Normal, Break, Continue, Exit };

class TExprNode
{
public:
    TExprNode(int row, int col)
        : Row(row)
        , Col(col)
    {
    }
    virtual ~TExprNode() = default;
    virtual TValue Eval(TScriptContext &ctx) const = 0;
    // The variable this expression names (var parameters, assignments); null when it
    // names none.
    virtual TValue *Address(TScriptContext &) const { return nullptr; }

    int Row;
    int Col;
};
using TExprPtr = std::unique_ptr<TExprNode>;

class TStmtNode
{
public:
    TStmtNode(int row, int col, int source)
        : Row(row)
        , Col(col)
        , Source(source)
    {
    }
    virtual ~TStmtNode() = default;
    virtual TFlow Exec(TScriptContext &ctx) const = 0;

    int Row;
    int Col;
    int Source; // 0: the main script, else a script unit (index into TScriptProgram::Sources)
};
using TStmtPtr = std::unique_ptr<TStmtNode>;

// A compiled script routine. Frame layout: parameters, then locals, then the result.
struct TRoutine {
    QString Name;
    int Row = 0;
    int Col = 0;
    int Source = 0;
    int ParamCount = 0;
    int MinArgs = 0;
    std::vector<bool> ByRef;
    std::vector<TValue> Defaults; // default values of the trailing parameters (by position)
    std::vector<TValue> FrameInit; // initial values of the locals and result (typed defaults)
    int FrameSize = 0;
    int ResultSlot = -1; // -1: a procedure
    bool IsFunction = false;
    bool Defined = false; // false for a forward declaration without a body yet
    TStmtPtr Body;
};

// The classes of one compiled program. Objects keep the set alive, so a class stays
// valid as long as an object of it exists, also after the script was compiled anew.
using TScriptClassSet = std::vector<std::unique_ptr<TScriptClass>>;

struct TScriptProgram {
    QStringList Sources; // unit names by source index ("" = main)
    std::shared_ptr<TScriptClassSet> Classes = std::make_shared<TScriptClassSet>();
    std::vector<std::unique_ptr<TRoutine>> Routines;
    QHash<QString, int> RoutineIndex; // lower-case name -> index
    std::vector<TValue> GlobalInit; // initial global values (typed defaults)
    std::vector<TStmtPtr> InitCode; // constants, initialised variables, unit blocks
    TStmtPtr Main;
};

// The state of one run (or one call into a compiled script).
class TScriptContext
{
public:
    TScriptContext(const TScriptProgram &program, TScriptHost &host, TValue *globals,
        TValue *stackBegin, TValue *stackEnd)
        : Program(program)
        , Host(host)
        , Globals(globals)
        , StackTop(stackBegin)
        , StackEnd(stackEnd)
    {
    }

    // Counts one statement; every 1024 statements (and at the limit) looks at the
    // halt request and the statement limit.
    void Tick(const TStmtNode *stmt)
    {
        Current = stmt;
        if (--Budget < 0)
            Refill();
    }
    void Refill();

    const TScriptProgram &Program;
    TScriptHost &Host;
    TValue *Globals;
    TValue *Frame = nullptr;
    TValue *StackTop;
    TValue *StackEnd;
    int Depth = 0;
    int MaxDepth = 1000;
    const TStmtNode *Current = nullptr;
    const std::atomic<bool> *HaltRequested = nullptr;
    std::int64_t Limit = 0; // 0: no statement limit
    std::int64_t Used = 0;
    std::int64_t Granted = 0;
    std::int64_t Budget = 0;
    // Exceptions being handled, innermost last ("raise;" re-raises the last).
    std::vector<const EScriptRaise *> Handling;
    // Makes the host callback that runs a script routine (event properties).
    std::function<TScriptCallback(int routine)> MakeCallback;
};

// Runs a list of statements, counting each.
inline TFlow ExecList(TScriptContext &ctx, const std::vector<TStmtPtr> &list)
{
    for (const TStmtPtr &s : list) {
        ctx.Tick(s.get());
        const TFlow flow = s->Exec(ctx);
        if (flow != TFlow::Normal)
            return flow;
    }
    return TFlow::Normal;
}
