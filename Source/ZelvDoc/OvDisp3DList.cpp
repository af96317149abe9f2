/*
 * Keeps the 3D display items of a document together with an index from item id to display items,
 * so that the parts of one item can be found or removed without asking each of them. The link is a
 * TItemProxy attached to a display item, which holds the id and looks the item up when needed.
 * TKontur3DDispListDrawer walks a contour as a visitor, turns its elements into display items and
 * passes them through Append, which attaches the proxy before the list indexes them. Nested lists
 * let one display item carry a whole contour.
 */
#include "ZelvDoc/OvDisp3DList.h"

#include "Common/EkClasses.h"
#include "Geometry/Ek3dSystem.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkRealworldKontur.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <algorithm>
#include <cmath>

// ----- TItemProxy ---------------------------------------------------------------------------

TItemProxy::TItemProxy(TItemBase *AItem, int AKennung)
    : FKennung(AKennung)
{
    EK_ASSERT(AItem != nullptr);
    SetItem(AItem);
}

// The item is looked up by id on each call instead of being held by pointer, so callers must
// expect null once it can no longer be found. Id 0 stands for no item.
TItemBase *TItemProxy::GetItem() const
{
    return FItemId != 0 ? dynamic_cast<TItemBase *>(FindObjectById(FItemId)) : nullptr;
}

void TItemProxy::SetItem(TItemBase *Item)
{
    FItemId = Item ? Item->Id() : 0;
}

bool TItemProxy::GetSelected()
{
    const TItemBase *item = GetItem();
    return item && item->Selected();
}

// An item hidden on its selected layer counts as disabled too. Without an item the answer is
// false, as for the other queries here.
bool TItemProxy::GetDisabled()
{
    const TItemBase *item = GetItem();
    return item && (item->Disabled() || !item->IsVisibleOnLayer(item->SelectedLayer()));
}

bool TItemProxy::GetHasError()
{
    const TItemBase *item = GetItem();
    return item && item->GetSubItemError(FKennung) != 0;
}

int TItemProxy::GetPriority()
{
    const TItemBase *item = GetItem();
    return item ? item->Priority() : 0;
}

// Null for a display item without item info and for one whose info is of another kind.
TItemProxy *ProxyOf(const T3dDisplayItem &Item)
{
    return dynamic_cast<TItemProxy *>(Item.ItemInfoPtr());
}

// ----- T3DDispList --------------------------------------------------------------------------

std::vector<T3dDisplayItem *> T3DDispList::TShown::All() const
{
    std::vector<T3dDisplayItem *> r;
    r.reserve(1 + More.size());
    if (First)
        r.push_back(First);
    r.insert(r.end(), More.begin(), More.end());
    return r;
}

// The index is filled from the proxy present at this moment, so the item info must be set before
// appending. An item without a proxy is displayed, but ItemsOf and DeleteItem do not find it.
T3dDisplayItem *T3DDispList::AppendItem(std::unique_ptr<T3dDisplayItem> AItem)
{
    T3dDisplayItem *item = T3dSimpleDisplayList::AppendItem(std::move(AItem));
    if (const TItemProxy *proxy = item ? ProxyOf(*item) : nullptr) {
        TShown &shown = FIndex[proxy->ItemId()];
        if (!shown.First)
            shown.First = item;
        else
            shown.More.push_back(item);
    }
    return item;
}

void T3DDispList::Clear()
{
    T3dSimpleDisplayList::Clear();
    // The index holds plain pointers into the list, which the base class has just emptied.
    FIndex.clear();
}

std::vector<T3dDisplayItem *> T3DDispList::ItemsOf(quint32 ItemId) const
{
    const auto it = FIndex.find(ItemId);
    return it != FIndex.end() ? it->second.All() : std::vector<T3dDisplayItem *> {};
}

