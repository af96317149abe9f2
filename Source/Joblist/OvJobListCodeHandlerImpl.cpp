/*
 * Turns the parts on the job list's tables into NC program files and hands the finished files to
 * the transfer handler. A request runs from GenerateTable, GenerateEdge or GeneratePart through
 * StartRequest to the generator, and comes back in Generated, which saves the code and enters the
 * file name in Programs or a message in Failed. TransferCode sends a table's files only when none
 * of its requests is open and none has failed. CalcCoupling must run before the generating
 * methods, because Grouped reads its masks to decide which tables share parts.
 */
#include "Joblist/OvJobListCodeHandlerImpl.h"

#include "Common/EkCodePage.h"
#include "Common/EkGlobalUtilities.h"
#include "Generator/OvBaseMachine.h"
#include "Generator/OvNcGenerator.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvJoblistImpl.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"
#include "Common/OvFileSave.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

// Makes sure a started request is accounted for even if its callback never runs. The callback owns
// the guard, so when the generator drops a record unfinished, the destructor reports the loss and
// the table's count of open requests goes down. Self leads to a shared pointer that the handler
// sets to null when it is destroyed, so a late guard does not reach a dead object.
struct TJoblistCodeHandler::TRequestGuard {
    std::shared_ptr<TJoblistCodeHandler *> Self;
    int Table = 0;
    QString FileName;
    bool Completed = false;
    ~TRequestGuard()
    {
        if (!Completed && Self && *Self)
            (*Self)->RequestLost(Table, FileName);
    }
};

namespace
{
// The lines as a file: CR LF after every line, Windows-1252; written beside and renamed.
bool CodeHandlerSaveLines(const QString &FileName, const QStringList &Lines, QString &Error)
{
    QByteArray data;
    for (const QString &l : Lines)
        data += EncodeWindows1252(l) + "\r\n";
    Error = SaveFileContent(FileName, data);
    return Error.isEmpty();
}

// Ranges that merely touch do not overlap. For 0..1000 and 1000..2000 the difference is 1000 -
// 1000 = 0, so false; for 0..1000 and 990..2000 it is 10, so true. A range whose minimum lies
// above its maximum by 1 gives at most -1 and overlaps nothing.
bool CodeHandlerOverlap(Extended AMin, Extended AMax, Extended BMin, Extended BMax)
{
    return std::min(AMax, BMax) - std::max(AMin, BMin) > 0.001L;
}
} // namespace

TJoblistCodeHandler::TJoblistCodeHandler(ITransferHandler *Transfer, bool Threaded, TMachineFactory MachineFactory)
    : FTransfer(Transfer)
    , FThreaded(Threaded)
    , FMachineFactory(std::move(MachineFactory))
    , FSelf(std::make_shared<TJoblistCodeHandler *>(this))
{
}

// FSelf is set to null before the generator goes, so guards released by its destruction do not
// call RequestLost on this object.
TJoblistCodeHandler::~TJoblistCodeHandler()
{
    *FSelf = nullptr;
    // The job list may have been given another handler meanwhile, and that one must stay
    // registered.
    if (FJoblist && FJoblist->GetCodeHandler() == this)
        FJoblist->SetCodeHandler(nullptr);
    FNcGenerator.reset();
}

// Created on first use, so requests made after StopGeneration get a fresh generator.
TNcGenerator &TJoblistCodeHandler::NcGenerator()
{
    if (!FNcGenerator)
        FNcGenerator = std::make_unique<TNcGenerator>(FThreaded);
    return *FNcGenerator;
}

// Requests destroyed unfinished here report through their guards: they end up in Failed, and the
// table is not ready until its programs are generated anew.
void TJoblistCodeHandler::StopGeneration()
{
    FNcGenerator.reset();
}

void TJoblistCodeHandler::SetJoblist(TJoblist *Joblist)
{
    if (Joblist == FJoblist)
        return;
    if (FJoblist && FJoblist->GetCodeHandler() == this)
        FJoblist->SetCodeHandler(nullptr);
    FJoblist = Joblist;
    // Registered before Regenerate, so the job list already knows its handler when the first
    // programs are generated.
    if (FJoblist)
        FJoblist->SetCodeHandler(this);
    Regenerate();
}

