/*
 * Draws a 3D scene as flat window output through a chain of stages: world, view, projection,
 * screen, canvas. Each stage keeps its own display list of transformed copies and fills it only
 * when asked to draw while invalid, by making its source draw into it. Invalidation therefore runs
 * towards the canvas, while drawing pulls from the screen stage back to the world. Shapes can also
 * be pushed straight through the chain without being stored; each stage transforms them and hands
 * them to its target. The facade at the end owns and links the stages, chooses the view plane and
 * measures the scene for automatic scaling. View settings have to be in place before the scene is
 * measured, because the measurement runs through the same lists.
 */
#include "Geometry/Ek3dSystem.h"

#include "Common/EkStreamUtils.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkClipping.h"
#include "Geometry/EkEllipses.h"
#include "Geometry/EkKonturTypes.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <QIODevice>
#include <QtEndian>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// The screen stage clips against the window widened by this many pixels; point-like
// items are kept up to the same margin further out.
constexpr Extended FrameMargin = 10;
// A view port narrower than this is refused.
constexpr Extended MinViewPort = 0.001L;
// Points within half a pixel are one point.
constexpr Extended HalfPixel = 0.5L;

// The limit is exclusive and applies to each axis on its own: points 0.4 apart in x and in y count
// as one, points exactly 0.5 apart in x do not. A NaN coordinate makes the result false.
bool NearPoints(const TVektor &A, const TVektor &B)
{
    return std::fabs(A.x - B.x) < HalfPixel && std::fabs(A.y - B.y) < HalfPixel
        && std::fabs(A.z - B.z) < HalfPixel;
}

// The value is stored little-endian whatever the host is, so a stream can be read back on another
// machine. ReadInt32 is the counterpart and has to keep the same width and order.
void WriteInt32(QIODevice &S, qint32 V)
{
    const qint32 Le = qToLittleEndian(V);
    WriteBuffer(S, &Le, 4);
}

qint32 ReadInt32(QIODevice &S)
{
    qint32 Le = 0;
    ReadBuffer(S, &Le, 4);
    return qFromLittleEndian(Le);
}

// What a stage that leaves the points where they are keeps of a compound: the compound
// (its source) and which of its parts the stage shows, one bit each in drawing order.
// The next stage takes it apart and copies the shown parts.
class T3dShownParts : public T3dDisplayCompound
{
public:
    // The compound is handed to the base as the source and read again when the parts are asked
    // for, so it has to exist for as long as this item is in use.
    T3dShownParts(T3dDisplayCompound *ASource, std::uint64_t AShown)
        : T3dDisplayCompound(ASource)
        , FShown(AShown)
    {
    }

protected:
    // Makes the parts anew from the source compound and passes on those whose bit is set. With
    // FShown = 5 (binary 101) the sink gets parts 0 and 2. The static_cast holds because the
    // constructor takes nothing but a compound as source.
    void MakeParts(const TPartSink &Sink) const override
    {
        int Index = 0;
        static_cast<const T3dDisplayCompound *>(Source())->ForEachPart([&](T3dDisplayItem &Part) {
            // Shifting a 64-bit value by 64 or more is undefined, so the index is tested before
            // the shift.
            if (Index < 64 && (FShown & (std::uint64_t(1) << Index)) != 0)
                Sink(Part);
            // Hidden parts are counted too; otherwise the bits would no longer line up with the
            // drawing order in which DrawItem set them.
            ++Index;
        });
    }

private:
    std::uint64_t FShown;
};

} // namespace

// --- T3dAbstractDrawer ---------------------------------------------------------------------

Extended T3dAbstractDrawer::GetScale()
{
    return FRealWorld->Scale();
}

TColor T3dAbstractDrawer::GetForcedColor()
{
    return FRealWorld->GetForcedColor();
}

void T3dAbstractDrawer::SetForcedColor(TColor Value)
{
    FRealWorld->SetForcedColor(Value);
}

void T3dAbstractDrawer::Changed()
{
    FRealWorld->Changed();
}

void T3dAbstractDrawer::RestoreStatus(const std::shared_ptr<IInterface> &Status)
{
    FRealWorld->RestoreStatus(Status);
}

std::shared_ptr<IInterface> T3dAbstractDrawer::SaveStatus()
{
    return FRealWorld->SaveStatus();
}

void T3dAbstractDrawer::SetBrush(TColor Color, TBrushStyle Style)
{
    FRealWorld->SetBrush(Color, Style);
}

// The pen mode is fixed to pmCopy here; another mode has to be set on the real world itself, as
// SetDragging does.
void T3dAbstractDrawer::SetPen(TColor Color, TPenStyle Style, int Width)
{
    FRealWorld->SetPen(Color, Style, Width, pmCopy);
}

// Pairs may be nested. Only the step from 0 to 1 reports the start and only the step from 1 to 0
// in EndDrawing reports the end, so each call needs its partner.
void T3dAbstractDrawer::BeginDrawing()
{
    if (FDrawingCnt++ == 0)
        DrawingChanged(true);
}

void T3dAbstractDrawer::EndDrawing()
{
    if (FDrawingCnt-- == 1)
        DrawingChanged(false);
}

// --- T3dAbstractSystem ------------------------------------------------------------------------

const T3dSimpleDisplayList *T3dAbstractSystem::SourceList() const
{
    // The cast gives null when the source is missing or is not a stage. SetInvalid and Draw then
    // treat the kept copies as not reusable, because there is no removal count to compare.
    auto *Stage = dynamic_cast<T3dAbstractSystem *>(FSource);
    return Stage ? &Stage->FDisplayList : nullptr;
}

void T3dAbstractSystem::DropKept()
{
    // Entries may already be empty, since a copy that was used again or put to the spares leaves a
    // null pointer in its place.
    for (auto &Item : FKept)
        if (Item)
            FSpare.Put(std::move(Item));
    FKept.clear();
    FKeptNext = 0;
    FCandidate = NoCandidate;
    FKeptValid = false;
}

// Looks for the copy made from Item in the last fill, but only at the cursor, never further on.
// With kept sources A, C and items drawn as A, B, C, A takes entry 0, B finds nothing and leaves
// the cursor where it is, and C takes entry 1. This works because the source draws its items in
// the order of the last fill; lost items are caught by the removal count in Draw.
void T3dAbstractSystem::BeginItem(T3dDisplayItem *Item)
{
    FCandidate = NoCandidate;
    if (FKeptNext < FKept.size() && FKept[FKeptNext] && FKept[FKeptNext]->Source() == Item)
        FCandidate = FKeptNext++;
}

// A candidate still in its slot was not used for the new copy, for example because the item is now
// hidden or clipped away. It goes to the spares, so it has to be called after the copy is made.
void T3dAbstractSystem::EndItem()
{
    if (FCandidate != NoCandidate && FKept[FCandidate])
        FSpare.Put(std::move(FKept[FCandidate]));
    FCandidate = NoCandidate;
}

// Refills the list if it is invalid, then draws it into Target. The source's Draw may first refill
// that stage in the same way, so one call at the end of the chain brings the stages before it up
// to date. Without a source that can draw, the stage stays invalid and shows what its list holds.
void T3dAbstractSystem::Draw(IInterface *Target)
{
    if (FInvalid) {
        if (auto *Src = Supports<IDrawer>(FSource)) {
            // A source list that lost items may hold new ones at their addresses: the
            // kept copies cannot be matched by their source any more.
            const T3dSimpleDisplayList *List = SourceList();
            if (!FKeptValid || !List || List->Removals() != FKeptStamp)
                DropKept();
            // The cursor starts again at the first kept copy, as the source is about to draw its
            // items from the beginning.
            FKeptNext = 0;
            Src->Draw(this);
            // Copies that no item claimed move to the spares before the list counts as valid; Trim
            // then limits how many of them stay.
            DropKept();
            FInvalid = false;
            // Keep no more spare copies than the list holds: enough for the next zoom
            // or pan, and a scene that shrank gives its memory back.
            FSpare.Trim(static_cast<std::size_t>(FDisplayList.Count()));
        }
    }
    DrawList(Target);
}

void T3dAbstractSystem::DrawList(IInterface *Target)
{
    FDisplayList.Draw(Target);
}

// Setting true empties the list but keeps its items as candidates for the next fill, and passes
// the state on to the target. Setting false only clears the flag; the list is neither filled nor
// touched.
void T3dAbstractSystem::SetInvalid(bool Value)
{
    if (Value == FInvalid) {
        // A later stage may have filled itself from this one while it was invalid, and
        // so missed what is drawn into it now: it is invalidated again.
        if (Value)
            if (auto *T = Supports<IDrawer>(FTarget))
                T->SetInvalid(true);
        return;
    }
    FInvalid = Value;
    if (Value) {
        if (auto *T = Supports<IDrawer>(FTarget))
            T->SetInvalid(true);
        // The later stages are cleared first, so no copy refers to these any more.
        DropKept();
        // FKept was emptied just before, so its order is the order of the list; BeginItem depends
        // on that.
        FDisplayList.ReleaseItems(
            [this](std::unique_ptr<T3dDisplayItem> Item) { FKept.push_back(std::move(Item)); });
        const T3dSimpleDisplayList *List = SourceList();
        FKeptValid = List != nullptr;
        // The source's removal count is noted together with the release. Draw compares it and
        // gives up matching by address if it has changed since.
        FKeptStamp = List ? List->Removals() : 0;
    }
}

