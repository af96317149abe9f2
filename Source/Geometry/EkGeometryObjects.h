#pragma once
// Geometry objects: observable persistents placed relative to a parent geometry
// object by a position, a rotation about Z and a slope (degrees), with three local
// axes and the local, absolute and inverse absolute matrices that follow from the
// chain of parents. The machine configuration builds its tables, units, spindles,
// aggregates and tools on them.
//
// Observable coordinates (TEkCoordinate) carry the position and the axes. A change
// of any of them reaches the owning geometry object (IGeometryChanged), which keeps
// the other parts consistent and signals its own change in turn.
//
// Ownership: geometry objects are owned persistents, not reference counted. A child
// holds its parent as a raw pointer and registers for deletion notices at parents
// that offer INotifierList; such a parent tells its children (INotifyDeletion) before
// it goes away, and they become roots. A child deregisters itself when it dies.

#include "Common/EkBaseTypes.h"
#include "Geometry/EkGeometry.h"

#include <QObject>
#include <memory>

// --- Interfaces -----------------------------------------------------------------------

// A point or direction that notifies its owner when it changes. X, Y, Z, W and
// Length are 64-bit floats at the interface.
class ICoordinate : public virtual IInterface
{
public:
    virtual TVector4e AsVector() const = 0;
    virtual TVektor AsVektor() const = 0;
    virtual double W() const = 0;
    virtual double X() const = 0;
    virtual double Y() const = 0;
    virtual double Z() const = 0;
    // X, Y and Z through their setters within one bracket; W is never changed.
    virtual void SetAsVector(const TVector4e &Value) = 0;
    virtual void SetAsVektor(const TVektor &Value) = 0;
    virtual void SetX(double Value) = 0;
    virtual void SetY(double Value) = 0;
    virtual void SetZ(double Value) = 0;
    virtual double Length() const = 0;
};

// An object placed relative to its parent. Axes and positions are handed out as the
// object's own coordinates: changing them changes the object.
class IGeoObject : public virtual IInterface
{
public:
    virtual ICoordinate *GetLocalAxisZ() = 0;
    virtual ICoordinate *Position() = 0;
    virtual void SetPosition(ICoordinate *Value) = 0;
    virtual ICoordinate *GetLocalAxisY() = 0;
    virtual ICoordinate *GetLocalAxisX() = 0;
    virtual TMatrix4e AbsoluteMatrix() const = 0;
    virtual IGeoObject *GetParent() const = 0;
    virtual void SetParent(IGeoObject *Value) = 0;
    virtual TMatrix4e LocalMatrix() const = 0;
    virtual TMatrix4e InvAbsoluteMatrix() const = 0;
    virtual double Rotation() const = 0;
    virtual double Slope() const = 0;
    virtual void SetRotation(double Value) = 0;
    virtual void SetSlope(double Value) = 0;
    virtual double OffsetX() const = 0;
    virtual void SetOffsetX(double Value) = 0;
    virtual double OffsetY() const = 0;
    virtual void SetOffsetY(double Value) = 0;
    virtual double OffsetZ() const = 0;
    virtual void SetOffsetZ(double Value) = 0;
    virtual ICoordinate *AbsolutePosition() = 0;
    virtual void SetAbsolutePosition(ICoordinate *Value) = 0;
    virtual double AbsoluteSlope() const = 0;
    virtual double AbsoluteRotation() const = 0;
};

// Told by an owned geometry part that it has changed.
class IGeometryChanged : public virtual IInterface
{
public:
    virtual void GeometryChanged(IInterface *Sender) = 0;
};

// --- Classes ----------------------------------------------------------------------------

// A changing persistent that, after its change hook, tells an owner that supports
// IGeometryChanged.
class TEkGeoChanging : public TEkChangingPersistent
{
public:
    using TEkChangingPersistent::TEkChangingPersistent;

protected:
    void DoChanged() override;
};

class TEkCoordinate : public QObject, public TEkGeoChanging, public virtual ICoordinate
{
    Q_OBJECT
    Q_PROPERTY(double X READ X WRITE SetX)
    Q_PROPERTY(double Y READ Y WRITE SetY)
    Q_PROPERTY(double Z READ Z WRITE SetZ)

public:
    explicit TEkCoordinate(IInterface *AOwner = nullptr);

    TVector4e AsVector() const override { return FVector; }
    TVektor AsVektor() const override { return ToVektor(FVector); }
    double W() const override { return double(FVector[3]); }
    double X() const override { return double(FVector[0]); }
    double Y() const override { return double(FVector[1]); }
    double Z() const override { return double(FVector[2]); }
    void SetAsVector(const TVector4e &Value) override;
    void SetAsVektor(const TVektor &Value) override;
    // Each setter stores and signals Change only when the value differs.
    void SetX(double Value) override;
    void SetY(double Value) override;
    void SetZ(double Value) override;
    double Length() const override;

