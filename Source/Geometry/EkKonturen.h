#pragma once
// Contours of the system: elements (points, lines, arcs, circles, polylines,
// rectangles, elliptic arcs) that know their own geometry, and TKontur, the
// reference list that chains them end to start, measures them, answers point
// queries, offsets and corrects them for a tool radius, trims, clips and stores
// itself in the contour stream.
//
// Every element belongs to a workpiece side (0..5). Lines work in X and Y; arcs
// and line offsets work in the plane of their side: points are mapped with the
// side's transform code, the construction is made in X and Y of that plane, and
// the results are mapped back with the negated code (identity for side 0).
// Angles are radians; a positive sweep runs counter-clockwise. A positive offset
// moves an element to the left of its direction of travel.

#include "Common/EkColors.h"
#include "Geometry/EkGeometry.h"
#include "Geometry/EkPlaneGeometry.h"
#include "Geometry/EkRefLists.h"
#include "Geometry/EkVectorTypes.h"

#include <cmath>
#include <limits>
#include <span>
#include <vector>

// Pen and brush styles are kept as the ordinals the stream carries.

enum TBrushStyle : quint8 {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

enum TPenStyle : quint8 {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};

// The tolerance of an element that belongs to no contour.
inline constexpr Extended ElementEpsFrei = 1e-8L;

class TKontur;
class TBogen;
class ICoordinate;
struct TPairCheckGrid;

// The intersections of two elements: up to two points, the number of intersections
// of the carriers (infinite line, full circle) and the number lying on both
// elements (negative: parallel -2 or the same carrier -1; no intersection at all
// gives -1 for both). Winkel holds the angles an arc took of the points it tested.
struct TSchnittResult {
    TVektor S1;
    TVektor S2;
    int RealCount = -1;
    int CarrierCount = -1;
    TSchnittWinkel Winkel;
};

class TElement : public TRefNode
{
public:
    TElement() = default;
    // Create, then Color := FillColor := Farbe, PenStyle := PStyle.
    TElement(TColor Farbe, TPenStyle PStyle);

    std::unique_ptr<TRefNode> NewInstance() const override;
    void Load(QIODevice &S) override;
    void Store(QIODevice &S) const override;
    void Assign(const TRefNode &Source) override;
    void Reverse() override;
    void Accept(IInterface *Visitor) override;

