/*
 * Turns Pascal-style script text into a tree of executable nodes held by a TScriptProgram. Compile
 * loads the used units depth first, declares the names of every source, then compiles the bodies,
 * and takes the main block last, statement by statement. Expr and Stmt walk the syntax tree and
 * ask Resolve what a name means; the TSymbol that comes back decides which node is built. FSource,
 * the routine fields and the FOverlay scope stack say where compilation stands and must match the
 * body being walked. The first error ends the compilation with an EScriptError.
 */
#include "Script/ScriptCompiler.h"

#include "Script/ScriptNodes.h"
#include "Script/ScriptObjects.h"
#include "Script/ScriptParser.h"

#include <QSet>
#include <climits>

namespace
{

// Script names ignore case: a name is lowered before it is stored in or looked up in the symbol
// tables, so Foo and FOO meet in one entry.
QString Key(const QString &name)
{
    return name.toLower();
}

// Reduces a declared type to the few kinds the run time converts to. Integer widths collapse into
// one kind and characters count as strings. Arrays, unnamed types and names outside the table,
// such as class names, become Variant, which means that no conversion is applied.
TTypeKind TypeKindOf(const TAstType &type)
{
    if (type.IsArray || type.Name.isEmpty())
        return TTypeKind::Variant;
    static const QHash<QString, TTypeKind> kinds = {
        { QStringLiteral("integer"), TTypeKind::Integer },
        { QStringLiteral("int64"), TTypeKind::Integer },
        { QStringLiteral("cardinal"), TTypeKind::Integer },
        { QStringLiteral("longint"), TTypeKind::Integer },
        { QStringLiteral("longword"), TTypeKind::Integer },
        { QStringLiteral("word"), TTypeKind::Integer },
        { QStringLiteral("byte"), TTypeKind::Integer },
        { QStringLiteral("smallint"), TTypeKind::Integer },
        { QStringLiteral("shortint"), TTypeKind::Integer },
        { QStringLiteral("double"), TTypeKind::Float },
        { QStringLiteral("single"), TTypeKind::Float },
        { QStringLiteral("extended"), TTypeKind::Float },
        { QStringLiteral("real"), TTypeKind::Float },
        { QStringLiteral("currency"), TTypeKind::Float },
        { QStringLiteral("string"), TTypeKind::String },
        { QStringLiteral("ansistring"), TTypeKind::String },
        { QStringLiteral("widestring"), TTypeKind::String },
        { QStringLiteral("unicodestring"), TTypeKind::String },
        { QStringLiteral("shortstring"), TTypeKind::String },
        { QStringLiteral("char"), TTypeKind::String },
        { QStringLiteral("widechar"), TTypeKind::String },
        { QStringLiteral("ansichar"), TTypeKind::String },
        { QStringLiteral("boolean"), TTypeKind::Boolean },
    };
    return kinds.value(Key(type.Name), TTypeKind::Variant);
}

// The value a variable, field or function result of this type holds before the first assignment.
// Variant falls out of the switch and yields an empty TValue.
TValue DefaultOf(const TAstType &type)
{
    if (type.IsArray) {
        if (!type.HasBounds)
            return TValue::Array({});
        // Fixed bounds give High - Low + 1 elements and keep Low as the first index: array[1..3]
        // holds 3 items starting at 1. The element default comes from a recursive call, so an
        // array of arrays is filled at every level.
        std::vector<TValue> items(static_cast<size_t>(type.High - type.Low + 1),
            type.Element ? DefaultOf(*type.Element) : TValue());
        return TValue::Array(std::move(items), type.Low);
    }
    switch (TypeKindOf(type)) {
    case TTypeKind::Integer:
        return TValue(0);
    case TTypeKind::Float:
        return TValue(0.0);
    case TTypeKind::String:
        return TValue(QString());
    case TTypeKind::Boolean:
        return TValue(false);
    case TTypeKind::Variant:
        break;
    }
    return TValue();
}

// Wraps value in a conversion to the declared kind. For Variant the node is handed back untouched,
// which spares a run-time step that would change nothing.
TExprPtr Converted(TTypeKind kind, TExprPtr value)
{
    if (kind == TTypeKind::Variant)
        return value;
    return std::make_unique<TConvertNode>(kind, std::move(value));
}

// What a name stands for where it is used.
struct TSymbol {
    // Member: a member of the object in the hidden variable Hidden (Self in a method,
    // the object of a "with"); Dynamic when only the run knows whether the object has
    // it (a "with"), Level then the scopes outside it. WithScope: the marker of a
    // "with" among the scopes.
    enum class TKind {
        None,
        Local,
        RefParam,
        Global,
        Constant,
        Routine,
        Result,
        Host,
        Member,
        WithScope
    };
    TKind Kind = TKind::None;
    QString Hidden;
    int Level = 0;
    bool Dynamic = false;
    // Index in the routine's frame for Local, RefParam and Result, or in the program's globals for
    // Global; -1 for the other kinds.
    int Slot = -1;
    // Index in FProgram->Routines, used by the Routine kind only.
    int Routine = -1;
    // Declared kind that assigned values are converted to. Var parameters keep Variant, so this
    // compiler requests no conversion for them.
    TTypeKind Type = TTypeKind::Variant;
    TValue Value; // Constant
    THostSymbol Host; // Host
};

// Deep copy: tree nodes own their children, and one source expression may have to be compiled
// twice, once through a "with" object and once with its meaning outside. A field added to TAstExpr
// that affects compilation has to be copied here as well.
TAstExprPtr CloneExpr(const TAstExpr &e)
{
    auto c = std::make_unique<TAstExpr>();
    c->Row = e.Row;
    c->Col = e.Col;
    c->Kind = e.Kind;
    c->Value = e.Value;
    c->Name = e.Name;
    c->Op = e.Op;
    if (e.Left)
        c->Left = CloneExpr(*e.Left);
    if (e.Right)
        c->Right = CloneExpr(*e.Right);
    for (const TAstExprPtr &a : e.Args)
        c->Args.push_back(CloneExpr(*a));
    return c;
}

// Builds a name node that is not in the script text but carries the position of the text it stands
// for, so that errors raised on it still point to a real place.
TAstExprPtr NameAt(const TAstPos &at, const QString &name)
{
    auto n = std::make_unique<TAstExpr>();
    n->Row = at.Row;
    n->Col = at.Col;
    n->Kind = TAstExprKind::Name;
    n->Name = name;
    return n;
}

// The designator e (a name, a call or an index of a name) with its name replaced.
TAstExprPtr WithRoot(const TAstExpr &e, TAstExprPtr root)
{
    // A bare name is replaced whole. For a call or an index only Left is swapped and the arguments
    // are cloned: with root R, Items[3] becomes R[3].
    if (e.Kind == TAstExprKind::Name)
        return root;
    auto c = std::make_unique<TAstExpr>();
    c->Row = e.Row;
    c->Col = e.Col;
    c->Kind = e.Kind;
    c->Left = std::move(root);
    for (const TAstExprPtr &a : e.Args)
        c->Args.push_back(CloneExpr(*a));
    return c;
}

// A parsed source kept until its bodies are compiled. UnitName is empty for the main script.
struct TLoadedSource {
    QString UnitName;
    TAstProgram Ast;
};

} // namespace

// Holds the state of one compilation. Compile does not reset the symbol tables, the source list or
// the counters, so an instance is meant for a single run.
class TScriptCompiler::TImpl
{
public:
    TImpl(TScriptHost &host, TScriptUnitSource unitSource)
        : FHost(host)
        , FUnitSource(std::move(unitSource))
    {
    }

    std::unique_ptr<TScriptProgram> Compile(const QString &text);

private:
    // ---- loading and declarations
    void Load(const QString &unitName, const QString &text);
    void LoadUses(const TAstProgram &ast);
    void Declare(int source);
    void DeclareRoutine(TAstRoutine &ast);
    void DeclareClass(const TAstClass &ast);
    void DeclareMethods(const TAstClass &ast);
    void DefineGlobal(const QString &name, const TSymbol &symbol, const TAstPos &pos);
    TValue ConstantValue(const TAstExpr &expr);
    void CompileBodies(int source);
    void CompileRoutine(const TAstRoutine &ast);

    // ---- names
    // Names in the scopes visible at the point of use: the innermost "with" and
    // exception variables first (only the outermost Limit of them), then the
    // routine's own names, the members of its class, the globals, the host.
    TSymbol Resolve(const QString &name, int limit = INT_MAX, bool skipWith = false) const;
    TSymbol ResolveOrFail(const QString &name, const TAstPos &pos) const;
    const TScriptClass *ClassOrFail(const QString &name, const TAstPos &pos) const;
    int NewTempSlot();
    [[noreturn]] void Fail(const QString &message, const TAstPos &pos) const;

    // ---- members of Self and of "with" objects
    // A designator whose first name is a member (Name, Name(...), Name[...]) read
    // through the object, with its meaning outside the "with" as the alternative.
    TExprPtr MemberDesignator(const TAstExpr &e, const QString &name, const TSymbol &s);
    TStmtPtr MemberAssign(const TAstStmt &st, const TAstExpr &root, const TSymbol &s);
    TAstExprPtr ThroughObject(const TAstExpr &e, const QString &hidden) const;
    TAstExprPtr ThroughAlias(const TAstExpr &e, const QString &alias) const;
    QString PushAlias(const TSymbol &s);
    TStmtPtr WithStmt(const TAstStmt &s, size_t index);

