#pragma once
// The milling arc and the four ways of entering it. An arc holds one exchangeable
// definition: start, end and radius (TArcDef0), centre, start and swept angle
// (TArcDef1), centre, radius and two direction angles (TArcDef2) or three points on
// the arc (TArcDef3). Whatever the definition, the arc answers the same transfer data
// (centre, start, end, radius, signed sweep, depths at both ends) in the item's frame;
// drawers, visitors and the NC generator build their arc from that. The editor converts
// an arc between definitions without changing its geometry (ConvertDeftype).
//
// The definitions compute in the frame of side 0: input points are mapped with the
// side's transform code and the results mapped back, so an arc on a side face keeps
// its sense as seen from outside that face.
//
// The start and end points of the contour element (P0, P1) are derived from the
// definition: PStart() and PEnd() refresh them on every read.

#include "ItemTypes/OvItemContourTypes.h"

#include <memory>

class TItemArc;

// The common part of a definition: the plane's axis vectors, the turning sense, the
// depths at start and end and the extra full turns of a helical path. Owned by its arc.
class TArcBase : public TChangingObject
{
public:
    explicit TArcBase(TBaseObject *AParent = nullptr);
    ~TArcBase() override;

    // The definition type (0 to 3) of the class.
    virtual int DefType() const = 0;
    // A new definition of type Type (0 to 3) under Parent; EBaseObjectsException for
    // any other type.
    static std::unique_ptr<TArcBase> Create(int Type, TBaseObject *Parent);

    const TVektor &Base1() const { return FBase1; }
    const TVektor &Base2() const { return FBase2; }
    bool Clock() const { return FClock; }
    void SetClock(bool Value);
    TPosRef &Tiefe0() const { return *FTiefe0; }
    TPosRef &Tiefe1() const { return *FTiefe1; }
    TExpInteger &Turns() const { return *FTurns; }
    virtual bool IsVollKreis() const { return false; }
    // The owning arc; EInvalidCast when the parent is no arc.
    TItemArc *ParentArc() const;
    int Side() const;

    // Builds this definition from Old (same parent arc), keeping the geometry. A full
    // circle cannot become a definition 0 ("Kreis nicht möglich").
    virtual void AdaptFrom(TArcBase &Old);
    // P in the item's frame becomes the end (start) point; the turning sense is kept.
    virtual void ChangeEnd(const TVektor &P) = 0;
    virtual void ChangeStart(const TVektor &P) = 0;
    // Give P the reference types that suit the centre, end or start of this definition
    // (keeping its position).
    virtual void GetBestCenter(TPointRef &P) = 0;
    virtual void GetBestEnd(TPointRef &P) = 0;
    virtual void GetBestStart(TPointRef &P) = 0;
    // Centre, start, end (item frame), radius, sweep (radians, negative clockwise) and
    // the depths at start and end.
    virtual void GetTransferData(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi,
        Extended &T0, Extended &T1);
    virtual void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section);
    virtual void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const;
    // Writes the current start (end) into P.
    virtual void SetPEnd(TPointRef &P);
    virtual void SetPStart(TPointRef &P);
    virtual void Swap();
    virtual void TurnAround(int Axis);

    // Changes the X and Y reference types of P keeping its position.
    void AdjustReftypeTo(TPointRef &P, int RefX, int RefY);
    void AdjustReftypeToPoint(TPointRef &P, const TPointRef &Source);
    TVektor DoTransformation(const TVektor &P) const;
    TVektor GetRefPoint(TPointRef &PR) const;

    void GetStoreVersion(int &V) const override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;

protected:
    // The transform code of the arc's side, and points into and out of side 0's frame.
    int SideCode() const;
    TVektor ToSide0(const TVektor &P) const;
    TVektor FromSide0(const TVektor &P) const;
    // GetRefPoint mapped into side 0's frame.
    TVektor Side0Point(TPointRef &PR) const;
    // The transfer data in side 0's frame.
    void Side0Data(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi);
    // Old's transfer data in side 0's frame; a full circle's sweep widened to 2 pi.
    void Side0DataOf(
        TArcBase &Old, TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi) const;
    // The computation of the definition in side 0's frame.
    virtual void CalcSide0(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi) = 0;
    // The reference of a point that follows the end depth (the side's depth axis).
    TPosRef &DepthPos(TPointRef &P) const;
    // Copies the end depth into the depth references of the definition's points.
    virtual void DepthChanged() = 0;
    void ChildChanged(TBaseObject *Child) override;
    // The end depth into P's depth reference.
    void CopyDepthTo(TPointRef &P);

