/*
 * Binds tool candidates to NC objects and merges two objects into one stroke when both want a
 * tool. A proxy gathers the tools of several candidates and keeps the lowest-numbered one as its
 * representative. Candidate and active proxy point at each other, so either side clears the link
 * when it goes away.
 */
#include "Generator/OvToolPos.h"

#include "Common/EkCommon.h"
#include "Generator/OvNcObj.h"

TToolPos::TToolPos(int Hd, int Nr, int Carr, int Carr0, TNC_Obj *Obj, const TVektor &Pos0,
    const TVektor &Pos1)
    : TCarr0(Carr0)
    , TCarr(Carr)
    , HeadNr(Hd)
    , ObPtr(Obj)
    , RefPos0(Pos0)
    , RefPos1(Pos1)
    , ToolNr(Nr)
    , Tools { Nr }
{
    if (Obj) {
        Tiefe = Obj->Tiefe1();
        Priority = Obj->TmpPriority;
        Vorschub = Obj->Vorschub;
    }
}

TToolPos::~TToolPos()
{
    // SetToolPos(nullptr) deactivates the proxy first, which clears ActiveProxy here, and then
    // drops its pointer to this dying candidate.
    if (ActiveProxy)
        ActiveProxy->SetToolPos(nullptr);
}

std::unique_ptr<TRefNode> TToolPos::NewInstance() const
{
    return std::make_unique<TToolPos>();
}

void TToolPos::Assign(const TRefNode &Source)
{
    const auto *s = dynamic_cast<const TToolPos *>(&Source);
    if (!s) {
        TRefNode::Assign(Source);
        return;
    }
    TCarr0 = s->TCarr0;
    ActiveProxy = s->ActiveProxy;
    FixedDrills = s->FixedDrills;
    TCarr = s->TCarr;
    HeadNr = s->HeadNr;
    ObPtr = s->ObPtr;
    OptToolNr = s->OptToolNr;
    Priority = s->Priority;
    Quality = s->Quality;
    RefPos0 = s->RefPos0;
    RefPos1 = s->RefPos1;
    RefC = s->RefC;
    RefZ = s->RefZ;
    Tiefe = s->Tiefe;
    ToolNr = s->ToolNr;
    Tools = s->Tools;
    Valid = s->Valid;
    Vorschub = s->Vorschub;
}

void TToolPos::DoSetTool(TNC_Obj *&Ob)
{
    if (!Ob)
        Ob = ObPtr;
    if (!Ob->AktToolPos() || Ob == ObPtr) {
        Ob->SetAktToolPos(this);
        return;
    }
    // With ToolNr 7 against a leading tool 4, Ob keeps the lead, adds this candidate's tools and
    // takes over its object as a companion.
    if (ToolNr >= Ob->Tool()) {
        Ob->SetTools(Ob->Tools() + Tools);
        if (std::unique_ptr<TRefNode> node = ObPtr->RemoveIt())
            Ob->Companions().Append(std::move(node));
        return;
    }
    Tools.Add(Ob->Tools());
    TNC_Obj *previous = Ob;
    std::unique_ptr<TRefNode> node = previous->RemoveIt();
    // The former leader's companions move over before it becomes a companion itself, so they hang
    // directly on the new leader.
    while (TRefNode *companion = previous->Companions().Head())
        ObPtr->Companions().Append(previous->Companions().Remove(companion));
    if (node)
        ObPtr->Companions().Append(std::move(node));
    Ob = ObPtr;
    Ob->SetAktToolPos(this);
}

TToolPosProxy::TToolPosProxy(TToolPos *AToolPos)
{
    if (AToolPos)
        AddToolPos(AToolPos);
}

TToolPosProxy::~TToolPosProxy()
{
    SetActive(false);
}

void TToolPosProxy::AddToolPos(TToolPos *T)
{
    if (!T)
        return;
    if (!FToolPos) {
        SetToolPos(T);
        // The set starts afresh with the first candidate. Adding tools 7, 4 and 9 gives the set 4,
        // 7, 9 and leaves the candidate of tool 4 as ToolPos.
        FTools = TToolSet { T->ToolNr };
        return;
    }
    FTools.Include(T->ToolNr);
    if (T->ToolNr < FToolPos->ToolNr)
        SetToolPos(T);
}

void TToolPosProxy::DoSetTool()
{
    if (!FToolPos || !FToolPos->ObPtr)
        return;
    FToolPos->ObPtr->SetAktToolPos(FToolPos);
    FToolPos->Tools = FTools;
}

void TToolPosProxy::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    if (Value) {
        if (FToolPos) {
            EK_ASSERT_MSG(FToolPos->ActiveProxy == nullptr, QStringLiteral("Proxy-Error: not nil"));
            FToolPos->ActiveProxy = this;
        }
    } else if (FToolPos) {
        EK_ASSERT_MSG(FToolPos->ActiveProxy == this, QStringLiteral("Proxy-Error: not self"));
        FToolPos->ActiveProxy = nullptr;
    }
    FActive = Value;
}

void TToolPosProxy::SetToolPos(TToolPos *Value)
{
    if (Value == FToolPos)
        return;
    // Deactivation must precede the swap, because SetActive clears the back link of the candidate
    // still held. The proxy stays inactive afterwards.
    SetActive(false);
    FToolPos = Value;
}