// Removes each display item indexed under the item's id; a null or unknown item changes nothing.
// With A1, B1, A2 in the list, deleting A leaves B1.
void T3DDispList::DeleteItem(const TItemBase *Item)
{
    if (!Item)
        return;
    const auto it = FIndex.find(Item->Id());
    if (it == FIndex.end())
        return;
    std::vector<T3dDisplayItem *> doomed = it->second.All();
    // The pointers were copied before, because erasing the entry destroys the vector they came
    // from.
    FIndex.erase(it);
    // Sorted for the binary search below.
    std::sort(doomed.begin(), doomed.end());
    // One pass keeps the others in order.
    std::vector<std::unique_ptr<T3dDisplayItem>> kept;
    kept.reserve(size_t(Count()));
    // Ownership of each display item passes to the callback; one that is not moved into kept is
    // destroyed when the callback returns. Its address is only compared before that.
    ReleaseItems([&](std::unique_ptr<T3dDisplayItem> D) {
        if (!std::binary_search(doomed.begin(), doomed.end(), D.get()))
            kept.push_back(std::move(D));
    });
    // The base class method is called on purpose: the index still has the kept items, and
    // AppendItem of this class would enter them a second time.
    for (auto &d : kept)
        T3dSimpleDisplayList::AppendItem(std::move(d));
}

void T3DDispList::DrawToWorld(T3dRealWorldBase &World)
{
    World.Invalidate();
    Draw(static_cast<IInterface *>(static_cast<IRealWorld *>(&World.World())));
    // The mark set by Invalidate is taken back only after the drawing is done.
    World.World().SetInvalid(false);
}

// Only display items that hold a list of their own are told; the others are passed over.
void T3DDispList::NotifyItem(TItemBase *Item)
{
    for (int i = 0; i < Count(); ++i)
        if (auto *nested = dynamic_cast<T3dDispListItem *>(GetDisplayItem(i)))
            nested->NotifyItem(Item);
}

void T3DDispList::SelectAll(bool Value)
{
    for (int i = 0; i < Count(); ++i)
        GetDisplayItem(i)->SetSelected(Value);
}

// ----- Nested-list display items ------------------------------------------------------------

T3dDispListItem::T3dDispListItem(int ASide)
    : T3dDisplayItem(ASide)
{
}

void T3dDispListItem::DrawTo(T3dDrawTargets &Targets)
{
    for (int i = 0; i < FDispList.Count(); ++i)
        FDispList.GetDisplayItem(i)->DrawTo(Targets);
}

// The nested items carry their own selection state, so a change has to be copied to each of them.
void T3dDispListItem::SelectionChanged()
{
    const bool selected = Selected();
    for (int i = 0; i < FDispList.Count(); ++i)
        FDispList.GetDisplayItem(i)->SetSelected(selected);
}

// Without a contour the nested list stays empty. With one, Item must not be null, since the
// drawer's constructor asserts it. The flattening works on a copy, and that copy is what gets
// drawn.
T3dDisplayKontur::T3dDisplayKontur(TItemBase *Item, const TKontur *Kontur)
    : T3dDispListItem(Item ? Item->Side() : SideNone)
{
    if (!Kontur)
        return;
    TKonturTransformZ0 flatten;
    const std::unique_ptr<TKontur> copy = flatten.TransformKonturCopy(Kontur);
    TKontur3DDispListDrawer drawer(Item, &DispList());
    drawer.DrawKontur(copy.get());
}

// ----- Labels -------------------------------------------------------------------------------

QString T3dDisplayInfo::GetText() const
{
    // The item's extra text is read at the time of the call, so it follows the item; once the item
    // is gone, the label's own text remains.
    const TItemProxy *proxy = ProxyOf(*this);
    const TItemBase *item = proxy ? proxy->GetItem() : nullptr;
    return T3dDisplayText::GetText() + (item ? item->ExtInfo() : QString());
}

Extended T3dDisplayInfo::DistanceTo(const TVektor &V) const
{
    return Abstand3D(V, Position());
}

// Priority 5 with the text "T1" gives "5: T1", and with a blank text just "5". Without item info
// the text stands alone; a proxy whose item is gone reports priority 0.
QString T3dDisplayInfoPriority::GetText() const
{
    const QString info = T3dDisplayInfo::GetText().trimmed();
    IItemInfo *itemInfo = ItemInfoPtr();
    if (!itemInfo)
        return info;
    QString text = QString::number(itemInfo->GetPriority());
    if (!info.isEmpty())
        text += QStringLiteral(": ") + info;
    return text;
}

