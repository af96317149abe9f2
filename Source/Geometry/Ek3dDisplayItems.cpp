/*
 * Implements the scene items, the list that draws and picks them, and the pool that keeps used
 * copies. Drawing passes a cache of the target's interfaces to each item, which hands itself to
 * the one for its kind. A copy refers to its source and to the first item of the chain by plain
 * pointers, so both must outlive its use. Picking asks items for a distance, where a negative
 * value means no hit. Compounds answer by making their parts for the duration of the call.
 */
#include "Geometry/Ek3dDisplayItems.h"

#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkClipping.h"
#include "Geometry/EkEllipses.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkRealWorldTypes.h"

#include <cmath>

namespace
{

// Picking compares distances with this tolerance (world or pixel units).
constexpr Extended PickTol = 0.001L;

} // namespace

// --- T3dDisplayItem -----------------------------------------------------------------------

T3dDisplayItem::T3dDisplayItem(int ASide)
{
    SetSide(ASide);
}

// Taking the source's FRoot rather than the source keeps the way to pen and brush one step long,
// however many stages copied the item. Side, direction and modes are a snapshot, so later changes
// to the source show only after RenewCopy.
T3dDisplayItem::T3dDisplayItem(T3dDisplayItem *ASource)
    : FSource(ASource)
    , FRoot(ASource ? ASource->FRoot : this)
{
    if (!ASource)
        return;
    FSide = ASource->FSide;
    if (ASource->FDirection)
        FDirection = std::make_unique<TVektor>(*ASource->FDirection);
    FTransparent = ASource->FTransparent;
    FDragging = ASource->FDragging;
    FShowDynamic = ASource->FShowDynamic;
    FOnlyFront = ASource->FOnlyFront;
    FSelectable = ASource->FSelectable;
}

T3dDisplayItem::~T3dDisplayItem() = default;

void T3dDisplayItem::RenewCopy()
{
    EK_ASSERT(FSource != nullptr);
    FRoot = FSource->FRoot;
    FSide = FSource->FSide;
    // SetDirection writes into the vector already allocated, if there is one, which spares an
    // allocation for each reused copy.
    if (FSource->FDirection)
        SetDirection(*FSource->FDirection);
    else
        FDirection.reset();
    FTransparent = FSource->FTransparent;
    FDragging = FSource->FDragging;
    FShowDynamic = FSource->FShowDynamic;
    FOnlyFront = FSource->FOnlyFront;
    FSelectable = FSource->FSelectable;
    FSelected = false;
    FDisabled = false;
    if (FItemInfo)
        FItemInfo.reset();
}

void T3dDisplayItem::BecomePartCopy(T3dDisplayItem *Compound, const T3dDisplayItem &Part)
{
    EK_ASSERT(Compound != nullptr);
    FSource = Compound;
    // The part dies after the call, so its root must not be kept. Being its own root, the copy
    // draws with the pen and brush copied below, while FSource still leads to the compound.
    FRoot = this;
    FPen = Part.Pen();
    FBrush = Part.Brush();
    FItemInfo = Part.GetItemInfo();
}

void T3dDisplayItem::SetDirection(const TVektor &V)
{
    if (FDirection)
        *FDirection = V;
    else
        FDirection = std::make_unique<TVektor>(V);
}

// On a copy this is the first item's pen, so a change made through it shows in the whole chain.
TEkPen &T3dDisplayItem::Pen()
{
    return FRoot->FPen;
}

TEkBrush &T3dDisplayItem::Brush()
{
    return FRoot->FBrush;
}

const TEkPen &T3dDisplayItem::Pen() const
{
    return FRoot->FPen;
}

const TEkBrush &T3dDisplayItem::Brush() const
{
    return FRoot->FBrush;
}

void T3dDisplayItem::SetSide(int Value)
{
    FSide = Value;
    // Going back to another side later does not restore the former mode; the caller must set it.
    if (Value == SideAll)
        FTransparent = tmAllways;
}

