#include "ZelvDoc/OvOwnEvaluation.h"

#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"

TOwnEvaluation::TOwnEvaluation(TItemBase &Item)
    : FItem(Item)
    , FContext(std::make_unique<TSimpleVariables>())
{
    if (auto *g = dynamic_cast<TItemGruppe *>(&Item)) {
        FContext->PushVariables(&g->ParamVariables(), QStringLiteral("Local"));
        FPushed = true;
    }
    TSimpleVariables *context = FContext.get();
    FItem.SetOnEvaluate([context](IInterface *Sender, const QString &E, QVariant &R) {
        context->Evaluate(Sender, E, R);
    });
    FItem.EvaluateAll(false);
}

TOwnEvaluation::~TOwnEvaluation()
{
    FItem.SetOnEvaluate({});
    if (FPushed)
        FContext->PopVariables();
}
