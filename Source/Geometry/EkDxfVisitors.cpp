/*
 * Walks the entities of a DXF drawing and expands block references into placed copies that reach
 * the importing loader like ordinary records. A run starts in VisitAllItems, which totals the
 * elements of the whole drawing and refuses it over the limit before visiting the first entity.
 * For each placement of an INSERT a TDxfScaleVisitor walks the block, transforms a copy of each
 * record it handles and gives it to its parent. A nested INSERT is expanded by the scale visitor
 * that meets it, so a copy climbs the parent chain and takes on one placement per level, innermost
 * first. The outermost loader holds the shared state: the file, the chain of open blocks and the
 * element budget.
 */
#include "Geometry/EkDxfVisitors.h"

#include "Geometry/EkFitPointSpline.h"

#include "Geometry/EkDxfColors.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkWorkpieceSides.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace
{
// The placements of its block an INSERT asks for: one per row and column.
long double DxfPlacements(const TDxfInsert &Insert)
{
    // Negative counts become 0, just as the placement loops run no turn for them. The cast makes
    // the product a long double: 100000 rows by 100000 columns give 1e10, which would overflow an
    // int.
    return static_cast<long double>(std::max(Insert.RowCount(), 0)) * std::max(Insert.ColCount(), 0);
}

// A count of elements as told: whole numbers, the astronomic ones of nested arrays in
// powers of ten.
QString CountText(long double Count)
{
    return QString::number(double(Count), 'g', 12);
}

QString TooDeepText()
{
    return QStringLiteral("Blockreferenzen tiefer als %1 Ebenen verschachtelt").arg(cMaxDxfBlockDepth);
}
} // namespace

// --- TDxfScale ----------------------------------------------------------------------------------

TVektor TDxfScale::GetPoint(const TVektor &P) const
{
    // The order matters: Mov0 is added after scaling and before turning, so the array spacing
    // keeps its size but follows the rotation. With Ref (1,0,0), Scl (2,2,2), Mov0 (10,0,0), Rot
    // 180 and Mov (5,5,0), the point (2,0,0) becomes (1,0,0), (2,0,0), (12,0,0), (-12,0,0) and
    // then (-7,5,0), before ECS is applied.
    TVektor q = P - Ref;
    q = { q.x * Scl.x, q.y * Scl.y, q.z * Scl.z };
    q = q + Mov0;
    q = DreheVektor(q, Rot * Pi / 180);
    q = q + Mov;
    return OcsToWcs(q, ECS);
}

TVektor TDxfScale::TransformECS(const TVektor &Dir) const
{
    // Subtracting the image of the origin cancels Ref, Mov0 and Mov; scale, turn and ECS remain.
    return GetPoint(Dir) - GetPoint(NullVektor);
}

// --- TDxfBaseVisitor, TDxfLoader
// ------------------------------------------------------------------

void TDxfBaseVisitor::VisitDxfItem(TDxfItem *Item)
{
    if (Item != nullptr)
        Item->AcceptItemVisitor(this);
}

void TDxfBaseVisitor::ErrorItemClass(const QString &, const Exception &) { }

TDxfLoader::~TDxfLoader() = default;

void TDxfLoader::VisitAllItems(TDxfFile *aDxfFile)
{
    FDxfFile = aDxfFile;
    FExpanded = 0;
    // The sizes are keyed by block address and hold for one file, so they must not outlive a run.
    FPlacementSizes.clear();
    if (aDxfFile == nullptr)
        return;
    // The elements of all records and the copies of all references together, before the
    // first is handed on: a drawing is refused whole, not after part of it was.
    long double total = 0;
    // Starting below zero lets even an entity that counts 0, such as an INSERT of a missing block,
    // become the first candidate. On a tie the earlier entity stays.
    long double most = -1;
    const TDxfItem *mostItem = nullptr;
    for (const TDxfItemPtr &entity : aDxfFile->Entities()) {
        const TDxfItem *item = entity.get();
        const auto *insert = dynamic_cast<const TDxfInsert *>(item);
        const long double count = insert != nullptr ? ExpansionSize(*insert) : ElementCount(*item);
        total += count;
        if (count > most) {
            most = count;
            mostItem = item;
        }
    }
    // The limit is 2^30 / 8192 = 131072 elements; a drawing of exactly that many still passes.
    if (total > cMaxDxfExpandedEntities && mostItem != nullptr)
        RefuseTooMany(total, *mostItem, most);
    aDxfFile->Entities().VisitAllItems(this);
}

