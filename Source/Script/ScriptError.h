#pragma once
// Errors of the script engine. Compile and run-time errors carry the row and column
// of the script text they belong to; the engine never shows anything itself.

#include "Common/EkCommon.h"
#include "Script/ScriptValue.h"

enum class TScriptErrorKind {
    None,
    Compile, // syntax or an unknown name: the script did not start
    Runtime, // an error the script did not handle
    Halted, // stopped from outside (Halt)
    StatementLimit, // more statements executed than allowed
    MemoryLimit // more memory in strings and arrays than allowed (TScriptMemory)
};

// A compile or run-time error with its position (rows and columns count from 1).
class EScriptError : public Exception
{
public:
    EScriptError(TScriptErrorKind kind, const QString &message, int row, int col,
        const QString &unitName = QString());

    TScriptErrorKind Kind() const noexcept { return FKind; }
    int Row() const noexcept { return FRow; }
    int Col() const noexcept { return FCol; }
    // The script unit the position belongs to; empty for the main script.
    const QString &UnitName() const noexcept { return FUnitName; }

private:
    TScriptErrorKind FKind;
    int FRow;
    int FCol;
    QString FUnitName;
};

// A run-time error raised by an operation (conversion, division by zero, a bad index).
// The engine adds the position of the statement that was running.
class EScriptRuntimeError : public Exception
{
public:
    using Exception::Exception;
};

// A value that cannot be converted to the type an operation needs.
class EScriptConvertError : public EScriptRuntimeError
{
public:
    EScriptConvertError(TValueKind from, const QString &to);
};

// Internal: an exception raised by the script ("raise X"), travelling to its handler.
class EScriptRaise
{
public:
    EScriptRaise(TValue value, QString message)
        : Value(std::move(value))
        , Message(std::move(message))
    {
    }
    TValue Value;
    QString Message;
};

// Internal: the run was halted or hit the statement or memory limit. No script handler
// catches it.
class EScriptAbort
{
public:
    explicit EScriptAbort(TScriptErrorKind kind)
        : Kind(kind)
    {
    }
    TScriptErrorKind Kind;
};
