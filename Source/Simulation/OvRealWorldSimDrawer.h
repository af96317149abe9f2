#pragma once
// What the editor's 3D view draws of a simulation: the programmed path of the whole
// program, the path the tools travelled below the panel surface up to the shown
// instant (clipped to the panel), and the machine outline with its tools placed by
// the current axis values. Each path is kept with its projection onto Z = 0, so that
// switching the perspective rebuilds nothing.

#include "Geometry/EkRealworldKontur.h"
#include "Simulation/OvSimulatorMachineDrawing.h"

#include <functional>

class IInterfaceList;

class TRealWorldSimDrawer
{
public:
    // The machine the drawing shows; by default the program's current machine.
    using TMachineSource = std::function<IInterface *()>;

    explicit TRealWorldSimDrawer(TMachineSource MachineSource = {});
    ~TRealWorldSimDrawer();
    TRealWorldSimDrawer(const TRealWorldSimDrawer &) = delete;
    TRealWorldSimDrawer &operator=(const TRealWorldSimDrawer &) = delete;

    // A parsed program: its elements (null empties the path), the panel zero point and
    // the panel size; reloads the machine drawing and asks for a repaint.
    void DisplayPath(const IInterfaceList *List, const TVektor &PanelOfs, const TVektor &PanelDim);
    // The shown instant: the travelled elements (null empties the path), the axis
    // values and the tool in each spindle. Called before a paint: asks for none.
    void DisplaySimulation(const IInterfaceList *List, IAxisValueProvider *AxVal,
        const std::vector<int> &ToolInSpindle);
    // Programmed path, travelled path clipped to the panel, machine outline.
    void Draw();
    void Invalidate();

    IRealWorld *World() const { return FDrawer.World(); }
    void SetWorld(IRealWorld *Value) { FDrawer.SetWorld(Value); }
    bool OnlyTools() const { return FSimMachine.OnlyTools(); }
    void SetOnlyTools(bool Value) { FSimMachine.SetOnlyTools(Value); }
    bool PerspectiveView() const { return FPerspectiveView; }
    // Only stores the flag: the view repaints itself.
    void SetPerspectiveView(bool Value) { FPerspectiveView = Value; }
    void SetOnChange(std::function<void()> Value) { FOnChange = std::move(Value); }

    const TKontur &WayKontur() const { return *FWayKontur; }
    const TKontur &SimKontur() const { return *FSimKontur; }
    const TKontur &MachineKontur() const { return *FMachineKontur; }
    const TKontur &WayKonturZ0() const { return *FWayKonturZ0; }
    const TKontur &SimKonturZ0() const { return *FSimKonturZ0; }
    const TVektor &PanelDim() const { return FPanelDim; }
    const TVektor &MachineOffset() const { return FMachineOffset; }
    TSimulatorMachineDrawing &SimMachine() { return FSimMachine; }

private:
    TMachineSource FMachineSource;
    TRealWorldKonturDrawer FDrawer;
    TKonturTransformZ0 FTransformZ0;
    TSimulatorMachineDrawing FSimMachine;
    std::unique_ptr<TKontur> FMachineKontur;
    std::unique_ptr<TKontur> FSimKontur;
    std::unique_ptr<TKontur> FWayKontur;
    std::unique_ptr<TKontur> FSimKonturZ0;
    std::unique_ptr<TKontur> FWayKonturZ0;
    TVektor FPanelDim;
    TVektor FMachineOffset;
    std::function<void()> FOnChange;
    bool FPerspectiveView = false;
};
