/*
 * Finds expressions that gave no value, in an item tree and in lists of variables, and turns each
 * into one line of text for the user. The tree walk reads only the failure flags that the last
 * evaluation left on the items' parameters, while the variables are evaluated on the way.
 * FailedEvaluations joins both, the variables' lines first. One filter serves both paths: it gets
 * an empty error for a parameter and the error text for a variable. OwnEvaluationFilter builds
 * such a filter from an item's own variables, and the two functions at the end apply it.
 */
#include "ZelvDoc/OvFailedEvaluations.h"

#include "Common/OvBaseObjects.h"
#include "Common/OvZelvDocVariables.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace
{

// Walks the tree depth first, so an item's line stands before those of its children.
// FailedExpression returns a single expression, hence at most one line per item.
void CollectFailedItems(TItemBase &Item, QStringList &Lines, const TFailureFilter &Told)
{
    const QString expression = FailedExpression(Item);
    // A parameter keeps a failure flag but passes no error text, so the filter can judge it by its
    // expression alone. Without a filter each failure found is told.
    if (!expression.isEmpty() && (!Told || Told(expression, QString())))
        Lines << QCoreApplication::translate("TFailedEvaluations", "%1: Ausdruck \"%2\" nicht auswertbar")
                     .arg(Item.GetCaption(), expression);
    // The board's own sizes ("L" as its length) are the panel's, which is no child.
    if (auto *board = dynamic_cast<TItemPlatte *>(&Item); board && board->Panel())
        CollectFailedItems(*board->Panel(), Lines, Told);
    if (auto *list = dynamic_cast<IItemList *>(&Item))
        for (int i = 0; i < list->GetCount(); ++i)
            if (TItemBase *child = list->GetItems(i))
                CollectFailedItems(*child, Lines, Told);
}

} // namespace

// Reads flags and evaluates nothing, which is why it can take a const item. It also goes into
// values made of other values, so a failed coordinate inside a point is found.
QString FailedExpression(const TChangingObject &Item)
{
    for (const TChangingObject *member : Item.EvaluateList()) {
        // The items below have their own parameters and their own rows.
        if (!member || dynamic_cast<const TItemBase *>(member))
            continue;
        if (const auto *parameter = dynamic_cast<const TExpBase *>(member); parameter && parameter->EvaluationFailed())
            return parameter->Expression();
        if (QString inner = FailedExpression(*member); !inner.isEmpty())
            return inner;
    }
    return QString();
}

// Needs a non-const item because it evaluates as it goes, and it stops at the first failure:
// parameters after that one are not evaluated by this call.
QString FailingExpression(TChangingObject &Item)
{
    for (TChangingObject *member : Item.EvaluateList()) {
        if (!member || dynamic_cast<TItemBase *>(member))
            continue;
        if (auto *parameter = dynamic_cast<TExpBase *>(member)) {
            // Without an expression there is nothing to evaluate.
            if (!parameter->HasExpression())
                continue;
            (void)parameter->ValueAsString();
            // The flag is valid only after the ValueAsString call above, which is made for this
            // effect alone; its text is thrown away.
            if (parameter->EvaluationFailed())
                return parameter->Expression();
            continue;
        }
        if (QString inner = FailingExpression(*member); !inner.isEmpty())
            return inner;
    }
    return QString();
}