    // ---- expressions
    TExprPtr Expr(const TAstExpr &e);
    TExprPtr NameExpr(const TAstExpr &e);
    TExprPtr CallExpr(
        const TAstExpr &e, const TAstExpr &callee, const std::vector<TAstExprPtr> &args);
    TExprPtr IndexExpr(const TAstExpr &e);
    TExprPtr BinaryExpr(const TAstExpr &e);
    TExprPtr VariableExpr(const TAstExpr &e); // an expression with an address
    TExprPtr RoutineCall(const TAstExpr &at, int routine, const std::vector<TAstExprPtr> &args);
    TExprPtr HostCall(
        const TAstExpr &at, const THostRoutine &routine, const std::vector<TAstExprPtr> &args);
    std::vector<TExprPtr> ExprList(const std::vector<TAstExprPtr> &list);
    TExprPtr Fold(TExprPtr node);
    TExprPtr ValueFor(const TAstExpr &target, const TAstExpr &value);

    // ---- statements
    TStmtPtr Stmt(const TAstStmt &s);
    std::vector<TStmtPtr> StmtList(const std::vector<TAstStmtPtr> &list);
    TStmtPtr Assign(const TAstStmt &s);
    TStmtPtr CallStmt(const TAstStmt &s);
    TStmtPtr TryExcept(const TAstStmt &s);

    TScriptHost &FHost;
    TScriptUnitSource FUnitSource;
    std::unique_ptr<TScriptProgram> FProgram;
    std::vector<TLoadedSource> FSources; // in compile order: used units first
    // Keys of sources whose loading has begun. Entries are not removed, so the set stops both
    // cycles and second loads.
    QSet<QString> FLoading;
    std::vector<const TScriptHostUnit *> FHostUnits; // named units the scripts use
    QHash<QString, TSymbol> FGlobals;
    // Number of global slots given out so far: declared variables first, later also the
    // temporaries of code outside routines.
    int FGlobalCount = 0;
    int FSource = 0; // index in FProgram->Sources of what is being compiled

    // the routine being compiled (null: main code)
    const TAstRoutine *FRoutineAst = nullptr;
    TRoutine *FRoutine = nullptr;
    // Parameters, constants and variables of the current routine by lower-case name; they share
    // one namespace.
    QHash<QString, TSymbol> FLocals;
    int FFrameSize = 0;
    // Start values of the frame slots that follow the parameters. Entry k belongs to slot
    // ParamCount + k, so a new slot after the parameters needs a push here too.
    std::vector<TValue> FFrameInit;
    std::vector<std::pair<QString, TSymbol>> FOverlay; // "on E:" variables, "with" scopes
    // Loops enclosing the current statement; zero makes Break and Continue an error.
    int FLoopDepth = 0;
    int FHiddenCount = 0; // names of hidden variables and aliases
    // Gives write access to the script's own classes while methods are being added; the symbols
    // hold them only as host-style class entries.
    QHash<QString, TScriptClass *> FClasses; // the script's classes by key
    const TScriptClass *FSelfClass = nullptr; // the class of the method being compiled
};

TScriptCompiler::TScriptCompiler(TScriptHost &host, TScriptUnitSource unitSource)
    : FImpl(std::make_unique<TImpl>(host, std::move(unitSource)))
{
}

// Defined here rather than in the header because the unique_ptr to TImpl needs the complete type
// to destroy it.
TScriptCompiler::~TScriptCompiler() = default;

std::unique_ptr<TScriptProgram> TScriptCompiler::Compile(const QString &text)
{
    return FImpl->Compile(text);
}

std::unique_ptr<TScriptProgram> TScriptCompiler::TImpl::Compile(const QString &text)
{
    FProgram = std::make_unique<TScriptProgram>();
    // The main script's declarations first, then the units it uses, numbered as
    // loaded; the main script is the last source.
    TScriptParser parser(text);
    TAstProgram mainAst = parser.ParseDeclarations();
    FLoading.insert(QString());
    LoadUses(mainAst);
    // Sources and FSources grow together, here and in Load, since FSource serves as an index into
    // both.
    FProgram->Sources.append(QString());
    FSources.push_back({ QString(), std::move(mainAst) });
    // This pass must finish for all sources before the next loop begins. Only then can a body call
    // a routine that is declared further down or in another source.
    for (size_t i = 0; i < FSources.size(); ++i) {
        FSource = static_cast<int>(i);
        Declare(FSource);
    }
    for (size_t i = 0; i < FSources.size(); ++i) {
        FSource = static_cast<int>(i);
        CompileBodies(FSource);
    }
    // The main block (a whole translated NC program) is compiled statement by
    // statement as it is parsed: every name it may use is known by now.
    FSource = static_cast<int>(FSources.size()) - 1;
    FRoutineAst = nullptr;
    FRoutine = nullptr;
    std::vector<TStmtPtr> body;
    const TAstPos at = parser.ParseMainBlock([&](TAstStmtPtr s) { body.push_back(Stmt(*s)); });
    // A position with row 0 means there was no main block, and Main then stays null.
    if (at.Row > 0)
        FProgram->Main = std::make_unique<TBlockNode>(at.Row, at.Col, FSource, std::move(body));
    // Declare marks a forward as defined when it meets the body, so whatever is still undefined
    // here has none. The error names the routine's own source, because FSource already points to
    // the main script.
    for (const auto &routine : FProgram->Routines)
        if (!routine->Defined)
            throw EScriptError(TScriptErrorKind::Compile,
                QStringLiteral("Unsatisfied forward declaration: '%1'").arg(routine->Name),
                routine->Row, routine->Col, FProgram->Sources[routine->Source]);
    // Temporaries taken while compiling main code raised FGlobalCount after Declare sized this
    // list. Without the resize their slots would lie beyond its end.
    FProgram->GlobalInit.resize(static_cast<size_t>(FGlobalCount));
    return std::move(FProgram);
}

// Reports an error at pos in the source that FSource selects, so FSource has to be set before work
// on a source begins. Never returns, which is why callers need no return statement after it.
void TScriptCompiler::TImpl::Fail(const QString &message, const TAstPos &pos) const
{
    throw EScriptError(
        TScriptErrorKind::Compile, message, pos.Row, pos.Col, FProgram->Sources.value(FSource));
}

// ------------------------------------------------------------------ loading

void TScriptCompiler::TImpl::Load(const QString &unitName, const QString &text)
{
    // Parses one unit, loads what it uses, and only then appends the unit itself. That post-order
    // puts a unit's dependencies ahead of it, so their constants and classes are declared when its
    // own declarations are read.
    TAstProgram ast;
    try {
        ast = TScriptParser(text).ParseProgram();
    } catch (const EScriptError &e) {
        // The parser gets only text, so the unit name is added to its error here.
        throw EScriptError(e.Kind(), e.Message(), e.Row(), e.Col(), unitName);
    }
    // Marked before the uses list is followed: if A uses B and B uses A, the second request for A
    // finds the key and ends the recursion.
    FLoading.insert(Key(unitName));
    try {
        LoadUses(ast);
    } catch (const EScriptError &e) {
        // "Unit not found" belongs to the unit whose uses list names it.
        if (e.UnitName().isEmpty() && !unitName.isEmpty())
            throw EScriptError(e.Kind(), e.Message(), e.Row(), e.Col(), unitName);
        throw;
    }
    FProgram->Sources.append(unitName);
    FSources.push_back({ unitName, std::move(ast) });
}

// Brings in the units of one uses list. A unit known to the host takes precedence over a script
// unit of the same name and has no source text to load.
void TScriptCompiler::TImpl::LoadUses(const TAstProgram &ast)
{
    for (const TAstUses &uses : ast.Uses) {
        if (const TScriptHostUnit *unit = FHost.FindUnit(uses.Name)) {
            // Each host unit is listed once, in the order of first use. Resolve searches the list
            // in that order, so the earlier unit wins when two offer the same name.
            if (std::find(FHostUnits.begin(), FHostUnits.end(), unit) == FHostUnits.end())
                FHostUnits.push_back(unit);
            continue;
        }
        const QString key = Key(uses.Name);
        bool known = FLoading.contains(key);
        for (const TLoadedSource &s : FSources)
            known = known || Key(s.UnitName) == key;
        if (known)
            continue; // already loaded, or a cycle: its declarations are shared anyway
        QString text;
        // Thrown without a unit name, unlike Fail, because FSource does not follow the loading.
        // Load fills in the name when the uses list belongs to a unit.
        if (!FUnitSource || !FUnitSource(uses.Name, text))
            throw EScriptError(TScriptErrorKind::Compile,
                QStringLiteral("Unit not found: '%1'").arg(uses.Name), uses.Row, uses.Col);
        Load(uses.Name, text);
    }
}

// Enters a name in the one table shared by all sources. A name declared by a unit therefore cannot
// be declared again by another unit or by the main script.
void TScriptCompiler::TImpl::DefineGlobal(
    const QString &name, const TSymbol &symbol, const TAstPos &pos)
{
    const QString key = Key(name);
    if (FGlobals.contains(key))
        Fail(QStringLiteral("Identifier redeclared: '%1'").arg(name), pos);
    FGlobals.insert(key, symbol);
}

