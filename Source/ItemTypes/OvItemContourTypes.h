#pragma once
// The elements of a contour: the common base with start point, end point and feed, the
// bases of elements with a straight chord and of circular arcs, and the milling line.
// Each element hands out its geometry as a new element of the contour kernel
// (KonturElement; the caller owns it), which is what visitors and drawers use.

#include "Geometry/EkKonturen.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemVisitorAbstract.h"

#include <array>

class TItemKonturElement;
class TItemKonturLine;
class TItemKonturArc;

class IItemKonturElementVisitor : public virtual IInterface
{
public:
    virtual void VisitItemKonturElement(TItemKonturElement *Item) = 0;
};

class IItemKonturLineVisitor : public virtual IInterface
{
public:
    virtual void VisitItemKonturLine(TItemKonturLine *Item) = 0;
};

class IItemKonturArcVisitor : public virtual IInterface
{
public:
    virtual void VisitItemKonturArc(TItemKonturArc *Item) = 0;
};

class TItemKonturElement : public TItemBase, public virtual IItemSnapIn
{
public:
    explicit TItemKonturElement(TBaseObject *AParent = nullptr);
    ~TItemKonturElement() override;
    void Accept(IInterface *Visitor) override;

    TExpFeed &Feed() const { return *FFeed; }
    TPointRef &P0() const { return *FP0; }
    TPointRef &P1() const { return *FP1; }
    // The item's start and end: P0 and P1 here; elements whose points are computed
    // refresh them first.
    virtual TPointRef &PStart() { return *FP0; }
    virtual TPointRef &PEnd() { return *FP1; }

    // The geometry in the item's frame; null in this class.
    virtual std::unique_ptr<TElement> KonturElement();
    // P in the workpiece frame becomes the start (end) point.
    virtual void ChangeStart(const TVektor &P);
    virtual void ChangeEnd(const TVektor &P);
    // The element's distance from APos; -1 without geometry.
    Extended DistanceFrom(const TVektor &APos);
    virtual std::vector<TVektor> GetSnapPoints();
    // Of the snap points the one nearest to APos in XY.
    TVektor SnapPoint(const TVektor &APos);
    virtual bool MakeParallel(Extended D);
    // Appends the element to Kon (which owns it) on side 0 when the parent item's
    // UseZLaser is set; nothing without parent item.
    virtual void DrawKontur(TKontur &Kon);
    // The point on the element offset by the signed distance R that corresponds to V
    // (where the tool centre runs); V when there is no geometry or no offset.
    virtual TVektor GetKorrPunkt(const TVektor &V, Extended R);

    // IItemSnapIn: snapping of a dragged item onto this element.
    bool SnapIn(
        TItemBase *Dragged, const TVektor &Pos, TVektor &SnapPos, Extended &Distance) override;
    void DoSnapIn(TItemBase *Dragged, const TVektor &Pos) override;

    QString GetInfoPriority() const override { return QString(); }
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void Swap() override;
    void TurnAround(int Code) override;

private:
    std::unique_ptr<TExpFeed> FFeed;
    std::unique_ptr<TPointRef> FP0;
    std::unique_ptr<TPointRef> FP1;
};

class TItemKonturLine : public TItemKonturElement
{
public:
    explicit TItemKonturLine(TBaseObject *AParent = nullptr);
    void Accept(IInterface *Visitor) override;

    // The chord from the start to the end point.
    std::unique_ptr<TElement> KonturElement() override;
    TVektor HintPosition();
    std::vector<TVektor> GetSnapPoints() override;
    void GetLocalVarValue(int Id, QVariant &Value) override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;

private:
    std::array<int, 6> FLocalVarId {};
};

class TItemKonturArc : public TItemKonturElement
{
public:
    using TItemKonturElement::TItemKonturElement;
    void Accept(IInterface *Visitor) override;
    // The middle of the arc in the workpiece frame.
    TVektor HintPosition();
    // Centre, start, end (item frame), radius, sweep (radians, negative clockwise) and the
    // depths at start and end.
    virtual void GetTransferData(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi,
        Extended &T0, Extended &T1)
        = 0;
};

class TItemLine : public TItemKonturLine
{
public:
    using TItemKonturLine::TItemKonturLine;
    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;
    QString GetDefaultCaption() const override;
    bool MakeParallel(Extended D) override;
    void ReadData(TStreamer &Streamer, int Ver) override;
};

void RegisterOvItemContourTypes();
