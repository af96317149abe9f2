#pragma once
// The frame of every command-line tool's main function: an exception that escapes the
// tool (the system's own, or std::bad_alloc when the memory runs out) is written as
// "TOOL: message" to standard error and ends the tool with exit code 1, instead of
// ending it as an uncaught exception (abort, no message of the tool's own).

using TToolMain = int (*)(int argc, char *argv[]);

int RunToolMain(const char *Tool, int argc, char *argv[], TToolMain Main);
