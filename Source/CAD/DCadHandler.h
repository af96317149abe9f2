#pragma once
// The editor's single point of control for CAD construction: the construction and snap
// commands, the running construction (made when a construction command is ticked, ended
// when it is unticked, another one is chosen, Esc or the right button at its first step,
// or the editor resets), the routing of mouse points and keys from the graphic into the
// picker chain, and the hint and cursor of the running construction for its clients.
// One handler exists at a time.

#include "CAD/OvCadManager.h"
#include "CAD/OvCadTypes.h"

#include <QObject>
#include <vector>

class TConstructor;

// A module of the main program's loader: a plain QObject (no signals of its own).
class TdmCadHandler : public QObject, public virtual IEditorConstruct
{
public:
    TdmCadHandler();
    ~TdmCadHandler() override;
    TdmCadHandler(const TdmCadHandler &) = delete;
    TdmCadHandler &operator=(const TdmCadHandler &) = delete;

    // The one handler, or null.
    static TdmCadHandler *Instance();

    std::vector<TCadAction> &ConstructActions() { return FConstructActions; }
    std::vector<TCadAction> &ModifyActions() { return FModifyActions; }
    // The construction or snap action of that caption, or null.
    TCadAction *FindAction(const QString &Caption);
    // A construction action clicked: ticks or unticks it, making or ending its construction.
    void ExecuteConstruct(TCadAction &Action);
    // A snap action (its tag is the mode); false without a running construction.
    bool ExecuteMod(const TCadAction &Action);

    TCadManager &CadManager();
    TConstructor *Construct() const { return FConstruct.get(); }
    const QString &CadHint() const { return FCadHint; }
    int Cursor() const { return FCursor; }
    IEditorConstructGraphic *EditorConstructGraphic() const { return FGraphic; }
    void SetEditorConstructGraphic(IEditorConstructGraphic *Value);
    IEditableZelvDoc *ZelvDoc() const { return FZelvDoc; }
    void SetZelvDoc(IEditableZelvDoc *Value);
    // Ends the running construction (the editor's reset).
    void Reset();

    // A key of the window: Esc steps back, a snap letter (any case) switches the mode;
    // true when it was used.
    bool HandleKey(int Key);
    // Snap mode I for the running construction; true when it was used.
    bool SnapKey(int I);

    // IEditorConstruct
    void AddClient(IInterface *Value) override;
    void RemoveClient(IInterface *Value) override;
    void Draw(const TVektor &P) override;
    void Click(const TVektor &P) override;
    void StepBack() override;
    void EndConstruct() override;
    bool Orthogonal() const override { return FOrthogonal; }
    void SetOrthogonal(bool Value) override;
    TVektor MakeFangPunkt(const TVektor &P) override;

private:
    void SetConstructor(std::unique_ptr<TConstructor> C);
    void ModeChanged(int Mode);
    void HintChanged(const QString &Hint);
    // DisableDrag ... EnableDrag of the graphic around F.
    template <class F> void Bracketed(F &&Fn);

    std::vector<IInterface *> FClients;
    QString FCadHint;
    std::unique_ptr<TConstructor> FConstruct;
    std::unique_ptr<TCadManager> FCadManager;
    IEditorConstructGraphic *FGraphic = nullptr;
    IEditableZelvDoc *FZelvDoc = nullptr;
    TVektor FAktPoint {};
    bool FOrthogonal = false;
    int FCursor = 0;
    std::vector<TCadAction> FConstructActions;
    std::vector<TCadAction> FModifyActions;
};
