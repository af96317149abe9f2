#pragma once

// Passes that rearrange a sheet's guillotine cut tree after an optimisation: the strip
// sorter orders the pieces of every strip (largest first, rest pieces last) and the waste
// connector reorders cuts so that rest pieces join into one. A tree whose root holds a
// nested block and no cut passes both unchanged.

#include "Nesting/OvCutListTypes.h"

#include <memory>
#include <vector>

class TCutTreeOptimizerBase
{
public:
    explicit TCutTreeOptimizerBase(Extended ACutWidth)
        : FCutWidth(ACutWidth)
    {
    }
    virtual ~TCutTreeOptimizerBase() = default;

    Extended CutWidth() const { return FCutWidth; }
    // The pass over the tree's root; nothing for no tree.
    void Optimize(TCutTree *CutTree);
    virtual void OptimizeNode(TCutNode *Node) = 0;

protected:
    // The children take their places again after a change: the left piece at the node's
    // corner, the right one beyond the cut and the blade.
    void UpdatePositions(TCutNode *Node) const;
    void SwapNodes(TCutNode *Node) const;

private:
    Extended FCutWidth;
};

// The pieces of one strip, taken out of their tree; it owns them.
class TCutNodeList
{
public:
    TCutDirection CurrentDir() const { return FCurrentDir; }
    int Count() const { return static_cast<int>(FNodes.size()); }
    TCutNode *Items(int Index) const { return FNodes[static_cast<size_t>(Index)].get(); }
    // The strip's pieces in tree order: every child that is a leaf or cut the other way
    // is taken out; a child cut the strip's way is entered.
    void LoadFromNode(TCutNode *Node);
    // Ascending by width (length), equal within 0.1, rest pieces first.
    void SortX();
    void SortY();

private:
    void Collect(TCutNode *Node);

    std::vector<std::unique_ptr<TCutNode>> FNodes;
    TCutDirection FCurrentDir = TCutDirection::cdCutNone;
};

class TCutTreeStripSorter : public TCutTreeOptimizerBase
{
public:
    using TCutTreeOptimizerBase::TCutTreeOptimizerBase;
    void OptimizeNode(TCutNode *Node) override;

private:
    void SortStrip(TCutNode *Node) const;
    void CopyCuts(const TCutNode *Source, TCutNode *Target) const;
};

class TCutTreeWasteConnector : public TCutTreeOptimizerBase
{
public:
    using TCutTreeOptimizerBase::TCutTreeOptimizerBase;
    void OptimizeNode(TCutNode *Node) override;
};
