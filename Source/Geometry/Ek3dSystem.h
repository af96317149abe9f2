#pragma once
// The 3D view: a pipeline of coordinate systems world -> view -> projection ->
// screen, followed by a canvas drawer. Each stage receives the display items of the
// stage before it, transforms their geometry and keeps the results in its own list,
// so a zoom or a pan recomputes only the screen stage. The screen stage maps to
// pixels, clips to the window and holds the zoom stack. Every stage also offers the
// immediate drawing contract IRealWorld, forwarding transformed primitives.
//
// T3dRealWorldBase is the facade that owns and wires the stages: six view planes or
// a free view matrix, which workpiece sides face the viewer, fitting, pixel <-> world
// conversion, snapping on picked items and the view-state stream.

#include "Geometry/Ek3dDisplayItems.h"
#include "Geometry/EkCanvas.h"
#include "Geometry/EkGeometry.h"
#include "Geometry/EkRealWorld.h"
#include "Geometry/EkRealWorldTypes.h"

#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class T3dRealWorldBase;

// A stage that can refill the next one.
class IDrawer : public virtual IInterface
{
public:
    virtual bool GetInvalid() const = 0;
    virtual void SetInvalid(bool Value) = 0;
    virtual void Draw(IInterface *Target) = 0;
};

// Base of the stages, the canvas drawer and the auto scaler: the IRealWorld
// operations beyond the primitives are answered by the facade.
class T3dAbstractDrawer : public virtual IRealWorld, public virtual I3dDrawContext
{
public:
    explicit T3dAbstractDrawer(T3dRealWorldBase *ARealWorld)
        : FRealWorld(ARealWorld)
    {
    }
    T3dAbstractDrawer(const T3dAbstractDrawer &) = delete;
    T3dAbstractDrawer &operator=(const T3dAbstractDrawer &) = delete;

    T3dRealWorldBase *RealWorld() const { return FRealWorld; }

    Extended GetScale() override;
    TColor GetForcedColor() override;
    void SetForcedColor(TColor Value) override;
    void Changed() override;
    void RestoreStatus(const std::shared_ptr<IInterface> &Status) override;
    std::shared_ptr<IInterface> SaveStatus() override;
    void SetBrush(TColor Color, TBrushStyle Style) override;
    void SetPen(TColor Color, TPenStyle Style, int Width) override;

    void BeginDrawing() override;
    void EndDrawing() override;

protected:
    virtual void DrawingChanged(bool) { }

private:
    int FDrawingCnt = 0;
    T3dRealWorldBase *FRealWorld;
};

// A pipeline stage with its own display list.
class T3dAbstractSystem : public T3dAbstractDrawer,
                          public virtual IDrawer,
                          public virtual I3dDrawSystemAxis,
                          public virtual I3dDrawSimpleItem,
                          public virtual I3dDrawAbstractPoly,
                          public virtual I3dDrawLine,
                          public virtual I3dDrawEllipse,
                          public virtual I3dDrawArc,
                          public virtual I3dDrawCompound
{
public:
    using T3dAbstractDrawer::T3dAbstractDrawer;

    T3dSimpleDisplayList &DisplayList() { return FDisplayList; }
    // The number of dropped copies kept for the next fill.
    std::size_t SpareCount() const { return FSpare.Count(); }
    IInterface *Source() const { return FSource; }
    void SetSource(IInterface *V) { FSource = V; }
    IInterface *Target() const { return FTarget; }
    void SetTarget(IInterface *V) { FTarget = V; }

    // Refills the list from the source when invalid, then draws it into Target.
    void Draw(IInterface *Target) override;
    bool GetInvalid() const override { return FInvalid; }
    // True invalidates the target too, also when this stage already was invalid (the
    // target may have filled itself from it meanwhile); a change to True clears the list.
    void SetInvalid(bool Value) override;

    virtual TVektor Transform(const TVektor &P) const { return P; }
    virtual TVektor InvTransform(const TVektor &P) const { return P; }
    virtual bool IsVisible(T3dDisplayItem *) { return true; }

    // Item handlers (draw interfaces).
    void DrawItem(T3dDisplaySystemAxis *Item) override;
    void DrawItem(T3dDisplaySimpleItem *Item) override;
    void DrawItem(T3dDisplayAbstractPoly *Item) override;
    void DrawItem(T3dDisplayLine *Item) override;
    void DrawItem(T3dDisplayEllipse *Item) override;
    void DrawItem(T3dDisplayArc *Item) override;
    // Each part in turn as if it were an item of the source; the copies made of it
    // become part copies (T3dDisplayItem::BecomePartCopy).
    void DrawItem(T3dDisplayCompound *Item) override;

    // Immediate primitives: transformed and passed to the target.
    void Marker(const TVektor &P) override;
    void Line(const TVektor &P1, const TVektor &P2) override;
    void Polygon(std::span<const TVektor> Points) override;
    void Polyline(std::span<const TVektor> Points) override;
    void Arc(const TVektor &PM, const TVektor &P1, Extended Phi) override;
    void Arc3P(const TVektor &P1, const TVektor &P2, const TVektor &P3) override;
    void Circle(const TVektor &PM, Extended R) override;
    void Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb) override;
    void EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, const TVektor &P1,
        const TVektor &P2, bool Clockwise) override;
    bool SetClipPanel(const TFRect &R) override;
    void ResetClipPanel() override;

