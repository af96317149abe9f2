#include "Generator/OvNcWorkPiece.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcCommonData.h"
#include "Generator/OvNcErrors.h"
#include "Generator/OvNcKonturData.h"
#include "Generator/OvNcPockets.h"
#include "Generator/OvNcObjDistanceAdjuster.h"
#include "Generator/OvNcStepOptimization.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "ItemTypes/OvItemVisitorTypes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

TNC_WP::TNC_WP()
    : FMaxOpt(SystemSettings().MaxOpt)
    , FMaxOptBranch(SystemSettings().MaxOptBranch)
{
}

TNC_WP::~TNC_WP()
{
    // Objects refer to the work-piece records by index only; free them first anyway.
    FList.Clear();
    FPool.Clear();
}

void TNC_WP::AddGruppe(std::unique_ptr<TNC_Obj> G)
{
    if (G)
        FList.Append(std::move(G));
}

void TNC_WP::AddPool(std::unique_ptr<TGeoElement> E)
{
    if (E)
        FPool.Append(std::move(E));
}

int TNC_WP::AddWPData(std::unique_ptr<TWorkPieceData> AWPData)
{
    FWPDataList.push_back(std::move(AWPData));
    return WPDataCount() - 1;
}

void TNC_WP::ClearWPData()
{
    FWPDataList.clear();
}

TWorkPieceData *TNC_WP::GetWPData(int I) const
{
    EK_ASSERT(I >= 0 && I < WPDataCount());
    return FWPDataList[static_cast<size_t>(I)].get();
}

void TNC_WP::FreeRedundant()
{
    TRefNode *node = FList.Head();
    while (node) {
        TRefNode *next = node->Next();
        if (static_cast<TNC_Obj *>(node)->Redundant)
            FList.Delete(node);
        node = next;
    }
}

void TNC_WP::Organize()
{
    // Which elements make which contour is decided for all contours at once: every
    // start takes its first element before any chain grows, so that no contour runs on
    // through another's start and takes its elements.
    std::vector<TNC_KN *> contours;
    std::vector<TNC_KN *> bare;
    for (TRefNode *node : FList)
        if (auto *k = dynamic_cast<TNC_KN *>(node)) {
            contours.push_back(k);
            if (!k->Sorted() && k->ElementCount() == 0)
                bare.push_back(k);
        }
    TNC_KN::ChainContours(contours, &FPool);
    FEmptyContours.clear();
    for (const TNC_KN *k : bare)
        if (k->ElementCount() == 0)
            FEmptyContours.push_back(k->ElementId);
    for (TRefNode *node : FList) {
        if (Terminated())
            break;
        static_cast<TNC_Obj *>(node)->GetTopology(&FPool);
    }
    FreeRedundant();
}

void TNC_WP::ResolveMultiTools()
{
    TRefNode *node = FList.Head();
    // The objects made here are appended behind the last original one.
    TRefNode *last = FList.Tail();
    bool done = node == nullptr;
    while (!done && !Terminated()) {
        done = node == last;
        TRefNode *next = node->Next();
        auto *obj = static_cast<TNC_Obj *>(node);
        std::vector<TMultiTool> tools;
        GetMultiTools(obj->Tooltype, tools);
        if (!tools.empty()) {
            for (const TMultiTool &mul : tools) {
                std::unique_ptr<TRefNode> copy = obj->NewInstance();
                auto *copyObj = static_cast<TNC_Obj *>(copy.get());
                copyObj->Assign(*obj);
                copyObj->UseMultiTool(mul);
                FList.Append(std::move(copy));
            }
            FList.Delete(obj);
        }
        node = next;
    }
}

void TNC_WP::DepartLeftRight()
{
    for (TRefNode *node : FList)
        static_cast<TNC_Obj *>(node)->DepartLeftRight();
    FreeRedundant();
}

