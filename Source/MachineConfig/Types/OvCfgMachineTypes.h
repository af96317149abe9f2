#pragma once
// How the rest of the system sees the machine: the machine and its parts (axes,
// tables, edges, fields, table grid), the machine's notifications, and the machine
// handler that holds the current machine and hands it to its clients. Every consumer
// of machine data is a machine client: it follows the current machine and reloads its
// data whenever that machine reports a change.

#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include "Geometry/EkVectorTypes.h"

class IMachineGridData : public virtual IInterface
{
public:
    virtual double GetDistX() = 0;
    virtual double GetDistY() = 0;
    virtual bool GetEnabled() = 0;
    virtual double GetMaxX() = 0;
    virtual double GetMaxY() = 0;
    virtual double GetMinX() = 0;
    virtual double GetMinY() = 0;
    virtual int GetModX() = 0;
    virtual int GetModY() = 0;
};

class IMachineAxis : public virtual IInterface
{
public:
    virtual double GetMaxPos() = 0;
    virtual double GetMinPos() = 0;
    virtual bool GetIsRot() = 0;
    // An axis category (TAxisCategory) or any other number for none.
    virtual int GetTypeID() = 0;
    virtual double GetDefPos() = 0;
    virtual QString GetDisplayName() = 0;
    virtual bool GetIsChgAxis() = 0;
    virtual bool GetIsModulo() = 0;
    virtual double GetOfsPos() = 0;
};

class IMachineEdge : public virtual IInterface
{
public:
    virtual int GetCodeId() = 0;
    virtual bool GetDefMirrorX() = 0;
    virtual bool GetDefMirrorY() = 0;
    virtual int GetEdgeX() = 0;
    virtual int GetEdgeY() = 0;
    virtual bool GetSymbolDrawing() = 0;
    virtual IImageData *GetPicture() = 0;
    virtual TVektor GetPosition() = 0;
    virtual bool GetEnabled() = 0;
    virtual int GetTempId() = 0;
    virtual QString GetDisplayName() = 0;
    virtual int GetModeId() = 0;
    virtual int GetOffsetID() = 0;
    virtual int GetTableId() = 0;
};

class IMachineField : public virtual IInterface
{
public:
    virtual int GetCodeId() = 0;
    virtual QString GetDisplayName() = 0;
    virtual TVektor GetMaxPos() = 0;
    virtual TVektor GetMinPos() = 0;
    virtual bool GetVisible() = 0;
    virtual int GetTableId() = 0;
};

class IMachineTable;

// A clamping console of a table; its X is measured from a reference zero point of the
// same table (RefEdge, its TempId; 0 for machine coordinates).
class IMachineConsole : public virtual IInterface
{
public:
    virtual double GetRangeXMin() = 0;
    virtual void SetRangeXMin(double Value) = 0;
    virtual int GetRefEdge() = 0;
    virtual void SetRefEdge(int Value) = 0;
    virtual double GetRangeXMax() = 0;
    virtual void SetRangeXMax(double Value) = 0;
    virtual double GetMinX() = 0;
    virtual void SetMinX(double Value) = 0;
    virtual double GetMaxX() = 0;
    virtual void SetMaxX(double Value) = 0;
    virtual double GetDispOffsetX() = 0;
    virtual void SetDispOffsetX(double Value) = 0;
    virtual double GetDefPosX() = 0;
    virtual void SetDefPosX(double Value) = 0;
    virtual IImageDataList *GetImageData() = 0;
    virtual double GetMaxXPos() = 0;
    virtual double GetMinXPos() = 0;
    virtual int GetRefEdgeIdx() = 0;
    virtual double GetRefPosX() = 0;
    virtual double GetRefPosY() = 0;
    virtual int GetRefX() = 0;
    virtual int GetRefY() = 0;
    virtual IMachineTable *GetTable() = 0;
    virtual void SetRefEdgeIdx(int Value) = 0;
};

