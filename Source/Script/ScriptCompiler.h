#pragma once
// Turns syntax trees into a TScriptProgram: resolves every name at compile time to a
// frame slot, a global slot, a script routine or a host entry, checks argument
// counts of known routines and folds constant expressions.

#include "Script/ScriptAst.h"
#include "Script/ScriptRuntime.h"

#include <functional>
#include <memory>

// Supplies the text of a script unit named in "uses"; false when there is none.
using TScriptUnitSource = std::function<bool(const QString &name, QString &text)>;

class TScriptCompiler
{
public:
    TScriptCompiler(TScriptHost &host, TScriptUnitSource unitSource);
    ~TScriptCompiler();

    // Compiles the main script and the script units it uses. Raises EScriptError
    // (compile kind) with row, column and the unit the position belongs to.
    std::unique_ptr<TScriptProgram> Compile(const QString &text);

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
};
