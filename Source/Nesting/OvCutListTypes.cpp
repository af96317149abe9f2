/*
 * Implements the data model of nesting: parts, stock, cut plans with their trees, and the lists
 * that own them. Parts enter a list through AddPart, which may file them by material or length;
 * ResolveCutParts goes the other way and collects the parts placed below an object into a target
 * list. Children are held by unique_ptr and copies are deep: CloneCutBase creates an object and
 * Assign fills it class by class. Accept looks for the visitor interface of its own class, then
 * falls back to the base class, ending in an exception.
 */
#include "OvCutListTypes.h"

#include "Common/OvBaseObjects.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

// The tolerance follows the smaller magnitude but has a floor: values near 1000 may differ by
// 1e-13, while from 1 downwards the limit stays 1e-16. A NaN equals nothing.
bool CutSameValue(Extended A, Extended B)
{
    const Extended e = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-16L, 1e-16L);
    return std::fabs(A - B) <= e;
}

namespace
{

void CutListCheckIndex(int Index, size_t Count)
{
    if (Index < 0 || static_cast<size_t>(Index) >= Count)
        throw EListError(Index);
}

} // namespace

// ----- TCutBase ------------------------------------------------------------------------------

void TCutBase::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutBaseVisitor>(Visitor)) {
        v->VisitCutBase(this);
        return;
    }
    // Reached when the visitor has no interface for the object's class or the base classes tried
    // before, so an unhandled class is reported instead of skipped.
    throw Exception(QStringLiteral("Visitor unterstützt kein %1").arg(ClassName(*this)));
}

void TCutBase::Assign(const TCutBase &Source)
{
    // Derived versions that call their base first copy nothing of their own when the classes do
    // not fit.
    if (!IsOfMyClass(Source))
        throw EAssignError(
            QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(Source), ClassName(*this)));
    FTag = Source.FTag;
}

// Null gives null, so owners can clone an optional part or tree without asking first.
std::unique_ptr<TCutBase> CloneCutBase(const TCutBase *Source)
{
    if (!Source)
        return nullptr;
    std::unique_ptr<TCutBase> copy = Source->NewInstance();
    copy->Assign(*Source);
    return copy;
}

void TCutBaseList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutBaseListVisitor>(Visitor))
        v->VisitCutBaseList(this);
    else
        TCutBase::Accept(Visitor);
}

// ----- Parts ---------------------------------------------------------------------------------

void TCutBasePart::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutBasePartVisitor>(Visitor))
        v->VisitCutBasePart(this);
    else
        TCutBase::Accept(Visitor);
}

void TCutBasePart::Assign(const TCutBase &Source)
{
    TCutBase::Assign(Source);
    if (const auto *s = dynamic_cast<const TCutBasePart *>(&Source)) {
        FWidth = s->FWidth;
        FLeng = s->FLeng;
        FThickness = s->FThickness;
        FName = s->FName;
        FMaterial = s->FMaterial;
        FGrain = s->FGrain;
        FRotated = s->FRotated;
    }
}

void TCutBasePart::SetLeng(Extended Value)
{
    if (Value == FLeng)
        return;
    FLeng = Value;
    SizeChanged();
}

void TCutBasePart::SetWidth(Extended Value)
{
    if (Value == FWidth)
        return;
    FWidth = Value;
    SizeChanged();
}

void TCutBasePart::SetRotated(bool Value)
{
    if (Value == FRotated)
        return;
    FRotated = Value;
    RotatedChanged();
}

namespace
{

TGrainDirection CutSwapGrain(TGrainDirection G)
{
    switch (G) {
    case TGrainDirection::gdGrainX:
        return TGrainDirection::gdGrainY;
    case TGrainDirection::gdGrainY:
        return TGrainDirection::gdGrainX;
    default:
        return G;
    }
}

} // namespace

// FGrain is kept for the unrotated part and the direction on the sheet is worked out from it:
// gdGrainX is reported as gdGrainY once the part is rotated.
TGrainDirection TCutBasePart::GrainDirection() const
{
    return FRotated ? CutSwapGrain(FGrain) : FGrain;
}

void TCutBasePart::SetGrainDirection(TGrainDirection Value)
{
    // Converts back to the unrotated direction: gdGrainX set on a rotated part is stored as
    // gdGrainY, which GrainDirection reports as gdGrainX again.
    FGrain = FRotated ? CutSwapGrain(Value) : Value;
}

bool TCutBasePart::GrainRelevant() const
{
    // Rotation needs no check here, since it only swaps the two directions tested.
    return FGrain == TGrainDirection::gdGrainX || FGrain == TGrainDirection::gdGrainY;
}

// The rotation decides which side lies along X: for a rotated part of length 800 and width 300,
// SetDimX(500) sets the width to 500 and leaves the length.
void TCutBasePart::SetDimX(Extended Value)
{
    if (FRotated)
        SetWidth(Value);
    else
        SetLeng(Value);
}

void TCutBasePart::SetDimY(Extended Value)
{
    if (FRotated)
        SetLeng(Value);
    else
        SetWidth(Value);
}

void TCutTrimmedPart::Assign(const TCutBase &Source)
{
    TCutBasePart::Assign(Source);
    if (const auto *s = dynamic_cast<const TCutTrimmedPart *>(&Source)) {
        FTrimX = s->FTrimX;
        FTrimY = s->FTrimY;
        FMarginX = s->FMarginX;
        FMarginY = s->FMarginY;
    }
}

void TCutPart::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutPartVisitor>(Visitor))
        v->VisitCutPart(this);
    else
        TCutBasePart::Accept(Visitor);
}

void TCutPart::Assign(const TCutBase &Source)
{
    TCutBasePart::Assign(Source);
    if (const auto *s = dynamic_cast<const TCutPart *>(&Source)) {
        FPartProgram = s->FPartProgram;
        FEdgeL1 = s->FEdgeL1;
        FEdgeL2 = s->FEdgeL2;
        FEdgeW1 = s->FEdgeW1;
        FEdgeW2 = s->FEdgeW2;
        FNeeded = s->FNeeded;
    }
}

