/*
 * Binds script procedure names to methods of the kernel, so that a running script drives the
 * simulated machine directly. CreateNck supplies the kernel type, HolzHerNck recovers it from the
 * base reference, and RegisterScriptApi wraps each cycle in a lambda that converts the script
 * arguments. The kernel must therefore exist before the procedures are registered.
 */
#include "Simulation/OvHolzHerCompiler.h"

THolzHerCompiler::THolzHerCompiler()
{
    // Virtual calls made from this body reach the overrides below; during base construction they
    // would not.
    Init();
}

THolzHerNck &THolzHerCompiler::HolzHerNck()
{
    auto *nck = dynamic_cast<THolzHerNck *>(&Nck());
    EK_ASSERT_MSG(nck != nullptr, QStringLiteral("THolzHerCompiler: kernel is not a THolzHerNck"));
    return *nck;
}

std::unique_ptr<TSinumerikNck> THolzHerCompiler::CreateNck()
{
    return std::make_unique<THolzHerNck>();
}

void THolzHerCompiler::RegisterScriptApi()
{
    TCustomSinumerikCompiler::RegisterScriptApi();
    TScriptHost &host = Scripter().Host();
    // The lambdas hold this raw pointer, so the kernel must outlive the registered procedures.
    THolzHerNck *nck = &HolzHerNck();
    const auto routine = [&host](const char *Name, int MinArgs, int MaxArgs, std::function<void(const TScriptArgs &)> Body) {
        host.AddProcedure(QLatin1String(Name), MinArgs, MaxArgs, [Body](const TScriptArgs &A) {
            Body(A);
            return TValue();
        });
    };
    // These names are accepted without effect, so that scripts calling them still run.
    for (const char *name : { "M_Absaugung0", "M_Absaugung1", "M_Absaugung2", "M_Absaugung3", "InitVariables",
                              "OV_STARTKONTUR" })
        routine(name, 0, 0, [](const TScriptArgs &) { });
    routine("OV_ENDKONTUR", 1, 1, [](const TScriptArgs &) { });
    routine("OV_INITPROGRAM", 0, 0, [nck](const TScriptArgs &) { nck->OV_INITPROGRAM(); });
    routine("OV_PANEL", 8, 8, [nck](const TScriptArgs &A) {
        nck->OV_PANEL(SimScriptInt(A[0]), SimScriptInt(A[1]), A.Float(2), A.Float(3), A.Float(4), A.Float(5),
                      A.Float(6), A.Float(7));
    });
    routine("OV_SETOFFSET", 5, 5, [nck](const TScriptArgs &A) {
        nck->OV_SETOFFSET(SimScriptInt(A[0]), A.Float(1), A.Float(2), A.Float(3), A.Float(4));
    });
    routine("OV_SETFACE", 1, 1, [nck](const TScriptArgs &A) { nck->OV_SETFACE(SimScriptInt(A[0])); });
    // TNr, DNr, Turn, Speed, XPos, YPos, ZPos, Dummy, SafeZ, CPos, LiftMode, then
    // Pattern, Oem1..Oem4 and TCarr, which may be left out and count 0.
    routine("OV_CHANGETOOL", 11, 17, [nck](const TScriptArgs &A) {
        // With 11 arguments index 11 does not exist and the pattern is 0; from 12 on it is read.
        nck->OV_CHANGETOOL(SimScriptInt(A[0]), SimScriptInt(A[1]), A.Count() > 11 ? SimScriptInt(A[11]) : 0);
    });
    routine("OV_TOOLROT", 2, 2, [nck](const TScriptArgs &A) { nck->OV_TOOLROT(A.Float(0), A.Float(1)); });
    routine("OV_BORING", 14, 14, [nck](const TScriptArgs &A) {
        nck->OV_BORING(A.Float(0), A.Float(1), A.Float(2), A.Float(3), A.Float(4), A.Float(5));
    });
    routine("OV_RESTOREOFFSET", 0, 0, [nck](const TScriptArgs &) { nck->OV_RESTOREOFFSET(); });
    routine("OV_ENDPROGRAM", 3, 3, [nck](const TScriptArgs &A) { nck->OV_ENDPROGRAM(A.Float(0), A.Float(1)); });
}
