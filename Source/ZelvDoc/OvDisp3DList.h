#pragma once
// What ties the generic 3D display to document items: the proxy every display item
// carries back to the item it shows (picking, selection, disabled and error state), the
// document's 3D list, display items drawn as a nested list (contours, routed texts),
// the contour-to-display visitor and the label items of code items and probes.
//
// The 3D display keeps a workpiece with Z up out of the top face: a workpiece point
// (x, y, z), z measured into the panel, is stored as (x, y, -z). Items bound to a face
// carry its side code 0..5; depth edges and hidden companions carry -2.

#include "Geometry/Ek3dDisplayItems.h"
#include "Geometry/EkKonturen.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class T3dRealWorldBase;
class TItemBase;

class IItemProxy : public virtual IInterface
{
public:
    virtual TItemBase *GetItem() const = 0;
};

// The item info of every display item that shows a document item. The item is held by
// id: once it is deleted the proxy finds no item and answers as for none (not
// selected, not disabled, no error, priority 0).
class TItemProxy : public TEkInterfacedObject, public virtual IItemInfo, public virtual IItemProxy
{
public:
    // Item must not be null.
    TItemProxy(TItemBase *AItem, int AKennung);
    TItemBase *GetItem() const override;
    quint32 ItemId() const { return FItemId; }
    int Kennung() const { return FKennung; }
    void SetItem(TItemBase *Item);

    bool GetSelected() override;
    bool GetDisabled() override;
    bool GetHasError() override;
    int GetPriority() override;

private:
    quint32 FItemId = 0;
    int FKennung;
};

// The proxy of a display item, null when it has none.
TItemProxy *ProxyOf(const T3dDisplayItem &Item);

// The document's 3D list. It keeps an index from item id to the item's display items,
// so that deleting one item's display items does not scan the list.
class T3DDispList : public T3dSimpleDisplayList
{
public:
    // Takes ownership; indexed by the item its proxy names.
    T3dDisplayItem *AppendItem(std::unique_ptr<T3dDisplayItem> AItem);
    void Clear();
    // Removes and frees every display item whose proxy names Item.
    void DeleteItem(const TItemBase *Item);
    // The display items whose proxy names the item with that id, in list order.
    std::vector<T3dDisplayItem *> ItemsOf(quint32 ItemId) const;
    // Invalidates the surface, draws the list into its world stage and marks that valid.
    void DrawToWorld(T3dRealWorldBase &World);
    // Tells every nested-list display item.
    void NotifyItem(TItemBase *Item);
    void SelectAll(bool Value);
    // Selection is read through the proxies at draw time.
    void SelectItem(TItemBase *) { }

private:
    // Most items show as one display item: the first is held in the entry itself.
    struct TShown {
        T3dDisplayItem *First = nullptr;
        std::vector<T3dDisplayItem *> More;
        std::vector<T3dDisplayItem *> All() const;
    };
    std::unordered_map<quint32, TShown> FIndex;
};

// A display item drawn as a nested list. It is never hit by a point pick nor taken by
// a range selection; its nested items are not in the surface's list.
class T3dDispListItem : public T3dDisplayItem
{
public:
    explicit T3dDispListItem(int ASide);
    T3DDispList &DispList() { return FDispList; }
    void DrawTo(T3dDrawTargets &Targets) override;
    virtual void NotifyItem(TItemBase *) { }

protected:
    void SelectionChanged() override;

private:
    T3DDispList FDispList;
};

// A contour (its points dropped onto Z = 0) as nested display items of Item.
class T3dDisplayKontur : public T3dDispListItem
{
public:
    // The contour stays the caller's.
    T3dDisplayKontur(TItemBase *Item, const TKontur *Kontur);
};

// A text followed by the item's extended info; picked by its anchor.
class T3dDisplayInfo : public T3dDisplayText
{
public:
    using T3dDisplayText::T3dDisplayText;
    QString GetText() const override;
    Extended DistanceTo(const TVektor &V) const override;
    bool IntersectsRect(const TFRect &) const override { return false; }
};

// "<priority>: <info>", the info part only when not empty.
class T3dDisplayInfoPriority : public T3dDisplayInfo
{
public:
    using T3dDisplayInfo::T3dDisplayInfo;
    QString GetText() const override;
};

class T3dDisplayProbe : public T3dDisplayMarker
{
public:
    using T3dDisplayMarker::T3dDisplayMarker;
    Extended DistanceTo(const TVektor &V) const override;
    bool IntersectsRect(const TFRect &) const override { return false; }
};

// A full ellipse: start and end at Centre + A, one turn.
std::unique_ptr<T3dDisplayEllipse> MakeFull3dEllipse(
    int Side, const TVektor &Centre, const TVektor &A, const TVektor &B, TColor Colour);

// Turns contour elements into display items of the master item, appended to a list.
class TKontur3DDispListDrawer : public TVisitor,
                                public virtual IFilledPolylineVisitor,
                                public virtual IPolylineVisitor,
                                public virtual IFilledRectangleVisitor,
                                public virtual IRectangleVisitor,
                                public virtual IEllipsenBogenVisitor,
                                public virtual IFilledCircleVisitor,
                                public virtual IKreisVisitor,
                                public virtual IBogenVisitor,
                                public virtual IGeradeVisitor,
                                public virtual IPunktVisitor,
                                public virtual IKonturVisitor
{
public:
    // The master item must not be null.
    TKontur3DDispListDrawer(TItemBase *AMasterItem, T3DDispList *ADispList);
    void DrawKontur(TKontur *Kontur);
    void DrawElement(TElement *Element);

    void VisitKontur(TKontur *Kontur) override;
    void VisitPunkt(TPunkt *) override { }
    void VisitGerade(TGerade *Element) override;
    void VisitBogen(TBogen *Element) override;
    void VisitKreis(TKreis *Element) override;
    void VisitFilledCircle(TFilledCircle *Element) override;
    void VisitEllipsenBogen(TEllipsenBogen *Element) override;
    void VisitPolyline(TPolyline *Element) override;
    void VisitFilledPolyline(TFilledPolyline *Element) override;
    void VisitRectangle(TRectangle *Element) override;
    void VisitFilledRectangle(TFilledRectangle *Element) override;

private:
    void Append(std::unique_ptr<T3dDisplayItem> Item, TColor Colour);
    void CircleAxes(Extended R, TVektor &A, TVektor &B) const;
    int Side() const;

    T3DDispList *FDispList;
    TItemBase *FMasterItem;
};
