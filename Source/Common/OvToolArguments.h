#pragma once
// The command line of a tool as names Qt can open. An argument whose bytes are no text
// of the system's encoding (a "Türe.mpr" written in Latin-1 on a UTF-8 system) cannot
// be held by a QString; when it names an existing file, the file is reached through a
// link, named as those bytes read in Latin-1, in a private folder that lives as long as
// this object.

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TToolArguments
{
public:
    // Argc and Argv as the application left them (its own options taken out).
    TToolArguments(int Argc, char **Argv);
    // Without the program's name.
    const QStringList &List() const { return FList; }

private:
    QString Reachable(const QByteArray &Raw);

    std::unique_ptr<QTemporaryDir> FLinks;
    QStringList FList;
};
