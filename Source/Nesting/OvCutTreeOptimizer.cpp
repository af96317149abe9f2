/*
 * Rearranges a cut tree from the bottom up: both passes handle the children before their node, so
 * a node is judged with its subtrees already in their new order. The strip sorter takes the pieces
 * of a strip out into a list that owns them, cuts the emptied node anew and copies the pieces
 * back; the waste connector moves the nodes themselves. Offsets and cut positions are absolute
 * sheet coordinates, so a change that moves pieces needs new positions down the subtree.
 */
#include "OvCutTreeOptimizer.h"

#include <algorithm>
#include <cmath>

namespace
{

bool CutTreeIsLeaf(const TCutNode *Node)
{
    return Node && Node->CutDirection() == TCutDirection::cdCutNone;
}

// Missing, or a leaf without a part: a rest piece.
bool CutTreeIsEmpty(const TCutNode *Node)
{
    return !Node || (CutTreeIsLeaf(Node) && !Node->Part());
}

bool CutTreeIsCut(const TCutNode *Node)
{
    return Node && Node->CutDirection() != TCutDirection::cdCutNone;
}

// A cut whose two children are each missing, a leaf or cut the same way.
bool CutTreeIsStrip(const TCutNode *Node)
{
    if (!CutTreeIsCut(Node))
        return false;
    // Looks one level down only: a deeper child cut the other way is no obstacle, as Collect takes
    // it out whole, as one piece.
    const auto fits = [Node](const TCutNode *Child) {
        return !Child || CutTreeIsLeaf(Child) || Child->CutDirection() == Node->CutDirection();
    };
    return fits(Node->LeftNode()) && fits(Node->RightNode());
}

bool CutTreeHasEmptyLeaf(const TCutNode *Node)
{
    // A missing node is no rest piece here, unlike in CutTreeIsEmpty.
    if (!Node)
        return false;
    if (CutTreeIsLeaf(Node))
        return !Node->Part();
    return CutTreeHasEmptyLeaf(Node->LeftNode()) || CutTreeHasEmptyLeaf(Node->RightNode());
}

// Rest pieces count as smaller than anything; sizes within 0.1 are equal.
bool CutTreeSmaller(const TCutNode *A, const TCutNode *B, bool ByX)
{
    const bool emptyA = CutTreeIsEmpty(A);
    const bool emptyB = CutTreeIsEmpty(B);
    // Two rest pieces are compared by size like two parts, so neither pointer may be null after
    // this test; Collect stores no missing child.
    if (emptyA != emptyB)
        return emptyA;
    const Extended a = ByX ? A->DimX() : A->DimY();
    const Extended b = ByX ? B->DimX() : B->DimY();
    return a < b - 0.1L;
}

// The node's children are dropped and it becomes a leaf again, ready to be cut anew.
void CutTreeMakeLeaf(TCutNode *Node)
{
    // The setters hand back the old children, which are destroyed at once: pieces still needed
    // must be taken out before. Size and offset are not touched here.
    Node->SetLeftNode(nullptr);
    Node->SetRightNode(nullptr);
    Node->SetCutDirection(TCutDirection::cdCutNone);
    Node->SetCutPosition(0);
}

} // namespace

void TCutTreeOptimizerBase::Optimize(TCutTree *CutTree)
{
    if (CutTree)
        OptimizeNode(CutTree->RootNode());
}

void TCutTreeOptimizerBase::UpdatePositions(TCutNode *Node) const
{
    if (!CutTreeIsCut(Node))
        return;
    TCutNode *left = Node->LeftNode();
    EK_ASSERT(left != nullptr);
    left->SetOfsX(Node->OfsX());
    left->SetOfsY(Node->OfsY());
    const bool inX = Node->CutDirection() == TCutDirection::cdCutInX;
    // A cut in X divides the node along Y. With the node at Y 100, a left piece 300 high and a
    // blade of 4, the cut lies at 400 and the right piece starts at 404.
    Node->SetCutPosition(inX ? Node->OfsY() + left->DimY() : Node->OfsX() + left->DimX());
    if (TCutNode *right = Node->RightNode()) {
        right->SetOfsX(Node->OfsX());
        right->SetOfsY(Node->OfsY());
        if (inX)
            right->SetOfsY(Node->CutPosition() + FCutWidth);
        else
            right->SetOfsX(Node->CutPosition() + FCutWidth);
        UpdatePositions(right);
    }
    UpdatePositions(left);
}

void TCutTreeOptimizerBase::SwapNodes(TCutNode *Node) const
{
    // Both children are taken out before either goes back, since setting one side replaces what is
    // there. The old right child must exist: it becomes the left one, which UpdatePositions
    // requires.
    std::unique_ptr<TCutNode> left = Node->SetLeftNode(nullptr);
    std::unique_ptr<TCutNode> right = Node->SetRightNode(nullptr);
    Node->SetLeftNode(std::move(right));
    Node->SetRightNode(std::move(left));
    UpdatePositions(Node);
}