long double TDxfLoader::ElementCount(const TDxfItem &Item) const
{
    if (const auto *curve = dynamic_cast<const TDxfCurve *>(&Item))
        return std::max(curve->VertexCount(), 1);
    if (const auto *spline = dynamic_cast<const TDxfSpline *>(&Item)) {
        try {
            // The spline is really approximated here, with this loader's own tolerance, so the
            // count follows SplinePrecision.
            return std::max<long double>(spline->Approximation(SplinePrecision()).size(), 1);
        } catch (const EDxfExpansionLimit &e) {
            // Raised again through RefuseDrawing so that the message also names the file.
            RefuseDrawing(e.Message());
        }
    }
    return 1;
}

void TDxfLoader::RefuseTooMany(long double Total, const TDxfItem &Most, long double MostCount) const
{
    QString text = QStringLiteral("Die Zeichnung ergibt %1 Objekte, mehr als %2 Objekte")
                       .arg(CountText(Total))
                       .arg(cMaxDxfExpandedEntities);
    // What asks for the most, when it holds most of the drawing, unless each record is
    // one element: a block of two among thousands of lines is not the cause.
    if (MostCount > 1 && 2 * MostCount > Total) {
        const auto *insert = dynamic_cast<const TDxfInsert *>(&Most);
        text += QStringLiteral("; das meiste davon %1: %2")
                    .arg(insert != nullptr ? QStringLiteral("Block \"%1\" %2 x %3 Mal eingefügt")
                                                 .arg(insert->Name())
                                                 .arg(insert->RowCount())
                                                 .arg(insert->ColCount())
                                           : DxfEntityLabel(Most),
                        CountText(MostCount));
    }
    RefuseDrawing(text);
}

void TDxfLoader::VisitDxfCurve(TDxfCurve *Curve)
{
    Curve->VisitExploded(this);
}

// Ellipses are dropped unless a subclass overrides this.
void TDxfLoader::VisitDxfEllipse(TDxfEllipse *) { }

bool TDxfLoader::EnterBlock(const TDxfBlock *Block)
{
    // Blocks are compared by address. A block is in the chain at most once, which lets LeaveBlock
    // erase the first match. A caller that gets false must not call LeaveBlock, or it would remove
    // the entry of the outer expansion.
    if (std::find(FActiveBlocks.begin(), FActiveBlocks.end(), Block) != FActiveBlocks.end())
        return false;
    FActiveBlocks.push_back(Block);
    return true;
}

void TDxfLoader::LeaveBlock(const TDxfBlock *Block)
{
    const auto it = std::find(FActiveBlocks.begin(), FActiveBlocks.end(), Block);
    if (it != FActiveBlocks.end())
        FActiveBlocks.erase(it);
}


void TDxfLoader::RefuseDrawing(const QString &Reason) const
{
    const TDxfFile *file = GetDxfFile();
    // Both texts go into one arg call, so a percent sign with a digit in the reason is not taken
    // for a placeholder.
    throw EDxfExpansionLimit(QStringLiteral("%1: %2").arg(
        Reason, file != nullptr ? QDir::toNativeSeparators(file->SourceName()) : QString()));
}

// Sums the block recursively and remembers each result, so a block referenced from many places is
// walked once per run. Three lines and a 2 x 5 INSERT of a block of four lines give 3 + 1 + 10 *
// (1 + 4) = 54. A reference to a missing block adds just its own 1.
long double TDxfLoader::PlacementSize(const TDxfBlock &Block, int Depth)
{
    if (Depth > cMaxDxfBlockDepth)
        RefuseDrawing(TooDeepText());
    const auto known = FPlacementSizes.find(&Block);
    if (known != FPlacementSizes.end())
        return known->second;
    FPlacementSizes[&Block] = 0; // a reference back to this block adds nothing
    long double size = 0;
    const TDxfFile *file = GetDxfFile();
    for (const TDxfItemPtr &entity : Block.Entities()) {
        const TDxfItem *item = entity.get();
        const auto *insert = dynamic_cast<const TDxfInsert *>(item);
        if (insert == nullptr) {
            size += ElementCount(*item);
            continue;
        }
        size += 1;
        if (const TDxfBlock *inner = file != nullptr ? file->FindBlock(insert->Name()) : nullptr)
            size += DxfPlacements(*insert) * (1 + PlacementSize(*inner, Depth + 1));
    }
    // Stored by a fresh lookup, since the nested calls may have added entries and invalidated an
    // iterator.
    FPlacementSizes[&Block] = size;
    return size;
}