protected:
    // Draws what the stage shows into Target: its list.
    virtual void DrawList(IInterface *Target);
    // True when the stage leaves every point where it is: a compound it shows is then
    // kept as one small item naming the compound and its shown parts, which the next
    // stage takes apart, instead of as copies of its parts.
    virtual bool KeepsPoints() const { return false; }
    virtual void DrawAbstractPoly(T3dDisplayAbstractPoly *Item);
    virtual void DrawArc(T3dDisplayArc *Item);
    virtual void DrawEllipse(T3dDisplayEllipse *Item);
    virtual void DrawLine(T3dDisplayLine *Item);
    virtual void DrawSimpleItem(T3dDisplaySimpleItem *Item);
    virtual void DrawSystemAxis(T3dDisplaySystemAxis *Item);

    IRealWorld *TargetWorld() const { return Supports<IRealWorld>(FTarget); }
    TVektor TransformBase(const TVektor &Center, const TVektor &Base) const;
    TVektorDynArray TransformArray(std::span<const TVektor> Points) const;
    // A copy of a curve with centre, ends and bases transformed.
    void CopyCurve(T3dDisplayAbstractCurve *From, T3dDisplayAbstractCurve *To) const;
    // A new copy of Item of class T: the copy of the last fill when it was made from
    // the same item (renewed), else one made in the memory of a dropped copy.
    template <class T> std::unique_ptr<T> NewCopy(T3dDisplayItem *Item)
    {
        if (FCandidate != NoCandidate) {
            std::unique_ptr<T3dDisplayItem> &Kept = FKept[FCandidate];
            const T3dDisplayItem *KeptItem = Kept.get();
            if (KeptItem && KeptItem->Source() == Item && typeid(*KeptItem) == typeid(T)) {
                std::unique_ptr<T> Result(static_cast<T *>(Kept.release()));
                Result->RenewCopy();
                return Result;
            }
        }
        return FSpare.Take<T>(Item);
    }
    // A copy of a point-like item of its own class, of a poly as polygon or polyline.
    std::unique_ptr<T3dDisplaySimpleItem> CloneSimple(T3dDisplaySimpleItem *Item);
    std::unique_ptr<T3dDisplayAbstractPoly> ClonePoly(T3dDisplayItem *Item, bool Closed);

