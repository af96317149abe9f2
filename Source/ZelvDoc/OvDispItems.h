#pragma once
// The 2D display primitives of a workpiece and the list that keeps them. An item drawer
// turns document items into primitives; the list draws them in order onto a 2D world
// surface and carries the selection, error and disabled state of the items they stand
// for, so that a change of state recolours the picture without rebuilding it.
//
// Every primitive draws the workpiece in the fixed oblique view: (x, y, z) is drawn at
// (x + z/2, y - z/2); points are projected when a primitive is built.
//
// A primitive holds its item by id, never by reference: a primitive whose item was
// deleted simply finds no item. The list keeps an index from item id to the item's
// primitives, so removing or recolouring one item's primitives does not scan the list.

#include "Common/EkColors.h"
#include "Geometry/EkKonturTypes.h"
#include "Geometry/EkRealworldKontur.h"
#include "Geometry/EkVectorTypes.h"

#include <QString>

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class TElement;
class TItemBase;
class TRealWorld;

// (x + z/2, y - z/2, 0).
TVektor ObliqueProjection(const TVektor &P);

class TDispItem
{
public:
    TDispItem(int ASide, TColor AColor, TColor AFillColor);
    virtual ~TDispItem();
    TDispItem(const TDispItem &) = delete;
    TDispItem &operator=(const TDispItem &) = delete;

    TColor Color() const { return FColor; }
    void SetColor(TColor V) { FColor = V; }
    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor V) { FFillColor = V; }
    int Kennung() const { return FKennung; }
    void SetKennung(int V) { FKennung = V; }
    int Side() const { return FSide; }
    quint32 ParentItemId() const { return FParentItemId; }
    // Null when the id no longer resolves.
    TItemBase *ParentItem() const;
    void SetParentItem(TItemBase *Item);

    // FError when set, else the item's error of this primitive's sub-element.
    int Error() const;
    bool Selected() const;
    // The item is disabled, or not visible on its own selected layer.
    bool Disabled() const;

    // Errors > Selected > Disabled > AColor (-1: black).
    virtual TColor GetStateColor(TColor AColor) const;
    virtual bool GetHasError() const { return FHasError; }
    bool IsForItem(const TItemBase *Item) const;
    // Clear for a negative fill; else the state colour when a filled item is highlighted,
    // else the fill colour.
    virtual void SetFillBrush(TRealWorld &W, TColor StateColor) const;
    virtual void SetError(int V) { FError = V; }
    virtual void SetHasError(bool V) { FHasError = V; }
    virtual void SetSelected(bool V) { FSelected = V; }
    virtual void Draw(TRealWorld &W);
    virtual void Print(TRealWorld &W) { Draw(W); }
    const TVektor &LastPick() const { return FLastPick; }

protected:
    // Working points of the editor's snapping; the circles give FLastPoint as both ends.
    TVektor FLastPick {};
    TVektor FLastPoint {};

private:
    TColor FColor;
    int FError = 0;
    TColor FFillColor;
    bool FHasError = false;
    int FKennung = 0;
    quint32 FParentItemId = 0;
    bool FSelected = false;
    int FSide;
};

// The workpiece origin: a 5-pixel circle with its upper-left and lower-right quarters
// filled and a cross through it; black on the top face, grey on the others.
class TDispOrigin : public TDispItem
{
public:
    TDispOrigin(int ASide, const TVektor &P);
    void Draw(TRealWorld &W) override;

private:
    TVektor FP;
};

// A 5 by 5 pixel square on a point, in the panel frame colour.
class TDispMarker : public TDispItem
{
public:
    TDispMarker(int ASide, const TVektor &P);
    const TVektor &Point() const { return FP; }
    void Draw(TRealWorld &W) override;

protected:
    TVektor FP;
};

// A pick point of one sub-element: the marker square in the selection colour, shown only
// while selected.
class TDispPick : public TDispMarker
{
public:
    TDispPick(int ASide, const TVektor &P, int AKennung);
    void Draw(TRealWorld &W) override;
};

