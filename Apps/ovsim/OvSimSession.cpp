/*
 * Builds a simulator module on top of the application settings and drives it without a running
 * timer. The constructor opens the settings, picks the machine, starts its tools, fills the
 * post-processor register and creates the module last. Load hands the module a fresh code view and
 * waits for its worker; Tick then advances the clock that the module reads. The destructor takes
 * the parts down in the opposite order, and the settings end last, through FConfig.
 */
#include "OvSimSession.h"

#include "Common/EkInifilesExt.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "Postprocessors/PpValmor.h"
#include "Simulation/OvGlbConfigProxy.h"
#include "Simulation/OvSimCompilerFactories.h"
#include "Simulation/OvSimSubprogramFiles.h"
#include "Simulation/Postprocessors/OvSimPostprocessorClasses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TOvSimSession::TOvSimSession(const TOvSimSettings &Settings)
{
    RegisterCfgMachineFileClasses();
    RegisterPostprocessors();

    if (!Settings.Ini.isEmpty()) {
        const QFileInfo info(Settings.Ini);
        if (!info.isFile())
            throw Exception(QStringLiteral("%1: Datei nicht gefunden").arg(Settings.Ini));
        // The bound of every tool's settings file: a larger file is no settings file.
        CheckSettingsFile(Settings.Ini);
        GlobalConfigInitialize(info.absoluteFilePath());
        // A tool reads the settings; it never writes them back.
        GlbCfgList()->SetWriteProtected(true);
        // Set only once initialising has succeeded. If a later step throws, the session's
        // destructor does not run, but that of the FConfig member does and finalizes the settings.
        FConfig.Active = true;
    } else {
        // Only a missing settings file is tolerated here; any other exception leaves the
        // constructor.
        try {
            GlobalConfigInitialize();
            GlbCfgList()->SetWriteProtected(true);
            FConfig.Active = true;
        } catch (const EIniFileNotFound &) {
            FConfig.Active = false; // no settings: the system's own post-processor
        }
    }

    auto classes = std::make_shared<TSimPostprocessorClasses>();
    if (FConfig.Active) {
        TGlbCfgMachineList &machines = *GlbCfgMachine();
        if (!Settings.Machine.isEmpty()) {
            // The first machine whose name matches, ignoring case, is taken; -1 remains when none
            // does.
            int found = -1;
            for (int i = 0; i < machines.Count() && found < 0; ++i)
                if (machines.Items(i)->Name().compare(Settings.Machine, Qt::CaseInsensitive) == 0)
                    found = i;
            if (found < 0)
                throw Exception(QStringLiteral("%1: no machine description %2")
                                    .arg(GlbCfgList()->FileName(), Settings.Machine));
            machines.SetSelected(found);
        }
        // The palette's tools first: the machine's fitting names them.
        StartMachineTools(&machines);
        TGlobalMachine::TSettings machineSettings;
        machineSettings.Machines = &machines;
        FMachine = std::make_unique<TGlobalMachine>(machineSettings);
        if (!FMachine->LastError().isEmpty())
            throw Exception(FMachine->LastError());
        RegisterSinumerikCompilerFactories(
            FRegister, classes,
            [] {
                const TGlbCfgMachineList *list = GlbCfgMachine();
                return list != nullptr ? list->PPIniFileName() : QString();
            },
            SimConfiguredSubprogramFolders);
        FProxy = std::make_unique<TGlbConfigProxy>(machines, FRegister);
    } else {
        if (!Settings.Machine.isEmpty())
            throw Exception(QStringLiteral("--machine %1: no application settings found").arg(Settings.Machine));
        RegisterSinumerikCompilerFactories(FRegister, classes, [] { return QString(); });
        FRegister.SetPostprocessorCode(TPpValmor::cPostprocessorCode);
    }
    if (!FRegister.SimCompilerFactory())
        throw Exception(QStringLiteral("post-processor %1: no simulator for it").arg(FRegister.PostprocessorText()));

    FModule = std::make_unique<TdmSimulator>(FRegister);
    // The module reads FClock through this session, so its clock moves only by Tick.
    FModule->SetClock([this] { return FClock; });
}

TOvSimSession::~TOvSimSession()
{
    // The module was given the view as a bare pointer, so it is unregistered while both still
    // exist.
    if (FModule && FView)
        FModule->RemoveClient(FView.get());
    FModule.reset();
    FProxy.reset();
    FMachine.reset();
    StopMachineTools();
}

TOvSimSession::TConfigGuard::~TConfigGuard()
{
    if (Active)
        GlobalConfigFinalize();
}

bool TOvSimSession::Load(const QStringList &Program, const QString &FileName)
{
    FModule->SetProgramFileName(FileName);
    // The old view must leave the client list before the assignment below lets go of it.
    if (FView)
        FModule->RemoveClient(FView.get());
    FView = std::make_shared<TOvSimCodeView>(Program);
    FModule->SetEditor(FView.get());
    FModule->AddClient(FView.get());
    FModule->Reload();
    // Called directly instead of waiting for the timer to fire. Ready is asked only after the
    // worker wait and the pending events.
    FModule->ReloadTimerTimer();
    FModule->WaitForWorker();
    QCoreApplication::processEvents();
    return FModule->Ready();
}

void TOvSimSession::Tick(qint64 Ms)
{
    // The clock moves before the handler runs, so three ticks of 20 from 0 show it 20, 40 and 60.
    FClock += Ms;
    FModule->SimTimerTimer();
}
