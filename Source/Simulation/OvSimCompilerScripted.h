#pragma once
// A compiler that runs its program as a script in the project's script engine. The NC
// text is outside input: the script reaches only the routines the compiler registers,
// and a run ends with an error after StatementLimit statements, so that a looping
// program or cycle cannot hold the worker.

#include "Script/ScriptEngine.h"
#include "Simulation/OvSimCompilerBase.h"
#include "Simulation/OvSimScriptSource.h"

class TSimCompilerScripted : public TSimCompilerBase
{
public:
    // Generous for 10,000 NC lines that each call a cycle of a few hundred statements.
    static constexpr std::int64_t DefaultStatementLimit = TScriptEngine::DefaultStatementLimit;

    TSimCompilerScripted();
    ~TSimCompilerScripted() override;

    // Resets the kernel and runs the script; true when Errors stays empty.
    bool ExecuteCode() override;
    void Terminate() override;

    std::int64_t StatementLimit() const { return FStatementLimit; }
    void SetStatementLimit(std::int64_t Value) { FStatementLimit = Value; }

    TScriptEngine &Scripter() { return FScripter; }
    // The script the engine runs, with the places its rows were made from.
    const TSimScriptSource &Script() const { return FScript; }
    void SetScript(TSimScriptSource Script);

protected:
    // The error at the line of the NC program, subprogram or definition file its row was
    // made from (TSimScriptSource::ErrorText); a run-time error outside the NC program
    // also names the program's block that was running.
    virtual void ScriptError(const TScriptErrorInfo &Error);

private:
    TScriptEngine FScripter;
    TSimScriptSource FScript;
    std::int64_t FStatementLimit = DefaultStatementLimit;
};