std::shared_ptr<IItemInfo> T3dDisplayItem::GetItemInfo() const
{
    return FItemInfo ? FItemInfo : FRoot->FItemInfo;
}

IItemInfo *T3dDisplayItem::ItemInfoPtr() const
{
    // Links sit on the client's item (the first of the chain) or on the item asked;
    // the stages never give their intermediate copies one. Going straight to the
    // first item spares a walk through every stage's memory for each drawn item.
    return FItemInfo ? FItemInfo.get() : FRoot->FItemInfo.get();
}

bool T3dDisplayItem::Selected() const
{
    if (auto *Info = ItemInfoPtr())
        return Info->GetSelected();
    // A copy's own flag is not consulted while it has a source; the question travels up the chain,
    // and a link found on the way decides.
    return FSource ? FSource->Selected() : FSelected;
}

void T3dDisplayItem::SetSelected(bool Value)
{
    // The comparison is with the stored flag, not with Selected(), which may answer from a link or
    // a source. The hook runs only when the stored flag changes.
    if (Value == FSelected)
        return;
    FSelected = Value;
    SelectionChanged();
}

bool T3dDisplayItem::Disabled() const
{
    if (auto *Info = ItemInfoPtr())
        return Info->GetDisabled();
    return FSource ? FSource->Disabled() : FDisabled;
}

void T3dDisplayItem::SetDisabled(bool Value)
{
    if (Value == FDisabled)
        return;
    FDisabled = Value;
    DisabledChanged();
}

bool T3dDisplayItem::HasError() const
{
    if (auto *Info = ItemInfoPtr())
        return Info->GetHasError();
    // There is no own error flag: without a link anywhere on the way the answer is false.
    return FSource ? FSource->HasError() : false;
}

void T3dDisplayItem::GetState(bool &ASelected, bool &ADisabled, bool &AHasError) const
{
    if (auto *Info = ItemInfoPtr()) {
        ASelected = Info->GetSelected();
        ADisabled = Info->GetDisabled();
        AHasError = Info->GetHasError();
        return;
    }
    // Without a link every copy answers what the first item of the chain holds.
    ASelected = FRoot->FSelected;
    ADisabled = FRoot->FDisabled;
    AHasError = false;
}

void T3dDisplayItem::DrawToWorld(IRealWorld *World)
{
    // Following FSource instead of FRoot brings a part's copy to its compound, since such a copy
    // is its own root.
    if (FSource)
        FSource->DrawToWorld(World);
    else
        DoDrawToWorld(World);
}

void T3dDisplayItem::Draw(IInterface *Target)
{
    // The interface cache lasts for this one call; to draw many items into one target, share a
    // T3dDrawTargets and call DrawTo.
    T3dDrawTargets Targets(Target);
    DrawTo(Targets);
}

void T3dDisplayItem::DrawTo(T3dDrawTargets &) { }

Extended T3dDisplayItem::DistanceTo(const TVektor &) const
{
    return -1;
}

bool T3dDisplayItem::IntersectsRect(const TFRect &) const
{
    return false;
}

// --- Lines and polys ---------------------------------------------------------------------------

T3dDisplayLine::T3dDisplayLine(int ASide, const TVektor &AP0, const TVektor &AP1, TColor AColor)
    : T3dDisplayItem(ASide)
    , FP0(AP0)
    , FP1(AP1)
{
    Pen().Color = AColor;
}

void T3dDisplayLine::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawLine>())
        D->DrawItem(this);
}

Extended T3dDisplayLine::DistanceTo(const TVektor &V) const
{
    return AbstandPunktStrecke(V, FP0, FP1);
}

bool T3dDisplayLine::IntersectsRect(const TFRect &R) const
{
    TFRect F = R;
    // R may arrive with swapped corners, so a copy is put in order before clipping.
    NormalizeFRect(F);
    TVektor A = FP0;
    TVektor B = FP1;
    return ClipSegment(F, A, B);
}