void TNC_WP::LoadTools(TMachine &MP, int Abbruch)
{
    FComplete = 0;
    FMaxError = 0;
    for (TRefNode *node : FList) {
        if (Terminated() || (Abbruch >= 0 && Abbruch < FComplete))
            break;
        auto *obj = static_cast<TNC_Obj *>(node);
        if (obj->WPDataId() < 0 || obj->WPDataId() >= WPDataCount())
            obj->MaxToolError = teNoWorkPiece;
        else
            obj->LoadTools(MP);
        // Only what is not machined is told: a named tool (ToolId) is preferred, and an
        // object it cannot do that another tool does is done, without a word.
        if (obj->ToolListCount() == 0 && obj->MaxToolError > 0) {
            FMaxError = MoreTellingToolError(FMaxError, obj->MaxToolError);
            ++FComplete;
            if (OnNotifyElement)
                OnNotifyElement(obj->ElementId, obj->SubItemId, obj->MaxToolError);
        }
    }
}

void TNC_WP::MinimizeSteps(TMachine &MP)
{
    {
        TRealMinimizer minimizer(MP);
        std::vector<TNC_Obj *> filed;
        TRefNode *node = FList.Head();
        while (node) {
            auto *obj = static_cast<TNC_Obj *>(node);
            TToolPos *first = obj->FirstTool();
            if (first && obj->CanBeOptimized(MP)) {
                filed.push_back(obj);
                for (TToolPos *t = first; t && t->Quality == first->Quality; t = t->NextPos())
                    minimizer.LoadToolPos(t);
            } else if (first && !obj->AktToolPos()) {
                TNC_Obj *target = obj;
                first->DoSetTool(target);
                obj = target;
            }
            node = obj->Next();
        }
        minimizer.Compress();
        // A drilling that no stroke took (its strokes lowered fewer spindles than the
        // head's fixed drills) is drilled alone instead of vanishing from the program.
        for (TNC_Obj *obj : filed)
            if (!obj->AktToolPos() && !minimizer.Taken(obj)) {
                TNC_Obj *target = obj;
                obj->FirstTool()->DoSetTool(target);
            }
    }
    TRefNode *node = FList.Head();
    while (node && !Terminated()) {
        TRefNode *next = node->Next();
        if (!static_cast<TNC_Obj *>(node)->IsValid())
            FList.Delete(node);
        node = next;
    }
}

void TNC_WP::ToolCorrection(TMachine &MP)
{
    for (TRefNode *node : FList)
        static_cast<TNC_Obj *>(node)->ToolCorrection(MP);
}

