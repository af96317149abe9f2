#pragma once
// The road of a job as scripts/run-dev sets it up: the bus's activation leads to the
// build's share folder (the simulated control and the OPC server start on demand) and the
// build's .MMC file names the control's folders, which the main program is handed.
// Outside run-dev (no activatable server on the bus) a test of this kind is skipped.

#include "LinkRoadEnvTest.h"
#include "MachineConfig/Types/OvToolLoader.h"
#include "Platform/Mmc/OvMmcTools.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Postprocessors/PpValmor.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileInfo>

class RunDevRoadEnvTest : public LinkRoadEnvTest
{
protected:
    void SetUp() override
    {
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        const QDBusReply<QStringList> activatable =
            bus ? bus->call(QStringLiteral("ListActivatableNames")) : QDBusReply<QStringList>();
        const bool runDev = qEnvironmentVariable("XDG_DATA_DIRS").startsWith(QStringLiteral(OV_BUILD_SHARE_DIR));
        if (!runDev || !activatable.isValid() || !activatable.value().contains(OvDBus::OpcServerName())
            || !activatable.value().contains(OvDBus::ControlSimName()) || !QFileInfo::exists(FMmc))
            GTEST_SKIP() << "not run under scripts/run-dev";
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        InstallToolLoaderFactory();
        RegisterPostprocessors();
        FOldFolders = MmcFolders();
        SetMmcFolders(ReadMmcFolders(FMmc));
    }
    void TearDown() override
    {
        if (!IsSkipped())
            SetMmcFolders(FOldFolders);
        JoblistEnvTest::TearDown();
    }

    const QString FMmc = QStringLiteral(OV_BUILD_SHARE_DIR "/OvOPCSin.MMC");

private:
    TMmcFolders FOldFolders;
};