// The cut width starts as NaN, which can be told apart from a real width of 0. It is unequal even
// to itself, so test it with std::isnan.
TCutStockItem::TCutStockItem()
    : FCutWidth(std::numeric_limits<double>::quiet_NaN())
{
}

void TCutStockItem::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutStockItemVisitor>(Visitor))
        v->VisitCutStockItem(this);
    else
        TCutBasePart::Accept(Visitor);
}

void TCutStockItem::Assign(const TCutBase &Source)
{
    TCutTrimmedPart::Assign(Source);
    if (const auto *s = dynamic_cast<const TCutStockItem *>(&Source)) {
        FAvailable = s->FAvailable;
        FUsed = s->FUsed;
        FCutWidth = s->FCutWidth;
        FTooltype = s->FTooltype;
        FTemporary = s->FTemporary;
    }
}

// A negative FAvailable stands for unlimited stock and gives the largest 32-bit number, whatever
// is used. Otherwise 10 available and 3 used leave 7; the result is negative when more is used
// than available.
int TCutStockItem::Usable() const
{
    return FAvailable < 0 ? std::numeric_limits<qint32>::max() : FAvailable - FUsed;
}

// Thickness may differ by up to 0.1: a sheet of 19.05 serves parts of 19, one of 19.2 does not.
// Case is ignored in the name.
bool TCutStockItem::IsSheetOf(const QString &AMaterial, Extended AThickness) const
{
    return Material().compare(AMaterial, Qt::CaseInsensitive) == 0 && std::fabs(Thickness() - AThickness) <= 0.1L;
}

TCutPlan::TCutPlan() = default;
TCutPlan::~TCutPlan() = default;

void TCutPlan::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutPlanVisitor>(Visitor))
        v->VisitCutPlan(this);
    else
        TCutBasePart::Accept(Visitor);
}

void TCutPlan::Assign(const TCutBase &Source)
{
    TCutTrimmedPart::Assign(Source);
    if (const auto *s = dynamic_cast<const TCutPlan *>(&Source)) {
        FCutWidth = s->FCutWidth;
        FGarbage = s->FGarbage;
        FTooltype = s->FTooltype;
        // The tree is cloned, so cuts changed in the copy leave the source alone; a source without
        // a tree clears the one held here.
        FCutTree = CloneCut(s->FCutTree.get());
    }
}

void TCutPlan::SetCutTree(std::unique_ptr<TCutTree> Value)
{
    FCutTree = std::move(Value);
}

void TCutPlan::CreateCutTree()
{
    FCutTree = std::make_unique<TCutTree>(*this);
}

// Drops a tree whose root is empty, so the plan may have none afterwards; users such as
// TCutPartResolver::VisitCutPlan test for null.
void TCutPlan::CheckTrees()
{
    if (FCutTree && FCutTree->RootNode()->IsEmpty())
        FCutTree.reset();
}

// ----- Nested pieces -------------------------------------------------------------------------

TCutNestedPart::TCutNestedPart() = default;
TCutNestedPart::~TCutNestedPart() = default;

void TCutNestedPart::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutNestedPartVisitor>(Visitor))
        v->VisitCutNestedPart(this);
    else
        TCutBase::Accept(Visitor);
}

void TCutNestedPart::Assign(const TCutBase &Source)
{
    TCutBase::Assign(Source);
    if (const auto *s = dynamic_cast<const TCutNestedPart *>(&Source)) {
        FOfsX = s->FOfsX;
        FOfsY = s->FOfsY;
        FDimX = s->FDimX;
        FDimY = s->FDimY;
        FIsSpare = s->FIsSpare;
        FPart = CloneCut(s->FPart.get());
    }
}

// A piece that holds a part takes only that part's size; any other value is dropped without an
// error. Without a part the size is free.
void TCutNestedPart::SetDimX(Extended Value)
{
    if (CutSameValue(Value, FDimX))
        return;
    if (FPart && !CutSameValue(Value, FPart->DimX()))
        return;
    FDimX = Value;
}

void TCutNestedPart::SetDimY(Extended Value)
{
    if (CutSameValue(Value, FDimY))
        return;
    if (FPart && !CutSameValue(Value, FPart->DimY()))
        return;
    FDimY = Value;
}

// Stores a copy, so later changes to the caller's part do not arrive here. The size follows the
// part; null removes the part and keeps the last size, which turns the piece into a free area.
void TCutNestedPart::SetPart(const TCutBasePart *Value)
{
    FPart = CloneCut(Value);
    if (FPart) {
        FDimX = FPart->DimX();
        FDimY = FPart->DimY();
    }
}

TCutNestedParts::TCutNestedParts() = default;
TCutNestedParts::~TCutNestedParts() = default;

void TCutNestedParts::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutNestedPartsVisitor>(Visitor))
        v->VisitCutNestedParts(this);
    else
        TCutBasePart::Accept(Visitor);
}

void TCutNestedParts::Assign(const TCutBase &Source)
{
    TCutBasePart::Assign(Source);
    if (const auto *s = dynamic_cast<const TCutNestedParts *>(&Source)) {
        FItems.clear();
        for (const auto &item : s->FItems)
            FItems.push_back(CloneCut(item.get()));
    }
}

TCutNestedPart *TCutNestedParts::Items(int Index) const
{
    CutListCheckIndex(Index, FItems.size());
    return FItems[static_cast<size_t>(Index)].get();
}

