#pragma once
// The NC work piece of one generation: the NC objects in machining order, the contour
// elements no group took, the work pieces (boards), and the stages that turn them
// into an NC program through the NC machine.

#include "Generator/OvNcObj.h"
#include "Generator/OvNcPathOptimization.h"
#include "Generator/OvWorkPieceData.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TMachine;
struct TNcSkippedObject;

// (ItemId, SubItemId, Error): an object of that item ended without a tool.
using TNotifyElementProc = std::function<void(int, int, int)>;

class TNC_WP
{
public:
    TNC_WP();
    ~TNC_WP();
    TNC_WP(const TNC_WP &) = delete;
    TNC_WP &operator=(const TNC_WP &) = delete;

    // Appends an NC object; null is ignored.
    void AddGruppe(std::unique_ptr<TNC_Obj> G);
    // Appends a free contour element; null is ignored.
    void AddPool(std::unique_ptr<TGeoElement> E);
    int AddWPData(std::unique_ptr<TWorkPieceData> AWPData);
    void ClearWPData();
    TWorkPieceData *GetWPData(int I) const;
    int WPDataCount() const { return static_cast<int>(FWPDataList.size()); }

    // Every object computes its extents (and may take elements from the pool); the
    // objects left redundant are freed.
    void Organize();
    // An object whose tool type names a work list is replaced by one object per step.
    void ResolveMultiTools();
    void DepartLeftRight();
    // Builds the candidates of every object (all of them for Abbruch < 0) and reports
    // each object left without a tool once, with its highest error code. An object
    // made before the first board has no work piece: it gets no candidate and is
    // reported with teNoWorkPiece instead of being machined without one.
    void LoadTools(TMachine &MP, int Abbruch);
    // Drillings the machine may combine are filed with their best candidates into
    // multi-spindle strokes (the leader of each stroke carries every spindle, the others
    // lose their candidates); other objects take their first candidate. Objects left
    // without a tool are freed.
    void MinimizeSteps(TMachine &MP);
    void ToolCorrection(TMachine &MP);
    // Machining order: sorted by priority, tool, depth and position, cut into runs the
    // machine works without a tool change (keeping tool and head while the objects can
    // follow them), each run ordered for short travel (nearest neighbour from every
    // first point for runs of more than two objects up to MaxOpt, 0 no limit; branch
    // and bound up to MaxOptBranch points; otherwise nearest next, or the sorted order
    // for runs of at least MaxOpt). More than 65,535 objects raise ENcException.
    void Optimize(TMachine &MP);
    void SetOptLimits(int MaxOpt, int MaxOptBranch)
    {
        FMaxOpt = MaxOpt;
        FMaxOptBranch = MaxOptBranch;
    }
    static constexpr int cMaxOptimizedObjects = 65535;
    // Each object's depth against its board, with the tool it was given: one that leaves
    // the board by more than the tool's Z overhang, and one that removes nothing (depth
    // 0), each named with its item and depth. One whose depth lies above the face (below
    // 0) would move in the air: it goes into LeftOut (when given), is named and marked,
    // and the program leaves it out, be it a drilling, a groove, a pocket or a contour.
    std::vector<TNcSkippedObject> CheckDepths(TMachine &MP, std::vector<const TNC_Obj *> *LeftOut = nullptr) const;
    // Tool pass, then output pass; the depth reports go with the program's reports.
    // False when a stop request ended either pass: a program cut short is no result.
    bool MakeNC(TMachine &MP);
    // The sequence without stop checks.
    bool DoAll(const QString &AName, TMachine &MP);
    void MoveAxis(int AAxis, Extended Delta);
    void MoveDelta(const TVektor &Delta);
    // A stop request from any thread.
    void Terminate();
    bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }

    TRefList &List() { return FList; }
    TRefList &Pool() { return FPool; }
    // The items whose contour start no element meets (and which draw none of their
    // own): nothing of them is machined.
    const std::vector<int> &EmptyContours() const { return FEmptyContours; }
    int CountObj() const { return FList.Size(); }
    TNC_Obj *FirstObj() const { return static_cast<TNC_Obj *>(FList.Head()); }
    int Complete() const { return FComplete; }
    int MaxError() const { return FMaxError; }
    const QString &Name() const { return FName; }
    void SetName(const QString &Value)
    {
        FName = Value;
        FOrgFileName = Value;
    }
    const QString &OrgFileName() const { return FOrgFileName; }
    void SetOrgFileName(const QString &Value) { FOrgFileName = Value; }
    TNotifyElementProc OnNotifyElement;

private:
    void FreeRedundant();
    // Runs Opt registered, so that a stop request reaches it.
    void RunOptimizer(TOptimizer &Opt);

    int FComplete = 0;
    TRefList FList;
    int FMaxError = 0;
    QString FName;
    QString FOrgFileName;
    TRefList FPool;
    std::vector<int> FEmptyContours;
    std::atomic<bool> FTerminated { false };
    std::vector<std::unique_ptr<TWorkPieceData>> FWPDataList;
    int FMaxOpt = 0;
    int FMaxOptBranch = 12;
    TOptimizerSlot FOptimizerSlot;
};
