// A script (UTF-8 text, as script files are read) compiled and run with the standard
// routines, the Exception class and a WriteLn that writes nowhere. A statement limit
// and a call depth limit keep legitimately long scripts from reading as hangs.

#include "FuzzSupport.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptStdLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    RunRefusingQuietly([&] {
        TScriptEngine engine;
        TScriptHost &host = engine.Host();
        RegisterStandardLibrary(host);
        RegisterExceptionClass(host);
        host.AddProcedure(QStringLiteral("WriteLn"), 0, -1, [](const TScriptArgs &args) {
            for (int i = 0; i < args.Count(); ++i)
                args[i].ToText();
            return TValue();
        });
        // A unit named in "uses" is the script itself, so that unit handling is reached
        // without reading files.
        const QString text = QString::fromUtf8(FuzzBytes(Data, Size));
        engine.SetUnitSource([&text](const QString &, QString &unitText) {
            unitText = text;
            return true;
        });
        engine.SetStatementLimit(20'000);
        engine.SetMaxCallDepth(64);
        engine.SetSource(text);
        if (engine.Execute())
            engine.CallRoutine(QStringLiteral("Main"));
    });
    return 0;
}
