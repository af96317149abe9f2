#pragma once
// Rectangular and circular pockets as NC objects: a rectangle turned by an angle with
// an optional corner radius, or a circle. With Tasche set the whole area is cleared,
// otherwise only the wall is cut. The tool-correction stage fixes the running
// direction and, where neither the control nor the pocket strategies correct the tool
// radius, shrinks the pocket by it.

#include "Generator/OvNcObj.h"

class TNC_KT;
class TNC_RT;

class IVisitNC_KT : public virtual IInterface
{
public:
    virtual void VisitNC_KT(TNC_KT *Instance) = 0;
};

class IVisitNC_RT : public virtual IInterface
{
public:
    virtual void VisitNC_RT(TNC_RT *Instance) = 0;
};

class TNC_Pocket : public TNC_Obj
{
public:
    TNC_Pocket();
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TNC_Pocket"); }

    // The running direction from Gleichlauf: 0 always clockwise, 1 climb (the tool's
    // turning direction), 2 conventional.
    void ToolCorrection(TMachine &MP) override;

    bool Clockwise() const { return FClockwise; }
    bool Tasche() const { return FTasche; }
    void SetTasche(bool Value) { FTasche = Value; }
    int Gleichlauf() const { return FGleichlauf; }
    void SetGleichlauf(int Value) { FGleichlauf = Value; }
    // Tool correction shrank the pocket by the tool's diameter: its sizes are those of
    // the tool centre's path, no longer those of the wall.
    bool Shrunk() const { return FShrunk; }

protected:
    bool CheckToolOrientation(TMachine &MP, int &Q) const override;
    // The Diameter rule shared by both shapes for a router that fits.
    bool CheckRouterDiameter(TMachine &MP, int &Q) const;

    bool FClockwise = false;
    bool FTasche = false;
    int FGleichlauf = 0;
    bool FShrunk = false;
};

// Circular pocket about the element's P0.
class TNC_KT : public TNC_Pocket
{
public:
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TNC_KT"); }
    void Accept(IInterface *Visitor) override;

    void SetData(const TVektor &P, Extended Z, Extended R, int V, int T);
    void ToolCorrection(TMachine &MP) override;
    void GetTopology(TRefList *Pool) override;

    Extended Radius() const { return FRadius; }

protected:
    bool CheckToolClass(int ToolClass, int &Q) const override;
    bool CheckToolExtra(TMachine &MP, int &Q) const override;

private:
    Extended FRadius = 0;
};

// Rectangular pocket: corners A, B, C, D in order around; Width along the turned X axis.
class TNC_RT : public TNC_Pocket
{
public:
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TNC_RT"); }
    void Accept(IInterface *Visitor) override;
    void MoveDelta(const TVektor &Delta) override;

    void SetData(const TVektor &P, const TVektor &A, const TVektor &B, const TVektor &C,
        const TVektor &D, Extended Z, int V, int T);
    void ToolCorrection(TMachine &MP) override;
    void GetTopology(TRefList *Pool) override;

    // Radians.
    Extended Angle() const { return FAngle; }
    void SetAngle(Extended Value) { FAngle = Value; }
    Extended Height() const { return FHeight; }
    void SetHeight(Extended Value) { FHeight = Value; }
    Extended Width() const { return FWidth; }
    void SetWidth(Extended Value) { FWidth = Value; }
    // Corner radius.
    Extended Radius() const { return FRadius; }
    void SetRadius(Extended Value) { FRadius = Value; }
    // The centre, held apart from the element's point.
    const TVektor &Center() const { return FCenter; }
    void SetCenter(const TVektor &Value) { FCenter = Value; }
    const TVektor &PA() const { return FPA; }
    const TVektor &PB() const { return FPB; }
    const TVektor &PC() const { return FPC; }
    const TVektor &PD() const { return FPD; }

protected:
    bool CheckToolClass(int ToolClass, int &Q) const override;
    bool CheckToolExtra(TMachine &MP, int &Q) const override;

private:
    Extended FAngle = 0;
    Extended FHeight = 0;
    TVektor FCenter;
    TVektor FPA;
    TVektor FPB;
    TVektor FPC;
    TVektor FPD;
    Extended FRadius = 0;
    Extended FWidth = 0;
};
