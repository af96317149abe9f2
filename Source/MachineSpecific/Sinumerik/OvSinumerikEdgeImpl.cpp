/*
 * Copies the machine's edge positions into the control's base frames. Changes coming from the
 * machine run through UpdateReported, which hands a failure to OnError; SetBaseFrames and direct
 * calls of UpdateBaseFrames let it reach the caller.
 */
#include "MachineSpecific/Sinumerik/OvSinumerikEdgeImpl.h"

#include "Common/EkCommon.h"

TSinumerikEdges::TSinumerikEdges()
{
    // No frame object is set yet, so a machine handed over here writes nothing.
    RegisterClient();
}

TSinumerikEdges::~TSinumerikEdges()
{
    UnregisterClient();
}

void TSinumerikEdges::SetMachine(IMachine *Value)
{
    if (Value == Machine())
        return;
    TBaseMachineClient::SetMachine(Value);
    UpdateReported();
}

void TSinumerikEdges::SetBaseFrames(std::shared_ptr<IBaseFrames> Value)
{
    if (Value == FBaseFrames)
        return;
    // Stored before the write: after a failure the object stays set, and a retry goes through
    // UpdateBaseFrames.
    FBaseFrames = std::move(Value);
    UpdateBaseFrames();
}

void TSinumerikEdges::LoadData()
{
    UpdateReported();
}

void TSinumerikEdges::UpdateReported()
{
    try {
        UpdateBaseFrames();
    } catch (const Exception &e) {
        if (OnError)
            OnError(QStringLiteral("Base frames: %1").arg(e.Message()));
    }
}

void TSinumerikEdges::UpdateBaseFrames()
{
    IMachine *machine = Machine();
    if (!FBaseFrames || !machine)
        return;
    // Held for the whole bracket: a change of the object inside cannot free it.
    const std::shared_ptr<IBaseFrames> frames = FBaseFrames;
    frames->BeginUpdate();
    try {
        for (int t = 0; t < machine->GetTableCount(); ++t) {
            IMachineTable *table = machine->GetTable(t);
            for (int e = 0; table && e < table->GetEdgeCount(); ++e) {
                IMachineEdge *edge = table->GetEdge(e);
                if (!edge)
                    continue;
                const TVektor p = edge->GetPosition();
                // The offset id selects the frame, not the loop counter; of two edges sharing an
                // id, the later one is sent last.
                frames->SetPosition(edge->GetOffsetID(), double(p.x), double(p.y), double(p.z));
            }
        }
    } catch (...) {
        frames->EndUpdate();
        throw;
    }
    frames->EndUpdate();
}