// An open polyline through Ref + each point (projected); dashed for a negative width.
class TDispPolyline : public TDispItem
{
public:
    TDispPolyline(int ASide, const TVektor &Ref, const TVektorDynArray &Points, int AWide, TColor AColor);
    const TVektorDynArray &Points() const { return FArr; }
    // Negative: dashed.
    int Wide() const { return FWide; }
    void Draw(TRealWorld &W) override;

private:
    TVektorDynArray FArr;
    int FWide;
};

// A rectangle; dashed when it has no colour of its own, nothing when even its state
// gives none.
class TDispRect : public TDispItem
{
public:
    TDispRect(int ASide, const TVektor &P1, const TVektor &P2, TColor AColor, TColor AFillColor);
    const TFRect &Rect() const { return FR; }
    void Draw(TRealWorld &W) override;

protected:
    TFRect FR;
};

// A group's frame: drawn only while selected.
class TDispGruppe : public TDispRect
{
public:
    TDispGruppe(int ASide, const TVektor &P1, const TVektor &P2);
    void Draw(TRealWorld &W) override;
};

// The panel: its top, and for a thickness its front and right faces in the oblique view.
class TDispPanel : public TDispRect
{
public:
    TDispPanel(Extended DX, Extended DY, Extended DZ);
    void Draw(TRealWorld &W) override;

private:
    Extended FDX;
    Extended FDY;
    Extended FDZ;
};

// A primitive the editor's snapping reads as a contour element (through the contour
// element interfaces its classes answer).
class TDispKonturElement : public TDispItem, public virtual IKonturElement
{
public:
    using TDispItem::TDispItem;
    virtual TVektor Pt1() const = 0;
    virtual TVektor Pt2() const = 0;
    void GetP0(TVektor &P) const override { P = Pt1(); }
    void GetP1(TVektor &P) const override { P = Pt2(); }
    // A new contour element equal to the primitive, owned by the caller; null when the
    // primitive has no such element.
    virtual std::unique_ptr<TElement> GetKonturElement() const = 0;
};

// A straight edge on the face (P1 -> P2) with its edge at depth (P3 -> P4).
class TDispLine : public TDispKonturElement, public virtual IKonturLine
{
public:
    TDispLine(int ASide, const TVektor &Start, const TVektor &End, const TVektor &DepthStart,
        const TVektor &DepthEnd, int AWide, TColor AColor);
    TVektor Pt1() const override { return FP1; }
    TVektor Pt2() const override { return FP2; }
    // Negative: dashed.
    int Wide() const { return FWide; }
    std::unique_ptr<TElement> GetKonturElement() const override;
    void Draw(TRealWorld &W) override;

private:
    TVektor FP1;
    TVektor FP2;
    TVektor FP3;
    TVektor FP4;
    int FWide;
};

// A circle on a face: on side 0 drawn as a circle, on the other faces as the ellipse
// its plane shows in the oblique view. Rotation and inclination are in degrees.
class TDispCir : public TDispKonturElement, public virtual IKonturCustomArc
{
public:
    TDispCir(int ASide, const TVektor &Centre, Extended Radius, Extended Rotation,
        Extended Inclination, TColor AColor, TColor AFillColor);
    const TVektor &Pm() const { return FPm; }
    Extended Radius() const { return FRadius; }
    // The unit vectors of the circle's plane and its axis (into the material).
    const TVektor &BaseA() const { return FBaseA; }
    const TVektor &BaseB() const { return FBaseB; }
    TVektor BaseC() const;
    void GetCenter(TVektor &P) const override { P = FPm; }
    Extended GetRadius() const override { return FRadius; }
    TVektor Pt1() const override { return FLastPoint; }
    TVektor Pt2() const override { return FLastPoint; }
    // The full circle about Pm starting at Pm + (Radius, 0, 0).
    std::unique_ptr<TElement> GetKonturElement() const override;
    void Draw(TRealWorld &W) override;

protected:
    // The semi-axes of the circle as the oblique view shows it (worked out when drawn).
    TVektor Fa() const;
    TVektor Fb() const;

    TVektor FBaseA;
    TVektor FBaseB;
    TVektor FPm;
    Extended FRadius;
};

