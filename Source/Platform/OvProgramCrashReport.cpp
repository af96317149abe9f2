#include "Platform/OvProgramCrashReport.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/Gui/EkProgramGuard.h"

TProgramCrashReport::TProgramCrashReport(const QString &ReportFile)
{
    FReporter.SetReportFile(ReportFile);
    FReporter.Install();
    FFailures = ApplicationFailures();
    if (FFailures)
        FFailures->WriteReport = [this](const QString &Reason) {
            return FReporter.WriteReport(Reason) ? FReporter.ReportFile() : QString();
        };
}

TProgramCrashReport::~TProgramCrashReport()
{
    // The application object may outlive this: its failures no longer reach a reporter
    // that is gone.
    if (FFailures && ApplicationFailures() == FFailures)
        FFailures->WriteReport = nullptr;
    FReporter.Uninstall();
}

QString TProgramCrashReport::StandardReportFile()
{
    return UserDocumentsFile(QStringLiteral("bugreport.txt"));
}
