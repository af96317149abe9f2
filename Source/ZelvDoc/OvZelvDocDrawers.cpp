#include "ZelvDoc/OvZelvDocDrawers.h"

#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkRealWorld.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvItemDispDrawers.h"
#include "ZelvDoc/OvItemVisitor3DDrawers.h"

#include <algorithm>

// The display list a document is given: forwards to its drawer while attached.
class TZelvDocDispListLink : public TEkInterfacedObject, public virtual IDispList
{
public:
    explicit TZelvDocDispListLink(IZelvDocDispListTarget *ATarget)
        : FTarget(ATarget)
    {
    }
    void Detach() { FTarget = nullptr; }
    void DrawItem(TItemBase *Item) override
    {
        if (FTarget)
            FTarget->DrawItem(Item);
    }
    void Clear() override
    {
        if (FTarget)
            FTarget->Clear();
    }
    void DeleteItem(TItemBase *Item) override
    {
        if (FTarget)
            FTarget->DeleteItem(Item);
    }
    void NotifyItem(TItemBase *Item) override
    {
        if (FTarget)
            FTarget->NotifyItem(Item);
    }
    void SelectItem(TItemBase *Item) override
    {
        if (FTarget)
            FTarget->SelectItem(Item);
    }

private:
    IZelvDocDispListTarget *FTarget;
};

namespace
{

int DocDrawerScaling()
{
    const TGlbCfgSystem *s = GlbCfgSystem();
    return s ? s->Scaling() : 80;
}

int DocDrawerCapture()
{
    const TGlbCfgSystem *s = GlbCfgSystem();
    return s ? s->Capture() : 5;
}

// The document as the notifier it registers its clients with.
INotifierList *DocNotifier(const std::shared_ptr<ISimpleZelvDoc> &Doc)
{
    return Doc ? dynamic_cast<INotifierList *>(Doc.get()) : nullptr;
}

// The range of the document's workpiece; false without a workpiece.
bool DocDrawerRange(ISimpleZelvDoc &Doc, TVektor &Offset, TFRect &Range)
{
    TItemPlatte *platte = Doc.ItemPlatte();
    if (!platte)
        return false;
    Offset = Doc.CalcOffset();
    Range = ZelvDocRealRange(
        Offset, TVektor { platte->GetDX(), platte->GetDY(), platte->GetDZ() }, DocDrawerScaling());
    return true;
}

} // namespace

TFRect ZelvDocRealRange(const TVektor &Offset, const TVektor &Size, int Scaling)
{
    const TVektor q = Offset + Size;
    const TVektor a = ObliqueProjection(TVektor { q.x, Offset.y, q.z });
    const TVektor b = ObliqueProjection(TVektor { Offset.x, q.y, Offset.z });
    TFRect r { TVektor { std::min(a.x, b.x), std::min(a.y, b.y), 0 },
        TVektor { std::max(a.x, b.x), std::max(a.y, b.y), 0 } };
    if (Scaling > 0)
        ScaleFRect(r, Extended(100) / Scaling);
    return r;
}

// ----- TZelvDocDrawer -----------------------------------------------------------------------

TZelvDocDrawer::TZelvDocDrawer()
    : FDispList(std::make_unique<TDispList>())
    , FItemDispListDrawer(std::make_unique<TItemDispListDrawer>(FDispList.get()))
    , FItemRealWorldDrawer(std::make_unique<TItemRealWorldDrawer>(nullptr))
{
    FItemDispListDrawer->SetTraverseVisible(true);
    FItemDispListDrawer->SetSaugerVisible(true);
    FItemRealWorldDrawer->SetTraverseVisible(true);
    FItemRealWorldDrawer->SetSaugerVisible(true);
}

TZelvDocDrawer::~TZelvDocDrawer()
{
    SetZelvDoc(nullptr);
    SetRealWorld(nullptr);
}

void TZelvDocDrawer::SetZelvDoc(std::shared_ptr<ISimpleZelvDoc> Value)
{
    if (Value == FZelvDoc)
        return;
    if (FZelvDoc) {
        if (INotifierList *n = DocNotifier(FZelvDoc))
            n->DeregisterNotify(static_cast<INotifyCalcScale *>(this));
        if (FLink)
            FLink->Detach();
        FZelvDoc->SetDispList(nullptr);
        FLink.reset();
    }
    FZelvDoc = std::move(Value);
    if (FZelvDoc) {
        if (INotifierList *n = DocNotifier(FZelvDoc))
            n->RegisterNotify(static_cast<INotifyCalcScale *>(this));
        FLink = std::make_shared<TZelvDocDispListLink>(this);
        FZelvDoc->SetDispList(FLink);
        RecalcScale();
    }
}

