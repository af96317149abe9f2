#include "ZelvDoc/OvOwnEvaluation.h"

#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"
#include "ZelvDoc/OvSystemVariables.h"

TOwnEvaluation::TOwnEvaluation(TItemBase &Item, bool CreateUnknownNames)
    : FItem(Item)
    , FContext(std::make_unique<TSimpleVariables>())
{
    if (auto *g = dynamic_cast<TItemGruppe *>(&Item)) {
        FContext->PushVariables(&g->ParamVariables(), QStringLiteral("Local"));
        FPushed = true;
        if (!CreateUnknownNames) {
            FNoCreation = &g->ParamVariables();
            FNoCreation->DisableAutoCreation();
        }
    }
    TSimpleVariables *context = FContext.get();
    // A document that fails its first evaluation (a damaged file) must not leave its
    // item calling into this object's context after the throw.
    try {
        Hook(context);
    } catch (...) {
        Release();
        throw;
    }
}

void TOwnEvaluation::Hook(TSimpleVariables *Context)
{
    FItem.SetOnEvaluate([Context](IInterface *Sender, const QString &E, QVariant &R) {
        Context->Evaluate(Sender, E, R);
    });
    // The names a document gives every workpiece, as the document gives them: the
    // panel's size and offset and the precisions (an imported MPR depth "DZ-6" is 6 above
    // the underside, not -6).
    if (auto *board = dynamic_cast<TItemPlatte *>(&FItem); board && board->Panel()) {
        const QStringList &names = SystemVariableNames();
        for (int i = 0; i < names.size(); ++i)
            if (board->ParamVariables().IndexOf(names[i]) < 0)
                FDefaults.Add(names[i], SystemVariableValue(board->Panel(), i));
        // Below the document's own variables, which new names go to.
        FContext->InsertVariables(0, &FDefaults, QStringLiteral("Default"));
        FDefaultsPushed = true;
    }
    FItem.EvaluateAll(false);
}

TOwnEvaluation::~TOwnEvaluation()
{
    Release();
}

void TOwnEvaluation::Release() noexcept
{
    FItem.SetOnEvaluate({});
    if (FNoCreation)
        FNoCreation->EnableAutoCreation();
    if (FDefaultsPushed)
        FContext->RemoveVariables(QStringLiteral("Default"));
    FDefaultsPushed = false;
    if (FPushed)
        FContext->PopVariables();
    FPushed = false;
}