// An arc on a face with its arc at depth: the base circle about the face centre with the
// radius of the face start; Sweep in radians, Turns whole turns added to it when drawn.
class TDispArc : public TDispCir, public virtual IKonturArc
{
public:
    TDispArc(int ASide, const TVektor &FaceCentre, const TVektor &FaceStart, const TVektor &DepthCentre,
        const TVektor &DepthStart, Extended Sweep, Extended Rotation, Extended Inclination, int Turns,
        int AWide, TColor AColor);
    Extended Phi() const { return FPhi; }
    Extended Phi1() const { return FPhi1; }
    Extended Phi2() const { return FPhi2; }
    Extended GetPhi() const override { return FPhi; }
    TVektor Pt1() const override { return FP1; }
    TVektor Pt2() const override { return FP2; }
    // The arc about Pm from Pt1 with the sweep Phi.
    std::unique_ptr<TElement> GetKonturElement() const override;
    void Draw(TRealWorld &W) override;

private:
    TVektor FP1;
    TVektor FP2;
    Extended FPhi;
    Extended FPhi1;
    Extended FPhi2;
    TVektor FQ1;
    TVektor FQ2;
    TVektor FQm;
    int FTurns;
    int FWide;
};

// An elliptic arc on a face (counter-clockwise from start to end) with its arc at depth.
class TDispEllArc : public TDispKonturElement, public virtual IKonturEllipticArc
{
public:
    TDispEllArc(int ASide, const TVektor &SemiAxisA, const TVektor &SemiAxisB, const TVektor &FaceCentre,
        const TVektor &FaceStart, const TVektor &FaceEnd, const TVektor &DepthCentre,
        const TVektor &DepthStart, const TVektor &DepthEnd, int AWide, TColor AColor);
    const TVektor &BaseX() const { return FBaseX; }
    const TVektor &BaseY() const { return FBaseY; }
    const TVektor &Pm() const { return FPm; }
    void GetCenter(TVektor &P) const override { P = FPm; }
    void GetBaseX(TVektor &V) const override { V = FBaseX; }
    void GetBaseY(TVektor &V) const override { V = FBaseY; }
    TVektor Pt1() const override { return FP1; }
    TVektor Pt2() const override { return FP2; }
    // None: an elliptic arc has no contour element.
    std::unique_ptr<TElement> GetKonturElement() const override;
    void Draw(TRealWorld &W) override;

private:
    TVektor FBaseX;
    TVektor FBaseY;
    TVektor FFa;
    TVektor FFb;
    TVektor FP1;
    TVektor FP2;
    TVektor FPm;
    TVektor FQ1;
    TVektor FQ2;
    TVektor FQm;
    int FWide;
};

// A bore: the circle at the face and at its depth with the silhouette lines between,
// and for horizontal bores on the end faces their side view in plan.
class TDispCylinder : public TDispCir, public virtual IKonturCircle
{
public:
    TDispCylinder(int ASide, const TVektor &Centre, Extended Depth, Extended Radius,
        Extended Rotation, Extended Inclination, TColor AColor, TColor AFillColor);
    bool ShowRect() const { return FShowRect; }
    void Draw(TRealWorld &W) override;

protected:
    void SetShowRect(bool V) { FShowRect = V; }

private:
    // The projections of P and of the rim points P + a, P - a, P + b, P - b.
    std::array<TVektor, 5> Rim(const TVektor &P) const;
    TVektor Bottom() const;
    // The outline of the side view: face and depth ends, widened by the radius.
    std::array<TVektor, 4> SideView() const;

    // The points are worked out when drawn: a document may hold tens of thousands.
    Extended FDepth;
    Extended FRotation;
    bool FShowRect = false;
};

// A drilling: the drilling colour, filled unless it goes through (then the background).
class TDispBohrung : public TDispCylinder
{
public:
    TDispBohrung(int ASide, const TVektor &Centre, Extended Depth, Extended Radius,
        Extended Rotation, Extended Inclination, TColor AColor, bool Filled);
};

