#pragma once
// Walking a DXF model: the visitor base, the loader base of every DXF importer, and the
// block expansion that hands a loader transformed copies of a block's entities.
//
// A loader subclass implements the record interfaces it needs (IDxfLineVisitor, ...)
// and runs VisitAllItems(file). Polylines reach it exploded into LINE and ARC records;
// INSERTs are expanded (rows and columns, nested blocks from the inside out). The copies
// a block expansion hands on live only during the visit: a subclass copies what it keeps.
//
// Block references: a uniform scale (mirroring included) is applied to every record; a
// non-uniform one to what it can represent (lines, polylines without bulges); a record
// it cannot represent (a circle would become an ellipse) and a block that refers to
// itself are reported through IDxfItemVisitorError with the block's name.

#include "Geometry/EkDxfUtils.h"

#include <unordered_map>
#include <vector>

// The memory the records of one drawing may take when a loader is handed them: a few
// hundred bytes of nested or arrayed references can ask for billions of copies, a
// polyline or a spline explodes into thousands of lines, which would take hours and all
// the memory. Every element handed on (a line, an arc, a copied record) and every
// placement (an import makes each a group) becomes an item of about 8 KB, so the bound
// is what a quarter of an office PC's memory holds, far above real drawings (thousands
// of entities), and a hostile drawing is refused before the machine swaps.
inline constexpr qint64 cMaxDxfExpansionBytes = qint64(1) << 30;
inline constexpr qint64 cDxfExpandedItemBytes = 8 * 1024;
inline constexpr qint64 cMaxDxfExpandedEntities = cMaxDxfExpansionBytes / cDxfExpandedItemBytes;
// The deepest chain of block references expanded (each level is a recursion).
inline constexpr int cMaxDxfBlockDepth = 100;

// One placement of a block: point P of the block goes to
// OcsToWcs(Rot(Scl * (P - Ref) + Mov0) + Mov, ECS), Rot a turn about Z in degrees.
class TDxfScale
{
public:
    TVektor ECS;
    TVektor Mov;
    TVektor Mov0;
    TVektor Ref;
    Extended Rot = 0;
    TVektor Scl { 1, 1, 1 };

    TVektor GetPoint(const TVektor &P) const;
    // A direction carried through the placement without translation (not normalised).
    TVektor TransformECS(const TVektor &Dir) const;
};

class TDxfBaseVisitor : public virtual IDxfItemVisitor, public virtual IDxfItemVisitorError
{
public:
    // Item->AcceptItemVisitor(this); nothing for null.
    void VisitDxfItem(TDxfItem *Item) override;
    void ErrorItemClass(const QString &AClass, const Exception &Exc) override;
};

