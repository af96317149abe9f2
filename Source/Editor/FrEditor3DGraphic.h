#pragma once
// The editor graphic: the current document in the 3D drawing frame, with selection,
// dragging, rubber bands and construction input through the editor graphic's mouse state,
// the construction preview drawn with every paint, the snap cursor and the snap point.

#include "Editor/OvEditorGraphicState.h"
#include "Editor/OvEditorTypes.h"
#include "ZelvDoc/Gui/Fr3DRealWorld.h"
#include "ZelvDoc/OvZelvDocDrawers.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <memory>

class TdmCadHandler;
class TdmOrvanoEditor;

class TFrEditor3DGraphic : public TFr3DRealWorld,
                           public virtual IEditorGraphic,
                           public virtual IZelvDocClient,
                           public virtual IOvEditorResetable,
                           public virtual IOvEditorConnectable
{
    Q_OBJECT
public:
    explicit TFrEditor3DGraphic(QWidget *Parent = nullptr);
    ~TFrEditor3DGraphic() override;

    TEditorGraphicState &State() { return *FState; }
    TZelvDoc3DDrawer &Drawer() { return FDrawer; }
    // The construction handler and the module this graphic works for.
    void SetModules(TdmOrvanoEditor *Module, TdmCadHandler *Handler);
    // The snap point in workpiece millimetres.
    TVektor FangPunkt() const { return FState->FangPunkt(); }
    // A key for the construction: true when it was used.
    bool HandleKey(int Key);

    void InvalidateDrawing() override;
    QByteArray SaveViewState() override;
    void LoadViewState(const QByteArray &State) override;
    void SetZelvDoc(const std::shared_ptr<ISimpleZelvDoc> &ADoc) override;
    void EditorReset() override;
    void SetEditorConnected(bool Value) override;
    bool EditorConnected() const { return FConnected; }

    void DrawContents() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TEditorMouse MouseOf(const class QMouseEvent &E) const;

    TZelvDoc3DDrawer FDrawer;
    std::unique_ptr<TEditorGraphicState> FState;
    TdmOrvanoEditor *FModule = nullptr;
    TdmCadHandler *FHandler = nullptr;
    bool FConnected = false;
};
