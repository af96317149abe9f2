#pragma once
// The items of a 3D scene: lines, polylines, polygons, circular and elliptic arcs and
// point-like items (origin, marker, axis cross, text, priority label). An item keeps
// its own pen and brush, a workpiece side and a visibility mode, and a link to the
// document item it shows. Every stage of the 3D pipeline holds such items; an item
// passed down the pipeline is copied as a new item whose Source is the item it came
// from, so pen, brush, selection and text are looked up along that chain.
//
// Drawing is double dispatch: an item asks its target for the draw interface of its
// own kind (falling back to its parent class's) and hands itself over.

#include "Common/EkClasses.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkKonturTypes.h"
#include "Geometry/EkVectorTypes.h"

#include <functional>
#include <memory>
#include <new>
#include <tuple>
#include <typeindex>
#include <vector>

class IRealWorld;

// Side codes beyond the workpiece sides 0..5.
inline constexpr int SideNone = -1; // bound to no side
inline constexpr int SideAll = -2; // visible in every view

enum TTransparentMode { tmNever, tmSideVisible, tmDirVisible, tmSelected, tmAllways };

// Implemented by the document side: the state of the item a display item shows.
class IItemInfo : public virtual IInterface
{
public:
    virtual bool GetSelected() = 0;
    virtual bool GetDisabled() = 0;
    virtual bool GetHasError() = 0;
    virtual int GetPriority() = 0;
};

class IHasItemInfo : public virtual IInterface
{
public:
    virtual std::shared_ptr<IItemInfo> GetItemInfo() const = 0;
    virtual void SetItemInfo(std::shared_ptr<IItemInfo> Value) = 0;
};

class T3dDisplayItem;
class T3dDisplayLine;
class T3dDisplayAbstractPoly;
class T3dDisplayPolygon;
class T3dDisplayArc;
class T3dDisplayEllipse;
class T3dDisplaySimpleItem;
class T3dDisplayOrigin;
class T3dDisplayMarker;
class T3dDisplaySystemAxis;
class T3dDisplayText;
class T3dDisplayCompound;

// --- Draw interfaces: one per item kind ------------------------------------------------

class I3dDrawArc : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplayArc *Item) = 0;
};
class I3dDrawEllipse : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplayEllipse *Item) = 0;
};
class I3dDrawLine : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplayLine *Item) = 0;
};
// Polylines and any poly; a drawer of abstract polys draws polylines.
class I3dDrawAbstractPoly : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplayAbstractPoly *Item) = 0;
};
using I3dDrawPolyline = I3dDrawAbstractPoly;
class I3dDrawPolygon : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplayPolygon *Item) = 0;
};
// Any point-like item.
class I3dDrawSimpleItem : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplaySimpleItem *Item) = 0;
};
class I3dDrawMarker : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplayMarker *Item) = 0;
};
class I3dDrawSystemAxis : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplaySystemAxis *Item) = 0;
};
class I3dDrawOrigin : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplayOrigin *Item) = 0;
};
class I3dDrawText : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplayText *Item) = 0;
};

// An item made of parts (a drilling's body, face and silhouettes): a stage passes its
// parts down one by one.
class I3dDrawCompound : public virtual IInterface
{
public:
    virtual void DrawItem(T3dDisplayCompound *Item) = 0;
};

// A drawing bracket: a display list opens it around drawing its items.
class I3dDrawContext : public virtual IInterface
{
public:
    virtual void BeginDrawing() = 0;
    virtual void EndDrawing() = 0;
};

// The draw interfaces of one target, each asked for once. A list draws all its items
// into the same target, and asking an object for an interface (a cross cast) costs
// more than drawing a line.
class T3dDrawTargets
{
public:
    explicit T3dDrawTargets(IInterface *Target)
        : FTarget(Target)
    {
    }
    IInterface *Target() const { return FTarget; }
    // The target's interface I, or null.
    template <class I> I *Get()
    {
        TSlot<I> &Slot = std::get<TSlot<I>>(FSlots);
        if (!Slot.Asked) {
            Slot.Ptr = Supports<I>(FTarget);
            Slot.Asked = true;
        }
        return Slot.Ptr;
    }

private:
    template <class I> struct TSlot {
        I *Ptr = nullptr;
        bool Asked = false;
    };
    IInterface *FTarget;
    std::tuple<TSlot<I3dDrawArc>, TSlot<I3dDrawEllipse>, TSlot<I3dDrawLine>,
        TSlot<I3dDrawAbstractPoly>, TSlot<I3dDrawPolygon>, TSlot<I3dDrawSimpleItem>,
        TSlot<I3dDrawMarker>, TSlot<I3dDrawSystemAxis>, TSlot<I3dDrawOrigin>, TSlot<I3dDrawText>,
        TSlot<I3dDrawCompound>>
        FSlots;
};

