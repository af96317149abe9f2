/*
 * Holds a script's source text, units and compiled program, and runs the program for the host.
 * Execute compiles if needed, resets the globals and runs the initialisation code and main block,
 * while CallRoutine and callbacks enter a single routine through RunCallback. Both ways lead to
 * Run, which sets up one context for the outermost call, shares it with nested calls and turns
 * failures into EScriptError. Changing the source or a unit drops the program, so callbacks made
 * earlier report an error from then on.
 */
#include "Script/ScriptEngine.h"

#include "Script/ScriptNodes.h"
#include "Script/ScriptMemory.h"

namespace
{
// Values on the routine stack: parameters and locals of all active calls.
constexpr size_t StackSize = 1 << 14;
} // namespace

TScriptEngine::TScriptEngine()
    : FStack(StackSize)
{
}

TScriptEngine::~TScriptEngine() = default;

void TScriptEngine::SetSource(const QString &text)
{
    EK_ASSERT(!FActive); // the running script's program would be freed under it
    FSource = text;
    FProgram.reset();
    FGlobals.clear();
    FGlobalsReady = false;
}

// Names are stored in lower case, so lookup ignores case and adding a name again replaces its
// text. The program goes too, since it may have been compiled from the old text.
void TScriptEngine::AddScriptUnit(const QString &name, const QString &text)
{
    EK_ASSERT(!FActive);
    FUnits.insert(name.toLower(), text);
    FProgram.reset();
    FGlobalsReady = false;
}

void TScriptEngine::SetError(const EScriptError &e)
{
    FLastError.Kind = e.Kind();
    FLastError.Message = e.Message();
    FLastError.Row = e.Row();
    FLastError.Col = e.Col();
    FLastError.UnitName = e.UnitName();
}

bool TScriptEngine::Compile()
{
    EK_ASSERT(!FActive);
    FLastError = TScriptErrorInfo();
    FProgram.reset();
    FGlobalsReady = false;
    // Units added with AddScriptUnit win over FUnitSource, which is asked only for names not found
    // there and may be unset.
    TScriptCompiler compiler(FHost, [this](const QString &name, QString &text) {
        const auto it = FUnits.constFind(name.toLower());
        if (it != FUnits.cend()) {
            text = *it;
            return true;
        }
        return FUnitSource && FUnitSource(name, text);
    });
    try {
        FProgram = compiler.Compile(FSource);
    } catch (const EScriptError &e) {
        SetError(e);
        return false;
    }
    // Counts successful compilations only. After a failed one FProgram is null, which RunCallback
    // checks as well, so old callbacks are refused either way.
    ++FGeneration;
    return true;
}

bool TScriptEngine::HasRoutine(const QString &name) const
{
    return FProgram && FProgram->RoutineIndex.contains(name.toLower());
}