    // --- Fields ---
    TBrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TBrushStyle V) { FBrushStyle = V; }
    TColor Color() const { return FColor; }
    void SetColor(TColor V) { FColor = V; }
    void *Data() const { return FData; }
    void SetData(void *V) { FData = V; }
    TPenStyle PenStyle() const { return FPenStyle; }
    void SetPenStyle(TPenStyle V) { FPenStyle = V; }
    const TMatrix4e &Matrix() const { return FMatrix; }
    void SetMatrix(const TMatrix4e &V) { FMatrix = V; }
    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor V) { FFillColor = V; }
    int Side() const { return FSide; }
    void SetSide(int V) { FSide = V; }
    qintptr Tag() const { return FTag; }
    void SetTag(qintptr V) { FTag = V; }
    const TVektor &P0() const { return FP0; }
    const TVektor &P1() const { return FP1; }
    const TVektor &OrgP0() const { return FOrgP0; }
    const TVektor &OrgP1() const { return FOrgP1; }
    Extended Laenge() const { return FLaenge; }
    int Feed() const { return FFeed; }
    void SetFeed(int V) { FFeed = V; }
    Extended Width() const { return FWidth; }
    void SetWidth(Extended V) { FWidth = V; }
    Extended RotationC() const { return FRotationC; }
    void SetRotationC(Extended V) { FRotationC = V; }
    int Korrektur() const { return FKorrektur; }
    void SetKorrektur(int V) { FKorrektur = V; }

    // The Eps of the holding contour; 1e-8 in no list; EInvalidCast in another list.
    Extended Eps() const;
    TKontur *Kontur() const;
    TElement *NextElement() const;
    TElement *PrevElement() const;

    // --- Virtual operations ---
    virtual void StoreOrg();
    virtual Extended GetLaenge3() const;
    virtual void SetP0(const TVektor &Value);
    virtual void SetP1(const TVektor &Value);
    // Intersections with El; Rev takes the operands in swapped order (El first).
    virtual TSchnittResult Schnitt(const TElement &El, bool Rev) const;
    virtual void GetMinMax(TVektor &PMin, TVektor &PMax) const;
    virtual Extended GetFlaeche() const { return 0; }
    virtual Extended GetAngleRef(const TVektor &) const { return 0; }
    virtual bool IsPointOn(const TVektor &) const { return false; }
    virtual bool ChangesXY() const;
    virtual bool ChangesZ() const;
    virtual bool ChangesC() const;
    virtual void MoveDelta(const TVektor &Delta);
    virtual void Rotate(const TVektor &Anchor, Extended Delta);
    virtual bool Parallele(Extended) { return false; }
    virtual int GetSide(const TVektor &) const { return 0; }
    // 0: P lies on the element; 1: beyond its end; -1: before its start (Rev swaps).
    virtual int Analyse(const TVektor &, bool) const { return 0; }
    virtual void AdjustToStart(const TVektor &P) { SetP0(P); }
    virtual void AdjustToEnd(const TVektor &P) { SetP1(P); }
    virtual void CutTo(const TVektor &, bool) { }
    virtual void SetAktPos(const TVektor &) { }
    virtual Extended GetTangente(const TVektor &) const { return 0; }
    virtual Extended GetDistance(const TVektor &) const { return -1; }
    virtual TVektor GetPartPoint(Extended) const { return NullVektor; }
    virtual Extended GetPartValue(const TVektor &V) const;

    // Schnitt with the points preset to the null vector: the count on both elements /
    // the count of the carriers.
    int SchnittReal(const TElement &El, TVektor &S1, TVektor &S2, bool Rev) const;
    // Winkel (when given) receives the angles taken of the points (TSchnittResult).
    int SchnittValid(const TElement &El, TVektor &S1, TVektor &S2, bool Rev,
        TSchnittWinkel *Winkel = nullptr) const;
    Extended Laenge3() const { return GetLaenge3(); }

protected:
    // Points into and out of the plane of the element's side (the XY plane, side 0,
    // needs no transformation: asked for every point the kernel touches).
    TVektor ToPlane(const TVektor &V) const { return FSide == 0 ? V : ToSidePlane(V); }
    TVektor FromPlane(const TVektor &V) const { return FSide == 0 ? V : FromSidePlane(V); }

    TBrushStyle FBrushStyle = bsClear;
    TColor FColor = clNone;
    void *FData = nullptr;
    TPenStyle FPenStyle = psSolid;
    TMatrix4e FMatrix = IdentityMatrix4e;
    TColor FFillColor = clNone;
    int FSide = 0;
    qintptr FTag = 0;
    TVektor FP0;
    TVektor FP1;
    TVektor FOrgP0;
    TVektor FOrgP1;
    Extended FLaenge = 0;
    int FFeed = 0;
    Extended FWidth = 0;
    Extended FRotationC = 0;
    int FKorrektur = 0;

private:
    TVektor ToSidePlane(const TVektor &V) const;
    TVektor FromSidePlane(const TVektor &V) const;
};

class TPunkt : public TElement
{
public:
    TPunkt() = default;
    TPunkt(const TVektor &P, TColor Farbe = clNone, TPenStyle PStyle = psSolid);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Accept(IInterface *Visitor) override;
};

class TGerade : public TElement
{
public:
    TGerade() = default;
    TGerade(
        const TVektor &PA, const TVektor &PB, TColor Farbe = clNone, TPenStyle PStyle = psSolid);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Accept(IInterface *Visitor) override;

