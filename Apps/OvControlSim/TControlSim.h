#pragma once
// The simulated control: its root folder, its variable store, the DDE services of the
// operator software (NC, alarm, data handler) with their topics, the machine-switch
// item server, its own Ready object and, on request, the test hooks.

#include "TSimFailures.h"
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
class TSimTestControl;

struct TSimOptions {
    QString Root;         // the operator software's root folder
    QString IniFile;      // the simulator's own settings (passwords); may be missing
    bool TestControl = false;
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
    bool SetServiceOnline(const QString &service, bool online);
    void SetItemQuality(const QString &itemId, quint16 quality);
    const QStringList &Journal() const { return FJournal; }
    void ClearJournal() { FJournal.clear(); }

    // The DDE service names read from the root's "Mmc.ini".
    const QString &NcService() const { return FNcService; }
    const QString &AlarmService() const { return FAlarmService; }
    const QString &AlarmTopic() const { return FAlarmTopic; }

private:
    void PrepareRoot();
    void ReadServiceNames();
    void ScheduleRefresh();
    void AddService(const QString &service, const QString &topic, IDdeTopicHandler &handler);

    QDBusConnection FConnection;
    TSimOptions FOptions;
    TSimVariableStore FStore;
    TSimFailures FFailures;
    QStringList FJournal;
    QHash<QString, quint16> FItemQuality; // lower-cased item id
    QString FNcService;
    QString FAlarmService;
    QString FAlarmTopic;
    bool FRefreshPending = false;

    std::unique_ptr<TCallerGuard> FGuard;
    std::vector<std::unique_ptr<IDdeTopicHandler>> FHandlers;
    std::vector<std::unique_ptr<TDdeService>> FServices;
    std::unique_ptr<TDBusObjects> FGroups;
    std::unique_ptr<TOpcItemServer> FMachineswitch;
    std::unique_ptr<TSimTestControl> FOwn;
};