long double TDxfLoader::ExpansionSize(const TDxfInsert &Insert)
{
    const TDxfFile *file = GetDxfFile();
    const TDxfBlock *block = file != nullptr ? file->FindBlock(Insert.Name()) : nullptr;
    // The 1 stands for the placement itself. A 400 x 400 INSERT of a block of two lines gives
    // 160000 * 3 = 480000 and exceeds the limit.
    return block != nullptr ? DxfPlacements(Insert) * (1 + PlacementSize(*block, 1)) : 0;
}

void TDxfLoader::ChargeExpansion(const TDxfInsert &Insert)
{
    // Checked before it is added, so a refused INSERT leaves FExpanded unchanged. After
    // VisitAllItems the block sizes are already known and this costs little.
    const long double copies = ExpansionSize(Insert);
    if (FExpanded + copies > cMaxDxfExpandedEntities)
        RefuseTooMany(FExpanded + copies, Insert, copies);
    FExpanded += copies;
}

void TDxfLoader::VisitDxfInsert(TDxfInsert *Insert)
{
    const TDxfFile *file = GetDxfFile();
    if (file == nullptr)
        return;
    const TDxfBlock *block = file->FindBlock(Insert->Name());
    if (block == nullptr) {
        BlockMissing(*Insert);
        return;
    }
    // The whole expansion is counted before the first copy, so that a drawing that asks
    // for too many is refused at once, however its references are nested or arrayed.
    if (ActiveBlockCount() == 0)
        ChargeExpansion(*Insert);
    else if (ActiveBlockCount() >= size_t(cMaxDxfBlockDepth))
        RefuseDrawing(TooDeepText());
    // Must come before the guard below: if it throws, the block's entry belongs to an outer
    // expansion and has to stay.
    if (!EnterBlock(block))
        throw EDxfException(QStringLiteral("Block \"%1\" enthält sich selbst").arg(block->Name()));
    // Also runs when a record inside throws. A block left in the chain would make later top-level
    // INSERTs look nested, and they would skip ChargeExpansion.
    struct Leave {
        TDxfLoader *L;
        const TDxfBlock *B;
        ~Leave() { L->LeaveBlock(B); }
    } leave { this, block };

    // The visitors keep a pointer to this one object, so it must outlive them; between placements
    // just Mov0 changes.
    TDxfScale scale;
    Insert->SetupDxfScale(&scale);
    scale.Ref = block->P0();
    scale.ECS = Insert->ECS();
    for (int r = 0; r < Insert->RowCount(); ++r) {
        for (int c = 0; c < Insert->ColCount(); ++c) {
            scale.Mov0 = { c * Insert->ColSpace(), r * Insert->RowSpace(), 0 };
            // One level per placement, even for an empty block. The guard closes it after the
            // visitor is gone, also on an exception, so pushes and pops stay paired.
            PushBlockLevel();
            struct Pop {
                TDxfLoader *L;
                ~Pop() { L->PopBlockLevel(); }
            } pop { this };
            TDxfScaleVisitor visitor(this, &scale, block->Name());
            block->Entities().VisitAllItems(&visitor);
        }
    }
}

bool TDxfLoader::ColorMatches(const TDxfItem &Item, int Filter) const
{
    return Filter < 0 || DxfEffectiveColor(GetDxfFile(), Item) == Filter;
}

void TDxfInsert::SetupDxfScale(TDxfScale *S) const
{
    // Ref, ECS and Mov0 are left alone; VisitDxfInsert fills them in, because Ref comes from the
    // block and Mov0 from the array cell.
    if (S == nullptr)
        return;
    S->Mov = P0();
    S->Scl = FSkalierung;
    S->Rot = FRotation;
}

