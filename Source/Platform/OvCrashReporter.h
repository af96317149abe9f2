#pragma once
// The program's crash reporter. A report is a text file: why it was made, when, the
// program and its version, the call stack of that moment and the files that the
// registered handlers attach (the global store attaches its recording of the user's
// actions). The bug-report command makes one of the current moment and shows it;
// a failure that reached the program's event loop gets one through the application
// object, and the program goes on (Common/Gui/EkProgramGuard.h); a fatal signal or an
// exception nobody caught elsewhere writes one before the process ends.
//
// While installed, the reporter is the one the global store reaches through
// CrashReporter(). Only one reporter is installed at a time.

#include "Common/OvCrashReporterIntf.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The name under which an existing report is kept when the next one is written: the
// report's name with the time it was written ("bugreport-20240305-140700.txt", a number
// added when that is taken); empty when there is no report yet.
QString KeptReportName(const QString &ReportFile);

class TCrashReporter : public ICrashReporter
{
public:
    TCrashReporter();
    ~TCrashReporter() override;
    TCrashReporter(const TCrashReporter &) = delete;
    TCrashReporter &operator=(const TCrashReporter &) = delete;

    // The file every report is written to (the program sets "bugreport.txt" in the
    // user's documents folder of the product before it creates its modules).
    void SetReportFile(const QString &FileName);
    const QString &ReportFile() const { return FReportFile; }

    // Shows a written report; by default the desktop opens the file, and without a
    // desktop that does, a message names it.
    std::function<void(const QString &FileName)> ShowReport;

    // ICrashReporter
    void ReportBug() override;
    void RegisterReportHandler(const void *Owner, THandler Handler) override;
    void UnregisterReportHandler(const void *Owner) override;

    // The text of a report made now for Reason; the handlers are asked for their files.
    QString BuildReport(const QString &Reason);
    // Writes BuildReport(Reason) into the report file (written beside and renamed); a
    // report already there is kept under KeptReportName. False without a report file or
    // when it cannot be written.
    bool WriteReport(const QString &Reason);

    // Takes over fatal signals (segmentation fault, bus error, illegal instruction,
    // floating-point trap, abort) and uncaught exceptions, and becomes CrashReporter().
    // Installing a second reporter is an assertion failure.
    void Install();
    // Gives the signals and the termination back as they were.
    void Uninstall();
    bool Installed() const { return FInstalled; }

private:
    struct THandlerEntry {
        const void *Owner;
        THandler Handler;
    };

    void PublishReportFile();

    QString FReportFile;
    std::vector<THandlerEntry> FHandlers;
    bool FInstalled = false;
};