void TCutNodeList::LoadFromNode(TCutNode *Node)
{
    FNodes.clear();
    FCurrentDir = Node->CutDirection();
    Collect(Node);
}

void TCutNodeList::Collect(TCutNode *Node)
{
    // Left before right gives tree order: A | (B | C) is listed as A, B, C. The entered nodes stay
    // behind as empty shells.
    for (const bool left : { true, false }) {
        TCutNode *child = left ? Node->LeftNode() : Node->RightNode();
        if (!child)
            continue;
        if (child->CutDirection() == FCurrentDir) {
            Collect(child);
        } else {
            std::unique_ptr<TCutNode> taken = left ? Node->SetLeftNode(nullptr) : Node->SetRightNode(nullptr);
            FNodes.push_back(std::move(taken));
        }
    }
}

void TCutNodeList::SortX()
{
    // Pieces equal within the tolerance keep their tree order here; SortStrip reads the list from
    // its end, so they come out in reverse.
    std::stable_sort(FNodes.begin(), FNodes.end(),
        [](const auto &a, const auto &b) { return CutTreeSmaller(a.get(), b.get(), true); });
}

void TCutNodeList::SortY()
{
    std::stable_sort(FNodes.begin(), FNodes.end(),
        [](const auto &a, const auto &b) { return CutTreeSmaller(a.get(), b.get(), false); });
}

void TCutTreeStripSorter::OptimizeNode(TCutNode *Node)
{
    if (!Node)
        return;
    OptimizeNode(Node->LeftNode());
    OptimizeNode(Node->RightNode());
    if (!Node->LeftNode() && !Node->RightNode())
        return;
    // Rest pieces belong on the right. After this step an empty left child means that the right
    // one is empty or missing too.
    if (!Node->LeftNode() || (CutTreeIsEmpty(Node->LeftNode()) && !CutTreeIsEmpty(Node->RightNode())))
        SwapNodes(Node);
    TCutNode *left = Node->LeftNode();
    TCutNode *right = Node->RightNode();
    if (!left || !right)
        return;
    if (CutTreeIsEmpty(right)) {
        if (CutTreeIsEmpty(left)) {
            // The marks are read before the children are destroyed. Two rest pieces become one,
            // which is spare if either was.
            const bool spare = left->IsSpare() || right->IsSpare();
            CutTreeMakeLeaf(Node);
            Node->SetIsSpare(spare);
            return;
        }
    } else if (CutTreeIsLeaf(right) && CutTreeIsLeaf(left)) {
        EK_ASSERT(right->Part() != nullptr);
        const bool inX = Node->CutDirection() == TCutDirection::cdCutInX;
        // Two parts need no strip sorting, just the larger one first; 300 before 300.05 stays as
        // it is.
        if (inX ? left->DimY() < right->DimY() - 0.1L : left->DimX() < right->DimX() - 0.1L)
            SwapNodes(Node);
        return;
    }
    if (CutTreeIsStrip(Node))
        SortStrip(Node);
    // SortStrip destroys the old children, so left and right may no longer be used and the node is
    // asked again.
    EK_ASSERT(Node->LeftNode() && Node->RightNode());
    if (!CutTreeIsLeaf(Node->LeftNode()) && !CutTreeIsLeaf(Node->RightNode())
        && !CutTreeHasEmptyLeaf(Node->RightNode()) && CutTreeHasEmptyLeaf(Node->LeftNode()))
        SwapNodes(Node);
}

void TCutTreeStripSorter::SortStrip(TCutNode *Node) const
{
    const bool inX = Node->CutDirection() == TCutDirection::cdCutInX;
    TCutNodeList pieces;
    pieces.LoadFromNode(Node);
    EK_ASSERT(pieces.Count() >= 2);
    // Must follow LoadFromNode, which has moved the pieces into the list; what is destroyed here
    // is the emptied rest of the old strip.
    CutTreeMakeLeaf(Node);
    if (inX)
        pieces.SortY();
    else
        pieces.SortX();
    // From the largest piece up (or along) the strip; the smallest, or a rest piece, last.
    TCutNode *current = Node;
    TCutNode *lastCut = Node;
    // Heights 100, 200 and 300 in an X strip: 300 is cut off the node, 200 off the remainder, and
    // the loop ends with 100 left over for the space beyond the last cut.
    for (int i = pieces.Count() - 1; i >= 1; --i) {
        const TCutNode *piece = pieces.Items(i);
        if (inX)
            current->CutInX(piece->DimY(), CutWidth());
        else
            current->CutInY(piece->DimX(), CutWidth());
        lastCut = current;
        CopyCuts(piece, current->LeftNode());
        if (i > 1) {
            current = current->RightNode();
            EK_ASSERT(current != nullptr);
        }
    }
    if (TCutNode *rest = lastCut->RightNode())
        CopyCuts(pieces.Items(0), rest);
    UpdatePositions(lastCut);
}

