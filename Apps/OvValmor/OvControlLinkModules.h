#pragma once
// The control link's modules in the main program's loader steps: axis data and machine
// state, the OPC client of the control and the console positions. Their settings come
// from the settings file ".OPC" beside the program; without that file, or with the link
// switched off in it, the modules stay disabled: nothing connects, no bus object is made
// and the program runs as it does without a control.

#include <QDBusConnection>
#include <QString>

#include <optional>

// The program's settings file: its file name with the extension ".OPC".
QString ControlLinkSettingsFile(const QString &ProgramFile);

// Puts the modules into their steps, read from SettingsFile. Returns whether the link is
// switched on (the job list then sends its programs through the global transfer module).
// The modules open the session bus when first switched on, unless a connection is given.
bool RegisterControlLinkModules(const QString &SettingsFile, std::optional<QDBusConnection> Connection = std::nullopt);
