#include "Generator/OvNcLoadBase.h"

#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcKonturData.h"

TxNcGen::TxNcGen()
{
    FWorkPiece.OnNotifyElement = [this](int ItemId, int SubItemId, int Error) {
        if (OnNotifyElement)
            OnNotifyElement(ItemId, SubItemId, Error);
    };
}

void TxNcGen::AddPlatte(std::unique_ptr<TWorkPieceData> WPD)
{
    FWorkPiece.AddWPData(std::move(WPD));
}

void TxNcGen::AddNcObject(std::unique_ptr<TNC_Obj> Obj)
{
    if (!Obj)
        return;
    Obj->SetWPDataId(FWorkPiece.WPDataCount() - 1);
    FWorkPiece.AddGruppe(std::move(Obj));
}

void TxNcGen::AddKonturElement(std::unique_ptr<TGeoElement> Obj)
{
    if (!Obj)
        return;
    Obj->SetWPDataId(FWorkPiece.WPDataCount() - 1);
    if (FAktKontur) {
        if (auto *e = dynamic_cast<TK_Element *>(Obj.get())) {
            Obj.release();
            FAktKontur->AddElement(std::unique_ptr<TK_Element>(e));
            return;
        }
    }
    FWorkPiece.AddPool(std::move(Obj));
}

void TxNcGen::PushKontur(TNC_Konturgruppe *K)
{
    FStack.push_back(FAktKontur);
    FAktKontur = K;
}

void TxNcGen::PopKontur()
{
    if (FStack.empty()) {
        FAktKontur = nullptr;
        return;
    }
    FAktKontur = FStack.back();
    FStack.pop_back();
}

bool TxNcGen::MakeNc(TMachine &MP)
{
    if (FWorkPiece.WPDataCount() == 0)
        return false;
    MP.Reset();
    MP.SetWorkPieceCount(FWorkPiece.WPDataCount());
    for (int i = 0; i < FWorkPiece.WPDataCount(); ++i)
        MP.SetWorkPiece(i, FWorkPiece.GetWPData(i));
    MP.SetAktWorkPieceIndex(0);
    MP.AdjustInversCompare();

    const auto stopped = [this] { return Terminated(); };
    if (stopped())
        return false;
    FWorkPiece.Organize();
    if (stopped())
        return false;
    FWorkPiece.ResolveMultiTools();
    if (stopped())
        return false;
    if (MP.Caps().CheckLeftRight)
        FWorkPiece.DepartLeftRight();
    if (stopped())
        return false;
    FWorkPiece.LoadTools(MP, -1);
    if (stopped())
        return false;
    FWorkPiece.MinimizeSteps(MP);
    if (stopped())
        return false;
    FWorkPiece.ToolCorrection(MP);
    if (stopped())
        return false;
    FWorkPiece.Optimize(MP);
    if (stopped())
        return false;
    return FWorkPiece.MakeNC(MP);
}

void TxNcGen::Terminate()
{
    FTerminated.store(true, std::memory_order_relaxed);
    FWorkPiece.Terminate();
}
