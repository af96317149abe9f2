#pragma once
// Writes a contour (not a pocket) as machine moves: the machine is placed in the
// contour's working plane and tool orientation, the depth is divided into passes, and
// every pass approaches the contour, runs its elements and departs from it. Approach
// and departure come in the kinds 0 (none), 1 (perpendicular), 2 (tangential line),
// 3 (quarter circle) and 4 (half circle), in a standard and a smooth family; a negative
// kind is flying (it starts or ends at the surface).

#include "Generator/OvNcBaseHandler.h"
#include "Generator/OvNcCorrection.h"
#include "Generator/OvNcKonturData.h"

#include <functional>

class TMachine;
class TKonturClearance;

class TKonturStrategy
{
public:
    TKonturStrategy(TMachine *AMP, TNC_KN *AInstance);
    virtual ~TKonturStrategy() = default;
    TKonturStrategy(const TKonturStrategy &) = delete;
    TKonturStrategy &operator=(const TKonturStrategy &) = delete;

protected:
    // The point P at depth Z along the side's axis.
    TVektor AtDepth(const TVektor &P, Extended Z) const;
    // P moved by L in direction W (radians) in the side's plane.
    TVektor Polar(const TVektor &P, Extended L, Extended W) const;
    // The approach or departure distance: a saw's half chord at depth Z, else the
    // effective diameter (halved for the kinds 0 to 3), at least Dist.
    Extended Distance(int Kind, Extended Z, Extended Dist) const;
    Extended EffRadius() const;
    Extended Radius() const;
    // The smallest radius of an approach or departure arc: the tool radius plus the
    // tool's approach distance (at least 1), so that the corrected arc keeps a radius.
    Extended ArcRadiusMin() const;
    // The control corrects the tool radius on the contour's own path (the path was
    // neither offset nor sharpened by the generation): only then are the contour's
    // elements the finished wall that approaches are measured against.
    bool ControlCorrects() const;
    // The shortest distance with which a kind keeps its shape.
    Extended MinDistance(int Kind) const;
    // Raises D to the smallest arc for the kinds 3 and 4.
    void ArcDistance(int Kind);
    // Makes an approach or departure of Kind that Clear refuses safe: first the same kind,
    // shorter (D halved down to its shortest shape); then straight onto the contour (Kind
    // 0). Answers whether one of them is clear.
    bool ShortenUntilClear(int &Kind, const std::function<bool()> &Clear);
    // Where the control corrects on side CorrSide: shortens the move or falls back to
    // kind 0 where it would cut into a wall; false when even that would.
    bool FindSafe(int &Kind, TCorrection CorrSide);
    // FindSafe, raising an error when no move is safe.
    void MakeSafe(int &Kind, TCorrection CorrSide, bool Approach);
    // The moves of the kinds 0 to 4.
    void RunKind(int Kind);
    virtual void Kind0() = 0;
    virtual void Kind1() = 0;
    virtual void Kind2() = 0;
    virtual void Kind3() = 0;
    virtual void Kind4() = 0;
    // Whether the tool centre's path of the current kind and distance, as the control
    // corrects it, keeps the tool radius from every wall of the contour.
    virtual bool PathClear(const TKonturClearance &Walls) const = 0;

    TMachine *MP;
    TNC_KN *Instance;
    int Side = 0;
    Extended D = 0;
};

class TAnfahren : public TKonturStrategy
{
public:
    TAnfahren(TMachine *AMP, TNC_KN *AInstance, bool AIsFirst);
    void Execute();
    // Why the control cannot cut the contour with the loaded tool on its correction
    // side (the tool does not fit, an arc is narrower than the tool, no approach keeps
    // out of the walls); empty when it can. Settles the kind and distance as Execute
    // would.
    QString Refusal();

protected:
    void Kind1() override;
    void Kind2() override;
    void Kind3() override;
    void Kind4() override;
    // Start at P with correction Korr and depth Z.
    void StartAt(const TVektor &P, TCorrection Korr, Extended Z);
    void LineTo(const TVektor &P, Extended Z, TCorrection Korr);
    void ArcTo(const TVektor &P, const TVektor &M, Extended Z, TCorrection Korr);
    // Kind 3 and 4 with the correction move away from the arc start by R.
    void QuarterCircle(Extended R);
    void HalfCircle(Extended R);
    bool PathClear(const TKonturClearance &Walls) const override;