// Picks the copy's class from the item's actual class. A kind not tested here is copied as a plain
// T3dDisplaySimpleItem and loses what sets it apart, so a new kind needs its own branch.
std::unique_ptr<T3dDisplaySimpleItem> T3dAbstractSystem::CloneSimple(T3dDisplaySimpleItem *Item)
{
    if (dynamic_cast<T3dDisplayPriority *>(Item))
        return NewCopy<T3dDisplayPriority>(Item);
    if (dynamic_cast<T3dDisplayText *>(Item))
        return NewCopy<T3dDisplayText>(Item);
    if (dynamic_cast<T3dDisplayOrigin *>(Item))
        return NewCopy<T3dDisplayOrigin>(Item);
    if (dynamic_cast<T3dDisplayMarker *>(Item))
        return NewCopy<T3dDisplayMarker>(Item);
    if (dynamic_cast<T3dDisplaySystemAxis *>(Item))
        return NewCopy<T3dDisplaySystemAxis>(Item);
    return NewCopy<T3dDisplaySimpleItem>(Item);
}

// The copy comes back without transformed points; the caller sets them, which lets the screen
// stage put in clipped ones.
std::unique_ptr<T3dDisplayAbstractPoly> T3dAbstractSystem::ClonePoly(
    T3dDisplayItem *Item, bool Closed)
{
    if (Closed)
        return NewCopy<T3dDisplayPolygon>(Item);
    return NewCopy<T3dDisplayPolyline>(Item);
}

// Transforms a direction as the difference of two transformed points, so that shifts cancel out
// and only turning and scaling remain. On a screen with scale 2 the base (0, 3, 0) becomes (0, -6,
// 0), because pixel Y runs downwards. This holds for affine transformations, whose result does not
// depend on the chosen centre.
TVektor T3dAbstractSystem::TransformBase(const TVektor &Center, const TVektor &Base) const
{
    return Transform(Center + Base) - Transform(Center);
}

TVektorDynArray T3dAbstractSystem::TransformArray(std::span<const TVektor> Points) const
{
    TVektorDynArray Result;
    Result.reserve(Points.size());
    for (const TVektor &P : Points)
        Result.push_back(Transform(P));
    return Result;
}

// Centre and end points go through Transform as places, the two bases through TransformBase as
// directions. The sweep angle of an arc is not copied here, because the screen stage has to change
// its sign.
void T3dAbstractSystem::CopyCurve(T3dDisplayAbstractCurve *From, T3dDisplayAbstractCurve *To) const
{
    To->SetCenter(Transform(From->Center()));
    To->SetP0(Transform(From->P0()));
    To->SetP1(Transform(From->P1()));
    To->SetBaseX(TransformBase(From->Center(), From->BaseX()));
    To->SetBaseY(TransformBase(From->Center(), From->BaseY()));
    To->SetTurns(From->Turns());
}

// The DrawItem overloads share this pattern: find a reusable copy, test visibility, let the
// virtual Draw function append the new copy, then close the item. EndItem also runs for hidden
// items, as their old copy would otherwise stay a candidate.
void T3dAbstractSystem::DrawItem(T3dDisplaySystemAxis *Item)
{
    BeginItem(Item);
    if (IsVisible(Item))
        DrawSystemAxis(Item);
    EndItem();
}

void T3dAbstractSystem::DrawItem(T3dDisplaySimpleItem *Item)
{
    BeginItem(Item);
    if (IsVisible(Item))
        DrawSimpleItem(Item);
    EndItem();
}

void T3dAbstractSystem::DrawItem(T3dDisplayAbstractPoly *Item)
{
    BeginItem(Item);
    if (IsVisible(Item))
        DrawAbstractPoly(Item);
    EndItem();
}

void T3dAbstractSystem::DrawItem(T3dDisplayLine *Item)
{
    BeginItem(Item);
    if (IsVisible(Item))
        DrawLine(Item);
    EndItem();
}

void T3dAbstractSystem::DrawItem(T3dDisplayEllipse *Item)
{
    BeginItem(Item);
    if (IsVisible(Item))
        DrawEllipse(Item);
    EndItem();
}

void T3dAbstractSystem::DrawItem(T3dDisplayArc *Item)
{
    BeginItem(Item);
    if (IsVisible(Item))
        DrawArc(Item);
    EndItem();
}

// A stage that leaves the points alone stores one small item with a bit mask instead of a copy of
// each part. Other stages draw the parts into themselves and store the resulting copies.
void T3dAbstractSystem::DrawItem(T3dDisplayCompound *Item)
{
    // The copies of its parts from the last fill are never matched by their source
    // (each part is made anew): they go to the spares, so that the kept copies of the
    // items after it are found again.
    while (FKeptNext < FKept.size() && FKept[FKeptNext] && FKept[FKeptNext]->Source() == Item)
        FSpare.Put(std::move(FKept[FKeptNext++]));
    if (KeepsPoints()) {
        std::uint64_t Shown = 0;
        int Count = 0;
        Item->ForEachPart([&](T3dDisplayItem &Part) {
            if (Count < 64 && IsVisible(&Part))
                Shown |= std::uint64_t(1) << Count;
            ++Count;
        });
        // The mask has room for 64 parts. A compound with more falls through to the full copies
        // below, so that no part is lost.
        if (Count <= 64) {
            // If no part is visible nothing is stored, and the later stages never see the
            // compound.
            if (Shown != 0)
                FDisplayList.AppendItem(std::make_unique<T3dShownParts>(Item, Shown));
            return;
        }
    }
    T3dDrawTargets Targets(static_cast<IInterface *>(static_cast<IRealWorld *>(this)));
    Item->ForEachPart([&](T3dDisplayItem &Part) {
        // A part may add no item at all, for instance when it is hidden or clipped away. The list
        // length before the call tells which items came from this part.
        const int First = FDisplayList.Count();
        Part.DrawTo(Targets);
        // The parts exist only for the time of the call, so the copies are tied to the compound
        // instead. The loop at the top of this method relies on finding the compound as their
        // source.
        for (int I = First; I < FDisplayList.Count(); ++I)
            FDisplayList.GetDisplayItem(I)->BecomePartCopy(Item, Part);
    });
}

void T3dAbstractSystem::DrawAbstractPoly(T3dDisplayAbstractPoly *Item)
{
    auto Copy = ClonePoly(Item, Item->Closed());
    Copy->SetAsArray(TransformArray(Item->AsArray()));
    FDisplayList.AppendItem(std::move(Copy));
}

void T3dAbstractSystem::DrawLine(T3dDisplayLine *Item)
{
    auto Copy = NewCopy<T3dDisplayLine>(Item);
    Copy->SetP0(Transform(Item->P0()));
    Copy->SetP1(Transform(Item->P1()));
    FDisplayList.AppendItem(std::move(Copy));
}

void T3dAbstractSystem::DrawSimpleItem(T3dDisplaySimpleItem *Item)
{
    auto Copy = CloneSimple(Item);
    Copy->SetPosition(Transform(Item->Position()));
    FDisplayList.AppendItem(std::move(Copy));
}

void T3dAbstractSystem::DrawSystemAxis(T3dDisplaySystemAxis *Item)
{
    auto Copy = NewCopy<T3dDisplaySystemAxis>(Item);
    const TVektor P = Item->Position();
    Copy->SetPosition(Transform(P));
    Copy->SetAxes(TransformBase(P, Item->AxisX()), TransformBase(P, Item->AxisY()),
        TransformBase(P, Item->AxisZ()));
    FDisplayList.AppendItem(std::move(Copy));
}

void T3dAbstractSystem::DrawArc(T3dDisplayArc *Item)
{
    auto Copy = NewCopy<T3dDisplayArc>(Item);
    CopyCurve(Item, Copy.get());
    Copy->SetPhi(Item->Phi());
    FDisplayList.AppendItem(std::move(Copy));
}

void T3dAbstractSystem::DrawEllipse(T3dDisplayEllipse *Item)
{
    auto Copy = NewCopy<T3dDisplayEllipse>(Item);
    CopyCurve(Item, Copy.get());
    // A NaN depth in a base would spread into every point of the curve, so it is stopped here,
    // before the copy is stored.
    EK_ASSERT(!std::isnan(Copy->BaseX().z) && !std::isnan(Copy->BaseY().z));
    FDisplayList.AppendItem(std::move(Copy));
}

// This and the shape calls below bypass the display list: the shape is transformed and handed on
// at once, and is not there for a later redraw. Without a target world nothing happens.
void T3dAbstractSystem::Marker(const TVektor &P)
{
    if (auto *W = TargetWorld())
        W->Marker(Transform(P));
}

void T3dAbstractSystem::Line(const TVektor &P1, const TVektor &P2)
{
    if (auto *W = TargetWorld())
        W->Line(Transform(P1), Transform(P2));
}

void T3dAbstractSystem::Polygon(std::span<const TVektor> Points)
{
    if (auto *W = TargetWorld())
        W->Polygon(TransformArray(Points));
}

void T3dAbstractSystem::Polyline(std::span<const TVektor> Points)
{
    if (auto *W = TargetWorld())
        W->Polyline(TransformArray(Points));
}

// Phi is passed on unchanged, also by the screen stage; the canvas drawer allows for the downward
// Y axis when it turns the start point.
void T3dAbstractSystem::Arc(const TVektor &PM, const TVektor &P1, Extended Phi)
{
    if (auto *W = TargetWorld())
        W->Arc(Transform(PM), Transform(P1), Phi);
}

void T3dAbstractSystem::Arc3P(const TVektor &P1, const TVektor &P2, const TVektor &P3)
{
    if (auto *W = TargetWorld())
        W->Arc3P(Transform(P1), Transform(P2), Transform(P3));
}

// A circle can turn into an ellipse on its way, so it is sent as two perpendicular radii. In view
// plane 2 the radius (0, R, 0) becomes (0, 0, -R), which the projection draws as (R/2, -R/2, 0).
void T3dAbstractSystem::Circle(const TVektor &PM, Extended R)
{
    Ellipse(PM, { R, 0, 0 }, { 0, R, 0 });
}