private:
    static constexpr std::size_t NoCandidate = std::size_t(-1);
    // The source stage's list, or null when the source is no stage.
    const T3dSimpleDisplayList *SourceList() const;
    // Around the handling of one received item: finds the last fill's copy of it, and
    // afterwards hands a copy that was not taken to the spares.
    void BeginItem(T3dDisplayItem *Item);
    void EndItem();
    // The kept copies go to the spares.
    void DropKept();

    T3dSimpleDisplayList FDisplayList;
    // The copies of the last fill, in the order of their sources. While the source's
    // list has lost no item since, the items arrive again in that order, and each kept
    // copy is found at the front and reused for the same item.
    std::vector<std::unique_ptr<T3dDisplayItem>> FKept;
    std::size_t FKeptNext = 0;
    std::size_t FCandidate = NoCandidate;
    bool FKeptValid = false;
    quint64 FKeptStamp = 0; // the source list's removals when the copies were kept
    // Dropped copies, reused for other items.
    T3dItemPool FSpare;
    bool FInvalid = false;
    IInterface *FSource = nullptr;
    IInterface *FTarget = nullptr;
};

// The first stage. Its transformation is the identity, so it shows the items a client
// draws into it as they are: it refers to them instead of copying them (they live as
// long as the client's list, which must outlive the stage's filling anyway, since the
// later stages' copies name them as their sources). Items appended to its own display
// list are shown before them.
class T3dWorldSystem : public T3dAbstractSystem
{
public:
    using T3dAbstractSystem::T3dAbstractSystem;

    // The client's items the stage refers to, in the order they were drawn into it.
    const std::vector<T3dDisplayItem *> &Shown() const { return FShown; }
    void SetInvalid(bool Value) override;

    void DrawItem(T3dDisplaySystemAxis *Item) override { FShown.push_back(Item); }
    void DrawItem(T3dDisplaySimpleItem *Item) override { FShown.push_back(Item); }
    void DrawItem(T3dDisplayAbstractPoly *Item) override { FShown.push_back(Item); }
    void DrawItem(T3dDisplayLine *Item) override { FShown.push_back(Item); }
    void DrawItem(T3dDisplayEllipse *Item) override { FShown.push_back(Item); }
    void DrawItem(T3dDisplayArc *Item) override { FShown.push_back(Item); }
    void DrawItem(T3dDisplayCompound *Item) override { FShown.push_back(Item); }

protected:
    void DrawList(IInterface *Target) override;

private:
    std::vector<T3dDisplayItem *> FShown;
};

class T3dViewSystem : public T3dAbstractSystem
{
public:
    explicit T3dViewSystem(T3dRealWorldBase *ARealWorld);

    int FrontSide() const { return FFrontSide; }
    void SetFrontSide(int V) { FFrontSide = V; }
    const TMatrix4e &ViewMatrix() const { return FViewMatrix; }
    // Takes the matrix and becomes invalid.
    void SetViewMatrix(const TMatrix4e &M);
    const TMatrix4e &InvViewMatrix() const;
    bool GetSideVisible(int Side) const;
    void SetSideVisible(int Side, bool Value);

    TVektor Transform(const TVektor &P) const override;
    TVektor InvTransform(const TVektor &P) const override;
    bool IsVisible(T3dDisplayItem *Item) override;

protected:
    // The view from the top (the identity matrix).
    bool KeepsPoints() const override;

private:
    int FFrontSide = -1;
    std::vector<bool> FSideVisible; // indexed by side code + 3
    TMatrix4e FViewMatrix = IdentityMatrix4e;
    mutable TMatrix4e FInvViewMatrix = IdentityMatrix4e;
    mutable bool FInvMatrixInvalid = false;
};

// Oblique parallel projection: x' = x - z/2, y' = y + z/2, z' = 0.
class T3dProjectionSystem : public T3dAbstractSystem
{
public:
    using T3dAbstractSystem::T3dAbstractSystem;
    TVektor Transform(const TVektor &P) const override;
    TVektor InvTransform(const TVektor &P) const override;
};

// A view port and its zoom factor; 106 bytes in the stream.
struct TZoomState {
    TFRect FViewPort;
    Extended FZoomFactor = 1;

    static TZoomState Create(const TFRect &ViewPort, Extended ZoomFactor)
    {
        return { ViewPort, ZoomFactor };
    }
    // The rectangle as 96 bytes (six 16-byte slots), then the factor as 10 bytes.
    void SaveToStream(QIODevice &Stream) const;
    void LoadFromStream(QIODevice &Stream);
};
inline constexpr int ZoomStateSize = 106;