void T3dDisplayAbstractPoly::GetP0(TVektor &P) const
{
    P = FVertex.empty() ? NullVektor : FVertex.front();
}

void T3dDisplayAbstractPoly::GetP1(TVektor &P) const
{
    P = FVertex.empty() ? NullVektor : FVertex.back();
}

void T3dDisplayAbstractPoly::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawAbstractPoly>())
        D->DrawItem(this);
}

Extended T3dDisplayAbstractPoly::DistanceTo(const TVektor &V) const
{
    // A single vertex has no segment to measure, so such a poly is never picked.
    if (FVertex.size() < 2)
        return -1;
    // The minimum starts from a real segment, because a start value of -1 would beat every
    // distance.
    Extended Result = AbstandPunktStrecke(V, FVertex[0], FVertex[1]);
    for (std::size_t I = 2; I < FVertex.size(); ++I)
        Result = std::fmin(Result, AbstandPunktStrecke(V, FVertex[I - 1], FVertex[I]));
    return Result;
}

bool T3dDisplayAbstractPoly::IntersectsRect(const TFRect &R) const
{
    TFRect F = R;
    NormalizeFRect(F);
    TVektorDynArray Out;
    // Closed() decides whether the edge from last to first vertex is tested too; the clipped
    // points are discarded and only their number matters.
    return ClipPoints(FVertex, F, Closed(), Out) > 0;
}

// A target without a polygon drawer gets the item through the poly interface and can still ask
// Closed() for the last edge.
void T3dDisplayPolygon::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawPolygon>())
        D->DrawItem(this);
    else
        T3dDisplayAbstractPoly::DrawTo(Targets);
}

Extended T3dDisplayPolygon::DistanceTo(const TVektor &V) const
{
    Extended Result = T3dDisplayAbstractPoly::DistanceTo(V);
    const TVektorDynArray &A = AsArray();
    // Adds the closing edge the base leaves out. For the square 0,0 10,0 10,10 0,10 and the point
    // 0,5 the base gives 5, the closing edge 0. With two vertices it would repeat the only
    // segment.
    if (A.size() >= 3)
        Result = std::fmin(Result, AbstandPunktStrecke(V, A.back(), A.front()));
    return Result;
}

// --- Curves ------------------------------------------------------------------------------------

T3dDisplayAbstractCurve::~T3dDisplayAbstractCurve() = default;

void T3dDisplayAbstractCurve::SetBaseX(const TVektor &V)
{
    FBaseX = V;
    // The cached polyline was computed from the old vector, so it is dropped and Poly() builds a
    // new one on demand.
    DropPoly();
}

void T3dDisplayAbstractCurve::SetBaseY(const TVektor &V)
{
    FBaseY = V;
    DropPoly();
}

void T3dDisplayAbstractCurve::SetCenter(const TVektor &V)
{
    FCenter = V;
    DropPoly();
}

void T3dDisplayAbstractCurve::SetP0(const TVektor &V)
{
    FP0 = V;
    DropPoly();
}

void T3dDisplayAbstractCurve::SetP1(const TVektor &V)
{
    FP1 = V;
    DropPoly();
}

void T3dDisplayAbstractCurve::SetTurns(int V)
{
    // An unchanged value keeps the cached polyline.
    if (V == FTurns)
        return;
    FTurns = V;
    DropPoly();
}