void T3dAbstractSystem::Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb)
{
    if (auto *W = TargetWorld())
        W->Ellipse(Transform(PM), TransformBase(PM, Fa), TransformBase(PM, Fb));
}

// A clockwise arc from P1 to P2 covers the same points as a counter-clockwise one from P2 to P1.
// The ends are swapped here, so the stages after this one receive only arcs with Clockwise false.
void T3dAbstractSystem::EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb,
    const TVektor &P1, const TVektor &P2, bool Clockwise)
{
    auto *W = TargetWorld();
    if (!W)
        return;
    const TVektor &A = Clockwise ? P2 : P1;
    const TVektor &B = Clockwise ? P1 : P2;
    W->EllArc(Transform(Pm), TransformBase(Pm, Fa), TransformBase(Pm, Fb), Transform(A),
        Transform(B), false);
}

bool T3dAbstractSystem::SetClipPanel(const TFRect &R)
{
    if (auto *W = TargetWorld())
        return W->SetClipPanel({ Transform(R.P1), Transform(R.P2) });
    return false;
}

void T3dAbstractSystem::ResetClipPanel()
{
    if (auto *W = TargetWorld())
        W->ResetClipPanel();
}

// --- World
// ------------------------------------------------------------------------------------------

void T3dWorldSystem::SetInvalid(bool Value)
{
    if (Value)
        FShown.clear();
    T3dAbstractSystem::SetInvalid(Value);
}

void T3dWorldSystem::DrawList(IInterface *Target)
{
    if (FShown.empty())
        DisplayList().Draw(Target);
    else
        DisplayList().DrawFollowedBy(Target, FShown);
}

// --- View and projection
// ---------------------------------------------------------------------------

T3dViewSystem::T3dViewSystem(T3dRealWorldBase *ARealWorld)
    : T3dAbstractSystem(ARealWorld)
    , FSideVisible(8, false)
{
}

// The inverse is only marked as out of date and is worked out when InvTransform first needs it.
// The facade has to refresh the side flags afterwards, as they depend on this matrix.
void T3dViewSystem::SetViewMatrix(const TMatrix4e &M)
{
    FViewMatrix = M;
    FInvMatrixInvalid = true;
    SetInvalid(true);
}

// The inverse is made in a copy, because MatrixInvertieren works in place. The view matrix has to
// be invertible, as ours built from a view plane are.
const TMatrix4e &T3dViewSystem::InvViewMatrix() const
{
    if (FInvMatrixInvalid) {
        FInvViewMatrix = FViewMatrix;
        MatrixInvertieren(FInvViewMatrix);
        FInvMatrixInvalid = false;
    }
    return FInvViewMatrix;
}

// Slot = Side + 3, so the codes -3 and -2, which carry the ShowDynamic and Transparent switches,
// use slots 0 and 1, and side 0 uses slot 3. A side without a slot counts as hidden.
bool T3dViewSystem::GetSideVisible(int Side) const
{
    const int I = Side + 3;
    return I >= 0 && I < static_cast<int>(FSideVisible.size())
        && FSideVisible[static_cast<std::size_t>(I)];
}

// The constructor makes 8 slots, enough for -3 to 4; side 5 needs slot 8 and makes the vector grow
// to 9. Codes below -3 are ignored. The display list is not invalidated here, so whoever changes a
// flag has to do that.
void T3dViewSystem::SetSideVisible(int Side, bool Value)
{
    const int I = Side + 3;
    if (I < 0)
        return;
    if (I >= static_cast<int>(FSideVisible.size()))
        FSideVisible.resize(static_cast<std::size_t>(I) + 1, false);
    FSideVisible[static_cast<std::size_t>(I)] = Value;
}

// An exact comparison is enough: view plane 0 is built from plain ones and zeros. In that case
// compounds are stored as bit masks instead of copied parts.
bool T3dViewSystem::KeepsPoints() const
{
    return FViewMatrix == IdentityMatrix4e;
}

TVektor T3dViewSystem::Transform(const TVektor &P) const
{
    return TransformVektorMatrix(P, FViewMatrix);
}

TVektor T3dViewSystem::InvTransform(const TVektor &P) const
{
    return TransformVektorMatrix(P, InvViewMatrix());
}

// With the Transparent switch set, the item's own mode decides. Otherwise its side decides: an
// item marked OnlyFront needs the front side itself, any other just a visible side, and of the
// modes only tmSelected still counts. With slot -3 set, items whose ShowDynamic() is false are
// then dropped as well.
bool T3dViewSystem::IsVisible(T3dDisplayItem *Item)
{
    bool Result = false;
    if (GetSideVisible(-2)) {
        switch (Item->Transparent()) {
        case tmSideVisible:
            Result = GetSideVisible(Item->Side());
            break;
        case tmDirVisible:
            Result = RealWorld()->DirectionVisible(Item->Direction());
            break;
        case tmSelected:
            Result = Item->Selected();
            break;
        case tmAllways:
            Result = true;
            break;
        case tmNever:
            Result = false;
            break;
        }
    } else {
        Result = Item->OnlyFront() ? Item->Side() == FFrontSide : GetSideVisible(Item->Side());
        if (Result && Item->Transparent() == tmSelected)
            Result = Item->Selected();
    }
    if (Result && GetSideVisible(-3))
        Result = Item->ShowDynamic();
    return Result;
}

// An oblique projection: depth moves a point half its value to the left and half upwards. For
// example (10, 20, 4) becomes (8, 22, 0).
TVektor T3dProjectionSystem::Transform(const TVektor &P) const
{
    return { P.x - P.z / 2, P.y + P.z / 2, 0 };
}

// The depth is lost in the projection, so the point is taken to lie at z = 0. The projected (8,
// 22, 0) comes back as (8, 22, 0), whatever depth it once had.
TVektor T3dProjectionSystem::InvTransform(const TVektor &P) const
{
    return { P.x, P.y, 0 };
}

// --- Zoom state
// -------------------------------------------------------------------------------------

void TZoomState::SaveToStream(QIODevice &Stream) const
{
    // The order is P1, P2, then the zoom factor. The coordinates use the slot form and the factor
    // the plain form; LoadFromStream has to mirror both, and ZoomStateSize has to match their
    // total size.
    for (const TVektor *V : { &FViewPort.P1, &FViewPort.P2 }) {
        WriteExtendedSlot(Stream, V->x);
        WriteExtendedSlot(Stream, V->y);
        WriteExtendedSlot(Stream, V->z);
    }
    WriteExtended(Stream, FZoomFactor);
}

void TZoomState::LoadFromStream(QIODevice &Stream)
{
    for (TVektor *V : { &FViewPort.P1, &FViewPort.P2 }) {
        V->x = ReadExtendedSlot(Stream);
        V->y = ReadExtendedSlot(Stream);
        V->z = ReadExtendedSlot(Stream);
    }
    FZoomFactor = ReadExtended(Stream);
}

// --- Screen
// ----------------------------------------------------------------------------------------

T3dScreenSystem::T3dScreenSystem(T3dRealWorldBase *ARealWorld)
    : T3dAbstractSystem(ARealWorld)
{
}

// Only the screen list is dropped. The lists of the stages before it stay valid, so a zoom or pan
// does not have to transform the scene again from the start.
void T3dScreenSystem::Changed()
{
    SetInvalid(true);
    if (FOnChanged)
        FOnChanged();
}

// Derives scale, offsets and the visible and full ranges from the window size and the view port.
// With an empty window or a port without width or height it returns false and leaves the earlier
// mapping as it is.
bool T3dScreenSystem::UpdateMapping()
{
    const int W = Width();
    const int H = Height();
    const Extended Dx = FViewPort.P2.x - FViewPort.P1.x;
    const Extended Dy = FViewPort.P2.y - FViewPort.P1.y;
    if (W <= 0 || H <= 0 || IstNull(Dx) || IstNull(Dy))
        return false;
    // The smaller ratio makes the whole port fit without distortion. A 10 x 10 port in a 200 x 100
    // window gives min(20, 10) = 10; the visible port then grows by 5 to the left and right, and
    // FOfsX is 50 pixels.
    FScale = std::min(W / Dx, H / Dy);
    FUnscale = 1 / FScale;
    const Extended Ex = (W * FUnscale - Dx) / 2;
    const Extended Ey = (H * FUnscale - Dy) / 2;
    FVisiblePort = FViewPort;
    FVisiblePort.P1.x -= Ex;
    FVisiblePort.P2.x += Ex;
    FVisiblePort.P1.y -= Ey;
    FVisiblePort.P2.y += Ey;
    // The offsets are rounded to whole pixels once and used in both directions, so Transform and
    // InvTransform stay exact opposites in x and y.
    FOfsX = RoundPixel((W - Dx * FScale) / 2);
    FOfsY = RoundPixel((H - Dy * FScale) / 2);
    // This rectangle is in pixels, unlike the ports above: it is what the transformed shapes are
    // clipped against.
    FFramedPort = { { Extended(FLeft) - FrameMargin, Extended(FTop) - FrameMargin, 0 },
        { Extended(FRight) + FrameMargin, Extended(FBottom) + FrameMargin, 0 } };
    const Extended Rx = FRange.P2.x - FRange.P1.x;
    const Extended Ry = FRange.P2.y - FRange.P1.y;
    // A range without extent in one direction gets the neutral ratio 1 there, which avoids a
    // division by zero. FFullRange is FRange widened to the proportions of the window: 10 x 10 in
    // a 200 x 100 window becomes 20 x 10 about the same centre.
    const Extended V = Rx == 0 ? 1 : W / Rx;
    const Extended Vy = Ry == 0 ? 1 : H / Ry;
    const Extended U = 1 / std::min(V, Vy);
    const TVektor C = Mittelpunkt(FRange.P1, FRange.P2);
    FFullRange = { { C.x - W * U / 2, C.y - H * U / 2, FRange.P1.z },
        { C.x + W * U / 2, C.y + H * U / 2, FRange.P2.z } };
    Changed();
    return true;
}

