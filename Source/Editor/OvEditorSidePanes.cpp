#include "Editor/OvEditorSidePanes.h"

#include <QHBoxLayout>

TEditorPaneFactories &EditorPaneFactories()
{
    static TEditorPaneFactories factories;
    return factories;
}

TEditorSidePanes::TEditorSidePanes(QWidget &Panel, std::function<bool()> ItemEditorActive,
    std::function<void()> Generate, std::function<void(int)> SetWidth, std::function<int()> UserWidth)
    : FPanel(Panel)
    , FItemEditorActive(std::move(ItemEditorActive))
    , FGenerate(std::move(Generate))
    , FSetWidth(std::move(SetWidth))
    , FUserWidth(std::move(UserWidth))
{
    if (!FSetWidth)
        FSetWidth = [this](int Width) { FPanel.resize(Width, FPanel.height()); };
    if (!FUserWidth)
        FUserWidth = [this] { return FCurrent ? FCurrent->width() : 0; };
    if (!FPanel.layout()) {
        auto *layout = new QHBoxLayout(&FPanel); // owned by the panel
        layout->setContentsMargins(0, 0, 0, 0);
    }
}

TEditorSidePanes::~TEditorSidePanes()
{
    // The panes are the panel's children; they must not call back into a gone layout.
    for (TFrBaseEditorFrame *pane : FPanes)
        if (pane)
            pane->SetOnActiveChanged(nullptr);
}

void TEditorSidePanes::SetPane(TEditorSidePane Kind, TFrBaseEditorFrame *Pane)
{
    TFrBaseEditorFrame *&slot = FPanes[int(Kind)];
    if (slot == Pane)
        return;
    if (slot) {
        slot->SetOnActiveChanged(nullptr);
        if (FCurrent == slot)
            FCurrent = nullptr;
    }
    slot = Pane;
    if (Pane) {
        Pane->setParent(&FPanel);
        FPanel.layout()->addWidget(Pane);
        Pane->setVisible(Pane->Active());
        Pane->SetOnActiveChanged([this](TFrBaseEditorFrame *) { UpdateLayout(); });
    }
    UpdateLayout();
}

void TEditorSidePanes::SetCurrentEditorFrame(TFrBaseEditorFrame *Pane)
{
    if (Pane == FCurrent)
        return;
    if (FCurrent)
        FCurrent->SetLastWidth(FUserWidth());
    FCurrent = Pane;
    if (Pane)
        FSetWidth(Pane->LastWidth());
}

bool TEditorSidePanes::Visible(TEditorSidePane Kind) const
{
    const TFrBaseEditorFrame *pane = Pane(Kind);
    return pane && pane->Active();
}

void TEditorSidePanes::SetVisible(TEditorSidePane Kind, bool Value)
{
    TFrBaseEditorFrame *pane = Pane(Kind);
    if (!pane)
        return;
    if (!Value) {
        pane->SetActive(false);
        return;
    }
    // One layout step at the end: between hiding the others and showing this one no
    // pane is active, which would forget the current pane.
    FSwitching = true;
    try {
        for (int k = 0; k < 3; ++k)
            if (FPanes[k] && FPanes[k] != pane)
                FPanes[k]->SetActive(false);
        if (Kind == TEditorSidePane::NcCode && FGenerate)
            FGenerate();
        SetCurrentEditorFrame(pane);
        pane->SetActive(true);
    } catch (...) {
        FSwitching = false;
        UpdateLayout();
        throw;
    }
    FSwitching = false;
    UpdateLayout();
}

void TEditorSidePanes::UpdateLayout()
{
    if (FSwitching)
        return;
    bool any = false;
    for (const TFrBaseEditorFrame *pane : FPanes)
        any = any || (pane && pane->Active());
    if (!any) {
        // The pane keeps the width the user gave it for when it is shown again; only a
        // pane laid out in the shown panel has a width of its own.
        if (FCurrent && FPanel.isVisible())
            FCurrent->SetLastWidth(FUserWidth());
        FCurrent = nullptr;
        FPanel.hide();
        return;
    }
    FPanel.setVisible(!(FItemEditorActive && FItemEditorActive()));
}