TCutNestedPart *TCutNestedParts::AddPart(Extended APosX, Extended APosY, const TCutBasePart *APart)
{
    auto item = std::make_unique<TCutNestedPart>();
    item->SetOfsX(APosX);
    item->SetOfsY(APosY);
    item->SetPart(APart);
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

// Adds an area without a part. Its setters therefore accept the size as given, and
// TCustomCutTreeGenerator reports it as empty.
TCutNestedPart *TCutNestedParts::AddPart(Extended APosX, Extended APosY, Extended ADimX, Extended ADimY)
{
    auto item = std::make_unique<TCutNestedPart>();
    item->SetOfsX(APosX);
    item->SetOfsY(APosY);
    item->SetDimX(ADimX);
    item->SetDimY(ADimY);
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

// Shortens free items that would stick out beyond the new size: for a Value of 500, an item at 200
// that is 400 long becomes 300. Growing the area stretches no item.
void TCutNestedParts::SetDimX(Extended Value)
{
    TCutBasePart::SetDimX(Value);
    for (const auto &item : FItems)
        if (item->OfsX() + item->DimX() > Value)
            item->SetDimX(Value - item->OfsX());
}

void TCutNestedParts::SetDimY(Extended Value)
{
    TCutBasePart::SetDimY(Value);
    for (const auto &item : FItems)
        if (item->OfsY() + item->DimY() > Value)
            item->SetDimY(Value - item->OfsY());
}

// ----- Cut tree ------------------------------------------------------------------------------

TCutNode::TCutNode() = default;
TCutNode::~TCutNode() = default;

void TCutNode::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutNodeVisitor>(Visitor))
        v->VisitCutNode(this);
    else
        TCutBase::Accept(Visitor);
}

void TCutNode::Assign(const TCutBase &Source)
{
    TCutBase::Assign(Source);
    const auto *s = dynamic_cast<const TCutNode *>(&Source);
    if (!s)
        return;
    FCutDirection = s->FCutDirection;
    FCutPosition = s->FCutPosition;
    FDimX = s->FDimX;
    FDimY = s->FDimY;
    FID = s->FID;
    FIsSpare = s->FIsSpare;
    FOfsX = s->FOfsX;
    FOfsY = s->FOfsY;
    FPart = CloneCut(s->FPart.get());
    // The children are copies made in this node's own tree.
    const auto copyChild = [this](const TCutNode *Child) -> std::unique_ptr<TCutNode> {
        if (!Child)
            return nullptr;
        // A node inside a tree copies through CopyNode, which sets the tree before going deeper; a
        // node without one makes clones that belong to no tree.
        std::unique_ptr<TCutNode> c = FTree ? FTree->CopyNode(Child) : CloneCut(Child);
        return c;
    };
    SetLeftNode(copyChild(s->FLeftNode.get()));
    SetRightNode(copyChild(s->FRightNode.get()));
}

// Returns the former child, and the caller may keep that subtree or let it be destroyed. After the
// swap Value holds the old child, no longer the new one.
std::unique_ptr<TCutNode> TCutNode::SetLeftNode(std::unique_ptr<TCutNode> Value)
{
    if (Value)
        Value->FNodeParent = this;
    std::swap(FLeftNode, Value);
    // Cleared only while it still names this node, so a child already given another parent keeps
    // that link.
    if (Value && Value->FNodeParent == this)
        Value->FNodeParent = nullptr;
    return Value;
}

std::unique_ptr<TCutNode> TCutNode::SetRightNode(std::unique_ptr<TCutNode> Value)
{
    if (Value)
        Value->FNodeParent = this;
    std::swap(FRightNode, Value);
    if (Value && Value->FNodeParent == this)
        Value->FNodeParent = nullptr;
    return Value;
}

void TCutNode::SetPart(const TCutBasePart *Value)
{
    FPart = CloneCut(Value);
}

// A leaf hands the size to its part. A cdCutInX cut lays its pieces above each other, so both get
// the full width; with cdCutInY the left piece is fixed and the right one absorbs the change.
void TCutNode::SetDimX(Extended Value)
{
    if (CutSameValue(Value, FDimX))
        return;
    switch (FCutDirection) {
    case TCutDirection::cdCutNone:
        if (FPart)
            FPart->SetDimX(Value);
        break;
    case TCutDirection::cdCutInX:
        if (FLeftNode)
            FLeftNode->SetDimX(Value);
        if (FRightNode)
            FRightNode->SetDimX(Value);
        break;
    case TCutDirection::cdCutInY:
        if (FRightNode) {
            // A width of 1000 made of 300, a cut of 4 and 696 leaves 596 on the right for a Value
            // of 900. A Value of 304 leaves 0, and the right node goes with all below it.
            const Extended right = Value + FRightNode->DimX() - FDimX;
            if (right > 0)
                FRightNode->SetDimX(right);
            else
                FRightNode.reset();
        }
        break;
    }
    // Written last, because the right piece's new size is worked out from the old FDimX.
    FDimX = Value;
}

// The same with the axes exchanged: cdCutInY passes the value to both pieces, cdCutInX changes
// only the upper one.
void TCutNode::SetDimY(Extended Value)
{
    if (CutSameValue(Value, FDimY))
        return;
    switch (FCutDirection) {
    case TCutDirection::cdCutNone:
        if (FPart)
            FPart->SetDimY(Value);
        break;
    case TCutDirection::cdCutInY:
        if (FLeftNode)
            FLeftNode->SetDimY(Value);
        if (FRightNode)
            FRightNode->SetDimY(Value);
        break;
    case TCutDirection::cdCutInX:
        if (FRightNode) {
            const Extended right = Value + FRightNode->DimY() - FDimY;
            if (right > 0)
                FRightNode->SetDimY(right);
            else
                FRightNode.reset();
        }
        break;
    }
    FDimY = Value;
}