    void SetP0(const TVektor &Value) override;
    void SetP1(const TVektor &Value) override;
    TSchnittResult Schnitt(const TElement &El, bool Rev) const override;
    Extended GetFlaeche() const override;
    Extended GetAngleRef(const TVektor &PRef) const override;
    bool IsPointOn(const TVektor &PRef) const override;
    bool Parallele(Extended D) override;
    int GetSide(const TVektor &P) const override;
    int Analyse(const TVektor &P, bool Rev) const override;
    void CutTo(const TVektor &P, bool FromStart) override;
    Extended GetTangente(const TVektor &P) const override;
    Extended GetDistance(const TVektor &P) const override;
    TVektor GetPartPoint(Extended F) const override;
    Extended GetPartValue(const TVektor &V) const override;
};

class TPolyline : public TElement
{
public:
    TPolyline() = default;
    // At least one point (assertion).
    explicit TPolyline(
        std::span<const TVektor> PA, TColor Farbe = clNone, TPenStyle PStyle = psSolid);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    void Accept(IInterface *Visitor) override;

    // The highest point index; -1 for a polyline read from a stream (no points).
    int MaxIndex() const { return static_cast<int>(FArr.size()) - 1; }
    const TVektorDynArray &AsArray() const { return FArr; }
    // An index outside 0..MaxIndex raises EListError.
    TVektor Punkt(int I) const;
    void SetPunkt(int I, const TVektor &V);

    void SetP0(const TVektor &Value) override;
    void SetP1(const TVektor &Value) override;
    Extended GetFlaeche() const override;
    Extended GetAngleRef(const TVektor &PRef) const override;
    bool IsPointOn(const TVektor &PRef) const override;
    void MoveDelta(const TVektor &Delta) override;
    void Rotate(const TVektor &Anchor, Extended Delta) override;
    Extended GetDistance(const TVektor &P) const override;
    TVektor GetPartPoint(Extended F) const override;

protected:
    TVektorDynArray FArr;
};

class TFilledPolyline : public TPolyline
{
public:
    TFilledPolyline() = default;
    TFilledPolyline(std::span<const TVektor> PA, TColor Fill, TColor Farbe, TPenStyle PStyle,
        TBrushStyle BStyle);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Accept(IInterface *Visitor) override;
};

class TCustomBogen : public TElement
{
public:
    void Load(QIODevice &S) override;
    void Store(QIODevice &S) const override;
    void Assign(const TRefNode &Source) override;
    void Reverse() override;
    void Accept(IInterface *Visitor) override;

    const TVektor &PM() const { return FPM; }
    void SetPM(const TVektor &V);
    Extended Radius() const { return FRadius; }
    Extended Phi0() const { return FPhi0; }
    Extended Phi1() const { return FPhi1; }
    Extended Phi() const { return FPhi; }
    bool Clock() const { return FClock; }

    virtual void SetRadius(Extended R);
    virtual void SetPhi0(Extended A);
    virtual void SetPhi(Extended W);
    virtual void SetClock(bool C);
    // A new arc with the same side, tag and feed about PM, from P with sweep W.
    virtual std::unique_ptr<TBogen> MakeTeilBogen(const TVektor &P, Extended W) const;

