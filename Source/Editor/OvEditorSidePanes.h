#pragma once
// The editor window's panes as the window knows them: the three side panes (NC code,
// structure tree, nesting) that share one resizable panel and exclude each other, the
// item editor pane, the panel data pane, the variables window and the palette. The
// concrete panes come from the pane factories the program registers before the window
// is made; a missing factory leaves its slot empty.

#include "Editor/RBaseEditorFrame.h"

#include <functional>

class QWidget;

enum class TEditorSidePane { NcCode, Structure, Nesting };

struct TEditorPaneFactories {
    // Each gets the window (the owner) and answers a new pane, or null.
    std::function<TFrBaseEditorFrame *(QWidget *Window)> NcCode;
    std::function<TFrBaseEditorFrame *(QWidget *Window)> Structure;
    std::function<TFrBaseEditorFrame *(QWidget *Window)> Nesting;
    // The item editor pane (an IItemEditor), the panel data pane (an IPanelData), the
    // variables window (a window of its own, owned by the editor window) and the palette.
    std::function<QWidget *(QWidget *Window)> Items;
    std::function<QWidget *(QWidget *Window)> PanelData;
    std::function<QWidget *(QWidget *Window)> Variables;
    std::function<QWidget *(QWidget *Window)> Palette;
};

// The registered factories (empty until the program fills them).
TEditorPaneFactories &EditorPaneFactories();

// The side panes in their panel: making one visible hides the others, the panel's width
// follows the pane that becomes current, and the panel shows while a side pane is active
// and the item editor pane is not.
class TEditorSidePanes
{
public:
    // Panel: the shared panel (the panes are put into its layout). ItemEditorActive:
    // whether the item editor pane is active. Generate: starts NC generation when the
    // NC code pane is shown. SetWidth: gives the panel a width (by default it is resized).
    // UserWidth: the width the user gave the shown panel, which the current pane keeps for
    // next time (by default the pane's width; the window may show it narrower for a while).
    TEditorSidePanes(QWidget &Panel, std::function<bool()> ItemEditorActive, std::function<void()> Generate,
        std::function<void(int)> SetWidth = {}, std::function<int()> UserWidth = {});
    ~TEditorSidePanes();
    TEditorSidePanes(const TEditorSidePanes &) = delete;
    TEditorSidePanes &operator=(const TEditorSidePanes &) = delete;

    // Takes a pane into its slot (the panel becomes its parent); null empties the slot.
    void SetPane(TEditorSidePane Kind, TFrBaseEditorFrame *Pane);
    TFrBaseEditorFrame *Pane(TEditorSidePane Kind) const { return FPanes[int(Kind)]; }

    TFrBaseEditorFrame *CurrentEditorFrame() const { return FCurrent; }
    // Nothing when already current; the previous pane keeps its width for next time, the
    // panel takes the new pane's last width.
    void SetCurrentEditorFrame(TFrBaseEditorFrame *Pane);

    bool Visible(TEditorSidePane Kind) const;
    // True: the others are deactivated, the pane becomes current and active (the NC code
    // pane starts generation first). False: the pane is deactivated.
    void SetVisible(TEditorSidePane Kind, bool Value);

    // The panel shows while a side pane is active and the item editor pane is not; with
    // no pane active there is no current pane (it keeps its width) and the panel hides.
    void UpdateLayout();

private:
    QWidget &FPanel;
    std::function<bool()> FItemEditorActive;
    std::function<void()> FGenerate;
    std::function<void(int)> FSetWidth;
    std::function<int()> FUserWidth;
    bool FSwitching = false;
    TFrBaseEditorFrame *FPanes[3] = { nullptr, nullptr, nullptr };
    TFrBaseEditorFrame *FCurrent = nullptr;
};