// Divides a leaf by a cut along X: the left node becomes the lower piece of the given Height, the
// right node what remains above the cut. The node must not hold a part or children yet, and a
// Height of 0 leaves it uncut.
void TCutNode::CutInX(Extended Height, Extended CutWidth)
{
    EK_ASSERT(!FPart && !FLeftNode && !FRightNode);
    if (CutSameValue(Height, 0))
        return;
    EK_ASSERT(FTree != nullptr);
    FCutDirection = TCutDirection::cdCutInX;
    FCutPosition = FOfsY + Height;
    std::unique_ptr<TCutNode> left = FTree->CreateNode();
    left->FOfsX = FOfsX;
    left->FOfsY = FOfsY;
    left->FDimX = FDimX;
    left->FDimY = Height;
    SetLeftNode(std::move(left));
    // FDimY 1000, Height 300 and CutWidth 4 give a right node that starts 304 above this one and
    // is 696 high. When no more than the cut itself is left, as with FDimY 302, there is no right
    // node.
    if (FDimY > Height + CutWidth) {
        std::unique_ptr<TCutNode> right = FTree->CreateNode();
        right->FOfsX = FOfsX;
        right->FOfsY = FOfsY + Height + CutWidth;
        right->FDimX = FDimX;
        right->FDimY = FDimY - CutWidth - Height;
        SetRightNode(std::move(right));
    }
}

// The counterpart for a cut along Y. FOfsX 10, FDimX 1980, Width 600 and CutWidth 4 give the cut
// position 610, measured on the sheet, and a right node at 614 that is 1376 wide.
void TCutNode::CutInY(Extended Width, Extended CutWidth)
{
    EK_ASSERT(!FPart && !FLeftNode && !FRightNode);
    if (CutSameValue(Width, 0))
        return;
    EK_ASSERT(FTree != nullptr);
    FCutDirection = TCutDirection::cdCutInY;
    FCutPosition = FOfsX + Width;
    std::unique_ptr<TCutNode> left = FTree->CreateNode();
    left->FOfsX = FOfsX;
    left->FOfsY = FOfsY;
    left->FDimX = Width;
    left->FDimY = FDimY;
    SetLeftNode(std::move(left));
    if (FDimX > Width + CutWidth) {
        std::unique_ptr<TCutNode> right = FTree->CreateNode();
        right->FOfsX = FOfsX + Width + CutWidth;
        right->FOfsY = FOfsY;
        right->FDimX = FDimX - CutWidth - Width;
        right->FDimY = FDimY;
        SetRightNode(std::move(right));
    }
}

// The root is made in the body: it takes its identifier from the counter, which must
// be set up first.
TCutTree::TCutTree()
{
    FRootNode = CreateNode();
}

// The trim moves the root's origin and shortens it, the margin only takes from the far side: a
// sheet 2800 long with trim 10 and margin 5 gets a root at 10 that is 2785 long. Only the margins
// are stored, as the root's offset holds the trim.
TCutTree::TCutTree(Extended ADimX, Extended ADimY, Extended ATrimX, Extended ATrimY, Extended AMarginX,
    Extended AMarginY)
    : FMarginX(AMarginX)
    , FMarginY(AMarginY)
{
    FRootNode = CreateNode();
    FRootNode->FOfsX = ATrimX;
    FRootNode->FOfsY = ATrimY;
    FRootNode->FDimX = ADimX - ATrimX - AMarginX;
    FRootNode->FDimY = ADimY - ATrimY - AMarginY;
}

TCutTree::TCutTree(const TCutTrimmedPart &Source)
    : TCutTree(Source.DimX(), Source.DimY(), Source.TrimX(), Source.TrimY(), Source.MarginX(),
          Source.MarginY())
{
}

TCutTree::~TCutTree() = default;

void TCutTree::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutTreeVisitor>(Visitor))
        v->VisitCutTree(this);
    else
        TCutBase::Accept(Visitor);
}

// Gives the node the next identifier and its tree, which CutInX and CutInY need for making
// children. It has no parent until SetLeftNode or SetRightNode receives it.
std::unique_ptr<TCutNode> TCutTree::CreateNode()
{
    auto node = std::make_unique<TCutNode>();
    node->FTree = this;
    node->FID = NextId();
    return node;
}

// Goes back to one uncut root over the same area. The area is read before the old root is
// destroyed, and the counter is reset before the new root is made so that numbering starts over.
// Pointers to old nodes become invalid.
void TCutTree::Clear()
{
    const Extended ofsX = FRootNode->OfsX();
    const Extended ofsY = FRootNode->OfsY();
    const Extended dimX = FRootNode->DimX();
    const Extended dimY = FRootNode->DimY();
    FRootNode.reset();
    FConPos.clear();
    FNextId = 0;
    FRootNode = CreateNode();
    FRootNode->FOfsX = ofsX;
    FRootNode->FOfsY = ofsY;
    FRootNode->FDimX = dimX;
    FRootNode->FDimY = dimY;
}

// Names this tree in every node of the subtree, because a later cut creates its children through
// FTree.
void TCutTree::ClaimNodes(TCutNode *Node)
{
    for (std::vector<TCutNode *> todo { Node }; !todo.empty();) {
        TCutNode *n = todo.back();
        todo.pop_back();
        n->FTree = this;
        if (n->FLeftNode)
            todo.push_back(n->FLeftNode.get());
        if (n->FRightNode)
            todo.push_back(n->FRightNode.get());
    }
}

std::unique_ptr<TCutNode> TCutTree::CopyNode(const TCutNode *Source)
{
    if (!Source)
        return nullptr;
    // Made in this tree so that its children are made here too; it keeps the source's ID.
    auto node = std::make_unique<TCutNode>();
    node->FTree = this;
    node->Assign(*Source);
    ClaimNodes(node.get());
    return node;
}

void TCutTree::Assign(const TCutBase &Source)
{
    TCutBase::Assign(Source);
    const auto *s = dynamic_cast<const TCutTree *>(&Source);
    if (!s)
        return;
    FMarginX = s->FMarginX;
    FMarginY = s->FMarginY;
    FRootNode = CopyNode(s->FRootNode.get());
    // The copied nodes keep their identifiers, so the counter has to come along: nodes cut later
    // continue the numbering instead of repeating numbers in use.
    FNextId = s->FNextId;
    FConPos = s->FConPos;
}

// ----- Lists ---------------------------------------------------------------------------------

TCutBasePartList::~TCutBasePartList()
{
    TCutBasePartList::Clear();
}

