#pragma once
// The NC object of one contour item: a chain of lines and arcs with everything its
// machining needs: the reference point where machining starts, whether the chain is
// closed, its area and orientation, the side the tool runs on, approach and departure,
// depth passes, the pocket flag with the pocket's islands, and the tool rules.
//
// The item translation appends the item's elements in item order; the stages then
// chain them (GetTopology), correct the tool radius where the control does not
// (ToolCorrection), and the machine hands the object to the contour or pocket strategy.

#include "Generator/OvNcKonturElements.h"
#include "Generator/OvNcObj.h"

#include <vector>

class TNC_KN;

class IVisitNC_KN : public virtual IInterface
{
public:
    virtual void VisitNC_KN(TNC_KN *Instance) = 0;
};

// A group of contour elements (owned, in chain order once chained).
class TNC_Konturgruppe : public TNC_Obj
{
public:
    std::unique_ptr<TRefNode> NewInstance() const override;
    QString ClassName() const override { return QStringLiteral("TNC_Konturgruppe"); }
    // Copies the object's fields, not the elements.
    void Assign(const TRefNode &Source) override;
    // The group's own ends and the chain (every element and their order).
    void Reverse() override;
    virtual void AddElement(std::unique_ptr<TK_Element> E);

    TRefList &Elements() { return FElements; }
    const TRefList &Elements() const { return FElements; }
    int ElementCount() const { return FElements.Size(); }
    TK_Element *FirstElement() const { return static_cast<TK_Element *>(FElements.Head()); }
    TK_Element *LastElement() const { return static_cast<TK_Element *>(FElements.Tail()); }

protected:
    TRefList FElements;
};

class TNC_KN : public TNC_Konturgruppe
{
public:
    TNC_KN();
    std::unique_ptr<TRefNode> NewInstance() const override;
    QString ClassName() const override { return QStringLiteral("TNC_KN"); }
    // With the elements and the islands.
    void Assign(const TRefNode &Source) override;
    void Accept(IInterface *Visitor) override;
    void Reverse() override;
    void AddDepth(Extended Delta) override;
    void MoveDelta(const TVektor &Delta) override;
    int TurnNeeded() const override;
    void AddOffsetXY(Extended Offset) override;
    void AdjustToolOrientation(TMachine &MP) const override;
    void GetTopology(TRefList *APool) override;
    void LoadTools(TMachine &MP) override;
    int MinimizeCheckWith(const TNC_Obj *Obj) const override;
    void ToolCorrection(TMachine &MP) override;
    void UseMultiTool(const TMultiTool &Mul) override;
    // With CheckLR: one contour per run of elements that need turn 2 or not; the
    // runs needing turn 2 are reversed and go before this one, which is dropped.
    void DepartLeftRight() override;
    void AddElement(std::unique_ptr<TK_Element> E) override;
    // Builds the chain from the own elements and the loose elements of List (once),
    // as ChainContours does for this contour alone.
    virtual void ChainElements(TRefList *List);
    // The chains of Heads (in their order) from their own elements and the loose
    // elements of Pool, by the one rule of contour chains (Geometry/EkKonturChains): a
    // contour takes what continues it from its start and stops where it closes; every
    // start takes its first element before any chain grows. What a chain leaves of a
    // contour's own elements becomes further paths: islands of a closed pocket, else
    // contours of their own placed behind it. Taken pool elements leave the pool.
    static void ChainContours(const std::vector<TNC_KN *> &Heads, TRefList *Pool);

