#pragma once
// How the rest of the program sees the NC simulator: the simulator itself, the small
// interfaces its clients implement (program source, events, errors, display), the
// global handler that hands the current simulator to every listener, and the two
// do-nothing objects a client uses while it has no simulator or no program source.

#include "Common/EkNotifyBaseTypes.h"
#include "Common/OvAxisTypes.h"
#include "Geometry/EkVectorTypes.h"

#include <QStringList>
#include <memory>
#include <vector>

class ISimulator;

// The source of the NC program (the editor's NC code view). Lines count from 1.
class ISimulatorLines : public virtual IInterface
{
public:
    // Replaces the contents of Lines by all program lines.
    virtual void GetLines(QStringList &Lines) = 0;
    virtual int GetLineCount() = 0;
    virtual QString GetLine(int LineNr) = 0;
    // Highlights the line being executed; 0 highlights none.
    virtual void SetSelectedLine(int LineNr) = 0;
};

// A client receives an event by implementing one of the descendants below; the
// simulator calls Notify with itself.
class ISimulatorEvent : public virtual IInterface
{
public:
    virtual void Notify(ISimulator *Simulator) = 0;
};

// The playback state changed (position, run time, travelled path, pause or end).
class ISimulatorChangedEvent : public virtual ISimulatorEvent
{
};

// Visible changed.
class ISimulatorVisibleEvent : public virtual ISimulatorEvent
{
};

// A program was parsed and taken over.
class ISimulatorParseCompleteEvent : public virtual ISimulatorEvent
{
};

// The playback left the moving state (after Stop, at the end), and on AddClient.
class ISimulatorMotionEvent : public virtual ISimulatorEvent
{
};

// Told the current simulator, or none.
class ISimulatorListener : public virtual IInterface
{
public:
    virtual void SetSimulator(ISimulator *Value) = 0;
};

class ISimulatorErrorHandler : public virtual IInterface
{
public:
    // Errors: the messages of a failed parse or run, or null to clear earlier ones. A
    // handler that shows them sets Handled.
    virtual void HandleErrors(ISimulator *Simulator, const QStringList *Errors, bool &Handled) = 0;
};

// The 3D view that draws the simulation.
class ISimulatorDisplay : public virtual IInterface
{
public:
    // The programmed path of the whole program (display elements), the panel zero
    // point and the panel dimensions.
    virtual void DisplayPath(const IInterfaceList *List, const TVektor &PanelOfs,
                             const TVektor &PanelDim)
        = 0;
    // The travelled path up to now, the values of the 14 axis categories and the tool
    // number in each spindle (0 for an empty one).
    virtual void DisplaySimulation(const IInterfaceList *List, IAxisValueProvider *AxVal,
                                   const std::vector<int> &ToolInSpindle)
        = 0;
};

// The simulator as its clients drive and read it. Positions in mm relative to the
// panel zero point, angles in degrees, RunTime in seconds of machine time, TimeFactor
// in simulated milliseconds per real millisecond. Lines count from 1.
class ISimulator : public virtual IInterface
{
public:
    // Registers a client and brings it up to date.
    virtual void AddClient(IInterface *Value) = 0;
    virtual void Clear() = 0;
    virtual void ClearAll() = 0;
    virtual void FastForward(int LineNr) = 0;
    virtual Extended AktPosB() = 0;
    virtual Extended AktPosC() = 0;
    virtual Extended AktPosX() = 0;
    virtual Extended AktPosY() = 0;
    virtual Extended AktPosZ() = 0;
    virtual bool BreakPoint(int Index) = 0;
    virtual int DispCounter() = 0;
    // Never null: a TNullSimulatorLines when no source is set.
    virtual ISimulatorLines *Editor() = 0;
    virtual bool Enabled() = 0;
    virtual bool Moving() = 0;
    virtual TVektor PanelDim() = 0;
    virtual bool Ready() = 0;
    virtual Extended RunTime() = 0;
    virtual bool Stopped() = 0;
    virtual Extended TimeFactor() = 0;
    virtual bool Visible() = 0;
    virtual void Refresh() = 0;
    virtual void Reload() = 0;
    virtual void RemoveClient(IInterface *Value) = 0;
    virtual void Rewind(int LineNr) = 0;
    virtual void SetBreakPoint(int Index, bool Value) = 0;
    virtual void SetDispCounter(int Value) = 0;
    // The source is held weakly: it sets none before it goes.
    virtual void SetEditor(ISimulatorLines *Value) = 0;
    virtual void SetPanelDim(const TVektor &Value) = 0;
    virtual void SetStopped(bool Value) = 0;
    virtual void SetTimeFactor(Extended Value) = 0;
    virtual void SetVisible(bool Value) = 0;
    virtual void Start() = 0;
    virtual void StepBack() = 0;
    virtual void StepForward() = 0;
    virtual void Stop() = 0;
    // Hands the travelled path to Client when it is an ISimulatorDisplay.
    virtual void UpdateDisplay(IInterface *Client) = 0;
};