// Rows count from 1, and an empty unit name means the main script. For the text "a\r\nb", row 1
// gives "a" without its carriage return, and row 3 gives an empty string.
QString TScriptEngine::SourceLine(int row, const QString &unitName) const
{
    QStringList lines;
    if (unitName.isEmpty())
        lines = FSource.split(QLatin1Char('\n'));
    else
        lines = FUnits.value(unitName.toLower()).split(QLatin1Char('\n'));
    if (row < 1 || row > lines.size())
        return QString();
    QString line = lines.at(row - 1);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

void TScriptEngine::InitGlobals()
{
    FGlobals = FProgram->GlobalInit;
    FGlobalsReady = true;
}

// FProgram must be set and the globals initialised before the call, because the context keeps raw
// pointers into FGlobals and FStack for the whole run.
TValue TScriptEngine::Run(const std::function<TValue(TScriptContext &)> &body)
{
    // The nested body shares the outer call's context, and with it the stack, the globals and the
    // limits. Its exceptions pass through here unchanged; the outermost Run translates them.
    if (FActive) // a call back into the script from a host routine it called
        return body(*FActive);
    TValue *stackBegin = FStack.data();
    TScriptContext ctx(*FProgram, FHost, FGlobals.data(), stackBegin, stackBegin + FStack.size());
    ctx.HaltRequested = &FHaltRequested;
    ctx.Limit = FStatementLimit;
    ctx.MaxDepth = FMaxCallDepth;
    ctx.MakeCallback = [this](int routine) { return MakeCallback(routine); };
    // Clears FActive on every way out, exceptions included. Being declared after ctx, it is
    // destroyed first, so FActive never points to a dead context.
    struct TActive {
        TScriptEngine &Engine;
        ~TActive() { Engine.FActive = nullptr; }
    } active { *this };
    FActive = &ctx;
    const TScriptMemoryLimit memoryLimit(FMemoryLimit);
    // Takes the position from the statement the context has as current when the failure is caught.
    // With no such statement, row and column are 0 and the unit name is empty.
    auto fail = [&](TScriptErrorKind kind, const QString &message) -> EScriptError {
        const TStmtNode *at = ctx.Current;
        return EScriptError(kind, message, at ? at->Row : 0, at ? at->Col : 0,
            at ? FProgram->Sources.value(at->Source) : QString());
    };
    try {
        return body(ctx);
    } catch (const EScriptAbort &abort) {
        switch (abort.Kind) {
        case TScriptErrorKind::Halted:
            throw fail(abort.Kind, QStringLiteral("Script halted"));
        case TScriptErrorKind::MemoryLimit: {
            // The shift turns bytes into whole megabytes: 67108864 >> 20 is 64.
            const EScriptError error = fail(
                abort.Kind, QStringLiteral("Memory limit of %1 MB for strings and arrays exceeded").arg(FMemoryLimit >> 20));
            // What the script's variables hold goes, so that the other scripts of the
            // program have their memory again; the next call starts them afresh.
            FGlobals = FProgram->GlobalInit;
            FGlobalsReady = false;
            throw error;
        }
        default:
            throw fail(abort.Kind, QStringLiteral("Statement limit of %1 exceeded").arg(FStatementLimit));
        }
    } catch (const EScriptRaise &raised) {
        throw fail(TScriptErrorKind::Runtime, raised.Message);
    } catch (const EScriptError &e) {
        // Such an error already has its kind and position, so it goes on as it is instead of being
        // wrapped by a handler further down.
        throw;
    } catch (const Exception &e) {
        throw fail(TScriptErrorKind::Runtime, e.Message());
    } catch (const std::bad_alloc &) {
        throw fail(TScriptErrorKind::Runtime, QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        throw fail(TScriptErrorKind::Runtime, QString::fromUtf8(e.what()));
    }
}

bool TScriptEngine::Execute()
{
    EK_ASSERT(!FActive); // a host routine may call script routines, not restart the script
    FHaltRequested.store(false, std::memory_order_relaxed);
    if (!FProgram && !Compile())
        return false;
    FLastError = TScriptErrorInfo();
    // Every execution starts from the initial values, whatever an earlier run or callback left in
    // the globals.
    InitGlobals();
    try {
        Run([this](TScriptContext &ctx) {
            for (const TStmtPtr &init : FProgram->InitCode) {
                ctx.Tick(init.get());
                init->Exec(ctx);
            }
            if (FProgram->Main) {
                ctx.Tick(FProgram->Main.get());
                FProgram->Main->Exec(ctx);
            }
            return TValue();
        });
    } catch (const EScriptError &e) {
        SetError(e);
        return false;
    }
    return true;
}

bool TScriptEngine::CallRoutine(
    const QString &name, const std::vector<TValue> &args, TValue *result)
{
    // A nested call must leave the flag alone, or it would wipe out a halt requested for the
    // script that is still running.
    if (!FActive)
        FHaltRequested.store(false, std::memory_order_relaxed);
    if (!FProgram && !Compile())
        return false;
    const auto it = FProgram->RoutineIndex.constFind(name.toLower());
    if (it == FProgram->RoutineIndex.cend()) {
        FLastError = TScriptErrorInfo();
        FLastError.Kind = TScriptErrorKind::Runtime;
        FLastError.Message = QStringLiteral("Undeclared identifier: '%1'").arg(name);
        return false;
    }
    try {
        TValue r = MakeCallback(*it)(args);
        // The caller's result is written only on success and keeps its old value on failure.
        if (result)
            *result = std::move(r);
    } catch (const EScriptError &) {
        return false; // LastError is set
    }
    return true;
}

// Gives an empty callback when nothing is compiled or the name is unknown; unlike CallRoutine, it
// does not compile on demand.
TScriptCallback TScriptEngine::Callback(const QString &routineName)
{
    if (!FProgram)
        return {};
    const auto it = FProgram->RoutineIndex.constFind(routineName.toLower());
    if (it == FProgram->RoutineIndex.cend())
        return {};
    return MakeCallback(*it);
}

TScriptCallback TScriptEngine::MakeCallback(int routine)
{
    // The program outlives the callback only while the source is unchanged: a
    // callback made for an older program reports an error instead of running.
    const std::uint64_t generation = FGeneration;
    // The callback may be kept longer than the engine, so it holds a weak reference and locks it
    // on each call instead of capturing this.
    const std::weak_ptr<TScriptEngine *> engine = FSelf;
    return [engine, routine, generation](const std::vector<TValue> &args) -> TValue {
        const std::shared_ptr<TScriptEngine *> self = engine.lock();
        if (!self)
            throw EScriptError(TScriptErrorKind::Runtime,
                QStringLiteral("The script engine is gone; handler is gone"), 0, 0);
        return (*self)->RunCallback(routine, generation, args);
    };
}

TValue TScriptEngine::RunCallback(
    int routine, std::uint64_t generation, const std::vector<TValue> &args)
{
    {
        // A callback made at generation 1 fails here once the source is replaced, as FProgram is
        // null, and still fails after recompiling, as the generation is then 2. This check must
        // come before the routine index is used, which is valid only for its own program.
        if (!FProgram || FGeneration != generation)
            throw EScriptError(TScriptErrorKind::Runtime,
                QStringLiteral("The script was changed; handler is gone"), 0, 0);
        if (!FGlobalsReady)
            InitGlobals();
        const TRoutine &r = *FProgram->Routines[static_cast<size_t>(routine)];
        const bool outermost = FActive == nullptr;
        try {
            return Run([&](TScriptContext &ctx) {
                std::vector<TValue> values(args);
                // Surplus arguments are dropped and missing ones are not filled in: for a routine
                // with two parameters, three arguments become two, while one stays one.
                values.resize(std::min(values.size(), static_cast<size_t>(r.ParamCount)));
                // var parameters of a handler refer to the handler's own copies
                return ::CallRoutine(ctx, r, values.data(), static_cast<int>(values.size()));
            });
        } catch (const EScriptError &e) {
            // A nested failure is left to the outer call, which records it if the error gets that
            // far.
            if (outermost)
                SetError(e);
            throw;
        }
    }
}
