#pragma once
// The machine as the simulation draws it: the configuration drawing's tree with the
// head, place and spindle numbers of its nodes, tool bodies filled, and the tools the
// program put into the spindles taken out of their magazine places.

#include "MachineConfig/Types/OvCfgDrawing.h"

#include <array>

class TSimGeoKontur : public TGeoKontur
{
public:
    using TGeoKontur::TGeoKontur;

    // The head number (drilling units, spindles), the place number (magazine places,
    // spindle places) and the spindle number of the configuration object; 0 where the
    // object has none or its text is no number.
    int AggNr() const { return FAggNr; }
    int ToolNr() const { return FToolNr; }
    int SpindleNr() const { return FSpindleNr; }

    void LoadData(IInterface *Intf) override;
    TSimGeoKontur *SimChild(int Index) const;

protected:
    TGeoKontur *AddChildFor(IInterface *Obj) override;
    // Tool bodies are filled red with a black outline (the configuration's are grey).
    std::unique_ptr<TKontur> GetToolKontur(double Slope) override;

private:
    int FAggNr = 0;
    int FToolNr = 0;
    int FSpindleNr = 0;
};

class TSimulatorMachineDrawing
{
public:
    static constexpr int SpindleCount = 5;

    TSimulatorMachineDrawing();
    ~TSimulatorMachineDrawing();
    TSimulatorMachineDrawing(const TSimulatorMachineDrawing &) = delete;
    TSimulatorMachineDrawing &operator=(const TSimulatorMachineDrawing &) = delete;

    bool OnlyTools() const { return FOnlyTools; }
    void SetOnlyTools(bool Value) { FOnlyTools = Value; }
    // The tree of the machine Intf (null: none), with the spindles' tools mounted.
    void LoadData(IInterface *Intf);
    // The moving parts placed by the axis values; a new contour of the tree (only the
    // tool bodies with OnlyTools), empty when no machine is loaded.
    std::unique_ptr<TKontur> MakeKontur(IAxisValueProvider *AxValues);

    int ToolInSpindle(int Index) const;
    // A new tool for the spindle: the old one goes back to its magazine place first.
    void SetToolInSpindle(int Index, int Value);
    TSimGeoKontur *Root() const { return FRoot.get(); }

private:
    // Moves the children of the tool's magazine place under the spindle's node (or
    // back); nothing for tool 0 or when either node is missing.
    void MoveTool(int Spindle, int Tool, bool Mount);

    bool FOnlyTools = false;
    std::array<int, SpindleCount> FToolInSpindle {};
    std::unique_ptr<TSimGeoKontur> FRoot;
};