private:
    TVektor FBase1 { 1, 0, 0 };
    TVektor FBase2 { 0, 1, 0 };
    bool FClock = false;
    std::unique_ptr<TPosRef> FTiefe0;
    std::unique_ptr<TPosRef> FTiefe1;
    std::unique_ptr<TExpInteger> FTurns;
};

// Start, end and radius; Large selects the arc longer than a half circle.
class TArcDef0 : public TArcBase
{
public:
    explicit TArcDef0(TBaseObject *AParent = nullptr);
    ~TArcDef0() override;
    int DefType() const override { return 0; }

    TExpBoolean &Large() const { return *FLarge; }
    TPointRef &PEnd() const { return *FPEnd; }
    TPointRef &PStart() const { return *FPStart; }
    TExpDouble &Radius() const { return *FRadius; }

    void AdaptFrom(TArcBase &Old) override;
    void ChangeEnd(const TVektor &P) override;
    void ChangeStart(const TVektor &P) override;
    void GetBestCenter(TPointRef &P) override;
    void GetBestEnd(TPointRef &P) override;
    void GetBestStart(TPointRef &P) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void SetPEnd(TPointRef &P) override;
    void SetPStart(TPointRef &P) override;
    void Swap() override;
    void TurnAround(int Axis) override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;

protected:
    void CalcSide0(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi) override;
    void DepthChanged() override;

private:
    std::unique_ptr<TExpBoolean> FLarge;
    std::unique_ptr<TPointRef> FPEnd;
    std::unique_ptr<TPointRef> FPStart;
    std::unique_ptr<TExpDouble> FRadius;
};

// Centre, start and swept angle (degrees).
class TArcDef1 : public TArcBase
{
public:
    explicit TArcDef1(TBaseObject *AParent = nullptr);
    ~TArcDef1() override;
    int DefType() const override { return 1; }

    TExpDouble &Grad() const { return *FGrad; }
    TPointRef &PCenter() const { return *FPCenter; }
    TPointRef &PStart() const { return *FPStart; }
    // |Grad| of at least 359.9995 degrees.
    bool IsVollKreis() const override;

    void AdaptFrom(TArcBase &Old) override;
    void ChangeEnd(const TVektor &P) override;
    void ChangeStart(const TVektor &P) override;
    void GetBestCenter(TPointRef &P) override;
    void GetBestEnd(TPointRef &P) override;
    void GetBestStart(TPointRef &P) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void SetPStart(TPointRef &P) override;
    void Swap() override;
    void TurnAround(int Axis) override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;

protected:
    void CalcSide0(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi) override;
    void DepthChanged() override;

private:
    std::unique_ptr<TExpDouble> FGrad;
    std::unique_ptr<TPointRef> FPCenter;
    std::unique_ptr<TPointRef> FPStart;
};

// Centre, radius, start and end angle (degrees); each angle is also kept as a
// plane-tagged direction vector, which is what the geometry uses.
class TArcDef2 : public TArcBase
{
public:
    explicit TArcDef2(TBaseObject *AParent = nullptr);
    ~TArcDef2() override;
    int DefType() const override { return 2; }
    // The angles lie a whole turn apart (within half a thousandth of a degree).
    bool IsVollKreis() const override;

    TExpDouble &Grad0() const { return *FGrad0; }
    const TVektor &Grad0V() const { return FGrad0V; }
    void SetGrad0V(const TVektor &V);
    TExpDouble &Grad1() const { return *FGrad1; }
    const TVektor &Grad1V() const { return FGrad1V; }
    void SetGrad1V(const TVektor &V);
    TPointRef &PCenter() const { return *FPCenter; }
    TExpDouble &Radius() const { return *FRadius; }

    void AdaptFrom(TArcBase &Old) override;
    void ChangeEnd(const TVektor &P) override;
    void ChangeStart(const TVektor &P) override;
    void GetBestCenter(TPointRef &P) override;
    void GetBestEnd(TPointRef &P) override;
    void GetBestStart(TPointRef &P) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void Swap() override;
    void TurnAround(int Axis) override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;

    // The direction vectors from the angles (files that did not store them).
    void VectorsFromAngles();

protected:
    void CalcSide0(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi) override;
    void DepthChanged() override;
    void ChildChanged(TBaseObject *Child) override;

private:
    // The angle of a direction vector in side 0's frame, radians.
    Extended Side0Angle(const TVektor &V) const;

