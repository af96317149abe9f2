#pragma once
// The folder of the shared outside test files (public sample drawings and the like).
// Built beside the source tree by default; the environment variable
// OV_SHARED_TESTDATA_DIR names it for a build whose tree has none beside it (a second
// working tree).

#include <QString>
#include <QtGlobal>

inline QString SharedTestDataDir()
{
    return qEnvironmentVariable("OV_SHARED_TESTDATA_DIR", QStringLiteral(OV_SHARED_TESTDATA_DIR));
}
