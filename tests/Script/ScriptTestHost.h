#pragma once
// A test engine with the standard routines, Exception and a WriteLn that collects
// its lines.

#include "Script/ScriptEngine.h"
#include "Script/ScriptStdLib.h"

#include <QStringList>

class TScriptTestEngine : public TScriptEngine
{
public:
    TScriptTestEngine()
    {
        RegisterStandardLibrary(Host());
        RegisterExceptionClass(Host());
        Host().AddProcedure(QStringLiteral("WriteLn"), 0, -1, [this](const TScriptArgs &args) {
            QString line;
            for (int i = 0; i < args.Count(); ++i)
                line += args[i].ToText();
            Output.append(line);
            return TValue();
        });
    }

    // Runs the script; the output lines joined by "|", or "ERROR r:c message".
    QString Run(const QString &source)
    {
        Output.clear();
        SetSource(source);
        if (!Execute())
            return QStringLiteral("ERROR %1:%2 %3")
                .arg(LastError().Row)
                .arg(LastError().Col)
                .arg(LastError().Message);
        return Output.join(QLatin1Char('|'));
    }

    QStringList Output;
};
