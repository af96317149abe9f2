/*
 * Supplies contour elements with geometry on demand and keeps their stored form readable across
 * stream versions. An element holds two reference points and a feed. Distance, offset and drawing
 * ask KonturElement for a fresh geometry object in the item's frame; the base answers null, which
 * these callers take as having no geometry. Points handed in by ChangeStart and ChangeEnd are in
 * the workpiece frame and are turned back before they are stored. Old streams keep the points at
 * the level of the line class, newer ones in the base, so both levels of load and store must be
 * changed together.
 */
#include "ItemTypes/OvItemContourTypes.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/EkInifilesExt.h"
#include "Geometry/EkBasicGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"
#include "ItemTypes/OvItemRecords.h"

#include <cmath>

namespace
{

// From this stream version on the base itself stores both points, and the feed goes through Store
// and Load instead of StoreValue and LoadValue.
constexpr int cVersionVersioned = 33;

} // namespace

// ----- TItemKonturElement -------------------------------------------------------------------

TItemKonturElement::TItemKonturElement(TBaseObject *AParent)
    : TItemBase(AParent)
    , FFeed(std::make_unique<TExpFeed>(this))
    , FP0(std::make_unique<TPointRef>(this))
    , FP1(std::make_unique<TPointRef>(this))
{
}

TItemKonturElement::~TItemKonturElement() = default;

void TItemKonturElement::Accept(IInterface *Visitor)
{
    // The most specific visitor interface wins: a visitor that does not know this level is passed
    // on to the base class, so a new element type needs no change in existing visitors.
    if (auto *v = Supports<IItemKonturElementVisitor>(Visitor))
        v->VisitItemKonturElement(this);
    else
        TItemBase::Accept(Visitor);
}

std::unique_ptr<TElement> TItemKonturElement::KonturElement()
{
    return nullptr;
}

void TItemKonturElement::ChangeStart(const TVektor &P)
{
    // The inverse of the item's transformation comes first because FP0 is kept in the item's
    // frame; in a turned group the workpiece coordinates would otherwise be turned twice when read
    // back.
    FP0->SetRelPos(DoInversTransformation(P));
}

void TItemKonturElement::ChangeEnd(const TVektor &P)
{
    FP1->SetRelPos(DoInversTransformation(P));
}

Extended TItemKonturElement::DistanceFrom(const TVektor &APos)
{
    const std::unique_ptr<TElement> e = KonturElement();
    return e ? e->GetDistance(APos) : -1;
}

std::vector<TVektor> TItemKonturElement::GetSnapPoints()
{
    return { PStart().Ref(), PEnd().Ref() };
}

TVektor TItemKonturElement::SnapPoint(const TVektor &APos)
{
    const std::vector<TVektor> points = GetSnapPoints();
    if (points.empty())
        return APos;
    // The last argument is the highest index, not the number of points: three snap points pass 2.
    // The empty list is caught above, where it would have become -1.
    return NaechsterPunkt(APos, points, int(points.size()) - 1);
}

bool TItemKonturElement::MakeParallel(Extended)
{
    return false;
}

void TItemKonturElement::DrawKontur(TKontur &Kon)
{
    if (Side() != 0)
        return;
    TItemBase *parent = ParentItem();
    if (!parent || !parent->UseZLaser().Value())
        return;
    if (std::unique_ptr<TElement> e = KonturElement())
        Kon.AddElement(std::move(e));
}