// A circular pocket (or, without the pocket flag, the outline of a circular milling);
// filled with a diagonal cross hatch.
class TDispKT : public TDispCylinder
{
public:
    TDispKT(int ASide, const TVektor &Centre, Extended Depth, Extended Diameter, Extended Rotation,
        Extended Inclination, bool APocket, TColor AColor, TColor AFillColor);
    bool Pocket() const { return FPocket; }
    void SetFillBrush(TRealWorld &W, TColor StateColor) const override;

private:
    bool FPocket;
};

using TDispCorners = std::array<TVektor, 4>;

// A rectangular pocket: its four corners on the face (projected into FP) and at depth
// (FP1); the face filled with a diagonal cross hatch.
class TDispRT : public TDispItem
{
public:
    TDispRT(int ASide, const TDispCorners &Face, const TDispCorners &Depth, TColor AColor,
        TColor AFillColor);
    const TDispCorners &FaceCorners() const { return FP; }
    const TDispCorners &DepthCorners() const { return FP1; }
    void SetFillBrush(TRealWorld &W, TColor StateColor) const override;
    void Draw(TRealWorld &W) override;

private:
    TDispCorners FP;
    TDispCorners FP1;
};

class TDispKontur;
// Delivers the contour to draw (null: nothing); the contour stays the handler's.
using TGetKonturEvent = std::function<void(TDispKontur &Sender, TKontur *&AKontur)>;

// A contour the handler supplies at every draw, drawn in its elements' own colours and
// in the state colour while selected.
class TDispKontur : public TDispItem
{
public:
    TDispKontur(int ASide, TGetKonturEvent AOnGetKontur);
    void SetOnGetKontur(TGetKonturEvent V) { FOnGetKontur = std::move(V); }
    void Draw(TRealWorld &W) override;

private:
    TRealWorldKonturDrawer FDrawer;
    TGetKonturEvent FOnGetKontur;
};

// A text centred on its (projected) position: black on yellow, white on red while
// selected. Drawing stores the world corners of the text box (both the position for
// an empty text).
class TDispText : public TDispItem
{
public:
    TDispText(int ASide, const TVektor &Position, const QString &AValue);
    const TVektor &Position() const { return FRef; }
    const TVektor &Pos0() const { return FPos0; }
    const TVektor &Pos1() const { return FPos1; }
    virtual QString GetValue() const { return FValue; }
    virtual void SetValue(const QString &V) { FValue = V; }
    void Draw(TRealWorld &W) override;

private:
    TVektor FRef;
    TVektor FPos0;
    TVektor FPos1;
    QString FValue;
};

// The item's priority: " <priority> " before the stored text while it has an item.
class TDispPriority : public TDispText
{
public:
    TDispPriority(int ASide, const TVektor &Position);
    QString GetValue() const override;
};

class TDispList
{
public:
    TDispList();
    ~TDispList();
    TDispList(const TDispList &) = delete;
    TDispList &operator=(const TDispList &) = delete;

    // The primitive's item is set before it is added (it is indexed by it).
    TDispItem *Add(std::unique_ptr<TDispItem> Item);
    void Clear();
    // Removes and frees every primitive of Item (sub-elements included).
    void DeleteItem(const TItemBase *Item);
    void Draw(TRealWorld &W);
    int Count() const { return int(FList.size()); }
    // EListError outside 0..Count()-1.
    TDispItem *Items(int Index) const;
    // The primitives of the item with that id, in list order.
    std::vector<TDispItem *> ItemsOf(quint32 ItemId) const;
    void SelectAll(bool Flag);
    // Null: clears every selection; else the item's primitives take its Selected.
    void SelectItem(TItemBase *Item);
    void SetAllError(int V);
    void SetAllHasError(bool V);
    // Null: clears HasError everywhere; else flags the item's primitives whose
    // sub-element the item reports an error for.
    void NotifyItem(TItemBase *Item);

private:
    using TEntries = std::list<std::unique_ptr<TDispItem>>;
    TEntries FList;
    std::unordered_map<quint32, std::vector<TEntries::iterator>> FIndex;
};