void TCutTreeStripSorter::CopyCuts(const TCutNode *Source, TCutNode *Target) const
{
    EK_ASSERT(CutTreeIsLeaf(Target) && Target->IsEmpty());
    if (CutTreeIsCut(Source)) {
        // The cut is turned back into the size of the left piece, since the target may lie
        // elsewhere: a cut at 700 in a source starting at 500 cuts 200 off the target.
        if (Source->CutDirection() == TCutDirection::cdCutInX)
            Target->CutInX(Source->CutPosition() - Source->OfsY(), CutWidth());
        else
            Target->CutInY(Source->CutPosition() - Source->OfsX(), CutWidth());
        if (Source->LeftNode() && Target->LeftNode())
            CopyCuts(Source->LeftNode(), Target->LeftNode());
        if (Source->RightNode() && Target->RightNode())
            CopyCuts(Source->RightNode(), Target->RightNode());
        return;
    }
    Target->SetPart(Source->Part());
    Target->SetIsSpare(Source->IsSpare());
}

void TCutTreeWasteConnector::OptimizeNode(TCutNode *Node)
{
    if (!Node)
        return;
    OptimizeNode(Node->LeftNode());
    OptimizeNode(Node->RightNode());
    TCutNode *left = Node->LeftNode();
    TCutNode *right = Node->RightNode();
    if (!left || !right)
        return;
    const TCutDirection dir = Node->CutDirection();
    const bool inX = dir == TCutDirection::cdCutInX;
    if (right->CutDirection() == dir && right->LeftNode()) {
        // L | RL | RR becomes (L | RL) | RR.
        const Extended position = Node->CutPosition();
        // The pieces keep their places on the sheet, so the two cuts just trade levels. With L
        // 300, RL 200 and a blade of 4, the cuts at 300 and 504 stay, but 504 becomes the outer
        // one and the joined left node measures 504.
        Node->SetCutPosition(right->CutPosition());
        right->SetCutPosition(position);
        std::unique_ptr<TCutNode> l = Node->SetLeftNode(nullptr);
        std::unique_ptr<TCutNode> r = Node->SetRightNode(nullptr);
        std::unique_ptr<TCutNode> rl = r->SetLeftNode(nullptr);
        std::unique_ptr<TCutNode> rr = r->SetRightNode(nullptr);
        if (inX) {
            r->SetOfsY(l->OfsY());
            r->SetDimY(l->DimY() + rl->DimY() + CutWidth());
        } else {
            r->SetOfsX(l->OfsX());
            r->SetDimX(l->DimX() + rl->DimX() + CutWidth());
        }
        r->SetLeftNode(std::move(l));
        r->SetRightNode(std::move(rl));
        Node->SetLeftNode(std::move(r));
        Node->SetRightNode(std::move(rr));
        return;
    }
    // Two pieces cut at one line, rest pieces beyond it on both sides: cut along the
    // common line first, so that the rests form one piece.
    if (CutTreeIsCut(left) && left->CutDirection() == right->CutDirection() && left->CutDirection() != dir
        && std::fabs(left->CutPosition() - right->CutPosition()) <= 0.1L && CutTreeIsEmpty(left->RightNode())
        && CutTreeIsEmpty(right->RightNode()) && left->LeftNode() && right->LeftNode()) {
        // The pieces are taken out first, as CutTreeMakeLeaf destroys both halves. Pieces of 600 x
        // 300 and 600 x 200 on a width of 1000 with a blade of 4 leave rests of 396 x 300 and 396
        // x 200; cut along the common line first, they leave one of 396 x 504.
        std::unique_ptr<TCutNode> a = left->SetLeftNode(nullptr);
        std::unique_ptr<TCutNode> b = right->SetLeftNode(nullptr);
        CutTreeMakeLeaf(Node);
        if (inX) {
            Node->CutInY(a->DimX(), CutWidth());
            Node->LeftNode()->CutInX(a->DimY(), CutWidth());
        } else {
            Node->CutInX(a->DimY(), CutWidth());
            Node->LeftNode()->CutInY(a->DimX(), CutWidth());
        }
        TCutNode *joined = Node->LeftNode();
        // The pieces replace the leaves the new cuts made. They lie where they lay before, so
        // their offsets still hold.
        joined->SetLeftNode(std::move(a));
        joined->SetRightNode(std::move(b));
    }
}
