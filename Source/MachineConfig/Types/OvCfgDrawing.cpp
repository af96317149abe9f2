/*
 * Builds the top-view drawing of a configuration tree and keeps it in step with the configured
 * objects. Loading copies placement, pictures, tool size and axis categories from an object into a
 * node and repeats this for its sub-items. AdjustPosition turns the stored rest placement plus the
 * axis values into the node's actual offset, rotation and slope, and MakeKontur joins the subtree
 * into one contour, so loading comes before adjusting and adjusting before drawing. Linked nodes
 * repeat the affected steps when their object notifies them and pass the change upwards.
 */
#include "MachineConfig/Types/OvCfgDrawing.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkRealWorld.h"
#include "Geometry/EkRealworldKontur.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr Extended cDrawDegToRad = std::numbers::pi_v<long double> / 180;
constexpr TColor cToolOutline = 0x808080;
constexpr TColor cToolFillOutline = 0;
constexpr TColor cToolFill = 0x0000FF;

// The direction is fixed by SetClock(false), so swapping From and To gives the other half.
// MakeToolKontur draws a whole end face as T to PA followed by PA to T.
std::unique_ptr<TElement> EllipseArc(const TVektor &Centre, Extended A, Extended B, const TVektor &From,
    const TVektor &To, TColor Color)
{
    auto arc = std::make_unique<TEllipsenBogen>();
    arc->SetColor(Color);
    arc->SetPenStyle(psSolid);
    arc->SetPM(Centre);
    arc->SetFa(TVektor { A, 0, 0 });
    arc->SetFb(TVektor { 0, B, 0 });
    arc->SetP0(From);
    arc->SetP1(To);
    arc->SetClock(false);
    return arc;
}

// Points of the arc Centre + (A cos t, B sin t) from parameter T0 to T1 (counter-clockwise).
void ArcPoints(std::vector<TVektor> &Points, const TVektor &Centre, Extended A, Extended B, Extended T0, Extended T1)
{
    // Both ends are left out because the caller adds the corners itself: 24 steps give 23 points.
    // From -pi/2 to pi/2 the middle one, i = 12, has t = 0 and lies at Centre.x + A.
    const int steps = 24;
    for (int i = 1; i < steps; ++i) {
        const Extended t = T0 + (T1 - T0) * i / steps;
        Points.push_back(TVektor { Centre.x + A * std::cos(t), Centre.y + B * std::sin(t), 0 });
    }
}
} // namespace

// --- TGeoKontur ------------------------------------------------------------------------------

TGeoKontur::TGeoKontur(IInterface *AOwner)
    : TEkGeoObject(AOwner)
    , FKontur(TKontur::CreateSimple())
    , FRotKontur(TKontur::CreateSimple())
{
}

TGeoKontur::~TGeoKontur()
{
    // The children point back to this node, so they go while its other members still exist;
    // FChilds is declared first and would otherwise be destroyed last.
    FChilds.clear();
}

// Takes ownership; Value must not be null. FParentKontur is kept besides the general parent
// because MakeKontur asks it for FIsMagPlace.
void TGeoKontur::AddChild(std::unique_ptr<TGeoKontur> Value)
{
    Value->SetParent(this);
    Value->FParentKontur = this;
    FChilds.push_back(std::move(Value));
}

// Hands ownership back to the caller with both parent links cleared, or returns null if Value is
// not a direct child.
std::unique_ptr<TGeoKontur> TGeoKontur::RemoveChild(TGeoKontur *Value)
{
    for (auto it = FChilds.begin(); it != FChilds.end(); ++it)
        if (it->get() == Value) {
            std::unique_ptr<TGeoKontur> result = std::move(*it);
            FChilds.erase(it);
            result->FParentKontur = nullptr;
            result->SetParent(nullptr);
            return result;
        }
    return nullptr;
}

void TGeoKontur::ClearChilds()
{
    FChilds.clear();
}

TGeoKontur *TGeoKontur::Child(int Index) const
{
    if (Index < 0 || Index >= ChildCount())
        throw EListError(Index);
    return FChilds[static_cast<size_t>(Index)].get();
}

