#pragma once
// What failed to evaluate in a document: the item parameters whose expression gave no
// value (a deleted variable, a syntax error, a text where a number belongs) and the
// variables whose expression failed. The structure tree marks such items; generation
// leaves them out and names them, so that a value kept from before is never cut.

#include <QString>
#include <QStringList>

#include <functional>

class TChangingObject;
class TItemBase;
class TVariableList;

// The expression of the first parameter of the item (its own, not those of the items
// below it) whose last evaluation failed; empty when none failed.
QString FailedExpression(const TChangingObject &Item);
// The same after evaluating each of those parameters now (a loop's pass has just
// invalidated its items' values): what generation asks before it machines an item.
QString FailingExpression(TChangingObject &Item);

// Why the variable Name = Expression gave no value, in the program's language, from the
// error its evaluation left: one that refers to itself, a circular reference, a name
// or function defined nowhere; any other error as it stands.
QString VariableFailureText(const QString &Name, const QString &Expression, const QString &Error);

// Whether a failure is told: the failed expression and, for a variable, its error.
using TFailureFilter = std::function<bool(const QString &Expression, const QString &Error)>;

// One line per item below Root (Root too) with a failed parameter and per variable of
// the lists whose evaluation failed, in tree and list order; with a filter only those it
// lets through.
QStringList FailedEvaluations(TItemBase &Root, const QList<TVariableList *> &Lists,
    const TFailureFilter &Told = {});
// The lines of the variables alone: generation names the items it leaves out for such
// a value itself.
QStringList FailedVariables(const QList<TVariableList *> &Lists, const TFailureFilter &Told = {});

// Which failures of a document evaluated with its own variables only are told: those
// of the macro functions, which are not compiled there, are not (see below).
TFailureFilter OwnEvaluationFilter(TItemBase &Item);

// The failures of a document evaluated with its own variables only and without making
// names it defines nowhere (a deleted variable's users fail, and generation leaves them
// out): the rule of the command-line tools, which name what failed as the editor
// does. Macro functions are not compiled there, so the values of the variables calling
// them, and of the expressions reading those variables, are the stored ones by design
// and not told.
QStringList OwnEvaluationFailures(TItemBase &Item);
// The lines of its variables alone, by the same rule.
QStringList OwnVariableFailures(TItemBase &Item);
