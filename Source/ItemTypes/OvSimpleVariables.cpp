#include "ItemTypes/OvSimpleVariables.h"

TSimpleVariables::TSimpleVariables(QObject *AOwner)
    : TVariables(AOwner)
    , FExpressionParser(&FCache)
{
    FFunctionParser.SetOnGetVar([this](TParserBase &, const QString &Name, TValue &Value,
                                    bool &Found) { HandleGetVar(Name, Value, Found); });
    FFunctionParser.SetOnSetVar([this](TParserBase &, const QString &Name, const TValue &Value,
                                    bool &Found) { HandleSetVar(Name, Value, Found); });
    const auto Call
        = [this](TParserBase &, const QString &Name, const std::vector<TValue> &Params,
              TValue &Value, bool &Found) { HandleCallFunc(Name, Params, Value, Found); };
    FFunctionParser.SetOnCallFunc(Call);
    FExpressionParser.SetOnCallFunc(Call);
    FExpressionParser.SetOnGetVar([this](TParserBase &, const QString &Name, TValue &Value,
                                      bool &Found) { HandleGetVar(Name, Value, Found); });
}

TSimpleVariables::~TSimpleVariables() = default;

TValue TSimpleVariables::VariantToValue(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::UnknownType:
        return TValue();
    case QMetaType::Bool:
        return TValue::FromBoolean(Value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return TValue::FromInteger(Value.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return TValue::FromInt64(Value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return TValue::FromFloat(Value.toDouble());
    default:
        return TValue::FromString(Value.toString());
    }
}

QVariant TSimpleVariables::ValueToVariant(const TValue &Value)
{
    switch (Value.Kind()) {
    case TValueKind::Empty:
        return QVariant();
    case TValueKind::Integer:
        return QVariant(int(Value.Integer()));
    case TValueKind::Int64:
        return QVariant(qlonglong(Value.Int64()));
    case TValueKind::Float:
        return QVariant(double(Value.Float()));
    case TValueKind::Boolean:
        return QVariant(Value.Boolean());
    case TValueKind::String:
        return QVariant(Value.String());
    }
    return QVariant();
}

void TSimpleVariables::DoEvaluate(const QString &Expression, QVariant &Value)
{
    // The parser keeps no state of its own during an evaluation, so evaluations that
    // nest through variables and macros can share it.
    const TCompiledExpressionPtr Program = FExpressionParser.Compile(Expression);
    Value = ValueToVariant(FExpressionParser.Evaluate(*Program));
}

void TSimpleVariables::DoEvaluateText(const QString &Text, QVariant &Value)
{
    if (FUnitsGeneration != UnitDefinitionsGeneration()) {
        FWrittenCache.Clear();
        FUnitsGeneration = UnitDefinitionsGeneration();
    }
    TCompiledExpressionPtr Program = FWrittenCache.Find(Text);
    if (!Program) {
        // A text that does not compile raises here every time, as DoEvaluate does.
        Program = FExpressionParser.Compile(RewriteUnitSuffixes(Text));
        FWrittenCache.Insert(Text, Program);
    }
    Value = ValueToVariant(FExpressionParser.Evaluate(*Program));
}

void TSimpleVariables::HandleCallFunc(
    const QString &FuncName, const std::vector<TValue> &Params, TValue &Value, bool &Found)
{
    Found = FFunctionParser.Call(FuncName, Params, Value);
}

void TSimpleVariables::HandleGetVar(const QString &VarName, TValue &Value, bool &Found)
{
    // A parameterless macro function reads like a variable.
    HandleCallFunc(VarName, {}, Value, Found);
    if (Found)
        return;
    try {
        Value = VariantToValue(GetVariableValue(VarName));
        Found = true;
    } catch (const EVariableNotFound &) {
        Found = false;
    }
}

void TSimpleVariables::HandleSetVar(const QString &VarName, const TValue &Value, bool &Found)
{
    try {
        SetVariableValue(VarName, ValueToVariant(Value));
        Found = true;
    } catch (const EVariableNotFound &) {
        Found = false;
    }
}

QStringList TSimpleVariables::GetFunctions() const
{
    return FFunctionParser.Source();
}

void TSimpleVariables::SetFunctions(const QStringList &Lines)
{
    if (Lines == FFunctionParser.Source())
        return;
    FFunctionParser.SetSource(Lines);
    if (auto *Listener = dynamic_cast<IFunctionsChangeListener *>(parent()))
        Listener->FunctionsChanged(this);
    Invalidate();
}

QVariant TSimpleVariables::CallMakro(const QString &AProcName)
{
    FFunctionParser.RunMacro(AProcName);
    return QVariant();
}

void TSimpleVariables::SetOnMacroPoll(std::function<void()> Handler)
{
    FFunctionParser.SetOnLoopPoll(std::move(Handler));
}

void InstallSimpleVariablesFactory()
{
    if (!VariablesFactory())
        SetVariablesFactory(std::make_shared<TSimpleVariablesFactory>());
}