bool TGeoKontur::GetAxisControl(int Index)
{
    return Index >= 0 && Index < 16 && FAxisSet[static_cast<size_t>(Index)];
}

void TGeoKontur::SetAxisControl(int Index, bool Value)
{
    if (Index >= 0 && Index < 16)
        FAxisSet[static_cast<size_t>(Index)] = Value;
}

// Resets what an earlier object may have left, then reads each aspect through the interface that
// offers it; an aspect without an interface keeps its default. The offsets used for drawing are
// not set here but by AdjustPosition.
void TGeoKontur::LoadData(IInterface *Intf)
{
    ClearChilds();
    FKontur = TKontur::CreateSimple();
    FRotKontur = TKontur::CreateSimple();
    FPosition = TVektor();
    FRotation = FSlope = FToolDiam = FToolLeng = FToolBase = FBaseOffset = 0;
    FPivotPunkt = 0;
    FKardanik = FSloping = false;
    FAxisSet.reset();
    FIsMagPlace = Supports<IMagazinePlace>(Intf) != nullptr;
    LoadPlacement(Intf);
    LoadKontur(Intf);
    if (Supports<IDynamicSlopedToolHolder>(Intf))
        FSloping = true;
    // The disk is asked for first, so a tool offering both interfaces is measured as a disk.
    if (auto *disk = Supports<IDiskTool>(Intf)) {
        FToolDiam = disk->GetBladeDiameter();
        FToolLeng = disk->GetEdgeWidth();
        // Half the difference between blade and edge centres the wider edge on the blade: blade
        // width 3 and edge width 4 give -0.5.
        FToolBase = (disk->GetBladeWidth() - disk->GetEdgeWidth()) * 0.5;
    } else if (auto *cylinder = Supports<ICylinderTool>(Intf)) {
        FToolDiam = cylinder->Diameter();
        FToolLeng = cylinder->Length();
    }
    if (auto *spindle = Supports<IChgSpindle>(Intf)) {
        FKardanik = spindle->GetIsKardanKopf();
        FPivotPunkt = spindle->GetPivotPunkt();
    }
    if (auto *axes = Supports<IAxisControl>(Intf)) {
        // The bitset index is unchecked, so cAxisCategoryCount must not exceed the 16 bits of
        // FAxisSet.
        for (int c = 0; c < cAxisCategoryCount; ++c)
            FAxisSet[static_cast<size_t>(c)] = axes->GetAxisControl(c);
    } else if (FSloping)
        FAxisSet[cAxisB1] = true;
    LoadChilds(Intf);
    LoadVisible(Intf);
}

// Reads the rest placement. The single-value interfaces come after IGeoObject and override its
// values, the offset replacing all three coordinates at once.
void TGeoKontur::LoadPlacement(IInterface *Obj)
{
    FPosition = TVektor();
    FRotation = FSlope = FMagRotation = 0;
    if (IGeoObject *geo = GeoObjectOf(Obj)) {
        FPosition = geo->Position()->AsVektor();
        FRotation = geo->Rotation();
        FSlope = geo->Slope();
        if (auto *magazine = Supports<IMagRotation>(Obj))
            FMagRotation = magazine->GetMagRotation();
    }
    if (auto *offset = Supports<IGeoOffset>(Obj))
        FPosition = TVektor { offset->GetOffsetX(), offset->GetOffsetY(), offset->GetOffsetZ() };
    if (auto *rotation = Supports<IGeoRotation>(Obj))
        FRotation = rotation->GetRotation();
    if (auto *slope = Supports<IGeoSlope>(Obj))
        FSlope = slope->GetSlope();
}

void TGeoKontur::LoadKontur(IInterface *Obj)
{
    FKontur = TKontur::CreateSimple();
    FRotKontur = TKontur::CreateSimple();
    if (auto *picture = Supports<IImageKontur>(Obj))
        if (TKontur *source = picture->GetKontur())
            FKontur->AppendKontur(source, true);
    if (auto *picture = Supports<IRotImageKontur>(Obj))
        if (TKontur *source = picture->GetRotKontur())
            FRotKontur->AppendKontur(source, true);
}