// --- Items -----------------------------------------------------------------------------------

class T3dDisplayItem : public virtual IHasItemInfo
{
public:
    // An item with its own pen and a clear brush, bound to side ASide.
    explicit T3dDisplayItem(int ASide);
    // A copy made by a pipeline stage: takes side, direction, modes and Selectable
    // from ASource and uses its pen, brush, link and selection.
    explicit T3dDisplayItem(T3dDisplayItem *ASource);
    ~T3dDisplayItem() override;
    T3dDisplayItem(const T3dDisplayItem &) = delete;
    T3dDisplayItem &operator=(const T3dDisplayItem &) = delete;

    // A stage reuses its copy of the same source: takes again what a new copy takes
    // from its source and forgets its own link and flags. Only for copies.
    void RenewCopy();
    // A stage's copy of a part of Compound (made from Part, which lives only while the
    // compound hands it out) stands for the part from then on: the compound becomes its
    // source, so selection and state are the compound's, and the part's pen, brush and
    // link become its own.
    void BecomePartCopy(T3dDisplayItem *Compound, const T3dDisplayItem &Part);

    // The pen and brush of the first item of the chain.
    TEkPen &Pen();
    TEkBrush &Brush();
    const TEkPen &Pen() const;
    const TEkBrush &Brush() const;

    T3dDisplayItem *Source() const { return FSource; }
    int Side() const { return FSide; }
    // The code -2 also makes the item visible in every transparent view.
    void SetSide(int Value);
    // The null vector until one is set.
    const TVektor &Direction() const { return FDirection ? *FDirection : NullVektor; }
    void SetDirection(const TVektor &V);
    bool Dragging() const { return FDragging; }
    void SetDragging(bool V) { FDragging = V; }
    bool OnlyFront() const { return FOnlyFront; }
    void SetOnlyFront(bool V) { FOnlyFront = V; }
    bool ShowDynamic() const { return FShowDynamic; }
    void SetShowDynamic(bool V) { FShowDynamic = V; }
    TTransparentMode Transparent() const { return FTransparent; }
    void SetTransparent(TTransparentMode V) { FTransparent = V; }
    bool Selectable() const { return FSelectable; }
    void SetSelectable(bool V) { FSelectable = V; }

    // The own link, else the one of the first item of the chain (the client's item;
    // the pipeline stages never link their copies).
    std::shared_ptr<IItemInfo> GetItemInfo() const override;
    // The same without taking a reference (drawing asks for every item).
    IItemInfo *ItemInfoPtr() const;
    void SetItemInfo(std::shared_ptr<IItemInfo> Value) override { FItemInfo = std::move(Value); }
    // The link's state when there is a link, else the source's, else the own flag.
    bool Selected() const;
    void SetSelected(bool Value);
    bool Disabled() const;
    void SetDisabled(bool Value);
    bool HasError() const;
    // Selected, Disabled and HasError in one walk along the chain.
    void GetState(bool &ASelected, bool &ADisabled, bool &AHasError) const;

    // The source's DrawToWorld, or DoDrawToWorld at the first item of the chain.
    void DrawToWorld(IRealWorld *World);

    // Hands the item to the target's draw interface of its kind (or of its parent
    // class's kind); nothing when the target has none.
    void Draw(IInterface *Target);
    // The same with the target's interfaces asked once for many items.
    virtual void DrawTo(T3dDrawTargets &Targets);
    // Distance for picking; -1: never picked.
    virtual Extended DistanceTo(const TVektor &V) const;
    virtual bool IntersectsRect(const TFRect &R) const;

protected:
    virtual void SelectionChanged() { }
    virtual void DisabledChanged() { }
    virtual void DoDrawToWorld(IRealWorld *) { }

private:
    // A scene may hold hundreds of thousands of items and every stage its copies: the
    // fields are packed, pen and brush are held in place (a copy leaves its own unused
    // and draws with those of the first item of its chain), and the direction, which
    // few items have, is held apart.
    T3dDisplayItem *FSource = nullptr;
    T3dDisplayItem *FRoot = this; // the first item of the chain: its pen and brush
    std::shared_ptr<IItemInfo> FItemInfo;
    std::unique_ptr<TVektor> FDirection;
    TEkPen FPen;
    TEkBrush FBrush { clWhite, bsClear };
    int FSide = SideNone;
    TTransparentMode FTransparent = tmNever;
    bool FDragging = false;
    bool FOnlyFront = false;
    bool FShowDynamic = false;
    bool FSelected = false;
    bool FDisabled = false;
    bool FSelectable = true;
};

