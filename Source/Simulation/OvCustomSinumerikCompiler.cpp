#include "Simulation/OvCustomSinumerikCompiler.h"

#include "Script/ScriptStdLib.h"
#include "Simulation/OvSimSubprogramFiles.h"

#include <QFileInfo>

#include <cmath>

int SimScriptInt(const TValue &Value)
{
    const std::int64_t v = Value.AsInteger();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EScriptConvertError(Value.Kind(), QStringLiteral("Integer"));
    return int(v);
}

namespace
{

TValue SinumerikAddressValue(const TAddressValue &Value)
{
    return Value ? TValue(double(*Value)) : TValue();
}

// Unassigned (an omitted cycle argument passed on) clears the word.
TAddressValue SinumerikAddressOf(const TValue &Value)
{
    if (Value.IsUnassigned())
        return std::nullopt;
    return Extended(Value.AsFloat());
}

} // namespace

TCustomSinumerikCompiler::~TCustomSinumerikCompiler() = default;

void TCustomSinumerikCompiler::Init()
{
    FNck = CreateNck();
    RegisterScriptApi();
}

std::unique_ptr<TSinumerikNck> TCustomSinumerikCompiler::CreateNck()
{
    return std::make_unique<TSinumerikNck>();
}

bool TCustomSinumerikCompiler::ParseCode(const QStringList &Code)
{
    ClearTerminated();
    QStringList translated;
    QStringList parserErrors;
    try {
        FDINParser.Parse(Code, translated);
        parserErrors = FDINParser.Errors();
    } catch (const std::exception &e) {
        parserErrors = FDINParser.Errors();
        const auto *own = dynamic_cast<const Exception *>(&e);
        parserErrors << (own != nullptr ? own->Message() : QString::fromUtf8(e.what()))
                     << QStringLiteral("Programm nicht simulierbar!");
    }
    if (!parserErrors.isEmpty()) {
        FErrors = parserErrors;
        return false;
    }
    if (Terminated() || FDINParser.Terminated())
        return false;
    if (!LoadSubprograms())
        return false;
    SetScript(BuildScript(Code, translated));
    return true;
}

bool TCustomSinumerikCompiler::LoadSubprograms()
{
    FSubprograms = TSimScriptSource();
    const auto &calls = FDINParser.SubprogramCalls();
    if (calls.empty())
        return true;
    // What the definition files declare: their frame compiled alone. When that fails,
    // the whole script will fail with the engine's message, which is left to tell.
    SetScript(BuildScript({}, {}));
    if (!Scripter().Compile())
        return true;
    TSimSubprogramLoader loader(SubprogramFolders(),
                                [this](const QString &Name) { return Scripter().HasRoutine(Name); });
    const QString program = ProgramFileName();
    if (!loader.Load(calls, program.isEmpty() ? QString() : QFileInfo(program).absolutePath())) {
        FErrors = loader.Errors();
        return false;
    }
    FSubprograms = loader.Procedures();
    return true;
}

TSimScriptSource TCustomSinumerikCompiler::BuildScript(const QStringList &Code, const QStringList &Translated)
{
    static const char *const constNames[] = { "AxX1", "AxY1", "AxZ1", "AxC1", "AxB1",
                                              "AxX2", "AxY2", "AxZ2", "AxC2", "AxB2" };
    TSimScriptSource script;
    QStringList frame;
    frame << QStringLiteral("const");
    for (int i = 0; i < 10; ++i)
        frame << QStringLiteral("  %1 = '%2';").arg(QLatin1String(constNames[i]), AxName(TAxisCategory(i)));
    frame << QStringLiteral("var") << QStringLiteral("  AxChg;");
    script.AddFrame(frame);
    QStringList globalData;
    AddGlobalData(globalData);
    script.AddFile(FileNameGUD(), globalData);
    QStringList cycles;
    AddCycles(cycles);
    script.AddFile(FileNameCYC(), cycles);
    script.Append(FSubprograms);
    frame = QStringList { QStringLiteral("procedure InitAxNames;"), QStringLiteral("begin") };
    QString changeAxes = QStringLiteral("  AxChg := [");
    for (int i = cAxisChg1; i <= cAxisChg4; ++i)
        changeAxes += QStringLiteral("%1'%2'").arg(i == cAxisChg1 ? QStringLiteral(" ") : QStringLiteral(", "),
                                                  AxName(TAxisCategory(i)));
    frame << changeAxes + QLatin1Char(']') << QStringLiteral("end;");
    frame << QStringLiteral("begin") << QStringLiteral("  InitAxNames;") << QStringLiteral("  InitVariables;");
    script.AddFrame(frame);
    script.AddTranslated(QString(), Code, Translated);
    script.AddFrame({ QStringLiteral("end.") });
    return script;
}