void TGeoKontur::LoadVisible(IInterface *Obj)
{
    auto *visible = Supports<IVisible>(Obj);
    FVisible = visible ? visible->GetVisible() : true;
}

// The order of the tests decides what an object with several of these interfaces shows: picture
// list, tool support, states, then plain sub-items. Children are added in sub-item order, which
// StateChanged relies on.
void TGeoKontur::LoadChilds(IInterface *Obj)
{
    ClearChilds();
    if (Supports<IImageDataList>(Obj))
        return; // picture lists have no child nodes
    if (auto *support = Supports<ICfgToolSupport>(Obj)) {
        if (IAbstractTool *tool = support->GetAbstractTool()) {
            AddChildFor(tool);
            LoadToolPlaceData(Obj);
        }
    } else if (auto *states = Supports<IStateSubStructure>(Obj)) {
        for (int i = 0; i < states->SubItemCount(); ++i)
            if (TGeoKontur *child = AddChildFor(states->GetSubItem(i)))
                child->SetVisible(i == states->GetAktState());
    } else if (auto *sub = Supports<ISubStructure>(Obj)) {
        for (int i = 0; i < sub->SubItemCount(); ++i)
            AddChildFor(sub->GetSubItem(i));
    }
}

void TGeoKontur::LoadToolPlaceData(IInterface *Obj)
{
    auto *data = Supports<IToolPlaceData>(Obj);
    if (ChildCount() == 0 || !data)
        return;
    // With tip length 120, base offset 10 and a tool of length 100 the body is shifted by 30 and
    // ends at 130. The child must be loaded already, since its FToolLeng enters here.
    TGeoKontur *first = Child(0);
    // The tool body ends where the place's clamping length ends.
    first->FBaseOffset = data->GetToolTipLength() + data->GetToolTipBaseOffset() - first->FToolLeng;
}

TGeoKontur *TGeoKontur::AddChildFor(IInterface *Obj)
{
    auto child = std::make_unique<TGeoKontur>();
    TGeoKontur *result = child.get();
    child->LoadData(Obj);
    AddChild(std::move(child));
    return result;
}

std::unique_ptr<TKontur> TGeoKontur::GetToolKontur(double Slope)
{
    return MakeToolKontur(false, Slope);
}

// Draws the body along X from the origin, foreshortened by the slope. A node without a positive
// diameter and length gives an empty contour, which MakeKontur recognises by its missing Head.
std::unique_ptr<TKontur> TGeoKontur::MakeToolKontur(bool Filled, double Slope) const
{
    auto body = TKontur::CreateSimple();
    if (FToolDiam <= 0 || FToolLeng <= 0)
        return body;
    const Extended r = FToolDiam / 2;
    Extended s = 0, c = 0;
    SinCosGrad(Slope, s, c);
    // For diameter 20, length 100, s = 0.8 and c = 0.6 this gives r = 10, L = 60 and e = 8: a body
    // 60 long whose end faces are ellipses with half axes 8 and 10.
    const Extended L = c * FToolLeng; // length seen from above
    const Extended e = r * s; // half axis of the end faces seen from above
    const TColor outline = Filled ? cToolFillOutline : cToolOutline;
    if (std::fabs(L) < 0.001) {
        // A vertical tool: its circle.
        if (Filled)
            body->AddElement(std::make_unique<TFilledCircle>(TVektor(), r, cToolFill, outline, psSolid, bsSolid));
        else
            body->AddElement(std::make_unique<TKreis>(TVektor(), r, outline, psSolid));
    } else {
        const TVektor PA { 0, -r, 0 }, G { L, -r, 0 }, M { L, r, 0 }, T { 0, r, 0 };
        const TVektor farCentre { L, 0, 0 };
        const Extended pi = std::numbers::pi_v<long double>;
        if (!Filled) {
            body->AddElement(std::make_unique<TGerade>(PA, G, outline, psSolid));
            if (std::fabs(e) < 0.001)
                body->AddElement(std::make_unique<TGerade>(G, M, outline, psSolid));
            else
                body->AddElement(EllipseArc(farCentre, e, r, G, M, outline));
            body->AddElement(std::make_unique<TGerade>(M, T, outline, psSolid));
            if (std::fabs(e) < 0.001)
                body->AddElement(std::make_unique<TGerade>(T, PA, outline, psSolid));
            else {
                body->AddElement(EllipseArc(TVektor(), e, r, T, PA, outline));
                body->AddElement(EllipseArc(TVektor(), e, r, PA, T, outline));
            }
        } else if (std::fabs(e) < 0.001) {
            // With e near zero the end faces are seen edge-on, so the rectangle is the whole body.
            const TVektor corners[] = { PA, G, M, T };
            body->AddElement(std::make_unique<TFilledPolyline>(corners, cToolFill, outline, psSolid, bsSolid));
        } else {
            const Extended ae = std::fabs(e);
            // The polygon runs PA, G, round the far end, M, T and round the near end back towards
            // PA: 4 corners and twice 23 arc points make 50.
            std::vector<TVektor> points { PA, G };
            ArcPoints(points, farCentre, ae, r, -pi / 2, pi / 2);
            points.push_back(M);
            points.push_back(T);
            ArcPoints(points, TVektor(), ae, r, pi / 2, 3 * pi / 2);
            body->AddElement(std::make_unique<TFilledPolyline>(points, cToolFill, outline, psSolid, bsSolid));
            // The polygon shows only the outer halves of the end faces. The sign of e tells which
            // face is turned to the viewer, and its inner half is added on top.
            if (e >= 0)
                body->AddElement(EllipseArc(TVektor(), ae, r, PA, T, outline));
            else
                body->AddElement(EllipseArc(farCentre, ae, r, M, G, outline));
        }
    }
    // The shift lies along the tool axis and is foreshortened like the length: 30 at c = 0.6 moves
    // the body by 18.
    body->MoveDelta(TVektor { (FBaseOffset + FToolBase) * c, 0, 0 });
    return body;
}