void TCutBasePartList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutBasePartListVisitor>(Visitor))
        v->VisitCutBasePartList(this);
    else
        TCutBaseList::Accept(Visitor);
}

void TCutBasePartList::Assign(const TCutBase &Source)
{
    TCutBase::Assign(Source);
    const auto *s = dynamic_cast<const TCutBasePartList *>(&Source);
    if (!s)
        return;
    // Clear and AddPart are virtual, so a derived list keeps its own records while it is refilled;
    // TCutGroup works out its length limits anew.
    Clear();
    for (const auto &part : s->FParts)
        AddPart(CloneCut(part.get()));
}

// Finds the object itself by its address; an equal copy is not found.
int TCutBasePartList::IndexOf(const TCutBase *Item) const
{
    for (size_t i = 0; i < FParts.size(); ++i)
        if (FParts[i].get() == Item)
            return static_cast<int>(i);
    return -1;
}

namespace
{

// Material ascending, length and width descending, name ascending (exact comparisons).
bool CompareCutParts(const TCutBasePart &A, const TCutBasePart &B)
{
    if (const int c = QString::compare(A.Material(), B.Material(), Qt::CaseSensitive); c != 0)
        return c < 0;
    // Exact, because with a tolerance a could equal b and b equal c while a differs from c, and
    // std::stable_sort needs a consistent order. Within a material 800 x 300 comes before 600 x
    // 400, and that before 600 x 300.
    if (A.Leng() != B.Leng())
        return A.Leng() > B.Leng();
    if (A.Width() != B.Width())
        return A.Width() > B.Width();
    return QString::compare(A.Name(), B.Name(), Qt::CaseSensitive) < 0;
}

} // namespace

void TCutBasePartList::Sort()
{
    std::stable_sort(FParts.begin(), FParts.end(),
        [](const auto &a, const auto &b) { return CompareCutParts(*a, *b); });
}

TCutBasePart *TCutBasePartList::GetParts(int Index) const
{
    CutListCheckIndex(Index, FParts.size());
    return FParts[static_cast<size_t>(Index)].get();
}

// A list that keeps this version finds nothing, so a compressing TCutPartResolver adds each part
// to it separately.
TCutPart *TCutBasePartList::FindPart(TCutBasePart &)
{
    return nullptr;
}

int TCutBasePartList::AddPart(std::unique_ptr<TCutBasePart> APart)
{
    FParts.push_back(std::move(APart));
    return static_cast<int>(FParts.size()) - 1;
}

void TCutBasePartList::InsertPart(int Index, std::unique_ptr<TCutBasePart> APart)
{
    CutListCheckIndex(Index, FParts.size() + 1);
    FParts.insert(FParts.begin() + Index, std::move(APart));
}

void TCutBasePartList::Clear()
{
    FParts.clear();
}

void TCutBasePartList::Delete(int Index)
{
    Remove(Index);
}

std::unique_ptr<TCutBasePart> TCutBasePartList::Remove(int Index)
{
    CutListCheckIndex(Index, FParts.size());
    // Moved out before the erase, which would otherwise destroy the part along with its entry.
    std::unique_ptr<TCutBasePart> part = std::move(FParts[static_cast<size_t>(Index)]);
    FParts.erase(FParts.begin() + Index);
    return part;
}

std::unique_ptr<TCutBasePart> TCutBasePartList::ExtractPart(const TCutBasePart *APart)
{
    const int i = IndexOf(APart);
    return i < 0 ? nullptr : Remove(i);
}

void TCutPartList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutPartListVisitor>(Visitor))
        v->VisitCutPartList(this);
    else
        TCutBasePartList::Accept(Visitor);
}

// Null for an entry of another class, so a valid index alone does not guarantee a result.
TCutPart *TCutPartList::GetParts(int Index) const
{
    return dynamic_cast<TCutPart *>(TCutBasePartList::GetParts(Index));
}

// Returns the first part of exactly the same class with equal sizes, grain, material and name.
// APart is turned the way each candidate lies, since GrainDirection depends on the rotation, so a
// part and its rotated twin match. Its own rotation is put back at the end, after a hit as after a
// miss.
TCutPart *TCutPartList::FindPart(TCutBasePart &APart)
{
    const bool rotated = APart.Rotated();
    TCutPart *found = nullptr;
    for (int i = 0; i < Count() && !found; ++i) {
        auto *p = dynamic_cast<TCutPart *>(TCutBasePartList::GetParts(i));
        if (!p)
            continue;
        APart.SetRotated(p->Rotated());
        if (typeid(*p) == typeid(APart) && CutSameValue(p->Leng(), APart.Leng())
            && CutSameValue(p->Width(), APart.Width()) && CutSameValue(p->Thickness(), APart.Thickness())
            && p->GrainDirection() == APart.GrainDirection() && p->Material() == APart.Material()
            && p->Name() == APart.Name())
            found = p;
    }
    APart.SetRotated(rotated);
    return found;
}

void TCutGroup::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutGroupVisitor>(Visitor))
        v->VisitCutGroup(this);
    else
        TCutPartList::Accept(Visitor);
}

void TCutGroup::Assign(const TCutBase &Source)
{
    TCutPartList::Assign(Source);
    if (const auto *s = dynamic_cast<const TCutGroup *>(&Source)) {
        FMinLeng = s->FMinLeng;
        FMaxLeng = s->FMaxLeng;
    }
}

// Widens the length range that TCutGroupList::Matches tests. The first part sets both ends,
// replacing what an emptied group still held; 600 and then 580 give 580 to 600. The length is read
// before the part is moved away.
int TCutGroup::AddPart(std::unique_ptr<TCutBasePart> APart)
{
    if (Count() == 0) {
        FMinLeng = FMaxLeng = APart->Leng();
    } else {
        FMinLeng = std::min(FMinLeng, APart->Leng());
        FMaxLeng = std::max(FMaxLeng, APart->Leng());
    }
    return TCutPartList::AddPart(std::move(APart));
}

