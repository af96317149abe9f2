#include "Postprocessors/OvNcMachine.h"

#include "Generator/OvNcGrooveHandler.h"
#include "Generator/OvNcKonturElementHandler.h"
#include "Generator/OvNcKonturData.h"
#include "Generator/OvNcKonturHandler.h"
#include "Generator/OvNcKonturPocketHandler.h"
#include "Generator/OvNcPocketHandler.h"
#include "Geometry/EkBasicGeometry.h"

#include <QCoreApplication>
#include <cmath>

bool TMachX::CanOptimize(const TNC_Obj &Obj) const
{
    return dynamic_cast<const TNC_VB *>(&Obj) != nullptr;
}

bool TMachX::PrepareObject(TNC_Obj &Obj)
{
    SetCurrentItem(Obj.ElementId, Obj.SubItemId);
    SetAktWorkPieceIndex(Obj.WPDataId());
    SetNextWorkpieceIndex(Obj.NextWorkPieceIndex());
    if (const auto *hb = dynamic_cast<const TNC_HB *>(&Obj); hb && FaceInsidePanel(*hb)) {
        ReportSkipped(Obj.ElementId, Obj.SubItemId,
            QCoreApplication::translate("TMachX",
                "Seite %1 bei X %2, Y %3 ist von außen nicht erreichbar (vor ihr liegt Material der Platte, "
                "wie bei einem verschachtelten Teil vor dem Zuschnitt): nicht gebohrt")
                .arg(hb->Side())
                .arg(double(hb->Ref.x))
                .arg(double(hb->Ref.y)),
            true);
        return false;
    }
    Obj.FindNextTool(*this);
    Obj.FindNextDiffTool(*this);
    if (Obj.Tool() == 0)
        return false;
    GetKorrection(Obj.Tool());
    Obj.AdjustToolOrientation(*this);
    FAktFace = Obj.Side();
    FCaps.UseCAxis = FAktToolRec.UseCAxis;
    FCaps.ToolDynRotation = false;
    return true;
}

// A horizontal drilling enters its face from outside the panel: just before its start
// point, against the drilling direction, there must be no material. A part nested on a
// sheet has its edges inside the uncut sheet, and the material in front of the face
// leaves the drill no way in (a kerf is far narrower than the drilling unit); a drilling
// that starts on an edge and runs along it would cut into the panel from the side.
bool TMachX::FaceInsidePanel(const TNC_HB &Obj) const
{
    const Extended step = 0.5L;
    const Extended eps = 0.001L;
    const Extended x = Obj.Ref.x - step * std::cos(Obj.Phi);
    const Extended y = Obj.Ref.y - step * std::sin(Obj.Phi);
    return x > -eps && x < FAktPanel.x + eps && y > -eps && y < FAktPanel.y + eps;
}

bool TMachX::ChainsWithNextVB(const TNC_VB *Obj) const
{
    if (!Obj)
        return false;
    const auto *next = dynamic_cast<const TNC_VB *>(Obj->Next());
    return next && next->WPDataId() == Obj->WPDataId() && next->Side() == Obj->Side()
        && next->Tool() == Obj->Tool();
}

int TMachX::ChainsWithNextHB(const TNC_HB *Obj) const
{
    if (!Obj)
        return 0;
    const auto *next = dynamic_cast<const TNC_HB *>(Obj->Next());
    if (!next || next->WPDataId() != Obj->WPDataId() || next->Side() != Obj->Side()
        || next->Tool() != Obj->Tool())
        return 0;
    const Extended eps = 0.001L;
    bool samePlane = false;
    switch (Obj->Side()) {
    case 1: samePlane = IsSameValue(Obj->Ref.x, 0, eps) && IsSameValue(next->Ref.x, 0, eps); break;
    case 2: samePlane = IsSameValue(Obj->Ref.y, 0, eps) && IsSameValue(next->Ref.y, 0, eps); break;
    case 3:
        samePlane = IsSameValue(Obj->Ref.x, FAktPanel.x, eps) && IsSameValue(next->Ref.x, FAktPanel.x, eps);
        break;
    case 4:
        samePlane = IsSameValue(Obj->Ref.y, FAktPanel.y, eps) && IsSameValue(next->Ref.y, FAktPanel.y, eps);
        break;
    default: return 0;
    }
    if (!samePlane || next->Phi != Obj->Phi || next->Neigung != Obj->Neigung)
        return 0;
    return next->Tools() == Obj->Tools() ? 1 : 2;
}