// Enters the global names of one source. The order matters: methods are written against classes,
// so classes come before routines, and the class members for methods are made last because they
// refer to the finished routines.
void TScriptCompiler::TImpl::Declare(int source)
{
    TAstProgram &ast = FSources[static_cast<size_t>(source)].Ast;
    for (const TAstConst &c : ast.Consts) {
        TSymbol s;
        s.Kind = TSymbol::TKind::Constant;
        // The value may build on constants declared earlier in this source or in a source declared
        // before it, as those are already in FGlobals.
        s.Value = ConstantValue(*c.Value);
        DefineGlobal(c.Name, s, c);
    }
    for (const TAstClass &c : ast.Classes)
        DeclareClass(c);
    for (const TAstVar &v : ast.Vars) {
        TSymbol s;
        s.Kind = TSymbol::TKind::Global;
        s.Slot = FGlobalCount++;
        s.Type = TypeKindOf(v.Type);
        DefineGlobal(v.Name, s, v);
        FProgram->GlobalInit.resize(static_cast<size_t>(FGlobalCount));
        FProgram->GlobalInit[static_cast<size_t>(s.Slot)] = DefaultOf(v.Type);
    }
    for (auto &r : ast.Routines)
        DeclareRoutine(*r);
    for (const TAstClass &c : ast.Classes)
        DeclareMethods(c);
}

// Creates the class with its fields and publishes its name. Methods follow in DeclareMethods, once
// their routines exist.
void TScriptCompiler::TImpl::DeclareClass(const TAstClass &ast)
{
    const TScriptClass *parent = nullptr;
    // TObject as parent is treated like no parent at all. Any other name has to resolve to a class
    // already known, so a script class must be declared after its parent.
    if (!ast.ParentName.isEmpty()
        && ast.ParentName.compare(QLatin1String("TObject"), Qt::CaseInsensitive) != 0)
        parent = ClassOrFail(ast.ParentName, ast);
    TScriptClass &cls = NewScriptClass(
        *FProgram->Classes, FProgram->Classes, ast.Name, parent, FProgram->Sources.value(FSource));
    for (const TAstVar &f : ast.Fields) {
        if (cls.FindMember(f.Name))
            Fail(QStringLiteral("Identifier redeclared: '%1'").arg(f.Name), f);
        AddScriptField(cls, f.Name, DefaultOf(f.Type));
    }
    TSymbol s;
    // A script class is entered as a host class symbol. Casts, "is", "as", exception handlers and
    // Create then treat both sorts of class through the same checks.
    s.Kind = TSymbol::TKind::Host;
    s.Host.Kind = THostSymbol::TKind::Class;
    s.Host.Class = &cls;
    DefineGlobal(ast.Name, s, ast);
    FClasses.insert(Key(ast.Name), &cls);
}

// Makes the methods of a class callable as its members. Every listed method must already have a
// routine under the key Class.Method.
void TScriptCompiler::TImpl::DeclareMethods(const TAstClass &ast)
{
    TScriptClass &cls = *FClasses.value(Key(ast.Name));
    for (const QString &name : ast.Methods) {
        const TSymbol s = FGlobals.value(Key(ast.Name + QLatin1Char('.') + name));
        const TRoutine &r = *FProgram->Routines[static_cast<size_t>(s.Routine)];
        if (cls.FindMember(name))
            Fail(QStringLiteral("Identifier redeclared: '%1'").arg(name), ast);
        // The object itself is the routine's first parameter but is not written by the caller,
        // hence the two subtractions. A method with two arguments of its own, the second optional,
        // has ParamCount 3 and MinArgs 2 and is registered with 1 to 2 arguments.
        AddScriptMethod(
            cls, name, s.Routine, r.MinArgs - 1, r.ParamCount - 1, r.IsFunction, FProgram.get());
    }
}

// Registers a routine or completes an earlier forward declaration. Methods go by the name
// Class.Method, so they do not collide with plain routines.
void TScriptCompiler::TImpl::DeclareRoutine(TAstRoutine &ast)
{
    const QString name
        = ast.ClassName.isEmpty() ? ast.Name : ast.ClassName + QLatin1Char('.') + ast.Name;
    const QString key = Key(name);
    if (!ast.ClassName.isEmpty() && !FClasses.contains(Key(ast.ClassName)))
        Fail(QStringLiteral("Class '%1' is not declared in this script").arg(ast.ClassName), ast);
    const auto existing = FGlobals.constFind(key);
    if (existing != FGlobals.cend()) {
        // The body of an earlier forward declaration.
        if (existing->Kind == TSymbol::TKind::Routine) {
            TRoutine &r = *FProgram->Routines[static_cast<size_t>(existing->Routine)];
            // Only the number of parameters is compared. The var flags and defaults used for
            // checking calls stay those of the forward declaration, because the function returns
            // before reading the new ones.
            if (!r.Defined && !ast.IsForward) {
                if (static_cast<int>(ast.Params.size()) != r.ParamCount)
                    Fail(QStringLiteral("Declaration of '%1' differs from previous declaration")
                             .arg(name),
                        ast);
                r.Defined = true;
                return;
            }
        }
        Fail(QStringLiteral("Identifier redeclared: '%1'").arg(name), ast);
    }
    // The heads listed in a class arrive as forward declarations. A method body that finds no such
    // entry therefore belongs to a method the class never announced.
    if (!ast.ClassName.isEmpty() && !ast.IsForward)
        Fail(QStringLiteral("Method '%1' is not declared in class '%2'")
                 .arg(ast.Name, ast.ClassName),
            ast);
    auto r = std::make_unique<TRoutine>();
    r->Name = name;
    r->Row = ast.Row;
    r->Col = ast.Col;
    r->Source = FSource;
    r->IsFunction = ast.IsFunction;
    r->ParamCount = static_cast<int>(ast.Params.size());
    r->MinArgs = r->ParamCount;
    r->Defaults.resize(ast.Params.size());
    // MinArgs starts at ParamCount and drops to the index of the first default. For (a; b = 1; c =
    // 2) it goes from 3 to 1 at b and stays there for c. Once it differs from ParamCount, a
    // parameter without a default is an error, so that optional parameters stay at the end.
    for (size_t i = 0; i < ast.Params.size(); ++i) {
        const TAstParam &p = ast.Params[i];
        r->ByRef.push_back(p.ByRef);
        if (p.Default && p.ByRef)
            Fail(QStringLiteral("A var parameter cannot have a default value"), p);
        if (p.Default) {
            r->Defaults[i] = ConstantValue(*p.Default);
            if (r->MinArgs == r->ParamCount)
                r->MinArgs = static_cast<int>(i);
        } else if (r->MinArgs != r->ParamCount)
            Fail(QStringLiteral("Default value required for '%1'").arg(p.Name), p);
    }
    r->Defined = !ast.IsForward;
    TSymbol s;
    s.Kind = TSymbol::TKind::Routine;
    s.Routine = static_cast<int>(FProgram->Routines.size());
    FProgram->RoutineIndex.insert(key, s.Routine);
    // Routines are held by pointer, so the TRoutine addresses that call nodes keep remain valid as
    // the list grows.
    FProgram->Routines.push_back(std::move(r));
    FGlobals.insert(key, s);
}

// Compiles the expression in the usual way and accepts it only if folding left a single constant
// node. 2 * 8 becomes 16 and passes; 1 div 0 is not folded and is refused here, as is a call of a
// function.
TValue TScriptCompiler::TImpl::ConstantValue(const TAstExpr &expr)
{
    TExprPtr node = Expr(expr);
    if (auto *c = dynamic_cast<const TConstNode *>(node.get()))
        return c->Value();
    Fail(QStringLiteral("Constant expression expected"), expr);
}

// Compiles the initial values, routine bodies and unit initialisation of one source. Since sources
// are taken in load order, InitCode has the start-up code of a used unit ahead of that of its
// user.
void TScriptCompiler::TImpl::CompileBodies(int source)
{
    TAstProgram &ast = FSources[static_cast<size_t>(source)].Ast;
    for (const TAstVar &v : ast.Vars) {
        if (!v.Init)
            continue;
        const TSymbol s = FGlobals.value(Key(v.Name));
        FProgram->InitCode.push_back(std::make_unique<TAssignGlobalNode>(
            v.Row, v.Col, FSource, s.Slot, Converted(s.Type, Expr(*v.Init))));
    }
    for (const auto &r : ast.Routines)
        if (!r->IsForward)
            CompileRoutine(*r);
    if (!ast.Main)
        return;
    // Initialisation code runs outside any routine. With both pointers null its temporaries become
    // global slots and Exit cannot carry a value.
    FRoutineAst = nullptr;
    FRoutine = nullptr;
    FProgram->InitCode.push_back(Stmt(*ast.Main)); // a unit's initialisation
}

