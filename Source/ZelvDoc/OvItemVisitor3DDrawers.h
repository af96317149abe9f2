#pragma once
// The visitor that turns the items of a workpiece into 3D display items: the panel as a
// box, machining items as their outline on the face with their depth body dashed,
// suction cups, consoles, planes and labels. Every display item carries a proxy of the
// item it shows (or of the master item, for the parts of a routed text), so that
// picking and selection in the 3D view lead back to the document item.

#include "ItemTypes/OvItemVisitorTypes.h"
#include "ZelvDoc/OvDisp3DDrilling.h"
#include "ZelvDoc/OvDisp3DList.h"

#include <array>

class TItemText;

class TItem3DDispDrawer : public TItemVisitor
{
public:
    TItem3DDispDrawer();

    Extended DimX() const { return FDimX; }
    Extended DimY() const { return FDimY; }
    // Minus the panel thickness.
    Extended DimZ() const { return FDimZ; }
    void SetDimX(Extended V);
    void SetDimY(Extended V);
    void SetDimZ(Extended V);
    TItemBase *MasterItem() const { return FMasterItem; }
    void SetMasterItem(TItemBase *V) { FMasterItem = V; }
    bool OriginVisible() const { return FOriginVisible; }
    void SetOriginVisible(bool V) { FOriginVisible = V; }
    bool SaugerPosVisible() const { return FSaugerPosVisible; }
    void SetSaugerPosVisible(bool V) { FSaugerPosVisible = V; }
    bool SaugerVisible() const { return FSaugerVisible; }
    void SetSaugerVisible(bool V) { FSaugerVisible = V; }
    bool TraverseVisible() const { return FTraverseVisible; }
    void SetTraverseVisible(bool V) { FTraverseVisible = V; }
    // The face plane (a, b, c, d) of a side in 3D world coordinates.
    const std::array<Extended, 4> &StandardPlane(int Side) const;

    // Null and invisible items are skipped with their children.
    void VisitItem(TItemBase *Item) override;

    void VisitItemArc(TItemArc *Item) override;
    void VisitItemDIN(TItemDIN *Item) override;
    void VisitItemEllipse(TItemEllipse *Item) override;
    void VisitItemGruppe(TItemGruppe *Item) override;
    void VisitItemKontur(TItemKontur *Item) override;
    void VisitItemKT(TItemKT *Item) override;
    void VisitItemLine(TItemLine *Item) override;
    void VisitItemLochreihe(TItemLochreihe *Item) override { VisitRowShown(Item); }
    void VisitItemNut(TItemNut *Item) override;
    void VisitItemPanel(TItemPanel *Item) override;
    void VisitItemPolyline(TItemPolyline *Item) override;
    void VisitItemRT(TItemRT *Item) override;
    void VisitItemSaugerKontur(TItemSaugerKontur *Item) override;
    void VisitItemSaugerKreis(TItemSaugerKreis *Item) override;
    void VisitItemSaugerRechteck(TItemSaugerRechteck *Item) override;
    void VisitItemSaugerTraeger(TItemSaugerTraeger *Item) override;
    void VisitItemText(TItemText *Item) override;
    void VisitItemTraverse(TItemTraverse *Item) override;
    void VisitItem3dPlane(TItem3dPlane *Item) override;
    void VisitItemLoop(TItemLoop *Item) override;
    void VisitItemProbe(TItemProbe *Item) override;
    void VisitPlane(TItemBaseList *Plane) override;

    void OutArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
        const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
        int Number, int Tag) override;
    void OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point, const TVektor &Direction,
        int Index, Extended Diameter, Extended Depth, bool Through) override;
    void AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
        const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
        int Number, int Tag) override;
    void AddLine(TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number,
        int Tag) override;
    void OutLine(TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number,
        int Tag) override;
    void OutPriority(TItemBase *Item, int Side, Extended X, Extended Y) override;

    // Gives the display item its proxy (of the master item when set); on a working
    // plane an item that is never drawn through the body becomes visible by direction.
    virtual void AddDispItem(TItemBase *Item, std::unique_ptr<T3dDisplayItem> Disp, int Kennung);

protected:
    void Bind3dDispItem(TItemBase *Item, T3dDisplayItem &Disp, int Kennung);

private:
    void AddLine3d(TItemBase *Item, int Side, const TVektor &A, const TVektor &B, TColor Colour,
        TPenStyle Style, TTransparentMode Mode, int Kennung);
    void AddPoly(TItemBase *Item, int Side, const TVektorDynArray &Points, bool Closed,
        TColor Colour, TPenStyle Style, const TEkBrush &Brush, TTransparentMode Mode, int Kennung);
    void AddCircle(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Direction,
        Extended Radius, TColor Colour, TPenStyle Style, const TEkBrush &Brush,
        TTransparentMode Mode, int Kennung);
    void AddJoins(TItemBase *Item, const TVektorDynArray &A, const TVektorDynArray &B, TColor Colour,
        int Kennung);
    void AddPickMarker(TItemBase *Item, const TVektor &P);
    void AddPriorityLabel(TItemBase *Item, const TVektor &P);
    void AddPositionLabel(class TItemSauger *Item);
    void AddKonturItem(TItemBase *Item, const TKontur *Kontur);

    TVektor FCurrentDirection { 0, 0, 1 };
    Extended FDimX = 0;
    Extended FDimY = 0;
    Extended FDimZ = 0;
    bool FIsOnPlane = false;
    bool FOriginVisible = true;
    bool FSaugerPosVisible = false;
    bool FSaugerVisible = false;
    // Shared with the drillings shown, which draw their silhouettes on them.
    std::shared_ptr<const TPanelPlanes3d> FStandardPlane;
    bool FTraverseVisible = false;
    TItemBase *FMasterItem = nullptr;
    // The proxy given last: an item's display items share one per sub-element code.
    std::shared_ptr<TItemProxy> FLastProxy;
};

// Appends the display items to a list (the list owns them).
class TItem3DDispListDrawer : public TItem3DDispDrawer
{
public:
    explicit TItem3DDispListDrawer(T3DDispList *ADispList);
    T3DDispList *DispList() const { return FDispList; }
    void AddDispItem(TItemBase *Item, std::unique_ptr<T3dDisplayItem> Disp, int Kennung) override;

private:
    T3DDispList *FDispList;
};

// The routed lettering of a text item, as a nested list of its contour's display items,
// all of them selecting and highlighting as the text item.
class T3dDisplayRoutedText : public T3dDispListItem
{
public:
    T3dDisplayRoutedText(TItemText *Item, Extended DimX, Extended DimY, Extended DimZ);
    // The text's contour item changed: the text takes over its error state.
    void NotifyItem(TItemBase *Item) override;
};