// --- TDxfParentedLoader ------------------------------------------------------------------------

TDxfParentedLoader::TDxfParentedLoader(TDxfLoader *AParentVisitor)
    : FParentVisitor(AParentVisitor)
{
}

TDxfFile *TDxfParentedLoader::GetDxfFile() const
{
    // A scale visitor is passed to the entity list and does not run its own VisitAllItems, so its
    // own file stays null and the lookup climbs to the outermost loader.
    if (TDxfFile *own = TDxfLoader::GetDxfFile())
        return own;
    return FParentVisitor != nullptr ? FParentVisitor->GetDxfFile() : nullptr;
}

void TDxfParentedLoader::PushBlockLevel()
{
    if (FParentVisitor != nullptr)
        FParentVisitor->PushBlockLevel();
}

void TDxfParentedLoader::PopBlockLevel()
{
    if (FParentVisitor != nullptr)
        FParentVisitor->PopBlockLevel();
}

void TDxfParentedLoader::BlockMissing(const TDxfInsert &Insert)
{
    if (FParentVisitor != nullptr)
        FParentVisitor->BlockMissing(Insert);
}

void TDxfParentedLoader::ErrorItemClass(const QString &AClass, const Exception &Exc)
{
    if (FParentVisitor != nullptr)
        FParentVisitor->ErrorItemClass(AClass, Exc);
}

bool TDxfParentedLoader::EnterBlock(const TDxfBlock *Block)
{
    // Each nesting level has its own visitor. Only a chain kept in one place shows that a block
    // several levels up is still open; separate chains would miss such a cycle.
    return FParentVisitor != nullptr ? FParentVisitor->EnterBlock(Block)
                                     : TDxfLoader::EnterBlock(Block);
}

size_t TDxfParentedLoader::ActiveBlockCount() const
{
    // Must follow the same path as EnterBlock, otherwise a nested INSERT would see 0 and be
    // charged as a top-level one.
    return FParentVisitor != nullptr ? FParentVisitor->ActiveBlockCount() : TDxfLoader::ActiveBlockCount();
}

void TDxfParentedLoader::LeaveBlock(const TDxfBlock *Block)
{
    if (FParentVisitor != nullptr)
        FParentVisitor->LeaveBlock(Block);
    else
        TDxfLoader::LeaveBlock(Block);
}

// --- TDxfScaleVisitor ---------------------------------------------------------------------------

namespace
{

// The axes of the object coordinate system of N in world coordinates (those OcsToWcs
// uses).
void OcsAxes(const TVektor &N, TVektor &Ax, TVektor &Ay)
{
    if (PunktGleich(-1, N, ZAchse, 1e-8L)) {
        Ax = XAchse;
        Ay = YAchse;
        return;
    }
    Ax = FreieAchse(N);
    // The cross product of N and Ax completes a right-handed system.
    Ay = Normiere(N * Ax);
}

} // namespace

TDxfScaleVisitor::TDxfScaleVisitor(
    TDxfLoader *AParentVisitor, const TDxfScale *AScale, const QString &ABlockName)
    : TDxfParentedLoader(AParentVisitor)
    , FScale(AScale)
    , FBlockName(ABlockName)
{
}