void TCutStockList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutStockListVisitor>(Visitor))
        v->VisitCutStockList(this);
    else
        TCutBasePartList::Accept(Visitor);
}

TCutStockItem *TCutStockList::GetParts(int Index) const
{
    return dynamic_cast<TCutStockItem *>(TCutBasePartList::GetParts(Index));
}

TCutPlanList::TCutPlanList() = default;

TCutPlanList::~TCutPlanList()
{
    TCutPlanList::Clear();
}

void TCutPlanList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutPlanListVisitor>(Visitor))
        v->VisitCutPlanList(this);
    else
        TCutBasePartList::Accept(Visitor);
}

void TCutPlanList::ResetFigures()
{
    FCutCount = 0;
    FCutLength = 0;
    FEfficiency = 0;
    FOptInfo.clear();
    FSpareCount = 0;
    FUsedSheets = 0;
    FWasteCount = 0;
}

// The ignored parts and the figures belong to the plans and go with them, while FMaterial stays. A
// pointer taken from IgnoredList is invalid afterwards.
void TCutPlanList::Clear()
{
    TCutBasePartList::Clear();
    FIgnoredList.reset();
    ResetFigures();
}

void TCutPlanList::Assign(const TCutBase &Source)
{
    // The plans first: emptying the list resets the figures, which are copied after.
    TCutBasePartList::Assign(Source);
    const auto *s = dynamic_cast<const TCutPlanList *>(&Source);
    if (!s)
        return;
    FMaterial = s->FMaterial;
    FEfficiency = s->FEfficiency;
    FUsedSheets = s->FUsedSheets;
    FSpareCount = s->FSpareCount;
    FWasteCount = s->FWasteCount;
    FCutCount = s->FCutCount;
    FCutLength = s->FCutLength;
    FOptInfo = s->FOptInfo;
    // Clear has already dropped this list's own ignored parts, so nothing is doubled, and a source
    // without such a list creates none here.
    if (s->FIgnoredList)
        for (int i = 0; i < s->FIgnoredList->Count(); ++i)
            IgnoredList()->AddPart(CloneCut(s->FIgnoredList->TCutBasePartList::GetParts(i)));
}

TCutPlan *TCutPlanList::GetPlans(int Index) const
{
    return dynamic_cast<TCutPlan *>(TCutBasePartList::GetParts(Index));
}

TCutPartList *TCutPlanList::IgnoredList()
{
    if (!FIgnoredList)
        FIgnoredList = std::make_unique<TCutPartList>();
    return FIgnoredList.get();
}

// ----- Group lists ---------------------------------------------------------------------------

TCutGroupList::TCutGroupList() = default;
TCutGroupList::~TCutGroupList() = default;

void TCutGroupList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutGroupListVisitor>(Visitor))
        v->VisitCutGroupList(this);
    else
        TCutBaseList::Accept(Visitor);
}

void TCutGroupList::Assign(const TCutBase &Source)
{
    TCutBase::Assign(Source);
    const auto *s = dynamic_cast<const TCutGroupList *>(&Source);
    if (!s)
        return;
    // The tolerance comes first because AddPart groups by it. Parts are added one by one, so each
    // group's limits arise from its parts.
    FTolerance = s->FTolerance;
    Clear();
    for (const auto &group : s->FGroups)
        for (int i = 0; i < group->Count(); ++i)
            AddPart(CloneCut(group->TCutBasePartList::GetParts(i)));
}

int TCutGroupList::IndexOf(const TCutBase *Item) const
{
    for (size_t i = 0; i < FGroups.size(); ++i)
        if (FGroups[i].get() == Item)
            return static_cast<int>(i);
    return -1;
}

// Puts first the group whose shortest part is longest, then sorts within the groups. Group indexes
// returned by AddPart earlier no longer hold.
void TCutGroupList::Sort()
{
    std::stable_sort(FGroups.begin(), FGroups.end(),
        [](const auto &a, const auto &b) { return a->MinLeng() > b->MinLeng(); });
    for (const auto &group : FGroups)
        group->Sort();
}

TCutGroup *TCutGroupList::GetGroups(int Index) const
{
    CutListCheckIndex(Index, FGroups.size());
    return FGroups[static_cast<size_t>(Index)].get();
}

// A changed tolerance redistributes the parts at once and destroys the old groups, so pointers to
// them become invalid.
void TCutGroupList::SetTolerance(Extended Value)
{
    if (CutSameValue(Value, FTolerance))
        return;
    FTolerance = Value;
    ReGroup();
}

TCutGroup *TCutGroupList::AddGroup()
{
    FGroups.push_back(std::make_unique<TCutGroup>());
    return FGroups.back().get();
}

// Accepts a length only if the group then still spans no more than the tolerance: with FTolerance
// 50 and a group from 580 to 600, lengths from 550 to 630 fit. Testing both limits keeps a group
// from drifting wider part by part.
bool TCutGroupList::Matches(const TCutBasePart &APart, const TCutGroup &AGroup) const
{
    return AGroup.MaxLeng() - FTolerance <= APart.Leng() && APart.Leng() <= AGroup.MinLeng() + FTolerance;
}

// The first group that fits takes the part, so the order of arrival counts: with a tolerance of
// 50, lengths 600, 640, 560 leave 560 alone, while 600, 560, 640 leave 640 alone. The result is
// the index of the group, not of the part in it.
int TCutGroupList::AddPart(std::unique_ptr<TCutBasePart> APart)
{
    for (size_t g = 0; g < FGroups.size(); ++g)
        if (Matches(*APart, *FGroups[g])) {
            FGroups[g]->AddPart(std::move(APart));
            return static_cast<int>(g);
        }
    AddGroup()->AddPart(std::move(APart));
    return static_cast<int>(FGroups.size()) - 1;
}

// The parts are all moved out before the groups are destroyed, then added afresh. Taking the first
// one each time keeps their order, on which the new groups depend.
void TCutGroupList::ReGroup()
{
    std::vector<std::unique_ptr<TCutBasePart>> parts;
    for (const auto &group : FGroups)
        while (group->Count() > 0)
            parts.push_back(group->Remove(0));
    FGroups.clear();
    for (auto &part : parts)
        AddPart(std::move(part));
}

