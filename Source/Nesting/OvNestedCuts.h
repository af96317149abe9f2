#pragma once

// The saw cuts that free every part of one sheet, as a few polylines: lines around every
// part at half the cut width from its edges, overlapping collinear lines merged into one
// cut, cuts meeting end to end joined. The efficiency figures count them and add their
// lengths; the sheet documents turn each into a contour of the saw.

#include "Nesting/OvCutListTypes.h"

#include <vector>

struct TCutPos {
    Extended X = 0;
    Extended Y = 0;
    void InitData(Extended AX, Extended AY)
    {
        X = AX;
        Y = AY;
    }
    // Both coordinates within 0.01 mm.
    bool operator==(const TCutPos &Other) const;
};

struct TNestedCut {
    Extended CutPos = 0; // the constant coordinate of the line
    Extended CutStart = 0;
    Extended CutEnd = 0;
};
using TNestedCutArray = std::vector<TNestedCut>;

class INestedCutter : public virtual IInterface
{
public:
    virtual void StartCut(Extended X, Extended Y) = 0;
    virtual void MakeCut(Extended X, Extended Y) = 0;
    virtual void EndCut(Extended X, Extended Y) = 0;
};

class TNestedCutResolver : public TVisitor,
                           public virtual ICutBasePartVisitor,
                           public virtual ICutNestedPartVisitor,
                           public virtual ICutNestedPartsVisitor,
                           public virtual ICutNodeVisitor,
                           public virtual ICutTreeVisitor
{
public:
    explicit TNestedCutResolver(Extended AToolRadius);

    // Visits the tree and sends its cuts to the cutter.
    static void Execute(Extended AToolRadius, TCutTree *ACutTree, INestedCutter *ACutter);

    Extended ToolRadius() const { return FToolRadius; }
    int CutCount() const { return static_cast<int>(FCuts.size()); }
    const std::vector<std::vector<TCutPos>> &Cuts() const { return FCuts; }
    // The length of all polylines, before the ends are adjusted for sending.
    Extended CalcCutLength() const;
    // Every polyline to the cutter; a start or end near the sheet's lower or left edge
    // is moved outside the sheet, other ends are drawn back by half the tool radius.
    void MakeCuts(INestedCutter *Cutter) const;

    void VisitCutBasePart(TCutBasePart *Item) override;
    void VisitCutNestedPart(TCutNestedPart *Item) override;
    void VisitCutNestedParts(TCutNestedParts *Item) override;
    void VisitCutNode(TCutNode *Item) override;
    void VisitCutTree(TCutTree *Item) override;

private:
    void AddRect(Extended X, Extended Y, Extended DX, Extended DY);
    void BuildCuts();

    Extended FAktX = 0;
    Extended FAktY = 0;
    TNestedCutArray FNestedCutX; // parallel to X, CutPos = Y
    TNestedCutArray FNestedCutY; // parallel to Y, CutPos = X
    std::vector<std::vector<TCutPos>> FCuts;
    Extended FToolRadius;
};