const QStringList &TJoblistCodeHandler::Programs(int Table) const
{
    // The function returns a reference, so the empty list for an invalid table has to outlive the
    // call.
    static const QStringList none;
    return Valid(Table) ? FTables[size_t(Table - 1)].Programs : none;
}

const QStringList &TJoblistCodeHandler::LaserPrograms(int Table) const
{
    static const QStringList none;
    return Valid(Table) ? FTables[size_t(Table - 1)].LaserPrograms : none;
}

const QStringList &TJoblistCodeHandler::Transfered(int Table) const
{
    static const QStringList none;
    return Valid(Table) ? FTables[size_t(Table - 1)].Transfered : none;
}

int TJoblistCodeHandler::Pending(int Table) const
{
    return Valid(Table) ? FTables[size_t(Table - 1)].Generating : 0;
}

// Names differing only in case count as the same file, so a program generated again is not listed
// twice. Sorting makes the order independent of which request finished first.
void TJoblistCodeHandler::AddName(QStringList &List, const QString &Name)
{
    for (const QString &n : List)
        if (n.compare(Name, Qt::CaseInsensitive) == 0)
            return;
    List.append(Name);
    std::sort(List.begin(), List.end(),
        [](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
}

// Stopping at the first match is enough, since AddName admits no second name that differs only in
// case.
void TJoblistCodeHandler::RemoveName(QStringList &List, const QString &Name)
{
    for (qsizetype i = 0; i < List.size(); ++i)
        if (List.at(i).compare(Name, Qt::CaseInsensitive) == 0) {
            List.removeAt(i);
            return;
        }
}

// Guards the fixed number of table states and the table bit masks. The message is given once,
// under table 0 because it concerns no single table, and again only after the count has been
// within the limit in between.
bool TJoblistCodeHandler::CheckTableCount()
{
    if (!FJoblist)
        return false;
    const int count = FJoblist->GetTableCount();
    if (count <= JoblistMaxTables) {
        FTooManyTablesReported = false;
        return true;
    }
    if (!FTooManyTablesReported) {
        FTooManyTablesReported = true;
        const QString message = QStringLiteral("The machine has %1 tables; the job list serves at most %2")
                                    .arg(count)
                                    .arg(JoblistMaxTables);
        if (OnGenerationFailed)
            OnGenerationFailed(0, message);
        else
            qWarning().noquote() << message;
    }
    return false;
}

// Table 0 means no table and groups with nothing. Coupling in either direction is enough, but it
// is not followed further: if 1 couples 2 and 2 couples 3, then 1 and 3 are not grouped by that
// alone.
bool TJoblistCodeHandler::Grouped(int A, int B)
{
    return A != 0 && B != 0 && (A == B || CouplesTableWith(A, B) || CouplesTableWith(B, A));
}

// Builds a bit mask for each table of the tables its parts reach onto, where bit i stands for
// table i + 1. With table 1 at x 0..1000, table 2 at 1000..2000 and the same y range, a part of
// table 1 lying at x 500..1500 overlaps both by 500 and gives the mask 1 | 2 = 3.
void TJoblistCodeHandler::CalcCoupling()
{
    for (TTableState &t : FTables)
        t.Coupled = 0;
    if (!FMachine || !FJoblist)
        return;
    struct TRect {
        Extended X0, Y0, X1, Y1;
    };
    std::vector<TRect> tables;
    const int count = std::min(FMachine->GetTableCount(), JoblistMaxTables);
    for (int i = 0; i < count; ++i) {
        IMachineTable *table = FMachine->GetTable(i);
        if (!table) {
            // An inverted rectangle overlaps nothing, yet it keeps the index of the following
            // tables equal to their bit number.
            tables.push_back({ 1, 1, 0, 0 });
            continue;
        }
        const TVektor a = table->GetMinPos();
        const TVektor b = table->GetMaxPos();
        tables.push_back({ std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y) });
    }
    for (int e = 1; e <= FJoblist->GetEdgeCount(); ++e) {
        const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(e);
        if (!edge || !Valid(edge->TableIndex()))
            continue;
        for (int k = 1; k <= edge->PartCount(); ++k) {
            const std::shared_ptr<IZelvDoc> doc = edge->GetPart(k);
            TItemPlatte *board = doc ? doc->ItemPlatte() : nullptr;
            TItemPanel *panel = board ? board->Panel() : nullptr;
            if (!panel)
                continue;
            // The edge places the panel in machine coordinates. The corners may come in either
            // order, so they are sorted before the comparison.
            const TFRect r = edge->MakeRect(panel->OX(), panel->OY(), panel->DX(), panel->DY());
            const Extended x0 = std::min(r.P1.x, r.P2.x), x1 = std::max(r.P1.x, r.P2.x);
            const Extended y0 = std::min(r.P1.y, r.P2.y), y1 = std::max(r.P1.y, r.P2.y);
            for (size_t i = 0; i < tables.size(); ++i)
                if (CodeHandlerOverlap(x0, x1, tables[i].X0, tables[i].X1)
                    && CodeHandlerOverlap(y0, y1, tables[i].Y0, tables[i].Y1))
                    FTables[size_t(edge->TableIndex() - 1)].Coupled |= 1 << i;
        }
    }
}

// Edge 0 or part 0 stands for a program covering the whole table or edge. A relative name is
// resolved against the transfer handler's NC folder; without a handler the default name is
// returned as it is.
QString TJoblistCodeHandler::ProgramFileName(int Table, int Edge, int Part) const
{
    if (Table <= 0)
        return {};
    const QString name = FTransfer ? FTransfer->SubProgramName(Table, Edge, Part)
                                   : DefaultSubProgramName(Table, Edge, Part);
    if (QFileInfo(name).isAbsolute() || !FTransfer)
        return name;
    return ExpandRelativePath(name, FTransfer->NcFolder());
}

// The level sets how much goes into one program: 0 takes the whole table with its grouped tables,
// 1 one edge, 2 one part. Other values generate nothing.
void TJoblistCodeHandler::GenerateCode(int TableID, int EdgeId, int PartId)
{
    if (!Valid(TableID) || !CheckTableCount())
        return;
    CalcCoupling();
    switch (FOptimizationLevel) {
    case 0:
        GenerateTable(TableID);
        break;
    case 1:
        GenerateEdge(TableID, EdgeId);
        break;
    case 2:
        GeneratePart(TableID, EdgeId, PartId);
        break;
    default:
        break;
    }
}

void TJoblistCodeHandler::GenerateTable(int Table)
{
    if (!Valid(Table))
        return;
    TTableState &state = FTables[size_t(Table - 1)];
    state.Programs.clear();
    if (!FJoblist)
        return;
    if (FOptimizationLevel <= 0) {
        state.Failed.remove(ProgramFileName(Table, 0, 0).toLower());
        // Covered records the tables whose parts went into this program. GenerateChanges needs it
        // later, when a part that caused the coupling is gone and the masks no longer show it.
        state.Covered = 0;
        std::vector<TItemBase *> items;
        for (int e = 1; e <= FJoblist->GetEdgeCount(); ++e) {
            const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(e);
            if (!edge || !Grouped(edge->TableIndex(), Table))
                continue;
            if (edge->TableIndex() >= 1 && edge->TableIndex() <= JoblistMaxTables)
                state.Covered |= 1 << (edge->TableIndex() - 1);
            for (int k = 1; k <= edge->PartCount(); ++k)
                if (const auto doc = edge->GetPart(k))
                    if (TItemPlatte *board = doc->ItemPlatte())
                        items.push_back(board);
        }
        // Without items StartRequest returns at once, so an empty table is left with neither a
        // program nor a failure.
        StartRequest(items, Table, 0, 0);
        return;
    }
    for (int e = 1; e <= FJoblist->GetEdgeCount(); ++e) {
        const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(e);
        // Edges of grouped tables are generated under this table's number, so the names and
        // results belong to the table that runs them.
        if (edge && Grouped(edge->TableIndex(), Table))
            GenerateEdge(Table, e);
    }
}

void TJoblistCodeHandler::GenerateEdge(int Table, int Edge)
{
    if (!Valid(Table))
        return;
    TTableState &state = FTables[size_t(Table - 1)];
    const std::shared_ptr<IEdge> edge = FJoblist ? FJoblist->GetEdge(Edge) : nullptr;
    // Forgetting both the program and its failure matters: an old entry in Failed would keep
    // IsCodeReady false even after the cause is gone.
    const auto forget = [&](const QString &Name) {
        RemoveName(state.Programs, Name);
        state.Failed.remove(Name.toLower());
    };
    // Done before the edge is tested, so an edge that no longer exists loses its program. The part
    // names follow because the edge may have been generated part by part at another level.
    forget(ProgramFileName(Table, Edge, 0));
    for (int k = 1; edge && k <= edge->PartCount(); ++k)
        forget(ProgramFileName(Table, Edge, k));
    if (!edge)
        return;
    if (FOptimizationLevel < 2) {
        std::vector<TItemBase *> items;
        for (int k = 1; k <= edge->PartCount(); ++k)
            if (const auto doc = edge->GetPart(k))
                if (TItemPlatte *board = doc->ItemPlatte())
                    items.push_back(board);
        StartRequest(items, Table, Edge, 0);
        return;
    }
    for (int k = 1; k <= edge->PartCount(); ++k)
        GeneratePart(Table, Edge, k);
}

void TJoblistCodeHandler::GeneratePart(int Table, int Edge, int Part)
{
    if (!Valid(Table))
        return;
    const QString name = ProgramFileName(Table, Edge, Part);
    // Removed before the part is looked up: a part taken off the edge must not leave its program
    // in the list to be transferred.
    RemoveName(FTables[size_t(Table - 1)].Programs, name);
    FTables[size_t(Table - 1)].Failed.remove(name.toLower());
    const std::shared_ptr<IEdge> edge = FJoblist ? FJoblist->GetEdge(Edge) : nullptr;
    const std::shared_ptr<IZelvDoc> doc = edge ? edge->GetPart(Part) : nullptr;
    if (TItemPlatte *board = doc ? doc->ItemPlatte() : nullptr)
        StartRequest({ board }, Table, Edge, Part);
}

// Gives the items to the generator as one program and counts the request as open until Generated
// or RequestLost ends it. If the record cannot be created, the exception becomes an entry in
// Failed and nothing is counted.
void TJoblistCodeHandler::StartRequest(const std::vector<TItemBase *> &Items, int Table, int Edge, int Part)
{
    if (Items.empty() || !Valid(Table))
        return;
    const QString fileName = ProgramFileName(Table, Edge, Part);
    TTableState &state = FTables[size_t(Table - 1)];
    // A new generation of the program replaces the outcome of the previous one.
    state.Failed.remove(fileName.toLower());
    std::unique_ptr<TGenerationRec> rec;
    try {
        rec = FMachineFactory ? std::make_unique<TGenerationRec>(Items, false, FMachineFactory())
                              : NcGenerator().CreateGeneratorItem(Items);
    } catch (const Exception &E) {
        Failed(Table, fileName, E.Message());
        return;
    } catch (const std::exception &E) {
        Failed(Table, fileName, QString::fromLocal8Bit(E.what()));
        return;
    }
    rec->SetFileName(fileName);
    // The tag is how Generated finds the table again.
    rec->SetTag(Table);
    std::vector<Extended> conPos;
    conPos.reserve(FConPos.size());
    for (const double p : FConPos)
        conPos.push_back(p);
    rec->SetConPos(conPos);
    auto guard = std::make_shared<TRequestGuard>();
    guard->Self = FSelf;
    guard->Table = Table;
    guard->FileName = fileName;
    rec->OnGenerated = [guard](TGenerationRec *Sender) {
        // Set before Generated runs, so the guard's destructor does not end the same request a
        // second time.
        guard->Completed = true;
        if (*guard->Self)
            (*guard->Self)->Generated(Sender);
    };
    // Counted before the handover. If the callback ran inside StartGeneration, Generated would set
    // max(0, 0 - 1) = 0 and counting afterwards would leave 1, so the table would never become
    // ready.
    ++state.Generating;
    ++FRequestsStarted;
    NcGenerator().StartGeneration(std::move(rec));
}

// Keyed by the lower-case file name, so a program has one failure entry at a time, and a new
// attempt can remove it by name.
void TJoblistCodeHandler::Failed(int Table, const QString &FileName, const QString &Message)
{
    const QString text = QStringLiteral("%1: %2").arg(QFileInfo(FileName).fileName(), Message);
    if (Valid(Table))
        FTables[size_t(Table - 1)].Failed.insert(FileName.toLower(), text);
    if (OnGenerationFailed)
        OnGenerationFailed(Table, text);
    else
        qWarning().noquote() << text;
}

void TJoblistCodeHandler::RequestLost(int Table, const QString &FileName)
{
    if (!Valid(Table))
        return;
    TTableState &state = FTables[size_t(Table - 1)];
    state.Generating = std::max(0, state.Generating - 1);
    Failed(Table, FileName, QStringLiteral("the generation was stopped before it completed"));
}

// Ends a request: the code is saved and listed only if generation succeeded and gave lines;
// otherwise the reason goes to Failed. OnCodeGenerated is called in both cases, after the count
// and the lists are up to date, so IsCodeReady can be asked from it.
void TJoblistCodeHandler::Generated(TGenerationRec *Rec)
{
    const int t = Rec->Tag();
    if (!Valid(t))
        return;
    TTableState &state = FTables[size_t(t - 1)];
    state.Generating = std::max(0, state.Generating - 1);
    const QString fileName = Rec->FileName();
    QString error;
    if (!Rec->Succeeded())
        Failed(t, fileName, Rec->Failure());
    else if (Rec->NcCode().isEmpty())
        Failed(t, fileName, QStringLiteral("the generation gave no program"));
    else if (!CodeHandlerSaveLines(fileName, Rec->NcCode(), error))
        Failed(t, fileName, error);
    else {
        AddName(state.Programs, fileName);
        state.Failed.remove(fileName.toLower());
        if (!Rec->PodCode().isEmpty()) {
            const QFileInfo info(fileName);
            const QString suffix = info.suffix();
            // The laser program lies beside the main one with an X after the base name: P1.nc
            // gives P1X.nc, and P1 without a suffix gives P1X.
            const QString laser = info.dir().filePath(
                info.completeBaseName() + QLatin1Char('X') + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
            if (CodeHandlerSaveLines(laser, Rec->PodCode(), error))
                AddName(state.LaserPrograms, laser);
            else
                Failed(t, laser, error);
        }
    }
    if (OnCodeGenerated)
        OnCodeGenerated(t);
}

// Hands over the names last transferred, not the current Programs, which may have changed since.
// Programs itself stays, so the table can be transferred again without generating.
void TJoblistCodeHandler::ClearCode(int TableId)
{
    if (!Valid(TableId))
        return;
    TTableState &state = FTables[size_t(TableId - 1)];
    if (FTransfer)
        FTransfer->ClearPrograms(TableId, state.Transfered);
    state.Transfered.clear();
}

bool TJoblistCodeHandler::TransferCode(int TableId, bool LaserMode)
{
    if (!Valid(TableId) || !IsCodeReady(TableId))
        return false;
    TTableState &state = FTables[size_t(TableId - 1)];
    // Noted before the transfer, so ClearCode also names the files of a transfer that failed. An
    // empty list counts as a failure, because a table without programs passes IsCodeReady.
    state.Transfered = LaserMode ? state.LaserPrograms : state.Programs;
    if (state.Transfered.isEmpty() || !FTransfer)
        return false;
    return FTransfer->TransferPrograms(TableId, state.Transfered);
}

// Generates nothing: it only answers whether the table or one grouped with it holds a part.
bool TJoblistCodeHandler::PrepareCode(int TableId)
{
    if (!Valid(TableId) || !FJoblist)
        return false;
    for (int e = 1; e <= FJoblist->GetEdgeCount(); ++e) {
        const std::shared_ptr<IEdge> edge = FJoblist->GetEdge(e);
        if (!edge || !Grouped(edge->TableIndex(), TableId))
            continue;
        for (int k = 1; k <= edge->PartCount(); ++k)
            if (edge->GetPart(k))
                return true;
    }
    return false;
}

// Reads the mask left by the last CalcCoupling. With mask 3, index 2 gives (3 >> 1) & 1 = 1 and
// index 3 gives 0. The limit of 31 keeps the shift within the non-negative bits of an int.
bool TJoblistCodeHandler::CouplesTableWith(int TableId, int Index)
{
    if (!Valid(TableId) || Index < 1 || Index > 31)
        return false;
    return (FTables[size_t(TableId - 1)].Coupled >> (Index - 1)) & 1;
}

bool TJoblistCodeHandler::IsCodeReady(int TableId)
{
    if (!Valid(TableId))
        return false;
    const TTableState &state = FTables[size_t(TableId - 1)];
    return state.Generating == 0 && state.Failed.isEmpty();
}

// Gives one message even if several programs failed; another shows once that one is removed.
QString TJoblistCodeHandler::GenerationError(int TableId)
{
    if (!Valid(TableId))
        return {};
    const TTableState &state = FTables[size_t(TableId - 1)];
    return state.Failed.isEmpty() ? QString() : state.Failed.first();
}

void TJoblistCodeHandler::SetOptimizationLevel(int Value)
{
    if (Value == FOptimizationLevel)
        return;
    FOptimizationLevel = Value;
    Regenerate();
}

// Each change holds table, edge and part. At level 0 the changed tables are collected in a mask,
// so a table is generated once however many of its parts changed: changes on table 2 give the mask
// 2. The finer levels go through the changes one by one.
void TJoblistCodeHandler::GenerateChanges(const std::vector<std::array<int, 3>> &Changes)
{
    if (!FJoblist || !CheckTableCount() || Changes.empty())
        return;
    CalcCoupling();
    if (FOptimizationLevel <= 0) {
        int changed = 0;
        for (const auto &c : Changes)
            if (Valid(c[0]))
                changed |= 1 << (c[0] - 1);
        for (int t = 1; t <= std::min(FJoblist->GetTableCount(), JoblistMaxTables); ++t) {
            // A table is affected if it changed itself, if its last program contained parts of a
            // changed table, or, in the loop below, if it is grouped with one now. The second test
            // catches parts that were taken away, the third those newly added.
            bool again = (changed >> (t - 1)) & 1 || (FTables[size_t(t - 1)].Covered & changed) != 0;
            for (int k = 1; !again && k <= JoblistMaxTables; ++k)
                again = ((changed >> (k - 1)) & 1) && Grouped(t, k);
            if (again)
                GenerateTable(t);
        }
        return;
    }
    std::vector<std::array<int, 2>> edges;
    for (const auto &c : Changes) {
        if (FOptimizationLevel == 1) {
            // Several changed parts of one edge need one request: {1, 2, 1} and {1, 2, 3} both
            // lead to edge 2 of table 1, and the second is skipped.
            if (std::find(edges.begin(), edges.end(), std::array<int, 2> { c[0], c[1] }) != edges.end())
                continue;
            edges.push_back({ c[0], c[1] });
            GenerateEdge(c[0], c[1]);
        }
        else if (FOptimizationLevel == 2)
            GeneratePart(c[0], c[1], c[2]);
    }
}

// CheckTableCount has to pass first, since the loop runs to the job list's own table count without
// limiting it.
void TJoblistCodeHandler::Regenerate()
{
    if (!FJoblist || !CheckTableCount())
        return;
    CalcCoupling();
    for (int t = 1; t <= FJoblist->GetTableCount(); ++t)
        GenerateTable(t);
}
