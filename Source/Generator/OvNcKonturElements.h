#pragma once
// The elements of an NC contour: straight segments and circular arcs on one workpiece
// side, with their depths, feed and correction side. They answer what the contour and
// pocket strategies ask: where a point lies relative to them, offsets by a signed
// distance (the feed of an arc follows its radius), cutting, splitting, intersection,
// the area and winding contributions of a closed chain, and the merge tests.
//
// Planar geometry is done in the plane of the element's side (side 0, the top, is the
// XY plane). Angles are radians; a positive sweep runs counter-clockwise.

#include "Generator/OvGeoElement.h"
#include "Generator/OvNcCorrection.h"

class TK_Gerade;
class TK_Bogen;

class IVisitK_Gerade : public virtual IInterface
{
public:
    virtual void VisitK_Gerade(TK_Gerade *Instance) = 0;
};

class IVisitK_Bogen : public virtual IInterface
{
public:
    virtual void VisitK_Bogen(TK_Bogen *Instance) = 0;
};

class TK_Element : public TGeoElement
{
public:
    TK_Element();
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TK_Element"); }
    void Reverse() override;

    // Tolerance of the comparisons (the generation's NC tolerance).
    Extended Eps() const { return FEps; }
    void SetEps(Extended Value) { FEps = Value; }

    // 0 when P lies strictly inside the element's extent, -1 before (or at) its start,
    // 1 at or beyond its end; Rev swaps the ends.
    virtual int Analyse(const TVektor &P, bool Rev) const { (void)P, (void)Rev; return 0; }
    // 0 on the line or circle, +1 left of (outside) it, -1 right (inside); RelPos the
    // fraction of the element at P's foot (0 start, 1 end).
    virtual int AnalysePoint(const TVektor &P, Extended &RelPos) const;
    // For a point on the element: -1 before the start, 1 beyond the end, 0 on it.
    int Analyse1(const TVektor &P, bool Rev) const;
    virtual void CutTo(const TVektor &P, bool FromStart) { (void)P, (void)FromStart; }
    virtual Extended GetTangente(const TVektor &P) const { (void)P; return 0; }
    virtual TVektor GetDirection() const { return KeinPunkt; }
    // Box, signed area contribution F (counter-clockwise closed chains sum to their
    // area) and the angle W subtended at PR (2π times the winding number summed).
    virtual void GetTopology(const TVektor &PR, TVektor &PMin, TVektor &PMax, Extended &F, Extended &W) const;
    // Moves the element by D to its left (D < 0: right); false when it cannot (zero
    // length) or an arc turned over.
    virtual bool Parallele(Extended D) { (void)D; return false; }
    // Intersections lying on both elements (S1 first); -2 parallel segments; Valid the
    // count of the supporting lines or circles.
    int Schnitt(const TK_Element &El, TVektor &S1, TVektor &S2, int &Valid) const;
    virtual int CompareWith(const TK_Element &El) const;
    virtual bool IsCompatibleWith(const TK_Element &El, bool FromStart) const { (void)El, (void)FromStart; return false; }
    // Splits at P (on the element's line or circle); answers the part after P (or the
    // element itself when P is an end or lies before the start).
    TK_Element *SplitAt(const TVektor &P);
    std::unique_ptr<TK_Element> CloneElement() const;

    Extended FeedPercent() const { return FFeedPercent; }
    void SetFeedPercent(Extended Value);
    int Vorschub() const { return FVorschub; }
    void SetVorschub(int Value);
    Extended Laenge() const { return FLaenge; }
    int Typ() const { return FTyp; }
    TCorrection Korrektur = ck_keine;
    int TurnNeeded = 0;

protected:
    TVektor ToPlane(const TVektor &P) const;
    TVektor FromPlane(const TVektor &P) const;
    int SignEps(Extended V) const { return V > FEps ? 1 : (V < -FEps ? -1 : 0); }

    Extended FFeedPercent = 100;
    int FVorschub = 0;
    Extended FLaenge = 0;
    int FTyp = 0;
    Extended FEps = 0.001L;
};

class TK_Gerade : public TK_Element
{
public:
    TK_Gerade();
    std::unique_ptr<TRefNode> NewInstance() const override;
    QString ClassName() const override { return QStringLiteral("TK_Gerade"); }
    void Accept(IInterface *Visitor) override;

    void Init(int ASide, const TVektor &A, const TVektor &B, Extended Z0, Extended Z1, int V, int TN);
    void SetData(const TVektor &A, const TVektor &B);

    int Analyse(const TVektor &P, bool Rev) const override;
    int AnalysePoint(const TVektor &P, Extended &RelPos) const override;
    void CutTo(const TVektor &P, bool FromStart) override;
    Extended GetTangente(const TVektor &P) const override;
    TVektor GetDirection() const override { return FP1 - FP0; }
    void GetTopology(const TVektor &PR, TVektor &PMin, TVektor &PMax, Extended &F, Extended &W) const override;
    bool Parallele(Extended D) override;
    bool IsCompatibleWith(const TK_Element &El, bool FromStart) const override;

private:
    void Recalc();
};

class TK_Bogen : public TK_Element
{
public:
    TK_Bogen();
    std::unique_ptr<TRefNode> NewInstance() const override;
    void Assign(const TRefNode &Source) override;
    QString ClassName() const override { return QStringLiteral("TK_Bogen"); }
    void Accept(IInterface *Visitor) override;
    void Reverse() override;
    void MoveDelta(const TVektor &Delta) override;

    void Init(int ASide, const TVektor &M, const TVektor &A, Extended Z0, Extended Z1, Extended P,
        int V, int TN, int ATurns = 0);
    // Centre, radius, start angle, sweep and turns; the ends follow.
    void SetData(const TVektor &MP, Extended R, Extended A, Extended W, int N);
    // Centre, start point, sweep and turns.
    void SetData(const TVektor &MP, const TVektor &AP, Extended W, int N);

    int Analyse(const TVektor &P, bool Rev) const override;
    int AnalysePoint(const TVektor &P, Extended &RelPos) const override;
    void CutTo(const TVektor &P, bool FromStart) override;
    Extended GetTangente(const TVektor &P) const override;
    TVektor GetDirection() const override;
    void GetTopology(const TVektor &PR, TVektor &PMin, TVektor &PMax, Extended &F, Extended &W) const override;
    bool Parallele(Extended D) override;
    int CompareWith(const TK_Element &El) const override;
    bool IsCompatibleWith(const TK_Element &El, bool FromStart) const override;

    void NormalizePhiTurns();
    void ExpandTurns();

    const TVektor &PM() const { return FPM; }
    Extended R() const { return FR; }
    Extended Phi0() const { return FPhi0; }
    Extended Phi() const { return FPhi; }
    int Turns() const { return FTurns; }

private:
    void Recalc();

    TVektor FPM;
    Extended FR = 0;
    Extended FPhi0 = 0;
    Extended FPhi = 0;
    int FTurns = 0;
};
