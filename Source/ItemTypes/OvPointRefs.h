#pragma once
// The point and vector parameters of the items: a point of three position references
// measured against the owner's extent, and a vector of three doubles. They belong to the
// parameter family of Common/OvBaseObjects.h and need the geometry kernel's vector.

#include "Common/OvBaseObjects.h"
#include "Geometry/EkVectorTypes.h"

#include <array>

struct TPointRefOld {
    TPosRefOld X, Y, Z;
};

class TPointRef : public TChangingObject
{
public:
    explicit TPointRef(TBaseObject *AParent = nullptr);
    ~TPointRef() override;

    // I in 1..3; ERangeError ("Index ausserhalb Bereich") otherwise.
    TPosRef &Pos(int I) const;
    // Assigns P into the owned reference.
    void SetPos(int I, const TPosRef &P);
    TPosRef &PosX() const { return *FPos[0]; }
    TPosRef &PosY() const { return *FPos[1]; }
    TPosRef &PosZ() const { return *FPos[2]; }

    // The three absolute positions.
    TVektor Ref() const;
    void SetRef(const TVektor &V);
    // Old documents measured Y from the opposite edge: Y's type reads and writes as 2 - type.
    TPointRefOld Old() const;
    void SetOld(const TPointRefOld &Value);

    virtual void ChangeRefAll(int Rx, int Ry, int Rz);
    virtual void SetRelPos(const TVektor &V);

    // PunktGleich of the geometry kernel in the plane of Side (-1: all three axes).
    bool Matches(int Side, const TVektor &Target, Extended Eps) const;
    bool Matches(int Side, const TPointRef &Target, Extended Eps) const;
    QString ToString() const;

    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
    void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const override;
    void AssignTo(TBaseObject &Dest) const override;
    void SwapWith(TChangingObject &Other) override;

private:
    std::array<std::unique_ptr<TPosRef>, 3> FPos;
};

class TExpVektor : public TChangingObject
{
public:
    explicit TExpVektor(TBaseObject *AParent = nullptr);
    ~TExpVektor() override;

    TExpDouble &X() const { return *Fx; }
    TExpDouble &Y() const { return *Fy; }
    TExpDouble &Z() const { return *Fz; }
    TVektor AsVektor() const;
    void SetAsVektor(const TVektor &V);

    void LoadData(QIODevice &Stream, int V) override;
    void StoreData(QIODevice &Stream, int V) const override;
    void ReadIni(const TCustomIniFile &Ini, const QString &Section, const QString &Item) override;
    void WriteIni(TCustomIniFile &Ini, const QString &Section, const QString &Item) const override;
    void AssignTo(TBaseObject &Dest) const override;
    void SwapWith(TChangingObject &Other) override;

private:
    std::unique_ptr<TExpDouble> Fx, Fy, Fz;
};

// The one point the document copies the end point of a posted item into and the point
// edit frames copy from (created on first use, no parent, all references 0).
TPointRef &MagicPoint();