void TCutGroupList::Clear()
{
    FGroups.clear();
}

// ----- Material lists ------------------------------------------------------------------------

TCutMatList::~TCutMatList() = default;

void TCutMatList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutMatListVisitor>(Visitor))
        v->VisitCutMatList(this);
    else
        TCutBaseList::Accept(Visitor);
}

void TCutMatList::Assign(const TCutBase &Source)
{
    TCutBase::Assign(Source);
    const auto *s = dynamic_cast<const TCutMatList *>(&Source);
    if (!s)
        return;
    Clear();
    for (const auto &[name, list] : s->FEntries) {
        // CreateMaterial supplies the kind of list this class holds, and Assign fills it. Entries
        // are appended without a lookup, so repeated names and their order survive.
        std::unique_ptr<TCutBaseList> copy = CreateMaterial();
        copy->Assign(*list);
        AppendEntry(name, std::move(copy));
    }
}

void TCutMatList::CheckIndex(int Index) const
{
    CutListCheckIndex(Index, FEntries.size());
}

int TCutMatList::IndexOf(const TCutBase *Item) const
{
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].second.get() == Item)
            return static_cast<int>(i);
    return -1;
}

void TCutMatList::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(FEntries.begin(), FEntries.end(),
        [&collator](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    for (const auto &entry : FEntries)
        entry.second->Sort();
}

// Appends a new entry even when the name exists already; for one entry per name, ask IndexOfName
// first, as TCutList::AddPart does.
TCutBaseList *TCutMatList::AddMaterial(const QString &MatName)
{
    const int i = AppendEntry(MatName, CreateMaterial());
    return FEntries[static_cast<size_t>(i)].second.get();
}

int TCutMatList::AppendEntry(const QString &MatName, std::unique_ptr<TCutBaseList> List)
{
    FEntries.emplace_back(MatName, std::move(List));
    return static_cast<int>(FEntries.size()) - 1;
}

void TCutMatList::InsertEntry(int Index, const QString &MatName, std::unique_ptr<TCutBaseList> List)
{
    CutListCheckIndex(Index, FEntries.size() + 1);
    FEntries.emplace(FEntries.begin() + Index, MatName, std::move(List));
}

TCutBaseList *TCutMatList::GetMaterial(int Index) const
{
    CheckIndex(Index);
    return FEntries[static_cast<size_t>(Index)].second.get();
}

QString TCutMatList::GetMaterialName(int Index) const
{
    CheckIndex(Index);
    return FEntries[static_cast<size_t>(Index)].first;
}

void TCutMatList::SetMaterialName(int Index, const QString &Value)
{
    CheckIndex(Index);
    FEntries[static_cast<size_t>(Index)].first = Value;
}

// Ignores case and returns the first match, so a later entry of the same name is not found this
// way.
int TCutMatList::IndexOfName(const QString &MatName) const
{
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].first.compare(MatName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TCutMatList::Clear()
{
    FEntries.clear();
}

void TCutList::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutListVisitor>(Visitor))
        v->VisitCutList(this);
    else
        TCutMatList::Accept(Visitor);
}

std::unique_ptr<TCutBaseList> TCutList::CreateMaterial() const
{
    return std::make_unique<TCutPartList>();
}

TCutPartList *TCutList::AddMaterial(const QString &MatName)
{
    // The cast holds because CreateMaterial of this class makes TCutPartList objects; change both
    // together.
    return static_cast<TCutPartList *>(TCutMatList::AddMaterial(MatName));
}

TCutPartList *TCutList::GetMaterial(int Index) const
{
    return static_cast<TCutPartList *>(TCutMatList::GetMaterial(Index));
}

// Files by material and thickness: MDF of 19.04 and of 19 share the key "MDF 19.0 mm" where the
// locale uses a decimal point. The result is the index within that material's list, not the
// entry's.
int TCutList::AddPart(std::unique_ptr<TCutBasePart> APart)
{
    const QString key = MaterialKey(APart->Material(), APart->Thickness());
    const int i = IndexOfName(key);
    TCutPartList *list = i < 0 ? AddMaterial(key) : GetMaterial(i);
    return list->AddPart(std::move(APart));
}

TCutPart *TCutList::FindPart(TCutBasePart &APart)
{
    const int i = IndexOfName(MaterialKey(APart.Material(), APart.Thickness()));
    return i < 0 ? nullptr : GetMaterial(i)->FindPart(APart);
}

void TCutListGrouped::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutListGroupedVisitor>(Visitor))
        v->VisitCutListGrouped(this);
    else
        TCutMatList::Accept(Visitor);
}

void TCutListGrouped::Assign(const TCutBase &Source)
{
    // Set before the base class copies the entries, because CreateMaterial gives each new group
    // list this tolerance.
    if (const auto *s = dynamic_cast<const TCutListGrouped *>(&Source))
        FTolerance = s->FTolerance;
    TCutMatList::Assign(Source);
}

std::unique_ptr<TCutBaseList> TCutListGrouped::CreateMaterial() const
{
    auto list = std::make_unique<TCutGroupList>();
    list->SetTolerance(FTolerance);
    return list;
}

void TCutListGrouped::SetTolerance(Extended Value)
{
    FTolerance = Value;
    for (int i = 0; i < MaterialCount(); ++i)
        GetMaterial(i)->SetTolerance(Value);
}

TCutGroupList *TCutListGrouped::GetMaterial(int Index) const
{
    return static_cast<TCutGroupList *>(TCutMatList::GetMaterial(Index));
}

// Entries go by the material name alone, unlike in TCutList, so different thicknesses share a
// group list. The result is the group's index in that list.
int TCutListGrouped::AddPart(std::unique_ptr<TCutBasePart> APart)
{
    const int i = IndexOfName(APart->Material());
    TCutGroupList *list = i < 0 ? static_cast<TCutGroupList *>(TCutMatList::AddMaterial(APart->Material()))
                                : GetMaterial(i);
    return list->AddPart(std::move(APart));
}

