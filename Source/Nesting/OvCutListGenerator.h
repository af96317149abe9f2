#pragma once

// Walks a sheet's cut tree and reports every part with its placement rectangle: the
// sheet documents are made from it.

#include "Geometry/EkVectorTypes.h"
#include "Nesting/OvCutListTypes.h"

#include <functional>

class TCustomCutTreeGenerator : public TVisitor,
                                public virtual ICutNestedPartsVisitor,
                                public virtual ICutNestedPartVisitor,
                                public virtual ICutPartVisitor,
                                public virtual ICutTreeVisitor,
                                public virtual ICutNodeVisitor
{
public:
    // Every rectangle is mirrored by the edges (+1 or -1 per axis) and moved by the offset.
    TCustomCutTreeGenerator(const TVektor &AOffset, int AEdgeX, int AEdgeY);

    Extended AktDimX() const { return FAktDimX; }
    Extended AktDimY() const { return FAktDimY; }
    const TFRect &AktRect() const { return FAktRect; }
    int EdgeX() const { return FEdgeX; }
    int EdgeY() const { return FEdgeY; }

    void VisitCutNestedParts(TCutNestedParts *Item) override;
    void VisitCutNestedPart(TCutNestedPart *Item) override;
    void VisitCutPart(TCutPart *Item) override;
    void VisitCutTree(TCutTree *Item) override;
    void VisitCutNode(TCutNode *Item) override;

protected:
    virtual void DoPart(TCutPart *) { }
    virtual void DoEmptyArea() { }
    virtual void DoTree(TCutTree *) { }
    void SetRect(Extended X, Extended Y, Extended DX, Extended DY);

    int FNextId = 0;

private:
    Extended FAktDimX = 0;
    Extended FAktDimY = 0;
    TFRect FAktRect {};
    int FEdgeX;
    int FEdgeY;
    TVektor FOffset;
};

// Hands every part with the lower-left corner of its rectangle on the sheet.
class TCutTreeConverter : public TCustomCutTreeGenerator
{
public:
    using TConvertProc = std::function<void(TCutPart *Part, Extended X, Extended Y)>;
    explicit TCutTreeConverter(TConvertProc AConvertProc);

protected:
    void DoPart(TCutPart *Part) override;

private:
    TConvertProc FConvertProc;
};