class T3dScreenSystem : public T3dAbstractSystem
{
public:
    using TChangedEvent = std::function<void()>;
    using TZoomStack = std::vector<TZoomState>;

    explicit T3dScreenSystem(T3dRealWorldBase *ARealWorld);

    // Marks the stage invalid and fires OnChanged.
    void Changed() override;
    void SetOnChanged(TChangedEvent E) { FOnChanged = std::move(E); }

    TVektor Transform(const TVektor &P) const override;
    TVektor InvTransform(const TVektor &P) const override;
    bool RealToWindow(const TVektor &V, QPoint &P) const;
    TVektor WindowToReal(const QPoint &P) const
    {
        return InvTransform({ Extended(P.x()), Extended(P.y()), 0 });
    }
    bool SetWidthHeight(int W, int H);
    int Width() const { return FRight - FLeft; }
    int Height() const { return FBottom - FTop; }
    bool SetVisibleX(Extended Min, Extended Max);
    bool SetVisibleY(Extended Min, Extended Max);

    const TFRect &ViewPort() const { return FViewPort; }
    bool SetViewPort(const TFRect &R) { return ApplyViewPort(R); }
    const TFRect &VisiblePort() const { return FVisiblePort; }
    const TFRect &FramedPort() const { return FFramedPort; }
    const TFRect &FullRange() const { return FFullRange; }
    const TFRect &RealRange() const { return FRange; }
    void SetRealRange(const TFRect &R);
    const TVektor &Offset() const { return FOffset; }
    void SetOffset(const TVektor &V) { FOffset = V; }
    Extended Scale() const { return FScale; }
    // Scales the real range about its centre and zooms to all.
    void SetScale(Extended Value);
    Extended Unscale() const { return FUnscale; }
    Extended ZoomFaktor() const { return FZoomFaktor; }
    TVektor ViewCenter() const;
    // Moves the visible port to the centre and makes it the real range.
    void SetViewCenter(const TVektor &C);
    TColor ForcedColor() const { return FForcedColor; }

    void ZoomAll();
    void ZoomIn(const TFRect &R);
    void ZoomIn(const TVektor &P1, const TVektor &P2);
    void ZoomIn(Extended X1, Extended Y1, Extended X2, Extended Y2);
    void ZoomInPixels(const QPoint &P1, const QPoint &P2);
    void ZoomInPixels(const TPixelRect &R);
    void ZoomInPixels(int Left, int Top, int Right, int Bottom);
    void ZoomOut();
    bool ZoomOutEnabled() const { return !FZoomStack.empty(); }
    const TZoomStack &ZoomStack() const { return FZoomStack; }
    bool ClipRect(TFRect &R) const;
    void Pan(const TVektor &Delta);
    TZoomState SaveZoomState() const { return TZoomState::Create(FViewPort, FZoomFaktor); }
    void RestoreZoomState(const TZoomState &S);
    // Int32 depth, the stack from the bottom, then the current state.
    void SaveToStream(QIODevice &Stream) const;
    // A depth that is negative or larger than the stream can hold raises EReadError
    // before anything changes.
    void LoadFromStream(QIODevice &Stream);

    // Immediate primitives with clipping.
    void Marker(const TVektor &P) override;
    void Line(const TVektor &P1, const TVektor &P2) override;
    void Polygon(std::span<const TVektor> Points) override;
    void Polyline(std::span<const TVektor> Points) override;
    void Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb) override;
    bool SetClipPanel(const TFRect &R) override;

protected:
    void DrawAbstractPoly(T3dDisplayAbstractPoly *Item) override;
    void DrawArc(T3dDisplayArc *Item) override;
    void DrawEllipse(T3dDisplayEllipse *Item) override;
    void DrawLine(T3dDisplayLine *Item) override;
    void DrawSimpleItem(T3dDisplaySimpleItem *Item) override;

