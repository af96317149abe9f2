#pragma once
// The embeddable script engine: a host (registrations), a source, a compiled
// program and its global variables. Compile and Execute report errors through
// LastError (kind, message, row, column, unit); the engine never shows anything.
//
// One thread runs a script; Halt may be called from any other thread. While a script
// runs, host routines may call back into it (CallRoutine, callbacks) but not change
// its source, compile or execute it again (a broken contract: EAssertionFailed).

#include "Script/ScriptCompiler.h"
#include "Script/ScriptError.h"
#include "Script/ScriptHost.h"

#include <atomic>
#include <memory>

struct TScriptErrorInfo {
    TScriptErrorKind Kind = TScriptErrorKind::None;
    QString Message;
    int Row = 0;
    int Col = 0;
    QString UnitName; // empty for the main script
};

class TScriptEngine
{
public:
    TScriptEngine();
    ~TScriptEngine();
    TScriptEngine(const TScriptEngine &) = delete;
    TScriptEngine &operator=(const TScriptEngine &) = delete;

    TScriptHost &Host() { return FHost; }

    // The main script. Setting it drops the compiled program.
    void SetSource(const QString &text);
    const QString &Source() const { return FSource; }
    // A script unit other scripts can name in "uses".
    void AddScriptUnit(const QString &name, const QString &text);
    // Asked for units that are neither registered nor added; false: not found.
    void SetUnitSource(TScriptUnitSource source) { FUnitSource = std::move(source); }

    bool Compile();
    bool IsCompiled() const { return FProgram != nullptr; }
    // Compiles when needed, sets the global variables to their initial values and
    // runs the main block. The globals keep their values afterwards for routine calls
    // and event handlers. Clears an earlier halt request.
    bool Execute();
    // Calls a script routine by name; initialises the globals first when no run has.
    bool CallRoutine(
        const QString &name, const std::vector<TValue> &args = {}, TValue *result = nullptr);
    bool HasRoutine(const QString &name) const;
    // A host callback running the named routine (event handlers). It raises
    // EScriptError when the routine fails, or when the engine no longer exists or
    // has a new source. Null when there is no such routine. Call it in the thread
    // that runs the engine.
    TScriptCallback Callback(const QString &routineName);

    // Stops a running script at its next statement check. Any thread.
    void Halt() { FHaltRequested.store(true, std::memory_order_relaxed); }
    // The statements a run may take unless told otherwise: generous for any script that
    // ends (some seconds), so that "while true do ;" ends with an error naming its line
    // instead of running until it is killed.
    static constexpr std::int64_t DefaultStatementLimit = 50'000'000;
    // 0: no limit. The count includes the statements of every routine called.
    void SetStatementLimit(std::int64_t limit) { FStatementLimit = limit; }
    void SetMaxCallDepth(int depth) { FMaxCallDepth = depth; }
    // The bytes the strings and arrays of all scripts may hold while a run of this engine
    // goes on, unless told otherwise: far more than a script of the program builds (a
    // form, an NC program's lines), far less than doubling a string forty times takes.
    static constexpr std::int64_t DefaultMemoryLimit = std::int64_t(256) << 20;
    // 0: no limit.
    void SetMemoryLimit(std::int64_t bytes) { FMemoryLimit = bytes; }

    const TScriptErrorInfo &LastError() const { return FLastError; }
    // The text of a row of the main script or of a unit (for error messages).
    QString SourceLine(int row, const QString &unitName = QString()) const;

private:
    TValue Run(const std::function<TValue(TScriptContext &)> &body);
    TScriptCallback MakeCallback(int routine);
    TValue RunCallback(int routine, std::uint64_t generation, const std::vector<TValue> &args);
    void InitGlobals();
    void SetError(const EScriptError &e);

    TScriptHost FHost;
    QString FSource;
    QHash<QString, QString> FUnits;
    TScriptUnitSource FUnitSource;
    std::unique_ptr<TScriptProgram> FProgram;
    std::uint64_t FGeneration = 0; // counts compiled programs; callbacks belong to one
    std::vector<TValue> FGlobals;
    bool FGlobalsReady = false;
    std::vector<TValue> FStack;
    TScriptContext *FActive = nullptr; // the context of the run in progress
    std::atomic<bool> FHaltRequested { false };
    std::int64_t FStatementLimit = DefaultStatementLimit;
    std::int64_t FMemoryLimit = DefaultMemoryLimit;
    int FMaxCallDepth = 400;
    TScriptErrorInfo FLastError;
    // Callbacks handed to the host hold a weak reference: a handler called after the
    // engine is gone fails instead of touching freed memory.
    std::shared_ptr<TScriptEngine *> FSelf = std::make_shared<TScriptEngine *>(this);
};
