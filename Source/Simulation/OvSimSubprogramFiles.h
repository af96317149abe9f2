#pragma once
// Where the simulation finds the subprogram files an NC program calls (Ln is the file
// Ln.spf): beside the calling program first, then in the folders the configuration
// names for NC programs.

#include <QStringList>

// The selected machine description's NC folder, relative names taken below the common
// base folder; empty without settings, machine or folder.
QStringList SimConfiguredSubprogramFolders();

// The regular file Name.spf (the extension in any case) in the first folder of Folders
// that has one; empty when none has. Empty folder names are skipped.
QString SimFindSubprogram(const QString &Name, const QStringList &Folders);

#include "Simulation/OvSimScriptSource.h"
#include "Simulation/OvSinumerikDINParser.h"

#include <functional>

// The script procedures for the subprogram files a program calls: each file is translated
// as the program is, its blocks keep the calling program's line (while their errors name
// the file's own), and its own calls are loaded before it. Names that Declared answers true for (the definition files' own
// procedures) are left to them.
class TSimSubprogramLoader
{
public:
    using TCalls = std::vector<TSinumerikDINParser::TSubprogramCall>;

    TSimSubprogramLoader(QStringList Folders, std::function<bool(const QString &)> Declared);

    // Loads what Calls need, made by the program File (empty for the main program
    // without a file) in Folder. False with Errors when a file is missing, cannot be
    // read, does not translate or calls itself.
    bool Load(const TCalls &Calls, const QString &Folder, const QString &File = QString());
    const TSimScriptSource &Procedures() const { return FProcedures; }
    const QStringList &Errors() const { return FErrors; }

private:
    bool LoadFile(const QString &Name, const QString &Path);
    QString Where(const QString &File, int Line) const;

    QStringList FFolders;
    std::function<bool(const QString &)> FDeclared;
    QStringList FLoaded; // upper-case names whose procedures are made
    QStringList FLoading; // the chain of files being translated
    TSimScriptSource FProcedures;
    QStringList FErrors;
};