    Extended GetLaenge3() const override;
    void SetP0(const TVektor &Value) override;
    void SetP1(const TVektor &Value) override;
    TSchnittResult Schnitt(const TElement &El, bool Rev) const override;
    void GetMinMax(TVektor &PMin, TVektor &PMax) const override;
    Extended GetFlaeche() const override;
    Extended GetAngleRef(const TVektor &PRef) const override;
    bool IsPointOn(const TVektor &PRef) const override;
    bool ChangesXY() const override;
    void MoveDelta(const TVektor &Delta) override;
    void Rotate(const TVektor &Anchor, Extended Delta) override;
    bool Parallele(Extended D) override;
    int GetSide(const TVektor &P) const override;
    int Analyse(const TVektor &P, bool Rev) const override;
    // The same with the angles an intersection test took (of P, among others).
    int Analyse(const TVektor &P, bool Rev, const TSchnittWinkel &Winkel) const;
    void AdjustToStart(const TVektor &P) override;
    void AdjustToEnd(const TVektor &P) override;
    void CutTo(const TVektor &P, bool FromStart) override;
    void CutTo(const TVektor &P, bool FromStart, const TSchnittWinkel &Winkel);
    Extended GetTangente(const TVektor &P) const override;
    Extended GetDistance(const TVektor &P) const override;
    TVektor GetPartPoint(Extended F) const override;
    Extended GetPartValue(const TVektor &V) const override;

protected:
    TCustomBogen() = default;
    // PM := M, SetP0(P), SetPhi(Winkel), StoreOrg.
    void InitBogen(const TVektor &M, const TVektor &P, Extended Winkel);
    // The fraction of the sweep at the point, or NaN when the point is off the arc.
    bool PartFraction(const TVektor &PRef, Extended &F) const;
    // Winkel(M, P) in the side plane, from the kept angle of an end when P lies where
    // that end lay when it was taken, else from Gemerkt when it holds P's.
    Extended EndWinkel(
        const TVektor &M, const TVektor &P, const TSchnittWinkel *Gemerkt = nullptr) const;
    // BogenWinkel with the angles of the ends taken through EndWinkel.
    Extended EndBogenWinkel(const TVektor &S, const TVektor &E, const TVektor &M,
        bool Uhrzeigersinn, const TSchnittWinkel *Gemerkt = nullptr) const;
    // The kept angles of both ends, when both still fit the ends S and E about M.
    bool EndWinkelBekannt(
        const TVektor &M, const TVektor &S, const TVektor &E, TBogenEndWinkel &W) const;
    // Takes the angles of ends that moved since they were last taken.
    void MerkeEndWinkel();

    TVektor FPM;
    Extended FRadius = 0;
    Extended FPhi0 = 0;
    Extended FPhi1 = 0;
    Extended FPhi = 0;
    bool FClock = false;

private:
    int AnalyseMit(const TVektor &P, bool Rev, const TSchnittWinkel *Gemerkt) const;
    void CutToMit(const TVektor &P, bool FromStart, const TSchnittWinkel *Gemerkt);

    // The angles of the ends seen from the centre, kept with the offsets of the ends
    // from the centre they were taken from: an end whose offset is still the same, to
    // the bit, has the same angle. An end that moved without being taken again simply
    // misses and is computed.
    TPunktWinkel FWinkel0;
    TPunktWinkel FWinkel1;
};

class TBogen : public TCustomBogen
{
public:
    TBogen() = default;
    // The arc about M from P with sweep Winkel.
    TBogen(const TVektor &M, const TVektor &P, Extended Winkel, TColor Farbe = clNone,
        TPenStyle PStyle = psSolid);
    // The arc about M from PA to PB in the given direction; start and centre take
    // the Z of PB; a zero sweep with PA off the centre is a full turn.
    static std::unique_ptr<TBogen> InitMPP(const TVektor &M, const TVektor &PA, const TVektor &PB,
        bool IsClock, TColor Farbe = clNone, TPenStyle PStyle = psSolid);
    // From the start angle A on the circle (M, Radius) with sweep Winkel.
    static std::unique_ptr<TBogen> InitMRW(const TVektor &M, Extended Radius, Extended A,
        Extended Winkel, TColor Farbe = clNone, TPenStyle PStyle = psSolid);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Accept(IInterface *Visitor) override;
};

