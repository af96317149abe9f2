#pragma once
// The production state of every machine table (active, job ready, running mode, clamping,
// coupling, edge stops) and the hub between the machine side (a table-control server that
// carries commands to the PLC and pushes its state back through the server link) and the
// job-list side (clients told of every change, first registered first).

#include "Common/EkBaseTypes.h"

#include <vector>

class ITableControl;

// Running modes of a table.
enum TTableRunningMode { trmFinished = 0, trmReady = 1, trmRunning = 2, trmHalted = 3, trmAborted = 4 };

struct TTableControlStatusRec {
    int FRunningMode = trmFinished;
    bool FActive = false;
    bool FJobReady = false;
    bool FBottomClamped = false;
    bool FTopClamped = false;
    int FCoupled = 0; // bit i-1 = table i
    int FEdgeCount = 0;
    int FEdgeUp = 0; // bit e-1 = edge e
};

class ITableControlServerLink : public virtual IInterface
{
public:
    virtual void SetClamped(int Table, bool Bottom, bool Top) = 0;
    virtual void SetCoupled(int Table, int Value) = 0;
    virtual void SetEdgeCount(int Table, int Value) = 0;
    virtual void SetEdgeUp(int Table, int Index, bool Value) = 0;
    virtual void SetJobReady(int Table, bool Value) = 0;
    virtual void SetRunningMode(int Table, int Value) = 0;
    virtual void SetTableCount(int Count) = 0;
};

// The machine side: carries the commands to the PLC; on SetServerLink it pushes its
// whole state through the link, later every change.
class ITableControlServer : public virtual IInterface
{
public:
    virtual void SetCoupled(int Table, int Value) = 0;
    virtual void SetEdgeUp(int Table, int Index, bool Value, int Code) = 0;
    virtual void SetJobReady(int Table, bool Value) = 0;
    virtual void SetServerLink(ITableControlServerLink *Link) = 0;
};

class ITableCountClient : public virtual IInterface
{
public:
    virtual void TableCountChanged(ITableControl *TableControl) = 0;
};
class ITableActiveClient : public virtual IInterface
{
public:
    virtual void ActiveChanged(ITableControl *TableControl, int Table) = 0;
};
class ITableRunClient : public virtual IInterface
{
public:
    virtual void RunningModeChanged(ITableControl *TableControl, int Table) = 0;
};
class ITableClampClient : public virtual IInterface
{
public:
    virtual void BottomClampedChanged(ITableControl *TableControl, int Table) = 0;
    virtual void TopClampedChanged(ITableControl *TableControl, int Table) = 0;
};
class ITableNotifyDoneClient : public virtual IInterface
{
public:
    virtual void JobDone(ITableControl *TableControl, int Table) = 0;
};
class ITableCoupledClient : public virtual IInterface
{
public:
    virtual void CoupledChanged(ITableControl *TableControl, int Table) = 0;
};
class ITableEdgeClient : public virtual IInterface
{
public:
    virtual void TableEdgeCountChanged(ITableControl *TableControl, int Table) = 0;
    virtual void EdgeUpChanged(ITableControl *TableControl, int Table, int Edge) = 0;
};
class ITableJobReadyClient : public virtual IInterface
{
public:
    virtual void JobReadyChanged(ITableControl *TableControl, int Table) = 0;
};

class ITableControl : public virtual IInterface
{
public:
    virtual int GetTableCount() const = 0;
    virtual int GetCoupled(int Table) const = 0;
    virtual int GetEdgeCount(int Table) const = 0;
    virtual bool GetEdgeUp(int Table, int Index) const = 0;
    virtual bool GetJobReady(int Table) const = 0;
    virtual bool GetActive(int Table) const = 0;
    virtual bool GetBottomClamped(int Table) const = 0;
    virtual bool GetTopClamped(int Table) const = 0;
    // A table above the count reads aborted.
    virtual int GetRunningMode(int Table) const = 0;
    bool GetFinished(int Table) const { return GetRunningMode(Table) == trmFinished; }
    bool GetReady(int Table) const { return GetRunningMode(Table) == trmReady; }
    bool GetRunning(int Table) const { return GetRunningMode(Table) == trmRunning; }
    bool GetHalted(int Table) const { return GetRunningMode(Table) == trmHalted; }
    bool GetAborted(int Table) const { return GetRunningMode(Table) == trmAborted; }
    // Switched on, or still in its run on the machine (switched off while it ran): the
    // parts on it are the run's, counted at its end, so they stay as they are.
    bool InProduction(int Table) const
    {
        return GetActive(Table) || GetRunning(Table) || GetHalted(Table);
    }
    virtual bool GetSuspended() const = 0;
    virtual void SetSuspended(bool Value) = 0;