    int Anf = 0;
    bool IsFirst = true;
    bool Valid = false;
    TCorrection K = ck_aus;
    TCorrection StartSide = ck_keine;
    bool Clk = false;
    Extended Phi0 = 0;
    Extended Phi1 = 0;
    Extended Z0 = 0;
    Extended Z1 = 0;
    TVektor PK;
    Extended C0 = 0;
};

class TStandardAnfahren : public TAnfahren
{
public:
    using TAnfahren::TAnfahren;

protected:
    void Kind0() override;
};

class TSmoothAnfahren : public TAnfahren
{
public:
    using TAnfahren::TAnfahren;

protected:
    void Kind0() override;
    void Kind2() override;
    void Kind3() override;
    void Kind4() override;
};

class TAbfahren : public TKonturStrategy
{
public:
    TAbfahren(TMachine *AMP, TNC_KN *AInstance, bool AIsLast);
    void Execute();
    // Why no departure keeps out of the walls; empty when one does. Settles the kind
    // and distance as Execute would.
    QString Refusal();
    const TVektor &PE() const { return FPE; }

protected:
    // Finish at P (at depth Z; NaN: at the surface).
    void FinishAt(const TVektor &P, Extended Z);
    void LineTo(const TVektor &P, Extended Z, TCorrection Korr);
    void ArcTo(const TVektor &P, const TVektor &M, Extended Z);
    // The tangential line off the end to G. On a closed contour it runs on over the
    // contour's start, where it goes no deeper than the drawn elements there.
    void LeaveTangentially(const TVektor &G);
    virtual bool Smooth() const { return false; }
    bool PathClear(const TKonturClearance &Walls) const override;

    int Abf = 0;
    bool IsLast = true;
    bool Valid = false;
    TCorrection AKorr = ck_keine;
    bool Clk = false;
    Extended Phi0 = 0;
    Extended Phi1 = 0;
    Extended Z0 = 0;
    TVektor PK;
    TVektor FPE;
    int V = 0;
};

class TStandardAbfahren : public TAbfahren
{
public:
    using TAbfahren::TAbfahren;

protected:
    void Kind0() override;
    void Kind1() override;
    void Kind2() override;
    void Kind3() override;
    void Kind4() override;
};

class TSmoothAbfahren : public TAbfahren
{
public:
    using TAbfahren::TAbfahren;

protected:
    bool Smooth() const override { return true; }
    void Kind0() override;
    void Kind1() override;
    void Kind2() override;
    void Kind3() override;
    void Kind4() override;
};

class TNcKonturHandler : public TNcBaseHandler, public virtual IVisitNC_KN
{
public:
    explicit TNcKonturHandler(TMachine *AMachine, bool Smooth = false);

    void Visit(IInterface *Target) override;
    virtual void DoAbfahren(TNC_KN *Instance, bool IsLast);
    virtual void DoAnfahren(TNC_KN *Instance, bool IsFirst);
    void VisitNC_KN(TNC_KN *Instance) override;

private:
    void Elements(TNC_KN *Instance);
    // Why the contour cannot be cut safely (the cause of the first refusal of its
    // approach or departure); empty when it can.
    QString Refusal(TNC_KN *Instance);
    bool FSmooth;
};

class TSmoothKonturHandler : public TNcKonturHandler
{
public:
    explicit TSmoothKonturHandler(TMachine *AMachine)
        : TNcKonturHandler(AMachine, true)
    {
    }
};
