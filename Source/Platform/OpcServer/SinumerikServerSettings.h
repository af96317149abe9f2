#pragma once
// The server program's settings file (read once at start, never written) and the file
// names derived from it. The settings file defaults to the program's file name with
// ".INI"; every other default (".DAT", ".log", ".err", the trace) is the settings
// file's name with that extension, in its folder, so a program started with another
// settings file keeps all its files beside it.

#include <QString>

struct TServerSettings {
    bool LeaveDdeOpen = false;
    QString SpecialData; // special-item definition file
    QString LogFile;     // protocol log
    bool LogEnabled = false;
    QString ErrorFile;   // error log, always on
    QString TraceFile;   // "DDEMNGR.LOG" in the program folder

    // Reads iniFile; a missing file or key gives the defaults. With a logFolder the
    // logs' defaults lie there instead of beside the settings file.
    static TServerSettings Read(const QString &iniFile, const QString &logFolder = QString());
};

// A name from the settings taken against folder: a bare name or one with a relative
// folder part lies in folder; an absolute name (a drive, a leading "\" or "/") stays.
QString ResolveServerPath(const QString &name, const QString &folder);