namespace {

bool NcOrderBefore(const TNC_Obj *A, const TNC_Obj *B)
{
    constexpr Extended eps = 0.001L;
    if (A->TmpPriority != B->TmpPriority)
        return A->TmpPriority < B->TmpPriority;
    if (A->OptTool() != B->OptTool())
        return A->OptTool() < B->OptTool();
    if (A->Tool() != B->Tool())
        return A->Tool() < B->Tool();
    if (std::fabs(A->Tiefe1() - B->Tiefe1()) > eps)
        return A->Tiefe1() < B->Tiefe1();
    if (std::fabs(A->RefPos0().x - B->RefPos0().x) > eps)
        return A->RefPos0().x < B->RefPos0().x;
    if (std::fabs(A->RefPos0().y - B->RefPos0().y) > eps)
        return A->RefPos0().y < B->RefPos0().y;
    return false;
}

// Whether Obj is a closed contour cut through its board on the top.
bool NcThroughContour(const TNC_Obj &Obj, TMachine &MP)
{
    const auto *k = dynamic_cast<const TNC_KN *>(&Obj);
    if (!k || !k->Closed() || k->Tasche || k->Side() != 0 || k->ElementCount() == 0)
        return false;
    if (k->Durch)
        return true;
    MP.SetAktWorkPieceIndex(k->WPDataId());
    Extended overlap = 0;
    if (k->Tool() > 0) {
        MP.GetKorrection(k->Tool());
        overlap = std::max<Extended>(MP.AktToolRec().Overlap, 0);
    }
    return k->GetMaxTiefe() >= MP.GetDurchbohrtiefe(0) - overlap - 0.001L;
}

// Whether the closed chain of K goes round P (in the plane of the top).
bool NcEncloses(const TNC_KN &K, const TVektor &P)
{
    if (P.x < K.Min.x || P.x > K.Max.x || P.y < K.Min.y || P.y > K.Max.y)
        return false;
    Extended w = 0;
    for (const TRefNode *n : K.Elements()) {
        TVektor lo, hi;
        Extended f = 0, a = 0;
        static_cast<const TK_Element *>(n)->GetTopology(P, lo, hi, f, a);
        w += a;
    }
    return std::lround(double(std::fabs(w) / (2 * Pi))) != 0;
}

// Among the objects of one priority a through contour is cut after every object inside
// it: freed by its cut, the part could move on the table (on suction cups) while those
// are cut. Such contours go to the end of their priority, the inner before the outer;
// answers them.
std::unordered_set<const TNC_Obj *> NcThroughContoursLast(std::vector<std::unique_ptr<TNC_Obj>> &Arr, TMachine &MP)
{
    std::unordered_set<const TNC_Obj *> late;
    size_t g0 = 0;
    while (g0 < Arr.size()) {
        size_t g1 = g0 + 1;
        while (g1 < Arr.size() && Arr[g1]->TmpPriority == Arr[g0]->TmpPriority)
            ++g1;
        bool any = false;
        for (size_t c = g0; c < g1; ++c) {
            if (!NcThroughContour(*Arr[c], MP))
                continue;
            const auto &k = static_cast<const TNC_KN &>(*Arr[c]);
            for (size_t o = g0; o < g1; ++o)
                if (o != c && Arr[o]->WPDataId() == k.WPDataId() && NcEncloses(k, Arr[o]->RefPos0())) {
                    late.insert(&k);
                    any = true;
                    break;
                }
        }
        if (any) {
            const auto tail = std::stable_partition(Arr.begin() + long(g0), Arr.begin() + long(g1),
                [&late](const std::unique_ptr<TNC_Obj> &O) { return late.count(O.get()) == 0; });
            std::stable_sort(tail, Arr.begin() + long(g1), [](const std::unique_ptr<TNC_Obj> &A, const std::unique_ptr<TNC_Obj> &B) {
                return A->Flaeche < B->Flaeche;
            });
        }
        g0 = g1;
    }
    return late;
}

TToolSet NcHeadsOf(const TMachine &MP, const TToolSet &Tools)
{
    TToolSet heads;
    for (int t : Tools)
        heads.Include(MP.GetHeadNr(t));
    return heads;
}

} // namespace