// The order of the steps matters: what is appended before a rotation turns with it, what comes
// later does not. The node's own visibility is not tested here; the caller decides on that.
std::unique_ptr<TKontur> TGeoKontur::MakeKontur(bool OnlyTools)
{
    auto result = TKontur::CreateSimple();
    if (!OnlyTools && FRotKontur->Head())
        result->AppendKontur(FRotKontur.get(), true);
    // The absolute slope is needed because the body is projected here once, while rotation and
    // offset can still be applied to the flat contour at each level.
    std::unique_ptr<TKontur> body = GetToolKontur(AbsoluteSlope());
    if (body->Head())
        result->AppendKontur(body.get(), false);
    for (const auto &child : FChilds)
        if (child->Visible()) {
            std::unique_ptr<TKontur> part = child->MakeKontur(OnlyTools);
            if (part->Head())
                result->AppendKontur(part.get(), false);
        }
    if (Rotation() != 0)
        result->Rotate(TVektor(), Rotation() * cDrawDegToRad);
    // This picture is appended after the node's rotation and so stays unturned by it, unlike
    // FRotKontur, the tool body and the children.
    if (!OnlyTools && FKontur->Head())
        result->AppendKontur(FKontur.get(), true);
    // The magazine rotation applies only below a magazine place and turns everything gathered so
    // far, including the unturned picture.
    if (FParentKontur && FParentKontur->FIsMagPlace && FMagRotation != 0)
        result->Rotate(TVektor(), FMagRotation * cDrawDegToRad);
    result->MoveDelta(TVektor { OffsetX(), OffsetY(), OffsetZ() });
    return result;
}

// Starts from the stored rest placement each time, so repeated calls do not add up. Children
// receive the offset computed for this node, not the Offset passed in.
void TGeoKontur::AdjustPosition(IAxisValueProvider *AxValues, const TVektor &Offset)
{
    const TAxisPlacement placement
        = AxisDrivenPlacement(AxValues, this, FKardanik, FToolLeng + FBaseOffset, FPivotPunkt);
    const TVektor p = placement.Position + FPosition + Offset;
    BeginUpdate();
    SetOffsetX(static_cast<double>(p.x));
    SetOffsetY(static_cast<double>(p.y));
    SetOffsetZ(static_cast<double>(p.z));
    SetRotation(static_cast<double>(placement.Rotation + FRotation));
    SetSlope(static_cast<double>(placement.Slope + FSlope));
    EndUpdate();
    for (const auto &child : FChilds)
        child->AdjustPosition(AxValues, placement.Offset);
}

