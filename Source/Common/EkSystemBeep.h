#pragma once
// The system's default beep. The base library has no sound of its own: a program with a
// user interface installs the handler that sounds it (InstallApplicationBeep); without a
// handler a beep does nothing (command-line tools, tests).

#include <functional>

using TSystemBeepHandler = std::function<void()>;

// Installs the handler (an empty one removes it); answers the one installed before.
TSystemBeepHandler SetSystemBeepHandler(TSystemBeepHandler Handler);
// Sounds the beep through the installed handler; may be called from any thread.
void SystemBeep();
