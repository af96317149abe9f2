#pragma once
// The common base of the visitors that turn items into geometry (the drawers, the NC
// generator, the foreign-format writers): TItemVisitor visits every item kind and hands
// lines, arcs, drillings and priority labels to output operations that its descendants
// override. All points are in the item's own frame (before its parents'
// transformations); sweeps are radians, positive counter-clockwise.
//
// The pieces of geometry that need some computing (groove outline, pocket corners, the
// biarcs of an elliptic quarter) are free functions or class functions as well, so that
// other visitors can share them; the cornice computes its own three arcs.

#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemVisitorAbstract.h"

#include <array>
#include <functional>
#include <vector>

class TItemBohrung;

// One step of a work list as the NC generator expands a tool type.
struct TMultiTool {
    qint32 FCorrection = -1;
    Extended FDiameter = 0;
    qint32 FFeed = 0;
    Extended FFixedZ = 0;
    qint32 FKante = 0;
    Extended FOffsetXY = 0;
    Extended FOffsetZ = 0;
    qint32 FPriority = 0;
    bool FReverse = false;
    qint32 FStop0 = 0;
    qint32 FStop1 = 0;
    qint32 FTooltype = 0;
    qint32 FZOverride = 0;
};

// The steps of the work list named after ToolType (in decimal) with a tool type >= 0, in
// list order; empty when there is no such list or no work-list configuration.
void GetMultiTools(int ToolType, std::vector<TMultiTool> &Tools);

// A circular arc of the computed geometry.
struct TArcPiece {
    TVektor Centre;
    TVektor Start;
    TVektor End;
    Extended Radius = 0;
    Extended Sweep = 0;
};

// The outline of a groove as Q1 -> Q2 (first edge) and Q4 -> Q3 (second edge), both
// from the P0 end to the P1 end, for the correction code (0 centred, 1 left edge on the
// axis, 2 right edge on the axis). A and B are in the face frame.
void NutKanten(const TVektor &A, const TVektor &B, Extended Width, int Correct, TVektor &Q1,
    TVektor &Q2, TVektor &Q3, TVektor &Q4);

// The approximation of the quarter of the ellipse with semi-axes A >= B from (A, 0) to
// (0, B) in the ellipse's own frame by biarcs within Tol (no limit when Tol <= 0):
// lines and counter-clockwise arcs in order from (A, 0). A circle (A - B < 0.001) is one
// quarter arc; B < 0.001 gives nothing.
struct TEllipsePiece {
    bool IsArc = false;
    TArcPiece Arc; // for a line: Start and End only
};
std::vector<TEllipsePiece> EllipseQuarter(Extended A, Extended B, Extended Tol);
// The tolerance of an ellipse item whose precision variable sets none: one biarc per
// quarter lies up to 1.6 mm off a 100 x 40 ellipse, so the bound a drawing's ellipses are
// approximated within is taken.
constexpr Extended cEllipseDefaultTolerance = 0.1L;

class TItemVisitor : public TItemVisitorAbstract
{
public:
    TItemVisitor();
    ~TItemVisitor() override;

    void VisitItemArc(TItemArc *Item) override;
    void VisitItemBohrung(TItemBohrung *Item) override;
    void VisitItemCornice(TItemCornice *Item) override;
    void VisitItemDIN(TItemDIN *) override { }
    void VisitItemEllipse(TItemEllipse *Item) override;
    void VisitItemGruppe(TItemGruppe *Item) override;
    void VisitItemKontur(TItemKontur *Item) override;
    void VisitItemKonturGruppe(TItemKonturGruppe *) override { }
    void VisitItemKT(TItemKT *) override { }
    void VisitItemLine(TItemLine *Item) override;
    void VisitItemLochreihe(TItemLochreihe *Item) override;
    void VisitItemNut(TItemNut *Item) override;
    void VisitItemPanel(TItemPanel *Item) override;
    void VisitItemPlatte(TItemPlatte *Item) override;
    void VisitItemPolyline(TItemPolyline *Item) override;
    void VisitItemRT(TItemRT *Item) override;
    void VisitItemSaugerKontur(TItemSaugerKontur *) override { }
    void VisitItemSaugerKreis(TItemSaugerKreis *) override { }
    void VisitItemSaugerRechteck(TItemSaugerRechteck *) override { }
    void VisitItemSaugerTraeger(TItemSaugerTraeger *) override { }
    void VisitItemText(TItemText *) override { }
    void VisitItemTraverse(TItemTraverse *) override { }
    // Working planes pass their children on (VisitPlane).
    void VisitItem3dPlane(TItem3dPlane *Item) override;
    void VisitItemLoop(TItemLoop *Item) override;
    void VisitItemFreePlane(TItemFreePlane *) override { }
    void VisitItemSimplePlane(TItemSimplePlane *) override { }
    void VisitItemClosedGroup(TItemClosedGroup *) override { }
    void VisitItemProbe(TItemProbe *) override { }

    // An arc element's transfer data -> AddArc.
    virtual void DoArc(TItemKonturArc *Item);
    // A straight element from its start to its end point -> AddLine.
    virtual void DoLine(TItemKonturElement *Item, int Tag);
    virtual void OutArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
        const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
        int Number, int Tag);
    virtual void OutDrilling(TItemBohrung *Item, int Side, const TVektor &Point,
        const TVektor &Direction, int Index, Extended Diameter, Extended Depth, bool Through);
    virtual void AddArc(TItemBase *Item, int Side, const TVektor &Centre, const TVektor &Start,
        const TVektor &End, Extended DepthStart, Extended DepthEnd, Extended Radius, Extended Sweep,
        int Number, int Tag);
    virtual void AddLine(
        TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number, int Tag);
    virtual void OutLine(
        TItemBase *Item, int Side, const TVektor &Start, const TVektor &End, int Number, int Tag);
    virtual void OutPriority(TItemBase *Item, int Side, Extended X, Extended Y);
    virtual void VisitPlane(TItemBaseList *Plane);

    // The groove's outline in the item's frame (see NutKanten).
    static void GetNutLines(TItemNut *Groove, TVektor &Q1, TVektor &Q2, TVektor &Q3, TVektor &Q4);
    // The groove's two edge lines in the face plane, both from the P0 end to the P1 end
    // (line 1 A0 -> A1, line 2 B0 -> B1; correction 0 centres them on the path, 1 puts
    // line 1 and 2 puts line 2 on it), and the Z of the groove's start and end.
    static void GetNutEdges(TItemNut *Groove, TVektor &A0, TVektor &A1, TVektor &B0, TVektor &B1,
        Extended &Z0, Extended &Z1);
    // The four corners of a rectangular pocket in the item's frame; with AddDepth at the
    // pocket's depth.
    static std::array<TVektor, 4> GetRTCorners(TItemRT *Pocket, bool AddDepth);

protected:
    void AddRect(TItemBase *Item, int Side, const TVektor &C1, const TVektor &C2, const TVektor &C3,
        const TVektor &C4, int N1, int N2, int N3, int N4, int Tag);
    // The bore at P with its mirrored copies.
    void DrillingOutput(TItemBohrung *Item, const TVektor &P);
    // The drawers' row: its bores, and for a row whose count makes none (below 1 through
    // a variable) its first bore at its start, so that the row stays in view where
    // generation marks it as left out.
    void VisitRowShown(TItemLochreihe *Item);
};
