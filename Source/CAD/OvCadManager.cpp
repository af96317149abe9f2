/*
 * Builds constructions and holds what outlives a single one: the value panels, the last dialog
 * texts and links to document, graphic and listeners. MakeConstructor records the action, captions
 * the panel and then starts the construction. Coordinate input runs through CoordinateDialog,
 * which sends both typed texts through EvaluateEvent to Evaluate and so to the document. The
 * callbacks are optional, and an unset one makes its call do nothing.
 */
#include "CAD/OvCadManager.h"

#include "CAD/OvCadConstructors.h"
#include "Common/EkNotifyBaseTypes.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QLocale>

TCadManager::TCadManager()
{
    for (auto &kind : FDialogValues)
        for (QString &v : kind)
            v = QStringLiteral("0");
}

TCadManager::~TCadManager() = default;

void TCadManager::DoHintChange(const QString &AHint)
{
    if (OnHintChange)
        OnHintChange(AHint);
}

void TCadManager::DoModeChange(int AMode)
{
    if (OnModeChange)
        OnModeChange(AMode);
}

void TCadManager::ShowMessage(const QString &Text)
{
    if (OnMessage)
        OnMessage(Text);
}

TCadActualValues *TCadManager::FindOrCreateForm(TCadActualType Type)
{
    if (Type == TCadActualType::None)
        return nullptr;
    // The map owns the panel, so the pointer handed out stays valid as long as the manager lives.
    std::unique_ptr<TCadActualValues> &slot = FFormInstances[Type];
    if (!slot)
        slot = std::make_unique<TCadActualValues>(Type);
    return slot.get();
}

std::unique_ptr<TConstructor> TCadManager::MakeConstructor(TCadAction *AAction, int Id)
{
    FAction = AAction;
    std::unique_ptr<TConstructor> c = MakeCadConstructor(*this, Id);
    if (!c)
        return nullptr;
    if (TCadActualValues *panel = c->Aktuell(); panel && AAction)
        panel->SetCaption(AAction->Caption);
    c->Init();
    return c;
}

void TCadManager::ReturnFocus()
{
    if (FCadHelper)
        FCadHelper->ReturnFocus();
}

void TCadManager::Evaluate(IInterface *Sender, const QString &Expression, QVariant &Result)
{
    if (auto *evaluator = dynamic_cast<IEvaluator *>(FZelvDoc)) {
        evaluator->Evaluate(Sender, Expression, Result);
        return;
    }
    // A null document also ends up here, since dynamic_cast of a null pointer gives null.
    Result = Expression;
}

TEvaluateEvent TCadManager::EvaluateEvent()
{
    // The event captures this and must not be called after the manager is gone.
    return [this](IInterface *Sender, const QString &Expression, QVariant &Result) {
        Evaluate(Sender, Expression, Result);
    };
}

QString TCadManager::DialogValue(int Kind, int Index) const
{
    if (Kind < 0 || Kind > 2 || Index < 0 || Index > 1)
        return QString();
    return FDialogValues[Kind][Index];
}

bool TCadManager::CoordinateDialog(int Kind, TVektor &P)
{
    if (Kind < 0 || Kind > 2 || !CoordinateAsk)
        return false;
    // The dialog works on copies, so Cancel or a text that fails to evaluate leaves the remembered
    // values untouched.
    QString v1 = FDialogValues[Kind][0];
    QString v2 = FDialogValues[Kind][1];
    if (!CoordinateAsk(Kind, v1, v2))
        return false;
    // Each value through an expression parameter: a number stays a number, an expression
    // is evaluated by the document.
    auto valueOf = [this](const QString &Text, bool &Ok) {
        TExpDouble e;
        e.SetOnEvaluate(EvaluateEvent());
        try {
            e.SetEditExpression(Text.trimmed());
            Ok = e.Recalculate();
            return Extended(e.Value());
        } catch (const Exception &) {
            Ok = false;
            return Extended(0);
        }
    };
    bool ok1 = false;
    bool ok2 = false;
    const Extended x = valueOf(v1, ok1);
    const Extended y = valueOf(v2, ok2);
    if (!ok1 || !ok2)
        return false;
    // The texts are kept as typed: 2*50 comes back as 2*50 next time, not as its result. P.z is
    // left alone.
    FDialogValues[Kind][0] = v1;
    FDialogValues[Kind][1] = v2;
    P.x = x;
    P.y = y;
    return true;
}