    virtual void SetActive(int Table, bool Value) = 0;
    virtual void SetCoupled(int Table, int Value) = 0;
    virtual void SetEdgeUp(int Table, int Index, bool Value, int Code) = 0;
    virtual void SetJobReady(int Table, bool Value) = 0;
    virtual void NotifyDone(int Table) = 0;
    virtual void AddClient(IInterface *Client) = 0;
    virtual void RemoveClient(IInterface *Client) = 0;
};

class TTableControl : public TEkNamedPersistent, public virtual ITableControl
{
public:
    TTableControl() = default;
    ~TTableControl() override;
    TTableControl(const TTableControl &) = delete;
    TTableControl &operator=(const TTableControl &) = delete;

    int GetTableCount() const override { return int(FTableStatus.size()); }
    int GetCoupled(int Table) const override;
    int GetEdgeCount(int Table) const override;
    bool GetEdgeUp(int Table, int Index) const override;
    bool GetJobReady(int Table) const override;
    bool GetActive(int Table) const override;
    bool GetBottomClamped(int Table) const override;
    bool GetTopClamped(int Table) const override;
    int GetRunningMode(int Table) const override;
    bool GetSuspended() const override { return FSuspended; }
    void SetSuspended(bool Value) override { FSuspended = Value; }

    void SetActive(int Table, bool Value) override;
    void SetCoupled(int Table, int Value) override;
    void SetEdgeUp(int Table, int Index, bool Value, int Code) override;
    void SetJobReady(int Table, bool Value) override;
    void NotifyDone(int Table) override;
    // The client hears the whole state at once.
    void AddClient(IInterface *Client) override;
    void RemoveClient(IInterface *Client) override;

    ITableControlServer *Server() const { return FServer; }
    // Detaching the server leaves 0 tables.
    void SetTableControlServer(ITableControlServer *Server);

    // What the server pushes (and the commands store without a server): each stores
    // and notifies only on a change.
    ITableControlServerLink &ServerLink() { return FLink; }
    void SetClamped(int Table, bool Bottom, bool Top);
    void SetEdgeCount(int Table, int Value);
    void SetEdgeUp(int Table, int Index, bool Value);
    void SetRunningMode(int Table, int Value);
    void SetTableCount(int Count);
    void StoreCoupled(int Table, int Value);
    void StoreJobReady(int Table, bool Value);

private:
    // A separate object: the link's SetCoupled and SetJobReady store, the table
    // control's own commands of the same shape go to the server.
    class TLink : public virtual ITableControlServerLink
    {
    public:
        explicit TLink(TTableControl &Owner)
            : FOwner(Owner)
        {
        }
        void SetClamped(int Table, bool Bottom, bool Top) override { FOwner.SetClamped(Table, Bottom, Top); }
        void SetCoupled(int Table, int Value) override { FOwner.StoreCoupled(Table, Value); }
        void SetEdgeCount(int Table, int Value) override { FOwner.SetEdgeCount(Table, Value); }
        void SetEdgeUp(int Table, int Index, bool Value) override { FOwner.SetEdgeUp(Table, Index, Value); }
        void SetJobReady(int Table, bool Value) override { FOwner.StoreJobReady(Table, Value); }
        void SetRunningMode(int Table, int Value) override { FOwner.SetRunningMode(Table, Value); }
        void SetTableCount(int Count) override { FOwner.SetTableCount(Count); }

    private:
        TTableControl &FOwner;
    };

    bool Valid(int Table) const { return Table >= 1 && Table <= GetTableCount(); }
    const TTableControlStatusRec *Rec(int Table) const;
    TTableControlStatusRec *Rec(int Table);
    template <class I, class F> void Notify(F &&Call);
    void Replay(IInterface *Client);

    std::vector<IInterface *> FClients;
    std::vector<TTableControlStatusRec> FTableStatus;
    ITableControlServer *FServer = nullptr;
    bool FSuspended = false;
    TLink FLink { *this };
};