// Compiles one body into the TRoutine made by DeclareRoutine. Frame slots are given out as
// parameters, variables, result, then temporaries. With two parameters and one variable in a
// function, the variable is slot 2, the result slot 3, and the first temporary slot 4.
void TScriptCompiler::TImpl::CompileRoutine(const TAstRoutine &ast)
{
    const TSymbol symbol = FGlobals.value(
        Key(ast.ClassName.isEmpty() ? ast.Name : ast.ClassName + QLatin1Char('.') + ast.Name));
    TRoutine &r = *FProgram->Routines[static_cast<size_t>(symbol.Routine)];
    FRoutineAst = &ast;
    FRoutine = &r;
    FSelfClass = ast.ClassName.isEmpty() ? nullptr : FClasses.value(Key(ast.ClassName));
    FLocals.clear();
    FFrameInit.clear();
    FFrameSize = 0;
    auto defineLocal = [&](const QString &name, const TSymbol &s, const TAstPos &pos) {
        const QString key = Key(name);
        if (FLocals.contains(key))
            Fail(QStringLiteral("Identifier redeclared: '%1'").arg(name), pos);
        FLocals.insert(key, s);
    };
    for (const TAstParam &p : ast.Params) {
        TSymbol s;
        s.Kind = p.ByRef ? TSymbol::TKind::RefParam : TSymbol::TKind::Local;
        s.Slot = FFrameSize++;
        // A var parameter refers to the caller's variable, so the type written here is not used
        // for conversion.
        s.Type = p.ByRef ? TTypeKind::Variant : TypeKindOf(p.Type);
        defineLocal(p.Name, s, p);
    }
    for (const TAstConst &c : ast.Consts) {
        TSymbol s;
        s.Kind = TSymbol::TKind::Constant;
        s.Value = ConstantValue(*c.Value);
        defineLocal(c.Name, s, c);
    }
    for (const TAstVar &v : ast.Vars) {
        TSymbol s;
        s.Kind = TSymbol::TKind::Local;
        s.Slot = FFrameSize++;
        s.Type = TypeKindOf(v.Type);
        FFrameInit.push_back(DefaultOf(v.Type));
        defineLocal(v.Name, s, v);
    }
    if (ast.IsFunction) {
        // Has to be set before the body is compiled: Resolve, Assign and Exit take a slot of zero
        // or more as the sign that this is a function.
        r.ResultSlot = FFrameSize++;
        FFrameInit.push_back(DefaultOf(ast.ResultType));
    }
    // Initialised locals get their value at the start of the body.
    std::vector<TStmtPtr> body;
    // Added to the body in declaration order, ahead of the first statement, so that they run anew
    // on each call.
    for (const TAstVar &v : ast.Vars) {
        if (!v.Init)
            continue;
        const TSymbol s = FLocals.value(Key(v.Name));
        body.push_back(std::make_unique<TAssignLocalNode>(
            v.Row, v.Col, FSource, s.Slot, Converted(s.Type, Expr(*v.Init))));
    }
    body.push_back(Stmt(*ast.Body));
    r.Body = std::make_unique<TBlockNode>(ast.Body->Row, ast.Body->Col, FSource, std::move(body));
    // Read only after the body, because "with" statements and exception variables inside it may
    // have enlarged the frame.
    r.FrameSize = FFrameSize;
    r.FrameInit = FFrameInit;
    FRoutineAst = nullptr;
    FRoutine = nullptr;
    FSelfClass = nullptr;
    FLocals.clear();
}

// ------------------------------------------------------------------ names

TSymbol TScriptCompiler::TImpl::Resolve(const QString &name, int limit, bool skipWith) const
{
    // Searches from the innermost scope outwards and returns the first match, or a symbol of kind
    // None. It does not report errors, so callers can use it to probe.
    const QString key = Key(name);
    // Hidden variables and aliases are never members of a "with" object.
    skipWith = skipWith || key.startsWith(QChar(1)) || key.startsWith(QChar(2));
    for (int i = std::min(limit, static_cast<int>(FOverlay.size())) - 1; i >= 0; --i) {
        const auto &[overlayKey, symbol] = FOverlay[static_cast<size_t>(i)];
        if (symbol.Kind == TSymbol::TKind::WithScope) {
            if (skipWith)
                continue;
            TSymbol member;
            member.Kind = TSymbol::TKind::Member;
            member.Hidden = symbol.Hidden;
            member.Dynamic = true;
            // A "with" scope claims any name, since only the run can tell whether its object has
            // such a member. Level is the marker's own index; passed back as limit it leaves out
            // this scope and those inside it, which gives the meaning outside.
            member.Level = i;
            return member;
        }
        if (overlayKey == key)
            return symbol;
    }
    if (FRoutineAst) {
        const auto local = FLocals.constFind(key);
        if (local != FLocals.cend())
            return *local;
        // Checked after the locals, so a parameter or variable called Result hides the implicit
        // one.
        if (FRoutine->ResultSlot >= 0 && key == QLatin1String("result")) {
            TSymbol s;
            s.Kind = TSymbol::TKind::Result;
            s.Slot = FRoutine->ResultSlot;
            s.Type = TypeKindOf(FRoutineAst->ResultType);
            return s;
        }
        // Members come after the routine's own names: a parameter with the name of a field hides
        // it, and the field is then reached through Self.
        if (FSelfClass && FSelfClass->FindMember(key)) {
            TSymbol s;
            s.Kind = TSymbol::TKind::Member;
            s.Hidden = QStringLiteral("Self");
            return s;
        }
    }
    // Script globals are tried before the built-in names and the host, so a script may define its
    // own version of either.
    const auto global = FGlobals.constFind(key);
    if (global != FGlobals.cend())
        return *global;
    static const QHash<QString, TValue> builtins = {
        { QStringLiteral("true"), TValue(true) },
        { QStringLiteral("false"), TValue(false) },
        { QStringLiteral("unassigned"), TValue() },
        { QStringLiteral("null"), TValue::Null() },
        { QStringLiteral("maxint"), TValue(2147483647) },
    };
    const auto builtin = builtins.constFind(key);
    if (builtin != builtins.cend()) {
        TSymbol s;
        s.Kind = TSymbol::TKind::Constant;
        s.Value = *builtin;
        return s;
    }
    TSymbol s;
    s.Host = FHost.FindLower(key);
    // The host's general symbols have priority; its named units are asked only while nothing has
    // been found, and the first hit ends the search.
    for (auto it = FHostUnits.begin();
         s.Host.Kind == THostSymbol::TKind::None && it != FHostUnits.end(); ++it)
        s.Host = (*it)->FindLower(key);
    if (s.Host.Kind != THostSymbol::TKind::None) {
        if (s.Host.Kind == THostSymbol::TKind::Constant) {
            // Host constants become ordinary constants, which lets expressions that use them be
            // folded.
            s.Kind = TSymbol::TKind::Constant;
            s.Value = s.Host.Constant->Value;
        } else
            s.Kind = TSymbol::TKind::Host;
    }
    return s;
}

TSymbol TScriptCompiler::TImpl::ResolveOrFail(const QString &name, const TAstPos &pos) const
{
    TSymbol s = Resolve(name);
    if (s.Kind == TSymbol::TKind::None)
        Fail(QStringLiteral("Undeclared identifier: '%1'").arg(name), pos);
    return s;
}

// Resolves a name that must denote a class, whether it comes from the host or was declared by the
// script.
const TScriptClass *TScriptCompiler::TImpl::ClassOrFail(
    const QString &name, const TAstPos &pos) const
{
    const TSymbol s = ResolveOrFail(name, pos);
    if (s.Kind != TSymbol::TKind::Host || s.Host.Kind != THostSymbol::TKind::Class)
        Fail(QStringLiteral("Class type expected: '%1'").arg(name), pos);
    return s.Host.Class;
}

// Reserves a slot for a value the script has no name for. Inside a routine the frame and its start
// values grow together; elsewhere the slot is global, and Compile extends GlobalInit at the end.
// Slots are not reused.
int TScriptCompiler::TImpl::NewTempSlot()
{
    if (FRoutineAst) {
        FFrameInit.push_back(TValue());
        return FFrameSize++;
    }
    return FGlobalCount++;
}

// ------------------------------------------------------------------ members

TAstExprPtr TScriptCompiler::TImpl::ThroughObject(const TAstExpr &e, const QString &hidden) const
{
    // Rewrites a designator so that its first name is read as a member of the hidden variable:
    // Count becomes hidden.Count and Items[3] becomes hidden.Items[3]. Unless e is a name itself,
    // its Left must be one.
    const TAstExpr &nameNode = e.Kind == TAstExprKind::Name ? e : *e.Left;
    auto member = std::make_unique<TAstExpr>();
    member->Row = nameNode.Row;
    member->Col = nameNode.Col;
    member->Kind = TAstExprKind::Member;
    member->Name = nameNode.Name;
    member->Left = NameAt(nameNode, hidden);
    return WithRoot(e, std::move(member));
}

// Replaces the first name by an alias whose symbol is already decided. Arguments keep their names
// and are still resolved in all current scopes, including the "with" that the first name is meant
// to skip.
TAstExprPtr TScriptCompiler::TImpl::ThroughAlias(const TAstExpr &e, const QString &alias) const
{
    const TAstExpr &nameNode = e.Kind == TAstExprKind::Name ? e : *e.Left;
    return WithRoot(e, NameAt(nameNode, alias));
}

// Puts a symbol on top of the scopes under a fresh name that Resolve can match directly. The
// caller must pop the entry as soon as the designator using it is compiled.
QString TScriptCompiler::TImpl::PushAlias(const TSymbol &s)
{
    const QString alias = QChar(2) + QString::number(FHiddenCount++);
    FOverlay.emplace_back(alias, s);
    return alias;
}

TExprPtr TScriptCompiler::TImpl::MemberDesignator(
    const TAstExpr &e, const QString &name, const TSymbol &s)
{
    // Members of Self are settled at compile time, so the rewritten designator is the whole answer
    // for them.
    TExprPtr member = Expr(*ThroughObject(e, s.Hidden));
    if (!s.Dynamic)
        return member;
    // Each step outwards lowers the limit, which ends the recursion. For "with A, B do X" on an
    // empty stack, the markers sit at 1 and 3: X first gives B with Level 3, then A with Level 1,
    // then whatever X means outside. The result is a chain that tries B, A and the outer meaning.
    const TSymbol outside = Resolve(name, s.Level);
    TExprPtr fallback;
    if (outside.Kind == TSymbol::TKind::Member)
        fallback = MemberDesignator(e, name, outside);
    else if (outside.Kind != TSymbol::TKind::None) {
        PushAlias(outside);
        fallback = Expr(*ThroughAlias(e, FOverlay.back().first));
        FOverlay.pop_back();
    }
    // A null fallback tells the node that the name has no meaning outside the object.
    return std::make_unique<TWithNameNode>(
        e.Row, e.Col, Expr(*NameAt(e, s.Hidden)), name, std::move(member), std::move(fallback));
}

