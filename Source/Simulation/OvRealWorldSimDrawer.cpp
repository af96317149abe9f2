/*
 * Draws the programmed path, the travelled path and the machine as three contours. DisplayPath
 * rebuilds the first, loads the machine and stores the panel offset and size; DisplaySimulation
 * rebuilds the other two with that machine and offset, so it belongs after DisplayPath. Draw only
 * paints what they stored, with FPerspectiveView choosing between the plain and the transformed
 * copy of each path.
 */
#include "Simulation/OvRealWorldSimDrawer.h"

#include "MachineConfig/Types/OvGlobalMachine.h"
#include "Simulation/OvSimGeoKonturMakers.h"

namespace
{

IInterface *CurrentMachineForDrawing()
{
    TGlobalMachine *holder = TGlobalMachineSingleton::Instance();
    return holder ? holder->Machine() : nullptr;
}

// Every element of the list visits the maker (elements without the visited interface
// are passed by).
void VisitElements(const IInterfaceList &List, IInterface *Maker)
{
    for (int i = 0; i < List.Count(); ++i)
        if (auto *element = Supports<IVisited>(List.Get(i)))
            element->Accept(Maker);
}

} // namespace

// An empty MachineSource falls back to the current global machine. The contours are created here
// because the Display methods dereference them unchecked.
TRealWorldSimDrawer::TRealWorldSimDrawer(TMachineSource MachineSource)
    : FMachineSource(
        MachineSource ? std::move(MachineSource) : TMachineSource(&CurrentMachineForDrawing))
    , FMachineKontur(TKontur::CreateSimple())
    , FSimKontur(TKontur::CreateSimple())
    , FWayKontur(TKontur::CreateSimple())
    , FSimKonturZ0(TKontur::CreateSimple())
    , FWayKonturZ0(TKontur::CreateSimple())
{
}

TRealWorldSimDrawer::~TRealWorldSimDrawer() = default;

void TRealWorldSimDrawer::DisplayPath(
    const IInterfaceList *List, const TVektor &PanelOfs, const TVektor &PanelDim)
{
    FWayKontur->Clear();
    if (List) {
        TSimGeoKonturMaker maker(*FWayKontur);
        VisitElements(*List, &maker);
    }
    FWayKonturZ0 = FTransformZ0.TransformKonturCopy(FWayKontur.get());
    // Moves the machine into panel coordinates: a panel at (100, 50, 0) shifts it by (-100, -50,
    // 0).
    FMachineOffset = -PanelOfs;
    FPanelDim = TVektor::Create(PanelDim.x, PanelDim.y, 0);
    FSimMachine.LoadData(FMachineSource());
    Invalidate();
}

void TRealWorldSimDrawer::DisplaySimulation(
    const IInterfaceList *List, IAxisValueProvider *AxVal, const std::vector<int> &ToolInSpindle)
{
    FSimKontur->Clear();
    if (List) {
        TSimGeoInterpolationKonturMaker maker(*FSimKontur);
        VisitElements(*List, &maker);
    }
    FSimKonturZ0 = FTransformZ0.TransformKonturCopy(FSimKontur.get());
    // The smaller count wins: surplus entries are ignored, and spindles past the end of the list
    // are not set here.
    const int count
        = std::min(static_cast<int>(ToolInSpindle.size()), TSimulatorMachineDrawing::SpindleCount);
    for (int i = 0; i < count; ++i)
        FSimMachine.SetToolInSpindle(i, ToolInSpindle[static_cast<size_t>(i)]);
    FMachineKontur = FSimMachine.MakeKontur(AxVal);
    FMachineKontur->MoveDelta(FMachineOffset);
    FTransformZ0.TransformKontur(FMachineKontur.get());
}

void TRealWorldSimDrawer::Draw()
{
    IRealWorld *world = World();
    if (!world)
        return;
    TKontur *programmed = FPerspectiveView ? FWayKontur.get() : FWayKonturZ0.get();
    TKontur *travelled = FPerspectiveView ? FSimKontur.get() : FSimKonturZ0.get();
    FDrawer.DrawKontur(programmed);
    // Only the travelled path is clipped, to the rectangle from the origin to FPanelDim.
    world->SetClipPanel(TFRect { TVektor(), FPanelDim });
    try {
        FDrawer.DrawKontur(travelled);
    } catch (...) {
        // Otherwise the clip would stay in force after an exception and cut later drawing.
        world->ResetClipPanel();
        throw;
    }
    world->ResetClipPanel();
    FDrawer.DrawKontur(FMachineKontur.get());
}

void TRealWorldSimDrawer::Invalidate()
{
    if (FOnChange)
        FOnChange();
}