class TKreis : public TCustomBogen
{
public:
    TKreis();
    TKreis(const TVektor &M, const TVektor &P, TColor Farbe = clNone, TPenStyle PStyle = psSolid);
    TKreis(const TVektor &M, Extended R, TColor Farbe = clNone, TPenStyle PStyle = psSolid);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Accept(IInterface *Visitor) override;

    void GetMinMax(TVektor &PMin, TVektor &PMax) const override;
    Extended GetFlaeche() const override;
    Extended GetAngleRef(const TVektor &PRef) const override;
    int GetSide(const TVektor &P) const override;
    Extended GetDistance(const TVektor &P) const override;
};

class TFilledCircle : public TKreis
{
public:
    TFilledCircle() = default;
    TFilledCircle(const TVektor &M, const TVektor &P, TColor Fill, TColor Farbe, TPenStyle PStyle,
        TBrushStyle BStyle);
    TFilledCircle(const TVektor &M, Extended R, TColor Fill, TColor Farbe, TPenStyle PStyle,
        TBrushStyle BStyle);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Accept(IInterface *Visitor) override;
};

class TRectangle : public TElement
{
public:
    TRectangle() = default;
    // Centre P, counter-clockwise corners from the one with the smallest X and Y.
    TRectangle(const TVektor &P, Extended Breite, Extended Hoehe, TColor Farbe = clNone,
        TPenStyle PStyle = psSolid);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    void Accept(IInterface *Visitor) override;

    const TVektor &P2() const { return FP2; }
    const TVektor &P3() const { return FP3; }
    void MoveDelta(const TVektor &Delta) override;
    void Rotate(const TVektor &Anchor, Extended Delta) override;

protected:
    TVektor FP2;
    TVektor FP3;
};

class TFilledRectangle : public TRectangle
{
public:
    TFilledRectangle() = default;
    TFilledRectangle(const TVektor &P, Extended Breite, Extended Hoehe, TColor Fill, TColor Farbe,
        TPenStyle PStyle, TBrushStyle BStyle);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Accept(IInterface *Visitor) override;
};

class TEllipsenBogen : public TElement
{
public:
    TEllipsenBogen() = default;
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    void Accept(IInterface *Visitor) override;

    const TVektor &PM() const { return FPM; }
    void SetPM(const TVektor &V) { FPM = V; }
    const TVektor &Fa() const { return FFa; }
    void SetFa(const TVektor &V) { FFa = V; }
    const TVektor &Fb() const { return FFb; }
    void SetFb(const TVektor &V) { FFb = V; }
    bool Clock() const { return FClock; }
    void SetClock(bool V) { FClock = V; }
    void MoveDelta(const TVektor &Delta) override;
    void Rotate(const TVektor &Anchor, Extended Delta) override;

protected:
    TVektor FPM;
    TVektor FFa;
    TVektor FFb;
    bool FClock = false;
};

// --- Element visitors: each class's Accept asks for its own interface first -------------

class IElementVisitor : public virtual IInterface
{
public:
    virtual void VisitElement(TElement *Element) = 0;
};
class IPunktVisitor : public virtual IInterface
{
public:
    virtual void VisitPunkt(TPunkt *Element) = 0;
};
class IGeradeVisitor : public virtual IInterface
{
public:
    virtual void VisitGerade(TGerade *Element) = 0;
};
class IPolylineVisitor : public virtual IInterface
{
public:
    virtual void VisitPolyline(TPolyline *Element) = 0;
};
class IFilledPolylineVisitor : public virtual IInterface
{
public:
    virtual void VisitFilledPolyline(TFilledPolyline *Element) = 0;
};
class ICustomBogenVisitor : public virtual IInterface
{
public:
    virtual void VisitCustomBogen(TCustomBogen *Element) = 0;
};
class IBogenVisitor : public virtual IInterface
{
public:
    virtual void VisitBogen(TBogen *Element) = 0;
};
class IKreisVisitor : public virtual IInterface
{
public:
    virtual void VisitKreis(TKreis *Element) = 0;
};
class IFilledCircleVisitor : public virtual IInterface
{
public:
    virtual void VisitFilledCircle(TFilledCircle *Element) = 0;
};
class IRectangleVisitor : public virtual IInterface
{
public:
    virtual void VisitRectangle(TRectangle *Element) = 0;
};
class IFilledRectangleVisitor : public virtual IInterface
{
public:
    virtual void VisitFilledRectangle(TFilledRectangle *Element) = 0;
};
class IEllipsenBogenVisitor : public virtual IInterface
{
public:
    virtual void VisitEllipsenBogen(TEllipsenBogen *Element) = 0;
};

