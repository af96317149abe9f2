#include "Common/OvCrashReporterIntf.h"

ICrashReporter *&CrashReporter()
{
    static ICrashReporter *reporter = nullptr;
    return reporter;
}