TCutPart *TCutListGrouped::FindPart(TCutBasePart &APart)
{
    const int i = IndexOfName(APart.Material());
    return i < 0 ? nullptr : GetMaterial(i)->FindPart(APart);
}

void TCutSolution::Accept(IInterface *Visitor)
{
    if (auto *v = Supports<ICutSolutionVisitor>(Visitor))
        v->VisitCutSolution(this);
    else
        TCutMatList::Accept(Visitor);
}

std::unique_ptr<TCutBaseList> TCutSolution::CreateMaterial() const
{
    return std::make_unique<TCutPlanList>();
}

// The name is held twice, by the entry and by the plan list itself; both are set here.
TCutPlanList *TCutSolution::AddMaterial(const QString &MatName)
{
    auto *list = static_cast<TCutPlanList *>(TCutMatList::AddMaterial(MatName));
    list->SetMaterial(MatName);
    return list;
}

int TCutSolution::AddPlanList(std::unique_ptr<TCutPlanList> PlanList)
{
    // Copied before the call: the evaluation order of arguments is not fixed, and PlanList could
    // already be moved from when its material is read.
    const QString name = PlanList->Material();
    return AppendEntry(name, std::move(PlanList));
}

void TCutSolution::InsertPlanList(int Index, std::unique_ptr<TCutPlanList> PlanList)
{
    const QString name = PlanList->Material();
    InsertEntry(Index, name, std::move(PlanList));
}

TCutPlanList *TCutSolution::GetMaterial(int Index) const
{
    return static_cast<TCutPlanList *>(TCutMatList::GetMaterial(Index));
}

int TCutSolution::TotalSheetCount() const
{
    int n = 0;
    for (int i = 0; i < MaterialCount(); ++i)
        n += GetMaterial(i)->Count();
    return n;
}

// ----- Part resolver -------------------------------------------------------------------------

TCutPartResolver::TCutPartResolver(ICutPartAcceptor &ATarget, bool ACompress)
    : FTarget(ATarget)
    , FCompress(ACompress)
{
}

// A list's Accept comes here when the visitor offers nothing for its more special classes. Each
// item is visited in turn, so lists within lists are followed by recursion.
void TCutPartResolver::VisitCutBaseList(TCutBaseList *Item)
{
    for (int i = 0; i < Item->Count(); ++i)
        Item->Items(i)->Accept(this);
}

void TCutPartResolver::VisitCutNestedParts(TCutNestedParts *Item)
{
    for (int i = 0; i < Item->Count(); ++i)
        Item->Items(i)->Accept(this);
}

void TCutPartResolver::VisitCutNestedPart(TCutNestedPart *Item)
{
    if (Item->Part())
        Item->Part()->Accept(this);
}

// Part and children are each tested for null without asking for the cut direction, so leaves and
// cut nodes need no separate treatment.
void TCutPartResolver::VisitCutNode(TCutNode *Item)
{
    if (Item->Part())
        Item->Part()->Accept(this);
    if (Item->LeftNode())
        Item->LeftNode()->Accept(this);
    if (Item->RightNode())
        Item->RightNode()->Accept(this);
}

void TCutPartResolver::VisitCutTree(TCutTree *Item)
{
    Item->RootNode()->Accept(this);
}

void TCutPartResolver::VisitCutPlan(TCutPlan *Item)
{
    if (Item->CutTree())
        Item->CutTree()->Accept(this);
}

// Stock sheets yield no parts. Without this method Accept would fall back to the base classes and
// could end in the exception of TCutBase.
void TCutPartResolver::VisitCutStockItem(TCutStockItem *)
{
}

// With compression equal parts become one entry: quantities of 2 and 3 end as one part with 5
// needed. Otherwise the target gets a copy, and the source keeps its part.
void TCutPartResolver::VisitCutPart(TCutPart *Item)
{
    if (FCompress)
        if (TCutPart *found = FTarget.FindPart(*Item)) {
            found->SetNeeded(found->Needed() + Item->Needed());
            return;
        }
    FTarget.AddPart(CloneCut(Item));
}

// The target is not emptied first: the parts found are added to its content, and with Compress
// also merged into parts that were there before.
void ResolveCutParts(TCutBase *Source, ICutPartAcceptor &Target, bool Compress)
{
    auto resolver = std::make_shared<TCutPartResolver>(Target, Compress);
    resolver->Visit(Source);
}

// ----- Material keys -------------------------------------------------------------------------

QString MaterialKey(const QString &Material, Extended Thickness)
{
    // Rounding to one decimal gives 18.96 and 19.04 the same key. The default locale supplies the
    // decimal separator; group separators are left out, so 1000 is written with no mark between
    // its digits.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Both texts are filled in by one arg call, so a "%2" within the material name is not taken
    // for a placeholder.
    return QStringLiteral("%1 %2 mm").arg(Material, locale.toString(static_cast<double>(Thickness), 'f', 1));
}

// Divides a key at the last space before the unit, so names with spaces survive: "MDF roh 19,0 mm"
// gives "MDF roh" and 19. A text without the unit counts wholly as a name, with thickness 0.
void SplitMaterialKey(const QString &Key, QString &Material, Extended &Thickness)
{
    Material = Key;
    Thickness = 0;
    if (Key.size() < 4 || !Key.endsWith(QLatin1String(" mm"), Qt::CaseInsensitive))
        return;
    const QString rest = Key.left(Key.size() - 3);
    const qsizetype space = rest.lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return;
    // Keys were written with the writer's decimal separator: read either.
    QString number = rest.mid(space + 1);
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    // With the comma turned into a point, the C locale reads the number the same way under every
    // user setting.
    const double value = QLocale::c().toDouble(number, &ok);
    Thickness = ok ? value : 0;
    Material = rest.left(space);
}
