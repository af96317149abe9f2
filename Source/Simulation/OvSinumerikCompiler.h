#pragma once
// The compiler of the Sinumerik post-processors: the machine's global user data (GUD)
// and cycle definitions (CYC) come from two script files beside the post-processor.

#include "Simulation/OvCustomSinumerikCompiler.h"

class TSinumerikCompiler : public TCustomSinumerikCompiler
{
public:
    TSinumerikCompiler();

protected:
    // Append the file's lines; a missing file adds nothing.
    void AddCycles(QStringList &Script) override;
    void AddGlobalData(QStringList &Script) override;
};

// The lines of a script definition file (byte-order mark, else Windows-1252); none
// when it does not exist. An unreadable file raises with its name.
QStringList SimDefinitionFileLines(const QString &FileName);
