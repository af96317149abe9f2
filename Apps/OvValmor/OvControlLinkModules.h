#pragma once
// The control link's modules in the main program's loader steps: axis data and machine
// state, the OPC client of the control and the console positions. Their settings come
// from the settings file ".OPC" beside the program; without that file, or with the link
// switched off in it, the modules stay disabled: nothing connects, no bus object is made
// and the program runs as it does without a control.

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The program's settings file: its file name with the extension ".OPC".
QString ControlLinkSettingsFile(const QString &ProgramFile);

// The operator software's settings file ".MMC": the value of "--mmc FILE" (both taken
// out of Arguments, so the file is no document to open), else the program's file name
// with the extension ".MMC".
QString TakeMmcSettingsFile(QStringList &Arguments, const QString &ProgramFile);

// Puts the modules into their steps, read from SettingsFile. Returns whether the link is
// switched on (the job list then sends its programs through the global transfer module).
// The modules open the session bus when first switched on, unless a connection is given.
bool RegisterControlLinkModules(const QString &SettingsFile, std::optional<QDBusConnection> Connection = std::nullopt);

class QAction;

// The log-in to the control (the access-level button of the operator screens) while
// the machine-state module exists; null before and after.
QAction *AccessLevelAction();

// Told whether the control link holds the control's objects (the job list's connected
// flag): once with the state when the OPC client module is made, then at every change.
// With the link switched off nothing is told.
void SetControlLinkConnectedSink(std::function<void(bool Connected)> Sink);

// Told whether the control is ready (server ready and tools in sync; always without a
// link): once when the OPC client module is made, then at every change. While it is not,
// tables may not be switched active; the module itself gates the manual-mode form and
// configuration editing in the global store.
void SetControlLinkReadySink(std::function<void(bool Ready)> Sink);
// Where the operator is told that the link cannot be made (each failure once; the log
// gets every one); the sink answers whether the message reached the screen.
void SetControlLinkErrorSink(std::function<bool(const QString &Message)> Sink);

class TLaserControl;

// Puts the machine builder's edition modules into the edition's module steps in place of
// their stand-ins (after RegisterValmorEdition): the machine module, which lends its
// production objects to the job list and offers the machine's laser pointer to the laser
// control LaserControl answers when it is made (made earlier, freed later), and its OPC
// module, switched by the same settings.
void RegisterValmorEditionModules(const QString &SettingsFile, std::optional<QDBusConnection> Connection = std::nullopt,
                                  std::function<TLaserControl *()> LaserControl = {});
