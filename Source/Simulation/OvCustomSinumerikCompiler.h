#pragma once
// The compilers of the Sinumerik family: the NC program is translated line for line by
// the DIN parser, framed as a script with the machine's axis names, global user data
// and cycle definitions, and run against the simulated Sinumerik kernel through a
// fixed set of procedures, functions and properties.

#include "Simulation/OvSimCompilerScripted.h"
#include "Simulation/OvSinumerikDINParser.h"
#include "Simulation/OvSinumerikNck.h"

class TCustomSinumerikCompiler : public TSimCompilerScripted
{
public:
    ~TCustomSinumerikCompiler() override;

    ISimNck *GetSimNck() override { return FNck.get(); }
    // Translates Code and sets the framed script as the engine's source.
    bool ParseCode(const QStringList &Code) override;
    void Terminate() override;
    QStringList Deviations() override { return FNck->Deviations(); }

    TSinumerikDINParser &DINParser() { return FDINParser; }
    TSinumerikNck &Nck() { return *FNck; }
    const QString &FileNameCYC() const { return FFileNameCYC; }
    void SetFileNameCYC(const QString &Value) { FFileNameCYC = Value; }
    const QString &FileNameGUD() const { return FFileNameGUD; }
    void SetFileNameGUD(const QString &Value) { FFileNameGUD = Value; }

    // The whole script for Translated, the translation of the NC lines Code (the frame
    // around them, with the definition files and the procedures of the subprogram files
    // the last ParseCode loaded).
    TSimScriptSource BuildScript(const QStringList &Code, const QStringList &Translated);

protected:
    // A descendant calls Init at the end of its constructor, so that its own kernel
    // and API are the ones created.
    TCustomSinumerikCompiler() = default;
    void Init();

    virtual std::unique_ptr<TSinumerikNck> CreateNck();
    // The lines of the cycle and global data files, each file's first line first.
    virtual void AddCycles(QStringList &) { }
    virtual void AddGlobalData(QStringList &) { }
    virtual void RegisterScriptApi();

private:
    // The procedures of the subprograms the program calls that the definition files do
    // not declare; false with Errors when one cannot be loaded.
    bool LoadSubprograms();

    TSinumerikDINParser FDINParser;
    TSimScriptSource FSubprograms;
    QString FFileNameCYC;
    QString FFileNameGUD;
    std::unique_ptr<TSinumerikNck> FNck;
};

// A script value as an integer argument of the kernel; outside the int range a
// conversion error of the script run.
int SimScriptInt(const TValue &Value);