TStmtPtr TScriptCompiler::TImpl::MemberAssign(
    const TAstStmt &st, const TAstExpr &root, const TSymbol &s)
{
    // The assignment counterpart of MemberDesignator. Each possible target becomes a complete
    // assignment of its own, compiled through Assign, which picks the right node for it.
    const QString name = root.Kind == TAstExprKind::Name ? root.Name : root.Left->Name;
    auto assignTo = [&](TAstExprPtr target) {
        TAstStmt a;
        a.Row = st.Row;
        a.Col = st.Col;
        a.Kind = TAstStmtKind::Assign;
        a.Target = std::move(target);
        // The statement owns its value, and the original is needed again for the fallback, hence
        // the copy.
        a.Value = CloneExpr(*st.Value);
        return Assign(a);
    };
    TStmtPtr member = assignTo(ThroughObject(root, s.Hidden));
    if (!s.Dynamic)
        return member;
    TSymbol outside = Resolve(name, s.Level);
    // Inside a function its own name stands for the result, also within "with".
    if (outside.Kind == TSymbol::TKind::Routine && FRoutine && FRoutine->ResultSlot >= 0
        && Key(FRoutineAst->Name) == Key(name) && root.Kind == TAstExprKind::Name)
        outside = Resolve(QStringLiteral("Result"), s.Level);
    TStmtPtr fallback;
    if (outside.Kind == TSymbol::TKind::Member)
        fallback = MemberAssign(st, root, outside);
    else if (outside.Kind != TSymbol::TKind::None) {
        PushAlias(outside);
        fallback = assignTo(ThroughAlias(root, FOverlay.back().first));
        FOverlay.pop_back();
    }
    // With no meaning outside there is nothing to choose between, so the plain member assignment
    // is used.
    if (!fallback)
        return member;
    return std::make_unique<TWithAssignNode>(st.Row, st.Col, FSource, Expr(*NameAt(root, s.Hidden)),
        name, std::move(member), std::move(fallback));
}

TStmtPtr TScriptCompiler::TImpl::WithStmt(const TAstStmt &s, size_t index)
{
    // The object is evaluated in the scopes outside this "with" (inside the earlier
    // objects of the same statement, as "with A, B" is "with A do with B").
    TExprPtr object = Expr(*s.Objects[index]);
    // Must follow the same test as NewTempSlot, because it tells the node whether the slot lies in
    // the frame or among the globals.
    const bool local = FRoutineAst != nullptr;
    TSymbol var;
    var.Kind = local ? TSymbol::TKind::Local : TSymbol::TKind::Global;
    var.Slot = NewTempSlot();
    const QString hidden = QChar(1) + QStringLiteral("with") + QString::number(FHiddenCount++);
    // The variable goes in below its marker. Code that refers to it still finds it, because
    // Resolve ignores markers for names with this prefix. The name is stored without Key and must
    // therefore stay lower case.
    FOverlay.emplace_back(hidden, var);
    TSymbol marker;
    marker.Kind = TSymbol::TKind::WithScope;
    marker.Hidden = hidden;
    FOverlay.emplace_back(QString(), marker);
    // The remaining objects are compiled inside this scope, the body inside the last one. Both
    // entries are removed afterwards, so the stack is as deep as before.
    TStmtPtr body = index + 1 < s.Objects.size() ? WithStmt(s, index + 1) : Stmt(*s.Then);
    FOverlay.pop_back();
    FOverlay.pop_back();
    return std::make_unique<TWithNode>(
        s.Row, s.Col, FSource, var.Slot, local, std::move(object), std::move(body));
}

// ------------------------------------------------------------------ expressions

std::vector<TExprPtr> TScriptCompiler::TImpl::ExprList(const std::vector<TAstExprPtr> &list)
{
    std::vector<TExprPtr> result;
    result.reserve(list.size());
    for (const TAstExprPtr &e : list)
        result.push_back(Expr(*e));
    return result;
}

TExprPtr TScriptCompiler::TImpl::Fold(TExprPtr node)
{
    // Operators on constants are worked out once, here; an operation that fails
    // (1 div 0) is left to fail at run time where the script can handle it.
    TScriptContext ctx(*FProgram, FHost, nullptr, nullptr, nullptr);
    try {
        TValue v = node->Eval(ctx);
        return std::make_unique<TConstNode>(node->Row, node->Col, std::move(v));
    } catch (const Exception &) {
        return node;
    }
}

// Translates one expression and, through recursion, its parts. Constant parts come back as
// TConstNode, and the callers test for that type to decide whether they can fold in turn.
TExprPtr TScriptCompiler::TImpl::Expr(const TAstExpr &e)
{
    switch (e.Kind) {
    case TAstExprKind::Literal:
        return std::make_unique<TConstNode>(e.Row, e.Col, e.Value);
    case TAstExprKind::Nil:
        return std::make_unique<TConstNode>(e.Row, e.Col, TValue());
    case TAstExprKind::Name:
        return NameExpr(e);
    case TAstExprKind::Member: {
        // Class.Create written without parentheses is a construction, not a member read, so it
        // goes to CallExpr with no arguments.
        if (e.Left->Kind == TAstExprKind::Name) {
            const TSymbol s = Resolve(e.Left->Name);
            if (s.Kind == TSymbol::TKind::Host && s.Host.Kind == THostSymbol::TKind::Class)
                return CallExpr(e, e, {});
        }
        return std::make_unique<TMemberNode>(
            e.Row, e.Col, Expr(*e.Left), e.Name, std::vector<TExprPtr>(), false);
    }
    case TAstExprKind::Index:
        return IndexExpr(e);
    case TAstExprKind::Call:
        return CallExpr(e, *e.Left, e.Args);
    case TAstExprKind::Unary: {
        TExprPtr operand = Expr(*e.Left);
        // Asked before the operand is moved into its new node, after which the pointer would be
        // empty.
        const bool constant = dynamic_cast<const TConstNode *>(operand.get()) != nullptr;
        TExprPtr node;
        if (e.Op == TTokenKind::Plus)
            return operand;
        if (e.Op == TTokenKind::Minus)
            node = std::make_unique<TNegateNode>(e.Row, e.Col, std::move(operand));
        else
            node = std::make_unique<TNotNode>(e.Row, e.Col, std::move(operand));
        return constant ? Fold(std::move(node)) : std::move(node);
    }
    case TAstExprKind::Binary:
        return BinaryExpr(e);
    case TAstExprKind::SetLiteral: {
        std::vector<TSetNode::TItem> items;
        // The set is folded only if every item and both ends of every range are constant: [1,
        // 3..5] becomes one value, while [1, n] is built when it is evaluated.
        bool constant = true;
        for (const TAstExprPtr &a : e.Args) {
            TSetNode::TItem item;
            if (a->Kind == TAstExprKind::Binary && a->Op == TTokenKind::DotDot) {
                item.From = Expr(*a->Left);
                item.To = Expr(*a->Right);
                constant = constant && dynamic_cast<const TConstNode *>(item.To.get());
            } else
                item.From = Expr(*a);
            constant = constant && dynamic_cast<const TConstNode *>(item.From.get());
            items.push_back(std::move(item));
        }
        TExprPtr node = std::make_unique<TSetNode>(e.Row, e.Col, std::move(items));
        return constant ? Fold(std::move(node)) : std::move(node);
    }
    case TAstExprKind::AddressOf: {
        // The address operator yields a reference to a script routine without calling it; host
        // routines are refused.
        const TSymbol s = ResolveOrFail(e.Name, e);
        if (s.Kind != TSymbol::TKind::Routine)
            Fail(QStringLiteral("Script routine expected: '%1'").arg(e.Name), e);
        return std::make_unique<TRoutineRefNode>(e.Row, e.Col, s.Routine);
    }
    }
    Fail(QStringLiteral("Expression expected"), e);
}

// Compiles a name that stands alone as a value. A routine name is a call without arguments, even
// inside that same function, where it means recursion; only on the left of an assignment does it
// stand for the result.
TExprPtr TScriptCompiler::TImpl::NameExpr(const TAstExpr &e)
{
    const TSymbol s = ResolveOrFail(e.Name, e);
    switch (s.Kind) {
    case TSymbol::TKind::Member:
        return MemberDesignator(e, e.Name, s);
    case TSymbol::TKind::Local:
    case TSymbol::TKind::Result:
        return std::make_unique<TLocalNode>(e.Row, e.Col, s.Slot);
    case TSymbol::TKind::RefParam:
        return std::make_unique<TRefLocalNode>(e.Row, e.Col, s.Slot);
    case TSymbol::TKind::Global:
        return std::make_unique<TGlobalNode>(e.Row, e.Col, s.Slot);
    case TSymbol::TKind::Constant:
        return std::make_unique<TConstNode>(e.Row, e.Col, s.Value);
    case TSymbol::TKind::Routine:
        return RoutineCall(e, s.Routine, {});
    case TSymbol::TKind::Host:
        switch (s.Host.Kind) {
        case THostSymbol::TKind::Routine:
            return HostCall(e, *s.Host.Routine, {});
        case THostSymbol::TKind::Property:
            // An indexed property has no value of its own, so it is refused without brackets;
            // IndexExpr handles it with them.
            if (s.Host.Property->IndexCount > 0)
                Fail(QStringLiteral("'[' expected after '%1'").arg(e.Name), e);
            return std::make_unique<THostPropGetNode>(
                e.Row, e.Col, s.Host.Property, std::vector<TExprPtr>());
        case THostSymbol::TKind::Variable:
            return std::make_unique<THostVarNode>(e.Row, e.Col, s.Host.Variable->Storage);
        case THostSymbol::TKind::Class:
            Fail(QStringLiteral("'.' expected after class '%1'").arg(e.Name), e);
        default:
            break;
        }
        break;
    default:
        break;
    }
    Fail(QStringLiteral("Undeclared identifier: '%1'").arg(e.Name), e);
}