TVektor TItemKonturElement::GetKorrPunkt(const TVektor &V, Extended R)
{
    // The point on the offset element at the same fraction as V's foot point; the
    // offset is computed in the plane, so the depth of V is kept.
    const auto offsetPoint = [R](TElement &E, const TVektor &P, Extended Z, TVektor &Result) {
        // No fraction (a point off an arc, an element without length): no offset point.
        const Extended part = E.GetPartValue(P);
        if (std::isnan(part))
            return false;
        // The fraction was taken before Parallele moves the element, since V lies beside the
        // original. A foot point before the start is pulled to the start (-0.2 becomes 0), while
        // one beyond the end keeps its fraction, so 1.2 stays on the extension.
        const Extended t = std::max<Extended>(part, 0);
        if (!E.Parallele(R))
            return false;
        Result = E.GetPartPoint(t);
        Result.z = Z;
        return true;
    };

    if (Side() == 0) {
        TVektor result = V;
        if (std::unique_ptr<TElement> e = KonturElement())
            offsetPoint(*e, V, V.z, result);
        return result;
    }

    // On a side face the element is offset on a copy turned into the frame of the top.
    const std::unique_ptr<TItemBase> copy = Clone(*this);
    auto *c = dynamic_cast<TItemKonturElement *>(copy.get());
    if (!c)
        return V;
    // The clone gets the parent and the evaluation handler of this item, so that expressions in
    // its points are answered as they would be here.
    c->SetParentItem(ParentItem());
    c->SetOnEvaluate([this](IInterface *Sender, const QString &Expression, QVariant &Result) {
        Evaluate(Sender, Expression, Result);
    });
    const int d = SeiteZuTransformCode(Side());
    // V is taken relative to the start point and turned as a plain vector. The start of the turned
    // copy is added again below, so whatever shift the turn gives the points of the board does not
    // have to be known here.
    TVektor v = V - c->PStart().Ref();
    c->TurnAround(d);
    v = TransformVektor(d, v);
    const Extended z = v.z;
    // The copy's own start point carries the result through the turn back (for an arc
    // it is not refreshed from the definition here, which would overwrite it).
    v = v + c->P0().Ref();
    std::unique_ptr<TElement> e = c->KonturElement();
    if (!e || !offsetPoint(*e, v, z, v))
        return V;
    e.reset();
    c->P0().SetRelPos(v);
    c->TurnAround(-d);
    return c->P0().Ref();
}

bool TItemKonturElement::SnapIn(
    TItemBase *Dragged, const TVektor &Pos, TVektor &SnapPos, Extended &Distance)
{
    auto *dragging = Supports<IItemDragging>(Dragged);
    // Refused before the element's geometry is built: most dragged items take no element.
    if (!dragging || !dragging->MaySnapTo(this))
        return false;
    TVektor s = SnapPoint(Pos);
    // Distance enters as the best value so far and must be strictly beaten: with 5 given, a
    // distance of 3 is taken, and a second element at 3 is refused. SnapPos and Distance are
    // written after the last check, so a refusal leaves both untouched.
    const Extended d = DistanceFrom(Pos);
    // Without geometry (distance -1) there is nothing to snap to.
    if (d < 0 || !(d < Distance) || !dragging->CanSnapTo(this, Pos, s))
        return false;
    SnapPos = s;
    Distance = d;
    return true;
}

void TItemKonturElement::DoSnapIn(TItemBase *Dragged, const TVektor &Pos)
{
    // The snap point is computed anew from Pos; an adjustment that CanSnapTo made to its own point
    // in SnapIn is not carried over to here.
    if (auto *dragging = Supports<IItemDragging>(Dragged))
        dragging->SnapInTo(this, Pos, SnapPoint(Pos));
}

void TItemKonturElement::LoadData(QIODevice &Stream, int V)
{
    TItemBase::LoadData(Stream, V);
    if (V < cVersionVersioned) {
        // Streams before version 33 hold the side and the bare feed value here; the points follow
        // in TItemKonturLine::LoadData. The base version of DoSetSide is called by name, so an
        // override in a derived class does not act on a half-loaded item.
        TItemBase::DoSetSide(StoredSide(ReadStreamInteger(Stream)));
        FFeed->LoadValue(Stream);
        return;
    }
    FP0->Load(Stream);
    FP1->Load(Stream);
    FFeed->Load(Stream);
}

void TItemKonturElement::StoreData(QIODevice &Stream, int V) const
{
    TItemBase::StoreData(Stream, V);
    if (V < cVersionVersioned) {
        WriteStreamInteger(Stream, Side());
        FFeed->StoreValue(Stream);
        return;
    }
    FP0->Store(Stream);
    FP1->Store(Stream);
    FFeed->Store(Stream);
}