Extended T3dDisplayProbe::DistanceTo(const TVektor &V) const
{
    return Abstand3D(V, Position());
}

// A and B are the radius vectors from the centre. Start and end are the same point, Centre + A, so
// the one turn set here is what makes it a full curve.
std::unique_ptr<T3dDisplayEllipse> MakeFull3dEllipse(
    int Side, const TVektor &Centre, const TVektor &A, const TVektor &B, TColor Colour)
{
    EK_ASSERT(!std::isnan(A.z));
    auto e = std::make_unique<T3dDisplayEllipse>(Side);
    e->Pen().Color = Colour;
    e->SetCenter(Centre);
    e->SetBaseX(A);
    e->SetBaseY(B);
    e->SetP0(Centre + A);
    e->SetP1(Centre + A);
    e->SetTurns(1);
    return e;
}

// ----- TKontur3DDispListDrawer --------------------------------------------------------------

TKontur3DDispListDrawer::TKontur3DDispListDrawer(TItemBase *AMasterItem, T3DDispList *ADispList)
    : FDispList(ADispList)
    , FMasterItem(AMasterItem)
{
    EK_ASSERT(AMasterItem != nullptr);
}

int TKontur3DDispListDrawer::Side() const
{
    return FMasterItem->Side();
}

void TKontur3DDispListDrawer::DrawKontur(TKontur *Kontur)
{
    if (Kontur)
        VisitKontur(Kontur);
}

// Accept calls back the Visit method for the element's own type, which builds the matching display
// item.
void TKontur3DDispListDrawer::DrawElement(TElement *Element)
{
    EK_ASSERT(Element != nullptr);
    Element->Accept(static_cast<IVisitor *>(this));
}

void TKontur3DDispListDrawer::VisitKontur(TKontur *Kontur)
{
    // Nodes of the contour that are not elements are skipped.
    for (TRefNode *n = Kontur->Head(); n; n = n->Next())
        if (auto *e = dynamic_cast<TElement *>(n))
            DrawElement(e);
}

// Overwrites the pen colour but leaves pen style and brush, so visitors set those beforehand. The
// proxy must be attached before the list takes the item, as the index is built from it. Without a
// list the item is simply destroyed.
void TKontur3DDispListDrawer::Append(std::unique_ptr<T3dDisplayItem> Item, TColor Colour)
{
    Item->Pen().Color = Colour;
    Item->SetItemInfo(std::make_shared<TItemProxy>(FMasterItem, 0));
    Item->SetTransparent(tmAllways);
    if (FDispList)
        FDispList->AppendItem(std::move(Item));
}

// A and B span the plane across the side's machining direction, both scaled by R. A side outside
// 0..5 is treated like a vertical direction.
void TKontur3DDispListDrawer::CircleAxes(Extended R, TVektor &A, TVektor &B) const
{
    const int side = Side();
    const TVektor d = SpiegelZ(side >= 0 && side <= 5 ? SeitenRichtung(side, 0, 0) : ZAchseNeg);
    const TVektor x = FreieAchse(d);
    A = x * R;
    B = (d * x) * R;
}

void TKontur3DDispListDrawer::VisitGerade(TGerade *Element)
{
    Append(std::make_unique<T3dDisplayLine>(Side(), Element->P0(), Element->P1(), Element->Color()),
        Element->Color());
}