// Carries the two plane axes and the normal through the placement and compares them. The new
// normal comes from the cross product of the carried axes, because under unequal scales the
// carried normal need not stay perpendicular to the plane.
TDxfScaleVisitor::TPlaneMap TDxfScaleVisitor::MapPlane(const TVektor &N, const TDxfItem &Item) const
{
    TVektor ax, ay;
    OcsAxes(N, ax, ay);
    const TVektor u = FScale->TransformECS(ax);
    const TVektor v = FScale->TransformECS(ay);
    const TVektor ln = FScale->TransformECS(N);
    const TVektor n = u * v;
    const Extended ln2 = Laenge3D(n);
    // Zero means the plane collapsed to a line or point, for example with an x scale of 0. Written
    // as a negation, the test catches NaN as well.
    if (!(ln2 > 0))
        NotRepresentable(Item);
    TPlaneMap m;
    // For N = Z and scale (-1,1,1) the axes become (-1,0,0) and (0,1,0), their product (0,0,-1),
    // while the carried normal stays (0,0,1): mirrored. N is then the negated product, (0,0,1), on
    // the side of the carried normal.
    m.Mirrored = n.SkalarProdukt(ln) < 0;
    // A rigid placement keeps the carried extrusion direction as it is.
    const bool rigid = GleichNull(Laenge3D(u), 1) && GleichNull(Laenge3D(v), 1)
        && GleichNull(Laenge3D(ln), 1) && !m.Mirrored;
    m.N = rigid ? ln : (m.Mirrored ? -n : n) / ln2;
    const Extended lu = Laenge3D(u);
    const Extended lv = Laenge3D(v);
    // Valid only when Similar holds. In the XY plane the scale (2,2,1) is similar with factor 2,
    // while (2,1,1) is not, and the z scale has no influence there. The tolerances are relative,
    // so they work at any drawing size.
    m.Factor = lu;
    m.Similar = std::fabs(lu - lv) <= 1e-9L * std::max(lu, lv)
        && std::fabs(u.SkalarProdukt(v)) <= 1e-9L * lu * lv;
    return m;
}

void TDxfScaleVisitor::NotRepresentable(const TDxfItem &Item) const
{
    const TVektor &s = FScale->Scl;
    throw EDxfException(
        QStringLiteral("Block \"%1\": %2 mit Skalierung (%3, %4, %5) nicht darstellbar")
            .arg(FBlockName, DxfEntityLabel(Item), DxfFloatToStr(s.x), DxfFloatToStr(s.y),
                DxfFloatToStr(s.z)));
}

TVektor TDxfScaleVisitor::CarryOcs(const TVektor &P, const TVektor &N, const TVektor &NewN) const
{
    // From the old object system to block coordinates, through the placement, then into the system
    // of the new normal. NewN must be the direction the copy gets as its ECS.
    return WcsToOcs(FScale->GetPoint(OcsToWcs(P, N)), NewN);
}

void TDxfScaleVisitor::HandOn(TDxfItem &Copy)
{
    // The parent may itself be a scale visitor, which then applies the next outer placement to
    // this copy.
    if (TDxfLoader *parent = ParentVisitor())
        parent->VisitDxfItem(&Copy);
}

void TDxfScaleVisitor::VisitDxfLine(TDxfLine *Line)
{
    TDxfLine copy(*Line);
    // The ends of a line are world coordinates and need no CarryOcs. MapPlane supplies the
    // direction, and it rejects a placement that flattens the plane.
    copy.SetECS(MapPlane(Line->ECS(), *Line).N);
    copy.SetP0(FScale->GetPoint(Line->P0()));
    copy.SetP1(FScale->GetPoint(Line->P1()));
    HandOn(copy);
}

void TDxfScaleVisitor::VisitDxfCircle(TDxfCircle *Circle)
{
    const TPlaneMap m = MapPlane(Circle->ECS(), *Circle);
    if (!m.Similar)
        NotRepresentable(*Circle);
    TDxfCircle copy(*Circle);
    copy.SetECS(m.N);
    copy.SetP0(CarryOcs(Circle->P0(), Circle->ECS(), m.N));
    copy.SetRadius(Circle->Radius() * m.Factor);
    HandOn(copy);
}

void TDxfScaleVisitor::VisitDxfArc(TDxfArc *Arc)
{
    const TPlaneMap m = MapPlane(Arc->ECS(), *Arc);
    if (!m.Similar)
        NotRepresentable(*Arc);
    TDxfArc copy(*Arc);
    copy.SetECS(m.N);
    copy.SetP0(CarryOcs(Arc->P0(), Arc->ECS(), m.N));
    // A mirrored arc runs the other way round: it starts where the original ends.
    copy.SetPStart(CarryOcs(m.Mirrored ? Arc->PEnd() : Arc->PStart(), Arc->ECS(), m.N));
    HandOn(copy);
}

