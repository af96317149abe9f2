#pragma once
// The NC objects of everything that is not a contour or a pocket: vertical, through
// and horizontal drillings, grooves and saw cuts, blocks of NC code written as they
// are, and suction-cup positions. Each refines the tool tests, its extents, its tool
// orientation and its tool correction.

#include "Generator/OvNcCorrection.h"
#include "Generator/OvNcObj.h"
#include "MachineConfig/Types/OvMachineInfoTypes.h"

#include <QStringList>

class TNC_VB;
class TNC_DB;
class TNC_HB;
class TNC_NT;
class TNC_Txt;
class TNC_Sauger;

class IVisitNC_VB : public virtual IInterface
{
public:
    virtual void VisitNC_VB(TNC_VB *Obj) = 0;
};

class IVisitNC_DB : public virtual IInterface
{
public:
    virtual void VisitNC_DB(TNC_DB *Obj) = 0;
};

class IVisitNC_HB : public virtual IInterface
{
public:
    virtual void VisitNC_HB(TNC_HB *Obj) = 0;
};

class IVisitNC_NT : public virtual IInterface
{
public:
    virtual void VisitNC_NT(TNC_NT *Obj) = 0;
};

class IVisitNC_Txt : public virtual IInterface
{
public:
    virtual void VisitNC_Txt(TNC_Txt *Obj) = 0;
};

class IVisitNC_Sauger : public virtual IInterface
{
public:
    virtual void VisitNC_Sauger(TNC_Sauger *Obj) = 0;
};

// Vertical drilling.
class TNC_VB : public TNC_Obj
{
public:
    TNC_VB();
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TNC_VB"); }
    void Accept(IInterface *Visitor) override;

    void SetData(const TVektor &PR, Extended Z, Extended D, int V, int T);
    void AdjustToolOrientation(TMachine &MP) const override;
    void GetTopology(TRefList *Pool) override;
    int MinimizeCheckWith(const TNC_Obj *Obj) const override;
    void UseMultiTool(const TMultiTool &Mul) override;

    int Cycle = 0;
    // Rotation in degrees given by a drilling row on the top side; NaN when none.
    Extended LR_Dir = KeinPunktWert;
    int Vorschub2 = -1;
    int Vorschub3 = -1;

protected:
    bool CheckToolExtra(TMachine &MP, int &Q) const override;
    bool CheckToolClass(int ToolClass, int &Q) const override;
};

// Through drilling.
class TNC_DB : public TNC_VB
{
public:
    TNC_DB();
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TNC_DB"); }
    void Accept(IInterface *Visitor) override;

    void SetData(const TVektor &PR, Extended Z, Extended D, int V, int V1, int T);
    // On the top side the depth becomes the through-drilling depth.
    void ToolCorrection(TMachine &MP) override;

    int Vorschub1 = 0;
};

// Horizontal drilling.
class TNC_HB : public TNC_VB
{
public:
    TNC_HB();
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TNC_HB"); }
    void Accept(IInterface *Visitor) override;

    // W in degrees.
    void SetData(const TVektor &P, Extended Z, Extended D, Extended W, Extended N, Extended B, int V,
        int V1, int T);
    void AdjustToolOrientation(TMachine &MP) const override;
    void GetTopology(TRefList *Pool) override;

    Extended BTiefe = 0;
    int Eintauch = 0;
    // Degrees.
    Extended Neigung = 0;
    // Radians.
    Extended Phi = 0;

protected:
    bool CheckToolOrientation(TMachine &MP, int &Q) const override;
    bool CheckToolLength(TMachine &MP) const override;
    std::unique_ptr<TToolPos> CreateToolPos(int Head, int ToolIndex, const TVektor &Pos0,
        const TVektor &Pos1, int Carr0, int Carr) override;
};

// Groove or saw cut.
class TNC_NT : public TNC_Obj
{
public:
    TNC_NT();
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TNC_NT"); }
    void Accept(IInterface *Visitor) override;

    void SetData(const TVektor &PA, const TVektor &PB, Extended B, int V, int V1, int T);
    // Saws first; routers only when no saw fits.
    void LoadTools(TMachine &MP) override;
    void AdjustToolOrientation(TMachine &MP) const override;
    void CalcToolOrientation(TMachine &MP, bool &DoSwap) const;
    void GetTopology(TRefList *Pool) override;
    void ToolCorrection(TMachine &MP) override;
    // The run-out (positive) or stop-short (negative) at both ends for the tool the
    // machine has loaded; false when the groove would get a negative length.
    bool EdgeExtension(TMachine &MP, Extended &E0, Extended &E1) const;

    Extended Breite = 0;
    int HVorschub = 0;
    TCorrection Korrektur = ck_aus;
    Extended Laenge = 0;
    // Degrees; the sign gives the side of the tilt.
    Extended Neigung = 0;
    // Radians, from P0 to P1.
    Extended Phi = 0;
    int SmoothToolClass = 0;

protected:
    bool CheckToolClass(int ToolClass, int &Q) const override;
    bool CheckToolType(TMachine &MP, int &Q) const override;
    bool CheckToolTurn(TMachine &MP) const override;
    bool CheckToolExtra(TMachine &MP, int &Q) const override;
    bool CheckToolOrientation(TMachine &MP, int &Q) const override;
    bool CheckToolLength(TMachine &MP) const override;

private:
    // The deepening of a through cut by the tool's overlap along the tilt.
    Extended ThroughOverlap(const TToolRec &T) const;
};

// A block of NC code written as it stands.
class TNC_Txt : public TNC_Obj
{
public:
    TNC_Txt();
    TNC_Txt(const TVektor &APosition, const QStringList &AStrings);
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TNC_Txt"); }
    void Accept(IInterface *Visitor) override;

    // One candidate (head 1, tool 1) with any configuration: a code block never
    // takes part in tool errors.
    void LoadTools(TMachine &MP) override;
    void CheckYourNextTool(TMachine &MP) const override;
    void CheckYourNextDiffTool(TMachine &MP, int Tl, const TToolSet &Tls) const override;

    void AddString(const QString &S) { FTxt.append(S); }
    void AddStrings(const QStringList &L) { FTxt.append(L); }
    // 1-based.
    QString Lines(int Index) const { return FTxt.value(Index - 1); }
    int Count() const { return static_cast<int>(FTxt.size()); }
    const QStringList &Txt() const { return FTxt; }

private:
    QStringList FTxt;
};

// A suction-cup position.
class TNC_Sauger : public TNC_Obj
{
public:
    TNC_Sauger();
    std::unique_ptr<TRefNode> NewInstance() const override;
    QString ClassName() const override { return QStringLiteral("TNC_Sauger"); }
    void Accept(IInterface *Visitor) override;

    void SetData(const TVektor &PR);
    bool IsValid() const override { return true; }
    int NextWorkPieceIndex() const override;
    void CheckYourNextTool(TMachine &MP) const override;
    void CheckYourNextDiffTool(TMachine &MP, int Tl, const TToolSet &Tls) const override;

protected:
    std::unique_ptr<TToolPos> TryTool(int I, TMachine &MP) override;
};
