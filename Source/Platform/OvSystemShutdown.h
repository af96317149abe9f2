#pragma once
// Shutting the machine down (the job list offers it at the end of production). The
// program has no right of its own to power the machine off and asks for none: it asks
// systemd-logind on the system bus, which asks polkit whether this user may.

#include <QDBusMessage>
#include <functional>

// Sends a message and waits for the reply.
using TDBusCall = std::function<QDBusMessage(const QDBusMessage &)>;
// Calls on the system bus.
TDBusCall SystemBusCall();

// org.freedesktop.login1.Manager.CanPowerOff(): "yes", "challenge", "no" or "na".
QDBusMessage CanPowerOffRequest();
// org.freedesktop.login1.Manager.PowerOff(interactive = true): polkit may ask the user
// for a password where its rules want one.
QDBusMessage PowerOffRequest();

// When logind answers that this user may power off ("yes", or "challenge": after a
// password), WindowsExitRequested is set (the main window may then close) and the
// power-off is requested; when logind refuses it, the flag is cleared again. Any other
// answer, or no answer, ends here. True when the request was accepted; otherwise Why
// (when given) says why not, for the operator.
bool ShutdownWindows(const TDBusCall &Call = SystemBusCall(), QString *Why = nullptr);