    // X, Y and Z copied at full precision without any notification; W unchanged.
    void SetDirectVector(const TVector4e &Value);
    // From an ICoordinate: AsVector := its AsVector. Other sources cannot be assigned.
    void Assign(IInterface *Source);
    // X, Y, Z divided by their length, W = 0, snapped; Change only when it differs.
    void Normalize();

protected:
    TVector4e FVector = NullVector4e;

private:
    void SetKomponente(int Index, double Value);
};

// A direction: W = 0.
class TEkCoordinateVector : public TEkCoordinate
{
    Q_OBJECT

public:
    explicit TEkCoordinateVector(IInterface *AOwner = nullptr);
};

// A point: W = 1.
class TEkCoordinatePoint : public TEkCoordinate
{
    Q_OBJECT

public:
    explicit TEkCoordinatePoint(IInterface *AOwner = nullptr);
};

class TEkGeoObject : public QObject,
                     public TEkGeoChanging,
                     public virtual INotifyDeletion,
                     public virtual IGeometryChanged,
                     public virtual IGeoObject
{
    Q_OBJECT
    Q_PROPERTY(double Rotation READ Rotation WRITE SetRotation)
    Q_PROPERTY(double Slope READ Slope WRITE SetSlope)
    Q_PROPERTY(double OffsetX READ OffsetX WRITE SetOffsetX)
    Q_PROPERTY(double OffsetY READ OffsetY WRITE SetOffsetY)
    Q_PROPERTY(double OffsetZ READ OffsetZ WRITE SetOffsetZ)

public:
    explicit TEkGeoObject(IInterface *AOwner = nullptr);
    // Deregisters from the parent's notifier list and frees the coordinates.
    ~TEkGeoObject() override;

    ICoordinate *Position() override { return FPosition.get(); }
    void SetPosition(ICoordinate *Value) override;
    ICoordinate *GetLocalAxisX() override { return FLocalAxisX.get(); }
    ICoordinate *GetLocalAxisY() override { return FLocalAxisY.get(); }
    ICoordinate *GetLocalAxisZ() override { return FLocalAxisZ.get(); }

    IGeoObject *GetParent() const override { return FParent; }
    // Moves the deletion registration to the new parent and signals Change; nothing
    // for the present parent. A parent chain that would reach this object again is a
    // broken contract.
    void SetParent(IGeoObject *Value) override;

    // Degrees in [-360, 360]; writing recomputes the axes.
    double Rotation() const override { return FRotation; }
    void SetRotation(double Value) override;
    // Degrees in [-90, 90]: a larger tilt becomes the smaller one with the rotation
    // turned by 180.
    double Slope() const override { return FSlope; }
    void SetSlope(double Value) override;

    double OffsetX() const override { return FPosition->X(); }
    void SetOffsetX(double Value) override { FPosition->SetX(Value); }
    double OffsetY() const override { return FPosition->Y(); }
    void SetOffsetY(double Value) override { FPosition->SetY(Value); }
    double OffsetZ() const override { return FPosition->Z(); }
    void SetOffsetZ(double Value) override { FPosition->SetZ(Value); }

    // Recomputed at every read from the axes, the position and the parents.
    TMatrix4e LocalMatrix() const override;
    TMatrix4e AbsoluteMatrix() const override;
    TMatrix4e InvAbsoluteMatrix() const override;
    ICoordinate *AbsolutePosition() override;
    // Moves Position so that the object lies at Value in absolute coordinates.
    void SetAbsolutePosition(ICoordinate *Value) override;
    double AbsoluteSlope() const override;
    double AbsoluteRotation() const override;

    // From an IGeoObject, in one bracket: position, axes, rotation and slope (not the
    // parent). Other sources cannot be assigned.
    void Assign(IInterface *Source);

    // The parent is being deleted: the object becomes a root.
    void Deleted(IInterface *Sender) override;
    // Called by the owned coordinates when they change.
    void GeometryChanged(IInterface *Sender) override;

private:
    void UpdateAxes();
    void RebuildAxes(TEkCoordinate *Leading);

    IGeoObject *FParent = nullptr;
    std::unique_ptr<TEkCoordinatePoint> FPosition;
    std::unique_ptr<TEkCoordinatePoint> FAbsolutePosition;
    std::unique_ptr<TEkCoordinateVector> FLocalAxisX;
    std::unique_ptr<TEkCoordinateVector> FLocalAxisY;
    std::unique_ptr<TEkCoordinateVector> FLocalAxisZ;
    double FRotation = 0;
    double FSlope = 0;
};
