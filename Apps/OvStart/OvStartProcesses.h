#pragma once
// The process services of the start program: running processes by executable file
// name, whether a process still runs, and its priority class.

#include <QString>

#include <vector>

// Process ids of our user's running processes whose executable has this file name, in
// ascending order. An empty name finds nothing. With a bus address only those started on
// that session bus count: the bus is per login session, and a program of the same name
// in another session of the same user never answers on this one.
std::vector<qint64> FindProcesses(const QString &exeName, const QString &busAddress = QString());

// True when the process was started with this session bus address (any process when the
// address is empty).
bool OnSessionBus(qint64 pid, const QString &busAddress);

// True while the process exists and has not ended (a zombie has ended).
bool ProcessRuns(qint64 pid);

// Priority class 1 idle, 2 normal, 3 high, 4 realtime; other values change nothing.
// Realtime is used only where the process may (the capability or a real-time limit),
// otherwise high. Answers a warning text when the class could not be given fully.
QString SetProcessPriority(qint64 pid, int priority);