// --- TDisplayKontur ----------------------------------------------------------------------------

TDisplayKontur::TDisplayKontur(IInterface *AParent, IInterface *ALink)
    : FParent(AParent)
{
    // A node that is its own parent would send AxisValueProvider and DisplayChanged into endless
    // recursion.
    EK_ASSERT(AParent != static_cast<IInterface *>(static_cast<IAxisControl *>(this)));
    SetLink(ALink);
}

TDisplayKontur::~TDisplayKontur()
{
    // Unlinking reloads from null, which also unlinks and removes the children while the overrides
    // of this class still take effect.
    SetLink(nullptr);
    SetAxisValueProvider(nullptr);
}

void TDisplayKontur::SetLink(IInterface *Value)
{
    // Two interface pointers to one object can differ in address, hence SameObject; the plain
    // comparison settles null against null.
    if (SameObject(Value, FLink) || Value == FLink)
        return;
    SetNotifyRegistration(FLink, this, false);
    FLink = Value;
    SetNotifyRegistration(FLink, this, true);
    Reload();
}

// A node's own provider wins. Otherwise the parent node's answer is final, even if null, so only a
// root goes on to ask GetParent and then the linked object.
IAxisValueProvider *TDisplayKontur::AxisValueProvider()
{
    if (FAxisValueProvider)
        return FAxisValueProvider;
    if (auto *parent = dynamic_cast<TDisplayKontur *>(FParent))
        return parent->AxisValueProvider();
    if (auto *provider = dynamic_cast<IAxisValueProvider *>(GetParent()))
        return provider;
    return Supports<IAxisValueProvider>(FLink);
}

void TDisplayKontur::SetAxisValueProvider(IAxisValueProvider *Value)
{
    if (Value == FAxisValueProvider)
        return;
    SetNotifyRegistration(FAxisValueProvider, this, false);
    FAxisValueProvider = Value;
    SetNotifyRegistration(FAxisValueProvider, this, true);
    // Clearing the provider leaves the parts where the last values put them.
    if (Value)
        AdjustPosition(Value, TVektor());
}

void TDisplayKontur::Reload()
{
    LoadData(FLink);
    AdjustPosition(AxisValueProvider(), TVektor());
}

// Children are unlinked before they are destroyed, so their objects no longer notify them. Each
// unlinked child reloads from null and thereby clears its own children too.
void TDisplayKontur::ClearChilds()
{
    for (int i = 0; i < ChildCount(); ++i)
        if (auto *child = dynamic_cast<TDisplayKontur *>(Child(i)))
            child->SetLink(nullptr);
    TGeoKontur::ClearChilds();
}

void TDisplayKontur::AdjustPosition(IAxisValueProvider *AxValues, const TVektor &Offset)
{
    TGeoKontur::AdjustPosition(AxValues, Offset);
    DisplayChanged();
}

TDisplayKontur *TDisplayKontur::DisplayChild(int Index) const
{
    return dynamic_cast<TDisplayKontur *>(Child(Index));
}

TGeoKontur *TDisplayKontur::AddChildFor(IInterface *Obj)
{
    // The constructor already loads the child's whole subtree, before AddChild sets FParentKontur;
    // a provider is found meanwhile through FParent.
    auto child = std::make_unique<TDisplayKontur>(this, Obj);
    TGeoKontur *result = child.get();
    AddChild(std::move(child));
    return result;
}

std::unique_ptr<TKontur> TDisplayKontur::GetToolKontur(double Slope)
{
    return MakeToolKontur(true, Slope);
}

void TDisplayKontur::DisplayChanged()
{
    if (auto *parent = Supports<INotifyDisplayChange>(FParent))
        parent->DisplayChanged();
}