T3dDisplayAbstractPoly *T3dDisplayAbstractCurve::Poly()
{
    if (!FPoly) {
        // Both base vectors need a real z, since a NaN would spread into the computed points.
        EK_ASSERT(!std::isnan(FBaseX.z) && !std::isnan(FBaseY.z));
        // With the curve as its source, the polyline draws with the curve's pen and brush and
        // answers with its link and selection.
        auto P = std::make_unique<T3dDisplayPolyline>(this);
        TVektor A = FP0;
        TVektor B = FP1;
        // A negative sweep in a right-handed base, or a positive one in a left-handed base, swaps
        // the ends. When clockwise and left-handed coincide, the two reversals cancel and the ends
        // stay.
        if (IsClockwise() != FLeftHanded)
            std::swap(A, B);
        TVektorDynArray Pts;
        BogenPunkte3D(FBaseX, FBaseY, FCenter, A, B, FTurns, 0, Pts);
        P->SetAsArray(std::move(Pts));
        FPoly = std::move(P);
    }
    // The curve owns the polyline; the pointer is valid only until DropPoly or the end of the
    // curve.
    return FPoly.get();
}

bool T3dDisplayAbstractCurve::IntersectsRect(const TFRect &R) const
{
    // Poly() may fill the cache, hence the cast.
    return const_cast<T3dDisplayAbstractCurve *>(this)->Poly()->IntersectsRect(R);
}

Extended T3dDisplayArc::GetRadius() const
{
    return Laenge3D(BaseX());
}

void T3dDisplayArc::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawArc>())
        D->DrawItem(this);
}

Extended T3dDisplayArc::DistanceTo(const TVektor &V) const
{
    // The swept range comes from P0 and FPhi; P1 is not consulted, so it has to agree with them.
    return AbstandPunktBogen(V, Center(), P0(), FPhi);
}

void T3dDisplayEllipse::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawEllipse>())
        D->DrawItem(this);
}

Extended T3dDisplayEllipse::DistanceTo(const TVektor &V) const
{
    // A filled ellipse is hit anywhere inside, not just near its outline.
    if (Brush().Style == bsSolid && PunktInEllipse(V, Center(), BaseX(), BaseY(), 0))
        return 0;
    TVektor Q;
    Extended D = AbstandPunktEllipse(V, Center(), BaseX(), BaseY(), Q);
    // With turns the whole outline counts, and a negative distance is passed on as no hit; neither
    // needs the arc check.
    if (Turns() != 0 || D < 0)
        return D;
    // An arc: the nearest curve point must lie between the parameters of P0 and P1.
    const auto Param = [&](const TVektor &P) {
        Extended U = 0;
        Extended W = 0;
        ZerlegeVektor(P - Center(), BaseX(), BaseY(), U, W);
        // The angle is taken from the components along BaseX and BaseY, so it is the ellipse's
        // parameter and not the angle seen in the plane. It lies between -Pi and Pi.
        return std::atan2(W, U);
    };
    const Extended T0 = Param(P0());
    Extended T1 = Param(P1());
    Extended Tq = Param(Q);
    // Unrolls the range past the jump at Pi. With T0 = 3 and P1 at -3, T1 becomes 3.283; a nearest
    // point at -3.1 becomes 3.183 and lies on the arc, one at 0 becomes 6.283 and does not.
    if (T1 < T0)
        T1 += 2 * Pi;
    if (Tq < T0)
        Tq += 2 * Pi;
    // The nearest point is on the missing piece of the ellipse, so the nearer end of the arc is
    // measured instead.
    if (Tq > T1)
        D = std::fmin(Abstand2D(V, P0()), Abstand2D(V, P1()));
    return D;
}

// --- Point-like items ----------------------------------------------------------------------------

T3dDisplaySimpleItem::T3dDisplaySimpleItem(int ASide, const TVektor &APos)
    : T3dDisplayItem(ASide)
    , FPosition(APos)
{
}

// This class keeps the base's DistanceTo, whose -1 makes PickOne pass over it.
void T3dDisplaySimpleItem::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawSimpleItem>())
        D->DrawItem(this);
}

T3dDisplayOrigin::T3dDisplayOrigin(const TVektor &APos)
    : T3dDisplaySimpleItem(SideNone, APos)
{
    SetShowDynamic(true);
    SetTransparent(tmAllways);
}

