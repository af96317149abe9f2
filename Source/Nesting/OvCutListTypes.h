#pragma once

// The nesting model: parts to cut, stock sheets, part lists per material or grouped by
// length, and the result of an optimisation, a list of cut sheets per material each with
// its guillotine cut tree. Objects accept visitors through the most specific visitor
// interface the visitor has. Ownership is strict: lists own their pieces, a plan its tree,
// a tree its root, a node its part and children; what is handed to a Part setter is
// copied. Lengths are millimetres.

#include "Common/EkClasses.h"
#include "Common/EkCommon.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

enum class TCutDirection { cdCutNone = 0, cdCutInX = 1, cdCutInY = 2 };
enum class TGrainDirection { gdNone = 0, gdGrainX = 1, gdGrainY = 2, gdUndefined = 3 };

class TCutBase;
class TCutBaseList;
class TCutBasePart;
class TCutTrimmedPart;
class TCutPart;
class TCutStockItem;
class TCutPlan;
class TCutNestedParts;
class TCutNestedPart;
class TCutNode;
class TCutTree;
class TCutBasePartList;
class TCutPartList;
class TCutGroup;
class TCutStockList;
class TCutPlanList;
class TCutGroupList;
class TCutMatList;
class TCutList;
class TCutListGrouped;
class TCutSolution;

// Equal within the model's float tolerance: |a - b| <= max(min(|a|, |b|) * 1e-16, 1e-16).
bool CutSameValue(Extended A, Extended B);

// Takes parts in; FindPart answers the receiver's part equal to the probe, or null.
class ICutPartAcceptor : public virtual IInterface
{
public:
    virtual int AddPart(std::unique_ptr<TCutBasePart> APart) = 0;
    virtual TCutPart *FindPart(TCutBasePart &APart) = 0;
};

#define OV_CUT_VISITOR(Name)                                                                       \
    class I##Name##Visitor : public virtual IInterface                                             \
    {                                                                                              \
    public:                                                                                        \
        virtual void Visit##Name(T##Name *Item) = 0;                                               \
    };
OV_CUT_VISITOR(CutBase)
OV_CUT_VISITOR(CutBaseList)
OV_CUT_VISITOR(CutBasePart)
OV_CUT_VISITOR(CutPart)
OV_CUT_VISITOR(CutStockItem)
OV_CUT_VISITOR(CutPlan)
OV_CUT_VISITOR(CutNestedPart)
OV_CUT_VISITOR(CutNestedParts)
OV_CUT_VISITOR(CutNode)
OV_CUT_VISITOR(CutTree)
OV_CUT_VISITOR(CutBasePartList)
OV_CUT_VISITOR(CutPartList)
OV_CUT_VISITOR(CutGroup)
OV_CUT_VISITOR(CutStockList)
OV_CUT_VISITOR(CutPlanList)
OV_CUT_VISITOR(CutGroupList)
OV_CUT_VISITOR(CutMatList)
OV_CUT_VISITOR(CutList)
OV_CUT_VISITOR(CutListGrouped)
OV_CUT_VISITOR(CutSolution)
#undef OV_CUT_VISITOR

// The virtual constructor and the class test of assignments, for each class.
#define OV_CUT_CLASS(Name)                                                                         \
public:                                                                                            \
    std::unique_ptr<TCutBase> NewInstance() const override { return std::make_unique<Name>(); }    \
                                                                                                   \
protected:                                                                                         \
    bool IsOfMyClass(const TCutBase &Other) const override                                         \
    {                                                                                              \
        return dynamic_cast<const Name *>(&Other) != nullptr;                                      \
    }                                                                                              \
                                                                                                   \
public:

class TCutBase : public TEkInterfacedObject, public virtual IVisited
{
public:
    ~TCutBase() override = default;

    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // Hands this object to the most specific visitor interface the visitor has.
    void Accept(IInterface *Visitor) override;
    virtual std::unique_ptr<TCutBase> NewInstance() const = 0;
    // Copies Source when it is of this object's class or derived from it; raises
    // EAssignError otherwise. Owned objects are replaced by deep copies.
    virtual void Assign(const TCutBase &Source);

protected:
    virtual bool IsOfMyClass(const TCutBase &Other) const = 0;

private:
    int FTag = 0;
};