// Checks a call against the declared parameters. The routine's body may not be compiled yet, as
// with recursion, since only its heading is needed and the node keeps a pointer to it.
TExprPtr TScriptCompiler::TImpl::RoutineCall(
    const TAstExpr &at, int routine, const std::vector<TAstExprPtr> &args)
{
    const TRoutine &r = *FProgram->Routines[static_cast<size_t>(routine)];
    const int count = static_cast<int>(args.size());
    if (count < r.MinArgs)
        Fail(QStringLiteral("Not enough actual parameters for '%1'").arg(r.Name), at);
    if (count > r.ParamCount)
        Fail(QStringLiteral("Too many actual parameters for '%1'").arg(r.Name), at);
    std::vector<TExprPtr> nodes;
    for (int i = 0; i < count; ++i) {
        const TAstExpr &a = *args[static_cast<size_t>(i)];
        // A var parameter needs something with an address, so the argument must be a plain
        // variable. The count check above keeps this index within ByRef.
        nodes.push_back(r.ByRef[static_cast<size_t>(i)] ? VariableExpr(a) : Expr(a));
    }
    return std::make_unique<TScriptCallNode>(at.Row, at.Col, &r, std::move(nodes));
}

// Checks the argument count against the host's limits; a negative MaxArgs means no upper limit.
// With MinArgs 1 and MaxArgs -1, five arguments pass and none fails.
TExprPtr TScriptCompiler::TImpl::HostCall(
    const TAstExpr &at, const THostRoutine &routine, const std::vector<TAstExprPtr> &args)
{
    const int count = static_cast<int>(args.size());
    if (count < routine.MinArgs)
        Fail(QStringLiteral("Not enough actual parameters for '%1'").arg(routine.Name), at);
    if (routine.MaxArgs >= 0 && count > routine.MaxArgs)
        Fail(QStringLiteral("Too many actual parameters for '%1'").arg(routine.Name), at);
    return std::make_unique<THostCallNode>(at.Row, at.Col, &routine, ExprList(args));
}

// Used where the run time must write back: var arguments, loop variables, Inc, Dec and SetLength.
// Only names are accepted, so an array element such as A[1] gives "Variable required".
TExprPtr TScriptCompiler::TImpl::VariableExpr(const TAstExpr &e)
{
    if (e.Kind == TAstExprKind::Name) {
        // Members of a "with" object are properties, never variables: the name means
        // what it means outside.
        const TSymbol s = Resolve(e.Name, INT_MAX, true);
        if (s.Kind == TSymbol::TKind::None)
            Fail(QStringLiteral("Undeclared identifier: '%1'").arg(e.Name), e);
        if (s.Kind == TSymbol::TKind::Local || s.Kind == TSymbol::TKind::RefParam
            || s.Kind == TSymbol::TKind::Global || s.Kind == TSymbol::TKind::Result
            || (s.Kind == TSymbol::TKind::Host && s.Host.Kind == THostSymbol::TKind::Variable)) {
            // NameExpr would resolve the name again and stop at a "with" scope. The alias makes it
            // use the symbol chosen above.
            PushAlias(s);
            TExprPtr node = NameExpr(*NameAt(e, FOverlay.back().first));
            FOverlay.pop_back();
            return node;
        }
    }
    Fail(QStringLiteral("Variable required"), e);
}

// Chooses the node for a call from what the callee is. Here e supplies the position and the kind
// of the whole expression, while callee and args are passed apart so that Class.Create without
// parentheses can come this way too.
TExprPtr TScriptCompiler::TImpl::CallExpr(
    const TAstExpr &e, const TAstExpr &callee, const std::vector<TAstExprPtr> &args)
{
    if (callee.Kind == TAstExprKind::Name) {
        const TSymbol s = ResolveOrFail(callee.Name, callee);
        if (s.Kind == TSymbol::TKind::Member && e.Kind == TAstExprKind::Call)
            return MemberDesignator(e, callee.Name, s);
        if (s.Kind == TSymbol::TKind::Routine)
            return RoutineCall(e, s.Routine, args);
        if (s.Kind == TSymbol::TKind::Host && s.Host.Kind == THostSymbol::TKind::Routine)
            return HostCall(e, *s.Host.Routine, args);
        // A class name applied to one argument is a cast. It builds the same node as "as", with
        // the last flag set.
        if (s.Kind == TSymbol::TKind::Host && s.Host.Kind == THostSymbol::TKind::Class) {
            if (args.size() != 1)
                Fail(QStringLiteral("One argument expected for a typecast"), e);
            return std::make_unique<TIsNode>(e.Row, e.Col, Expr(*args.front()), s.Host.Class, true);
        }
        // Typecasts to the basic types.
        TAstType type;
        type.Name = callee.Name;
        const TTypeKind kind = TypeKindOf(type);
        const QString key = Key(callee.Name);
        if ((kind != TTypeKind::Variant || key == QLatin1String("variant")) && args.size() == 1
            && s.Kind == TSymbol::TKind::None)
            return std::make_unique<TConvertNode>(kind, Expr(*args.front()));
        Fail(QStringLiteral("'%1' is not a routine").arg(callee.Name), callee);
    }
    if (callee.Kind == TAstExprKind::Member) {
        if (callee.Left->Kind == TAstExprKind::Name) {
            const TSymbol s = Resolve(callee.Left->Name);
            if (s.Kind == TSymbol::TKind::Host && s.Host.Kind == THostSymbol::TKind::Class) {
                const TScriptClass *cls = s.Host.Class;
                if (callee.Name.compare(QLatin1String("Create"), Qt::CaseInsensitive) != 0)
                    Fail(QStringLiteral("Only 'Create' can be called on class '%1'")
                             .arg(cls->Name()),
                        callee);
                // For classes declared in the script no argument limits are checked here. Host
                // classes must supply a constructor, and the count has to lie within its limits.
                if (cls->ScriptDecl)
                    return std::make_unique<TConstructNode>(e.Row, e.Col, cls, ExprList(args));
                if (!cls->Constructor)
                    Fail(QStringLiteral("Class '%1' has no constructor").arg(cls->Name()), callee);
                const int count = static_cast<int>(args.size());
                if (count < cls->ConstructorMinArgs
                    || (cls->ConstructorMaxArgs >= 0 && count > cls->ConstructorMaxArgs))
                    Fail(QStringLiteral("Wrong number of parameters for '%1.Create'")
                             .arg(cls->Name()),
                        e);
                return std::make_unique<TConstructNode>(e.Row, e.Col, cls, ExprList(args));
            }
        }
        return std::make_unique<TMemberNode>(
            e.Row, e.Col, Expr(*callee.Left), callee.Name, ExprList(args), false);
    }
    Fail(QStringLiteral("Routine expected"), callee);
}

// Compiles a bracketed access. Indexed properties take all their indexes in one node, while other
// bases are evaluated first and then indexed.
TExprPtr TScriptCompiler::TImpl::IndexExpr(const TAstExpr &e)
{
    const TAstExpr &base = *e.Left;
    if (base.Kind == TAstExprKind::Name) {
        const TSymbol s = Resolve(base.Name);
        if (s.Kind == TSymbol::TKind::Member)
            return MemberDesignator(e, base.Name, s);
        if (s.Kind == TSymbol::TKind::Host && s.Host.Kind == THostSymbol::TKind::Property) {
            const THostProperty &p = *s.Host.Property;
            // The count has to match exactly: a property with two indexes is written P[a, b].
            if (p.IndexCount != static_cast<int>(e.Args.size()))
                Fail(QStringLiteral("Wrong number of indexes for '%1'").arg(p.Name), e);
            return std::make_unique<THostPropGetNode>(e.Row, e.Col, &p, ExprList(e.Args));
        }
    }
    // The last flag records that the arguments stood in brackets, as opposed to the call form
    // built in CallExpr.
    if (base.Kind == TAstExprKind::Member)
        return std::make_unique<TMemberNode>(
            e.Row, e.Col, Expr(*base.Left), base.Name, ExprList(e.Args), true);
    // The base may be any expression here. In F[2], where F is a script function without
    // parameters, F is called and its result indexed.
    return std::make_unique<TIndexNode>(e.Row, e.Col, Expr(base), ExprList(e.Args));
}