class T3dDisplayLine : public T3dDisplayItem, public virtual IKonturLine
{
public:
    using T3dDisplayItem::T3dDisplayItem;
    T3dDisplayLine(int ASide, const TVektor &AP0, const TVektor &AP1, TColor AColor);

    const TVektor &P0() const { return FP0; }
    const TVektor &P1() const { return FP1; }
    void SetP0(const TVektor &V) { FP0 = V; }
    void SetP1(const TVektor &V) { FP1 = V; }
    void GetP0(TVektor &P) const override { P = FP0; }
    void GetP1(TVektor &P) const override { P = FP1; }

    void DrawTo(T3dDrawTargets &Targets) override;
    Extended DistanceTo(const TVektor &V) const override;
    bool IntersectsRect(const TFRect &R) const override;

private:
    TVektor FP0;
    TVektor FP1;
};

class T3dDisplayAbstractPoly : public T3dDisplayItem, public virtual IKonturElement
{
public:
    using T3dDisplayItem::T3dDisplayItem;

    int Count() const { return static_cast<int>(FVertex.size()); }
    void SetCount(int Value) { FVertex.resize(static_cast<std::size_t>(std::max(0, Value))); }
    const TVektorDynArray &AsArray() const { return FVertex; }
    void SetAsArray(TVektorDynArray Value) { FVertex = std::move(Value); }
    const TVektor &GetVertex(int I) const { return FVertex.at(static_cast<std::size_t>(I)); }
    void SetVertex(int I, const TVektor &V) { FVertex.at(static_cast<std::size_t>(I)) = V; }
    // The first and last vertex; the null vector without vertices.
    void GetP0(TVektor &P) const override;
    void GetP1(TVektor &P) const override;

    virtual bool Closed() const = 0;
    void DrawTo(T3dDrawTargets &Targets) override;
    Extended DistanceTo(const TVektor &V) const override;
    bool IntersectsRect(const TFRect &R) const override;

private:
    TVektorDynArray FVertex;
};

class T3dDisplayPolyline : public T3dDisplayAbstractPoly
{
public:
    using T3dDisplayAbstractPoly::T3dDisplayAbstractPoly;
    bool Closed() const override { return false; }
};

class T3dDisplayPolygon : public T3dDisplayAbstractPoly
{
public:
    using T3dDisplayAbstractPoly::T3dDisplayAbstractPoly;
    bool Closed() const override { return true; }
    void DrawTo(T3dDrawTargets &Targets) override;
    Extended DistanceTo(const TVektor &V) const override;
};

class T3dDisplayAbstractCurve : public T3dDisplayItem, public virtual IKonturCenteredCurve
{
public:
    using T3dDisplayItem::T3dDisplayItem;
    ~T3dDisplayAbstractCurve() override;

    const TVektor &BaseX() const { return FBaseX; }
    const TVektor &BaseY() const { return FBaseY; }
    const TVektor &Center() const { return FCenter; }
    const TVektor &P0() const { return FP0; }
    const TVektor &P1() const { return FP1; }
    int Turns() const { return FTurns; }
    bool LeftHanded() const { return FLeftHanded; }
    void SetBaseX(const TVektor &V);
    void SetBaseY(const TVektor &V);
    void SetCenter(const TVektor &V);
    void SetP0(const TVektor &V);
    void SetP1(const TVektor &V);
    void SetTurns(int V);
    void SetLeftHanded(bool V) { FLeftHanded = V; }
    void GetP0(TVektor &P) const override { P = FP0; }
    void GetP1(TVektor &P) const override { P = FP1; }
    void GetCenter(TVektor &P) const override { P = FCenter; }

    virtual bool IsClockwise() const { return false; }
    // The curve as a polyline (built on first use, dropped when the geometry changes).
    T3dDisplayAbstractPoly *Poly();
    bool IntersectsRect(const TFRect &R) const override;

protected:
    void DropPoly() { FPoly.reset(); }

private:
    // The small fields first: they fill the room the vectors' alignment leaves.
    std::unique_ptr<T3dDisplayAbstractPoly> FPoly;
    int FTurns = 0;
    bool FLeftHanded = false;
    TVektor FBaseX;
    TVektor FBaseY;
    TVektor FCenter;
    TVektor FP0;
    TVektor FP1;
};