// Recognises the error by its wording, so the patterns must match the evaluator's messages
// exactly. With Name "B" and the error variable "b" not found, the name read is "b", equal to Name
// but for case, and the text says that B refers to itself.
QString VariableFailureText(const QString &Name, const QString &Expression, const QString &Error)
{
    // The dot also matches line breaks here, so an expression of several lines is still captured
    // whole.
    static const QRegularExpression circular(QStringLiteral("^Circular Variable Reference: (.*) = \"(.*)\"$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression notFound(
        QStringLiteral("^variable \"(.*)\" not found$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression noFunction(
        QStringLiteral("^function \"(.*)\" not found$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch c = circular.match(Error);
    const QRegularExpressionMatch n = notFound.match(Error);
    // A variable reading its own name finds no other of that name (the lists below it
    // have none) or itself while it is being evaluated: it refers to itself.
    const QString read = c.hasMatch() ? c.captured(1) : n.hasMatch() ? n.captured(1) : QString();
    // Has to come before the two tests below: a self-reference arrives as one of their errors and
    // would get their more general text.
    if (!read.isEmpty() && read.trimmed().compare(Name.trimmed(), Qt::CaseInsensitive) == 0)
        return QCoreApplication::translate("TFailedEvaluations", "bezieht sich auf sich selbst (%1 = %2)")
            .arg(Name, Expression);
    if (c.hasMatch())
        return QCoreApplication::translate("TFailedEvaluations", "Zirkelbezug über %1 = \"%2\"")
            .arg(c.captured(1), c.captured(2));
    if (n.hasMatch())
        return QCoreApplication::translate("TFailedEvaluations", "Variable \"%1\" ist nirgends festgelegt").arg(n.captured(1));
    static const QRegularExpression deep(QStringLiteral("^Variables nested deeper than ([0-9]+) levels$"));
    if (const QRegularExpressionMatch d = deep.match(Error); d.hasMatch())
        return QCoreApplication::translate("TFailedEvaluations", "Variablen tiefer als %1 Ebenen verschachtelt")
            .arg(d.captured(1));
    if (const QRegularExpressionMatch f = noFunction.match(Error); f.hasMatch())
        return QCoreApplication::translate("TFailedEvaluations", "Funktion \"%1\" ist nirgends festgelegt").arg(f.captured(1));
    // An error that no pattern knows is passed on untranslated rather than lost.
    return Error;
}

QStringList FailedEvaluations(TItemBase &Root, const QList<TVariableList *> &Lists, const TFailureFilter &Told)
{
    QStringList lines = FailedVariables(Lists, Told);
    CollectFailedItems(Root, lines, Told);
    return lines;
}

// Each variable is asked for its value first, since its error text says nothing before it was
// evaluated. Null lists are skipped, and an empty error counts as success.
QStringList FailedVariables(const QList<TVariableList *> &Lists, const TFailureFilter &Told)
{
    QStringList lines;
    for (TVariableList *list : Lists) {
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            TVariable *variable = list->Variable(i);
            variable->Value(); // evaluated when it was not yet
            if (!variable->EvaluationError().isEmpty()
                && (!Told || Told(variable->Expression(), variable->EvaluationError())))
                lines << QCoreApplication::translate("TFailedEvaluations", "Variable %1: %2")
                             .arg(variable->Name(),
                                 VariableFailureText(
                                     variable->Name(), variable->Expression(), variable->EvaluationError()));
        }
    }
    return lines;
}

// Works in two steps: it notes the variables that failed on an unknown function, then returns a
// filter that rejects those failures and the expressions that read those variables.
TFailureFilter OwnEvaluationFilter(TItemBase &Item)
{
    // A macro function not compiled answers "function "NAME" not found".
    static const QString noFunction = QStringLiteral("function \"");
    QStringList byMacro;
    if (auto *group = dynamic_cast<TItemGruppe *>(&Item)) {
        TVariableList &list = group->ParamVariables();
        for (int i = 0; i < list.Count(); ++i) {
            TVariable *v = list.Variable(i);
            (void)v->Value(); // evaluated when it was not yet
            if (v->EvaluationError().startsWith(noFunction))
                byMacro << v->Name();
        }
    }
    // The names are captured by value, so the filter may outlive Item but does not see later
    // changes to its variables.
    return [byMacro](const QString &Expression, const QString &Error) {
        if (Error.startsWith(noFunction))
            return false;
        // Whole words only: if V failed on a macro function, "v*2" is rejected, while "V2*2" still
        // passes.
        for (const QString &name : byMacro)
            if (Expression.contains(QRegularExpression(
                    QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)),
                    QRegularExpression::CaseInsensitiveOption)))
                return false;
        return true;
    };
}

// An item that is no group has no variables to list, so only the parameters of its tree are told.
QStringList OwnEvaluationFailures(TItemBase &Item)
{
    QList<TVariableList *> variables;
    if (auto *group = dynamic_cast<TItemGruppe *>(&Item))
        variables << &group->ParamVariables();
    return FailedEvaluations(Item, variables, OwnEvaluationFilter(Item));
}

// For an item that is no group the result is empty.
QStringList OwnVariableFailures(TItemBase &Item)
{
    QList<TVariableList *> variables;
    if (auto *group = dynamic_cast<TItemGruppe *>(&Item))
        variables << &group->ParamVariables();
    return FailedVariables(variables, OwnEvaluationFilter(Item));
}