    std::unique_ptr<TExpDouble> FGrad0;
    TVektor FGrad0V;
    std::unique_ptr<TExpDouble> FGrad1;
    TVektor FGrad1V;
    std::unique_ptr<TPointRef> FPCenter;
    std::unique_ptr<TExpDouble> FRadius;
};

// Start, a point on the arc and end.
class TArcDef3 : public TArcBase
{
public:
    explicit TArcDef3(TBaseObject *AParent = nullptr);
    ~TArcDef3() override;
    int DefType() const override { return 3; }

    TPointRef &PEnd() const { return *FPEnd; }
    TPointRef &PMid() const { return *FPMid; }
    TPointRef &PStart() const { return *FPStart; }

    void AdaptFrom(TArcBase &Old) override;
    void ChangeEnd(const TVektor &P) override;
    void ChangeStart(const TVektor &P) override;
    void GetBestCenter(TPointRef &P) override;
    void GetBestEnd(TPointRef &P) override;
    void GetBestStart(TPointRef &P) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;
    void SetPEnd(TPointRef &P) override;
    void SetPStart(TPointRef &P) override;
    void Swap() override;
    void TurnAround(int Axis) override;
    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;

protected:
    void CalcSide0(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi) override;
    void DepthChanged() override;

private:
    // After an end moved: when the sweep's sign changed, the middle point goes to the
    // complementary arc so that the arc keeps its sense.
    void KeepSense(Extended PhiBefore);

    std::unique_ptr<TPointRef> FPEnd;
    std::unique_ptr<TPointRef> FPMid;
    std::unique_ptr<TPointRef> FPStart;
};

// The milling arc (type id 12).
class TItemArc : public TItemKonturArc
{
public:
    explicit TItemArc(TBaseObject *AParent = nullptr);
    ~TItemArc() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TArcBase &ArcDef() const { return *FArcDef; }
    // Each switches the arc to that definition first.
    TArcDef0 &ArcDef0();
    TArcDef1 &ArcDef1();
    TArcDef2 &ArcDef2();
    TArcDef3 &ArcDef3();
    int DefType() const { return FDefType; }
    // Converts the arc (nothing while it is a full circle), then signals a change;
    // EBaseObjectsException for a type outside 0 to 3.
    void SetDefType(int Value);
    void ConvertDeftype(int NewType);
    bool IsVollKreis() const { return FArcDef->IsVollKreis(); }

    // Switch to the definition and set its values (points in the item's frame).
    void SetData0(const TVektor &A, const TVektor &C, bool AClock, bool ALarge, Extended ARadius);
    void SetData1(const TVektor &A, const TVektor &C, bool AClock, Extended AGrad);
    void SetData2(
        const TVektor &A, bool AClock, Extended AGrad1, Extended AGrad0, Extended ARadius);
    void SetData3(const TVektor &A, const TVektor &C, const TVektor &D);

    // The position of DepthPos on the side's depth axis relative to the item's origin.
    Extended GetDepth(TPosRef &DepthPos);
    void GetTransferData(TVektor &PM, TVektor &P0, TVektor &P1, Extended &R, Extended &Phi,
        Extended &T0, Extended &T1) override;
    // The current start (end) written into P0 (P1).
    TPointRef &PStart() override;
    TPointRef &PEnd() override;

    std::unique_ptr<TElement> KonturElement() override;
    void ChangeStart(const TVektor &P) override;
    void ChangeEnd(const TVektor &P) override;
    bool MakeParallel(Extended D) override;
    QString GetDefaultCaption() const override;
    void GetNeededVersion(int &V) const override;
    void Swap() override;
    void TurnAround(int Code) override;

    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadData(TStreamer &Streamer, int Ver) override;
    void LoadFromIniPrim(const TCustomIniFile &Ini, const QString &Section) override;
    void SaveToIniPrim(TCustomIniFile &Ini, const QString &Section) const override;

private:
    // Replaces the definition by a fresh one of Type (no conversion; for loading).
    void ReplaceDef(int Type);
    // The setter, then a fresh definition when the setter kept another type.
    void LoadDefType(int Type);
    // P0 and P1 from the definition.
    void RefreshPoints() const;

    std::unique_ptr<TArcBase> FArcDef;
    int FDefType = 0;
};

void RegisterOvItemContourArc();