// Y is measured from the lower edge and then flipped, since pixel rows count downwards. With a 200
// x 100 window at the origin, port (0, 0) to (10, 10) and no offset, (0, 0) lands on pixel (50,
// 100) and (10, 10) on (150, 0). The depth is passed on.
TVektor T3dScreenSystem::Transform(const TVektor &P) const
{
    const TVektor Q = P + FOffset;
    const Extended X = (Q.x - FViewPort.P1.x) * FScale + FOfsX;
    const Extended Y = Height() - ((Q.y - FViewPort.P1.y) * FScale + FOfsY);
    return { X + FLeft, Y + FTop, Q.z };
}

// Undoes Transform step by step in reverse order, with FOffset taken off last. A pixel has no
// depth, so z starts from 0.
TVektor T3dScreenSystem::InvTransform(const TVektor &P) const
{
    return TVektor { (P.x - FLeft - FOfsX) * FUnscale + FViewPort.P1.x,
        (Height() - (P.y - FTop) - FOfsY) * FUnscale + FViewPort.P1.y, 0 }
    - FOffset;
}

bool T3dScreenSystem::RealToWindow(const TVektor &V, QPoint &P) const
{
    const TVektor T = Transform(V);
    // The test is written as a negated "inside", so that a NaN coordinate counts as outside. P is
    // left untouched in that case.
    if (!(T.x >= FLeft && T.x <= FRight && T.y >= FTop && T.y <= FBottom))
        return false;
    P = QPoint(RoundPixel(T.x), RoundPixel(T.y));
    return true;
}

bool T3dScreenSystem::ApplyViewPort(const TFRect &R)
{
    if (std::fabs(R.P2.x - R.P1.x) <= MinViewPort || std::fabs(R.P2.y - R.P1.y) <= MinViewPort)
        return false;
    // The port is stored before the mapping is tried. If the window is still empty the call
    // returns false, but a later SetWidthHeight uses the port stored here.
    FViewPort = R;
    NormalizeFRect(FViewPort);
    return UpdateMapping();
}

// The upper left corner stays where it is. An unchanged size returns true without a new mapping
// and without a change notice.
bool T3dScreenSystem::SetWidthHeight(int W, int H)
{
    if (W == Width() && H == Height())
        return true;
    FRight = FLeft + W;
    FBottom = FTop + H;
    return UpdateMapping();
}

// The height follows from the proportions now visible, about the present vertical centre. With 20
// x 10 visible and a wanted width of 10, A is 2.5 and the new height 5. The zoom stack and the
// zoom factor are not changed.
bool T3dScreenSystem::SetVisibleX(Extended Min, Extended Max)
{
    Ordne(Min, Max);
    const Extended VisW = FVisiblePort.P2.x - FVisiblePort.P1.x;
    const Extended VisH = FVisiblePort.P2.y - FVisiblePort.P1.y;
    const Extended Cy = (FVisiblePort.P1.y + FVisiblePort.P2.y) / 2;
    const Extended A = std::fabs(VisH / 2 * (Max - Min) / VisW);
    return ApplyViewPort({ { Min, Cy - A, 0 }, { Max, Cy + A, 0 } });
}

bool T3dScreenSystem::SetVisibleY(Extended Min, Extended Max)
{
    Ordne(Min, Max);
    const Extended VisW = FVisiblePort.P2.x - FVisiblePort.P1.x;
    const Extended VisH = FVisiblePort.P2.y - FVisiblePort.P1.y;
    const Extended Cx = (FVisiblePort.P1.x + FVisiblePort.P2.x) / 2;
    const Extended A = std::fabs(VisW / 2 * (Max - Min) / VisH);
    return ApplyViewPort({ { Cx - A, Min, 0 }, { Cx + A, Max, 0 } });
}

// A new range also starts a new zoom history, because ZoomAll empties the stack and sets the
// factor to 1.
void T3dScreenSystem::SetRealRange(const TFRect &R)
{
    FRange = R;
    NormalizeFRect(FRange);
    ZoomAll();
}

// The range is resized by the old scale over the new one: going from 10 to 20 halves it. Value is
// the divisor and must not be zero. Earlier zoom steps are lost through ZoomAll.
void T3dScreenSystem::SetScale(Extended Value)
{
    if (Value == FScale)
        return;
    ScaleFRect(FRange, FScale / Value);
    ZoomAll();
}

TVektor T3dScreenSystem::ViewCenter() const
{
    return Mittelpunkt(FVisiblePort.P1, FVisiblePort.P2);
}

// The port actually visible is moved, not the requested one, and becomes the new range. Earlier
// zoom steps are therefore dropped.
void T3dScreenSystem::SetViewCenter(const TVektor &C)
{
    const TVektor D = C - ViewCenter();
    SetRealRange({ FVisiblePort.P1 + D, FVisiblePort.P2 + D });
}

// A state whose port cannot be applied falls back to the full range, which also empties the zoom
// stack. The factor is taken over only when the port was accepted.
void T3dScreenSystem::RestoreZoomState(const TZoomState &S)
{
    if (!ApplyViewPort(S.FViewPort))
        ZoomAll();
    else
        FZoomFaktor = S.FZoomFactor;
}

void T3dScreenSystem::ZoomAll()
{
    FZoomStack.clear();
    ApplyViewPort(FRange);
    FZoomFaktor = 1;
}

// A rectangle that is too narrow is refused before anything is pushed, so the stack gains no entry
// for a zoom that did not happen.
void T3dScreenSystem::ZoomIn(const TFRect &R)
{
    if (std::fabs(R.P2.x - R.P1.x) <= MinViewPort || std::fabs(R.P2.y - R.P1.y) <= MinViewPort)
        return;
    FZoomStack.push_back(SaveZoomState());
    const Extended Old = FScale;
    // The factor grows with the scale: from factor 1, a change of scale from 10 to 40 gives 4. If
    // the port cannot be applied, ZoomOut takes the state just pushed off the stack again.
    if (ApplyViewPort(R))
        FZoomFaktor = FZoomFaktor * FScale / Old;
    else
        ZoomOut();
}

void T3dScreenSystem::ZoomIn(const TVektor &P1, const TVektor &P2)
{
    ZoomIn(TFRect { P1, P2 });
}

void T3dScreenSystem::ZoomIn(Extended X1, Extended Y1, Extended X2, Extended Y2)
{
    ZoomIn(TVektor { X1, Y1, 0 }, TVektor { X2, Y2, 0 });
}

// Both corners are converted with the present mapping before ZoomIn changes it. The Y flip swaps
// top and bottom, which ApplyViewPort puts in order again.
void T3dScreenSystem::ZoomInPixels(const QPoint &P1, const QPoint &P2)
{
    ZoomIn(WindowToReal(P1), WindowToReal(P2));
}

void T3dScreenSystem::ZoomInPixels(const TPixelRect &R)
{
    ZoomInPixels(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom));
}

void T3dScreenSystem::ZoomInPixels(int Left, int Top, int Right, int Bottom)
{
    ZoomInPixels(QPoint(Left, Top), QPoint(Right, Bottom));
}

void T3dScreenSystem::ZoomOut()
{
    if (FZoomStack.empty())
        return;
    // The state is copied and popped before it is restored, because RestoreZoomState may empty the
    // whole stack.
    const TZoomState S = FZoomStack.back();
    FZoomStack.pop_back();
    RestoreZoomState(S);
}

// Limits a pixel rectangle to the framed port. A rectangle that only touches the edge still counts
// as overlapping. R comes back with ordered corners even when the result is false.
bool T3dScreenSystem::ClipRect(TFRect &R) const
{
    NormalizeFRect(R);
    const TFRect &F = FFramedPort;
    if (R.P2.x < F.P1.x || R.P1.x > F.P2.x || R.P2.y < F.P1.y || R.P1.y > F.P2.y)
        return false;
    R.P1.x = std::max(R.P1.x, F.P1.x);
    R.P1.y = std::max(R.P1.y, F.P1.y);
    R.P2.x = std::min(R.P2.x, F.P2.x);
    R.P2.y = std::min(R.P2.y, F.P2.y);
    NormalizeFRect(R);
    return true;
}

// Delta is in the units of the view port, not in pixels. The port keeps its size, so scale, zoom
// factor and stack stay the same.
void T3dScreenSystem::Pan(const TVektor &Delta)
{
    ApplyViewPort({ FViewPort.P1 + Delta, FViewPort.P2 + Delta });
}

// The layout is the stack depth, the stacked states from the oldest to the newest, then the
// current state.
void T3dScreenSystem::SaveToStream(QIODevice &Stream) const
{
    WriteInt32(Stream, static_cast<qint32>(FZoomStack.size()));
    for (const TZoomState &S : FZoomStack)
        S.SaveToStream(Stream);
    SaveZoomState().SaveToStream(Stream);
}

