#pragma once
// The server program's central service, without its window: the five conversations
// with the operator software, IDataServer for the data and automation objects, the
// routing of answers by id, connecting and disconnecting the data objects, the periodic
// pass (tool list, tool synchronisation, pending writes), the alarm protocol, the
// transfer handles, the logs and the variable-definition file worker. Main thread only;
// the worker reaches it through queued calls.

#include "Platform/OpcServer/SinumerikHandleTable.h"
#include "Platform/OpcServer/SinumerikNskWorker.h"
#include "Platform/OpcServer/SinumerikServerLog.h"
#include "Platform/OpcServer/SinumerikServerSettings.h"
#include "Platform/OpcServer/SinumerikServerTypes.h"
#include "Platform/OpcServer/SinumerikToolSync.h"
#include "Platform/OpcServer/SinumerikToolTypes.h"

#include "Platform/Opc/TDdeManager.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class TAlarmData;
class TNckData;
class QDBusServiceWatcher;
class TPlcData;
class TSpecialData;

class TSinumerikServerCore : public QObject, public IDataServer
{
    Q_OBJECT
public:
    static constexpr int QueueDepth = 500;
    static constexpr int FirstIntervalMs = 20;
    static constexpr int ReadyIntervalMs = 200;
    static constexpr int ReopenIntervalMs = 2000;
    // The tool synchronisation works in slices of about this length and lets the event
    // loop serve client calls between them. Every call of a client can wait for a whole
    // slice, and a client writes one edge in about ten calls, so the default is one edge
    // per slice (0): an edge costs a few calls to the control, an event-loop turn next to
    // them costs nothing.
    static constexpr int ToolSyncSliceMs = 0;
    // A client writing tools comes first: while its calls follow each other (less than
    // ToolClientPauseMs apart) the pass waits, at most ToolPassMaxWaitMs between two
    // slices, so a client's edge is not held up by one slice per call.
    static constexpr int ToolClientPauseMs = 2;
    static constexpr int ToolPassMaxWaitMs = 50;

    struct TOptions {
        QString IniFile;  // the settings file
        // Where the logs go by default (error log, protocol log, trace); empty: beside
        // the settings file.
        QString LogFolder;
        QString MmcFile;  // the operator software's folders
        int DdeTimeoutMs = TDdeManager::DefaultTimeoutMs;
        QString DdeBusAddress; // the operator software's bus; empty: the session bus
        int NskPollMs = TNskWorker::PollMs;
        int ReopenMs = ReopenIntervalMs; // the retry while a service is missing
        int ToolSliceMs = ToolSyncSliceMs; // 0: one edge per slice
    };

    TSinumerikServerCore(const QDBusConnection &connection, const TOptions &options, QObject *parent = nullptr);
    ~TSinumerikServerCore() override;

    // Opens the conversations and connects (or first makes the variable-definition files).
    void Start();
    // Ends the run: "FormDestroy", not ready, logs flushed, data objects disconnected.
    void Shutdown();

    // The window's actions.
    void ActConnect();
    void ActDisconnect();
    void ActCreateNsk();
    void ActNckReset(); // after the user confirmed

    bool Connected() const { return FConnected; }
    bool ServerReady() const { return FServerReady; }
    bool ToolsInSync() const { return FToolsInSync; }
    // A client called a tool object (the tool pass gives way to it for a moment).
    void NoteToolClientCall() { FToolClientCall.start(); }
    bool SyncPending() const { return FSyncPending; }
    // A tool synchronisation pass is under way (between two of its slices).
    bool ToolPassRunning() const { return FToolPass != nullptr; }
    int NckState() const { return FNckState; }
    const QString &LangPrefix() const { return FLangPrefix; }
    int TransferState() const;
    // 0 not connected, 1 connected not ready, 2 ready and in sync, 3 ready not in sync.
    int TrayPicture() const { return FTrayPicture; }
    const QString &LastCommand() const { return FLastCommand; }
    const TServerSettings &Settings() const { return FSettings; }
    bool NskRunning() const { return FNsk.Running(); }

    TSinumerikDataList &DataList() { return FDataList; }
    TNckData &Nck() { return *FNck; }
    TAlarmData &Alarm() { return *FAlarm; }
    TSpecialData &Special() { return *FSpecial; }
    TPlcData &Plc() { return *FPlc; }
    TToolCatalogue &Catalogue() { return FCatalogue; }
    THandleTable &Handles() { return FHandles; }

    void FlushLogs();

