/*
 * Runs the translated program in the script engine on a freshly reset kernel and gathers what goes
 * wrong in Errors.
 */
#include "Simulation/OvSimCompilerScripted.h"

TSimCompilerScripted::TSimCompilerScripted() = default;

TSimCompilerScripted::~TSimCompilerScripted() = default;

bool TSimCompilerScripted::ExecuteCode()
{
    ClearTerminated();
    try {
        GetSimNck()->Reset();
        FScripter.SetStatementLimit(FStatementLimit);
        // A halt counts as an error unless Terminate asked for it.
        if (!FScripter.Execute() && !(Terminated() && FScripter.LastError().Kind == TScriptErrorKind::Halted))
            ScriptError(FScripter.LastError());
    } catch (const Exception &e) {
        FErrors.append(e.Message());
    }
    return FErrors.isEmpty();
}

void TSimCompilerScripted::Terminate()
{
    // The flag goes first, so that ExecuteCode already sees it when the halted engine returns.
    TSimCompilerBase::Terminate();
    FScripter.Halt();
}

void TSimCompilerScripted::SetScript(TSimScriptSource Script)
{
    FScript = std::move(Script);
    FScripter.SetSource(FScript.Text());
}

void TSimCompilerScripted::ScriptError(const TScriptErrorInfo &Error)
{
    // A compile error has no running block, so 0 is passed for it.
    const bool running = Error.Kind != TScriptErrorKind::Compile;
    FErrors.append(FScript.ErrorText(Error, running ? GetSimNck()->GetSrcLineNr() : 0));
}