void T3dScreenSystem::LoadFromStream(QIODevice &Stream)
{
    const qint32 Count = ReadInt32(Stream);
    // The depth comes from a file: it must fit in what the stream still holds, so a
    // corrupt value cannot make a huge allocation.
    const qint64 Needed = (static_cast<qint64>(Count) + 1) * ZoomStateSize;
    if (Count < 0)
        throw EReadError(StreamReadErrorText());
    // The extra one in the needed size is the current state after the stack. The test is skipped
    // for sequential devices, which cannot tell how much is still to come.
    if (!Stream.isSequential() && Stream.bytesAvailable() < Needed)
        throw EReadPastEnd(StreamReadErrorText());
    // The states are read into local variables first, so an exception while reading leaves the
    // present zoom as it was.
    TZoomStack Stack(static_cast<std::size_t>(Count));
    for (TZoomState &S : Stack)
        S.LoadFromStream(Stream);
    TZoomState Current;
    Current.LoadFromStream(Stream);
    // The stack has to be in place before the current state is restored: if that state is refused,
    // ZoomAll must be able to clear the loaded stack too.
    FZoomStack = std::move(Stack);
    RestoreZoomState(Current);
}

bool T3dScreenSystem::InFrame(const TVektor &P, Extended Margin) const
{
    return P.x >= FFramedPort.P1.x - Margin && P.x <= FFramedPort.P2.x + Margin
        && P.y >= FFramedPort.P1.y - Margin && P.y <= FFramedPort.P2.y + Margin;
}

void T3dScreenSystem::DrawAbstractPoly(T3dDisplayAbstractPoly *Item)
{
    const TVektorDynArray Pts = TransformArray(Item->AsArray());
    TVektorDynArray Clipped;
    // The copy is made only once something is left after clipping. For an item outside the frame
    // the old copy stays a candidate, and EndItem puts it to the spares.
    if (ClipPoints(Pts, FFramedPort, Item->Closed(), Clipped) == 0)
        return;
    auto Copy = ClonePoly(Item, Item->Closed());
    Copy->SetAsArray(std::move(Clipped));
    DisplayList().AppendItem(std::move(Copy));
}

void T3dScreenSystem::DrawLine(T3dDisplayLine *Item)
{
    TVektor A = Transform(Item->P0());
    TVektor B = Transform(Item->P1());
    if (!ClipSegment(FFramedPort, A, B))
        return;
    auto Copy = NewCopy<T3dDisplayLine>(Item);
    Copy->SetP0(A);
    Copy->SetP1(B);
    DisplayList().AppendItem(std::move(Copy));
}

void T3dScreenSystem::DrawSimpleItem(T3dDisplaySimpleItem *Item)
{
    // Frame and extra margin add up: with a window from 0 to 200 the frame runs from -10 to 210,
    // and an item is kept between -20 and 220. A symbol thus stays while its centre is just
    // outside the window.
    if (InFrame(Transform(Item->Position()), FrameMargin))
        T3dAbstractSystem::DrawSimpleItem(Item);
}

// Unlike lines and polygons, an arc is stored whole, without a test against the frame.
void T3dScreenSystem::DrawArc(T3dDisplayArc *Item)
{
    auto Copy = NewCopy<T3dDisplayArc>(Item);
    CopyCurve(Item, Copy.get());
    // Pixel Y runs downwards: the sweep turns the other way.
    Copy->SetPhi(-Item->Phi());
    Copy->SetLeftHanded(true);
    DisplayList().AppendItem(std::move(Copy));
}

void T3dScreenSystem::DrawEllipse(T3dDisplayEllipse *Item)
{
    const TVektor C = Transform(Item->Center());
    const TVektor Bx = TransformBase(Item->Center(), Item->BaseX());
    const TVektor By = TransformBase(Item->Center(), Item->BaseY());
    const TVektor P0 = Transform(Item->P0());
    const TVektor P1 = Transform(Item->P1());
    // These are two opposite corners of the parallelogram spanned by the bases. Centre (50, 50)
    // with bases (5, 0) and (0, -3) gives (55, 47) and (45, 53), ordered to (45, 47) and (55, 53).
    TVektor B1 = C + Bx + By;
    TVektor B2 = C - Bx - By;
    OrdneVektoren(B1, B2);
    const bool Closed = NearPoints(P0, P1);
    // The item stays a curve only if both corners lie in the frame and it either has no extra
    // turns or ends where it began. Otherwise it is replaced by its points below.
    if ((Item->Turns() == 0 || Closed) && InFrame(B1, 0) && InFrame(B2, 0)) {
        auto Copy = NewCopy<T3dDisplayEllipse>(Item);
        Copy->SetCenter(C);
        Copy->SetBaseX(Bx);
        Copy->SetBaseY(By);
        Copy->SetP0(P0);
        Copy->SetP1(P1);
        Copy->SetTurns(Item->Turns());
        DisplayList().AppendItem(std::move(Copy));
        return;
    }
    // Too large for the window: the curve's polygon, clipped.
    const TVektorDynArray Pts = TransformArray(Item->Poly()->AsArray());
    TVektorDynArray Clipped;
    if (ClipPoints(Pts, FFramedPort, Closed, Clipped) == 0)
        return;
    std::unique_ptr<T3dDisplayAbstractPoly> Copy;
    // A closed curve becomes a polygon, an open one a polyline, so the clipped shape does not gain
    // a closing edge that the curve never had.
    if (Closed)
        Copy = NewCopy<T3dDisplayPolygon>(Item);
    else
        Copy = NewCopy<T3dDisplayPolyline>(Item);
    Copy->SetAsArray(std::move(Clipped));
    DisplayList().AppendItem(std::move(Copy));
}

void T3dScreenSystem::Marker(const TVektor &P)
{
    const TVektor T = Transform(P);
    if (InFrame(T, 0))
        if (auto *W = TargetWorld())
            W->Marker(T);
}

void T3dScreenSystem::Line(const TVektor &P1, const TVektor &P2)
{
    TVektor A = Transform(P1);
    TVektor B = Transform(P2);
    if (ClipSegment(FFramedPort, A, B))
        if (auto *W = TargetWorld())
            W->Line(A, B);
}

void T3dScreenSystem::Polygon(std::span<const TVektor> Points)
{
    TVektorDynArray Clipped;
    if (ClipPoints(TransformArray(Points), FFramedPort, true, Clipped) > 0)
        if (auto *W = TargetWorld())
            W->Polygon(Clipped);
}

void T3dScreenSystem::Polyline(std::span<const TVektor> Points)
{
    TVektorDynArray Clipped;
    if (ClipPoints(TransformArray(Points), FFramedPort, false, Clipped) > 0)
        if (auto *W = TargetWorld())
            W->Polyline(Clipped);
}

void T3dScreenSystem::Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb)
{
    auto *W = TargetWorld();
    if (!W)
        return;
    const TVektor C = Transform(PM);
    const TVektor A = TransformBase(PM, Fa);
    const TVektor B = TransformBase(PM, Fb);
    TVektor B1 = C + A + B;
    TVektor B2 = C - A - B;
    OrdneVektoren(B1, B2);
    if (InFrame(B1, 0) && InFrame(B2, 0)) {
        W->Ellipse(C, A, B);
        return;
    }
    const TFRect &F = FFramedPort;
    const TVektor Corners[] = { F.P1, { F.P2.x, F.P1.y, 0 }, F.P2, { F.P1.x, F.P2.y, 0 } };
    // An ellipse is convex, so once it holds all four corners it holds the whole frame. The frame
    // lies outside the window, so its outline is not seen and only the filling shows.
    const bool Covers = std::all_of(std::begin(Corners), std::end(Corners),
        [&](const TVektor &P) { return PunktInEllipse(P, C, A, B, 0); });
    if (Covers) {
        // A filled ellipse covering the whole view is the framed port.
        W->Polygon(Corners);
        return;
    }
    TVektorDynArray Pts;
    // The points start and end at C + A, so the polygon goes round the whole ellipse. It is handed
    // on without clipping.
    BogenPunkte3D(A, B, C, C + A, C + A, 1, 0, Pts);
    W->Polygon(Pts);
}

// Corners are turned into pixels and cut to the frame before they are passed on. The result is
// false if nothing is left or no target takes the panel.
bool T3dScreenSystem::SetClipPanel(const TFRect &R)
{
    TFRect T { Transform(R.P1), Transform(R.P2) };
    if (!ClipRect(T))
        return false;
    if (auto *W = TargetWorld())
        return W->SetClipPanel(T);
    return false;
}

// --- Canvas drawer
// ---------------------------------------------------------------------------------

bool T3dCanvasDrawer::Prepare(T3dDisplayItem *Item)
{
    // An item whose pen has no colour is not drawn at all, not even its filling. Callers have to
    // stop when the result is false, as pen and brush are then not set up.
    if (!FCanvas || Item->Pen().Color == clNone)
        return false;
    FCanvas->Pen() = Item->Pen();
    FCanvas->Brush() = Item->Brush();
    bool Sel = false;
    bool Dis = false;
    bool Err = false;
    Item->GetState(Sel, Dis, Err);
    TColor State = clNone;
    // If several states are set, selected comes before disabled and disabled before error.
    if (Sel)
        State = FSelectedColor;
    else if (Dis)
        State = FDisabledColor;
    else if (Err)
        State = FErrorColor;
    if (State != clNone) {
        FCanvas->Pen().Color = State;
        // The state colour replaces the fill colour only where there is a filling; a hollow shape
        // stays hollow.
        if (FCanvas->Brush().Style != bsClear)
            FCanvas->Brush().Color = State;
    }
    return true;
}

// Rounds the points and drops those that fall on the same pixel as the one before: (1.1, 2), (1.2,
// 2), (3, 2) gives (1, 2), (3, 2). Only neighbours are compared, so the last point may still equal
// the first.
void T3dCanvasDrawer::PolyPoints(std::span<const TVektor> Points, std::vector<QPoint> &Out) const
{
    Out.clear();
    Out.reserve(Points.size());
    for (const TVektor &P : Points) {
        const QPoint Q(RoundPixel(P.x), RoundPixel(P.y));
        if (Out.empty() || Out.back() != Q)
            Out.push_back(Q);
    }
}