// Folding works from the inside out: in 2 + 3 * 4 the product arrives as the constant 12, so both
// sides of the sum are constant and it becomes 14.
TExprPtr TScriptCompiler::TImpl::BinaryExpr(const TAstExpr &e)
{
    if (e.Op == TTokenKind::KwIs || e.Op == TTokenKind::KwAs) {
        if (e.Right->Kind != TAstExprKind::Name)
            Fail(QStringLiteral("Class type expected"), *e.Right);
        return std::make_unique<TIsNode>(e.Row, e.Col, Expr(*e.Left),
            ClassOrFail(e.Right->Name, *e.Right), e.Op == TTokenKind::KwAs);
    }
    // Set literals and case labels take ranges apart themselves, so a range that gets this far
    // stands in the wrong place.
    if (e.Op == TTokenKind::DotDot)
        Fail(QStringLiteral("Range not allowed here"), e);
    TExprPtr left = Expr(*e.Left);
    TExprPtr right = Expr(*e.Right);
    const bool constant = dynamic_cast<const TConstNode *>(left.get())
        && dynamic_cast<const TConstNode *>(right.get());
    TExprPtr node;
    // These two have their own node so that the right side can be left unevaluated when the left
    // side decides the result.
    if (e.Op == TTokenKind::KwAnd || e.Op == TTokenKind::KwOr) {
        node = std::make_unique<TShortCircuitNode>(
            e.Row, e.Col, e.Op == TTokenKind::KwOr, std::move(left), std::move(right));
    } else {
        TBinaryOp op;
        switch (e.Op) {
        case TTokenKind::Plus:
            op = TBinaryOp::Add;
            break;
        case TTokenKind::Minus:
            op = TBinaryOp::Sub;
            break;
        case TTokenKind::Star:
            op = TBinaryOp::Mul;
            break;
        case TTokenKind::Slash:
            op = TBinaryOp::Divide;
            break;
        case TTokenKind::KwDiv:
            op = TBinaryOp::IntDiv;
            break;
        case TTokenKind::KwMod:
            op = TBinaryOp::Mod;
            break;
        case TTokenKind::KwXor:
            op = TBinaryOp::Xor;
            break;
        case TTokenKind::KwShl:
            op = TBinaryOp::Shl;
            break;
        case TTokenKind::KwShr:
            op = TBinaryOp::Shr;
            break;
        case TTokenKind::Equal:
            op = TBinaryOp::Equal;
            break;
        case TTokenKind::NotEqual:
            op = TBinaryOp::NotEqual;
            break;
        case TTokenKind::Less:
            op = TBinaryOp::Less;
            break;
        case TTokenKind::Greater:
            op = TBinaryOp::Greater;
            break;
        case TTokenKind::LessEqual:
            op = TBinaryOp::LessEqual;
            break;
        case TTokenKind::GreaterEqual:
            op = TBinaryOp::GreaterEqual;
            break;
        case TTokenKind::KwIn:
            op = TBinaryOp::In;
            break;
        default:
            Fail(QStringLiteral("Operator not applicable"), e);
        }
        node = MakeBinaryNode(op, e.Row, e.Col, std::move(left), std::move(right));
    }
    return constant ? Fold(std::move(node)) : std::move(node);
}

// The value of an assignment; a bare script routine name given to an event
// property is a reference to the routine, not a call.
TExprPtr TScriptCompiler::TImpl::ValueFor(const TAstExpr &target, const TAstExpr &value)
{
    // Only member targets qualify. An unqualified member of Self counts as well, because
    // MemberAssign has rewritten it to Self.Name before Assign gets here.
    if (target.Kind == TAstExprKind::Member && value.Kind == TAstExprKind::Name) {
        const TSymbol s = Resolve(value.Name);
        if (s.Kind == TSymbol::TKind::Routine)
            return std::make_unique<TRoutineRefNode>(value.Row, value.Col, s.Routine);
        // A method of the script's own class would be called here, not handed over.
        if (s.Kind == TSymbol::TKind::Member && !s.Dynamic && FSelfClass) {
            const TClassMember *m = FSelfClass->FindMember(value.Name);
            if (m && m->ScriptRoutine >= 0)
                Fail(QStringLiteral("A method reaches an event only through the form file: '%1'")
                         .arg(value.Name),
                    value);
        }
    }
    return Expr(value);
}

// ------------------------------------------------------------------ statements

std::vector<TStmtPtr> TScriptCompiler::TImpl::StmtList(const std::vector<TAstStmtPtr> &list)
{
    std::vector<TStmtPtr> result;
    result.reserve(list.size());
    for (const TAstStmtPtr &s : list)
        result.push_back(Stmt(*s));
    return result;
}

// Translates one statement; nested statements come back through here. Nodes take FSource along
// with the position, so a run-time error can be traced to its unit.
TStmtPtr TScriptCompiler::TImpl::Stmt(const TAstStmt &s)
{
    switch (s.Kind) {
    case TAstStmtKind::Empty:
        return std::make_unique<TBlockNode>(s.Row, s.Col, FSource, std::vector<TStmtPtr>());
    case TAstStmtKind::Assign:
        return Assign(s);
    case TAstStmtKind::Call:
        return CallStmt(s);
    case TAstStmtKind::Block:
        return std::make_unique<TBlockNode>(s.Row, s.Col, FSource, StmtList(s.Body));
    case TAstStmtKind::If:
        return std::make_unique<TIfNode>(
            s.Row, s.Col, FSource, Expr(*s.Value), Stmt(*s.Then), s.Else ? Stmt(*s.Else) : nullptr);
    case TAstStmtKind::Case: {
        std::vector<TCaseNode::TBranch> branches;
        for (const TAstCaseBranch &b : s.Branches) {
            TCaseNode::TBranch branch;
            for (const TAstExprPtr &label : b.Labels) {
                TCaseNode::TLabel l;
                // A label such as 1..5 fills both From and To. A single value leaves To empty.
                if (label->Kind == TAstExprKind::Binary && label->Op == TTokenKind::DotDot) {
                    l.From = Expr(*label->Left);
                    l.To = Expr(*label->Right);
                } else
                    l.From = Expr(*label);
                branch.Labels.push_back(std::move(l));
            }
            branch.Body = Stmt(*b.Body);
            branches.push_back(std::move(branch));
        }
        return std::make_unique<TCaseNode>(s.Row, s.Col, FSource, Expr(*s.Value),
            std::move(branches), s.Else ? Stmt(*s.Else) : nullptr);
    }
    case TAstStmtKind::For: {
        // The loop variable is compiled with the "with" scopes skipped, so the loop always counts
        // in a real variable and not in a property of the object.
        TExprPtr var = VariableExpr(*s.Target);
        TExprPtr from = Expr(*s.Value);
        TExprPtr to = Expr(*s.Limit);
        // Raised only around the body and lowered right after it, so a Break that follows the loop
        // is judged by the loops still open.
        ++FLoopDepth;
        TStmtPtr body = Stmt(*s.Then);
        --FLoopDepth;
        return std::make_unique<TForNode>(s.Row, s.Col, FSource, std::move(var), std::move(from),
            std::move(to), s.Downto, std::move(body));
    }
    case TAstStmtKind::While: {
        TExprPtr cond = Expr(*s.Value);
        ++FLoopDepth;
        TStmtPtr body = Stmt(*s.Then);
        --FLoopDepth;
        return std::make_unique<TWhileNode>(
            s.Row, s.Col, FSource, std::move(cond), std::move(body));
    }
    case TAstStmtKind::Repeat: {
        ++FLoopDepth;
        std::vector<TStmtPtr> body = StmtList(s.Body);
        --FLoopDepth;
        return std::make_unique<TRepeatNode>(
            s.Row, s.Col, FSource, std::move(body), Expr(*s.Value));
    }
    case TAstStmtKind::Break:
    case TAstStmtKind::Continue:
        if (FLoopDepth == 0)
            Fail(QStringLiteral("BREAK or CONTINUE outside of loop"), s);
        return std::make_unique<TFlowNode>(
            s.Row, s.Col, FSource, s.Kind == TAstStmtKind::Break ? TFlow::Break : TFlow::Continue);
    case TAstStmtKind::Exit: {
        // FRoutine is null in main code and ResultSlot is negative in a procedure; in both cases
        // there is nowhere to put the value.
        if (s.Value && (!FRoutine || FRoutine->ResultSlot < 0))
            Fail(QStringLiteral("Exit with a value is allowed in functions only"), s);
        TExprPtr value;
        // The value gets the same conversion to the result type as an initialised variable gets to
        // its own type.
        if (s.Value)
            value = Converted(TypeKindOf(FRoutineAst->ResultType), Expr(*s.Value));
        return std::make_unique<TExitNode>(
            s.Row, s.Col, FSource, FRoutine ? FRoutine->ResultSlot : -1, std::move(value));
    }
    case TAstStmtKind::TryExcept:
        return TryExcept(s);
    case TAstStmtKind::TryFinally:
        return std::make_unique<TTryFinallyNode>(
            s.Row, s.Col, FSource, StmtList(s.Body), StmtList(s.ExceptBody));
    case TAstStmtKind::Raise:
        // A raise without an expression is passed on as null.
        return std::make_unique<TRaiseNode>(
            s.Row, s.Col, FSource, s.Value ? Expr(*s.Value) : nullptr);
    case TAstStmtKind::With:
        return WithStmt(s, 0);
    }
    Fail(QStringLiteral("Statement expected"), s);
}