void TNC_WP::Optimize(TMachine &MP)
{
    if (FList.Size() == 0)
        return;
    const int count = FList.Size();
    if (count > cMaxOptimizedObjects)
        throw ENcException(QStringLiteral("Zu viele NC-Objekte (%1, höchstens %2)").arg(count).arg(cMaxOptimizedObjects));
    // The objects leave the list and come back in machining order; whatever is not
    // back when the stage ends by a stop is freed with the array.
    std::vector<std::unique_ptr<TNC_Obj>> arr;
    arr.reserve(static_cast<size_t>(count));
    while (FList.Head()) {
        std::unique_ptr<TRefNode> node = FList.Remove(FList.Head());
        arr.emplace_back(static_cast<TNC_Obj *>(node.release()));
    }
    // A stable sort: objects equal by every key keep the order in which they were made.
    std::stable_sort(arr.begin(), arr.end(),
        [](const std::unique_ptr<TNC_Obj> &A, const std::unique_ptr<TNC_Obj> &B) { return NcOrderBefore(A.get(), B.get()); });
    // A through contour after what lies inside it: each such contour is a run of its own,
    // which the shortest path does not move.
    const std::unordered_set<const TNC_Obj *> late = NcThroughContoursLast(arr, MP);
    const auto isLate = [&late, &arr](int I) { return late.count(arr[static_cast<size_t>(I)].get()) > 0; };

    TToolSet toolSet;
    TToolSet headSet;
    int c = MP.IndexOfToolNr(MP.LeadingToolNr());
    if (c >= 1) {
        toolSet.Include(c);
        headSet.Include(MP.GetHeadNr(c));
    }
    TVektor position = MP.StartPosition();
    const int n = static_cast<int>(arr.size());
    const auto at = [&arr](int I) { return arr[static_cast<size_t>(I)].get(); };
    const auto take = [this, &arr, &position](int I) {
        TNC_Obj *obj = arr[static_cast<size_t>(I)].get();
        position = obj->RefPos1();
        FList.Append(std::unique_ptr<TRefNode>(arr[static_cast<size_t>(I)].release()));
    };
    int p = 0;
    while (p < n && !Terminated()) {
        int q = p + 1;
        while (!isLate(p) && q < n && !isLate(q) && at(q)->TmpPriority == at(p)->TmpPriority
            && at(q)->OptTool() == at(p)->OptTool())
            ++q;
        if (toolSet.Empty() || headSet.Empty()) {
            c = at(p)->Tool();
            toolSet = at(p)->Tools();
            headSet = NcHeadsOf(MP, toolSet);
        } else if (!toolSet.Contains(at(p)->Tool())) {
            // Keep the tool (or its head) for as long as the objects can follow it.
            int k = p;
            const TToolSet current { c };
            while (k < q && (at(k)->CanSwitchToolTo(current) || at(k)->CanSwitchHeadTo(headSet)))
                ++k;
            if (k > p)
                q = k;
            if (!toolSet.Contains(at(p)->Tool()) && headSet.Contains(at(p)->HeadNr())) {
                k = p;
                while (k < q && at(k)->CanSwitchHeadFrom(headSet))
                    ++k;
                if (k > p)
                    q = k;
                c = at(p)->Tool();
                toolSet = at(p)->Tools();
                headSet = NcHeadsOf(MP, toolSet);
            }
        }
        const int len = q - p;
        if (len > 2 && (FMaxOpt == 0 || len <= FMaxOpt)) {
            std::vector<TNC_Obj *> run;
            TPointArr points;
            points.SetStartPoint(position);
            for (int k = p; k < q; ++k) {
                run.push_back(at(k));
                points.AddPunkt(at(k)->RefPos0(), at(k)->RefPos1());
            }
            const TNC_ObjDistanceAdjuster adjuster(MP, run);
            const bool branch = len <= FMaxOptBranch;
            points.ReCalcAbstaende(&adjuster, branch);
            Extended bestLength = 0;
            TOptPath bestPath;
            {
                TNextPoint next(points, bestLength, bestPath);
                next.InitOpt();
                RunOptimizer(next);
            }
            if (Terminated())
                break;
            if (branch) {
                TBranchBound bb(points, bestLength, bestPath);
                bb.SetQuality(MP.Options().OptimParam * 0.01L);
                RunOptimizer(bb);
                if (Terminated())
                    break;
            }
            for (size_t k = 1; k < bestPath.size(); ++k)
                take(p + bestPath[k] - 1);
        } else {
            for (int left = len; left > 0 && !Terminated(); --left) {
                int next = -1;
                if (FMaxOpt != 0 && len >= FMaxOpt) {
                    for (int k = p; k < q && next < 0; ++k)
                        if (arr[static_cast<size_t>(k)])
                            next = k;
                } else {
                    Extended best = 999999.9L;
                    for (int k = p; k < q; ++k) {
                        if (!arr[static_cast<size_t>(k)])
                            continue;
                        const Extended dx = at(k)->RefPos0().x - position.x;
                        const Extended dy = at(k)->RefPos0().y - position.y;
                        const Extended d = std::sqrt(dx * dx + dy * dy);
                        if (d < best) {
                            best = d;
                            next = k;
                        }
                    }
                    for (int k = p; k < q && next < 0; ++k)
                        if (arr[static_cast<size_t>(k)])
                            next = k;
                }
                take(next);
            }
        }
        p = q;
    }
}

void TNC_WP::RunOptimizer(TOptimizer &Opt)
{
    FOptimizerSlot.Register(&Opt);
    struct TUnregister {
        TOptimizerSlot &Slot;
        ~TUnregister() { Slot.Unregister(); }
    } unregister { FOptimizerSlot };
    Opt.Optimize();
}

