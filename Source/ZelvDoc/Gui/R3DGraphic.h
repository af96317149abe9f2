#pragma once
// The three-dimensional view of a workpiece document: the 3D drawing frame with view
// planes, a transparent mode and animated view changes, showing the document through a
// 3D document drawer. The display lists are rebuilt only after the document reported a
// display change, never on every paint, and the frame's own rebuild raises no further
// change. The editor's graphic derives from it.
//
// Usage:
//     auto *view = new TFr3DGraphic(parent);
//     view->SetZelvDoc(doc);
//     view->SetViewPlane(3);       // one of the standard planes 0..5, animated by default
// ActTransparent and ActAnimated are toggle actions on the view toolbar. A document
// feeds the display list of one drawer at a time: two views need two documents.

#include "ZelvDoc/Gui/Fr3DRealWorld.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <memory>

class QToolButton;
class TZelvDoc3DDrawer;

class TFr3DGraphic : public TFr3DRealWorld, public virtual INotifyDisplayChanged
{
    Q_OBJECT
public:
    // The steps and the pause between them of an animated change of the view plane.
    static constexpr int AnimationSteps = 20;
    static constexpr int AnimationStepMs = 10;

    explicit TFr3DGraphic(QWidget *parent = nullptr);
    ~TFr3DGraphic() override;

    const std::shared_ptr<ISimpleZelvDoc> &ZelvDoc() const { return FZelvDoc; }
    // Nothing happens for the document already shown.
    void SetZelvDoc(std::shared_ptr<ISimpleZelvDoc> Value);
    TZelvDoc3DDrawer &ZelvDocDrawer() { return *FZelvDocDrawer; }

    int ViewPlane() { return RealWorld().ViewPlane(); }
    // A standard plane 0..5; nothing for the current one.
    void SetViewPlane(int Value);
    bool Transparent() { return RealWorld().Transparent(); }
    void SetTransparent(bool Value);
    bool Animated() const { return FAnimated; }
    void SetAnimated(bool Value);
    // The display lists must be rebuilt before the next paint.
    bool Invalid() const { return FInvalid; }

    QAction *ActTransparent() const { return FActTransparent; }
    QAction *ActAnimated() const { return FActAnimated; }
    QAction *ActResetRotation() const { return FActResetRotation; }
    QToolButton *PanelZoomEdge() const { return FPanelZoomEdge; }

    void NotifyDisplayChanged(IInterface *ASender) override;
    void DrawContents() override;
    // Fits the view to the document; with display lists waiting to be rebuilt, right
    // after their rebuild.
    void Rescale() override;

protected:
    // Draws the document into the display lists (the drawer's Draw).
    virtual void DrawDocument();
    // One step of an animated view change: the view is shown at once.
    virtual void ShowAnimationStep();

private:
    void TurnOrigin();
    void UpdateToggles();

    bool FSuppressScreenUpdate = false;
    std::shared_ptr<ISimpleZelvDoc> FZelvDoc;
    std::unique_ptr<TZelvDoc3DDrawer> FZelvDocDrawer;
    bool FInvalid = true;
    bool FAnimated = true;
    bool FFitPending = false;
    QAction *FActTransparent = nullptr;
    QAction *FActAnimated = nullptr;
    QAction *FActResetRotation = nullptr;
    QToolButton *FPanelZoomEdge = nullptr;
};