private:
    bool UpdateMapping();
    bool ApplyViewPort(const TFRect &R);
    bool InFrame(const TVektor &P, Extended Margin) const;

    int FBottom = 0;
    TColor FForcedColor = clNone;
    TFRect FFramedPort;
    TFRect FFullRange;
    int FLeft = 0;
    TVektor FOffset;
    int FOfsX = 0;
    int FOfsY = 0;
    TChangedEvent FOnChanged;
    TFRect FRange;
    int FRight = 0;
    Extended FScale = 1;
    TZoomStack FZoomStack;
    int FTop = 0;
    Extended FUnscale = 1;
    TFRect FViewPort;
    TFRect FVisiblePort;
    Extended FZoomFaktor = 1;
};

// Paints the screen stage's items (pixel coordinates) on a canvas.
class T3dCanvasDrawer : public T3dAbstractDrawer,
                        public virtual I3dDrawSystemAxis,
                        public virtual I3dDrawMarker,
                        public virtual I3dDrawText,
                        public virtual I3dDrawOrigin,
                        public virtual I3dDrawAbstractPoly,
                        public virtual I3dDrawPolygon,
                        public virtual I3dDrawLine,
                        public virtual I3dDrawEllipse,
                        public virtual I3dDrawArc
{
public:
    using T3dAbstractDrawer::T3dAbstractDrawer;

    TEkCanvas *Canvas() const { return FCanvas; }
    void SetCanvas(TEkCanvas *V) { FCanvas = V; }
    TColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TColor V) { FSelectedColor = V; }
    TColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(TColor V) { FDisabledColor = V; }
    TColor ErrorColor() const { return FErrorColor; }
    void SetErrorColor(TColor V) { FErrorColor = V; }

    void DrawItem(T3dDisplaySystemAxis *Item) override;
    void DrawItem(T3dDisplayMarker *Item) override;
    void DrawItem(T3dDisplayText *Item) override;
    void DrawItem(T3dDisplayOrigin *Item) override;
    void DrawItem(T3dDisplayAbstractPoly *Item) override;
    void DrawItem(T3dDisplayPolygon *Item) override;
    void DrawItem(T3dDisplayLine *Item) override;
    void DrawItem(T3dDisplayEllipse *Item) override;
    void DrawItem(T3dDisplayArc *Item) override;

    void Marker(const TVektor &P) override;
    void Line(const TVektor &P1, const TVektor &P2) override;
    void Polygon(std::span<const TVektor> Points) override;
    void Polyline(std::span<const TVektor> Points) override;
    void Arc(const TVektor &PM, const TVektor &P1, Extended Phi) override;
    void Arc3P(const TVektor &P1, const TVektor &P2, const TVektor &P3) override;
    void Circle(const TVektor &PM, Extended R) override;
    void Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb) override;
    void EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, const TVektor &P1,
        const TVektor &P2, bool Clockwise) override;
    bool SetClipPanel(const TFRect &R) override;
    void ResetClipPanel() override;

    // Text centred or aligned at a pixel position; TextRect the box in pixels.
    void TextOut(const QString &Text, const TVektor &Position, TColor FontColor, TColor BackColor,
        int HorzAlign, int VertAlign, TFRect &TextRect);

private:
    // Canvas tools from the item and its state colour; false: skip the item.
    bool Prepare(T3dDisplayItem *Item);
    void PolyPoints(std::span<const TVektor> Points, std::vector<QPoint> &Out) const;

    TEkCanvas *FCanvas = nullptr;
    TColor FSelectedColor = clWhite;
    TColor FDisabledColor = clBlack;
    TColor FErrorColor = clBlack;
    std::vector<QPoint> FBuffer;
};