namespace
{

// Depths closer than this to the board's far side or to its face count as on them.
constexpr Extended cDepthCheckEps = 0.001L;

// How deep the object reaches below the face it machines, measured along the machining
// (for a horizontal drilling: from its face into the board); none for objects that
// remove no material by depth (code blocks, suction cups) or go through by definition.
std::optional<Extended> NcObjDepth(const TNC_Obj &Obj)
{
    if (Obj.Durch)
        return std::nullopt;
    if (const auto *hb = dynamic_cast<const TNC_HB *>(&Obj))
        return hb->BTiefe;
    if (dynamic_cast<const TNC_VB *>(&Obj))
        return Obj.Tiefe1() + (Obj.Side() == 0 ? Obj.P0().z : 0);
    if (const auto *kn = dynamic_cast<const TNC_KN *>(&Obj))
        return kn->GetMaxTiefe();
    if (dynamic_cast<const TNC_NT *>(&Obj))
        return std::max(Obj.P0().z, Obj.P1().z);
    if (dynamic_cast<const TNC_Pocket *>(&Obj))
        return Obj.Tiefe1();
    return std::nullopt;
}

// The depth of one object against its board: deeper than the board plus the allowance
// of its tool (the Z overhang a through machining adds) the tool runs into what holds
// the board (consoles, suction cups, the table): a drilling is left out (true), a
// milling is told and cut as drawn. A depth below zero (a sign lost or added) would only
// move the tool through the air above the face: such an object is left out and its item
// marked, whatever kind it is. At the face nothing is removed: told, and the program is
// what the item says.
bool CheckNcObjDepth(const TNC_Obj &Obj, TMachine &MP, std::vector<TNcSkippedObject> &Reports)
{
    const std::optional<Extended> depth = NcObjDepth(Obj);
    if (!depth || Obj.Side() < 0 || Obj.Side() > 5)
        return false;
    const auto mm = [](Extended V) { return QString::number(std::round(double(V) * 1000) / 1000 + 0.0); };
    // Told once per item: a text's letters, a row's holes are many objects of one item.
    const auto tell = [&](const QString &Reason, int Error) {
        if (std::none_of(Reports.begin(), Reports.end(),
                [&](const TNcSkippedObject &R) { return R.ItemId == Obj.ElementId && R.Reason == Reason; }))
            // On a nested sheet the item's caption alone does not tell the part.
            Reports.push_back({ Obj.ElementId, Obj.SubItemId, Reason, true, Error });
    };
    if (*depth < -cDepthCheckEps) {
        tell(QCoreApplication::translate("TNC_WP", "Tiefe %1 mm liegt über der Fläche: nicht bearbeitet").arg(mm(*depth)),
            teDepth);
        return true;
    }
    // A groove at the face is no groove: its strokes would only touch the board.
    if (dynamic_cast<const TNC_NT *>(&Obj) && *depth <= cDepthCheckEps) {
        tell(QCoreApplication::translate(
                 "TNC_WP", "Tiefe %1 mm: die Nut trägt nichts ab: nicht bearbeitet")
                 .arg(mm(*depth)),
            teDepth);
        return true;
    }
    if (Obj.Tool() <= 0)
        return false;
    MP.SetAktWorkPieceIndex(Obj.WPDataId());
    MP.GetKorrection(Obj.Tool());
    const Extended allowance = std::max<Extended>(MP.AktToolRec().Overlap, 0);
    const Extended board = MP.GetDurchbohrtiefe(Obj.Side()) - MP.AktToolRec().Overlap;
    if (*depth > board + allowance + cDepthCheckEps) {
        // A drill deeper than the board (a hinge cup of 30 on 19) runs into what holds it:
        // left out. A milling below the underside is how a through outline or a format
        // cut is drawn (woodWOP's ZA below the board): machined as drawn, and told.
        const bool drilling = dynamic_cast<const TNC_VB *>(&Obj) != nullptr;
        const QString text = drilling
            ? QCoreApplication::translate("TNC_WP",
                  "Tiefe %1 mm reicht %2 mm über die Platte hinaus (Platte %3 mm, Z-Überstand des Werkzeugs %4 mm): "
                  "das Werkzeug führe in Konsolen, Sauger oder Tisch: nicht bearbeitet")
            : QCoreApplication::translate("TNC_WP",
                  "Tiefe %1 mm reicht %2 mm über die Platte hinaus (Platte %3 mm, Z-Überstand des Werkzeugs %4 mm): "
                  "das Werkzeug fährt in Konsolen, Sauger oder Tisch");
        tell(text.arg(mm(*depth), mm(*depth - board), mm(board), mm(allowance)), drilling ? teDepth : 0);
        return drilling;
    }
    if (*depth <= cDepthCheckEps)
        tell(QCoreApplication::translate("TNC_WP", "Tiefe %1 mm: die Bearbeitung trägt nichts ab").arg(mm(*depth)), 0);
    return false;
}

} // namespace