std::unique_ptr<TNcBaseHandler> TMachX::GrooveHandler()
{
    return std::make_unique<TNcGrooveHandler>(this);
}

std::unique_ptr<TNcBaseHandler> TMachX::ElementHandler()
{
    return std::make_unique<TNcKonturElementHandler>(this);
}

std::unique_ptr<TNcBaseHandler> TMachX::ContourHandler()
{
    if (FOptions.SmoothKonturHandler)
        return std::make_unique<TSmoothKonturHandler>(this);
    return std::make_unique<TNcKonturHandler>(this);
}

std::unique_ptr<TNcBaseHandler> TMachX::ContourPocketHandler()
{
    return std::make_unique<TNcKonturPocketHandler>(this);
}

void TMachX::VisitNC_KN(TNC_KN *Instance)
{
    if (!PrepareObject(*Instance))
        return;
    if (Instance->Tasche)
        ContourPocketHandler()->Visit(Instance);
    else
        ContourHandler()->Visit(Instance);
}

void TMachX::VisitK_Gerade(TK_Gerade *Instance)
{
    ElementHandler()->Visit(Instance);
}

void TMachX::VisitK_Bogen(TK_Bogen *Instance)
{
    ElementHandler()->Visit(Instance);
}

void TMachX::WriteText(const TNC_Txt &Obj)
{
    const QString x = NC_Real(SignX(Obj.Ref.x));
    const QString y = NC_Real(SignY(Obj.Ref.y));
    const QString z = NC_Real(SignZ(-Obj.Ref.z));
    for (int i = 1; i <= Obj.Count(); ++i) {
        QString line = Obj.Lines(i).trimmed();
        line.replace(QStringLiteral("%X"), x, Qt::CaseInsensitive);
        line.replace(QStringLiteral("%Y"), y, Qt::CaseInsensitive);
        line.replace(QStringLiteral("%Z"), z, Qt::CaseInsensitive);
        FText.append(line);
    }
}

void TMachX::VisitNC_Obj(TNC_Obj *Instance)
{
    PrepareObject(*Instance);
}

void TMachX::VisitNC_HB(TNC_HB *Instance)
{
    PrepareObject(*Instance);
}

void TMachX::VisitNC_Txt(TNC_Txt *Instance)
{
    PrepareObject(*Instance);
}

void TMachX::VisitNC_VB(TNC_VB *Instance)
{
    PrepareObject(*Instance);
}

void TMachX::VisitNC_DB(TNC_DB *Instance)
{
    if (!PrepareObject(*Instance))
        return;
    GetKorrection(Instance->Tool());
    Instance->AdjustToolOrientation(*this);
    if (Instance->Durch && Instance->Side() == 0)
        Instance->SetTiefe1(GetDurchbohrtiefe(0) - Instance->P0().z);
    VisitNC_VB(Instance);
}

void TMachX::VisitNC_Sauger(TNC_Sauger *Instance)
{
    PrepareObject(*Instance);
    SaugerPos(Instance->P0());
}

void TMachX::VisitNC_NT(TNC_NT *Instance)
{
    if (!PrepareObject(*Instance))
        return;
    GrooveHandler()->Visit(Instance);
}

std::unique_ptr<TNcBaseHandler> TMachX::PocketHandler()
{
    return std::make_unique<TNcPocketHandler>(this);
}

void TMachX::VisitNC_KT(TNC_KT *Instance)
{
    if (PrepareObject(*Instance))
        PocketHandler()->Visit(Instance);
}

void TMachX::VisitNC_RT(TNC_RT *Instance)
{
    if (PrepareObject(*Instance))
        PocketHandler()->Visit(Instance);
}