// Measures what is drawn into it.
class T3dAutoScaler : public T3dAbstractDrawer,
                      public virtual I3dDrawSimpleItem,
                      public virtual I3dDrawAbstractPoly,
                      public virtual I3dDrawLine,
                      public virtual I3dDrawEllipse,
                      public virtual I3dDrawArc
{
public:
    using T3dAbstractDrawer::T3dAbstractDrawer;

    void Clear() { FInitialized = false; }
    bool Initialized() const { return FInitialized; }
    const TFRect &Range() const { return FRange; }
    void Extend(const TVektor &P);

    void DrawItem(T3dDisplaySimpleItem *Item) override { Extend(Item->Position()); }
    void DrawItem(T3dDisplayAbstractPoly *Item) override;
    void DrawItem(T3dDisplayLine *Item) override;
    void DrawItem(T3dDisplayEllipse *Item) override;
    void DrawItem(T3dDisplayArc *Item) override;

    void Marker(const TVektor &P) override { Extend(P); }
    void Line(const TVektor &P1, const TVektor &P2) override;
    void Polygon(std::span<const TVektor> Points) override;
    void Polyline(std::span<const TVektor> Points) override { Polygon(Points); }
    void Arc(const TVektor &, const TVektor &, Extended) override { }
    void Arc3P(const TVektor &, const TVektor &, const TVektor &) override { }
    void Circle(const TVektor &, Extended) override { }
    void Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb) override;
    void EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, const TVektor &P1,
        const TVektor &P2, bool Clockwise) override;
    bool SetClipPanel(const TFRect &) override { return true; }
    void ResetClipPanel() override { }

private:
    // Whether every point of a curve lies inside the range measured so far (then it
    // cannot widen it and its points need not be made).
    bool Covers(const T3dDisplayAbstractCurve &Item) const;

    bool FInitialized = false;
    TFRect FRange;
};

class T3dRealWorldBase : public virtual IRealWorld
{
public:
    T3dRealWorldBase();
    ~T3dRealWorldBase() override;
    T3dRealWorldBase(const T3dRealWorldBase &) = delete;
    T3dRealWorldBase &operator=(const T3dRealWorldBase &) = delete;

    T3dCanvasDrawer &Drawer() { return *F3dCanvasDrawer; }
    T3dProjectionSystem &Projection() { return *F3dProjectionSystem; }
    T3dScreenSystem &Screen() { return *F3dScreenSystem; }
    T3dViewSystem &View() { return *F3dViewSystem; }
    T3dWorldSystem &World() { return *F3dWorldSystem; }

    TEkCanvas *Canvas() const { return F3dCanvasDrawer->Canvas(); }
    void SetCanvas(TEkCanvas *V) { F3dCanvasDrawer->SetCanvas(V); }
    void SetOnChanged(T3dScreenSystem::TChangedEvent E)
    {
        F3dScreenSystem->SetOnChanged(std::move(E));
    }
    Extended Scale() const { return F3dScreenSystem->Scale(); }

    // The screen stage draws into the canvas drawer, refilling invalid stages.
    void Draw();
    // Empties every stage.
    void Invalidate();
    void AutoScale();
    void AutoCenter();

    int ViewPlane() const { return FViewPlane; }
    // 0..5: a standard plane (re-fits the view on a change); other codes are refused
    // (assertion): they have no matrix.
    void SetViewPlane(int Value);
    const TMatrix4e &ViewMatrix() const { return F3dViewSystem->ViewMatrix(); }
    // A free view: ViewPlane becomes -1.
    void SetViewMatrix(const TMatrix4e &M);
    // The view matrix of a standard plane 0..5.
    static TMatrix4e ViewPlaneMatrix(int Plane);

