#pragma once
// Further contour elements. The polyline: a chain of straight segments through a point
// list in the item's frame (it carries the outlines of engraved text and dissolves into
// single lines); the cornice: a moulding profile of three tangent arcs over a chord; the
// elliptic arc: a quarter of an ellipse, which the contour kernel approximates by a
// polyline.

#include "ItemTypes/OvItemContourTypes.h"

#include <array>

class TItemPolyline : public TItemKonturElement, public virtual IItemGrouped
{
public:
    using TItemKonturElement::TItemKonturElement;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    int Count() const { return int(FArr.size()); }
    void SetCount(int V);
    int MaxIndex() const { return Count() - 1; }
    void SetMaxIndex(int V) { SetCount(V + 1); }
    // At least one point, the first equal to the last within 0.001 in the side's plane.
    bool Closed() const;
    // Without change notification.
    TVektor GetPunkt(int Index) const;
    void SetPunkt(int Index, const TVektor &Value);
    std::vector<TVektor> MakeTempArray() const { return FArr; }
    bool IsUngrouped() const { return FIsUngrouped; }

    // Null for a polyline without points.
    std::unique_ptr<TElement> KonturElement() override;
    QString GetDefaultCaption() const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    // The INI form carries the points too ("PointCount", "Point1" ... as "x y z"), so that
    // a polyline copied through the clipboard or a palette keeps its shape; a text without
    // "PointCount" leaves the points as they are.
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void TurnAround(int Code) override;

    bool CanUngroup() override { return MaxIndex() > 0; }
    void Ungroup(TItemBaseList *Target) override;
    bool RemoveAfterUngroup() override { return FIsUngrouped; }

private:
    std::vector<TVektor> FArr;
    bool FIsUngrouped = false;
};

// One arc of a cornice profile in the item's frame: centre, start, end, radius and the
// signed sweep (radians, positive counter-clockwise in the frame of the item's side).
struct TCorniceArc {
    TVektor Centre {};
    TVektor Start {};
    TVektor End {};
    Extended Radius = 0;
    Extended Sweep = 0;
};

// The three tangent arcs of a cornice from start to end and their depth below the side.
struct TCorniceProfile {
    std::array<TCorniceArc, 3> Arcs {};
    Extended Depth = 0;
};

// A moulding profile between start and end point: two outer arcs of radius Ratio1 * k
// and a middle arc of radius Ratio2 * k, tangent to each other, the middle one passing
// |Height| above the chord's midpoint (on the left of the chord for a positive Height).
// With Height, Ratio1 or Ratio2 zero it is a straight line.
class TItemCornice : public TItemKonturLine
{
public:
    explicit TItemCornice(TBaseObject *AParent = nullptr);
    ~TItemCornice() override;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TExpDouble &Height() const { return *FHeight; }
    TExpDouble &Ratio1() const { return *FRatio1; }
    TExpDouble &Ratio2() const { return *FRatio2; }

    // Height, Ratio1 and Ratio2 all non-zero.
    bool HasProfile() const;
    // The scale k of the radii for half the chord length L.
    Extended RadiusScale(Extended L) const;
    // The three arcs; false without a profile or when start and end coincide within
    // 0.001 in the side's plane.
    bool GetProfile(TCorniceProfile &Profile);

    TVektor HintPosition();
    bool MakeParallel(Extended D) override;
    QString GetDefaultCaption() const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void Swap() override;
    void TurnAround(int Code) override;

private:
    std::unique_ptr<TExpDouble> FHeight;
    std::unique_ptr<TExpDouble> FRatio1;
    std::unique_ptr<TExpDouble> FRatio2;
};

// A quarter of an ellipse about PCenter from the end of one semi-axis to the end of the
// other (semi-axis 1 first unless Clock). Base1 and Base2 are the semi-axis directions in
// the frame of the item's side, turned by Drehung degrees about the side's normal. Start
// and end are computed from these on every read.
class TItemEllipse : public TItemKonturElement
{
public:
    explicit TItemEllipse(TBaseObject *AParent = nullptr);
    ~TItemEllipse() override;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    const TVektor &Base1() const { return FBase1; }
    const TVektor &Base2() const { return FBase2; }
    bool Clock() const { return FClock; }
    void SetClock(bool V);
    TExpDouble &Drehung() const { return *FDrehung; }
    TPointRef &PCenter() const { return *FPCenter; }
    TExpDouble &Radius1() const { return *FRadius1; }
    TExpDouble &Radius2() const { return *FRadius2; }
    // The current start and end point, recomputed on every call.
    TPointRef &PStart() override;
    TPointRef &PEnd() override;
    // The approximation tolerance: "_SystemEllipsePrecision" in the item's expression
    // context, 0 when that is not a number.
    Extended Resolution();

    std::unique_ptr<TElement> KonturElement() override;
    TVektor HintPosition();
    // The start point moved along the ray from the centre by the tool offset R.
    TVektor GetKorrPunkt(const TVektor &V, Extended R) override;
    QString GetDefaultCaption() const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void Swap() override;
    void TurnAround(int Code) override;

private:
    // Semi-axis N (1 or 2) in the frame of the item's side, scaled and turned;
    // "ungültiger Parameter" for any other N.
    TVektor SemiAxis(int N) const;
    // Puts the end of semi-axis N into P, each axis in the reference type of the centre's.
    void CalcPoint(int N, TPointRef &P);

    TVektor FBase1 { 1, 0, 0 };
    TVektor FBase2 { 0, 1, 0 };
    bool FClock = false;
    std::unique_ptr<TExpDouble> FDrehung;
    std::unique_ptr<TPointRef> FPCenter;
    std::unique_ptr<TPointRef> FPEnd;
    std::unique_ptr<TPointRef> FPStart;
    std::unique_ptr<TExpDouble> FRadius1;
    std::unique_ptr<TExpDouble> FRadius2;
};

void RegisterOvItemContourExtended();