void TZelvDocDrawer::SetRealWorld(TRealWorld *Value)
{
    FRealWorld = Value;
    FItemRealWorldDrawer->SetRealWorld(Value);
}

void TZelvDocDrawer::Draw()
{
    if (!FZelvDoc || !FRealWorld)
        return;
    FZelvDoc->DisableDrawing();
    try {
        FDispList->Draw(*FRealWorld);
    } catch (...) {
        FZelvDoc->EnableDrawing();
        throw;
    }
    FZelvDoc->EnableDrawing();
}

void TZelvDocDrawer::RecalcScale()
{
    if (!FZelvDoc || !FRealWorld)
        return;
    TVektor offset;
    TFRect range;
    if (!DocDrawerRange(*FZelvDoc, offset, range))
        return;
    FRealWorld->SetOffset(offset);
    FRealWorld->SetRealRange(range);
    FRealWorld->ZoomAll();
}

void TZelvDocDrawer::NotifyCalcScale(IInterface *)
{
    RecalcScale();
}

void TZelvDocDrawer::DrawItem(TItemBase *Item)
{
    FItemDispListDrawer->VisitItem(Item);
}

void TZelvDocDrawer::Clear()
{
    FDispList->Clear();
}

void TZelvDocDrawer::DeleteItem(TItemBase *Item)
{
    FDispList->DeleteItem(Item);
}

void TZelvDocDrawer::NotifyItem(TItemBase *Item)
{
    FDispList->NotifyItem(Item);
}

void TZelvDocDrawer::SelectItem(TItemBase *Item)
{
    FDispList->SelectItem(Item);
}

// ----- TZelvDoc3DDrawer ---------------------------------------------------------------------

TZelvDoc3DDrawer::TZelvDoc3DDrawer()
    : FDispList(std::make_unique<T3DDispList>())
    , FDirectList(std::make_unique<T3DDispList>())
    , FItemDispListDrawer(std::make_unique<TItem3DDispListDrawer>(FDispList.get()))
    , FItemDirectDrawer(std::make_unique<TItem3DDispListDrawer>(FDirectList.get()))
{
    for (TItem3DDispListDrawer *d : { FItemDispListDrawer.get(), FItemDirectDrawer.get() }) {
        d->SetTraverseVisible(true);
        d->SetSaugerVisible(true);
    }
}

TZelvDoc3DDrawer::~TZelvDoc3DDrawer()
{
    SetZelvDoc(nullptr);
    SetRealWorld(nullptr);
}

void TZelvDoc3DDrawer::InvalidateWorld()
{
    if (FRealWorld)
        FRealWorld->Invalidate();
}

void TZelvDoc3DDrawer::SetZelvDoc(std::shared_ptr<ISimpleZelvDoc> Value)
{
    if (Value == FZelvDoc)
        return;
    // The surface's stages hold copies of the list's items: they go first.
    InvalidateWorld();
    FDispList->Clear();
    FDirectList->Clear();
    FEditDoc.reset();
    if (FZelvDoc) {
        if (INotifierList *n = DocNotifier(FZelvDoc))
            n->DeregisterNotify(static_cast<INotifyCalcScale *>(this));
        if (FLink)
            FLink->Detach();
        FZelvDoc->SetDispList(nullptr);
        FLink.reset();
    }
    FZelvDoc = std::move(Value);
    if (FZelvDoc) {
        FEditDoc = std::dynamic_pointer_cast<IEditableZelvDoc>(FZelvDoc);
        if (INotifierList *n = DocNotifier(FZelvDoc))
            n->RegisterNotify(static_cast<INotifyCalcScale *>(this));
        FLink = std::make_shared<TZelvDocDispListLink>(this);
        FZelvDoc->SetDispList(FLink);
        RecalcScale();
    }
}

void TZelvDoc3DDrawer::SetRealWorld(T3dRealWorldBase *Value)
{
    FRealWorld = Value;
    InvalidateWorld();
}

void TZelvDoc3DDrawer::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    if (FRealWorld)
        FRealWorld->SetTransparent(Value);
}

void TZelvDoc3DDrawer::Draw()
{
    if (FRealWorld)
        FDispList->DrawToWorld(*FRealWorld);
}