class T3dDisplayArc : public T3dDisplayAbstractCurve, public virtual IKonturArc
{
public:
    using T3dDisplayAbstractCurve::T3dDisplayAbstractCurve;
    Extended Phi() const { return FPhi; }
    void SetPhi(Extended V) { FPhi = V; }
    bool IsClockwise() const override { return FPhi < 0; }
    // The length of BaseX in space.
    Extended GetRadius() const override;
    Extended GetPhi() const override { return FPhi; }

    void DrawTo(T3dDrawTargets &Targets) override;
    Extended DistanceTo(const TVektor &V) const override;

private:
    Extended FPhi = 0;
};

class T3dDisplayEllipse : public T3dDisplayAbstractCurve, public virtual IKonturEllipticArc
{
public:
    using T3dDisplayAbstractCurve::T3dDisplayAbstractCurve;
    void GetBaseX(TVektor &V) const override { V = BaseX(); }
    void GetBaseY(TVektor &V) const override { V = BaseY(); }

    void DrawTo(T3dDrawTargets &Targets) override;
    Extended DistanceTo(const TVektor &V) const override;
};

class T3dDisplaySimpleItem : public T3dDisplayItem
{
public:
    using T3dDisplayItem::T3dDisplayItem;
    T3dDisplaySimpleItem(int ASide, const TVektor &APos);
    const TVektor &Position() const { return FPosition; }
    void SetPosition(const TVektor &V) { FPosition = V; }
    void DrawTo(T3dDrawTargets &Targets) override;

private:
    TVektor FPosition;
};

class T3dDisplayOrigin : public T3dDisplaySimpleItem
{
public:
    using T3dDisplaySimpleItem::T3dDisplaySimpleItem;
    // Side -1, shown in the dynamic view and in every transparent view.
    explicit T3dDisplayOrigin(const TVektor &APos);
    void DrawTo(T3dDrawTargets &Targets) override;
};

class T3dDisplayMarker : public T3dDisplaySimpleItem
{
public:
    using T3dDisplaySimpleItem::T3dDisplaySimpleItem;
    void DrawTo(T3dDrawTargets &Targets) override;
};

class T3dDisplaySystemAxis : public T3dDisplaySimpleItem
{
public:
    using T3dDisplaySimpleItem::T3dDisplaySimpleItem;
    // Side -1, always transparent-visible, unit axes.
    explicit T3dDisplaySystemAxis(const TVektor &AOrigin);
    const TVektor &AxisX() const { return FAxisX; }
    const TVektor &AxisY() const { return FAxisY; }
    const TVektor &AxisZ() const { return FAxisZ; }
    void SetAxes(const TVektor &X, const TVektor &Y, const TVektor &Z);
    void DrawTo(T3dDrawTargets &Targets) override;

private:
    TVektor FAxisX { 1, 0, 0 };
    TVektor FAxisY { 0, 1, 0 };
    TVektor FAxisZ { 0, 0, 1 };
};

class T3dDisplayText : public T3dDisplaySimpleItem
{
public:
    using T3dDisplaySimpleItem::T3dDisplaySimpleItem;
    T3dDisplayText(int ASide, const TVektor &APos, const QString &AText);
    // The own text; a copy answers its source's.
    virtual QString GetText() const;
    void SetText(const QString &V) { FText = V; }
    void DrawTo(T3dDrawTargets &Targets) override;

private:
    QString FText;
};

// A text prefixed by the priority of the document item it shows.
class T3dDisplayPriority : public T3dDisplayText
{
public:
    using T3dDisplayText::T3dDisplayText;
    QString GetText() const override;
};

// An item that holds what its parts are made of rather than the parts: a drilling is one
// small item instead of two dozen lines and curves. Its parts are made when it is drawn,
// each a full item of its own class, pen, brush, side and modes, carrying the compound's
// link. A pipeline stage keeps copies of the parts it shows (see BecomePartCopy); any
// other target is handed the parts themselves, which live for the call only.
class T3dDisplayCompound : public T3dDisplayItem
{
public:
    using T3dDisplayItem::T3dDisplayItem;
    using TPartSink = std::function<void(T3dDisplayItem &)>;

