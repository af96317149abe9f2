/*
 * Creates the simulator compilers of the Sinumerik family and decides which post-processor codes
 * each factory accepts. Registration hands both factories the same machine class lookup and
 * subprogram folder source. The INI name and the folders are functions called at each creation, so
 * a new compiler takes the configuration as it is then. The Sinumerik compiler also gets two
 * definition file names derived from the INI.
 */
#include "Simulation/OvSimCompilerFactories.h"

#include "Common/EkInifilesExt.h"
#include "Simulation/OvHolzHerCompiler.h"
#include "Simulation/OvSinumerikCompiler.h"

#include <QDir>
#include <QFileInfo>

QString SimDefinitionFileName(const QString &PpIniFileName, const QString &Key, const QString &Extension)
{
    if (PpIniFileName.isEmpty())
        return {};
    const QFileInfo ini(PpIniFileName);
    // For /m/Mill.v2.ini and .OvGUD this is Mill.v2.OvGUD, as only the last suffix is cut, and the
    // result is /m/Mill.v2.OvGUD. An INI that does not exist still yields that name.
    const QString fallback = ini.completeBaseName() + Extension;
    QString name = fallback;
    if (ini.exists()) {
        TMemIniFile file(PpIniFileName);
        name = file.ReadString(QStringLiteral("Simulation"), Key, fallback);
    }
    if (QDir::isRelativePath(name))
        name = QDir(ini.absolutePath()).filePath(name);
    return QDir::cleanPath(name);
}

TSinumerikCompilerFactory::TSinumerikCompilerFactory(std::shared_ptr<const ISimMachineClasses> Classes,
                                                     TSimPpIniFileName PpIniFileName,
                                                     TSimSubprogramFolders SubprogramFolders)
    : FClasses(std::move(Classes))
    , FPpIniFileName(std::move(PpIniFileName))
    , FSubprogramFolders(std::move(SubprogramFolders))
{
}

std::unique_ptr<TSimCompilerBase> TSinumerikCompilerFactory::CreateSimCompiler()
{
    auto compiler = std::make_unique<TSinumerikCompiler>();
    // Without an INI source both definition file names come out empty.
    const QString ini = FPpIniFileName ? FPpIniFileName() : QString();
    compiler->SetFileNameGUD(SimDefinitionFileName(ini, QStringLiteral("GUD"), QStringLiteral(".OvGUD")));
    compiler->SetFileNameCYC(SimDefinitionFileName(ini, QStringLiteral("CYC"), QStringLiteral(".OvCYC")));
    if (FSubprogramFolders)
        compiler->SetSubprogramFolders(FSubprogramFolders());
    return compiler;
}

bool TSinumerikCompilerFactory::HandlesPostprocessor(int Code)
{
    // The order matters: the && keeps IsSinumerik840D from being asked about a code that has no
    // class.
    return FClasses->HasMachineClass(Code) && FClasses->IsSinumerik840D(Code);
}

THolzHerCompilerFactory::THolzHerCompilerFactory(std::shared_ptr<const ISimMachineClasses> Classes,
                                                 TSimSubprogramFolders SubprogramFolders)
    : FClasses(std::move(Classes))
    , FSubprogramFolders(std::move(SubprogramFolders))
{
}

std::unique_ptr<TSimCompilerBase> THolzHerCompilerFactory::CreateSimCompiler()
{
    auto compiler = std::make_unique<THolzHerCompiler>();
    if (FSubprogramFolders)
        compiler->SetSubprogramFolders(FSubprogramFolders());
    return compiler;
}

bool THolzHerCompilerFactory::HandlesPostprocessor(int Code)
{
    return Code == 15 && FClasses->HasMachineClass(Code);
}

void RegisterSinumerikCompilerFactories(TSimulatorRegister &Register,
                                        std::shared_ptr<const ISimMachineClasses> Classes,
                                        TSimPpIniFileName PpIniFileName, TSimSubprogramFolders SubprogramFolders)
{
    // Classes and SubprogramFolders are copied here because the next registration still needs
    // them; there the folders can be moved, as that is their last use.
    Register.RegisterFactory(std::make_shared<THolzHerCompilerFactory>(Classes, SubprogramFolders));
    Register.RegisterFactory(
        std::make_shared<TSinumerikCompilerFactory>(Classes, std::move(PpIniFileName), std::move(SubprogramFolders)));
}
