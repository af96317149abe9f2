#pragma once
// The crash report of a program, set up the same way in each of them: the report file is
// "bugreport.txt" in the user's documents folder of the product; a fatal signal or an
// exception nobody caught writes it before the process ends, and a failure that reaches
// the event loop writes it while the program goes on (Common/Gui/EkProgramGuard.h).
// One lives for the program's main part, after its application object is made.

#include "Platform/OvCrashReporter.h"

#include <QString>

class TEventLoopFailures;

class TProgramCrashReport
{
public:
    // Installs the reporter for ReportFile and has the application's event-loop failures
    // write it (an application object that is no guarded one writes only on a crash).
    explicit TProgramCrashReport(const QString &ReportFile = StandardReportFile());
    ~TProgramCrashReport();
    TProgramCrashReport(const TProgramCrashReport &) = delete;
    TProgramCrashReport &operator=(const TProgramCrashReport &) = delete;

    TCrashReporter &Reporter() { return FReporter; }

    // "bugreport.txt" in the user's documents folder of the product.
    static QString StandardReportFile();

private:
    TCrashReporter FReporter;
    TEventLoopFailures *FFailures = nullptr;
};