void T3dCanvasDrawer::DrawItem(T3dDisplayLine *Item)
{
    if (Prepare(Item))
        Line(Item->P0(), Item->P1());
}

void T3dCanvasDrawer::DrawItem(T3dDisplayAbstractPoly *Item)
{
    if (!Prepare(Item))
        return;
    // FBuffer is shared by the poly and curve methods, which saves a new allocation per item. Its
    // contents are valid only until the next PolyPoints call.
    PolyPoints(Item->AsArray(), FBuffer);
    FCanvas->Polyline(FBuffer);
}

void T3dCanvasDrawer::DrawItem(T3dDisplayPolygon *Item)
{
    if (!Prepare(Item))
        return;
    PolyPoints(Item->AsArray(), FBuffer);
    FCanvas->Polygon(FBuffer);
}

void T3dCanvasDrawer::DrawItem(T3dDisplayArc *Item)
{
    if (!Prepare(Item))
        return;
    PolyPoints(Item->Poly()->AsArray(), FBuffer);
    FCanvas->Polyline(FBuffer);
}

void T3dCanvasDrawer::DrawItem(T3dDisplayEllipse *Item)
{
    if (!Prepare(Item))
        return;
    // Ends that meet within half a pixel mean a full ellipse, which can be filled; otherwise the
    // curve is drawn as an open line.
    if (NearPoints(Item->P0(), Item->P1())) {
        Ellipse(Item->Center(), Item->BaseX(), Item->BaseY());
        return;
    }
    PolyPoints(Item->Poly()->AsArray(), FBuffer);
    FCanvas->Polyline(FBuffer);
}

void T3dCanvasDrawer::DrawItem(T3dDisplayMarker *Item)
{
    if (Prepare(Item))
        Marker(Item->Position());
}

void T3dCanvasDrawer::DrawItem(T3dDisplayOrigin *Item)
{
    if (!Prepare(Item))
        return;
    const int X = RoundPixel(Item->Position().x);
    const int Y = RoundPixel(Item->Position().y);
    TEkPen &Pn = FCanvas->Pen();
    TEkBrush &Br = FCanvas->Brush();
    // These references change the canvas pen and brush directly. That is harmless to later items,
    // since Prepare assigns both anew for each item it accepts.
    Pn.Style = psSolid;
    Pn.Width = 1;
    Br.Style = bsClear;
    FCanvas->Ellipse(X - 5, Y - 5, X + 6, Y + 6);
    Br.Color = Pn.Color;
    Br.Style = bsSolid;
    // The guide points lie above and to the left of the centre here, below and to the right in the
    // next call, so the two filled sectors face each other across the centre.
    FCanvas->Pie(X - 5, Y - 5, X + 6, Y + 6, X, Y - 10, X - 10, Y);
    FCanvas->Pie(X - 5, Y - 5, X + 6, Y + 6, X, Y + 10, X + 10, Y);
    Br.Style = bsClear;
    FCanvas->MoveTo(X, Y - 6);
    FCanvas->LineTo(X, Y + 7);
    FCanvas->MoveTo(X - 6, Y);
    FCanvas->LineTo(X + 7, Y);
}

void T3dCanvasDrawer::DrawItem(T3dDisplayText *Item)
{
    if (!Prepare(Item))
        return;
    // The colours follow from the selection alone; the pen colour that Prepare may have set for a
    // state is not used for the text.
    TFRect R;
    if (Item->Selected())
        TextOut(Item->GetText(), Item->Position(), clWhite, clRed, 2, 1, R);
    else
        TextOut(Item->GetText(), Item->Position(), clBlack, clYellow, 2, 1, R);
}

void T3dCanvasDrawer::DrawItem(T3dDisplaySystemAxis *Item)
{
    if (!Prepare(Item))
        return;
    const TVektor P = Item->Position();
    // The colour is read after Prepare so that a state colour applies to the axes and their
    // letters alike.
    const TColor Color = FCanvas->Pen().Color;
    const std::pair<TVektor, const char *> Axes[]
        = { { Item->AxisX(), "X" }, { Item->AxisY(), "Y" }, { Item->AxisZ(), "Z" } };
    for (const auto &[Axis, Label] : Axes) {
        const TVektor Tip = P + Axis * 10;
        Line(P, Tip);
        TFRect R;
        TextOut(QString::fromLatin1(Label), Tip, Color, clNone, 2, 1, R);
    }
}

// The alignment codes differ between the two directions. Horizontally 1 puts the right end at the
// position and 2 the middle; vertically 1 means the middle and 2 the lower edge. Any other value
// leaves the upper left corner at the position.
void T3dCanvasDrawer::TextOut(const QString &Text, const TVektor &Position, TColor FontColor,
    TColor BackColor, int HorzAlign, int VertAlign, TFRect &TextRect)
{
    // With an empty text or no canvas the caller still gets a defined rectangle, one without size
    // at the position.
    TextRect = { Position, Position };
    if (Text.isEmpty() || !FCanvas)
        return;
    int X = RoundPixel(Position.x);
    int Y = RoundPixel(Position.y);
    if (BackColor == clNone) {
        FCanvas->Brush().Style = bsClear;
    } else {
        FCanvas->Brush().Style = bsSolid;
        FCanvas->Brush().Color = BackColor;
    }
    FCanvas->Font().Color = FontColor;
    const QSize Size = FCanvas->TextExtent(Text);
    if (HorzAlign == 1)
        X -= Size.width();
    else if (HorzAlign == 2)
        X -= Size.width() / 2;
    if (VertAlign == 1)
        Y -= Size.height() / 2;
    else if (VertAlign == 2)
        Y -= Size.height();
    if (BackColor != clNone)
        FCanvas->FillRect(QRect(QPoint(X - 1, Y - 1), QPoint(X + Size.width(), Y + Size.height())));
    FCanvas->TextOut(X, Y, Text);
    // The rectangle includes a border of one pixel. A text of 40 x 10 at (100, 50) with codes 2
    // and 1 starts at (80, 45) and gives (79, 44) to (121, 56). The far edges are one beyond the
    // last filled pixel, because QRect counts its lower right corner as inside.
    TextRect = { { Extended(X - 1), Extended(Y - 1), 0 },
        { Extended(X + Size.width() + 1), Extended(Y + Size.height() + 1), 0 } };
}

void T3dCanvasDrawer::Marker(const TVektor &P)
{
    if (!FCanvas)
        return;
    const int X = RoundPixel(P.x);
    const int Y = RoundPixel(P.y);
    FCanvas->Rectangle(X - 2, Y - 2, X + 3, Y + 3);
}

void T3dCanvasDrawer::Line(const TVektor &P1, const TVektor &P2)
{
    if (!FCanvas)
        return;
    const int X2 = RoundPixel(P2.x);
    const int Y2 = RoundPixel(P2.y);
    FCanvas->MoveTo(RoundPixel(P1.x), RoundPixel(P1.y));
    FCanvas->LineTo(X2, Y2);
    // The end pixel is set separately, so that P2 is covered in any case and a line without length
    // still shows as a dot.
    FCanvas->SetPixel(X2, Y2, FCanvas->Pen().Color);
}

void T3dCanvasDrawer::Polygon(std::span<const TVektor> Points)
{
    if (!FCanvas)
        return;
    PolyPoints(Points, FBuffer);
    FCanvas->Polygon(FBuffer);
}

void T3dCanvasDrawer::Polyline(std::span<const TVektor> Points)
{
    if (!FCanvas)
        return;
    PolyPoints(Points, FBuffer);
    FCanvas->Polyline(FBuffer);
}

void T3dCanvasDrawer::Circle(const TVektor &PM, Extended R)
{
    if (FCanvas)
        FCanvas->Ellipse(
            RoundPixel(PM.x - R), RoundPixel(PM.y - R), RoundPixel(PM.x + R), RoundPixel(PM.y + R));
}

void T3dCanvasDrawer::Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb)
{
    if (!FCanvas)
        return;
    const int Ra = RoundPixel(Laenge2D(Fa));
    const int Rb = RoundPixel(Laenge2D(Fb));
    // Bases that are perpendicular and equally long after rounding make a circle, which the canvas
    // can draw itself. Any other ellipse is drawn as a polygon of its points.
    if (Ra == Rb && IstNull(SkalarProdukt2D(Fa, Fb))) {
        const int X = RoundPixel(PM.x);
        const int Y = RoundPixel(PM.y);
        if (Ra > 0) {
            FCanvas->Ellipse(X - Ra, Y - Ra, X + Ra + 1, Y + Ra + 1);
        } else {
            // A circle that rounds to radius 0 is drawn as a cross of five pixels, so that it does
            // not vanish when zoomed far out.
            const TColor C = FCanvas->Pen().Color;
            FCanvas->SetPixel(X, Y, C);
            FCanvas->SetPixel(X - 1, Y, C);
            FCanvas->SetPixel(X + 1, Y, C);
            FCanvas->SetPixel(X, Y - 1, C);
            FCanvas->SetPixel(X, Y + 1, C);
        }
        return;
    }
    TVektorDynArray Pts;
    BogenPunkte3D(Fa, Fb, PM, PM + Fa, PM + Fa, 1, 0, Pts);
    Polygon(Pts);
}

void T3dCanvasDrawer::EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb,
    const TVektor &P1, const TVektor &P2, bool Clockwise)
{
    if (!FCanvas)
        return;
    TVektorDynArray Pts;
    BogenPunkte3D(Fa, Fb, Pm, Clockwise ? P2 : P1, Clockwise ? P1 : P2, 0, 0, Pts);
    Polyline(Pts);
}

