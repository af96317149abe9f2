#pragma once
// The concrete evaluation context: the variable stack completed with the expression
// language and the user's macro functions. Variable reads and macro assignments go
// to the stack, calls of functions that are not built in go to the compiled macros.
// Compiled expressions are cached per text for the life of the context.

#include "Common/OvZelvDocVariables.h"
#include "ItemTypes/EkExpressionParser.h"
#include "ItemTypes/EkFunctionParser.h"

class TSimpleVariables : public TVariables
{
public:
    explicit TSimpleVariables(QObject *AOwner = nullptr);
    ~TSimpleVariables() override;

    QStringList GetFunctions() const override;
    // Compiles the text (a compile error puts the previous text back and propagates),
    // tells the owner and invalidates the context; the same text again does nothing.
    void SetFunctions(const QStringList &Lines) override;
    // Calls a macro function or procedure without arguments; the answer is empty. A
    // failure comes out as EMacroError naming the macro and its line.
    QVariant CallMakro(const QString &AProcName) override;
    using TVariables::CallMakro;
    void SetOnMacroPoll(std::function<void()> Handler) override;

    TFunctionParser &FunctionParser() noexcept { return FFunctionParser; }

    static TValue VariantToValue(const QVariant &Value);
    static QVariant ValueToVariant(const TValue &Value);

protected:
    void DoEvaluate(const QString &Expression, QVariant &Value) override;
    // The compiled program of a text is kept under the text as written, so that its unit
    // suffixes are rewritten once, when it is compiled.
    void DoEvaluateText(const QString &Text, QVariant &Value) override;

private:
    void HandleCallFunc(
        const QString &FuncName, const std::vector<TValue> &Params, TValue &Value, bool &Found);
    void HandleGetVar(const QString &VarName, TValue &Value, bool &Found);
    void HandleSetVar(const QString &VarName, const TValue &Value, bool &Found);

    TFunctionParser FFunctionParser;
    TExpressionCache FCache;
    TExpressionParser FExpressionParser;
    // Compiled programs by the text before its unit suffixes were rewritten, valid for
    // one generation of the unit definitions.
    TExpressionCache FWrittenCache;
    quint64 FUnitsGeneration = 0;
};

class TSimpleVariablesFactory : public TEkInterfacedObject, public virtual IVariablesFactory
{
public:
    TVariables *CreateVariables(QObject *AOwner) override { return new TSimpleVariables(AOwner); }
};

// Installs the factory of simple contexts unless one is installed (start-up).
void InstallSimpleVariablesFactory();