// Holds the current simulator (not owned: the simulator sets none before it goes) and
// tells every ISimulatorListener among its clients when another one becomes current.
// A listener that registers is told the current one at once, one that leaves none.
class TSimulatorHandler : public TInterfaceNotifier
{
public:
    TSimulatorHandler();
    ~TSimulatorHandler() override;

    ISimulator *Simulator() const { return FSimulator; }
    void SetSimulator(ISimulator *Value);

    int AddClient(IInterface *Value) override;
    int RemoveClient(IInterface *Value) override;

private:
    ISimulator *FSimulator = nullptr;
};

// The one simulator handler of the program.
TSimulatorHandler &SimulatorHandler();

// The program source of a client that has none: no lines.
class TNullSimulatorLines : public TEkInterfacedObject, public virtual ISimulatorLines
{
public:
    void GetLines(QStringList &) override { }
    int GetLineCount() override { return 0; }
    QString GetLine(int) override { return {}; }
    void SetSelectedLine(int) override { }
};

// The simulator of a client that has none: commands do nothing, reads answer the
// resting state; DispCounter and Editor keep what is written.
class TNullSimulator : public TEkInterfacedObject, public virtual ISimulator
{
public:
    void AddClient(IInterface *) override { }
    void Clear() override { }
    void ClearAll() override { }
    void FastForward(int) override { }
    Extended AktPosB() override { return 0; }
    Extended AktPosC() override { return 0; }
    Extended AktPosX() override { return 0; }
    Extended AktPosY() override { return 0; }
    Extended AktPosZ() override { return 0; }
    bool BreakPoint(int) override { return false; }
    int DispCounter() override { return FDispCounter; }
    ISimulatorLines *Editor() override;
    bool Enabled() override { return false; }
    bool Moving() override { return false; }
    TVektor PanelDim() override { return {}; }
    bool Ready() override { return false; }
    Extended RunTime() override { return 0; }
    bool Stopped() override { return false; }
    Extended TimeFactor() override { return 1.0L; }
    bool Visible() override { return false; }
    void Refresh() override { }
    void Reload() override { }
    void RemoveClient(IInterface *) override { }
    void Rewind(int) override { }
    void SetBreakPoint(int, bool) override { }
    void SetDispCounter(int Value) override { FDispCounter = Value; }
    void SetEditor(ISimulatorLines *Value) override { FEditor = Value; }
    void SetPanelDim(const TVektor &) override { }
    void SetStopped(bool) override { }
    void SetTimeFactor(Extended) override { }
    void SetVisible(bool) override { }
    void Start() override { }
    void StepBack() override { }
    void StepForward() override { }
    void Stop() override { }
    void UpdateDisplay(IInterface *) override { }

private:
    int FDispCounter = 0;
    ISimulatorLines *FEditor = nullptr;
    std::shared_ptr<ISimulatorLines> FNullLines;
};