// A target that knows only simple items still receives the origin, through the parent's interface;
// marker, axis cross and text fall back likewise.
void T3dDisplayOrigin::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawOrigin>())
        D->DrawItem(this);
    else
        T3dDisplaySimpleItem::DrawTo(Targets);
}

void T3dDisplayMarker::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawMarker>())
        D->DrawItem(this);
    else
        T3dDisplaySimpleItem::DrawTo(Targets);
}

T3dDisplaySystemAxis::T3dDisplaySystemAxis(const TVektor &AOrigin)
    : T3dDisplaySimpleItem(SideNone, AOrigin)
{
    SetTransparent(tmAllways);
}

void T3dDisplaySystemAxis::SetAxes(const TVektor &X, const TVektor &Y, const TVektor &Z)
{
    FAxisX = X;
    FAxisY = Y;
    FAxisZ = Z;
}

void T3dDisplaySystemAxis::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawSystemAxis>())
        D->DrawItem(this);
    else
        T3dDisplaySimpleItem::DrawTo(Targets);
}

T3dDisplayText::T3dDisplayText(int ASide, const TVektor &APos, const QString &AText)
    : T3dDisplaySimpleItem(ASide, APos)
    , FText(AText)
{
}

QString T3dDisplayText::GetText() const
{
    // The virtual call on the source lets a plain text copy of a priority label show the number
    // too. Text set on such a copy has no effect.
    if (const auto *S = dynamic_cast<const T3dDisplayText *>(Source()))
        return S->GetText();
    return FText;
}

void T3dDisplayText::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawText>())
        D->DrawItem(this);
    else
        T3dDisplaySimpleItem::DrawTo(Targets);
}

QString T3dDisplayPriority::GetText() const
{
    // Only the first item of the chain adds the number; otherwise each copy would prefix it again,
    // as in 3: 3: Bore.
    if (Source())
        return T3dDisplayText::GetText();
    const QString Text = T3dDisplayText::GetText().trimmed();
    const auto Info = GetItemInfo();
    if (!Info)
        return Text;
    const QString Number = QString::number(Info->GetPriority());
    // Priority 3 with the text Bore gives 3: Bore, and with a blank text just 3.
    return Text.isEmpty() ? Number : Number + QStringLiteral(": ") + Text;
}

// --- T3dDisplayCompound
// ------------------------------------------------------------------------------------

void T3dDisplayCompound::ForEachPart(const TPartSink &Sink) const
{
    const std::shared_ptr<IItemInfo> Info = GetItemInfo();
    MakeParts([&](T3dDisplayItem &Part) {
        // The link is set before Sink sees the part, because drawing and BecomePartCopy read it.
        Part.SetItemInfo(Info);
        Sink(Part);
    });
}

void T3dDisplayCompound::DrawTo(T3dDrawTargets &Targets)
{
    if (auto *D = Targets.Get<I3dDrawCompound>()) {
        D->DrawItem(this);
        return;
    }
    // The parts share Targets, so each interface is looked up once for all of them.
    ForEachPart([&](T3dDisplayItem &Part) { Part.DrawTo(Targets); });
}

Extended T3dDisplayCompound::DistanceTo(const TVektor &V) const
{
    Extended Result = -1;
    ForEachPart([&](T3dDisplayItem &Part) {
        const Extended D = Part.DistanceTo(V);
        // Parts that cannot be picked are skipped: distances -1, 4 and 2 give 2, where a plain
        // minimum would give -1.
        if (D >= 0 && (Result < 0 || D < Result))
            Result = D;
    });
    return Result;
}

bool T3dDisplayCompound::IntersectsRect(const TFRect &R) const
{
    bool Result = false;
    // The walk cannot be stopped early; after the first hit the remaining parts are still made but
    // no longer tested.
    ForEachPart([&](T3dDisplayItem &Part) { Result = Result || Part.IntersectsRect(R); });
    return Result;
}

