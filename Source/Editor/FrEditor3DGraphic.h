#pragma once
// The editor graphic: the current document in the 3D document frame (its view planes,
// "Transparent" and "Animiert" kept in the system settings, the turn-origin corner and the
// configured colours), with selection,
// dragging, rubber bands and construction input through the editor graphic's mouse state,
// the construction preview drawn with every paint, the snap cursor and the snap point.
// Over the document it draws a running NC simulation: the programmed path, the travelled
// path and the machine outline, handed over by the current simulator.

#include "CAD/OvCadTypes.h"
#include "Editor/OvEditorGraphicState.h"
#include "Editor/OvEditorTypes.h"
#include "Simulation/OvRealWorldSimDrawer.h"
#include "Simulation/OvSimulatorTypes.h"
#include "ZelvDoc/Gui/R3DGraphic.h"
#include "ZelvDoc/OvZelvDocDrawers.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <functional>
#include <memory>

class TdmCadHandler;
class TdmOrvanoEditor;
class TEditorCadToolbars;

class TFrEditor3DGraphic : public TFr3DGraphic,
                           public virtual IEditorGraphic,
                           public virtual IEditorNotifyViewSelect,
                           public virtual IZelvDocClient,
                           public virtual IOvEditorResetable,
                           public virtual IOvEditorConnectable,
                           public virtual ISimulatorDisplay,
                           public virtual ISimulatorChangedEvent,
                           public virtual ISimulatorParseCompleteEvent,
                           public virtual ISimulatorVisibleEvent,
                           public virtual ISimulatorListener,
                           public virtual IConstructNotifier
{
    Q_OBJECT
public:
    explicit TFrEditor3DGraphic(QWidget *Parent = nullptr);
    ~TFrEditor3DGraphic() override;

    TEditorGraphicState &State() { return *FState; }
    TZelvDoc3DDrawer &Drawer() { return ZelvDocDrawer(); }
    // The construction handler and the module this graphic works for.
    void SetModules(TdmOrvanoEditor *Module, TdmCadHandler *Handler);
    // The snap point in workpiece millimetres.
    TVektor FangPunkt() const { return FState->FangPunkt(); }
    // A key for the construction: true when it was used.
    bool HandleKey(int Key);

    void InvalidateDrawing() override;
    QByteArray SaveViewState() override;
    void SetDisplayHints(bool Value) override;
    void LoadViewState(const QByteArray &State) override;
    bool MouseWheelZoom(const QPoint &GlobalPos, const QPoint &AngleDelta,
        Qt::KeyboardModifiers Modifiers) override;
    void SetZelvDoc(const std::shared_ptr<ISimpleZelvDoc> &ADoc) override;
    void EditorReset() override;
    void SetEditorConnected(bool Value) override;
    bool EditorConnected() const { return FConnected; }

    void DrawContents() override;
    // Fits the view to the document at once: the display lists are drawn with every paint.
    void Rescale() override;
    // Zoom changes glide from the old to the new port when the system settings animate.
    void ZoomAll() override;
    void ZoomIn(const QRect &R) override;
    void ZoomOut() override;
    // A zoom change shows this many parts of the way before the new port stands.
    static constexpr int ZoomAnimationParts = 20;
    // IEditorNotifyViewSelect: the view onto a working plane (its frame; the view looks
    // onto the plane from above) and back to the view from above the panel.
    void ShowViewMatrix(const TMatrix4e &Matrix) override;
    void ShowStandardView() override;
    // The steps of an animated turn from one rotation to another: the farther apart,
    // the more (50 for a half turn), never fewer than 10.
    static int ViewTurnSteps(const TQuaternion4e &From, const TQuaternion4e &To);

    // The simulation: the current simulator (a do-nothing one when none is set).
    ISimulator *Simulator();
    void SetSimulator(ISimulator *Value) override;
    void DisplayPath(const IInterfaceList *List, const TVektor &PanelOfs, const TVektor &PanelDim) override;
    void DisplaySimulation(const IInterfaceList *List, IAxisValueProvider *AxVal,
                           const std::vector<int> &ToolInSpindle) override;
    // The changed, parse-complete and visible events share this one entry: each of its
    // jobs is cheap and harmless for the others, so all are done on every event.
    void Notify(ISimulator *Sender) override;
    TRealWorldSimDrawer &SimDrawer() { return FSimDrawer; }
    bool NeedsSimUpdate() const { return FNeedsUpdate; }
    QAction *ActOnlyTools() const { return FActOnlyTools; }
    // The document's name in the view's toolbar, for a window without a title bar; hidden
    // (with the separator before it) unless asked for.
    bool FileNameVisible() const { return FFileNameVisible; }
    void SetFileNameVisible(bool Value);
    QString FileNameText() const;
    void SetFileNameText(const QString &Value);
    QAction *ActPerspectiveView() const { return FActPerspectiveView; }
    // The construction bar above the drawing and the snap bar on its left.
    TEditorCadToolbars &CadToolbars() const { return *FCadToolbars; }
    // IConstructNotifier: the construction buttons follow the running construction.
    void ConstructChanged() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TEditorMouse MouseOf(const class QMouseEvent &E) const;

    void DrawSimulation();
    // Turns the view to Matrix, animated when the system settings say so (rotation,
    // range and scale moved together step by step), else at once and fitted.
    void TurnViewTo(const TMatrix4e &Matrix);
    bool AnimatesViewChanges() const;
    // Runs Change (a zoom change of the base frame); when animated, the shown port then
    // moves from the old to the new one at 1/20 .. 19/20 of the way, a step each
    // ShowAnimationStep, before the new port stands (also when a step throws).
    void AnimatedZoom(const std::function<void()> &Change);

    TRealWorldSimDrawer FSimDrawer;
    std::shared_ptr<TNullSimulator> FNullSimulator;
    ISimulator *FSimulator = nullptr;
    bool FNeedsUpdate = false;
    QAction *FActOnlyTools = nullptr;
    QAction *FActPerspectiveView = nullptr;
    TEditorCadToolbars *FCadToolbars = nullptr;
    bool FFileNameVisible = false;
    std::unique_ptr<TEditorGraphicState> FState;
    TdmOrvanoEditor *FModule = nullptr;
    TdmCadHandler *FHandler = nullptr;
    bool FConnected = false;
    // The button release that ends a double click is no click: it would pick again where
    // the item, now open for editing, is no longer drawn, and so unselect it.
    bool FDoubleClicked = false;
    // Files dropped from a file manager onto the drawing go into the shown document.
    class TShDropFiles *FDropFiles = nullptr;
};
