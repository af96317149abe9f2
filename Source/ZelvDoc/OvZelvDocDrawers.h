#pragma once
// The document drawers: one connects a workpiece document to a 2D surface (the 2D
// workpiece graphic, the file dialogs' preview), one to a 3D surface (the 3D workpiece
// graphic and the editor's). Each owns the document's display list, hands the document
// the display-list interface through which it adds, deletes and recolours single
// items, and recomputes the surface's world range when the panel changes.

#include "Common/EkBaseTypes.h"
#include "Geometry/EkVectorTypes.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ZelvDoc/OvDisp3DList.h"
#include "ZelvDoc/OvDispItems.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <memory>

class TItemDispListDrawer;
class TItemRealWorldDrawer;
class TItem3DDispListDrawer;
class TRealWorld;
class T3dRealWorldBase;
class TZelvDocDispListLink;

// The world range of a workpiece at Offset with the extents Size in the oblique view,
// widened about its centre by 100 / Scaling (a percentage: 80 enlarges it by 1.25).
TFRect ZelvDocRealRange(const TVektor &Offset, const TVektor &Size, int Scaling);

// The operations of the display-list interface the document is given; the document
// holds a link that forwards to them while the drawer is attached and does nothing
// once it is detached.
class IZelvDocDispListTarget
{
public:
    virtual ~IZelvDocDispListTarget() = default;
    virtual void DrawItem(TItemBase *Item) = 0;
    virtual void Clear() = 0;
    virtual void DeleteItem(TItemBase *Item) = 0;
    virtual void NotifyItem(TItemBase *Item) = 0;
    virtual void SelectItem(TItemBase *Item) = 0;
};

class TZelvDocDrawer : public TEkInterfacedObject,
                       public TEkNamedPersistent,
                       public virtual INotifyCalcScale,
                       public IZelvDocDispListTarget
{
public:
    TZelvDocDrawer();
    ~TZelvDocDrawer() override;
    TZelvDocDrawer(const TZelvDocDrawer &) = delete;
    TZelvDocDrawer &operator=(const TZelvDocDrawer &) = delete;

    const std::shared_ptr<ISimpleZelvDoc> &ZelvDoc() const { return FZelvDoc; }
    // Detaches from the old document, attaches the new one (which redraws its
    // workpiece into the list) and recomputes the scale.
    void SetZelvDoc(std::shared_ptr<ISimpleZelvDoc> Value);
    TRealWorld *RealWorld() const { return FRealWorld; }
    void SetRealWorld(TRealWorld *Value);
    TDispList &DispList() { return *FDispList; }

    // The list on the surface, the document's drawing disabled meanwhile.
    void Draw();
    void RecalcScale();
    void NotifyCalcScale(IInterface *ASender) override;

    void DrawItem(TItemBase *Item) override;
    void Clear() override;
    void DeleteItem(TItemBase *Item) override;
    void NotifyItem(TItemBase *Item) override;
    void SelectItem(TItemBase *Item) override;

private:
    std::shared_ptr<ISimpleZelvDoc> FZelvDoc;
    std::unique_ptr<TDispList> FDispList;
    std::unique_ptr<TItemDispListDrawer> FItemDispListDrawer;
    std::unique_ptr<TItemRealWorldDrawer> FItemRealWorldDrawer;
    TRealWorld *FRealWorld = nullptr;
    std::shared_ptr<TZelvDocDispListLink> FLink;
};

class TZelvDoc3DDrawer : public TEkInterfacedObject,
                         public TEkNamedPersistent,
                         public virtual INotifyCalcScale,
                         public IZelvDocDispListTarget
{
public:
    TZelvDoc3DDrawer();
    ~TZelvDoc3DDrawer() override;
    TZelvDoc3DDrawer(const TZelvDoc3DDrawer &) = delete;
    TZelvDoc3DDrawer &operator=(const TZelvDoc3DDrawer &) = delete;

    const std::shared_ptr<ISimpleZelvDoc> &ZelvDoc() const { return FZelvDoc; }
    void SetZelvDoc(std::shared_ptr<ISimpleZelvDoc> Value);
    T3dRealWorldBase *RealWorld() const { return FRealWorld; }
    void SetRealWorld(T3dRealWorldBase *Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    T3DDispList &DispList() { return *FDispList; }

    // The list into the surface's world stage.
    void Draw();
    // One item drawn at once without rebuilding the picture (an item being edited), after
    // Draw: Draw takes the last direct items off the world stage before they are cleared
    // here. Null: none.
    void DrawItemDirect(TItemBase *Item);
    void RecalcScale();
    void NotifyCalcScale(IInterface *ASender) override;

    // The selectable display item of the surface nearest to the world point P within the
    // capture distance; null without surface.
    T3dDisplayItem *PickOne(const TVektor &P) const;
    static TItemBase *ItemFromDisp(const T3dDisplayItem *Disp);
    TItemBase *PickItem(const TVektor &P) const;
    TItemBase *FindItem(const TVektor &P, int &Kennung) const;
    // Only for an editable document: picks through the document; null otherwise.
    TItemBase *PickSelect(const TVektor &P, bool AltPick, bool MultiPick);
    // Adds the items shown inside the rectangle P1-P2 to List, never the panel.
    void SelectRange(TSelectList &List, const TVektor &P1, const TVektor &P2) const;

    void DrawItem(TItemBase *Item) override;
    void Clear() override;
    void DeleteItem(TItemBase *Item) override;
    void NotifyItem(TItemBase *Item) override;
    void SelectItem(TItemBase *Item) override;

private:
    void InvalidateWorld();

    std::shared_ptr<ISimpleZelvDoc> FZelvDoc;
    std::shared_ptr<IEditableZelvDoc> FEditDoc;
    std::unique_ptr<T3DDispList> FDispList;
    std::unique_ptr<T3DDispList> FDirectList;
    std::unique_ptr<TItem3DDispListDrawer> FItemDispListDrawer;
    std::unique_ptr<TItem3DDispListDrawer> FItemDirectDrawer;
    T3dRealWorldBase *FRealWorld = nullptr;
    bool FTransparent = false;
    std::shared_ptr<TZelvDocDispListLink> FLink;
};