// A new object of Source's own class assigned from it; null for null.
std::unique_ptr<TCutBase> CloneCutBase(const TCutBase *Source);

template <class T> std::unique_ptr<T> CloneCut(const T *Source)
{
    std::unique_ptr<TCutBase> c = CloneCutBase(Source);
    return std::unique_ptr<T>(static_cast<T *>(c.release()));
}

class TCutBaseList : public TCutBase
{
public:
    void Accept(IInterface *Visitor) override;
    virtual int Count() const = 0;
    // Raises EListError for an index outside the list.
    virtual TCutBase *Items(int Index) const = 0;
    virtual int IndexOf(const TCutBase *Item) const = 0;
    virtual void Sort() = 0;
};

class TCutBasePart : public TCutBase
{
    OV_CUT_CLASS(TCutBasePart)
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    const QString &Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    const QString &Material() const { return FMaterial; }
    void SetMaterial(const QString &Value) { FMaterial = Value; }
    Extended Thickness() const { return FThickness; }
    void SetThickness(Extended Value) { FThickness = Value; }
    Extended Leng() const { return FLeng; }
    void SetLeng(Extended Value);
    Extended Width() const { return FWidth; }
    void SetWidth(Extended Value);
    bool Rotated() const { return FRotated; }
    void SetRotated(bool Value);
    void Rotate() { SetRotated(!FRotated); }
    // As seen in the current orientation; stored for the unrotated part.
    TGrainDirection GrainDirection() const;
    void SetGrainDirection(TGrainDirection Value);
    TGrainDirection StoredGrainDirection() const { return FGrain; }
    bool GrainRelevant() const;
    Extended DimX() const { return FRotated ? FWidth : FLeng; }
    Extended DimY() const { return FRotated ? FLeng : FWidth; }
    virtual void SetDimX(Extended Value);
    virtual void SetDimY(Extended Value);
    Extended Area() const { return DimX() * DimY(); }

protected:
    virtual void RotatedChanged() { }
    virtual void SizeChanged() { }

private:
    QString FName;
    QString FMaterial;
    Extended FThickness = 0;
    Extended FLeng = 0;
    Extended FWidth = 0;
    bool FRotated = false;
    TGrainDirection FGrain = TGrainDirection::gdNone;
};

class TCutTrimmedPart : public TCutBasePart
{
    OV_CUT_CLASS(TCutTrimmedPart)
    void Assign(const TCutBase &Source) override;

    Extended TrimX() const { return FTrimX; }
    void SetTrimX(Extended Value) { FTrimX = Value; }
    Extended TrimY() const { return FTrimY; }
    void SetTrimY(Extended Value) { FTrimY = Value; }
    Extended MarginX() const { return FMarginX; }
    void SetMarginX(Extended Value) { FMarginX = Value; }
    Extended MarginY() const { return FMarginY; }
    void SetMarginY(Extended Value) { FMarginY = Value; }
    Extended EffectiveDimX() const { return DimX() - FTrimX - FMarginX; }
    Extended EffectiveDimY() const { return DimY() - FTrimY - FMarginY; }

private:
    Extended FTrimX = 0;
    Extended FTrimY = 0;
    Extended FMarginX = 0;
    Extended FMarginY = 0;
};