// Chooses the assignment node by the form of the target: a name, an index or a member.
// MemberAssign calls back into this function with rewritten targets, so a change here also affects
// assignments inside "with".
TStmtPtr TScriptCompiler::TImpl::Assign(const TAstStmt &s)
{
    const TAstExpr &t = *s.Target;
    if (t.Kind == TAstExprKind::Name) {
        TSymbol sym = ResolveOrFail(t.Name, t);
        // Inside a function its own name stands for the result (a method's name is
        // also a member of its class).
        if ((sym.Kind == TSymbol::TKind::Routine
                || (sym.Kind == TSymbol::TKind::Member && !sym.Dynamic))
            && FRoutine && FRoutine->ResultSlot >= 0 && Key(FRoutineAst->Name) == Key(t.Name))
            sym = Resolve(QStringLiteral("Result"));
        switch (sym.Kind) {
        case TSymbol::TKind::Member:
            return MemberAssign(s, t, sym);
        case TSymbol::TKind::Local:
        case TSymbol::TKind::Result:
            // The declared type is handed to the node along with the plain value, in contrast to
            // initialised variables, where Converted wraps the value beforehand.
            return std::make_unique<TAssignLocalNode>(
                s.Row, s.Col, FSource, sym.Slot, Expr(*s.Value), sym.Type);
        case TSymbol::TKind::Global:
            return std::make_unique<TAssignGlobalNode>(
                s.Row, s.Col, FSource, sym.Slot, Expr(*s.Value), sym.Type);
        case TSymbol::TKind::RefParam:
            return std::make_unique<TAssignVarNode>(
                s.Row, s.Col, FSource, NameExpr(t), Expr(*s.Value));
        case TSymbol::TKind::Host:
            if (sym.Host.Kind == THostSymbol::TKind::Variable)
                return std::make_unique<TAssignVarNode>(
                    s.Row, s.Col, FSource, NameExpr(t), Expr(*s.Value));
            if (sym.Host.Kind == THostSymbol::TKind::Property) {
                if (sym.Host.Property->IndexCount > 0)
                    Fail(QStringLiteral("'[' expected after '%1'").arg(t.Name), t);
                return std::make_unique<TAssignHostScalarNode>(
                    s.Row, s.Col, FSource, sym.Host.Property, Expr(*s.Value));
            }
            break;
        // Constants end here, as do routine names other than that of the function being compiled.
        default:
            break;
        }
        Fail(QStringLiteral("Left side cannot be assigned to"), t);
    }
    if (t.Kind == TAstExprKind::Index) {
        const TAstExpr &base = *t.Left;
        if (base.Kind == TAstExprKind::Name) {
            const TSymbol sym = Resolve(base.Name);
            if (sym.Kind == TSymbol::TKind::Member)
                return MemberAssign(s, t, sym);
            if (sym.Kind == TSymbol::TKind::Host && sym.Host.Kind == THostSymbol::TKind::Property) {
                const THostProperty &p = *sym.Host.Property;
                if (p.IndexCount != static_cast<int>(t.Args.size()))
                    Fail(QStringLiteral("Wrong number of indexes for '%1'").arg(p.Name), t);
                return std::make_unique<TAssignHostPropNode>(
                    s.Row, s.Col, FSource, &p, ExprList(t.Args), Expr(*s.Value));
            }
        }
        if (base.Kind == TAstExprKind::Member)
            return std::make_unique<TAssignMemberNode>(s.Row, s.Col, FSource,
                std::make_unique<TMemberNode>(
                    t.Row, t.Col, Expr(*base.Left), base.Name, ExprList(t.Args), true),
                Expr(*s.Value));
        TExprPtr baseNode = Expr(base);
        // The element must live in something that outlasts the statement. F[1] := 2 is refused,
        // since F compiles to a call, whereas A[1][2] := 0 passes because its base is itself an
        // index node.
        if (!dynamic_cast<TLocalNode *>(baseNode.get())
            && !dynamic_cast<TGlobalNode *>(baseNode.get())
            && !dynamic_cast<TRefLocalNode *>(baseNode.get())
            && !dynamic_cast<THostVarNode *>(baseNode.get())
            && !dynamic_cast<TIndexNode *>(baseNode.get()))
            Fail(QStringLiteral("Left side cannot be assigned to"), t);
        return std::make_unique<TAssignIndexNode>(s.Row, s.Col, FSource,
            std::make_unique<TIndexNode>(t.Row, t.Col, std::move(baseNode), ExprList(t.Args)),
            Expr(*s.Value));
    }
    // The one form that uses ValueFor, so a routine name on the right can be attached to an event
    // instead of being called.
    if (t.Kind == TAstExprKind::Member)
        return std::make_unique<TAssignMemberNode>(s.Row, s.Col, FSource,
            std::make_unique<TMemberNode>(
                t.Row, t.Col, Expr(*t.Left), t.Name, std::vector<TExprPtr>(), false),
            ValueFor(t, *s.Value));
    Fail(QStringLiteral("Left side cannot be assigned to"), t);
}

// Compiles an expression used as a statement. The intrinsics are tested first, then direct host
// calls, and the rest goes through Expr with the result wrapped in a statement node.
TStmtPtr TScriptCompiler::TImpl::CallStmt(const TAstStmt &s)
{
    const TAstExpr &e = *s.Value;
    // An intrinsic applies only if nothing else has the name, so a script's own Inc wins. "With"
    // scopes are skipped in the test, since inside one every name would seem to be taken by the
    // object.
    if (e.Kind == TAstExprKind::Call && e.Left->Kind == TAstExprKind::Name
        && Resolve(e.Left->Name, INT_MAX, true).Kind == TSymbol::TKind::None) {
        // Intrinsics that change a variable.
        const QString key = Key(e.Left->Name);
        if (key == QLatin1String("inc") || key == QLatin1String("dec")) {
            if (e.Args.empty() || e.Args.size() > 2)
                Fail(QStringLiteral("Wrong number of parameters for '%1'").arg(e.Left->Name), e);
            // Inc(x) leaves the step null and Inc(x, 5) passes it along. The last flag turns the
            // same node into Dec.
            return std::make_unique<TIncNode>(s.Row, s.Col, FSource, VariableExpr(*e.Args[0]),
                e.Args.size() > 1 ? Expr(*e.Args[1]) : nullptr, key == QLatin1String("dec"));
        }
        if (key == QLatin1String("setlength")) {
            if (e.Args.size() != 2)
                Fail(QStringLiteral("Wrong number of parameters for 'SetLength'"), e);
            return std::make_unique<TSetLengthNode>(
                s.Row, s.Col, FSource, VariableExpr(*e.Args[0]), Expr(*e.Args[1]));
        }
    }
    // Host procedures as statements skip the expression wrapper.
    const TAstExpr *callee = e.Kind == TAstExprKind::Call ? e.Left.get() : &e;
    if (callee->Kind == TAstExprKind::Name) {
        const TSymbol sym = Resolve(callee->Name);
        if (sym.Kind == TSymbol::TKind::Host && sym.Host.Kind == THostSymbol::TKind::Routine) {
            // An empty list to bind to when the procedure is named without parentheses. The lists
            // own their expressions and cannot be copied, so both cases must be references.
            static const std::vector<TAstExprPtr> none;
            const std::vector<TAstExprPtr> &args = e.Kind == TAstExprKind::Call ? e.Args : none;
            const THostRoutine &routine = *sym.Host.Routine;
            const int count = static_cast<int>(args.size());
            // Repeats the limits of HostCall, because this shortcut does not pass through it.
            if (count < routine.MinArgs)
                Fail(QStringLiteral("Not enough actual parameters for '%1'").arg(routine.Name), e);
            if (routine.MaxArgs >= 0 && count > routine.MaxArgs)
                Fail(QStringLiteral("Too many actual parameters for '%1'").arg(routine.Name), e);
            return std::make_unique<THostCallStmtNode>(
                s.Row, s.Col, FSource, &routine, ExprList(args));
        }
    }
    switch (e.Kind) {
    case TAstExprKind::Name:
    case TAstExprKind::Call:
    case TAstExprKind::Member:
    case TAstExprKind::Index:
        return std::make_unique<TExprStmtNode>(s.Row, s.Col, FSource, Expr(e));
    // Literals and operators have no effect as statements, so a line such as 1 + 2; is rejected.
    default:
        Fail(QStringLiteral("Statement expected but expression found"), e);
    }
}

// Compiles the guarded statements and then each "on" handler in source order.
TStmtPtr TScriptCompiler::TImpl::TryExcept(const TAstStmt &s)
{
    std::vector<TStmtPtr> body = StmtList(s.Body);
    std::vector<TTryExceptNode::THandler> handlers;
    for (const TAstHandler &h : s.Handlers) {
        TTryExceptNode::THandler handler;
        handler.Class = ClassOrFail(h.ClassName, h);
        if (!h.VarName.isEmpty()) {
            TSymbol var;
            // The exception object gets a slot of its own, and the slot kind below follows the
            // same test that NewTempSlot uses.
            var.Slot = NewTempSlot();
            var.Kind = FRoutineAst ? TSymbol::TKind::Local : TSymbol::TKind::Global;
            if (FRoutineAst)
                handler.Var = std::make_unique<TLocalNode>(h.Row, h.Col, var.Slot);
            else
                handler.Var = std::make_unique<TGlobalNode>(h.Row, h.Col, var.Slot);
            // The name is visible only while this handler's body is compiled and hides a local or
            // global of the same name. Two handlers may therefore both call their variable E.
            FOverlay.emplace_back(Key(h.VarName), var);
        }
        handler.Body = Stmt(*h.Body);
        if (!h.VarName.isEmpty())
            FOverlay.pop_back();
        handlers.push_back(std::move(handler));
    }
    // ExceptBody serves two purposes, and the flags tell the node which one applies. Without
    // handlers both are false and it is the entire except part; next to handlers, the last flag
    // says whether it has any statements.
    const bool hasOn = !s.Handlers.empty();
    return std::make_unique<TTryExceptNode>(s.Row, s.Col, FSource, std::move(body),
        std::move(handlers), StmtList(s.ExceptBody), hasOn, hasOn && !s.ExceptBody.empty());
}