    // -3 dynamic view, -2 transparent view, -1 always, 0..5 whether the side faces
    // the viewer; anything else false.
    bool GetSideVisible(int Index) const;
    // Whether the outward direction N faces the viewer.
    bool DirectionVisible(const TVektor &N) const;
    bool ShowDynamic() const { return FShowDynamic; }
    void SetShowDynamic(bool V);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool V);

    TVektor Transform(const TVektor &V) const { return F3dScreenSystem->Transform(V); }
    TVektor InvTransform(const TVektor &V) const { return F3dScreenSystem->InvTransform(V); }
    static Extended TransformAngle(Extended A) { return -A; }
    static Extended InvTransformAngle(Extended A) { return -A; }
    TVektor ViewFromScreen(const QPoint &P) const;
    TVektor WorldFromScreen(const QPoint &P) const { return ViewFromScreen(P); }

    // --- IRealWorld, in projected coordinates ---
    void Marker(const TVektor &P) override { F3dScreenSystem->Marker(P); }
    void Line(const TVektor &P1, const TVektor &P2) override { F3dScreenSystem->Line(P1, P2); }
    void Polygon(std::span<const TVektor> Points) override { F3dScreenSystem->Polygon(Points); }
    void Polyline(std::span<const TVektor> Points) override { F3dScreenSystem->Polyline(Points); }
    void Arc(const TVektor &PM, const TVektor &P1, Extended Phi) override
    {
        F3dScreenSystem->Arc(PM, P1, Phi);
    }
    void Arc3P(const TVektor &P1, const TVektor &P2, const TVektor &P3) override
    {
        F3dScreenSystem->Arc3P(P1, P2, P3);
    }
    void Circle(const TVektor &PM, Extended R) override { F3dScreenSystem->Circle(PM, R); }
    void Ellipse(const TVektor &PM, const TVektor &Fa, const TVektor &Fb) override
    {
        F3dScreenSystem->Ellipse(PM, Fa, Fb);
    }
    void EllArc(const TVektor &Pm, const TVektor &Fa, const TVektor &Fb, const TVektor &P1,
        const TVektor &P2, bool Clockwise) override
    {
        F3dScreenSystem->EllArc(Pm, Fa, Fb, P1, P2, Clockwise);
    }
    Extended GetScale() override { return Scale(); }
    TColor GetForcedColor() override { return FForcedColor; }
    void SetForcedColor(TColor V) override { FForcedColor = V; }
    void Changed() override { F3dScreenSystem->Changed(); }
    bool SetClipPanel(const TFRect &R) override { return F3dScreenSystem->SetClipPanel(R); }
    void ResetClipPanel() override;
    void RestoreStatus(const std::shared_ptr<IInterface> &Status) override;
    std::shared_ptr<IInterface> SaveStatus() override;
    void SetBrush(TColor Color, TBrushStyle Style) override;
    void SetPen(TColor Color, TPenStyle Style, int Width) override
    {
        SetPen(Color, Style, Width, pmCopy);
    }
    void SetPen(TColor Color, TPenStyle Style, int Width, TPenMode Mode);

    bool Dragging() const { return FDragging; }
    void SetDragging(bool Value);

    // Snapping on items of the screen list, with points in projected coordinates.
    TVektor CenterPoint(IInterface *Element) const;
    TVektor IntersectPoint(IInterface *Element1, IInterface *Element2, const TVektor &Target) const;
    TVektor LotPoint(IInterface *Element, const TVektor &FromPoint) const;
    TVektor NearestEndPoint(IInterface *Element, const TVektor &Target) const;
    TVektor TangentPoint(
        IInterface *Element, const TVektor &FromPoint, const TVektor &Target) const;
    Extended TangentenWinkel(IInterface *Element, const TVektor &AtPoint) const;

    // Int32 view plane, then the screen state.
    void SaveToStream(QIODevice &Stream) const;
    // A view plane outside -1..5 falls back to plane 0 with a warning; -1 keeps the
    // current view.
    void LoadFromStream(QIODevice &Stream);

private:
    void UpdateSideFlags();
    void Measure();

    std::unique_ptr<T3dCanvasDrawer> F3dCanvasDrawer;
    std::unique_ptr<T3dProjectionSystem> F3dProjectionSystem;
    std::unique_ptr<T3dScreenSystem> F3dScreenSystem;
    std::unique_ptr<T3dViewSystem> F3dViewSystem;
    std::unique_ptr<T3dWorldSystem> F3dWorldSystem;
    bool FDragging = false;
    std::shared_ptr<IInterface> FSave;
    std::unique_ptr<T3dAutoScaler> FScaler;
    bool FShowDynamic = false;
    bool FTransparent = false;
    int FViewPlane = -1;
    TColor FForcedColor = clNone;
    // Tools without a canvas.
    TEkPen FNoCanvasPen;
    TEkBrush FNoCanvasBrush;
    TEkFont FNoCanvasFont;
};

using T3dRealWorld = T3dRealWorldBase;
