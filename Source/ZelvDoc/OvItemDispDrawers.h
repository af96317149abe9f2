#pragma once
// The visitors that turn the items of a workpiece into 2D display primitives. One drawer
// decides which primitives an item becomes; its two subclasses decide where each goes:
// into a display list (the document's picture), or straight onto a 2D surface and away
// (single items, the job list's table drawing, the print-out). A third visitor collects
// the outline of a workpiece as one contour.
//
// The oblique view shows the top face (side 0), the front (2) and the right end (3).
// Items on another face are drawn only in transparent mode, and dashed.

#include "ItemTypes/OvItemVisitorTypes.h"
#include "ZelvDoc/OvDispItems.h"

#include <memory>

class TItemText;
class TKontur;
class TRealWorld;

class TItemDispDrawer : public TItemVisitor
{
public:
    TItemDispDrawer();

    bool SaugerPosVisible() const { return FSaugerPosVisible; }
    void SetSaugerPosVisible(bool V) { FSaugerPosVisible = V; }
    bool TraverseVisible() const { return FTraverseVisible; }
    void SetTraverseVisible(bool V) { FTraverseVisible = V; }
    bool SaugerVisible() const { return FSaugerVisible; }
    void SetSaugerVisible(bool V) { FSaugerVisible = V; }

    // Null and invisible items are skipped with all their children.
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
    void VisitItemLoop(TItemLoop *Item) override;
    void VisitItemProbe(TItemProbe *Item) override;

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

    // Binds the primitive to the item (its selection and sub-element code); where it
    // goes is the subclass's business.
    virtual void AddDispItem(TItemBase *Item, std::unique_ptr<TDispItem> Disp, int Kennung);

    // Sides 0, 2 and 3.
    static bool IsShownSide(int Side);

protected:
    static void BindDispItem(TItemBase *Item, TDispItem &Disp, int Kennung);

private:
    void AddPick(TItemBase *Item, int Side, const TVektor &P);
    void AddPriorityLabel(TItemBase *Item, const TVektor &P);
    void AddPositionLabel(class TItemSauger *Item);
    void AddClosedPolyline(TItemBase *Item, const TVektorDynArray &Points, TColor Colour);
    void AddKonturOf(TItemBase *Item);

    bool FSaugerPosVisible = false;
    bool FTraverseVisible = true;
    bool FSaugerVisible = true;
};

// Appends every primitive to a display list (the list owns them).
class TItemDispListDrawer : public TItemDispDrawer
{
public:
    explicit TItemDispListDrawer(TDispList *AList);
    TDispList *DispList() const { return FDispList; }
    void AddDispItem(TItemBase *Item, std::unique_ptr<TDispItem> Disp, int Kennung) override;

private:
    TDispList *FDispList;
};

// Draws every primitive on a surface and frees it at once.
class TItemRealWorldDrawer : public TItemDispDrawer
{
public:
    explicit TItemRealWorldDrawer(TRealWorld *AWorld);
    TRealWorld *RealWorld() const { return FRealWorld; }
    void SetRealWorld(TRealWorld *V) { FRealWorld = V; }
    void AddDispItem(TItemBase *Item, std::unique_ptr<TDispItem> Disp, int Kennung) override;

private:
    TRealWorld *FRealWorld;
};

// Collects the outline of a workpiece's top face: the panel rectangle, line and arc
// elements, through holes and the marks of the suction cups.
class TItemKonturDrawer : public TItemVisitor
{
public:
    // The contour is not owned; elements are appended to it.
    explicit TItemKonturDrawer(TKontur *AKontur);

    void VisitItemDIN(TItemDIN *) override { }
    void VisitItemKontur(TItemKontur *Item) override;
    void VisitItemKonturGruppe(TItemKonturGruppe *) override { }
    void VisitItemKT(TItemKT *Item) override;
    void VisitItemPolyline(TItemPolyline *Item) override;
    void VisitItemSaugerKontur(TItemSaugerKontur *Item) override;
    void VisitItemSaugerKreis(TItemSaugerKreis *Item) override;
    void VisitItemSaugerRechteck(TItemSaugerRechteck *Item) override;
    void VisitItemSaugerTraeger(TItemSaugerTraeger *) override { }
    void VisitItemText(TItemText *) override { }
    void VisitItemTraverse(TItemTraverse *) override { }

    void OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point, const TVektor &Direction,
        int Index, Extended Diameter, Extended Depth, bool Through) override;
    void AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
        const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
        int Number, int Tag) override;
    void AddLine(TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number,
        int Tag) override;
    void OutLine(TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number,
        int Tag) override;

private:
    // Depth + Z reaches the panel's far face.
    static bool GoesThrough(TItemBase *Item, Extended Depth, Extended Z);
    TKontur *FKontur;
};

// The routed lettering of a text item: its own list of the primitives of the item's
// generated contour.
class TDispRoutedText : public TDispItem
{
public:
    explicit TDispRoutedText(TItemText *Item);
    ~TDispRoutedText() override;
    const TDispList &DispList() const { return FDispList; }
    void Draw(TRealWorld &W) override;
    void SetError(int V) override;
    void SetHasError(bool V) override;
    void SetSelected(bool V) override;
    // Also true for the text item's contour item.
    bool IsForItemOrKontur(const TItemBase *Item) const;

private:
    TDispList FDispList;
    quint32 FKonturId = 0;
};

// The label of a code item: "<priority>:<info>" with an item, else the priority text.
class TDispDINPrior : public TDispPriority
{
public:
    using TDispPriority::TDispPriority;
    QString GetValue() const override;
};

// Visits Item (and so its children) with a temporary drawer on the surface.
void DrawItemToRealWorld(TItemBase *Item, TRealWorld &World);
// Visits a contour item with a temporary list drawer into List.
void DrawKonturToDispList(TItemBase *Kontur, TDispList &List);
