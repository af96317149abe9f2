#include "MachineSpecific/Sinumerik/OvSinumerikEdgeImpl.h"

#include "MachineConfig/Types/OvCfgMachineTypes.h"

void TSinumerikEdges::SetMachine(IMachine *Value)
{
    if (Value == FMachine)
        return;
    FMachine = Value;
    UpdateBaseFrames();
}

void TSinumerikEdges::SetBaseFrames(std::shared_ptr<IBaseFrames> Value)
{
    if (Value == FBaseFrames)
        return;
    FBaseFrames = std::move(Value);
    UpdateBaseFrames();
}

void TSinumerikEdges::UpdateBaseFrames()
{
    if (!FBaseFrames || !FMachine)
        return;
    // Held for the whole bracket: a change of the object inside cannot free it.
    const std::shared_ptr<IBaseFrames> frames = FBaseFrames;
    frames->BeginUpdate();
    try {
        for (int t = 0; t < FMachine->GetTableCount(); ++t) {
            IMachineTable *table = FMachine->GetTable(t);
            for (int e = 0; table && e < table->GetEdgeCount(); ++e) {
                IMachineEdge *edge = table->GetEdge(e);
                if (!edge)
                    continue;
                const TVektor p = edge->GetPosition();
                frames->SetPosition(edge->GetOffsetID(), double(p.x), double(p.y), double(p.z));
            }
        }
    } catch (...) {
        frames->EndUpdate();
        throw;
    }
    frames->EndUpdate();
}