void TZelvDoc3DDrawer::DrawItemDirect(TItemBase *Item)
{
    FDirectList->Clear();
    if (!FRealWorld || !Item)
        return;
    FItemDirectDrawer->SetDimX(FItemDispListDrawer->DimX());
    FItemDirectDrawer->SetDimY(FItemDispListDrawer->DimY());
    FItemDirectDrawer->SetDimZ(FItemDispListDrawer->DimZ());
    FItemDirectDrawer->VisitItem(Item);
    FDirectList->Draw(static_cast<IInterface *>(static_cast<IRealWorld *>(&FRealWorld->World())));
}

void TZelvDoc3DDrawer::RecalcScale()
{
    if (!FZelvDoc || !FRealWorld || !FZelvDoc->ItemPanel())
        return;
    FZelvDoc->ItemPanel()->SetDoDrawOrigin(true);
    TVektor offset;
    TFRect range;
    if (!DocDrawerRange(*FZelvDoc, offset, range))
        return;
    FRealWorld->Screen().SetOffset(offset);
    FRealWorld->Screen().SetRealRange(range);
    FRealWorld->Screen().ZoomAll();
}

void TZelvDoc3DDrawer::NotifyCalcScale(IInterface *)
{
    RecalcScale();
}

T3dDisplayItem *TZelvDoc3DDrawer::PickOne(const TVektor &P) const
{
    if (!FRealWorld)
        return nullptr;
    const TVektor v = FRealWorld->Screen().Transform(P);
    return FRealWorld->Screen().DisplayList().PickOne(v, true, DocDrawerCapture());
}

TItemBase *TZelvDoc3DDrawer::ItemFromDisp(const T3dDisplayItem *Disp)
{
    if (!Disp)
        return nullptr;
    const std::shared_ptr<IItemInfo> info = Disp->GetItemInfo();
    const auto *proxy = dynamic_cast<const IItemProxy *>(info.get());
    return proxy ? proxy->GetItem() : nullptr;
}

TItemBase *TZelvDoc3DDrawer::PickItem(const TVektor &P) const
{
    return ItemFromDisp(PickOne(P));
}

TItemBase *TZelvDoc3DDrawer::FindItem(const TVektor &P, int &Kennung) const
{
    Kennung = 0;
    const T3dDisplayItem *disp = PickOne(P);
    if (!disp)
        return nullptr;
    if (const TItemProxy *proxy = ProxyOf(*disp))
        Kennung = proxy->Kennung();
    return ItemFromDisp(disp);
}

TItemBase *TZelvDoc3DDrawer::PickSelect(const TVektor &P, bool AltPick, bool MultiPick)
{
    if (!FEditDoc)
        return nullptr;
    TItemBase *item = PickItem(P);
    FEditDoc->PickItem(item, AltPick, MultiPick);
    if (FRealWorld)
        FRealWorld->Screen().SetInvalid(true);
    FEditDoc->DisplayChanged();
    return item;
}

void TZelvDoc3DDrawer::SelectRange(TSelectList &List, const TVektor &P1, const TVektor &P2) const
{
    if (!FRealWorld)
        return;
    const TVektor a = FRealWorld->Screen().Transform(P1);
    const TVektor b = FRealWorld->Screen().Transform(P2);
    const TFRect r { TVektor { std::min(a.x, b.x), std::min(a.y, b.y), 0 },
        TVektor { std::max(a.x, b.x), std::max(a.y, b.y), 0 } };
    const TItemBase *panel = FZelvDoc ? FZelvDoc->ItemPanel() : nullptr;
    const T3dSimpleDisplayList &shown = FRealWorld->Screen().DisplayList();
    for (int i = 0; i < shown.Count(); ++i) {
        const T3dDisplayItem *disp = shown.GetDisplayItem(i);
        if (!disp->IntersectsRect(r))
            continue;
        TItemBase *item = ItemFromDisp(disp);
        if (item && item != panel)
            List.SelectItem(item);
    }
}

void TZelvDoc3DDrawer::DrawItem(TItemBase *Item)
{
    FItemDispListDrawer->VisitItem(Item);
    InvalidateWorld();
}

void TZelvDoc3DDrawer::Clear()
{
    InvalidateWorld();
    FDispList->Clear();
    FDirectList->Clear();
}

void TZelvDoc3DDrawer::DeleteItem(TItemBase *Item)
{
    InvalidateWorld();
    FDispList->DeleteItem(Item);
}

void TZelvDoc3DDrawer::NotifyItem(TItemBase *Item)
{
    FDispList->NotifyItem(Item);
}

void TZelvDoc3DDrawer::SelectItem(TItemBase *Item)
{
    FDispList->SelectItem(Item);
}