class TCutPart : public TCutBasePart
{
    OV_CUT_CLASS(TCutPart)
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    const QString &PartProgram() const { return FPartProgram; }
    void SetPartProgram(const QString &Value) { FPartProgram = Value; }
    Extended EdgeL1() const { return FEdgeL1; }
    void SetEdgeL1(Extended Value) { FEdgeL1 = Value; }
    Extended EdgeL2() const { return FEdgeL2; }
    void SetEdgeL2(Extended Value) { FEdgeL2 = Value; }
    Extended EdgeW1() const { return FEdgeW1; }
    void SetEdgeW1(Extended Value) { FEdgeW1 = Value; }
    Extended EdgeW2() const { return FEdgeW2; }
    void SetEdgeW2(Extended Value) { FEdgeW2 = Value; }
    int Needed() const { return FNeeded; }
    void SetNeeded(int Value) { FNeeded = Value; }

private:
    QString FPartProgram;
    Extended FEdgeL1 = 0;
    Extended FEdgeL2 = 0;
    Extended FEdgeW1 = 0;
    Extended FEdgeW2 = 0;
    int FNeeded = 1;
};

class TCutStockItem : public TCutTrimmedPart
{
    OV_CUT_CLASS(TCutStockItem)
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    int Available() const { return FAvailable; }
    void SetAvailable(int Value) { FAvailable = Value; }
    int Used() const { return FUsed; }
    void SetUsed(int Value) { FUsed = Value; }
    // Unlimited (the largest 32-bit integer) when Available is negative.
    int Usable() const;
    // A sheet of AMaterial (in any letter case) and AThickness (within 0.1 mm), which
    // nests the parts of that material and thickness.
    bool IsSheetOf(const QString &AMaterial, Extended AThickness) const;
    double CutWidth() const { return FCutWidth; } // NaN: the configured width applies
    void SetCutWidth(double Value) { FCutWidth = Value; }
    int Tooltype() const { return FTooltype; }
    void SetTooltype(int Value) { FTooltype = Value; }
    bool Temporary() const { return FTemporary; }
    void SetTemporary(bool Value) { FTemporary = Value; }

private:
    int FAvailable = -1;
    int FUsed = 0;
    double FCutWidth;
    int FTooltype = 0;
    bool FTemporary = false;

public:
    TCutStockItem();
};

class TCutPlan : public TCutTrimmedPart
{
    OV_CUT_CLASS(TCutPlan)
    TCutPlan();
    ~TCutPlan() override;
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    TCutTree *CutTree() const { return FCutTree.get(); }
    void SetCutTree(std::unique_ptr<TCutTree> Value);
    Extended CutWidth() const { return FCutWidth; }
    void SetCutWidth(Extended Value) { FCutWidth = Value; }
    Extended Garbage() const { return FGarbage; }
    void SetGarbage(Extended Value) { FGarbage = Value; }
    int Tooltype() const { return FTooltype; }
    void SetTooltype(int Value) { FTooltype = Value; }
    // A tree from the plan's own size, trims and margins.
    void CreateCutTree();
    // Leaves no tree when its root was never cut and holds no part.
    void CheckTrees();

private:
    std::unique_ptr<TCutTree> FCutTree;
    Extended FCutWidth = 0;
    Extended FGarbage = 0;
    int FTooltype = -1;
};

class TCutNestedPart : public TCutBase
{
    OV_CUT_CLASS(TCutNestedPart)
    TCutNestedPart();
    ~TCutNestedPart() override;
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    Extended OfsX() const { return FOfsX; }
    void SetOfsX(Extended Value) { FOfsX = Value; }
    Extended OfsY() const { return FOfsY; }
    void SetOfsY(Extended Value) { FOfsY = Value; }
    Extended DimX() const { return FDimX; }
    // With a part, only its own DimX is accepted.
    void SetDimX(Extended Value);
    Extended DimY() const { return FDimY; }
    void SetDimY(Extended Value);
    bool IsSpare() const { return FIsSpare; }
    void SetIsSpare(bool Value) { FIsSpare = Value; }
    TCutBasePart *Part() const { return FPart.get(); }
    // Stores a copy and takes its size; null leaves no part and keeps the size.
    void SetPart(const TCutBasePart *Value);
    Extended Area() const { return FDimX * FDimY; }

private:
    Extended FOfsX = 0;
    Extended FOfsY = 0;
    Extended FDimX = 0;
    Extended FDimY = 0;
    bool FIsSpare = false;
    std::unique_ptr<TCutBasePart> FPart;
};

