#include "TControlSim.h"

#include "TSimAlarmTopic.h"
#include "TSimDataHandler.h"
#include "TSimMachineModel.h"
#include "TSimNcModel.h"
#include "TSimNcTopic.h"
#include "TSimStoreTopic.h"
#include "TSimTestControl.h"

#include "Platform/Mmc/OvMmcTools.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TDdeService.h"
#include "Platform/Opc/TOpcItemServer.h"

#include "OvItemServerAdaptor.h"
#include "OvTestControlAdaptor.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {
QString SimProgramName() { return QStringLiteral("OvControlSim 1.0"); }

void WriteIfMissing(const QString &path, const QByteArray &content)
{
    if (QFile::exists(path))
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}
} // namespace

TControlSim::TControlSim(const QDBusConnection &connection, TSimOptions options, QObject *parent)
    : QObject(parent), FConnection(connection), FOptions(std::move(options)),
      FStorage(QDir(FOptions.Root).absoluteFilePath(QStringLiteral("DH")))
{
    LoadSimNcDefaults(FStore, FOptions.TableEdges);
    FStore.OnChanged = [this] {
        if (FMachineModel)
            FMachineModel->Check();
        ScheduleRefresh();
    };
    FAlarms.OnChanged = [this] { ScheduleRefresh(); };
}

TControlSim::~TControlSim()
{
    // The names go before the objects behind them, so that no client is handed a control
    // on its way out.
    if (FMachineswitch)
        FConnection.unregisterService(OvDBus::MachineswitchName());
    if (FOwn)
        FConnection.unregisterService(OvDBus::ControlSimName());
    FServices.clear();
    if (FMachineswitch)
        FConnection.unregisterObject(OvDBus::MachineswitchPath());
    if (FOwn)
        FConnection.unregisterObject(OvDBus::ControlSimPath());
}

void TControlSim::PrepareRoot()
{
    const QDir root(FOptions.Root);
    for (const char *folder : {"MMC2", "USER", "OEM", "ADDON", "DH/mb.dir", "DH/n", "DH/m"})
        root.mkpath(QString::fromLatin1(folder));
    WriteIfMissing(root.filePath(QStringLiteral("MMC2/Mmc.ini")),
                   "[GLOBAL]\r\nNcddeServiceName=ncdde\r\n\r\n[MBDDE]\r\nService=mbdde\r\n"
                   "Topic=alarme\r\n");
    WriteIfMissing(root.filePath(QStringLiteral("OvOPCSin.DAT")), SimSpecialItemsFile());
    // The PLC alarm texts of the machine builder, which program messages refer to with
    // "$" and the alarm number.
    WriteIfMissing(root.filePath(QStringLiteral("MMC2/MbDde.ini")),
                   "[Protocol]\r\nFile=alarmprot.txt\r\n\r\n[TextFiles]\r\nPLC=alp_\r\n");
    WriteIfMissing(root.filePath(QStringLiteral("DH/mb.dir/alp_GR.com")),
                   "; PLC alarm texts\r\n"
                   "700000 0 0 \"Not-Halt betaetigt\"\r\n"
                   "700001 0 0 \"Vakuum fehlt\"\r\n"
                   "700002 0 0 \"Tisch belegt\"\r\n"
                   "700003 0 0 \"Absaugung nicht bereit\"\r\n");
}

void TControlSim::ReadServiceNames()
{
    const TMmcFolders folders(QDir(FOptions.Root).absolutePath());
    const TMmcInifile mmc(QStringLiteral("Mmc.ini"), folders);
    FNcService = mmc.ReadString(QStringLiteral("GLOBAL"), QStringLiteral("NcddeServiceName"),
                                QStringLiteral("ncdde"));
    FNcService = mmc.ReadString(QStringLiteral("NCDDE"), QStringLiteral("Service"), FNcService);
    FAlarmService = mmc.ReadString(QStringLiteral("MBDDE"), QStringLiteral("Service"),
                                   QStringLiteral("mbdde"));
    FAlarmTopic = mmc.ReadString(QStringLiteral("MBDDE"), QStringLiteral("Topic"),
                                 QStringLiteral("alarme"));
    const TMmcInifile mbdde(QStringLiteral("MbDde.ini"), folders);
    const QString protocol = mbdde.ReadString(QStringLiteral("Protocol"), QStringLiteral("File"), QString());
    FProtocolFile = protocol.isEmpty() ? QString() : QDir(folders.MMCPath).absoluteFilePath(protocol);
}

void TControlSim::AddService(const QString &service, const QString &topic, IDdeTopicHandler &handler)
{
    auto dde = std::make_unique<TDdeService>(FConnection, *FGuard, service, SimProgramName());
    dde->AddTopic(topic, handler);
    dde->OnCall = [this](const QString &name, const QString &kind, const QString &text) {
        // Only the test hooks read the journal; without them a long-running simulator
        // would keep every call in memory for nothing.
        if (FOptions.TestControl)
            FJournal << name.toLower() + QLatin1Char(' ') + kind + QLatin1Char(' ') + text;
        if (kind == QLatin1String("Poke") || kind == QLatin1String("Execute"))
            ScheduleRefresh();
    };
    FServices.push_back(std::move(dde));
}