// --- Contours ---------------------------------------------------------------------------

class TKonturList;

class IKonturVisitor : public virtual IInterface
{
public:
    virtual void VisitKontur(TKontur *Kontur) = 0;
};

class IKonturListVisitor : public virtual IInterface
{
public:
    virtual void VisitKonturList(TKonturList *List) = 0;
};

class TKontur : public TRefList
{
public:
    TKontur();
    ~TKontur() override;
    // An empty contour with NoSort and NoClosed: a plain chain in the order of adding.
    static std::unique_ptr<TKontur> CreateSimple();

    std::unique_ptr<TRefList> NewInstance() const override;
    void Clear() override;
    void Reverse() override;
    void Accept(IInterface *Visitor) override;
    // A deep copy with every contour field; null clears the contour.
    void Assign(const TKontur *Source);
    using TRefList::Assign;

    // --- Fields ---
    int Side() const { return FSide; }
    void SetSide(int V) { FSide = V; }
    bool Changed() const { return FChanged; }
    void SetChanged(bool V) { FChanged = V; }
    bool UseBogen() const { return FUseBogen; }
    void SetUseBogen(bool V) { FUseBogen = V; }
    Extended Eps() const { return FEps; }
    void SetEps(Extended V) { FEps = V; }
    bool Sortiert() const { return FSortiert; }
    bool NoClosed() const { return FNoClosed; }
    void SetNoClosed(bool V) { FNoClosed = V; }
    bool NoSort() const { return FNoSort; }
    void SetNoSort(bool V) { FNoSort = V; }
    bool Closed() const { return FClosed; }
    bool Clockwise() const { return FClockwise; }
    const TVektor &Ref() const { return FRef; }
    void SetRef(const TVektor &V) { FRef = V; }
    Extended Rot() const { return FRot; }
    // Turns the contour about Ref by the difference when it exceeds Eps.
    void SetRot(Extended V);
    const TVektor &PStart() const { return FPStart; }
    const TVektor &PEnd() const { return FPEnd; }
    void SetPEnd(const TVektor &V) { FPEnd = V; }
    const TVektor &Min() const { return FMin; }
    const TVektor &Max() const { return FMax; }
    Extended Flaeche() const { return FFlaeche; }
    Extended Laenge() const { return FLaenge; }
    Extended Offset() const { return FOffset; }
    void SetOffset(Extended V) { FOffset = V; }

    TElement *Head() const { return static_cast<TElement *>(TRefList::Head()); }
    TElement *Tail() const { return static_cast<TElement *>(TRefList::Tail()); }

    // --- Building ---
    // Takes ownership; keeps the chain while elements touch one of its ends.
    void AddElement(std::unique_ptr<TElement> P);
    bool Match(const TVektor &P1, const TVektor &P2) const;
    void InsertAtStart(std::unique_ptr<TElement> P);
    void InsertAtEnd(std::unique_ptr<TElement> P);
    void AddGerade(const TVektor &StartPunkt, const TVektor &EndPunkt);
    void AddGerade(const TVektor &EndPunkt);
    void AddBogen(const TVektor &Startpunkt, const TVektor &Center, Extended Winkel);
    void AddBogen(const TVektor &Center, Extended Winkel);
    void AddBogen(const TVektor &Center, Extended Radius, Extended A, Extended Winkel);
    // The arc from PEnd to Endpunkt with sweep Winkel; nothing when it has no centre.
    void AddBogen(Extended Winkel, const TVektor &Endpunkt);
    // Moves (or, with DoCopy, copies) the elements of K to this contour by AddElement.
    virtual void AppendKontur(TKontur *K, bool DoCopy);

