#pragma once
// Turns the job list into NC sub programs per machine table: one program for a whole table
// with the tables it is coupled with (level 0), one per edge (level 1) or one per part
// (level 2). Each program is one request of the NC generator; its completion saves the NC
// text and lists it for the table (the suction-cup code goes to a second file and list).
// A failed, empty or never-completed generation is reported once and keeps the table
// from being sent until a later generation of that program succeeds.

#include "Common/EkBaseTypes.h"
#include "Joblist/OvJoblistTypes.h"

#include <QMap>
#include <QSet>
#include <array>
#include <functional>
#include <memory>

class IMachine;
class TJoblist;
class TMachine;
class TNcGenerator;
class TGenerationRec;
class TItemBase;

class TJoblistCodeHandler : public TEkNamedPersistent, public virtual IJobListCodeHandler
{
public:
    using TMachineFactory = std::function<std::unique_ptr<TMachine>()>;

    // Without a machine factory the requests take the selected machine description's
    // post-processor. Threaded: requests run on the generator's worker.
    TJoblistCodeHandler(ITransferHandler *Transfer, bool Threaded, TMachineFactory MachineFactory = {});
    ~TJoblistCodeHandler() override;
    TJoblistCodeHandler(const TJoblistCodeHandler &) = delete;
    TJoblistCodeHandler &operator=(const TJoblistCodeHandler &) = delete;

    // The job list gets this handler as its code handler; all tables are regenerated.
    void SetJoblist(TJoblist *Joblist);
    TJoblist *Joblist() const { return FJoblist; }
    // The machine whose tables decide the coupling (null: every table couples itself only).
    void SetMachine(IMachine *Machine) { FMachine = Machine; }

    void GenerateCode(int TableID, int EdgeId, int PartId) override;
    void ClearCode(int TableId) override;
    bool TransferCode(int TableId, bool LaserMode) override;
    bool PrepareCode(int TableId) override;
    bool CouplesTableWith(int TableId, int Index) override;
    bool IsCodeReady(int TableId) override;
    QString GenerationError(int TableId) override;
    int GetOptimizationLevel() override { return FOptimizationLevel; }
    void SetOptimizationLevel(int Value) override;
    void Regenerate() override;
    // Level 0: every changed table, every table grouped with one, and every table whose
    // last program held parts of a changed one; level 1 the changed edges; level 2 the
    // changed parts.
    void GenerateChanges(const std::vector<std::array<int, 3>> &Changes) override;
    void SetConsolePositons(const std::vector<double> &Values) override { FConPos = Values; }

    const QStringList &Programs(int Table) const;
    const QStringList &LaserPrograms(int Table) const;
    const QStringList &Transfered(int Table) const;
    int Pending(int Table) const;
    int RequestsStarted() const { return FRequestsStarted; }
    TNcGenerator &NcGenerator();
    // Stops the generator: requests not completed yet are reported as failed and keep
    // their tables from being sent until they are generated again.
    void StopGeneration();

    // Told once per failed generation: the table and the message (file and reason).
    std::function<void(int Table, const QString &Message)> OnGenerationFailed;
    // Told after every completed request (for views that show the programs).
    std::function<void(int Table)> OnCodeGenerated;

private:
    struct TTableState {
        int Generating = 0;
        int Coupled = 0;
        int Covered = 0; // tables whose parts the last whole-table program held
        QStringList Programs;
        QStringList LaserPrograms;
        QStringList Transfered;
        QMap<QString, QString> Failed; // program file (lower case) -> message
    };
    struct TRequestGuard;

    bool Valid(int Table) const { return Table >= 1 && Table <= JoblistMaxTables; }
    bool Grouped(int A, int B);
    bool CheckTableCount();
    void CalcCoupling();
    QString ProgramFileName(int Table, int Edge, int Part) const;
    void GenerateTable(int Table);
    void GenerateEdge(int Table, int Edge);
    void GeneratePart(int Table, int Edge, int Part);
    void StartRequest(const std::vector<TItemBase *> &Items, int Table, int Edge, int Part);
    void Generated(TGenerationRec *Rec);
    void RequestLost(int Table, const QString &FileName);
    void Failed(int Table, const QString &FileName, const QString &Message);
    static void AddName(QStringList &List, const QString &Name);
    static void RemoveName(QStringList &List, const QString &Name);

    ITransferHandler *FTransfer;
    bool FThreaded;
    TMachineFactory FMachineFactory;
    TJoblist *FJoblist = nullptr;
    IMachine *FMachine = nullptr;
    std::vector<double> FConPos;
    int FOptimizationLevel = 0;
    std::array<TTableState, JoblistMaxTables> FTables;
    std::unique_ptr<TNcGenerator> FNcGenerator;
    int FRequestsStarted = 0;
    bool FTooManyTablesReported = false;
    // Cleared on destruction: guards of requests still with the generator stay quiet.
    std::shared_ptr<TJoblistCodeHandler *> FSelf;
};
