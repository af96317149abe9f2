#pragma once
// The crash reporter as the program's parts need it: a report of the current moment,
// without an exception, shown by the reporter's send assistant, and handlers that attach
// files to every report. Filled by the program's crash handler; without one the report
// command does nothing. Kept apart from the reporter itself, so that a part may reach it
// without linking any window code.

#include "Common/EkClasses.h"

#include <QString>
#include <functional>

class ICrashReporter : public virtual IInterface
{
public:
    // Attach(file, name in the report).
    using TAttach = std::function<void(const QString &FileName, const QString &Name)>;
    using THandler = std::function<void(const TAttach &Attach)>;
    virtual void ReportBug() = 0;
    virtual void RegisterReportHandler(const void *Owner, THandler Handler) = 0;
    virtual void UnregisterReportHandler(const void *Owner) = 0;
};
// The installed reporter, or null.
ICrashReporter *&CrashReporter();