class TCutNestedParts : public TCutBasePart
{
    OV_CUT_CLASS(TCutNestedParts)
    TCutNestedParts();
    ~TCutNestedParts() override;
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    int Count() const { return static_cast<int>(FItems.size()); }
    TCutNestedPart *Items(int Index) const;
    TCutNestedPart *AddPart(Extended APosX, Extended APosY, const TCutBasePart *APart);
    TCutNestedPart *AddPart(Extended APosX, Extended APosY, Extended ADimX, Extended ADimY);
    // The block's size first, then every piece reaching beyond it is cut back.
    void SetDimX(Extended Value) override;
    void SetDimY(Extended Value) override;

private:
    std::vector<std::unique_ptr<TCutNestedPart>> FItems;
};

class TCutNode : public TCutBase
{
    OV_CUT_CLASS(TCutNode)
    TCutNode();
    ~TCutNode() override;
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    int ID() const { return FID; }
    TCutTree *Tree() const { return FTree; }
    TCutNode *NodeParent() const { return FNodeParent; }
    void SetNodeParent(TCutNode *Value) { FNodeParent = Value; }
    Extended OfsX() const { return FOfsX; }
    void SetOfsX(Extended Value) { FOfsX = Value; }
    Extended OfsY() const { return FOfsY; }
    void SetOfsY(Extended Value) { FOfsY = Value; }
    Extended DimX() const { return FDimX; }
    // Resizes the subtree: a leaf its part, a cut along X both children, a cut along Y
    // its right child (freed when nothing of it is left).
    void SetDimX(Extended Value);
    Extended DimY() const { return FDimY; }
    void SetDimY(Extended Value);
    TCutDirection CutDirection() const { return FCutDirection; }
    void SetCutDirection(TCutDirection Value) { FCutDirection = Value; }
    Extended CutPosition() const { return FCutPosition; }
    void SetCutPosition(Extended Value) { FCutPosition = Value; }
    TCutNode *LeftNode() const { return FLeftNode.get(); }
    TCutNode *RightNode() const { return FRightNode.get(); }
    // Stores the child and becomes its parent; the previous child is handed back.
    std::unique_ptr<TCutNode> SetLeftNode(std::unique_ptr<TCutNode> Value);
    std::unique_ptr<TCutNode> SetRightNode(std::unique_ptr<TCutNode> Value);
    TCutBasePart *Part() const { return FPart.get(); }
    void SetPart(const TCutBasePart *Value);
    bool IsSpare() const { return FIsSpare; }
    void SetIsSpare(bool Value) { FIsSpare = Value; }
    Extended Area() const { return FDimX * FDimY; }
    bool IsEmpty() const { return !FLeftNode && !FRightNode && !FPart; }

    // A cut along X at Height above the node's foot: the piece below becomes the left
    // node, what is left beyond the blade the right node.
    void CutInX(Extended Height, Extended CutWidth);
    // A cut along Y at Width from the node's left side.
    void CutInY(Extended Width, Extended CutWidth);

private:
    friend class TCutTree;

    int FID = 0;
    TCutTree *FTree = nullptr;
    TCutNode *FNodeParent = nullptr;
    Extended FOfsX = 0;
    Extended FOfsY = 0;
    Extended FDimX = 0;
    Extended FDimY = 0;
    TCutDirection FCutDirection = TCutDirection::cdCutNone;
    Extended FCutPosition = 0;
    std::unique_ptr<TCutNode> FLeftNode;
    std::unique_ptr<TCutNode> FRightNode;
    std::unique_ptr<TCutBasePart> FPart;
    bool FIsSpare = false;
};