std::vector<TNcSkippedObject> TNC_WP::CheckDepths(TMachine &MP, std::vector<const TNC_Obj *> *LeftOut) const
{
    std::vector<TNcSkippedObject> reports;
    for (TRefNode *node : FList) {
        const auto *obj = static_cast<const TNC_Obj *>(node);
        if (CheckNcObjDepth(*obj, MP, reports) && LeftOut)
            LeftOut->push_back(obj);
        // Drillings of one stroke ride with its leader; each is its own item.
        for (TRefNode *companion : obj->Companions())
            if (const auto *c = dynamic_cast<const TNC_Obj *>(companion))
                CheckNcObjDepth(*c, MP, reports);
    }
    return reports;
}

bool TNC_WP::MakeNC(TMachine &MP)
{
    std::vector<const TNC_Obj *> leftOut;
    const std::vector<TNcSkippedObject> depthReports = CheckDepths(MP, &leftOut);
    MP.ToolOptimizeStart();
    bool stopped = false;
    for (TRefNode *node : FList) {
        if (Terminated()) {
            stopped = true;
            break;
        }
        auto *obj = static_cast<TNC_Obj *>(node);
        MP.SetAktWorkPieceIndex(obj->WPDataId());
        MP.ToolOptimizeDo(obj->Tool(), obj->Tools());
    }
    MP.ToolOptimizeEnd();
    if (stopped)
        return false;

    if (const TNC_Obj *first = FirstObj())
        MP.SetAktWorkPieceIndex(first->WPDataId());
    MP.SetOrgFileName(FOrgFileName);
    MP.OpenNC();
    for (const TNcSkippedObject &report : depthReports)
        MP.ReportSkipped(report.ItemId, report.SubItemId, report.Reason, report.NamePart, report.Error);
    const std::unordered_set<const TNC_Obj *> skip(leftOut.begin(), leftOut.end());
    MP.Header(FName);
    for (TRefNode *node : FList) {
        if (Terminated())
            return false;
        if (!skip.contains(static_cast<const TNC_Obj *>(node)))
            MP.Visit(node);
    }
    MP.CloseNC();
    return true;
}

bool TNC_WP::DoAll(const QString &AName, TMachine &MP)
{
    SetName(AName);
    Organize();
    MP.SetWorkPieceCount(WPDataCount());
    for (int i = 0; i < WPDataCount(); ++i)
        MP.SetWorkPiece(i, GetWPData(i));
    MP.SetAktWorkPieceIndex(WPDataCount() > 0 ? 0 : -1);
    ResolveMultiTools();
    if (MP.Caps().CheckLeftRight)
        DepartLeftRight();
    LoadTools(MP, -1);
    MinimizeSteps(MP);
    ToolCorrection(MP);
    Optimize(MP);
    return MakeNC(MP);
}

void TNC_WP::MoveAxis(int AAxis, Extended Delta)
{
    switch (AAxis) {
    case 1: MoveDelta({ Delta, 0, 0 }); break;
    case 2: MoveDelta({ 0, Delta, 0 }); break;
    case 3: MoveDelta({ 0, 0, Delta }); break;
    default: break;
    }
}

void TNC_WP::MoveDelta(const TVektor &Delta)
{
    for (TRefNode *node : FList) {
        if (Terminated())
            break;
        static_cast<TNC_Obj *>(node)->MoveDelta(Delta);
    }
}

void TNC_WP::Terminate()
{
    FTerminated.store(true, std::memory_order_relaxed);
    FOptimizerSlot.Terminate();
}