void T3dCanvasDrawer::Arc(const TVektor &PM, const TVektor &P1, Extended Phi)
{
    if (!FCanvas)
        return;
    const Extended R = Abstand2D(P1, PM);
    // A sweep of a full turn or more would bring the end back onto or past the start, so a whole
    // circle is drawn instead.
    if (std::fabs(Phi) >= 2 * Pi) {
        Circle(PM, R);
        return;
    }
    TVektor A = P1;
    // Pixel Y runs downwards, so the angle is negated to keep the sense of rotation. For a
    // negative Phi the ends are swapped, and the canvas gets start and end in the same sense in
    // both cases.
    TVektor B = DrehePunkt(P1, PM, -Phi);
    if (Phi < 0)
        std::swap(A, B);
    FCanvas->Arc(RoundPixel(PM.x - R), RoundPixel(PM.y + R), RoundPixel(PM.x + R),
        RoundPixel(PM.y - R), RoundPixel(A.x), RoundPixel(A.y), RoundPixel(B.x), RoundPixel(B.y));
}

void T3dCanvasDrawer::Arc3P(const TVektor &P1, const TVektor &P2, const TVektor &P3)
{
    TVektor M;
    Extended R = 0;
    Extended W = 0;
    // Nothing is drawn unless BogenAus3Punkten returns 1. The angle W is already measured in pixel
    // coordinates; its sign is changed here because Arc changes it once more.
    if (BogenAus3Punkten(P1, P2, P3, M, R, W) == 1)
        Arc(M, P1, -W);
}

bool T3dCanvasDrawer::SetClipPanel(const TFRect &R)
{
    if (!FCanvas)
        return false;
    TFRect F = R;
    NormalizeFRect(F);
    // QRect includes its lower right corner, hence the minus one: a panel from 10 to 20 covers
    // pixels 10 to 19.
    const QRect Q(QPoint(RoundPixel(F.P1.x), RoundPixel(F.P1.y)),
        QPoint(RoundPixel(F.P2.x) - 1, RoundPixel(F.P2.y) - 1));
    if (Q.isEmpty())
        return false;
    // The clip area is only narrowed, so panels set one after the other add up until
    // ResetClipPanel is called.
    FCanvas->IntersectClipRect(Q);
    return true;
}

void T3dCanvasDrawer::ResetClipPanel()
{
    if (FCanvas)
        FCanvas->ResetClip();
}

// --- Auto scaler
// ------------------------------------------------------------------------------------

void T3dAutoScaler::Extend(const TVektor &P)
{
    // The first point becomes the range itself. Starting from zero instead would pull the origin
    // into a scene that lies far from it.
    if (!FInitialized) {
        FRange = { P, P };
        FInitialized = true;
        return;
    }
    FRange.P1 = MinVektor(FRange.P1, P);
    FRange.P2 = MaxVektor(FRange.P2, P);
}

void T3dAutoScaler::DrawItem(T3dDisplayAbstractPoly *Item)
{
    for (const TVektor &P : Item->AsArray())
        Extend(P);
}

void T3dAutoScaler::DrawItem(T3dDisplayLine *Item)
{
    Extend(Item->P0());
    Extend(Item->P1());
}

// Tells whether the curve surely lies within the range measured so far, in which case its points
// need not be made. The estimate is generous: false means only that the points have to be checked,
// not that the curve sticks out.
bool T3dAutoScaler::Covers(const T3dDisplayAbstractCurve &Item) const
{
    if (!FInitialized)
        return false;
    // A point of the curve is Center + BaseX cos t + BaseY sin t plus a rise along the
    // normal that runs from the start's height to the end's (as BogenPunkte3D makes
    // them): each coordinate stays within the sum of the magnitudes. The margin covers
    // the rounding of the points.
    const TVektor &C = Item.Center();
    const TVektor &A = Item.BaseX();
    const TVektor &B = Item.BaseY();
    TVektor N = A * B;
    // Bases that are zero or parallel have no usable normal, so the rise cannot be estimated and
    // the points decide.
    if (LaengeQuadrat(N) < 1e-10L)
        return false;
    N = N / Laenge3D(N);
    const Extended Rise = std::fmax(std::fabs(SkalarProdukt3D(N, Item.P0() - C)),
        std::fabs(SkalarProdukt3D(N, Item.P1() - C)));
    const Extended Reach[3] = { std::fabs(A.x) + std::fabs(B.x) + Rise,
        std::fabs(A.y) + std::fabs(B.y) + Rise, std::fabs(A.z) + std::fabs(B.z) + Rise };
    const Extended Centre[3] = { C.x, C.y, C.z };
    const Extended Lo[3] = { FRange.P1.x, FRange.P1.y, FRange.P1.z };
    const Extended Hi[3] = { FRange.P2.x, FRange.P2.y, FRange.P2.z };
    for (int I = 0; I < 3; ++I) {
        // Comparisons with NaN are false, so without this test a broken curve would pass the
        // limits below and count as covered.
        if (!std::isfinite(Centre[I]) || !std::isfinite(Reach[I]))
            return false;
        const Extended Margin = 1e-9L * (std::fabs(Centre[I]) + Reach[I]);
        if (Centre[I] - Reach[I] - Margin < Lo[I] || Centre[I] + Reach[I] + Margin > Hi[I])
            return false;
    }
    return true;
}

void T3dAutoScaler::DrawItem(T3dDisplayEllipse *Item)
{
    if (!Covers(*Item))
        DrawItem(Item->Poly());
}

void T3dAutoScaler::DrawItem(T3dDisplayArc *Item)
{
    if (!Covers(*Item))
        DrawItem(Item->Poly());
}

void T3dAutoScaler::Line(const TVektor &P1, const TVektor &P2)
{
    Extend(P1);
    Extend(P2);
}

void T3dAutoScaler::Polygon(std::span<const TVektor> Points)
{
    for (const TVektor &P : Points)
        Extend(P);
}

void T3dAutoScaler::Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb)
{
    TVektorDynArray Pts;
    BogenPunkte3D(Fa, Fb, PM, PM + Fa, PM + Fa, 1, 0, Pts);
    Polygon(Pts);
}

void T3dAutoScaler::EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb,
    const TVektor &P1, const TVektor &P2, bool Clockwise)
{
    TVektorDynArray Pts;
    BogenPunkte3D(Fa, Fb, Pm, Clockwise ? P2 : P1, Clockwise ? P1 : P2, 0, 0, Pts);
    Polygon(Pts);
}

// --- Facade
// -----------------------------------------------------------------------------------------

T3dRealWorldBase::T3dRealWorldBase()
    : F3dCanvasDrawer(std::make_unique<T3dCanvasDrawer>(this))
    , F3dProjectionSystem(std::make_unique<T3dProjectionSystem>(this))
    , F3dScreenSystem(std::make_unique<T3dScreenSystem>(this))
    , F3dViewSystem(std::make_unique<T3dViewSystem>(this))
    , F3dWorldSystem(std::make_unique<T3dWorldSystem>(this))
    , FScaler(std::make_unique<T3dAutoScaler>(this))
{
    // Neighbouring stages are linked both ways, since filling goes through the source and
    // invalidation through the target. SetViewPlane comes last because it measures the scene
    // through these links.
    F3dWorldSystem->SetTarget(F3dViewSystem.get());
    F3dViewSystem->SetSource(F3dWorldSystem.get());
    F3dViewSystem->SetTarget(F3dProjectionSystem.get());
    F3dProjectionSystem->SetSource(F3dViewSystem.get());
    F3dProjectionSystem->SetTarget(F3dScreenSystem.get());
    F3dScreenSystem->SetSource(F3dProjectionSystem.get());
    F3dScreenSystem->SetTarget(F3dCanvasDrawer.get());
    SetViewPlane(0);
}

T3dRealWorldBase::~T3dRealWorldBase()
{
    // The stages know each other by plain pointers. All links are cut before the first stage is
    // destroyed, so none can reach a neighbour that is already gone.
    for (T3dAbstractSystem *S : { static_cast<T3dAbstractSystem *>(F3dWorldSystem.get()),
             static_cast<T3dAbstractSystem *>(F3dViewSystem.get()),
             static_cast<T3dAbstractSystem *>(F3dProjectionSystem.get()),
             static_cast<T3dAbstractSystem *>(F3dScreenSystem.get()) }) {
        S->SetSource(nullptr);
        S->SetTarget(nullptr);
    }
    FScaler.reset();
    F3dCanvasDrawer.reset();
    F3dProjectionSystem.reset();
    F3dScreenSystem.reset();
    F3dViewSystem.reset();
    F3dWorldSystem.reset();
}

// Starting at the screen stage is enough: it pulls what it needs from the stages before it.
void T3dRealWorldBase::Draw()
{
    F3dScreenSystem->Draw(F3dCanvasDrawer.get());
}

void T3dRealWorldBase::Invalidate()
{
    F3dWorldSystem->SetInvalid(true);
}

// The scene is measured after the projection but before the screen stage, so the range depends
// neither on zoom nor on clipping and is in the units that SetRealRange expects.
void T3dRealWorldBase::Measure()
{
    FScaler->Clear();
    F3dProjectionSystem->Draw(FScaler.get());
}

void T3dRealWorldBase::AutoScale()
{
    Measure();
    // A scene that draws nothing leaves the view as it was.
    if (!FScaler->Initialized())
        return;
    TFRect R = FScaler->Range();
    // The factor leaves some room around the scene: a range 80 wide becomes 100 wide.
    ScaleFRect(R, 1.25L);
    F3dScreenSystem->SetRealRange(R);
}

void T3dRealWorldBase::AutoCenter()
{
    Measure();
    if (FScaler->Initialized())
        F3dScreenSystem->SetViewCenter(Mittelpunkt(FScaler->Range().P1, FScaler->Range().P2));
}