class TCutTree : public TCutBase
{
    OV_CUT_CLASS(TCutTree)
    TCutTree();
    TCutTree(Extended ADimX, Extended ADimY, Extended ATrimX, Extended ATrimY, Extended AMarginX,
        Extended AMarginY);
    explicit TCutTree(const TCutTrimmedPart &Source);
    ~TCutTree() override;
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    TCutNode *RootNode() const { return FRootNode.get(); }
    Extended MarginX() const { return FMarginX; }
    void SetMarginX(Extended Value) { FMarginX = Value; }
    Extended MarginY() const { return FMarginY; }
    void SetMarginY(Extended Value) { FMarginY = Value; }
    Extended TrimX() const { return FRootNode->OfsX(); }
    Extended TrimY() const { return FRootNode->OfsY(); }
    Extended DimX() const { return FRootNode->DimX() + FRootNode->OfsX() + FMarginX; }
    void SetDimX(Extended Value) { FRootNode->SetDimX(Value - FRootNode->OfsX() - FMarginX); }
    Extended DimY() const { return FRootNode->DimY() + FRootNode->OfsY() + FMarginY; }
    void SetDimY(Extended Value) { FRootNode->SetDimY(Value - FRootNode->OfsY() - FMarginY); }
    // Each read hands out the next identifier, starting at 1.
    int NextId() { return ++FNextId; }
    int CurrentId() const { return FNextId; }
    void SetCurrentId(int Value) { FNextId = Value; }
    int ConPosCount() const { return static_cast<int>(FConPos.size()); }
    void SetConPosCount(int Value) { FConPos.resize(static_cast<size_t>(std::max(Value, 0)), 0); }
    Extended ConPos(int Index) const { return FConPos[static_cast<size_t>(Index)]; }
    void SetConPos(int Index, Extended Value) { FConPos[static_cast<size_t>(Index)] = Value; }

    virtual std::unique_ptr<TCutNode> CreateNode();
    // A fresh root with the old root's place and size (ID 1 again); positions emptied.
    void Clear();
    std::unique_ptr<TCutNode> CopyNode(const TCutNode *Source);

private:
    void ClaimNodes(TCutNode *Node);

    std::unique_ptr<TCutNode> FRootNode;
    Extended FMarginX = 0;
    Extended FMarginY = 0;
    int FNextId = 0;
    std::vector<Extended> FConPos;
};

class TCutBasePartList : public TCutBaseList, public virtual ICutPartAcceptor
{
    OV_CUT_CLASS(TCutBasePartList)
    TCutBasePartList() = default;
    ~TCutBasePartList() override;
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    int Count() const override { return static_cast<int>(FParts.size()); }
    TCutBase *Items(int Index) const override { return GetParts(Index); }
    int IndexOf(const TCutBase *Item) const override;
    void Sort() override;
    TCutBasePart *GetParts(int Index) const;

    TCutPart *FindPart(TCutBasePart &APart) override;
    int AddPart(std::unique_ptr<TCutBasePart> APart) override;
    virtual void Clear();
    void Delete(int Index);
    // Out of the list without freeing.
    std::unique_ptr<TCutBasePart> Remove(int Index);
    std::unique_ptr<TCutBasePart> ExtractPart(const TCutBasePart *APart);
    void InsertPart(int Index, std::unique_ptr<TCutBasePart> APart);

private:
    std::vector<std::unique_ptr<TCutBasePart>> FParts;
};

class TCutPartList : public TCutBasePartList
{
    OV_CUT_CLASS(TCutPartList)
    void Accept(IInterface *Visitor) override;
    TCutPart *GetParts(int Index) const;
    // The first part equal to the probe in that part's orientation (the probe's own
    // orientation is restored): class, sizes, thickness, grain, material and name.
    TCutPart *FindPart(TCutBasePart &APart) override;
};

class TCutGroup : public TCutPartList
{
    OV_CUT_CLASS(TCutGroup)
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;
    Extended MinLeng() const { return FMinLeng; }
    Extended MaxLeng() const { return FMaxLeng; }
    int AddPart(std::unique_ptr<TCutBasePart> APart) override;

private:
    Extended FMinLeng = 0;
    Extended FMaxLeng = 0;
};

class TCutStockList : public TCutBasePartList
{
    OV_CUT_CLASS(TCutStockList)
    void Accept(IInterface *Visitor) override;
    TCutStockItem *GetParts(int Index) const;
};