class IMachineTable : public virtual IInterface
{
public:
    virtual IMachineGridData *GetGridData() = 0;
    virtual TVektor GetMaxPos() = 0;
    virtual TVektor GetMinPos() = 0;
    virtual int GetEdgeCount() = 0;
    virtual IMachineEdge *GetEdge(int Index) = 0;
    virtual int GetFieldCount() = 0;
    virtual IMachineField *GetField(int Index) = 0;
    virtual int GetConsoleCount() = 0;
    virtual IMachineConsole *GetConsole(int Index) = 0;
};

class IMachine : public virtual IInterface
{
public:
    virtual int GetAxisCount() = 0;
    virtual IMachineAxis *GetAxis(int Index) = 0;
    virtual int GetTableCount() = 0;
    virtual IMachineTable *GetTable(int Index) = 0;
    virtual void ReadUserData() = 0;
    virtual void WriteUserData() = 0;
    virtual void Changed() = 0;
};

// --- Notifications ---------------------------------------------------------------------

class INotifyMachine : public virtual IInterface
{
public:
    virtual void MachineDataChanged(IInterface *Sender) = 0;
};

class INotifyMachineChanged : public virtual IInterface
{
public:
    virtual void MachineChanged(IMachine *Machine) = 0;
};

class INotifyMachineEdges : public virtual IInterface
{
public:
    virtual void MachineEdgesChanged(IInterface *Sender) = 0;
};

class INotifyUserData : public virtual IInterface
{
public:
    virtual void ReadUserData() = 0;
    virtual void WriteUserData() = 0;
};

// A tool measured at the machine: edge DNr of tool TNr is DeltaL longer and DeltaR wider
// (in radius) than configured. True when a tool took the correction.
class IToolMeasure : public virtual IInterface
{
public:
    virtual bool ToolMeasured(int TNr, int DNr, double DeltaL, double DeltaR) = 0;
};

// --- Machine handler ---------------------------------------------------------------------

// Holds the current machine (not owned) and tells its clients when another one becomes
// current. A client that registers is told the current machine at once; one that
// leaves is told the empty machine.
class TMachineHandler : public TInterfaceNotifier
{
public:
    TMachineHandler();
    ~TMachineHandler() override;

    IMachine *Machine() const { return FMachine; }
    void SetMachine(IMachine *Value);
    IToolMeasure *ToolMeasure() const { return FToolMeasure; }
    void SetToolMeasure(IToolMeasure *Value) { FToolMeasure = Value; }

    int AddClient(IInterface *Client) override;
    int RemoveClient(IInterface *Client) override;

private:
    IMachine *FMachine = nullptr;
    IToolMeasure *FToolMeasure = nullptr;
};

// The one machine handler of the program.
TMachineHandler &MachineHandler();

// A consumer of machine data. It registers with the machine handler when it is
// constructed, follows the current machine and runs LoadData at every change the
// machine reports. A descendant registers in its own constructor (RegisterClient),
// so that its LoadData is complete when the first load runs, and leaves in its
// destructor (UnregisterClient) before its data go.
class TBaseMachineClient : public virtual INotifyMachine,
                           public virtual INotifyMachineChanged,
                           public virtual INamed
{
public:
    TBaseMachineClient() = default;
    TBaseMachineClient(const TBaseMachineClient &) = delete;
    TBaseMachineClient &operator=(const TBaseMachineClient &) = delete;
    ~TBaseMachineClient() override;

    IMachine *Machine() const { return FMachine; }
    void SetMachine(IMachine *Value);
    std::function<void(TBaseMachineClient *)> OnReloadData;

    void MachineDataChanged(IInterface *Sender) override;
    void MachineChanged(IMachine *Machine) override { SetMachine(Machine); }
    QString GetInterfaceName() const override { return ClassName(*this); }

    void ReloadData();

protected:
    virtual void LoadData() = 0;
    void RegisterClient();
    void UnregisterClient();

private:
    IMachine *FMachine = nullptr;
    bool FRegistered = false;
};