    // Every part in drawing order.
    void ForEachPart(const TPartSink &Sink) const;
    void DrawTo(T3dDrawTargets &Targets) override;
    // The nearest part's; -1 when no part is ever picked.
    Extended DistanceTo(const TVektor &V) const override;
    bool IntersectsRect(const TFRect &R) const override;

protected:
    // Hands every part to Sink in drawing order (the part lives for the call); linking
    // them is left to ForEachPart.
    virtual void MakeParts(const TPartSink &Sink) const = 0;
};

// --- Display list -------------------------------------------------------------------------

class T3dSimpleDisplayList
{
public:
    T3dSimpleDisplayList() = default;
    T3dSimpleDisplayList(const T3dSimpleDisplayList &) = delete;
    T3dSimpleDisplayList &operator=(const T3dSimpleDisplayList &) = delete;
    virtual ~T3dSimpleDisplayList() = default;

    // Takes ownership.
    T3dDisplayItem *AppendItem(std::unique_ptr<T3dDisplayItem> AItem);
    // Hands every item over to Sink (one call per item, in list order) and leaves the
    // list empty; the list keeps its memory for the next filling.
    template <class F> void ReleaseItems(F &&Sink)
    {
        ++FRemovals;
        for (auto &Item : FList)
            Sink(std::move(Item));
        FList.clear();
    }
    void DeleteItem(int Index);
    void Clear()
    {
        FList.clear();
        ++FRemovals;
    }
    // Counts every removal of items: while it stays the same, every item that was in
    // the list is still there, in the same order.
    quint64 Removals() const { return FRemovals; }
    // EListError for an index outside the list.
    T3dDisplayItem *GetDisplayItem(int Index) const;
    int Count() const { return static_cast<int>(FList.size()); }
    void Reserve(int N) { FList.reserve(static_cast<std::size_t>(N)); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool V) { FVisible = V; }

    // Every item in list order, inside the target's drawing bracket when it has one.
    virtual void Draw(IInterface *Target);
    // The same, then the items of After in their order inside the same bracket.
    void DrawFollowedBy(IInterface *Target, const std::vector<T3dDisplayItem *> &After);
    // The nearest item within MaxDist (+0.001); the later one wins a tie.
    T3dDisplayItem *PickOne(const TVektor &V, bool OnlySelectable, Extended MaxDist) const;

private:
    std::vector<std::unique_ptr<T3dDisplayItem>> FList;
    bool FVisible = true;
    quint64 FRemovals = 0;
};

// --- Spare copies ---------------------------------------------------------------------------

// The copies a pipeline stage made and no longer shows, kept by class. Every zoom or
// pan refills the screen stage with one copy per visible item; making the next copies
// in the memory of the last ones spares freeing and allocating the whole scene at
// every repaint. A kept copy is never looked at: it is made anew, exactly as a new
// copy of its new source would be, before it is handed out again.
class T3dItemPool
{
public:
    T3dItemPool() = default;
    T3dItemPool(const T3dItemPool &) = delete;
    T3dItemPool &operator=(const T3dItemPool &) = delete;

    // Keeps a copy (an item with a source, not a compound); anything else is freed.
    void Put(std::unique_ptr<T3dDisplayItem> Item);
    // A copy of ASource of exactly the class T: a kept one made anew, else a new one.
    template <class T> std::unique_ptr<T> Take(T3dDisplayItem *ASource);
    // Frees kept copies until no more than Max are left.
    void Trim(std::size_t Max);
    std::size_t Count() const { return FCount; }
    void Clear();

private:
    struct TBin {
        std::type_index Type;
        std::vector<std::unique_ptr<T3dDisplayItem>> Items;
    };
    std::vector<std::unique_ptr<T3dDisplayItem>> *Find(std::type_index Type);

    std::vector<TBin> FBins; // a handful of classes: a linear search is the fastest
    std::size_t FCount = 0;
};

template <class T> std::unique_ptr<T> T3dItemPool::Take(T3dDisplayItem *ASource)
{
    static_assert(std::is_base_of_v<T3dDisplayItem, T>);
    auto *Bin = Find(std::type_index(typeid(T)));
    if (!Bin || Bin->empty())
        return std::make_unique<T>(ASource);
    // The bin holds objects of exactly T: end the old one's life and make the new
    // copy in its place.
    T *Raw = static_cast<T *>(Bin->back().release());
    Bin->pop_back();
    --FCount;
    std::destroy_at(Raw);
    try {
        return std::unique_ptr<T>(std::construct_at(Raw, ASource));
    } catch (...) {
        // The storage came from new T (the bin's objects were made so); the unsized
        // form needs no -fsized-deallocation, which clang leaves off.
        ::operator delete(static_cast<void *>(Raw));
        throw;
    }
}