    // --- Sorting and measures ---
    // Chains the elements; with Target, loops that remain are split off into new
    // contours added to Target.
    void Sortiere(TKonturList *Target);
    void GetTopology();
    void ClearZeroLength();
    void GetMinMax();
    void GetFlaeche();
    Extended GetDistance(const TVektor &P) const;
    // 1 inside, -1 outside, 0 on the contour, empty or open.
    int GetPointRef(const TVektor &PRef);
    TElement *PickElement(const TVektor &PRef) const;
    // 0, or -2 empty, -3 not sorted, -4 not closed, -5 no element starts at SP.
    int SetStartPoint(const TVektor &SP);
    // The start points into Points: their number, or minus the number written when
    // Points is too short.
    virtual int GetPolygon(std::span<TVektor> Points) const;
    virtual void MoveDelta(const TVektor &Delta);
    void MoveDelta(Extended X, Extended Y, Extended Z);
    // Moves by the coordinate's vector; nothing for null.
    void MoveDelta(const ICoordinate *Coor);
    virtual void Rotate(const TVektor &Anchor, Extended Delta);
    void VisitElements(IVisitor *Visitor) { VisitNodes(Visitor, false); }

    // --- Offsets, correction, trimming, clipping ---
    void Parallele(Extended Delta, bool DoPairCheck);
    void ParalleleArr(
        int MaxCnt, std::span<const Extended> Delta, Extended Faktor, bool DoPairCheck);
    // Joins the end of P with the start of Q; P and Q name the elements to go on with.
    void Trimm(TElement *&P, TElement *&Q, bool SenseClock);
    void PairCheck();
    void Korrektur(Extended AOffset);
    void KorrekturPrim(Extended AOffset);
    bool ClipToWindow(const TFRect &Win);

protected:
    void LoadFields(QIODevice &S) override;
    void StoreFields(QIODevice &S) const override;
    void AssignFields(const TRefList &Source) override;

private:
    void JoinElements(bool SenseClock);
    // Length and box of the elements in one walk; with Area the signed sum of their
    // areas too (0 without), which it returns.
    Extended MeasureElements(bool Area);
    void RefreshEnds();
    void ClipEdge(int Edge, const TFRect &Win);

    int FSide = 0;
    bool FChanged = false;
    bool FUseBogen = false;
    Extended FEps = 0.01L;
    bool FSortiert = false;
    bool FNoClosed = false;
    bool FNoSort = false;
    bool FClosed = false;
    bool FClockwise = false;
    TVektor FRef;
    Extended FRot = 0;
    TVektor FPStart;
    TVektor FPEnd;
    TVektor FMin;
    TVektor FMax;
    Extended FFlaeche = 0;
    Extended FLaenge = 0;
    Extended FOffset = 0;
    // Scratch of PairCheck, kept for the next call (not part of the contour's value).
    std::unique_ptr<TPairCheckGrid> FPairCheckGrid;
};

// An owning list of contours.
class TKonturList
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // An index outside the list raises EListError.
    TKontur *Items(int Index) const;
    void Add(std::unique_ptr<TKontur> K) { FItems.push_back(std::move(K)); }
    void Clear() { FItems.clear(); }
    // New contours with the source's elements re-chained by AddElement and default
    // contour fields.
    void Assign(const TKonturList &Source);
    void AcceptVisitor(IInterface *Visitor);

private:
    std::vector<std::unique_ptr<TKontur>> FItems;
};

// Registers the contour classes for the contour stream (done once at start-up).
void RegisterKonturClasses();
