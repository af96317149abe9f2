#include "ZelvDoc/OvFailedEvaluations.h"

#include "Common/OvBaseObjects.h"
#include "Common/OvZelvDocVariables.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace
{

void CollectFailedItems(TItemBase &Item, QStringList &Lines, const TFailureFilter &Told)
{
    const QString expression = FailedExpression(Item);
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

QStringList FailedEvaluations(TItemBase &Root, const QList<TVariableList *> &Lists, const TFailureFilter &Told)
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
                             .arg(variable->Name(), variable->EvaluationError());
        }
    }
    CollectFailedItems(Root, lines, Told);
    return lines;
}

QStringList OwnEvaluationFailures(TItemBase &Item)
{
    // A macro function not compiled answers "function "NAME" not found".
    static const QString noFunction = QStringLiteral("function \"");
    QList<TVariableList *> variables;
    QStringList byMacro;
    if (auto *group = dynamic_cast<TItemGruppe *>(&Item)) {
        TVariableList &list = group->ParamVariables();
        variables << &list;
        for (int i = 0; i < list.Count(); ++i) {
            TVariable *v = list.Variable(i);
            (void)v->Value(); // evaluated when it was not yet
            if (v->EvaluationError().startsWith(noFunction))
                byMacro << v->Name();
        }
    }
    return FailedEvaluations(Item, variables, [&byMacro](const QString &Expression, const QString &Error) {
        if (Error.startsWith(noFunction))
            return false;
        for (const QString &name : byMacro)
            if (Expression.contains(QRegularExpression(
                    QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)),
                    QRegularExpression::CaseInsensitiveOption)))
                return false;
        return true;
    });
}
