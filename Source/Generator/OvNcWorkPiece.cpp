#include "Generator/OvNcWorkPiece.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcErrors.h"
#include "ItemTypes/OvItemVisitorTypes.h"

TNC_WP::TNC_WP() = default;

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
        if (obj->ToolListCount() == 0 && obj->MaxToolError > 0) {
            FMaxError = std::max(FMaxError, obj->MaxToolError);
            ++FComplete;
            if (OnNotifyElement)
                OnNotifyElement(obj->ElementId, obj->SubItemId, obj->MaxToolError);
        }
    }
}

void TNC_WP::MinimizeSteps(TMachine &)
{
    TRefNode *node = FList.Head();
    while (node) {
        TRefNode *next = node->Next();
        auto *obj = static_cast<TNC_Obj *>(node);
        if (!obj->AktToolPos() && obj->FirstTool()) {
            TNC_Obj *target = obj;
            obj->FirstTool()->DoSetTool(target);
        }
        if (!obj->IsValid())
            FList.Delete(obj);
        node = next;
    }
}

void TNC_WP::ToolCorrection(TMachine &MP)
{
    for (TRefNode *node : FList)
        static_cast<TNC_Obj *>(node)->ToolCorrection(MP);
}

void TNC_WP::Optimize(TMachine &) { }

bool TNC_WP::MakeNC(TMachine &MP)
{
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
    MP.Header(FName);
    for (TRefNode *node : FList) {
        if (Terminated())
            return false;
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
}
