#include "ZelvDoc/OvOwnEvaluation.h"

#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvSimpleVariables.h"

#include <utility>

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
        const TItemPanel &panel = *board->Panel();
        const std::pair<const char *, double> defaults[] = { { "DX", panel.DX() }, { "DY", panel.DY() },
            { "DZ", panel.DZ() }, { "OX", panel.OX() }, { "OY", panel.OY() }, { "OZ", panel.OZ() },
            { "_SystemEllipsePrecision", 0 }, { "_SystemTextPrecision", 8 } };
        for (const auto &[name, value] : defaults)
            if (board->ParamVariables().IndexOf(QLatin1String(name)) < 0)
                FDefaults.Add(QLatin1String(name), value);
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