    // Reference point (also start, end and box), depth, feed code, tool type, approach.
    void SetData(const TVektor &P, Extended Z, int V, int T, int A);
    // The whole chain moved by D (positive: left) and rejoined; Flag also removes
    // self-crossing loops.
    void Parallele(bool Flag, Extended D);
    // The same for a five-axis path that may turn back on itself: where an element
    // starts opposite to where the one before ends (180 degrees within 0.1), the
    // offset changes sign and the elements from there take the other correction side.
    // Flag also joins a closed chain's ends and removes self-crossing loops. The
    // contour must have a correction side (left or right).
    void ParalleleWithTurns(bool Flag, Extended D);
    // The properties of AKontur without its elements.
    void CloneFrom(const TNC_KN &AKontur);
    // Copies every property and, with AssignElements, the elements (not the islands).
    void AssignToPrim(TNC_KN &Dest, bool AssignElements) const;
    // Depth of the deepest element (the contour's own with ZOverride).
    Extended GetMaxTiefe() const;
    // Degrees, relative to the side's working direction.
    void CalcRelToolOrientation(Extended &Drehung, Extended &Neigung) const;
    // Every element gets the contour's depths when ZOverride is set.
    void ApplyZOverride();
    // Area, orientation, box, length and winding without chaining.
    void CalcTopology();
    // The same for a chain known to be closed.
    void CalcTopologyClosed()
    {
        FClosed = true;
        CalcTopology();
    }
    // The tolerance the chain compares with (the generation's NcEps).
    Extended Eps() const { return FEps; }
    void SetEps(Extended Value);

    bool Closed() const { return FClosed; }
    bool Inside() const { return FInside; }
    bool Positiv() const { return FPositiv; }
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value) { FSorted = Value; }
    TRefList &SubKonturs() { return FSubKonturs; }
    const TRefList &SubKonturs() const { return FSubKonturs; }

    int Abfahren = 0;
    Extended AbfDist = 0;
    int Anfahren = 0;
    Extended AnfDist = 0;
    bool CheckLR = false;
    int Drehsinn = 0;
    bool DynRotation = false;
    bool DynSlope = false;
    int Gleichlauf = 0;
    TCorrection Korrektur = ck_keine;
    Extended Laenge = 0;
    Extended MinAngleForArc = 0;
    bool NoCheck = false;
    bool Reversible = false;
    bool Stop0 = false;
    bool Stop1 = false;
    bool Tasche = false;
    int ToolMode = 0;
    Extended ToolRotation = 0;
    Extended ToolSlope = 0;
    Extended Winkel = 0;
    TVektor WorkingDirection;
    int ZOverride = 0;
    int KonturNr = 0;
    // Which of its item's separate paths this contour is (0: the first one chained);
    // the contours made from one path (copies, runs) keep its number.
    int PathNr = 0;

protected:
    bool CheckToolExtra(TMachine &MP, int &Q) const override;
    bool CheckToolOrientation(TMachine &MP, int &Q) const override;
    bool CheckToolClass(int ToolClass, int &Q) const override;

private:
    bool SamePlanePoint(const TVektor &A, const TVektor &B) const;
    // Ref matched against element P's start or end depth point.
    bool Match(const TVektor &ARef, const TK_Element *P, bool &Rev, bool IgnoreSide, bool Check3D) const;
    // Joins offset neighbours S and R; answers the element the pass goes on with.
    TK_Element *Join(TK_Element *S, TK_Element *R, Extended D, bool &Restart);
    void RemoveLoops();
    // After the elements were offset: neighbours joined (a closed chain's ends too
    // with CloseChain), loops removed with Flag, ends and topology recomputed.
    void JoinOffsetChain(bool CloseChain, bool Flag);
    // For a tool with an edge angle: the path lifts into every corner towards the
    // tool's side, so that the edge cuts the corner sharp.
    void SharpenCorners(const TMachine &MP);
    // A tilted tool on a path whose rotation follows it: the path is offset by the
    // radius seen from above plus the tip's horizontal offset, and moved by the tip's
    // rise, unless the control corrects in three dimensions.
    void FiveAxisCorrection(TMachine &MP);
    void ShiftEndDepths();

    TRefList FSubKonturs;
    bool FClosed = false;
    bool FInside = false;
    bool FPositiv = false;
    bool FSorted = false;
    Extended FEps = 0.001L;
};
