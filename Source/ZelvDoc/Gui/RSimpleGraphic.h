#pragma once
// The flat view of a workpiece document, without editing: the 2D drawing frame (zoom
// rulers, zoom box, zoom back, zoom all, wheel zoom) showing the document through a
// 2D document drawer, repainted whenever the document reports a display change. The
// file dialogs' preview and the file selection of the job list use it.
//
// Usage:
//     auto *view = new TFrSimpleGraphic(parent);
//     view->SetZelvDoc(doc);   // any ISimpleZelvDoc; null shows nothing
// The frame shares the document; it stops listening when given another one or null. A
// document feeds the display list of one drawer at a time: two views need two documents.

#include "ZelvDoc/Gui/FrRealWorld.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <memory>

class QToolButton;
class TZelvDocDrawer;

class TFrSimpleGraphic : public TFrRealWorld, public virtual INotifyDisplayChanged
{
    Q_OBJECT
public:
    explicit TFrSimpleGraphic(QWidget *parent = nullptr);
    ~TFrSimpleGraphic() override;

    const std::shared_ptr<ISimpleZelvDoc> &ZelvDoc() const { return FZelvDoc; }
    // Nothing happens for the document already shown.
    void SetZelvDoc(std::shared_ptr<ISimpleZelvDoc> Value);
    TZelvDocDrawer &ZelvDocDrawer() { return *FZelvDocDrawer; }
    // The corner square between the two rulers: turns the document's origin.
    QToolButton *PanelZoomEdge() const { return FPanelZoomEdge; }

    void NotifyDisplayChanged(IInterface *ASender) override;
    void DrawContents() override;
    void UpdateColors() override;
    void Rescale() override;

private:
    bool FSuppressScreenUpdate = false;
    std::shared_ptr<ISimpleZelvDoc> FZelvDoc;
    std::unique_ptr<TZelvDocDrawer> FZelvDocDrawer;
    QToolButton *FPanelZoomEdge = nullptr;
};