class TCutPlanList : public TCutBasePartList
{
    OV_CUT_CLASS(TCutPlanList)
    TCutPlanList();
    ~TCutPlanList() override;
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;
    void Clear() override;

    TCutPlan *GetPlans(int Index) const;
    const QString &Material() const { return FMaterial; }
    void SetMaterial(const QString &Value) { FMaterial = Value; }
    Extended Efficiency() const { return FEfficiency; }
    void SetEfficiency(Extended Value) { FEfficiency = Value; }
    Extended UsedSheets() const { return FUsedSheets; }
    void SetUsedSheets(Extended Value) { FUsedSheets = Value; }
    int SpareCount() const { return FSpareCount; }
    void SetSpareCount(int Value) { FSpareCount = Value; }
    int WasteCount() const { return FWasteCount; }
    void SetWasteCount(int Value) { FWasteCount = Value; }
    int CutCount() const { return FCutCount; }
    void SetCutCount(int Value) { FCutCount = Value; }
    Extended CutLength() const { return FCutLength; }
    void SetCutLength(Extended Value) { FCutLength = Value; }
    const QString &OptInfo() const { return FOptInfo; }
    void SetOptInfo(const QString &Value) { FOptInfo = Value; }
    // Parts the optimiser left unplaced; made on first use. It owns its parts, and a copy
    // of the list copies them, so that a solution never refers to parts its strategy
    // has freed.
    TCutPartList *IgnoredList();
    int IgnoredCount() const { return FIgnoredList ? FIgnoredList->Count() : 0; }

private:
    void ResetFigures();

    QString FMaterial;
    Extended FEfficiency = 0;
    Extended FUsedSheets = 0;
    int FSpareCount = 0;
    int FWasteCount = 0;
    int FCutCount = 0;
    Extended FCutLength = 0;
    QString FOptInfo;
    std::unique_ptr<TCutPartList> FIgnoredList;
};

class TCutGroupList : public TCutBaseList, public virtual ICutPartAcceptor
{
    OV_CUT_CLASS(TCutGroupList)
    TCutGroupList();
    ~TCutGroupList() override;
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    int Count() const override { return static_cast<int>(FGroups.size()); }
    TCutBase *Items(int Index) const override { return GetGroups(Index); }
    int IndexOf(const TCutBase *Item) const override;
    // Groups by their shortest part, longest first; then the parts of each group.
    void Sort() override;
    TCutGroup *GetGroups(int Index) const;

    Extended Tolerance() const { return FTolerance; }
    // A different tolerance regroups every part.
    void SetTolerance(Extended Value);
    TCutGroup *AddGroup();
    // Into the first group it matches, else a new group at the end.
    int AddPart(std::unique_ptr<TCutBasePart> APart) override;
    TCutPart *FindPart(TCutBasePart &) override { return nullptr; }
    bool Matches(const TCutBasePart &APart, const TCutGroup &AGroup) const;
    void ReGroup();
    void Clear();

private:
    std::vector<std::unique_ptr<TCutGroup>> FGroups;
    Extended FTolerance = 0;
};

class TCutMatList : public TCutBaseList
{
public:
    ~TCutMatList() override;
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;

    int Count() const override { return MaterialCount(); }
    TCutBase *Items(int Index) const override { return GetMaterial(Index); }
    int IndexOf(const TCutBase *Item) const override;
    // Entries by name (locale-aware, ignoring case), then each list.
    void Sort() override;

    int MaterialCount() const { return static_cast<int>(FEntries.size()); }
    // Always a new entry, also for a name already present.
    TCutBaseList *AddMaterial(const QString &MatName);
    TCutBaseList *GetMaterial(int Index) const;
    QString GetMaterialName(int Index) const;
    void SetMaterialName(int Index, const QString &Value);
    // The first entry of that name, ignoring case; -1 when absent.
    int IndexOfName(const QString &MatName) const;
    void Clear();

protected:
    virtual std::unique_ptr<TCutBaseList> CreateMaterial() const = 0;
    int AppendEntry(const QString &MatName, std::unique_ptr<TCutBaseList> List);
    void InsertEntry(int Index, const QString &MatName, std::unique_ptr<TCutBaseList> List);

private:
    void CheckIndex(int Index) const;
    std::vector<std::pair<QString, std::unique_ptr<TCutBaseList>>> FEntries;
};

