#pragma once
// The geometric element of NC generation: two end points on a workpiece side, a depth
// at each end (positive into the workpiece) with the points moved by it, and the
// transformation of the working plane the element lies in.

#include "Geometry/EkRefLists.h"
#include "Geometry/EkVectorTypes.h"

class TGeoElement;

class IVisitGeoElement : public virtual IInterface
{
public:
    virtual void VisitGeoElement(TGeoElement *Obj) = 0;
};

class TGeoElement : public TRefNode
{
public:
    TGeoElement();
    // Side, points and depths; the depth points follow and the old points are saved.
    void Init(int ASide, const TVektor &A, const TVektor &B, Extended Z0, Extended Z1);

    std::unique_ptr<TRefNode> NewInstance() const override;
    // Copies every field of a geometric element.
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TGeoElement"); }
    void Accept(IInterface *Visitor) override;
    // Swaps the two ends.
    void Reverse() override;

    virtual void SaveOldPoints();
    virtual void AddDepth(Extended Delta);
    // El is given and belongs to the same work piece.
    virtual bool IsWPValid(const TGeoElement *El) const;
    // Moves along axis 1 X, 2 Y, 3 Z.
    virtual void MoveAxis(int AAxis, Extended Delta);
    virtual void MoveDelta(const TVektor &Delta);

    // P turned about X by the slope, about Z by the rotation, moved by the origin.
    TVektor Transform(const TVektor &P) const;
    bool IsRotated() const;
    bool IsSloped() const;

    const TVektor &P0() const { return FP0; }
    void SetP0(const TVektor &Value) { FP0 = Value; }
    const TVektor &P1() const { return FP1; }
    void SetP1(const TVektor &Value) { FP1 = Value; }
    const TVektor &DP0() const { return FDP0; }
    const TVektor &DP1() const { return FDP1; }
    const TVektor &OldP0() const { return FOldP0; }
    void SetOldP0(const TVektor &Value) { FOldP0 = Value; }
    const TVektor &OldP1() const { return FOldP1; }
    void SetOldP1(const TVektor &Value) { FOldP1 = Value; }
    TVektor TnP0() const;
    TVektor TnP1() const;
    TVektor TnOldP0() const;
    TVektor TnOldP1() const;
    const TVektor &TransOrigin() const { return FTransOrigin; }
    void SetTransOrigin(const TVektor &Value) { FTransOrigin = Value; }
    // Radians.
    Extended TransRotation() const { return FTransRotation; }
    void SetTransRotation(Extended Value) { FTransRotation = Value; }
    Extended TransSlope() const { return FTransSlope; }
    void SetTransSlope(Extended Value) { FTransSlope = Value; }
    Extended Tiefe0() const { return FTiefe0; }
    void SetTiefe0(Extended Value);
    Extended Tiefe1() const { return FTiefe1; }
    void SetTiefe1(Extended Value);
    int WPDataId() const { return FWPDataId; }
    void SetWPDataId(int Value) { FWPDataId = Value; }
    int Axis() const { return FAxis; }
    int Side() const { return FSide; }
    void SetSide(int Value);
    int DeltaCount() const { return FDeltaCount; }
    void SetDeltaCount(int Value) { FDeltaCount = Value; }
    Extended DeltaTiefe() const { return FDeltaTiefe; }
    void SetDeltaTiefe(Extended Value) { FDeltaTiefe = Value; }
    const TVektor &ECS() const { return FECS; }
    void SetECS(const TVektor &Value) { FECS = Value; }
    int LfdNr() const { return FLfdNr; }
    void SetLfdNr(int Value) { FLfdNr = Value; }
    // The document item the element was made from (0: none); a generation names it when
    // the element is not machined.
    int ItemId() const { return FItemId; }
    void SetItemId(int Value) { FItemId = Value; }
    Extended StartTiefe() const { return FStartTiefe; }
    void SetStartTiefe(Extended Value) { FStartTiefe = Value; }

protected:
    // Depth points from the end points and depths.
    void CalcDepthPoints();

    TVektor FDP0;
    TVektor FDP1;
    TVektor FTransOrigin;
    Extended FTransRotation = 0;
    Extended FTransSlope = 0;
    Extended FTiefe0 = 0;
    Extended FTiefe1 = 0;
    int FWPDataId = -1;
    int FAxis = 0;
    int FDeltaCount = 0;
    Extended FDeltaTiefe = 0;
    TVektor FECS { 0, 0, 1 };
    int FLfdNr = 0;
    int FItemId = 0;
    TVektor FOldP0;
    TVektor FOldP1;
    TVektor FP0;
    TVektor FP1;
    int FSide = 0;
    Extended FStartTiefe = 0;
};
