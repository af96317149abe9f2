#pragma once
// The 3D working plane: a list item whose children are machined in a tilted plane
// through the workpiece. The plane is placed by its position alone: each axis measured
// from the panel's minimum, centre or maximum, and the combination of reference types
// chooses the kind of plane (a corner cut, a plane parallel to a face at some depth, or
// a plane through the box along an axis). From it the plane derives its corners in the
// workpiece, its origin and angles, and the transformation of the children's plane
// coordinates into the workpiece; children see the box [0, width] x [0, height] x 0.

#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemVisitorAbstract.h"

#include "Geometry/EkGeometry.h"

#include <array>
#include <vector>

class TItemCustomPlane;

class IItemCustomPlaneVisitor : public virtual IInterface
{
public:
    virtual void VisitItemCustomPlane(TItemCustomPlane *Item) = 0;
};

class TItemCustomPlane : public TItemBaseList, public virtual IStandalone
{
public:
    explicit TItemCustomPlane(TBaseObject *AParent = nullptr);
    ~TItemCustomPlane() override;

    static TItemClass Class();
    void Accept(IInterface *Visitor) override;

    virtual TVektor GetGeoOrigin() const = 0;
    // Radians.
    virtual Extended GetGeoRotation() const = 0;
    virtual Extended GetGeoSlope() const = 0;
    virtual Extended GetGeoTurn() const = 0;

    // About Z by the turn, about X by the slope, about Z by the rotation.
    TVektor Rotate(const TVektor &V) const;
    TVektor InvRotate(const TVektor &V) const;
    TVektor Transform(const TVektor &P) const { return GetGeoOrigin() + Rotate(P); }
    TVektor InversTransform(const TVektor &P) const { return InvRotate(P - GetGeoOrigin()); }
    TVektor AxisX() const { return Rotate(TVektor { 1, 0, 0 }); }
    TVektor AxisY() const { return Rotate(TVektor { 0, 1, 0 }); }
    TVektor AxisZ() const { return Rotate(TVektor { 0, 0, 1 }); }

    const TVektor &RectArr(int I) const { return FRectArr.at(size_t(I)); }
    std::array<TVektor, 4> RectAsArray() const { return FRectArr; }
    const TMatrix4e &Matrix() const { return FMatrix; }
    const TMatrix4e &InversMatrix() const { return FInversMatrix; }

    TVektor DoTransformation(const TVektor &P) override;
    TVektor DoInversTransformation(const TVektor &P) override;
    bool IsTiltedPlane() const override { return true; }
    void Recalc() { RecalcHook(); }
    // Plane to workpiece and back; answers whether the inversion succeeded.
    bool BuildMatrix();

protected:
    virtual void RecalcHook() { }

    std::array<TVektor, 4> FRectArr {};

private:
    TMatrix4e FMatrix {};
    TMatrix4e FInversMatrix {};
};

class TItem3dPlane : public TItemCustomPlane
{
public:
    explicit TItem3dPlane(TBaseObject *AParent = nullptr);
    ~TItem3dPlane() override;

    static TItemClass Class();
    TItemClass ItemClass() const override { return Class(); }
    void Accept(IInterface *Visitor) override;

    TVektor GetGeoOrigin() const override { return FGeoOrigin; }
    Extended GetGeoRotation() const override { return FGeoRotation; }
    Extended GetGeoSlope() const override { return FGeoSlope; }
    Extended GetGeoTurn() const override { return FGeoTurn; }

    // The corners (false: all three axes centred, no plane).
    bool ComputeCorners();
    // Corners, then origin, rotation and slope; false leaves them unchanged.
    bool ComputeGeometry();
    // The four corners, or the three points of a corner cut when no axis is centred.
    std::vector<TVektor> CalcArrayAbsolute();

    Extended GetMax(TBaseObject *Sender, int Axis) override;
    Extended GetMin(TBaseObject *Sender, int Axis) override;
    void ChildChanged(TBaseObject *Child) override;
    void TurnAround(int Code) override;

    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;

protected:
    void RecalcHook() override;

private:
    TVektor AxisPoint(int Axis);
    void SwitchRef(int Axis, int RefType);

    TVektor FGeoOrigin {};
    std::unique_ptr<TPointRef> FPRef;
    Extended FGeoRotation = 0;
    Extended FGeoSlope = 0;
    Extended FGeoTurn = 0;
    bool FComputing = false;
};

void RegisterOvItem3dPlaneTypes();