class TCutList : public TCutMatList, public virtual ICutPartAcceptor
{
    OV_CUT_CLASS(TCutList)
    void Accept(IInterface *Visitor) override;
    TCutPartList *AddMaterial(const QString &MatName);
    TCutPartList *GetMaterial(int Index) const;
    // Files the part under MaterialKey(material, thickness).
    int AddPart(std::unique_ptr<TCutBasePart> APart) override;
    TCutPart *FindPart(TCutBasePart &APart) override;

protected:
    std::unique_ptr<TCutBaseList> CreateMaterial() const override;
};

class TCutListGrouped : public TCutMatList, public virtual ICutPartAcceptor
{
    OV_CUT_CLASS(TCutListGrouped)
    void Accept(IInterface *Visitor) override;
    void Assign(const TCutBase &Source) override;
    Extended Tolerance() const { return FTolerance; }
    void SetTolerance(Extended Value);
    TCutGroupList *GetMaterial(int Index) const;
    // Files the part under its plain material name.
    int AddPart(std::unique_ptr<TCutBasePart> APart) override;
    TCutPart *FindPart(TCutBasePart &APart) override;

protected:
    std::unique_ptr<TCutBaseList> CreateMaterial() const override;

private:
    Extended FTolerance = 0;
};

class TCutSolution : public TCutMatList
{
    OV_CUT_CLASS(TCutSolution)
    void Accept(IInterface *Visitor) override;
    TCutPlanList *AddMaterial(const QString &MatName);
    int AddPlanList(std::unique_ptr<TCutPlanList> PlanList);
    void InsertPlanList(int Index, std::unique_ptr<TCutPlanList> PlanList);
    TCutPlanList *GetMaterial(int Index) const;
    int TotalSheetCount() const;

protected:
    std::unique_ptr<TCutBaseList> CreateMaterial() const override;
};

// Collects the parts of a structure into a target; with Compress, a part equal to one
// the target has raises that part's Needed instead of adding a copy.
class TCutPartResolver : public TVisitor,
                         public virtual ICutBaseListVisitor,
                         public virtual ICutNestedPartsVisitor,
                         public virtual ICutNestedPartVisitor,
                         public virtual ICutNodeVisitor,
                         public virtual ICutTreeVisitor,
                         public virtual ICutPlanVisitor,
                         public virtual ICutStockItemVisitor,
                         public virtual ICutPartVisitor
{
public:
    TCutPartResolver(ICutPartAcceptor &ATarget, bool ACompress);
    ICutPartAcceptor &Target() const { return FTarget; }
    bool Compress() const { return FCompress; }

    void VisitCutBaseList(TCutBaseList *Item) override;
    void VisitCutNestedParts(TCutNestedParts *Item) override;
    void VisitCutNestedPart(TCutNestedPart *Item) override;
    void VisitCutNode(TCutNode *Item) override;
    void VisitCutTree(TCutTree *Item) override;
    void VisitCutPlan(TCutPlan *Item) override;
    void VisitCutStockItem(TCutStockItem *Item) override;
    void VisitCutPart(TCutPart *Item) override;

private:
    ICutPartAcceptor &FTarget;
    bool FCompress;
};

void ResolveCutParts(TCutBase *Source, ICutPartAcceptor &Target, bool Compress);

// "Spanplatte 19.0 mm": the thickness with one decimal in the user's locale.
QString MaterialKey(const QString &Material, Extended Thickness);
// The inverse; the thickness is read with "," or "." whatever the locale.
void SplitMaterialKey(const QString &Key, QString &Material, Extended &Thickness);
