#pragma once
// The construction manager: makes the construction for an action's tag, owns one value
// panel per panel type for the whole run and the coordinate dialogs' last values,
// evaluates expression texts through the document, and passes the hint and the snap mode
// of the running construction on to whoever listens (the construction handler).

#include "CAD/OvCadActualValues.h"
#include "CAD/OvCadTypes.h"

#include <QVariant>
#include <functional>
#include <map>
#include <memory>

class IEditableZelvDoc;
class TConstructor;

// A construction or snap command as the handler keeps it; the window shows each as an
// action (caption, hint, category, ticked state).
struct TCadAction {
    QString Name;
    QString Category;
    QString Caption;
    QString Hint;
    int Tag = 0;
    bool AutoCheck = false;
    bool Checked = false;
};

class TCadManager
{
public:
    TCadManager();
    ~TCadManager();
    TCadManager(const TCadManager &) = delete;
    TCadManager &operator=(const TCadManager &) = delete;

    TCadAction *Action() const { return FAction; }
    IRealWorld *RealWorld() const { return FRealWorld; }
    void SetRealWorld(IRealWorld *V) { FRealWorld = V; }
    ICadHelper *CadHelper() const { return FCadHelper; }
    void SetCadHelper(ICadHelper *V) { FCadHelper = V; }
    IEditableZelvDoc *ZelvDoc() const { return FZelvDoc; }
    void SetZelvDoc(IEditableZelvDoc *V) { FZelvDoc = V; }

    std::function<void(const QString &)> OnHintChange;
    std::function<void(int)> OnModeChange;
    // Shows the text of a failed snap computation (a plain message box in the editor).
    std::function<void(const QString &)> OnMessage;
    // Answers the coordinate dialogs; without it every dialog is cancelled.
    TCadCoordinateAsk CoordinateAsk;

    void DoHintChange(const QString &AHint);
    void DoModeChange(int AMode);
    void ShowMessage(const QString &Text);
    // The panel made for the type (one for the whole run), or null for None.
    TCadActualValues *FindOrCreateForm(TCadActualType Type);
    // The construction of the tag (1..8, 21..24), started; null for another tag.
    std::unique_ptr<TConstructor> MakeConstructor(TCadAction *AAction, int Id);
    void ReturnFocus();
    // Through the document when it evaluates, else the text itself.
    void Evaluate(IInterface *Sender, const QString &Expression, QVariant &Result);
    TEvaluateEvent EvaluateEvent();
    // Kind 0 absolute, 1 relative, 2 polar: on OK P.X and P.Y become the two values.
    bool CoordinateDialog(int Kind, TVektor &P);
    // The texts the dialog of the kind shows next.
    QString DialogValue(int Kind, int Index) const;

private:
    TCadAction *FAction = nullptr;
    IRealWorld *FRealWorld = nullptr;
    ICadHelper *FCadHelper = nullptr;
    IEditableZelvDoc *FZelvDoc = nullptr;
    std::map<TCadActualType, std::unique_ptr<TCadActualValues>> FFormInstances;
    QString FDialogValues[3][2];
};