// Distance and Nearest carry the best find through the recursion, so the caller sets Distance to
// its search limit. On a tie the first host found stays, and without a hit both remain unchanged.
void TDisplayKontur::FindNearestToolHost(const TVektor &APos, Extended &Distance, ICfgToolHost *&Nearest)
{
    if (auto *host = Supports<ICfgToolHost>(FLink)) {
        TVektor reference = AbsolutePosition()->AsVektor();
        if (auto *data = Supports<IToolPlaceData>(FLink)) {
            Extended ss = 0, cs = 0, sr = 0, cr = 0;
            SinCosGrad(AbsoluteSlope(), ss, cs);
            SinCosGrad(AbsoluteRotation(), sr, cr);
            // Moves the reference along the tool axis as seen from above: offset 50 with cs = 0.6,
            // cr = 0 and sr = 1 adds 30 in Y.
            reference.x += data->GetToolTipBaseOffset() * cs * cr;
            reference.y += data->GetToolTipBaseOffset() * cs * sr;
        }
        const Extended d = std::hypot(APos.x - reference.x, APos.y - reference.y);
        if (d < Distance) {
            Distance = d;
            Nearest = host;
        }
    }
    for (int i = 0; i < ChildCount(); ++i)
        if (TDisplayKontur *child = DisplayChild(i))
            child->FindNearestToolHost(APos, Distance, Nearest);
}

void TDisplayKontur::Deleted(IInterface *Sender)
{
    if (IsLink(Sender)) {
        SetLink(nullptr);
        DisplayChanged();
        return;
    }
    TEkGeoObject::Deleted(Sender);
}

void TDisplayKontur::DisplayGraphicsChanged(IInterface *Sender)
{
    if (!IsLink(Sender))
        return;
    LoadData(FLink);
    DisplayChanged();
}

void TDisplayKontur::PlaceDataChanged(IInterface *Sender)
{
    if (!IsLink(Sender))
        return;
    LoadToolPlaceData(FLink);
    DisplayChanged();
}

// Children are matched to states by index, so it suffices to switch visibility without reloading.
void TDisplayKontur::StateChanged(IInterface *Sender)
{
    if (!IsLink(Sender))
        return;
    if (auto *states = Supports<IStateSubStructure>(FLink))
        for (int i = 0; i < ChildCount(); ++i)
            Child(i)->SetVisible(i == states->GetAktState());
    DisplayChanged();
}

void TDisplayKontur::SubStructureChanged(IInterface *Sender)
{
    if (!IsLink(Sender))
        return;
    LoadChilds(FLink);
    DisplayChanged();
}

void TDisplayKontur::VisibleChanged(IInterface *Sender)
{
    if (!IsLink(Sender))
        return;
    LoadVisible(FLink);
    DisplayChanged();
}

void TDisplayKontur::ToolChanged(IInterface *Sender)
{
    if (!IsLink(Sender))
        return;
    LoadKontur(FLink);
    LoadChilds(FLink);
    DisplayChanged();
}

// The passed values are not used; the provider is asked again, and AdjustPosition carries the
// result down the tree.
void TDisplayKontur::AxisValuesChanged(const TAxisSet &, const TAxisValues &)
{
    AdjustPosition(AxisValueProvider(), TVektor());
}

void TDisplayKontur::GeometryChanged(IInterface *Sender)
{
    if (!IsLink(Sender)) {
        TEkGeoObject::GeometryChanged(Sender);
        return;
    }
    LoadPlacement(FLink);
    AdjustPosition(AxisValueProvider(), TVektor());
}

// --- TDisplayItem -----------------------------------------------------------------------------

TDisplayItem::TDisplayItem(IInterface *AParent, IInterface *ALink)
    : TDisplayKontur(AParent, ALink)
{
}

TDisplayItem::~TDisplayItem() = default;

void TDisplayItem::Draw(TRealWorld &Target)
{
    // Tested here because MakeKontur checks the visibility of children only.
    if (!Visible())
        return;
    std::unique_ptr<TKontur> contour = MakeKontur(false);
    TRealWorldKonturDrawer drawer(&Target);
    drawer.DrawKontur(contour.get());
}

TFRect TDisplayItem::MinMax()
{
    std::unique_ptr<TKontur> contour = MakeKontur(false);
    // Must come before Min and Max are read from the new contour.
    contour->GetMinMax();
    return TFRect { contour->Min(), contour->Max() };
}
