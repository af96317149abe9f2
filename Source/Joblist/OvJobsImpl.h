#pragma once
// The table-level actions of production: clearing, counting down, whether a table has a
// job, sending it (IJobHandler), and raising and lowering the edge stops with the table
// coupling (IStopsHandler).

#include "Common/EkBaseTypes.h"

#include <functional>

class ITableControl;
class TJoblist;
class IJobListCodeHandler;

class IJobHandler : public virtual IInterface
{
public:
    virtual void ClearJob(int Table) = 0;
    // True when the job is done (a counter reached 0).
    virtual bool CountDown(int Table) = 0;
    virtual bool HasJob(int Table) = 0;
    virtual bool SendJob(int Table) = 0;
    // Why the table's programs cannot be sent (a failed generation); empty otherwise.
    virtual QString JobError(int Table) = 0;
};

class IStopsHandler : public virtual IInterface
{
public:
    virtual void StopsUp(int Table) = 0;
    virtual void StopsDown(int Table) = 0;
};

class TJobStopHandler : public TEkNamedPersistent, public virtual IJobHandler, public virtual IStopsHandler
{
public:
    TJobStopHandler(TJoblist *Joblist, ITableControl *TableControl);

    void SetJoblist(TJoblist *Value) { FJoblist = Value; }
    void SetTableControl(ITableControl *Value) { FTableControl = Value; }
    IJobListCodeHandler *CodeHandler() const;
    // Laser NC mode (the laser control's selected handler is active and has NC code).
    std::function<bool()> IsNcCodeLaserActive;

    void ClearJob(int Table) override;
    bool CountDown(int Table) override;
    bool HasJob(int Table) override;
    bool SendJob(int Table) override;
    QString JobError(int Table) override;
    void StopsUp(int Table) override;
    void StopsDown(int Table) override;

    int CalcFullCoupling(int Table) const;
    bool TablesCoupled(int Table, int Other) const;

private:
    bool LaserActive() const { return IsNcCodeLaserActive && IsNcCodeLaserActive(); }

    bool FInSending = false;
    TJoblist *FJoblist;
    ITableControl *FTableControl;
};
