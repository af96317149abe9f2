#pragma once
// Connects the system beep of the base library (SystemBeep) to the application's beep.

#include <functional>

// A beep handler that runs Sound on the application's main thread: directly when called
// there, else queued to it (macros may run on generation workers).
std::function<void()> MainThreadBeep(std::function<void()> Sound);
// Installs MainThreadBeep(QApplication::beep) as the system beep; the programs with a
// user interface call it at start-up.
void InstallApplicationBeep();