class TDxfLoader : public TDxfBaseVisitor,
                   public virtual IDxfEllipseVisitor,
                   public virtual IDxfInsertVisitor,
                   public virtual IDxfCurveVisitor
{
public:
    TDxfLoader() = default;
    TDxfLoader(const TDxfLoader &) = delete;
    TDxfLoader &operator=(const TDxfLoader &) = delete;
    ~TDxfLoader() override;

    virtual TDxfFile *GetDxfFile() const { return FDxfFile; }
    // Hooks to nest groups while a block is expanded.
    virtual void PushBlockLevel() { }
    virtual void PopBlockLevel() { }
    // Told of an INSERT of a block the drawing does not hold (it gives nothing).
    virtual void BlockMissing(const TDxfInsert &) { }
    // Remembers the file and visits its top-level entities; raises EDxfExpansionLimit,
    // naming the file and the entity or block that asks most, before the first when they
    // produce more than cMaxDxfExpandedEntities elements.
    virtual void VisitAllItems(TDxfFile *aDxfFile);
    // The chord tolerance this loader approximates splines with (0: the default).
    virtual Extended SplinePrecision() const { return 0; }

    // The curve reaches this loader as LINE and ARC records.
    void VisitDxfCurve(TDxfCurve *Curve) override;
    void VisitDxfEllipse(TDxfEllipse *Ellipse) override;
    // Block expansion.
    void VisitDxfInsert(TDxfInsert *Insert) override;

    // True when Filter < 0 or the item's effective colour in the file equals Filter.
    bool ColorMatches(const TDxfItem &Item, int Filter) const;

protected:
    friend class TDxfParentedLoader;
    // The chain of blocks being expanded, kept by the outermost loader: false when
    // Block is already being expanded (a reference to itself).
    virtual bool EnterBlock(const TDxfBlock *Block);
    virtual void LeaveBlock(const TDxfBlock *Block);
    // How many blocks are being expanded around the current record (0 at the top level).
    virtual size_t ActiveBlockCount() const { return FActiveBlocks.size(); }

private:
    // The elements a record other than an INSERT is handed on as: a polyline's segments,
    // a spline's chords, one for any other record.
    long double ElementCount(const TDxfItem &Item) const;
    // The copies and placements Insert produces, nested references included.
    long double ExpansionSize(const TDxfInsert &Insert);
    // Counts the copies a top-level INSERT will produce against the drawing's budget;
    // raises EDxfExpansionLimit, naming the file, past it.
    void ChargeExpansion(const TDxfInsert &Insert);
    // Refuses the drawing that produces Total elements, naming what asks for Most of them.
    [[noreturn]] void RefuseTooMany(long double Total, const TDxfItem &Most, long double MostCount) const;
    // The copies one placement of Block produces: its records and what its own
    // references produce, each of their placements counting one more (an empty block
    // arrayed a billion times costs a billion groups; a reference to a block being
    // counted counts nothing).
    long double PlacementSize(const TDxfBlock &Block, int Depth);
    [[noreturn]] void RefuseDrawing(const QString &Reason) const;

    TDxfFile *FDxfFile = nullptr;
    std::vector<const TDxfBlock *> FActiveBlocks;
    long double FExpanded = 0;
    std::unordered_map<const TDxfBlock *, long double> FPlacementSizes;
};

class TDxfParentedLoader : public TDxfLoader
{
public:
    explicit TDxfParentedLoader(TDxfLoader *AParentVisitor);

    TDxfLoader *ParentVisitor() const { return FParentVisitor; }
    // Its own file when set, else the parent's.
    TDxfFile *GetDxfFile() const override;
    void PushBlockLevel() override;
    void PopBlockLevel() override;
    void BlockMissing(const TDxfInsert &Insert) override;
    // Errors of the records inside a block go to the loader that asked for them.
    void ErrorItemClass(const QString &AClass, const Exception &Exc) override;

protected:
    bool EnterBlock(const TDxfBlock *Block) override;
    void LeaveBlock(const TDxfBlock *Block) override;
    size_t ActiveBlockCount() const override;

private:
    TDxfLoader *FParentVisitor;
};

// Hands every record of a block to its parent as a copy placed by the scale.
class TDxfScaleVisitor : public TDxfParentedLoader,
                         public virtual IDxfCircleVisitor,
                         public virtual IDxfArcVisitor,
                         public virtual IDxfLineVisitor,
                         public virtual IDxfTextVisitor,
                         public virtual IDxfSplineVisitor
{
public:
    TDxfScaleVisitor(
        TDxfLoader *AParentVisitor, const TDxfScale *AScale, const QString &ABlockName);

    void VisitDxfCurve(TDxfCurve *Curve) override;
    void VisitDxfEllipse(TDxfEllipse *Ellipse) override;
    void VisitDxfArc(TDxfArc *Arc) override;
    void VisitDxfCircle(TDxfCircle *Circle) override;
    void VisitDxfLine(TDxfLine *Line) override;
    void VisitDxfText(TDxfText *Text) override;
    // A spline is handed on as a spline, its control points placed (which places a
    // B-spline exactly, however it is scaled), so that a loader takes it as one curve.
    void VisitDxfSpline(TDxfSpline *Spline) override;

private:
    // How the placement maps the plane of an object coordinate system.
    struct TPlaneMap {
        TVektor N; // the new extrusion direction
        Extended Factor = 1; // length factor within the plane (when similar)
        bool Similar = true; // the plane is only turned, mirrored and scaled evenly
        bool Mirrored = false; // the turning sense within the plane is reversed
    };
    TPlaneMap MapPlane(const TVektor &N, const TDxfItem &Item) const;
    [[noreturn]] void NotRepresentable(const TDxfItem &Item) const;
    TVektor CarryOcs(const TVektor &P, const TVektor &N, const TVektor &NewN) const;
    void HandOn(TDxfItem &Copy);

    const TDxfScale *FScale;
    QString FBlockName;
};
