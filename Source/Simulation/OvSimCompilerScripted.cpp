#include "Simulation/OvSimCompilerScripted.h"

TSimCompilerScripted::TSimCompilerScripted() = default;

TSimCompilerScripted::~TSimCompilerScripted() = default;

bool TSimCompilerScripted::ExecuteCode()
{
    ClearTerminated();
    try {
        GetSimNck()->Reset();
        FScripter.SetStatementLimit(FStatementLimit);
        if (!FScripter.Execute() && !(Terminated() && FScripter.LastError().Kind == TScriptErrorKind::Halted))
            ScriptError(FScripter.LastError());
    } catch (const Exception &e) {
        FErrors.append(e.Message());
    }
    return FErrors.isEmpty();
}

void TSimCompilerScripted::Terminate()
{
    TSimCompilerBase::Terminate();
    FScripter.Halt();
}

void TSimCompilerScripted::ScriptError(const TScriptErrorInfo &Error)
{
    FErrors.append(QStringLiteral("Error in Row %1, Col %2: %3 \"%4\"")
                       .arg(Error.Row)
                       .arg(Error.Col)
                       .arg(Error.Message, FScripter.SourceLine(Error.Row, Error.UnitName)));
}
