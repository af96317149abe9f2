/*
 * Builds the message for a failed conversion from the source kind's name and the target type's
 * text; positions are only stored, never checked here.
 */
#include "Script/ScriptError.h"

EScriptError::EScriptError(
    TScriptErrorKind kind, const QString &message, int row, int col, const QString &unitName)
    : Exception(message)
    , FKind(kind)
    , FRow(row)
    , FCol(col)
    , FUnitName(unitName)
{
}

EScriptConvertError::EScriptConvertError(TValueKind from, const QString &to)
    : EScriptRuntimeError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                              .arg(ValueKindName(from), to))
{
}