bool TControlSim::Start(QString &error)
{
    PrepareRoot();
    ReadServiceNames();
    QHash<QString, int> passwords;
    // The front end's main programs are named by its prefix and the table's letter.
    QString mainProgPrefix = QStringLiteral("OVPRG");
    if (!FOptions.IniFile.isEmpty()) {
        const TMemIniFile ini(FOptions.IniFile);
        for (const QString &line : ini.ReadSectionValues(QStringLiteral("Passwords"))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            bool ok = false;
            const int level = eq > 0 ? line.mid(eq + 1).trimmed().toInt(&ok) : 0;
            if (ok)
                passwords.insert(line.left(eq).trimmed(), level);
        }
        mainProgPrefix = ini.ReadString(QStringLiteral("Machine"), QStringLiteral("MainProgPrefix"), mainProgPrefix)
                             .trimmed()
                             .toUpper();
    }
    if (FOptions.MachineModel)
        FMachineModel = std::make_unique<TSimMachineModel>(FStore, FStorage, static_cast<int>(FOptions.TableEdges.size()),
                                                           mainProgPrefix, FOptions.MachineTiming);

    FGuard = std::make_unique<TCallerGuard>(FConnection);
    auto nc = std::make_unique<TSimNcTopic>(FStore, FFailures, FNcService, passwords, FTools, FJobs,
                                            QDir(FOptions.Root).absolutePath());
    nc->OnReset = [this] { FAlarms.ClearOnReset(); };
    auto alarms = std::make_unique<TSimAlarmTopic>(FAlarms, FFailures, FAlarmService, FProtocolFile);
    FAlarmHandler = alarms.get();
    auto dh = std::make_unique<TSimDataHandler>(FStore, FFailures, QStringLiteral("dhserver"),
                                                FStorage, FJobs);
    AddService(FNcService, QStringLiteral("machineswitch"), *nc);
    AddService(FAlarmService, FAlarmTopic, *alarms);
    AddService(QStringLiteral("DHServer"), QStringLiteral("result"), *dh);
    FHandlers.push_back(std::move(nc));
    FHandlers.push_back(std::move(alarms));
    FHandlers.push_back(std::move(dh));

    // Console positions: any control address of a float array is an item.
    FGroups = std::make_unique<TDBusObjects>(FConnection);
    FMachineswitch = std::make_unique<TOpcItemServer>(*FGuard, *FGroups, OvDBus::MachineswitchPath());
    new TItemServerAdaptor(FMachineswitch.get()); // owned by the server (Qt parent)
    FMachineswitch->SetVendorInfo(QStringLiteral("OvControlSim machine switch"));
    FMachineswitch->SetResolver([this](const QString &id, quint32 &resultError)
                                    -> std::optional<TOpcItemDefinition> {
        const std::optional<TSimAddress> address = ParseSimAddress(id);
        if (!address) {
            resultError = OpcResult::InvalidItemId;
            return std::nullopt;
        }
        if (!FStore.IsFloatVariable(*address)) {
            resultError = OpcResult::UnknownItemId;
            return std::nullopt;
        }
        const TSimAddress at = *address;
        return TOpcItemDefinition{
            id, QStringLiteral("ad"), OpcAccess::Readable | OpcAccess::Writable,
            [this, at] { return QVariant::fromValue(FStore.ReadFloats(at)); },
            [this, at](const QVariant &value) {
                FStore.WriteFloats(at, value.value<QList<double>>());
                return OpcResult::Ok;
            }};
    });
    FMachineswitch->SetQualityProvider([this](const TOpcItemDefinition &item) {
        return FItemQuality.value(item.Id.toLower(), OpcQuality::Good);
    });
    FConnection.registerObject(OvDBus::MachineswitchPath(), FMachineswitch.get(),
                               QDBusConnection::ExportAdaptors);

    FOwn = std::make_unique<TSimTestControl>(*this, *FGuard, SimProgramName());
    FOwn->ExportReady();
    if (FOptions.TestControl)
        new TTestControlAdaptor(FOwn.get()); // owned by the object (Qt parent)
    FConnection.registerObject(OvDBus::ControlSimPath(), FOwn.get(), QDBusConnection::ExportAdaptors);

    // The program's own name is the single-instance guard of the session.
    if (!FConnection.registerService(OvDBus::ControlSimName())) {
        error = QStringLiteral("already running in this session");
        return false;
    }
    for (const auto &service : FServices)
        if (!service->SetOnline(true)) {
            error = QStringLiteral("bus name %1 is taken").arg(service->BusName());
            return false;
        }
    if (!FConnection.registerService(OvDBus::MachineswitchName())) {
        error = QStringLiteral("bus name %1 is taken").arg(OvDBus::MachineswitchName());
        return false;
    }
    return true;
}

bool TControlSim::SetServiceOnline(const QString &service, bool online)
{
    for (const auto &dde : FServices)
        if (dde->Service().compare(service, Qt::CaseInsensitive) == 0)
            return dde->SetOnline(online);
    return false;
}

void TControlSim::SetProtocolDelay(int ms)
{
    if (FAlarmHandler)
        FAlarmHandler->SetProtocolDelay(ms);
}

void TControlSim::SetItemQuality(const QString &itemId, quint16 quality)
{
    FItemQuality.insert(itemId.toLower(), quality);
}

void TControlSim::ScheduleRefresh()
{
    if (FRefreshPending)
        return;
    FRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        FRefreshPending = false;
        for (const auto &service : FServices)
            service->RefreshLinks();
    });
}
