#pragma once
// Routines most scripts expect (strings, numbers, conversions) and the Exception
// class. A host registers them explicitly; none of them touches files, processes
// or the system.

#include "Script/ScriptHost.h"

// The script-side exception object: its class name and message.
class TScriptException
{
public:
    TScriptException(QString className, QString message)
        : ClassName(std::move(className))
        , Message(std::move(message))
    {
    }
    QString ClassName;
    QString Message;
};

// Length, Copy, Pos, IntToStr, FloatToStr, StrToInt(Def), StrToFloat, Format, Trim,
// UpperCase, LowerCase, Abs, Sqrt, Sin, Cos, Round, Trunc, Min, Max, ... into unit.
void RegisterStandardLibrary(TScriptHostUnit &unit);

// The result of a real function of one or two finite arguments; a result that is
// not a number or infinite means an argument outside the function's domain (Sqrt(-1),
// Ln(0), ArcSin(2)), which raises a run-time error at the calling line instead of
// carrying NaN into positions.
double DomainChecked(const QString &Function, double Result, double Argument, double Second = 0);

// The class "Exception" (Create(Msg), Message, ClassName); run-time errors a script
// handler catches become objects of it.
void RegisterExceptionClass(TScriptHost &host);
