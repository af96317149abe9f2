#pragma once
// The simulated control: its root folder, its variable store, the DDE services of the
// operator software (NC, alarm, data handler) with their topics, the machine-switch
// item server, its own Ready object and, on request, the test hooks.

#include "TSimAlarms.h"
#include "TSimDhStorage.h"
#include "TSimFailures.h"
#include "TSimJobs.h"
#include "TSimMachineModel.h"
#include "TSimNcModel.h"
#include "TSimTools.h"
#include "TSimVariableStore.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class IDdeTopicHandler;
class TCallerGuard;
class TDBusObjects;
class TDdeService;
class TOpcItemServer;
class TSimAlarmTopic;
class TSimTestControl;

struct TSimOptions {
    QString Root;         // the operator software's root folder
    QString IniFile;      // the simulator's own settings (passwords, machine); may be missing
    bool TestControl = false;
    // The machine's PLC program stands in; tests that set the PLC's words themselves
    // switch it off.
    bool MachineModel = true;
    TSimMachineTiming MachineTiming;
    // The tables of the machine's own configuration (zero points of each table), as its
    // user data present them; a machine description given to the program replaces them.
    QList<int> TableEdges = SimDefaultTableEdges();
};

class TControlSim : public QObject
{
    Q_OBJECT
public:
    TControlSim(const QDBusConnection &connection, TSimOptions options, QObject *parent = nullptr);
    ~TControlSim() override;

    // Creates the missing parts of the root, exports the objects and takes the bus
    // names. False with error when a name is taken ("already running in this session").
    bool Start(QString &error);

    TSimVariableStore &Store() { return FStore; }
    TSimFailures &Failures() { return FFailures; }
    TSimAlarms &Alarms() { return FAlarms; }
    TSimJobs &Jobs() { return FJobs; }
    const TSimDhStorage &Storage() const { return FStorage; }
    // Zero writes the alarm protocol file at once.
    void SetProtocolDelay(int ms);
    bool SetServiceOnline(const QString &service, bool online);
    void SetItemQuality(const QString &itemId, quint16 quality);
    const QStringList &Journal() const { return FJournal; }
    void ClearJournal() { FJournal.clear(); }

    // The DDE service names read from the root's "Mmc.ini".
    const QString &NcService() const { return FNcService; }
    const QString &AlarmService() const { return FAlarmService; }
    const QString &AlarmTopic() const { return FAlarmTopic; }
    // The alarm protocol file of "MbDde.ini" (relative names against MMC2); empty when
    // none is configured.
    const QString &ProtocolFile() const { return FProtocolFile; }

private:
    void PrepareRoot();
    void ReadServiceNames();
    void ScheduleRefresh();
    void AddService(const QString &service, const QString &topic, IDdeTopicHandler &handler);

    QDBusConnection FConnection;
    TSimOptions FOptions;
    TSimVariableStore FStore;
    TSimFailures FFailures;
    TSimAlarms FAlarms;
    TSimJobs FJobs{FStore};
    TSimDhStorage FStorage;
    TSimTools FTools{FStore};
    QStringList FJournal;
    QHash<QString, quint16> FItemQuality; // lower-cased item id
    QString FNcService;
    QString FAlarmService;
    QString FAlarmTopic;
    QString FProtocolFile;
    TSimAlarmTopic *FAlarmHandler = nullptr; // one of FHandlers
    bool FRefreshPending = false;

    std::unique_ptr<TCallerGuard> FGuard;
    std::vector<std::unique_ptr<IDdeTopicHandler>> FHandlers;
    std::vector<std::unique_ptr<TDdeService>> FServices;
    std::unique_ptr<TDBusObjects> FGroups;
    std::unique_ptr<TOpcItemServer> FMachineswitch;
    std::unique_ptr<TSimTestControl> FOwn;
    std::unique_ptr<TSimMachineModel> FMachineModel;
};
