#pragma once
// The global transfer module between the job list's code handler and the control: it
// names main and sub programs (from the control link's supplier when one is set) and
// hands transfers and clears to the control-specific handler. Without a handler the
// programs go to the temporary folder and a non-empty transfer answers false.

#include "Joblist/OvJoblistTypes.h"

#include <QString>
#include <QStringList>

// The control-specific transfer (the control link's handler).
class IProgramTransferHandler : public virtual IInterface
{
public:
    virtual void ClearPrograms(int TableId, const QStringList &List) = 0;
    // True once this list is on the control; false while it is still being sent or
    // when it could not be sent (the caller asks again).
    virtual bool TransferPrograms(int TableId, const QStringList &List) = 0;
    virtual QString FullNcPath() = 0;
};

class IProgramNameSupplier : public virtual IInterface
{
public:
    virtual QString MainProgName(int TableId) = 0;
    virtual QString SubProgName(int TableId, int EdgeId, int Index) = 0;
};

class TTransferModule : public virtual ITransferHandler
{
public:
    IProgramTransferHandler *TransferHandler() const { return FTransferHandler; }
    void SetTransferHandler(IProgramTransferHandler *Value) { FTransferHandler = Value; }
    IProgramNameSupplier *ProgramNameSupplier() const { return FSupplier; }
    void SetProgramNameSupplier(IProgramNameSupplier *Value) { FSupplier = Value; }

    // "OVPrg" and the table letter without a supplier.
    QString MainProgName(int TableId);
    // "OVSub", letter, edge (> 0), "_" index (> 0) without a supplier.
    QString SubProgName(int TableId, int EdgeId, int Index);
    QString FullNcPath();

    // The job list's side.
    QString SubProgramName(int Table, int Edge, int Part) override { return SubProgName(Table, Edge, Part); }
    QString NcFolder() override { return FullNcPath(); }
    bool TransferPrograms(int Table, const QStringList &Programs) override;
    void ClearPrograms(int Table, const QStringList &Programs) override;

private:
    IProgramTransferHandler *FTransferHandler = nullptr;
    IProgramNameSupplier *FSupplier = nullptr;
};

// The process-wide transfer module.
TTransferModule &TransferModule();

// "A" for table 1 (the character 64 + table).
QString TableLetter(int TableId);

// The temporary folder of the configuration (the system's without one).
QString DefaultNcFolder();
// The user base folder of the configuration (home without one).
QString UserBaseFolder();

// A name made absolute against Base: used unchanged when its folder part holds a ":" or
// begins with a separator, else Base with a separator in front.
QString MakeAbsoluteAgainst(const QString &Base, const QString &Name);