void TItemKonturElement::ReadData(TStreamer &Streamer, int Ver)
{
    TItemBase::ReadData(Streamer, Ver);
    // Ver counts the old record format, not the stream version of LoadData. Before 16 nothing is
    // read at this level, and the derived class takes side and feed from its own fixed record.
    if (Ver >= 16) {
        TItemBase::DoSetSide(StoredSide(ReadStreamInteger(Streamer.Stream())));
        FFeed->LoadValue(Streamer.Stream());
    }
}

void TItemKonturElement::LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section)
{
    TItemBase::LoadFromIniPrim(Ini, Section);
    InUpdate(*this, [&] {
        FP0->ReadIni(Ini, Section, QStringLiteral("P0"));
        FP1->ReadIni(Ini, Section, QStringLiteral("P1"));
        FFeed->ReadIni(Ini, Section, QStringLiteral("Feed"));
    });
}

void TItemKonturElement::SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const
{
    TItemBase::SaveToIniPrim(Ini, Section);
    FP0->WriteIni(Ini, Section, QStringLiteral("P0"));
    FP1->WriteIni(Ini, Section, QStringLiteral("P1"));
    FFeed->WriteIni(Ini, Section, QStringLiteral("Feed"));
}

void TItemKonturElement::Swap()
{
    // Both points change within one update, so that no listener works with a contour whose start
    // and end are momentarily the same point.
    InUpdate(*this, [&] {
        TItemBase::Swap();
        FP0->SwapWith(*FP1);
        Changed();
    });
}

void TItemKonturElement::TurnAround(int Code)
{
    InUpdate(*this, [&] {
        TItemBase::TurnAround(Code);
        TransformPointRef(Code, *FP0);
        TransformPointRef(Code, *FP1);
    });
}

// ----- TItemKonturLine ----------------------------------------------------------------------

TItemKonturLine::TItemKonturLine(TBaseObject *AParent)
    : TItemKonturElement(AParent)
{
    // The order of the names matters: slots 0 to 2 hold the start point's X, Y and Z, slots 3 to 5
    // those of the end point, and GetLocalVarValue finds the end point by adding 3.
    int i = 0;
    for (const char *name : { "_P1X", "_P1Y", "_P1Z", "_P2X", "_P2Y", "_P2Z" })
        FLocalVarId[i++] = AddLocalVarName(QString::fromLatin1(name));
}

void TItemKonturLine::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemKonturLineVisitor>(Visitor))
        v->VisitItemKonturLine(this);
    else
        TItemKonturElement::Accept(Visitor);
}

std::unique_ptr<TElement> TItemKonturLine::KonturElement()
{
    auto g = std::make_unique<TGerade>(GetRefPoint(P0()), GetRefPoint(P1()), clNone, psSolid);
    // The geometry carries this item as its data, so code that receives an element can find its
    // way back to the item it came from.
    g->SetData(this);
    g->SetSide(Side());
    return g;
}

TVektor TItemKonturLine::HintPosition()
{
    return DoTransformation(VektorMul(VektorAdd(P0().Ref(), P1().Ref()), 0.5));
}

std::vector<TVektor> TItemKonturLine::GetSnapPoints()
{
    const TVektor a = P0().Ref();
    const TVektor b = P1().Ref();
    return { a, VektorMul(VektorAdd(a, b), 0.5), b };
}

void TItemKonturLine::GetLocalVarValue(int Id, QVariant &Value)
{
    for (int i = 0; i < 3; ++i) {
        if (Id == FLocalVarId[i]) {
            // The variable gives the offset of the coordinate, not the resolved position: a point
            // 20 away from its reference yields 20 whichever edge it refers to.
            Value = double(P0().Pos(i + 1).Offset());
            return;
        }
        if (Id == FLocalVarId[i + 3]) {
            Value = double(P1().Pos(i + 1).Offset());
            return;
        }
    }
    TItemKonturElement::GetLocalVarValue(Id, Value);
}

