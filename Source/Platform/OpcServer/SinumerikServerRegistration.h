#pragma once
// The server program's command line and its activation file. "/" or "-" with
// REGSERVER writes the per-user activation file (Exec = this program, -Embedding) and
// ends; UNREGSERVER removes it; EMBEDDING or AUTOMATION mean started by activation.
// Other starts write nothing, so a package's file is never shadowed.

#include <QString>
#include <QStringList>

struct TServerCommandLine {
    bool RegServer = false;
    bool UnregServer = false;
    bool Activated = false; // EMBEDDING or AUTOMATION
    bool Headless = false;
    bool Help = false;
    QString IniFile;  // default: the program's file name with ".INI"
    bool IniGiven = false; // --ini named it
    QString MmcFile;  // default: the program's file name with ".MMC"
    QString Error;    // an argument that is not understood

    static TServerCommandLine Parse(const QStringList &arguments, const QString &programPath);
    static QString HelpText();
};

// $XDG_DATA_HOME/dbus-1/services/org.orvano.OvOPCSin.service
QString ServerServiceFilePath();
// The activation file's text for the program at programPath.
QString ServerServiceFileText(const QString &programPath);
bool WriteServerServiceFile(const QString &file, const QString &programPath, QString &error);
bool RemoveServerServiceFile(const QString &file, QString &error);