void TDxfScaleVisitor::VisitDxfCurve(TDxfCurve *Curve)
{
    const TPlaneMap m = MapPlane(Curve->ECS(), *Curve);
    TDxfCurve copy;
    copy.Assign(*Curve);
    copy.SetECS(m.N);
    copy.SetElevation(0); // carried with the points
    // CurvePoint is asked of the original, which still has its elevation; the copy's is already 0.
    copy.SetP0(CarryOcs(Curve->CurvePoint(Curve->P0()), Curve->ECS(), m.N));
    if (m.Similar) {
        copy.SetStartWidth(copy.StartWidth() * static_cast<double>(m.Factor));
        copy.SetEndWidth(copy.EndWidth() * static_cast<double>(m.Factor));
    }
    for (int i = 0; i < copy.VertexCount(); ++i) {
        TDxfVertex *v = copy.GetVertex(i);
        // A bulge is a circular arc and would become elliptic under unequal scales. Straight
        // segments pass.
        if (v->TPhi4() != 0 && !m.Similar)
            NotRepresentable(*Curve);
        v->SetP0(CarryOcs(Curve->CurvePoint(v->P0()), Curve->ECS(), m.N));
        v->SetECS(m.N);
        // Mirroring reverses the turning sense, so a bulge of 1 becomes -1.
        if (m.Mirrored)
            v->SetTPhi4(-v->TPhi4());
    }
    HandOn(copy);
}

void TDxfScaleVisitor::VisitDxfEllipse(TDxfEllipse *Ellipse)
{
    const TPlaneMap m = MapPlane(Ellipse->ECS(), *Ellipse);
    if (!m.Similar)
        NotRepresentable(*Ellipse);
    TDxfEllipse copy(*Ellipse);
    copy.SetECS(m.N);
    // Centre and axis of an ellipse are world coordinates.
    copy.SetCenter(FScale->GetPoint(Ellipse->Center()));
    copy.SetMajorAxis(FScale->TransformECS(Ellipse->MajorAxis()));
    if (m.Mirrored) {
        // Mirroring reverses the sense of the parameter. Negating and swapping keeps start before
        // end: 0 to 1.5 becomes -1.5 to 0.
        copy.SetStartParameter(-Ellipse->EndParameter());
        copy.SetEndParameter(-Ellipse->StartParameter());
    }
    HandOn(copy);
}

void TDxfScaleVisitor::VisitDxfSpline(TDxfSpline *Spline)
{
    TDxfSpline copy(*Spline);
    copy.SetECS(MapPlane(Spline->ECS(), *Spline).N);
    std::vector<TVektor> control = Spline->ControlPoints();
    std::vector<Extended> knots = Spline->Knots();
    int degree = Spline->Degree();
    // Fit points alone give the cubic through them in the block's frame; carried as its
    // control points it stays that curve under unequal scales too. A spline of more fit
    // points than the walk takes keeps them, for the walk to refuse it by name.
    if (control.empty() && Spline->FitPoints().size() <= cMaxDxfSplineChords / 4) {
        TFitPointCurve curve = FitPointCurve(Spline->FitPoints(), Spline->StartTangent(), Spline->EndTangent());
        control = std::move(curve.Control);
        knots = std::move(curve.Knots);
        degree = curve.Degree;
    }
    // Still empty when there were too many fit points to convert, or when the conversion gave no
    // control points.
    if (control.empty()) {
        std::vector<TVektor> fit = Spline->FitPoints();
        for (TVektor &p : fit)
            p = FScale->GetPoint(p);
        copy.SetFitPoints(std::move(fit));
    } else {
        for (TVektor &p : control)
            p = FScale->GetPoint(p);
        // Knots and weights do not depend on position and pass unchanged. A curve made from fit
        // points gets no weights.
        copy.SetCurve(degree, std::move(knots), std::move(control),
            Spline->ControlPoints().empty() ? std::vector<Extended> {} : Spline->Weights());
    }
    HandOn(copy);
}

void TDxfScaleVisitor::VisitDxfText(TDxfText *Text)
{
    const TPlaneMap m = MapPlane(Text->ECS(), *Text);
    TDxfText copy(*Text);
    copy.SetECS(m.N);
    copy.SetP0(CarryOcs(Text->P0(), Text->ECS(), m.N));
    // Under unequal scales there is no single factor, so the text keeps its height and is still
    // handed on rather than refused.
    if (m.Similar)
        copy.SetTextHeight(Text->TextHeight() * m.Factor);
    HandOn(copy);
}
