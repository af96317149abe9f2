#pragma once
// What the editor graphic does with the mouse, apart from drawing: selection by click
// and rubber band, dragging items (with snapping into consoles and contours), and
// construction input with its exclusive-or preview. The graphic frame feeds it the
// mouse events in pixels (press, click, release; a click is a left release inside the
// view); "moved" means more than 5 pixels from the press point in X or in Y.
//
// States: select; construct (a construction runs); drag request (left press on a
// draggable item) and drag; rubber-band request (left press with Shift or on empty
// space) and rubber band.

#include "CAD/OvCadTypes.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <memory>

class T3dRealWorldBase;
class TZelvDoc3DDrawer;
class TCadViewHelper;
class IEditableZelvDoc;
class TItemBase;
class TEditorSnapTargets;

// The balloon over the item under the mouse: its caption, its information (or the fault of
// the part under the mouse) and the pixel point it points at. An empty title: no balloon.
struct TEditorHint {
    QString Title;
    QString Description;
    QPointF Pos;
    bool operator==(const TEditorHint &) const = default;
};

// The text of an item's fault code for the balloon (empty for an unknown code).
QString EditorHintErrorText(int Code);

enum class TEditorGraphicStateKind { Select, Construct, DragRequest, Drag, RangeSelectRequest, RangeSelect };

// Modifier and button flags of a mouse event.
struct TEditorMouse {
    QPointF Pos;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool Right = false;
};

class TEditorGraphicState : public virtual IEditorConstructGraphic
{
public:
    TEditorGraphicState(T3dRealWorldBase &AWorld, TZelvDoc3DDrawer &ADrawer);
    ~TEditorGraphicState() override;
    TEditorGraphicState(const TEditorGraphicState &) = delete;
    TEditorGraphicState &operator=(const TEditorGraphicState &) = delete;

    TEditorGraphicStateKind State() const { return FState; }
    void SetState(TEditorGraphicStateKind Value);
    IEditorConstruct *Construct() const { return FConstruct; }
    IEditableZelvDoc *Doc() const;

    // Mouse events of the view, in pixels.
    void Press(const TEditorMouse &M);
    void Click(const TEditorMouse &M);
    void Release(const TEditorMouse &M);
    void Move(const TEditorMouse &M);
    void DoubleClick(const TEditorMouse &M);
    // Around every paint: the preview is taken away before and drawn again after.
    void BeforePaint();
    // Between the two: the document's list into the world, the item being dragged drawn
    // anew first (its own update bracket holds back its change) and the item being edited
    // drawn after the list (the list leaves it out while it is edited).
    void DrawDocument();
    void AfterPaint();
    void Enter();
    void Leave();
    // The base frame's zoom (set while a zoom rubber band or a zoom runs).
    bool Zooming() const { return FZooming; }
    void SetZooming(bool V);
    bool EnableConstructDrawing() const { return FEnableConstructDrawing; }
    void SetEnableConstructDrawing(bool V);
    bool DisplayHints() const { return FDisplayHints; }
    void SetDisplayHints(bool V);
    // Resets to selection (the editor's reset): ends drag and rubber band.
    void Reset();

    // The point the mouse shows: the mouse corrected by the running construction.
    TVektor FangPunkt() const;
    TVektor WorldPoint(const QPointF &P) const;
    QPointF PixelPoint(const TVektor &P) const;
    bool PreviewVisible() const { return FDragVisible; }
    // How often the preview was drawn (shown or taken away): tests count it.
    int PreviewDraws() const { return FPreviewDraws; }
    bool RubberBand() const { return FRubberBand; }
    QPointF RubberStart() const { return FRubberStart; }
    TItemBase *DragItem() const { return FDragItem; }
    int ConstructCursor() const { return FConstructCursor; }
    // The modifiers and buttons of the last mouse event.
    const TEditorMouse &LastShift() const { return FLastShift; }
    // The item hint shown now (title), empty when none.
    const QString &HintTitle() const { return FHint.Title; }
    const TEditorHint &Hint() const { return FHint; }
    // Told only when the hint changes (an empty title hides the balloon).
    std::function<void(const TEditorHint &)> OnHint;

    std::function<void(const QPointF &)> OnPopup;
    std::function<void()> OnEditAktItem;
    std::function<void()> OnRedraw;
    std::function<void()> OnPauseSimulator;
    std::function<void(int)> OnCursor;

    // IEditorConstructGraphic
    void SetEditorConstruct(IEditorConstruct *Value) override;
    void SetConstructState(bool AConstruct) override;
    void SetConstructCursor(int Cursor) override;
    void DisableDrag() override;
    void EnableDrag() override;
    IRealWorld *ConstructWorld() override;
    ICadHelper *CadHelper() override;

private:
    bool Moved(const QPointF &P) const;
    bool IsDragging() const;
    void SetDragVisible(bool V);
    void DrawPreview();
    void UpdateHint(const QPointF &P);
    void ShowHint(TEditorHint Hint);
    void PickSelect(const TEditorMouse &M);
    void RangeRequest(bool Ctrl);
    void RangeCancel();
    void RangeFinish(const QPointF &End);
    void DragStart(const QPointF &P);
    void DragMove(const QPointF &P, bool Finish);
    void DragEnd();
    void ConstructMove(const TEditorMouse &M);

    T3dRealWorldBase &FWorld;
    TZelvDoc3DDrawer &FDrawer;
    std::unique_ptr<TCadViewHelper> FCadHelper;
    IEditorConstruct *FConstruct = nullptr;
    TEditorGraphicStateKind FState = TEditorGraphicStateKind::Select;
    QPointF FMouseMin;
    QPointF FMouse;
    TEditorMouse FLastShift;
    bool FZooming = false;
    bool FPicking = false;
    bool FEnableConstructDrawing = true;
    bool FDisplayHints = true;
    TEditorHint FHint;
    // preview
    bool FDragVisible = false;
    int FDragDisabledCnt = 0;
    QPointF FShowMousePos;
    int FPreviewDraws = 0;
    int FConstructCursor = 0;
    // rubber band
    bool FRubberBand = false;
    bool FRangeSelectClear = false;
    QPointF FRubberStart;
    // dragging
    TItemBase *FDragItem = nullptr;
    // Where the dragged item may snap to, found when the drag starts.
    std::unique_ptr<TEditorSnapTargets> FSnapTargets;
    QPointF FLastDragPoint;
    TVektor FDragItemOfs {};
    bool FStructureChanged = false;
    bool FRedrawDragItem = false;
};
