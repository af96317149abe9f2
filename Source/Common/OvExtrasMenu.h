#pragma once
// The extras menu: entries read from "EXTRAS.MNU" in the configuration folder, each a
// caption and a command (a program, a blank, then its parameters). A command runs the
// program directly with its parameters as an argument list, never through a shell, and
// only when the menu file and its folder belong to the user or to the administrator:
// a file that anybody else could have written does not choose what this user runs.

#include <QString>
#include <QStringList>
#include <vector>

class TCustomIniFile;

struct TExtrasEntry {
    QString Caption;
    QString Command;
    int Tag; // index of the command + 1
};

struct TExtrasMenu {
    QString Caption = QStringLiteral("Extras");
    std::vector<TExtrasEntry> Entries;
};

// Reads the section of the language (when its Count is above 0), else "Items".
TExtrasMenu ReadExtrasMenu(const TCustomIniFile &Ini, const QString &Language);
// Reads the file; a missing or refused file gives an empty menu. Refused (when given)
// tells why a file that exists was not used.
TExtrasMenu LoadExtrasMenu(
    const QString &FileName, const QString &Language, QString *Refused = nullptr);

// Whether a file and its folder belong to this user or to root.
bool IsTrustedFile(const QString &FileName);

// A command split into the program and its arguments (the parameter text split as a
// command line is split, quotes kept together). An empty program gives an empty result.
struct TExtrasCommand {
    QString Program;
    QStringList Arguments;
    QString WorkingDirectory; // the program's folder
};
TExtrasCommand ParseExtrasCommand(const QString &Command);

// Starts the command detached; false when it is empty or cannot be started.
bool RunExtrasCommand(const QString &Command);
