#pragma once
// The start program's settings: its INI file (section System: Splash, Loader; one
// section per program) read into the list of programs to start, in order.

#include <QString>
#include <QStringList>

#include <vector>

struct TStarterRec {
    QString Section;
    QString ExeName;
    QString Params;
    QString Path;
    QString ServerName;
    QString Topic;
    int WaitTime = -1;
    int Priority = 0;
    int WaitForInput = 0;
};

struct TStartConfig {
    QString Splash;
    std::vector<TStarterRec> Entries;
};

// Comma text: entries separated by commas or blanks; an entry in double quotes keeps
// its blanks; empty entries are skipped.
QStringList SplitLoaderList(const QString &text);

// The INI file: the first command-line parameter (a name without a folder lies in the
// program folder), else the program's own name with ".ini" in its folder.
QString StartIniFileName(const QString &argument, const QString &programFolder,
                         const QString &programName);

// Reads the INI file; a missing file or an empty Loader gives no entries. A relative
// Path is taken in the start program's folder (not in the folder it was started from).
TStartConfig ReadStartConfig(const QString &iniFile, const QString &programFolder);