void TItemKonturLine::LoadData(QIODevice &Stream, int V)
{
    TItemKonturElement::LoadData(Stream, V);
    // The base has already consumed side and feed, so the old order in the stream is side, feed,
    // start, end. StoreData writes the same order.
    if (V < cVersionVersioned) {
        P0().Load(Stream);
        P1().Load(Stream);
    }
}

void TItemKonturLine::StoreData(QIODevice &Stream, int V) const
{
    TItemKonturElement::StoreData(Stream, V);
    if (V < cVersionVersioned) {
        P0().Store(Stream);
        P1().Store(Stream);
    }
}

// ----- TItemKonturArc -----------------------------------------------------------------------

void TItemKonturArc::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemKonturArcVisitor>(Visitor))
        v->VisitItemKonturArc(this);
    else
        TItemKonturElement::Accept(Visitor);
}

TVektor TItemKonturArc::HintPosition()
{
    TVektor pm, p0, p1;
    Extended r = 0, phi = 0, t0 = 0, t1 = 0;
    GetTransferData(pm, p0, p1, r, phi, t0, t1);
    // The sweep is measured in the plane of the side: turn there.
    const int a = SeiteZuTransformCode(Side());
    // The start is rotated about the centre by half the sweep: a clockwise quarter arc has phi =
    // -90 degrees, so its start turns by -45. Code -a then undoes the turn into the plane of the
    // side.
    const TVektor mid = DrehePunkt(TransformVektor(a, p0), TransformVektor(a, pm), phi / 2);
    return DoTransformation(TransformVektor(-a, mid));
}

// ----- TItemLine ----------------------------------------------------------------------------

TItemClass TItemLine::Class()
{
    // One static record serves the whole class, so the returned pointer is the same on every call
    // and can be compared.
    static const TItemClassInfo info { QStringLiteral("TItemLine"), 8, 47,
        [](TBaseObject *P) -> std::unique_ptr<TItemBase> { return std::make_unique<TItemLine>(P); },
        [](int) { return QStringLiteral("1.1.2"); }, {}, QStringLiteral("Fräslinie"), nullptr };
    return &info;
}

void TItemLine::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<IItemLineVisitor>(Visitor))
        v->VisitItemLine(this);
    else
        TItemKonturLine::Accept(Visitor);
}

QString TItemLine::GetDefaultCaption() const
{
    return QStringLiteral("Fräslinie");
}

bool TItemLine::MakeParallel(Extended D)
{
    std::unique_ptr<TElement> e = KonturElement();
    if (!e || !e->Parallele(D))
        return false;
    InUpdate(*this, [&] {
        // The geometry is in the item's frame but ChangeStart and ChangeEnd expect workpiece
        // coordinates, hence the transformation that they undo again. The element is a separate
        // object, so changing the start does not disturb the end still to be read from it.
        ChangeStart(DoTransformation(e->P0()));
        ChangeEnd(DoTransformation(e->P1()));
    });
    return true;
}

void TItemLine::ReadData(TStreamer &Streamer, int Ver)
{
    if (Ver >= 1)
        TItemKonturElement::ReadData(Streamer, Ver);
    InUpdate(*this, [&] {
        if (Ver >= 16) {
            P0().Load(Streamer.Stream());
            P1().Load(Streamer.Stream());
            return;
        }
        // Records before version 16 have a fixed layout of 92 bytes: the side at 0, the points at
        // 4 and 40, 36 bytes apart, and the feed at 84. These offsets describe existing data and
        // must not move.
        TFixedRecord r(Streamer, 92);
        SetSide(r.Int32In(0, 0, 5));
        P0().SetOld(r.PointRef(4));
        P1().SetOld(r.PointRef(40));
        Feed().SetOldValue(r.Feed(84));
    });
}

void RegisterOvItemContourTypes()
{
    ItemRegistry().RegisterItem(0, TItemLine::Class());
}
