#pragma once
// The factories of the Sinumerik family's compilers. What they need of NC generation
// comes through ISimMachineClasses: whether the machine register has a post-processor
// class for a code, and whether that class is a Sinumerik 840D one.

#include "Simulation/OvSimulatorReg.h"

#include <functional>

class ISimMachineClasses
{
public:
    virtual ~ISimMachineClasses() = default;
    virtual bool HasMachineClass(int Code) const = 0;
    // True when the class for Code is the Sinumerik 840D base or derives from it.
    virtual bool IsSinumerik840D(int Code) const = 0;
};

// The selected machine description's post-processor INI file (full name), or empty.
using TSimPpIniFileName = std::function<QString()>;
// The folders the configuration names for subprogram files, searched after the calling
// program's own folder.
using TSimSubprogramFolders = std::function<QStringList()>;

class TSinumerikCompilerFactory : public TEkInterfacedObject, public virtual ISimCompilerFactory
{
public:
    TSinumerikCompilerFactory(std::shared_ptr<const ISimMachineClasses> Classes, TSimPpIniFileName PpIniFileName,
                              TSimSubprogramFolders SubprogramFolders = {});

    // A Sinumerik compiler with the definition files the INI names.
    std::unique_ptr<TSimCompilerBase> CreateSimCompiler() override;
    bool HandlesPostprocessor(int Code) override;

private:
    std::shared_ptr<const ISimMachineClasses> FClasses;
    TSimPpIniFileName FPpIniFileName;
    TSimSubprogramFolders FSubprogramFolders;
};

class THolzHerCompilerFactory : public TEkInterfacedObject, public virtual ISimCompilerFactory
{
public:
    explicit THolzHerCompilerFactory(std::shared_ptr<const ISimMachineClasses> Classes,
                                     TSimSubprogramFolders SubprogramFolders = {});

    std::unique_ptr<TSimCompilerBase> CreateSimCompiler() override;
    // Code 15, when the register has a class for it.
    bool HandlesPostprocessor(int Code) override;

private:
    std::shared_ptr<const ISimMachineClasses> FClasses;
    TSimSubprogramFolders FSubprogramFolders;
};

// The definition file of a post-processor INI: section "Simulation", Key ("GUD" or
// "CYC"), by default the INI's own name with Extension (".OvGUD", ".OvCYC"); relative
// names are taken against the INI's folder. Empty without an INI name.
QString SimDefinitionFileName(const QString &PpIniFileName, const QString &Key, const QString &Extension);

// Registers the Holz-Her factory, then the Sinumerik factory (Holz-Her wins code 15).
void RegisterSinumerikCompilerFactories(TSimulatorRegister &Register,
                                        std::shared_ptr<const ISimMachineClasses> Classes,
                                        TSimPpIniFileName PpIniFileName,
                                        TSimSubprogramFolders SubprogramFolders = {});
