#pragma once
// Where the simulation finds the subprogram files an NC program calls (Ln is the file
// Ln.spf): beside the calling program first, then in the folders the configuration
// names for NC programs.

#include <QHash>
#include <QSet>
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
    // The subprogram levels below the main program the control runs (16 program levels):
    // a deeper chain of calls is refused as the control refuses it, before its files are
    // read.
    static constexpr int MaxSubprogramLevels = 15;

    using TCalls = std::vector<TSinumerikDINParser::TSubprogramCall>;

    TSimSubprogramLoader(QStringList Folders, std::function<bool(const QString &)> Declared);

    // Loads what Calls need, made by the program File (empty for the main program
    // without a file) in Folder. False with Errors when a file is missing, cannot be
    // read, does not translate, calls itself or its calls nest deeper than
    // MaxSubprogramLevels.
    bool Load(const TCalls &Calls, const QString &Folder, const QString &File = QString());
    const TSimScriptSource &Procedures() const { return FProcedures; }
    const QStringList &Errors() const { return FErrors; }

private:
    // Load for the calls of the file at level FLoading.size(); Height is the most levels
    // its calls nest below it.
    bool LoadCalls(const TCalls &Calls, const QString &Folder, const QString &File, int &Height);
    bool LoadFile(const QString &Name, const QString &Path);
    QString Where(const QString &File, int Line) const;

    QStringList FFolders;
    std::function<bool(const QString &)> FDeclared;
    // Upper-case names whose procedures are made, with the levels each one's calls take
    // (1 for a subprogram that calls none).
    QHash<QString, int> FLoaded;
    QStringList FLoading; // the chain of files being translated
    QSet<QString> FLoadingNames;
    TSimScriptSource FProcedures;
    QStringList FErrors;
};