// --- T3dSimpleDisplayList
// ----------------------------------------------------------------------------

T3dDisplayItem *T3dSimpleDisplayList::AppendItem(std::unique_ptr<T3dDisplayItem> AItem)
{
    FList.push_back(std::move(AItem));
    // The pointer survives growth of the list, as the vector moves only the owning pointers. It
    // ends with the item's removal or release.
    return FList.back().get();
}

void T3dSimpleDisplayList::DeleteItem(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    FList.erase(FList.begin() + Index);
    ++FRemovals;
}

T3dDisplayItem *T3dSimpleDisplayList::GetDisplayItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FList[static_cast<std::size_t>(Index)].get();
}

void T3dSimpleDisplayList::Draw(IInterface *Target)
{
    DrawFollowedBy(Target, {});
}

void T3dSimpleDisplayList::DrawFollowedBy(IInterface *Target, const std::vector<T3dDisplayItem *> &After)
{
    auto *Context = Supports<I3dDrawContext>(Target);
    if (Context)
        Context->BeginDrawing();
    // Closes the bracket on leaving the function, even when an item throws while drawing. It is
    // set up after BeginDrawing, so a failed begin is not followed by an end.
    struct TEnd {
        I3dDrawContext *C;
        ~TEnd()
        {
            if (C)
                C->EndDrawing();
        }
    } End { Context };
    T3dDrawTargets Targets(Target);
    for (const auto &Item : FList)
        Item->DrawTo(Targets);
    // These items are not owned by the list and must be non-null and alive during the call.
    for (T3dDisplayItem *Item : After)
        Item->DrawTo(Targets);
}

T3dDisplayItem *T3dSimpleDisplayList::PickOne(
    const TVektor &V, bool OnlySelectable, Extended MaxDist) const
{
    T3dDisplayItem *Result = nullptr;
    for (const auto &Item : FList) {
        if (!Item || (OnlySelectable && !Item->Selectable()))
            continue;
        const Extended D = Item->DistanceTo(V);
        if (D >= 0 && D <= MaxDist + PickTol) {
            Result = Item.get();
            // Each hit narrows the limit. After a hit at 2, an item at 2.0005 still replaces it
            // thanks to the tolerance, while one at 2.5 is refused.
            MaxDist = D;
        }
    }
    return Result;
}

// --- T3dItemPool
// ------------------------------------------------------------------------------------

std::vector<std::unique_ptr<T3dDisplayItem>> *T3dItemPool::Find(std::type_index Type)
{
    for (TBin &Bin : FBins)
        if (Bin.Type == Type)
            return &Bin.Items;
    return nullptr;
}

void T3dItemPool::Put(std::unique_ptr<T3dDisplayItem> Item)
{
    // Only copies: a client's item has its own pen, brush and link and may be of a
    // class the stages never make; nor are a stage's compounds ever taken again.
    if (!Item || !Item->Source() || dynamic_cast<const T3dDisplayCompound *>(Item.get()))
        return;
    const T3dDisplayItem &Object = *Item; // typeid of a plain reference: no side effects
    // This is the dynamic class, read before Item is moved away. Take rebuilds objects in place as
    // exactly T, so a bin must not mix classes.
    const std::type_index Type(typeid(Object));
    auto *Bin = Find(Type);
    if (!Bin)
        Bin = &FBins.emplace_back(TBin { Type, {} }).Items;
    Bin->push_back(std::move(Item));
    ++FCount;
}

void T3dItemPool::Trim(std::size_t Max)
{
    for (TBin &Bin : FBins) {
        // Bins are emptied in their order of creation: with 5 and 3 copies and Max 4, the first
        // loses four and the second none.
        while (FCount > Max && !Bin.Items.empty()) {
            Bin.Items.pop_back();
            --FCount;
        }
    }
}

void T3dItemPool::Clear()
{
    FBins.clear();
    // FCount is the sum over all bins and must change along with them.
    FCount = 0;
}