    // IDataServer
    bool ReadBoolean(const QString &item, bool &value) override;
    bool ReadFloat(const QString &item, double &value) override;
    bool ReadInteger(const QString &item, int &value) override;
    bool RequestItem(const QString &item, const QString &suffix, QString &text) override;
    bool WriteBoolean(const QString &item, bool value) override;
    bool WriteFloat(const QString &item, double value) override;
    bool WriteInteger(const QString &item, int value) override;
    bool WriteIntegerArray(const QString &item, const QList<int> &values) override;
    bool WriteFloatArray(const QString &item, const QList<double> &values) override;
    bool WriteText(const QString &item, const QString &text) override;
    bool AdviseNc(const QString &item, int id) override;
    void UnadviseNc(const QString &item) override;
    void UnadviseNcId(int id) override;
    bool AdviseAlarm(const QString &item, int id) override;
    void UnadviseAlarm(const QString &item) override;
    void RequestAlarmProtocol() override;
    bool ExecuteCommand(int index, const QString &command) override;
    void LogError(const QString &text) override;
    void LogLine(const QString &text) override;
    void SetBaseFrame(int index, double x, double y, double z) override;
    bool GetBaseFrame(int index, double &x, double &y, double &z) override;
    void SetPassword(const QString &password) override;
    bool DhExistFile(const QString &fileName, bool inNck) override;
    int NewHandle() override;
    void PostReleaseHandle(int handle) override;
    bool DhCancel(int handle) override;
    void DhList(int handle, const QString &folder) override;
    bool DhSelect(const QString &fileName, int channel) override;
    void PostCopyFile(int handle, const QString &fileName, bool inNck) override;
    void PostDeleteFile(int handle, const QString &fileName, bool inNck) override;
    QString HandleState(int handle, bool &found) override;
    const TSinumerikConfig &Config() const override { return FConfig; }

    // The log-in command for a password (left-aligned, filled with blanks to eight
    // characters, a longer one whole), or the log-out command for an empty one.
    static QString PasswordCommand(const QString &password);

    // The operations on the conversation table.
    bool Execute(int index, const QString &command);
    bool Request(int index, const QString &item, QString &text);
    bool Poke(int index, const QString &item, const QString &value);
    bool AdviseStart(int index, const QString &item, int id);
    void AdviseStop(int index, const QString &item);
    void AdviseStopId(int index, int id);
    void RequestAndRoute(int index, int id, const QString &item);
    void Route(int index, int id, const QString &text);

Q_SIGNALS:
    void StateChanged();
    void ErrorLogged(const QString &text);
    void LastCommandChanged(const QString &command);

private:
    struct TConversationName {
        int Index;
        QString Service;
        QString Topic;
        TDdeManager::TMode Mode;
    };
    bool OpenConversations();
    // Opening failed (a service not there yet): tried again until it works.
    void ScheduleReopen();
    void Reopen();
    void CloseConversations();
    void SetConnected(bool connected);
    void PeriodicPass();
    void ContinueToolPass();
    void StopToolPass();
    void FinishPeriodicPass();
    // Reads the control's tool numbers and edge counts again; false when that failed.
    bool ReloadToolList();
    void LoadAlarmProtocol();
    // The protocol file MbDde.ini names (empty while it names none).
    void ReadProtocolFileName();
    void RouteConfig(int id, const QString &text);
    // Numbered requests: carried out later on the main thread, in order of posting.
    void Post(int number, std::function<void()> work);
    void CopyFileNow(int handle, const QString &fileName, bool inNck);
    void DeleteFileNow(int handle, const QString &fileName, bool inNck);
    void ListNow(int handle, const QString &folder);
    QString PrepareStateItem(int handle);
    void SetHandleState(int handle, const QString &state);
    void HandleAsyncError(int index, const QString &command);
    void StartNskWorker();
    void ServiceLost(const QString &service);
    void ServiceAvailable(const QString &service);
    void SetTransferState(int value);
    void UpdateTray();

    TOptions FOptions;
    TServerSettings FSettings;
    TServerLog FLog;
    TServerLog FErrorLog;
    TServerLog FTrace;
    TDdeManager FDde;
    std::vector<TConversationName> FNames; // in opening order
    QString FProtocolFile;
    QString FMmcPath; // with its trailing separator

    TSinumerikDataList FDataList;
    std::unique_ptr<TSpecialData> FSpecial;
    std::unique_ptr<TNckData> FNck;
    std::unique_ptr<TAlarmData> FAlarm;
    std::unique_ptr<TPlcData> FPlc;
    TToolCatalogue FCatalogue;
    // The pass under way; declared after the catalogue it walks, so it goes first.
    std::unique_ptr<TToolSynchronizer> FToolPass;
    bool FInToolSlice = false;
    bool FToolPassStopped = false; // asked to stop while a slice ran
    THandleTable FHandles;
    QHash<int, QString> FStateLinks; // handle -> state item linked on conversation 4
    std::map<int, QStringList> FLinks; // the hot links running, by conversation
    TSinumerikConfig FConfig;
    TNskWorker FNsk;
    QString FNskCommand; // the variable-definition command now executed

    mutable QMutex FTransferStateMutex;
    int FTransferState = 0;

    bool FConnected = false;
    bool FServerReady = false;
    bool FToolsInSync = false;
    bool FSyncPending = false;
    int FNckState = 0;
    QString FLangPrefix;
    int FTrayPicture = 0;
    QString FLastCommand;
    int FQueued = 0;
    bool FShutDown = false;

    QTimer FResync;
    QTimer FAlarmProtocolTimer;
    QTimer FLogFlush;
    QTimer FReopen;
    QTimer FToolSlice; // the next slice of the tool pass: the next event-loop turn, or after a client's pause
    QElapsedTimer FToolClientCall; // since a client's last call to a tool object
    QElapsedTimer FSinceToolSlice; // since the pass's last slice (or its start)
    // The services' names, also of those that were never reached: a service that comes
    // late connects when it appears, not on the next retry.
    QDBusServiceWatcher *FServiceWatch; // child of this object
};
