#pragma once
// The readers a restore tries on the files of an archive before it replaces anything.
// Every kind of configuration file the running program reads again after a restore
// (the settings, the tool and editor palettes, the machines and their fittings, the
// suction cups, the material list) is read as the program will read it, so that an
// archive holding a file that does not read is refused, naming the file and the
// reason, instead of being restored and then failing where nobody sees it.

#include <QStringList>
#include <functional>
#include <vector>

// Reads FileName as the program does; raises an Exception whose message is the reason
// when it does not read. Nothing the program holds may change.
using TRestoreFileReader = std::function<void(const QString &FileName)>;

class TRestoreReaders
{
public:
    // Reader takes the files whose names end in one of Suffixes (".OvTLS"; case is not
    // regarded, as the system's stored names do not).
    void Add(const QStringList &Suffixes, TRestoreFileReader Reader);
    // Why File, restored as Entry, does not read: Entry and the reason; empty when it
    // reads or when no reader takes its kind. A message that names File names Entry.
    QString Check(const QString &Entry, const QString &File) const;
    bool Takes(const QString &Entry) const;

private:
    struct TKind {
        QStringList Suffixes;
        TRestoreFileReader Reader;
    };
    std::vector<TKind> FKinds;
};

// Adds the reader of the settings files named FileNames (the program's own and the
// default "Orvano.ini"): sections and entries only, as the settings are read.
void AddSettingsRestoreReader(TRestoreReaders &Readers, const QStringList &FileNames);
// The readers every program has: the INI files (the program's settings files as its
// settings), the palettes (tool palettes ".OvTLS", editor palettes ".plt") and the
// material list (".csv").
TRestoreReaders StandardRestoreReaders();
// The program's readers: the standard ones, and those the modules add for their kinds
// (machines, suction cups) while the program starts.
TRestoreReaders &RestoreReaders();