void TCustomSinumerikCompiler::Terminate()
{
    TSimCompilerScripted::Terminate();
    FDINParser.Terminate();
}

void TCustomSinumerikCompiler::RegisterScriptApi()
{
    TScriptHost &host = Scripter().Host();
    TSinumerikNck *nck = FNck.get();
    const auto procedure = [&host](const char *Name, std::function<void()> Body) {
        host.AddProcedure(QLatin1String(Name), 0, 0, [Body](const TScriptArgs &) {
            Body();
            return TValue();
        });
    };

    // Strings, numbers and conversions for the cycle and user data files; nothing of
    // the library reaches files, processes or the system.
    RegisterStandardLibrary(host);
    // An omitted argument of a cycle call arrives as Unassigned.
    host.AddConstant(QStringLiteral("Unassigned"), TValue());

    procedure("Execute", [nck] { nck->Execute(); });
    host.AddProcedure(QStringLiteral("Wait"), 1, 1, [nck](const TScriptArgs &A) {
        nck->Wait(SimScriptInt(A[0]));
        return TValue();
    });
    procedure("ToolDyn", [nck] { nck->ToolDyn(); });
    host.AddProcedure(QStringLiteral("ToolRot"), 1, 1, [nck](const TScriptArgs &A) {
        nck->ToolRot(A.Float(0));
        return TValue();
    });
    host.AddProcedure(QStringLiteral("ToolRotKak"), 2, 2, [nck](const TScriptArgs &A) {
        nck->ToolRotKak(A.Float(0), A.Float(1));
        return TValue();
    });
    host.AddProcedure(QStringLiteral("SetOffset"), 4, 4, [nck](const TScriptArgs &A) {
        nck->SetOffset(SimScriptInt(A[0]), A.Float(1), A.Float(2), A.Float(3));
        return TValue();
    });
    host.AddProcedure(QStringLiteral("Msg"), 1, 1, [nck](const TScriptArgs &A) {
        nck->Msg(A.Str(0));
        return TValue();
    });
    procedure("RET", [nck] { nck->Ret(); });
    procedure("TRANS", [nck] { nck->Trans(); });
    procedure("ATRANS", [nck] { nck->TransA(); });
    procedure("ROT", [nck] { nck->Rot(); });
    procedure("AROT", [nck] { nck->RotA(); });
    procedure("SCALE", [nck] { nck->Scale(); });
    procedure("ASCALE", [nck] { nck->ScaleA(); });
    procedure("MIRROR", [nck] { nck->Mirror(); });
    procedure("AMIRROR", [nck] { nck->MirrorA(); });
    for (const char *name : { "CFIN", "SOFT", "BRISK", "CUT2D", "CUT2DF", "CUT3DC", "CUT3DF", "CUT3DFF", "CUT3DFS" })
        procedure(name, [] { });
    procedure("TRAORI", [nck] { nck->TRAORI(); });
    procedure("TRAFOOF", [nck] { nck->TRAFOOF(); });

    const auto valueFunction = [&host](const char *Name, Extended (TSinumerikNck::*Mark)(Extended), TSinumerikNck *Nck) {
        host.AddFunction(QLatin1String(Name), 1, 1, [Nck, Mark](const TScriptArgs &A) {
            return TValue(double((Nck->*Mark)(A.Float(0))));
        });
    };
    valueFunction("IC", &TSinumerikNck::IC, nck);
    valueFunction("AC", &TSinumerikNck::AC, nck);
    valueFunction("DC", &TSinumerikNck::DC, nck);
    valueFunction("ACP", &TSinumerikNck::ACP, nck);
    valueFunction("ACN", &TSinumerikNck::ACN, nck);

    // The control's angle functions, in degrees (the DIN translation calls them).
    const auto degreeFunction = [&host](const char *Name, int Count, double (*Body)(double, double)) {
        host.AddFunction(SimDegreeFunctionPrefix + QLatin1String(Name), Count, Count, [Body, Count, Name](const TScriptArgs &A) {
            const double x = A.Float(0);
            const double y = Count > 1 ? A.Float(1) : 0;
            return TValue(DomainChecked(QLatin1String(Name), Body(x, y), x, y));
        });
    };
    constexpr double toRad = M_PI / 180;
    degreeFunction("SIN", 1, [](double D, double) { return std::sin(D * toRad); });
    degreeFunction("COS", 1, [](double D, double) { return std::cos(D * toRad); });
    degreeFunction("TAN", 1, [](double D, double) { return std::tan(D * toRad); });
    degreeFunction("ASIN", 1, [](double V, double) { return std::asin(V) / toRad; });
    degreeFunction("ACOS", 1, [](double V, double) { return std::acos(V) / toRad; });
    degreeFunction("ATAN2", 2, [](double Y, double X) { return std::atan2(Y, X) / toRad; });

    host.AddIndexedProperty(
        QStringLiteral("WZ"), 1, [nck](const TScriptArgs &I) { return TValue(std::int64_t(nck->WZ(SimScriptInt(I[0])))); },
        [nck](const TScriptArgs &I, const TValue &V) { nck->SetWZ(SimScriptInt(I[0]), SimScriptInt(V)); });
    host.AddIndexedProperty(
        QStringLiteral("AX"), 1, [nck](const TScriptArgs &I) { return TValue(double(nck->GetAx(I.Str(0)))); },
        [nck](const TScriptArgs &I, const TValue &V) { nck->SetAx(I.Str(0), V.AsFloat()); });
    host.AddIndexedProperty(
        QStringLiteral("AXLIMIT_PLUS"), 1, [nck](const TScriptArgs &I) { return TValue(double(nck->AxLimitPlus(I.Str(0)))); },
        [](const TScriptArgs &, const TValue &) { });
    host.AddIndexedProperty(
        QStringLiteral("AXLIMIT_MINUS"), 1, [nck](const TScriptArgs &I) { return TValue(double(nck->AxLimitMinus(I.Str(0)))); },
        [](const TScriptArgs &, const TValue &) { });
    host.AddIndexedProperty(
        QStringLiteral("GEOAX"), 1, [nck](const TScriptArgs &I) { return TValue(nck->GeoAx(SimScriptInt(I[0]))); },
        [nck](const TScriptArgs &I, const TValue &V) { nck->SetGeoAx(SimScriptInt(I[0]), V.AsString()); });
    host.AddIndexedProperty(
        QStringLiteral("R"), 1, [nck](const TScriptArgs &I) { return TValue(double(nck->R(SimScriptInt(I[0])))); },
        [nck](const TScriptArgs &I, const TValue &V) { nck->SetR(SimScriptInt(I[0]), V.AsFloat()); });
    host.AddIndexedProperty(QStringLiteral("POS"), 1, {},
                            [nck](const TScriptArgs &I, const TValue &V) { nck->SetAx(I.Str(0), V.AsFloat()); });

    host.AddProperty(QStringLiteral("G"), {}, [nck](const TValue &V) { nck->SetG(SimScriptInt(V)); });
    host.AddProperty(
        QStringLiteral("D"),
        [nck] {
            const TAddressValue d = nck->Word(aiD);
            return d ? TValue(std::int64_t(std::trunc(*d))) : TValue();
        },
        [nck](const TValue &V) {
            nck->SetWordValue(aiD, V.IsUnassigned() ? TAddressValue() : TAddressValue(SimScriptInt(V)));
        });
    host.AddProperty(
        QStringLiteral("DRILLS"), [nck] { return TValue(std::int64_t(nck->DRILLS())); },
        [nck](const TValue &V) { nck->SetDRILLS(SimScriptInt(V)); });
    host.AddProperty(
        QStringLiteral("PnlEdgeIndex"), [nck] { return TValue(std::int64_t(nck->PnlEdgeIndex)); },
        [nck](const TValue &V) { nck->PnlEdgeIndex = SimScriptInt(V); });
    const auto floatField = [&host](const char *Name, double *Field) {
        host.AddProperty(
            QLatin1String(Name), [Field] { return TValue(*Field); }, [Field](const TValue &V) { *Field = V.AsFloat(); });
    };
    floatField("PnlDimX", &nck->PnlDimX);
    floatField("PnlDimY", &nck->PnlDimY);
    floatField("PnlDimZ", &nck->PnlDimZ);
    floatField("PnlOfsX", &nck->PnlOfsX);
    floatField("PnlOfsY", &nck->PnlOfsY);
    floatField("PnlOfsZ", &nck->PnlOfsZ);
    const auto factorField = [&host](const char *Name, int *Field) {
        host.AddProperty(
            QLatin1String(Name), [Field] { return TValue(double(*Field)); },
            [Field](const TValue &V) { *Field = SimScriptInt(V); });
    };
    factorField("PnlFactorX", &nck->PnlFactorX);
    factorField("PnlFactorY", &nck->PnlFactorY);
    host.AddProperty(
        QStringLiteral("SrcLineNr"), [nck] { return TValue(std::int64_t(nck->SrcLineNr())); },
        [nck](const TValue &V) { nck->SetSrcLineNr(SimScriptInt(V)); });

    static const std::pair<const char *, TAddressIdent> addresses[] = {
        { "X", aiX },   { "Y", aiY },   { "Z", aiZ }, { "A", aiA }, { "B", aiB },     { "C", aiC },   { "CR", aiCR },
        { "AR", aiAR }, { "F", aiF },   { "I", aiI }, { "J", aiJ }, { "K", aiK },     { "RPL", aiRPL }, { "S", aiS },
        { "T", aiT },   { "TURN", aiTurn }, { "U", aiU }, { "V", aiV }, { "W", aiW },
    };
    for (const auto &[name, ident] : addresses) {
        const TAddressIdent id = ident;
        host.AddProperty(
            QLatin1String(name), [nck, id] { return SinumerikAddressValue(nck->Word(id)); },
            [nck, id](const TValue &V) { nck->SetWordValue(id, SinumerikAddressOf(V)); });
    }
    host.AddProperty(
        QStringLiteral("M"), [nck] { return TValue(double(nck->M())); },
        [nck](const TValue &V) { nck->SetM(SimScriptInt(V)); });
    host.AddProperty(
        QStringLiteral("KAKPivot"), [nck] { return TValue(double(nck->KAKPivot())); },
        [nck](const TValue &V) { nck->SetKAKPivot(V.AsFloat()); });
    host.AddProperty(
        QStringLiteral("KAKBAchse"), [nck] { return TValue(double(nck->KakBAchse())); }, [](const TValue &) { });
    host.AddProperty(
        QStringLiteral("KAKCAchse"), [nck] { return TValue(double(nck->KakCAchse())); }, [](const TValue &) { });
}