void TKontur3DDispListDrawer::VisitBogen(TBogen *Element)
{
    const Extended r = std::fabs(Element->Radius());
    if (r < 0.001L)
        return;
    TVektor a, b;
    CircleAxes(r, a, b);
    TVektor s = SpiegelZ(Element->P0());
    TVektor e = SpiegelZ(Element->P1());
    Extended sweep = Element->Phi();
    // A negative sweep becomes a positive one over the same curve by exchanging the ends: -90
    // degrees from s to e is +90 degrees from e to s.
    if (sweep < 0) {
        std::swap(s, e);
        sweep = -sweep;
    }
    auto arc = std::make_unique<T3dDisplayArc>(Side());
    arc->SetCenter(SpiegelZ(Element->PM()));
    arc->SetBaseX(a);
    arc->SetBaseY(b);
    arc->SetP0(s);
    arc->SetP1(e);
    arc->SetPhi(sweep);
    // Counts the complete turns while Phi keeps the whole sweep: 5 Pi is 2.5 turns and gives 2, a
    // plain quarter arc gives 0.
    arc->SetTurns(int(std::trunc(sweep / (2 * Pi))));
    Append(std::move(arc), Element->Color());
}

void TKontur3DDispListDrawer::VisitKreis(TKreis *Element)
{
    const Extended r = std::fabs(Element->Radius());
    // A circle without a radius leaves no display item at all.
    if (r < 1e-12L)
        return;
    TVektor a, b;
    CircleAxes(r, a, b);
    Append(MakeFull3dEllipse(Side(), SpiegelZ(Element->PM()), a, b, Element->Color()),
        Element->Color());
}

void TKontur3DDispListDrawer::VisitFilledCircle(TFilledCircle *Element)
{
    const Extended r = std::fabs(Element->Radius());
    if (r < 1e-12L)
        return;
    TVektor a, b;
    CircleAxes(r, a, b);
    auto e = MakeFull3dEllipse(Side(), SpiegelZ(Element->PM()), a, b, Element->Color());
    // Style and brush replace the defaults of the full ellipse; the pen colour is left to Append.
    e->Pen().Style = Element->PenStyle();
    e->Brush() = TEkBrush { Element->FillColor(), Element->BrushStyle() };
    Append(std::move(e), Element->Color());
}

void TKontur3DDispListDrawer::VisitEllipsenBogen(TEllipsenBogen *Element)
{
    auto e = std::make_unique<T3dDisplayEllipse>(Side());
    TVektor s = SpiegelZ(Element->P0());
    TVektor t = SpiegelZ(Element->P1());
    // A clockwise arc is passed on with its ends exchanged, so the display item gets both kinds in
    // one sense of rotation.
    if (Element->Clock())
        std::swap(s, t);
    e->SetCenter(SpiegelZ(Element->PM()));
    e->SetBaseX(SpiegelZ(Element->Fa()));
    e->SetBaseY(SpiegelZ(Element->Fb()));
    e->SetP0(s);
    e->SetP1(t);
    Append(std::move(e), Element->Color());
}

void TKontur3DDispListDrawer::VisitPolyline(TPolyline *Element)
{
    auto p = std::make_unique<T3dDisplayPolyline>(Side());
    p->SetAsArray(Element->AsArray());
    Append(std::move(p), Element->Color());
}

void TKontur3DDispListDrawer::VisitFilledPolyline(TFilledPolyline *Element)
{
    auto p = std::make_unique<T3dDisplayPolygon>(Side());
    p->SetAsArray(Element->AsArray());
    p->Pen().Style = Element->PenStyle();
    p->Brush() = TEkBrush { Element->FillColor(), Element->BrushStyle() };
    Append(std::move(p), Element->Color());
}

void TKontur3DDispListDrawer::VisitRectangle(TRectangle *Element)
{
    auto p = std::make_unique<T3dDisplayPolygon>(Side());
    p->SetAsArray({ Element->P0(), Element->P1(), Element->P2(), Element->P3() });
    // A plain rectangle is a polygon with a clear brush, so just its outline shows; the filled one
    // below takes pen style and brush from the element.
    p->Brush() = TEkBrush { clWhite, bsClear };
    Append(std::move(p), Element->Color());
}

void TKontur3DDispListDrawer::VisitFilledRectangle(TFilledRectangle *Element)
{
    auto p = std::make_unique<T3dDisplayPolygon>(Side());
    p->SetAsArray({ Element->P0(), Element->P1(), Element->P2(), Element->P3() });
    p->Pen().Style = Element->PenStyle();
    p->Brush() = TEkBrush { Element->FillColor(), Element->BrushStyle() };
    Append(std::move(p), Element->Color());
}
