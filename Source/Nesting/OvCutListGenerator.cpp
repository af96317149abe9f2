/*
 * Walks a cut tree depth first and calls overridable hooks for the sheet, its parts and its unused
 * areas. Nodes and nested pieces set the shared current rectangle just before passing control on,
 * so a hook has to read it during its call. The converter forwards each part it meets to a
 * callback.
 */
#include "OvCutListGenerator.h"

TCustomCutTreeGenerator::TCustomCutTreeGenerator(const TVektor &AOffset, int AEdgeX, int AEdgeY)
    : FEdgeX(AEdgeX)
    , FEdgeY(AEdgeY)
    , FOffset(AOffset)
{
}

void TCustomCutTreeGenerator::SetRect(Extended X, Extended Y, Extended DX, Extended DY)
{
    FAktDimX = DX;
    FAktDimY = DY;
    // With an edge of -1 the corners change sides: X 100, DX 50 and offset 1000 give P1.x 900 and
    // P2.x 850, while FAktDimX stays 50.
    FAktRect.P1 = { X * FEdgeX + FOffset.x, Y * FEdgeY + FOffset.y, FOffset.z };
    FAktRect.P2 = { (X + DX) * FEdgeX + FOffset.x, (Y + DY) * FEdgeY + FOffset.y, FOffset.z };
}

void TCustomCutTreeGenerator::VisitCutTree(TCutTree *Item)
{
    FNextId = 0;
    SetRect(0, 0, Item->DimX(), Item->DimY());
    DoTree(Item);
    Item->RootNode()->Accept(this);
}

void TCustomCutTreeGenerator::VisitCutNode(TCutNode *Item)
{
    SetRect(Item->OfsX(), Item->OfsY(), Item->DimX(), Item->DimY());
    if (Item->CutDirection() != TCutDirection::cdCutNone) {
        if (Item->LeftNode())
            Item->LeftNode()->Accept(this);
        if (Item->RightNode())
            Item->RightNode()->Accept(this);
    } else if (Item->Part()) {
        Item->Part()->Accept(this);
    } else {
        DoEmptyArea();
    }
}

void TCustomCutTreeGenerator::VisitCutNestedParts(TCutNestedParts *Item)
{
    for (int i = 0; i < Item->Count(); ++i)
        Item->Items(i)->Accept(this);
}

void TCustomCutTreeGenerator::VisitCutNestedPart(TCutNestedPart *Item)
{
    // The offsets of a nested piece are used as they stand, without adding those of the node
    // around it.
    SetRect(Item->OfsX(), Item->OfsY(), Item->DimX(), Item->DimY());
    if (Item->Part())
        Item->Part()->Accept(this);
    else
        DoEmptyArea();
}

void TCustomCutTreeGenerator::VisitCutPart(TCutPart *Item)
{
    DoPart(Item);
}

TCutTreeConverter::TCutTreeConverter(TConvertProc AConvertProc)
    : TCustomCutTreeGenerator({ 0, 0, 0 }, 1, 1)
    , FConvertProc(std::move(AConvertProc))
{
}

void TCutTreeConverter::DoPart(TCutPart *Part)
{
    if (FConvertProc)
        FConvertProc(Part, EdgeX() * AktRect().P1.x, EdgeY() * AktRect().P1.y);
}
