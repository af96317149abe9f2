#pragma once
// The bare Qt window the start benchmark measures beside the main program: this
// benchmark program started again with one argument.

// Whether the arguments ask for the bare window.
bool IsBareWindowStart(int argc, char **argv);
// Shows the bare window and takes its name on the session bus; runs until ended.
int RunBareWindow(int argc, char **argv);