// Each plane only exchanges axes and signs, and each matrix is a pure rotation without mirroring,
// which DirectionVisible needs to tell front from back. Plane 2, for example, turns the world
// point (1, 2, 3) into (1, 3, -2).
TMatrix4e T3dRealWorldBase::ViewPlaneMatrix(int Plane)
{
    EK_ASSERT(Plane >= 0 && Plane <= 5);
    // M[i][j]: the share of world axis i in view axis j (row vectors).
    TMatrix4e M = ZeroMatrix4e;
    M[3][3] = 1;
    switch (Plane) {
    case 0: // x, y, z
        M[0][0] = 1;
        M[1][1] = 1;
        M[2][2] = 1;
        break;
    case 1: // -y, z, -x
        M[1][0] = -1;
        M[2][1] = 1;
        M[0][2] = -1;
        break;
    case 2: // x, z, -y
        M[0][0] = 1;
        M[2][1] = 1;
        M[1][2] = -1;
        break;
    case 3: // y, z, x
        M[1][0] = 1;
        M[2][1] = 1;
        M[0][2] = 1;
        break;
    case 4: // -x, z, y
        M[0][0] = -1;
        M[2][1] = 1;
        M[1][2] = 1;
        break;
    default: // -x, y, -z
        M[0][0] = -1;
        M[1][1] = 1;
        M[2][2] = -1;
        break;
    }
    return M;
}

void T3dRealWorldBase::SetViewPlane(int Value)
{
    if (Value == FViewPlane)
        return;
    EK_ASSERT(Value >= 0 && Value <= 5);
    // The order matters. The side flags are worked out with the new matrix, and AutoScale draws
    // through the view stage, which already needs the new flags and front side.
    F3dViewSystem->SetViewMatrix(ViewPlaneMatrix(Value));
    F3dViewSystem->SetFrontSide(Value);
    FViewPlane = Value;
    UpdateSideFlags();
    AutoScale();
}

void T3dRealWorldBase::SetViewMatrix(const TMatrix4e &M)
{
    F3dViewSystem->SetViewMatrix(M);
    UpdateSideFlags();
    // A free view has no front side and no plane number; both are marked with -1. Unlike
    // SetViewPlane, this leaves scale and position alone.
    F3dViewSystem->SetFrontSide(-1);
    FViewPlane = -1;
}

// Copies the visibility into the view stage, so that the direction test runs once per side and not
// once per item. The codes -3 and -2 are the two general switches, not sides.
void T3dRealWorldBase::UpdateSideFlags()
{
    for (int Side = -3; Side <= 5; ++Side)
        F3dViewSystem->SetSideVisible(Side, GetSideVisible(Side));
}

// Builds two axes that form a right-handed system with N and looks at how they appear after
// projection. If they still turn counter-clockwise, N faces the viewer. For N = (0, 0, 1) in plane
// 0 the z component is positive; for (0, 0, -1) it is negative. A face seen exactly edge-on gives
// 0 and counts as hidden.
bool T3dRealWorldBase::DirectionVisible(const TVektor &N) const
{
    const TVektor Ax = FreieAchse(N);
    const TVektor Ay = N * Ax;
    const auto T = [&](const TVektor &P) {
        return F3dProjectionSystem->Transform(F3dViewSystem->Transform(P));
    };
    // The image of the origin is subtracted, so that a shift in the view matrix does not affect
    // the result.
    const TVektor O = T(NullVektor);
    return ((T(Ax) - O) * (T(Ay) - O)).z > 0;
}

bool T3dRealWorldBase::GetSideVisible(int Index) const
{
    switch (Index) {
    case -3:
        return FShowDynamic;
    case -2:
        return FTransparent;
    case -1:
        return true;
    default:
        if (Index < 0 || Index > 5)
            return false;
        return DirectionVisible(SeitenNormale(Index));
    }
}

void T3dRealWorldBase::SetShowDynamic(bool V)
{
    if (V == FShowDynamic)
        return;
    FShowDynamic = V;
    // The flags are set first, then the lists from the view stage onwards are dropped; the world
    // list stays. Changed is called as well because SetInvalid alone does not run the change
    // handler.
    UpdateSideFlags();
    F3dViewSystem->SetInvalid(true);
    F3dScreenSystem->Changed();
}

void T3dRealWorldBase::SetTransparent(bool V)
{
    if (V == FTransparent)
        return;
    FTransparent = V;
    UpdateSideFlags();
    F3dViewSystem->SetInvalid(true);
    F3dScreenSystem->Changed();
}

// Goes back through the stages in reverse order. As a pixel has no depth, the result lies on the
// plane through view depth 0.
TVektor T3dRealWorldBase::ViewFromScreen(const QPoint &P) const
{
    const TVektor Projected = F3dScreenSystem->WindowToReal(P);
    const TVektor View = F3dProjectionSystem->InvTransform(Projected);
    return F3dViewSystem->InvTransform(View);
}

void T3dRealWorldBase::ResetClipPanel()
{
    if (Canvas())
        Canvas()->ResetClip();
}

// Without a canvas the spare pen, brush and font stand in, so setting, saving and restoring work
// before a canvas is attached.
std::shared_ptr<IInterface> T3dRealWorldBase::SaveStatus()
{
    if (TEkCanvas *C = Canvas())
        return std::make_shared<TRealWorldStatus>(C->Pen(), C->Brush(), C->Font());
    return std::make_shared<TRealWorldStatus>(FNoCanvasPen, FNoCanvasBrush, FNoCanvasFont);
}

void T3dRealWorldBase::RestoreStatus(const std::shared_ptr<IInterface> &Status)
{
    // Status has to be an object made by SaveStatus; any other is stopped by the assertion.
    const auto *S = Supports<TRealWorldStatus>(Status.get());
    EK_ASSERT(S != nullptr);
    TEkCanvas *C = Canvas();
    (C ? C->Pen() : FNoCanvasPen) = S->Pen;
    (C ? C->Brush() : FNoCanvasBrush) = S->Brush;
    (C ? C->Font() : FNoCanvasFont) = S->Font;
}

void T3dRealWorldBase::SetBrush(TColor Color, TBrushStyle Style)
{
    TEkBrush &B = Canvas() ? Canvas()->Brush() : FNoCanvasBrush;
    // clNone means "keep the present colour"; the style is set in any case. SetPen follows the
    // same rule.
    if (Color != clNone)
        B.Color = Color;
    B.Style = Style;
}

void T3dRealWorldBase::SetPen(TColor Color, TPenStyle Style, int Width, TPenMode Mode)
{
    TEkPen &P = Canvas() ? Canvas()->Pen() : FNoCanvasPen;
    if (Color != clNone)
        P.Color = Color;
    P.Style = Style;
    P.Width = Width;
    P.Mode = Mode;
}

void T3dRealWorldBase::SetDragging(bool Value)
{
    // A repeated call with the same value is ignored. Otherwise a second start would overwrite the
    // saved state with the dragging pen.
    if (Value == FDragging)
        return;
    FDragging = Value;
    if (Value) {
        FSave = SaveStatus();
        // With pmNotXor, drawing a figure a second time at the same place removes it again, so it
        // can follow the mouse without a redraw of the scene.
        SetPen(clBlack, psSolid, 1, pmNotXor);
        SetBrush(clNone, bsClear);
    } else {
        RestoreStatus(FSave);
        FSave.reset();
    }
}

TVektor T3dRealWorldBase::CenterPoint(IInterface *Element) const
{
    return InvTransform(ElementCenterPoint(Element));
}

// The element functions below work in transformed coordinates: points given to them go through
// Transform first, and points they return go back through InvTransform.
TVektor T3dRealWorldBase::IntersectPoint(
    IInterface *Element1, IInterface *Element2, const TVektor &Target) const
{
    return InvTransform(ElementIntersectPoint(Element1, Element2, Transform(Target)));
}

TVektor T3dRealWorldBase::LotPoint(IInterface *Element, const TVektor &FromPoint) const
{
    return InvTransform(ElementLotPoint(Element, Transform(FromPoint)));
}

TVektor T3dRealWorldBase::NearestEndPoint(IInterface *Element, const TVektor &Target) const
{
    return InvTransform(ElementNearestEndPoint(Element, Transform(Target)));
}

TVektor T3dRealWorldBase::TangentPoint(
    IInterface *Element, const TVektor &FromPoint, const TVektor &Target) const
{
    return InvTransform(ElementTangentPoint(Element, Transform(FromPoint), Transform(Target)));
}

Extended T3dRealWorldBase::TangentenWinkel(IInterface *Element, const TVektor &AtPoint) const
{
    // Pixel Y runs downwards.
    return -ElementTangentAngle(Element, Transform(AtPoint));
}

// A free view matrix is not written; only its mark -1 is. Loading such a stream therefore keeps
// the view that is current at that time.
void T3dRealWorldBase::SaveToStream(QIODevice &Stream) const
{
    WriteInt32(Stream, FViewPlane);
    F3dScreenSystem->SaveToStream(Stream);
}

void T3dRealWorldBase::LoadFromStream(QIODevice &Stream)
{
    const qint32 Plane = ReadInt32(Stream);
    if (Plane >= 0 && Plane <= 5) {
        SetViewPlane(Plane);
    } else if (Plane != -1) {
        // Codes outside the six planes have no matrix.
        qWarning("View plane %d read from the view state is invalid; using plane 0", Plane);
        SetViewPlane(0);
    }
    // The zoom has to be read last: SetViewPlane rescales the scene and empties the zoom stack,
    // which would undo the loaded state.
    F3dScreenSystem->LoadFromStream(Stream);
}
