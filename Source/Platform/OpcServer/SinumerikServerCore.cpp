/*
 * Connects the OPC server to the operator software over five DDE conversations and keeps tool data
 * in step with the control. Start opens the conversations, SetConnected reads the configuration
 * and attaches the data objects, and a timer then reloads the tool list or runs a tool pass in
 * short slices. Requests and hot links both end in Route, which picks the receiver by conversation
 * and id. FConnected and FShutDown guard against timers and queued calls that arrive late. Copies
 * and deletes run through a bounded queue and report through state handles.
 */
#include "Platform/OpcServer/SinumerikServerCore.h"

#include "Platform/OpcServer/SinumerikAlarmData.h"
#include "Platform/OpcServer/SinumerikNckData.h"
#include "Platform/OpcServer/SinumerikPlcData.h"
#include "Platform/OpcServer/SinumerikSpecialData.h"
#include "Platform/OpcServer/SinumerikToolSync.h"
#include "Platform/OpcServer/SinumerikValueTexts.h"

#include "Platform/Mmc/OvMmcTools.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/OvDBusSecrets.h"

#include "Common/EkCommon.h"

#include <QDBusServiceWatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cmath>

using namespace OvSinumerik;

namespace {
// These numbers identify a conversation in FDde, FLinks and Execute. Requests, pokes and links use
// the Sync ones and Alarms; the Async ones carry commands whose refusal can arrive later in
// HandleAsyncError.
enum TConversationIndex { NcSync = 0, Alarms = 1, NcAsync = 2, DhAsync = 3, DhSync = 4 };
const int TransferStateId = 10;
} // namespace

// Sets up logs, names, callbacks and timers but opens no conversation; Start does that, or the
// watcher when a service appears on the bus.
TSinumerikServerCore::TSinumerikServerCore(const QDBusConnection &connection, const TOptions &options,
                                           QObject *parent)
    : QObject(parent),
      FOptions(options),
      FSettings(TServerSettings::Read(options.IniFile, options.LogFolder)),
      FLog(QStringLiteral("Sinumerik OPC Log")),
      FErrorLog(QStringLiteral("Sinumerik OPC Error Log")),
      FTrace(QStringLiteral("DDEML Manager Trace")),
      FDde(options.DdeBusAddress, options.DdeTimeoutMs)
{
    FErrorLog.SetFileName(FSettings.ErrorFile);
    FErrorLog.SetEnabled(true);
    FLog.SetFileName(FSettings.LogFile);
    FLog.SetEnabled(FSettings.LogEnabled);
    FTrace.SetFileName(FSettings.TraceFile);
    FTrace.SetEnabled(FSettings.LogEnabled);

    // The operator software's folders and its service names.
    const TMmcFolders folders = ReadMmcFolders(options.MmcFile);
    // The folders must be set before ReadProtocolFileName runs, since that takes them from
    // MmcFolders().
    SetMmcFolders(folders);
    FMmcPath = IncludeMmcDelimiter(folders.MMCPath);
    const TMmcInifile mmc(QStringLiteral("Mmc.ini"), folders);
    QString nc = mmc.ReadString(QStringLiteral("GLOBAL"), QStringLiteral("NcddeServiceName"), QStringLiteral("ncdde"));
    // The value from GLOBAL serves as the default here, so an entry NCDDE/Service wins over it,
    // and ncdde is used when both are absent.
    nc = mmc.ReadString(QStringLiteral("NCDDE"), QStringLiteral("Service"), nc);
    const QString alarmService = mmc.ReadString(QStringLiteral("MBDDE"), QStringLiteral("Service"), QStringLiteral("mbdde"));
    const QString alarmTopic = mmc.ReadString(QStringLiteral("MBDDE"), QStringLiteral("Topic"), QStringLiteral("alarme"));
    const QString machineswitch = QStringLiteral("machineswitch");
    const QString dh = QStringLiteral("DHServer");
    const QString result = QStringLiteral("result");
    using M = TDdeManager::TMode;
    // Connections are made in this order. The Sync and Async entries of one service share service
    // name and topic and differ only in mode.
    FNames = {{Alarms, alarmService, alarmTopic, M::Sync}, {NcSync, nc, machineswitch, M::Sync},
              {NcAsync, nc, machineswitch, M::Async}, {DhSync, dh, result, M::Sync},
              {DhAsync, dh, result, M::Async}};
    ReadProtocolFileName();

    FDde.OnLog = [this](const QString &line) { LogLine(line); };
    FDde.OnTrace = [this](const QString &line) { FTrace.WriteLine(line); };
    FDde.OnHotLink = [this](int index, const QString &item, const QString &data, int id) {
        LogLine(QStringLiteral("Hotlink-Response: ") + item + QLatin1Char('=') + data);
        Route(index, id, data);
    };
    FDde.OnAsyncError = [this](int index, const QString &command, const QString &, const QString &) {
        HandleAsyncError(index, command);
    };
    FDde.OnServiceLost = [this](const QString &service) { ServiceLost(service); };
    FDde.OnServiceAvailable = [this](const QString &service) { ServiceAvailable(service); };

    // The data objects, in the order the answers are offered to them.
    FSpecial = std::make_unique<TSpecialData>(FDataList, FSettings.SpecialData);
    FNck = std::make_unique<TNckData>(FDataList);
    FAlarm = std::make_unique<TAlarmData>(FDataList);
    FPlc = std::make_unique<TPlcData>(FDataList);

    FResync.setInterval(FirstIntervalMs);
    connect(&FResync, &QTimer::timeout, this, &TSinumerikServerCore::PeriodicPass);
    FAlarmProtocolTimer.setInterval(500);
    connect(&FAlarmProtocolTimer, &QTimer::timeout, this, &TSinumerikServerCore::LoadAlarmProtocol);
    FReopen.setSingleShot(true);
    FReopen.setInterval(options.ReopenMs);
    connect(&FReopen, &QTimer::timeout, this, &TSinumerikServerCore::Reopen);
    FToolSlice.setSingleShot(true);
    // A zero interval returns to the event loop between slices, so waiting client calls get their
    // turn.
    FToolSlice.setInterval(0);
    connect(&FToolSlice, &QTimer::timeout, this, &TSinumerikServerCore::ContinueToolPass);
    FServiceWatch = new QDBusServiceWatcher(QString(), connection, QDBusServiceWatcher::WatchForRegistration, this);
    for (const TConversationName &name : FNames)
        FServiceWatch->addWatchedService(OvDBus::DdeServiceBusName(name.Service));
    connect(FServiceWatch, &QDBusServiceWatcher::serviceRegistered, this, [this](const QString &busName) {
        if (!FConnected && !FShutDown)
            ServiceAvailable(busName);
    });
    FLogFlush.setInterval(5000);
    connect(&FLogFlush, &QTimer::timeout, this, &TSinumerikServerCore::FlushLogs);
    FLogFlush.start();
}

// The worker's callbacks hold a pointer to this object, so it is stopped and joined before the
// members go. The data list is detached here too, because SetConnected(false) returns early when
// no connection stood.
TSinumerikServerCore::~TSinumerikServerCore()
{
    Shutdown();
    FNsk.Stop();
    FNsk.Join();
    FDataList.SetServer(nullptr);
}

void TSinumerikServerCore::Shutdown()
{
    if (FShutDown)
        return;
    // Set first: the reopen, service and worker callbacks test it, so none of them connects again
    // while the rest is taken down.
    FShutDown = true;
    FReopen.stop();
    StopToolPass();
    LogLine(QStringLiteral("FormDestroy"));
    FServerReady = false;
    FlushLogs();
    SetConnected(false);
}

// ---- logs -------------------------------------------------------------------------

void TSinumerikServerCore::LogError(const QString &text)
{
    const QString masked = OvDBus::MaskSecrets(text);
    FErrorLog.WriteLine(masked);
    Q_EMIT ErrorLogged(masked);
}

void TSinumerikServerCore::LogLine(const QString &text) { FLog.WriteLine(OvDBus::MaskSecrets(text)); }

void TSinumerikServerCore::FlushLogs()
{
    FErrorLog.Flush();
    FLog.Flush();
    FTrace.Flush();
}

// ---- conversations ----------------------------------------------------------------

bool TSinumerikServerCore::Execute(int index, const QString &command)
{
    if (!FDde.IsConnected(index))
        return false;
    // The log, FLastCommand and the signal get the masked text, while FDde gets the command as
    // given. SetPassword sends its login through here.
    const QString shown = OvDBus::MaskSecrets(command);
    LogLine(QStringLiteral("Execute: ") + shown);
    FLastCommand = shown;
    Q_EMIT LastCommandChanged(shown);
    return FDde.Execute(index, command);
}

bool TSinumerikServerCore::Request(int index, const QString &item, QString &text)
{
    const bool ok = FDde.Request(index, item, text);
    if (ok)
        LogLine(QStringLiteral("Request-Response: ") + item + QLatin1Char('=') + text);
    return ok;
}

bool TSinumerikServerCore::Poke(int index, const QString &item, const QString &value)
{
    // Logged before the connection test, so a write that is dropped still shows in the log.
    LogLine(QStringLiteral("PokeData: ") + item + QLatin1Char('=') + value);
    if (item.isEmpty() || !FDde.IsConnected(index))
        return false;
    return FDde.Poke(index, item, value);
}

// Fetches and routes the current value first, then starts the link, so the receiver need not wait
// for the first change. A failed request does not keep the link from being tried.
bool TSinumerikServerCore::AdviseStart(int index, const QString &item, int id)
{
    if (item.isEmpty() || !FDde.IsConnected(index))
        return false;
    RequestAndRoute(index, id, item);
    LogLine(QStringLiteral("Advise start: ") + item);
    if (FDde.Advise(index, item, id)) {
        // FLinks must list the running links, because CloseConversations and AdviseStopId work
        // from it. A repeated advise of one item, in whatever letter case, keeps one entry.
        QStringList &links = FLinks[index];
        if (!links.contains(item, Qt::CaseInsensitive))
            links << item;
        return true;
    }
    LogLine(QStringLiteral("Advise start failed: ") + item);
    return false;
}

void TSinumerikServerCore::AdviseStop(int index, const QString &item)
{
    if (item.isEmpty() || !FDde.IsConnected(index))
        return;
    LogLine(QStringLiteral("Advise stop: ") + item);
    FDde.Unadvise(index, item);
    QStringList &links = FLinks[index];
    links.removeIf([&](const QString &linked) { return linked.compare(item, Qt::CaseInsensitive) == 0; });
}

// FLinks holds item texts only, so FDde is asked for the id of each. This serves callers that no
// longer know the item text, as in ReloadToolList.
void TSinumerikServerCore::AdviseStopId(int index, int id)
{
    for (const QString &item : FLinks[index])
        if (FDde.LinkId(index, item) == id) {
            AdviseStop(index, QString(item)); // a copy: the list changes
            return;
        }
}

void TSinumerikServerCore::RequestAndRoute(int index, int id, const QString &item)
{
    QString text;
    if (Request(index, item, text))
        Route(index, id, text);
}

// On the NC conversation the order is transfer state, data objects, configuration, then tool
// lists; an id that a data object takes goes no further. Alarm answers go to the data objects
// only. On DhSync the id is the handle itself, because PrepareStateItem links StateN with id N.
void TSinumerikServerCore::Route(int index, int id, const QString &text)
{
    if (index == NcSync) {
        if (id == TransferStateId) {
            int value = 0;
            if (TryParseInteger(text, value))
                SetTransferState(value);
            return;
        }
        if (FDataList.Dispatch(id, text)) {
            LogLine(QStringLiteral("%1: \"%2\" handled by SinumerikDataList").arg(id).arg(text));
            return;
        }
        if (id >= 1000 && id <= 1999)
            RouteConfig(id, text);
        else if (id >= 2000 && id <= 4999) {
            if (id == 4000)
                CopyInto(ParseIntegerList(text), FConfig.ToolNumbers);
            else if (id == 4001)
                CopyInto(ParseByteList(text), FConfig.EdgeCounts);
        } else
            LogLine(QStringLiteral("%1: \"%2\" handled by none").arg(id).arg(text));
        return;
    }
    if (index == Alarms) {
        FDataList.Dispatch(id, text);
        return;
    }
    if (index == DhSync && id >= THandleTable::FirstHandle)
        SetHandleState(id, text);
}

// The cases follow the order of ConfigItems in SetConnected: entry 5 is the tool count and arrives
// as 1005. The ids 1005 to 1007 come again later through their hot links.
void TSinumerikServerCore::RouteConfig(int id, const QString &text)
{
    const auto read = [&](int &value) { TryParseInteger(text, value); };
    switch (id) {
    case 1000: read(FConfig.NumMachAxes); break;
    case 1001: read(FConfig.NumUserFrames); break;
    case 1002: read(FConfig.NumCuttEdgeParams); break;
    case 1003: read(FConfig.MaxNumCuttEdgesTool); break;
    case 1004: read(FConfig.MaxCuttingEdgeNo); break;
    case 1005: {
        int tools = FConfig.NumTools;
        read(tools);
        tools = std::clamp(tools, 0, 100000); // bounded: the lists below get this length
        // A new count makes the old numbers unusable: going from 12 to 13 gives two lists of 13
        // zeros and asks for a reload. The same count leaves both lists alone.
        if (tools != FConfig.NumTools) {
            FConfig.NumTools = tools;
            FConfig.ReloadToolList = true;
            FConfig.ToolNumbers = QList<int>(tools, 0);
            FConfig.EdgeCounts = QList<int>(tools, 0);
        }
        break;
    }
    case 1006: read(FNckState); break;
    case 1007: FLangPrefix = text; break;
    case 1008: read(FConfig.ToolManagementMask); break;
    case 1009:
        read(FConfig.NumEdgeUserData);
        FCatalogue.SetEdgeUserDataCount(FConfig.NumEdgeUserData);
        break;
    case 1010:
        read(FConfig.NumToolUserData);
        FCatalogue.SetToolUserDataCount(FConfig.NumToolUserData);
        break;
    default: break;
    }
}

bool TSinumerikServerCore::OpenConversations()
{
    bool all = true;
    // Connect stands left of the &&, so each conversation is tried even after one has failed.
    // Those that did open stay open until the next try closes them.
    for (const TConversationName &name : FNames)
        all = FDde.Connect(name.Index, name.Service, name.Topic, name.Mode) && all;
    if (!all)
        return false;
    if (!Execute(NcSync, QStringLiteral("NEW(TransferState, 0)")))
        return false;
    AdviseStart(NcSync, QStringLiteral("TransferState"), TransferStateId);
    // Without USER.NSK the worker runs first and its Finished callback connects. True therefore
    // means that the conversations are open, not that FConnected is set.
    if (QFileInfo::exists(FMmcPath + QStringLiteral("USER.NSK")))
        SetConnected(true);
    else
        StartNskWorker();
    return true;
}

void TSinumerikServerCore::CloseConversations()
{
    for (const int index : {DhAsync, DhSync, NcAsync, NcSync, Alarms}) {
        if (!FDde.IsConnected(index))
            continue;
        // Every link still running ends with its conversation.
        const QStringList links = FLinks[index];
        for (const QString &item : links)
            AdviseStop(index, item);
        FLinks.erase(index);
        // A stale entry would make PrepareStateItem believe that the state item is still linked,
        // and the handle would get no updates.
        if (index == DhSync)
            FStateLinks.clear();
        FDde.Disconnect(index);
    }
}

void TSinumerikServerCore::Start()
{
    if (!OpenConversations())
        ScheduleReopen();
}

void TSinumerikServerCore::ScheduleReopen()
{
    if (!FShutDown)
        FReopen.start();
}

// Not tried while the worker runs, because its commands need the conversations that are already
// open and CloseConversations would end them.
void TSinumerikServerCore::Reopen()
{
    // The services may start after this program (or its activation): it keeps trying
    // instead of staying unconnected for its whole run.
    if (FConnected || FShutDown || FNsk.Running())
        return;
    CloseConversations();
    if (!OpenConversations())
        ScheduleReopen();
}

void TSinumerikServerCore::ActConnect()
{
    if (FConnected)
        return;
    bool open = true;
    for (const TConversationName &name : FNames)
        open = open && FDde.IsConnected(name.Index);
    // Reopened when a disconnect closed them, so Connect always does something.
    if (open)
        SetConnected(true);
    else {
        CloseConversations();
        if (!OpenConversations())
            LogError(QStringLiteral("Connect: the operator software's services are not reachable"));
    }
}

// The conversations stay open if LeaveDdeOpen is set, and ActConnect can then connect again
// without opening them.
void TSinumerikServerCore::ActDisconnect() { SetConnected(false); }

// With the link up, the worker's Finished callback finds FConnected set, so its SetConnected(true)
// changes nothing.
void TSinumerikServerCore::ActCreateNsk()
{
    if (FConnected)
        StartNskWorker();
}

void TSinumerikServerCore::ActNckReset()
{
    if (FConnected)
        Execute(NcAsync, QStringLiteral("PI_START(/NC, K00, 0, _N_IBN_SS)"));
}

void TSinumerikServerCore::ServiceLost(const QString &service)
{
    LogLine(QStringLiteral("Service lost: ") + service);
    // The control's state is gone with its service: clients see the server not ready and
    // release their objects; the conversations reopen when the services are back.
    const bool leave = FSettings.LeaveDdeOpen;
    // Turned off for this one call, so that SetConnected(false) closes the conversations whatever
    // the setting says; the setting is put back right after.
    FSettings.LeaveDdeOpen = false;
    SetConnected(false);
    FSettings.LeaveDdeOpen = leave;
    CloseConversations();
    // CloseConversations passes over what the lost service has already ended, so those link lists
    // are dropped here; new links are made when the connection returns.
    for (const TConversationName &name : FNames)
        if (!FDde.IsConnected(name.Index)) {
            FLinks.erase(name.Index);
            if (name.Index == DhSync)
                FStateLinks.clear();
        }
}

void TSinumerikServerCore::ServiceAvailable(const QString &service)
{
    LogLine(QStringLiteral("Service available: ") + service);
    if (FConnected || FShutDown || FNsk.Running())
        return;
    // Deferred to the event loop, so nothing is closed or opened inside the callback that reported
    // the service. The tests are repeated because another announcement may have connected in the
    // meantime.
    QTimer::singleShot(0, this, [this] {
        if (FConnected || FShutDown || FNsk.Running())
            return;
        CloseConversations();
        if (!OpenConversations())
            ScheduleReopen();
    });
}

// Going up needs all five conversations and returns without a change if one is missing. Going down
// stops the timers and the tool pass first, then the links, then detaches the data server, and
// closes the conversations last.
void TSinumerikServerCore::SetConnected(bool connected)
{
    if (connected == FConnected)
        return;
    if (connected) {
        for (const TConversationName &name : FNames)
            if (!FDde.IsConnected(name.Index))
                return;
        FConnected = true;
        try {
            // Entry i is answered under id 1000 + i, so the order must match the cases of
            // RouteConfig, and the loop bound must match the number of entries.
            static const char *const ConfigItems[] = {
                "/Channel/Configuration/numMachAxes[c1]",     "/Channel/Configuration/numUserFrames[c1]",
                "/Nck/Configuration/numCuttEdgeParams",       "/Nck/Configuration/maxNumCuttEdges_Tool[1]",
                "/Nck/Configuration/maxCuttingEdgeNo[1]",     "/Tool/Catalogue/numTools[u1]",
                "NcState",                                    "LangPrefix",
                "/Nck/Configuration/maskToolManagement[1]",   "/Nck/Configuration/numCuttEdgeParams_tu",
                "/Nck/Configuration/numToolParams_tu"};
            for (int i = 0; i < 11; ++i)
                RequestAndRoute(NcSync, 1000 + i, QLatin1String(ConfigItems[i]));
            // The count was routed by the loop above, as id 1005. With 12 tools the range asked
            // for is [u1,1,12], and the first answer fills ToolNumbers.
            if (FConfig.NumTools > 0) {
                RequestAndRoute(NcSync, 4000,
                                QStringLiteral("/Tool/Catalogue/toolNo[u1,1,%1]").arg(FConfig.NumTools) +
                                    QLatin1String(IntegerSuffix));
                RequestAndRoute(NcSync, 4001,
                                QStringLiteral("/Tool/Catalogue/numCuttEdges[u1,1,%1]").arg(FConfig.NumTools) +
                                    QLatin1String(ByteSuffix));
            }
            FDataList.SetServer(this);
            FDataList.ReadAll();
            AdviseStart(NcSync, QStringLiteral("/Tool/Catalogue/numTools[u1]"), 1005);
            AdviseStart(NcSync, QStringLiteral("NcState"), 1006);
            AdviseStart(NcSync, QStringLiteral("LangPrefix"), 1007);
            FDataList.AdviseAll();
            // The operator software may have restarted while the link was down and the
            // control lost its tool offsets: every edge the clients gave is compared with
            // the control again and written where it differs.
            if (FCatalogue.MarkEdgesModified() > 0) {
                FToolsInSync = false;
                FSyncPending = true;
            }
            FResync.setInterval(FirstIntervalMs);
            FResync.start();
        } catch (const Exception &e) {
            LogError(e.Message());
        }
        UpdateTray();
        Q_EMIT StateChanged();
        return;
    }
    // Cleared before the rest, so a call that comes back in here returns at the first test and
    // timer handlers see the link as down.
    FConnected = false;
    FServerReady = false;
    FAlarmProtocolTimer.stop();
    FResync.stop();
    StopToolPass();
    try {
        // Links are stopped while the server is still set and the conversations are still open,
        // because AdviseStop does nothing on a closed one.
        if (FDataList.Server())
            FDataList.UnadviseAll();
        FDataList.SetServer(nullptr);
        if (!FSettings.LeaveDdeOpen)
            CloseConversations();
    } catch (const Exception &e) {
        LogError(e.Message());
    }
    FlushLogs();
    UpdateTray();
    Q_EMIT StateChanged();
}

// The pictures are 0 for not connected, 1 for connected but not ready, 2 for ready with tools in
// sync and 3 for ready with tools still to be synchronised.
void TSinumerikServerCore::UpdateTray()
{
    FTrayPicture = !FConnected ? 0 : !FServerReady ? 1 : FToolsInSync ? 2 : 3;
}

void TSinumerikServerCore::PeriodicPass()
{
    UpdateTray();
    if (!FConnected || FToolPass)
        return; // a pass under way restarts the tick when it is through
    // No tick may start while this one works; FinishPeriodicPass starts the timer again.
    FResync.stop();
    try {
        // The list goes before a pass, since a pass relies on the tool numbers. Before the server
        // is ready neither may be due, and the tick then goes straight to FinishPeriodicPass,
        // which makes it ready.
        if (FConfig.ReloadToolList)
            ReloadToolList();
        else if (FServerReady) {
            FToolPass = std::make_unique<TToolSynchronizer>(*this, FCatalogue);
            FSinceToolSlice.start();
            ContinueToolPass();
            return;
        }
    } catch (const Exception &e) {
        LogError(e.Message());
    }
    FinishPeriodicPass();
}

// Runs one slice, or puts it off, and comes back through FToolSlice until the pass is through.
// Once a pass exists, an exit either starts FToolSlice, ends through FinishPeriodicPass, or drops
// the pass because of a lost link or a shutdown.
void TSinumerikServerCore::ContinueToolPass()
{
    if (!FToolPass)
        return;
    if (!FConnected || FShutDown) {
        StopToolPass();
        return;
    }
    if (FConfig.ReloadToolList) {
        // The control's tool list changed between slices, mostly by a tool this pass
        // created. Its numbers are read again before the pass goes on (with the count
        // changed they are unknown, and every later tool would be created anew); stopping
        // instead would create one missing tool per tick and hold back the data written
        // after a pass (the table words to the PLC) for as many ticks.
        bool reloaded = false;
        try {
            reloaded = ReloadToolList();
        } catch (const Exception &e) {
            LogError(e.Message());
        }
        if (!reloaded || FConfig.ReloadToolList || !FConnected || FShutDown) {
            // Without the numbers the pass cannot go on; the next tick reads them first.
            FConfig.ReloadToolList = true;
            StopToolPass();
            FinishPeriodicPass();
            return;
        }
    }
    // A client's tool call puts the slice off while it is younger than ToolClientPauseMs, so
    // clients go first. Once the last slice lies ToolPassMaxWaitMs back the pass goes on anyway,
    // or steady calls would hold it up without end.
    if (FToolClientCall.isValid() && FToolClientCall.elapsed() < ToolClientPauseMs &&
        FSinceToolSlice.elapsed() < ToolPassMaxWaitMs) {
        FToolSlice.start(ToolClientPauseMs);
        return;
    }
    // Stays true if RunSlice throws: the pass ends here and a later tick starts a new one.
    bool through = true;
    // Tells StopToolPass that RunSlice is on the stack, because the link can go down while a slice
    // is at work.
    FInToolSlice = true;
    try {
        QElapsedTimer clock;
        clock.start();
        const qint64 sliceMs = FOptions.ToolSliceMs;
        through = FToolPass->RunSlice([&] { return FToolPassStopped || clock.elapsed() >= sliceMs; });
    } catch (const Exception &e) {
        LogError(e.Message());
    }
    FInToolSlice = false;
    FSinceToolSlice.start();
    if (FToolPassStopped) {
        // Stopped from inside the slice (the link went down): the pass is dropped only now
        // that nothing of it is on the stack.
        StopToolPass();
        return;
    }
    if (!through) {
        FToolSlice.start(0);
        return;
    }
    FToolsInSync = FToolPass->InSync();
    FSyncPending = !FToolsInSync;
    FToolPass.reset();
    try {
        FDataList.UpdateAll();
    } catch (const Exception &e) {
        LogError(e.Message());
    }
    FinishPeriodicPass();
}

void TSinumerikServerCore::StopToolPass()
{
    FToolSlice.stop();
    // Deleting the pass now would destroy an object whose RunSlice is still running, so only the
    // wish is noted, and ContinueToolPass calls this again afterwards.
    if (FInToolSlice) {
        FToolPassStopped = true;
        return;
    }
    FToolPassStopped = false;
    if (!FToolPass)
        return;
    // Edges the pass did not reach are still to be written.
    FToolPass.reset();
    FToolsInSync = false;
    FSyncPending = true;
}

void TSinumerikServerCore::FinishPeriodicPass()
{
    // The server becomes ready at the end of the first tick that leaves no reload due, and ticks
    // then follow at ReadyIntervalMs. Later calls skip this until a disconnect clears the flag.
    if (!FServerReady && !FConfig.ReloadToolList) {
        FServerReady = true;
        FResync.setInterval(ReadyIntervalMs);
    }
    Q_EMIT StateChanged();
    if (FConnected)
        FResync.start();
}

bool TSinumerikServerCore::ReloadToolList()
{
    // Cleared first, so a new tool count routed while the requests below run sets it again and is
    // not lost.
    FConfig.ReloadToolList = false;
    // Stopped by id, because the running link still has the old count in its item, such as
    // [u1,1,12], and that text can no longer be built from NumTools.
    AdviseStopId(NcSync, 4000);
    AdviseStopId(NcSync, 4001);
    if (FConfig.NumTools <= 0)
        return true;
    const bool numbers = AdviseStart(NcSync,
                                     QStringLiteral("/Tool/Catalogue/toolNo[u1,1,%1]").arg(FConfig.NumTools) +
                                         QLatin1String(IntegerSuffix),
                                     4000);
    const bool edges = AdviseStart(NcSync,
                                   QStringLiteral("/Tool/Catalogue/numCuttEdges[u1,1,%1]").arg(FConfig.NumTools) +
                                       QLatin1String(ByteSuffix),
                                   4001);
    return numbers && edges;
}

// ---- IDataServer: values ----------------------------------------------------------

bool TSinumerikServerCore::ReadBoolean(const QString &item, bool &value)
{
    QString text;
    int number = 0;
    if (!Request(NcSync, item, text) || !TryParseInteger(text, number))
        return false;
    // Any number other than 0 is true; on failure value keeps what the caller put in.
    value = number != 0;
    return true;
}

bool TSinumerikServerCore::ReadFloat(const QString &item, double &value)
{
    QString text;
    return Request(NcSync, item, text) && TryParseFloat(text, value);
}

bool TSinumerikServerCore::ReadInteger(const QString &item, int &value)
{
    QString text;
    return Request(NcSync, item, text) && TryParseInteger(text, value);
}

bool TSinumerikServerCore::RequestItem(const QString &item, const QString &suffix, QString &text)
{
    return Request(NcSync, item + suffix, text);
}

bool TSinumerikServerCore::WriteBoolean(const QString &item, bool value)
{
    return Poke(NcSync, item, BooleanText(value));
}

bool TSinumerikServerCore::WriteFloat(const QString &item, double value)
{
    return Poke(NcSync, item, FloatText(value));
}

bool TSinumerikServerCore::WriteInteger(const QString &item, int value)
{
    return Poke(NcSync, item, IntegerText(value));
}

bool TSinumerikServerCore::WriteIntegerArray(const QString &item, const QList<int> &values)
{
    return Poke(NcSync, item, IntegerArrayText(values));
}

bool TSinumerikServerCore::WriteFloatArray(const QString &item, const QList<double> &values)
{
    return Poke(NcSync, item, FloatArrayText(values));
}

bool TSinumerikServerCore::WriteText(const QString &item, const QString &text) { return Poke(NcSync, item, text); }

bool TSinumerikServerCore::AdviseNc(const QString &item, int id) { return AdviseStart(NcSync, item, id); }

void TSinumerikServerCore::UnadviseNc(const QString &item) { AdviseStop(NcSync, item); }

void TSinumerikServerCore::UnadviseNcId(int id) { AdviseStopId(NcSync, id); }

bool TSinumerikServerCore::AdviseAlarm(const QString &item, int id) { return AdviseStart(Alarms, item, id); }

void TSinumerikServerCore::UnadviseAlarm(const QString &item) { AdviseStop(Alarms, item); }

bool TSinumerikServerCore::ExecuteCommand(int index, const QString &command) { return Execute(index, command); }

// The protocol comes as a file, not as an answer, so the timer looks for it every 500 ms until
// LoadAlarmProtocol can open it or finds that no file is named.
void TSinumerikServerCore::RequestAlarmProtocol()
{
    if (Execute(Alarms, QStringLiteral("AlarmProt")))
        FAlarmProtocolTimer.start();
}

void TSinumerikServerCore::ReadProtocolFileName()
{
    const TMmcFolders &folders = MmcFolders();
    const TMmcInifile mbdde(QStringLiteral("MbDde.ini"), folders);
    const QString protocol = mbdde.ReadString(QStringLiteral("Protocol"), QStringLiteral("File"), QString());
    FProtocolFile = ResolveServerPath(protocol, folders.MMCPath);
}

void TSinumerikServerCore::LoadAlarmProtocol()
{
    // The operator software may have written MbDde.ini only when it started, after this
    // program read it: it is read again until it names the file.
    if (FProtocolFile.isEmpty())
        ReadProtocolFileName();
    // Without a protocol file in MbDde.ini there is nothing that could ever be read.
    if (FProtocolFile.isEmpty()) {
        FAlarmProtocolTimer.stop();
        LogError(QStringLiteral("Loading Alarmprotocol failed: MbDde.ini names no protocol file"));
        return;
    }
    LogLine(QStringLiteral("Loading Alarmprotocol: ") + FProtocolFile);
    QFile file(FProtocolFile);
    // The timer keeps running here, so the next tick tries again.
    if (!file.open(QIODevice::ReadOnly)) {
        LogLine(QStringLiteral("Loading Alarmprotocol failed"));
        return;
    }
    FAlarmProtocolTimer.stop();
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    // Line ends may be LF or CR LF. A file with the lines A and B, each ended by CR LF, splits
    // into three parts, loses the CRs and the empty last part, and is passed on as A, CR LF, B.
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    FDataList.Dispatch(-1, lines.join(QStringLiteral("\r\n")));
}

// ---- base frames and password -----------------------------------------------------

void TSinumerikServerCore::SetBaseFrame(int index, double x, double y, double z)
{
    try {
        const QString item =
            QStringLiteral("/Channel/UserFrame/LinShift") + QString::asprintf("[c1,%d, #3]", index * FConfig.NumMachAxes + 1);
        QString text;
        if (RequestItem(item, QLatin1String(FloatSuffix), text)) {
            const QList<double> values = ParseFloatList(text);
            // A frame already within 0.0001 on all three axes is neither written nor activated
            // again. If it cannot be read, or fewer than three values come, it is written.
            if (values.size() >= 3 && std::abs(values[0] - x) <= 0.0001 && std::abs(values[1] - y) <= 0.0001 &&
                std::abs(values[2] - z) <= 0.0001)
                return;
        }
        if (!WriteFloatArray(item, {x, y, z}))
            LogLine(QStringLiteral("Error writing UserFrame"));
        if (!Execute(NcAsync, QStringLiteral("PI_START(/NC, 201, _N_SETUFR)")))
            LogLine(QStringLiteral("Error activating UserFrame"));
    } catch (const Exception &e) {
        LogError(e.Message());
    }
}

bool TSinumerikServerCore::GetBaseFrame(int index, double &x, double &y, double &z)
{
    const QString item = QStringLiteral("/Channel/UserFrame/LinShift") +
                         QString::asprintf("[c1,%d, #3]", (index - 1) * FConfig.NumMachAxes + 1);
    QString text;
    if (!RequestItem(item, QLatin1String(FloatSuffix), text))
        return false;
    // Starts with three zeros, so a short answer gives 0 for the missing axes. If the request
    // fails, x, y and z are left alone.
    QList<double> values(3, 0.0);
    CopyInto(ParseFloatList(text), values);
    x = values[0];
    y = values[1];
    z = values[2];
    return true;
}

// An empty or blank password logs out. Otherwise it is padded with spaces on the right to 8
// characters, so abc is sent as abc and five spaces inside the quotes; a longer one is not cut.
QString TSinumerikServerCore::PasswordCommand(const QString &password)
{
    const QString trimmed = password.trimmed();
    const QString command = trimmed.isEmpty()
                                ? QStringLiteral("PI_START(/NC, 001, _N_LOGOUT)")
                                : QStringLiteral("PI_START(/NC, 001, \"%1\", _N_LOGIN_)").arg(trimmed, -8);
    return command.trimmed();
}

void TSinumerikServerCore::SetPassword(const QString &password) { Execute(NcAsync, PasswordCommand(password)); }

// ---- program files ----------------------------------------------------------------

void TSinumerikServerCore::Post(int number, std::function<void()> work)
{
    if (FQueued >= QueueDepth) {
        // Refused at once and said so, rather than dropped unseen.
        LogError(QStringLiteral("Request %1 refused: the request queue is full").arg(number));
        return;
    }
    ++FQueued;
    // Queued, so the work runs after the calling slot has returned and in the order of posting.
    QMetaObject::invokeMethod(
        this,
        [this, number, work = std::move(work)] {
            // The place is freed before the work runs, because the work may post again:
            // CopyFileNow queues a delete.
            --FQueued;
            LogLine(QStringLiteral("Notify: %1").arg(number));
            work();
        },
        Qt::QueuedConnection);
}

int TSinumerikServerCore::NewHandle() { return FHandles.NewHandle(); }

QString TSinumerikServerCore::HandleState(int handle, bool &found) { return FHandles.State(handle, found); }

void TSinumerikServerCore::SetHandleState(int handle, const QString &state)
{
    // Only handles still held take states: a late update of a released handle must
    // not bring its entry back and block its number.
    FHandles.UpdateState(handle, state);
}

// Gives the handle a state item of its own, StateN for handle N, linked with N as the id so that
// Route finds the handle. It is called before the command is sent, so that the first report is not
// missed. A second call for the same handle keeps the link.
QString TSinumerikServerCore::PrepareStateItem(int handle)
{
    const QString name = QStringLiteral("State%1").arg(handle);
    const auto linked = FStateLinks.constFind(handle);
    if (linked != FStateLinks.constEnd() && linked->compare(name, Qt::CaseInsensitive) == 0) {
        return name;
    }
    if (linked != FStateLinks.constEnd())
        AdviseStop(DhSync, *linked);
    FStateLinks.insert(handle, name);
    AdviseStart(DhSync, name, handle);
    return name;
}

bool TSinumerikServerCore::DhExistFile(const QString &fileName, bool inNck)
{
    if (fileName.isEmpty())
        return false;
    const OvDhNames::TDhName name = OvDhNames::Split(fileName);
    if (!OvDhNames::IsSafeCommandWord(name.Name) || !OvDhNames::IsSafeCommandWord(name.Ext)) {
        LogLine(QStringLiteral("Invalid file name: ") + fileName);
        return false;
    }
    return Execute(DhSync, QStringLiteral("exist ") + name.DhName() + (inNck ? QStringLiteral(" -n") : QStringLiteral(" -m")));
}

void TSinumerikServerCore::PostCopyFile(int handle, const QString &fileName, bool inNck)
{
    Post(1, [this, handle, fileName, inNck] { CopyFileNow(handle, fileName, inNck); });
}

void TSinumerikServerCore::PostDeleteFile(int handle, const QString &fileName, bool inNck)
{
    Post(2, [this, handle, fileName, inNck] { DeleteFileNow(handle, fileName, inNck); });
}

// Goes through the same queue, so a copy or delete posted earlier for this handle runs before the
// handle is removed.
void TSinumerikServerCore::PostReleaseHandle(int handle)
{
    Post(7, [this, handle] { FHandles.Remove(handle); });
}

// Nothing is returned: a refusal is written into the handle as a number from -1 to -3 with a text,
// where HandleState finds it. The checks come before the first command, so a copy refused by them
// changes nothing on the control.
void TSinumerikServerCore::CopyFileNow(int handle, const QString &fileName, bool inNck)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        FHandles.SetState(handle, QStringLiteral("#-1#File does not exist#"));
        return;
    }
    const OvDhNames::TDhName name = OvDhNames::Split(fileName);
    if (name.Ext.isEmpty()) {
        FHandles.SetState(handle, QStringLiteral("#-2#File has no extension#"));
        return;
    }
    if (!OvDhNames::IsSafeCommandWord(name.Name) || !OvDhNames::IsSafeCommandWord(name.Ext)) {
        FHandles.SetState(handle, QStringLiteral("#-2#Invalid file name#"));
        return;
    }
    const QString other = inNck ? QStringLiteral("m") : QStringLiteral("n");
    // Keeps one copy: if the file also exists on the other side, it is deleted there. Handle 0 is
    // used, so this delete does not overwrite the state that the client watches.
    if (Execute(DhSync, QStringLiteral("exist ") + name.DhName() + QStringLiteral(" -") + other))
        PostDeleteFile(0, name.DhName(), !inNck); // runs after the create below
    const QString state = PrepareStateItem(handle);
    // For handle N and a copy to the NC this reads create StateN, then folder, name and extension,
    // then * -nf and the source path. HandleAsyncError relies on the state item being the second
    // word.
    const QString command = QStringLiteral("create ") + state + QLatin1Char(' ') + name.Folder + QLatin1Char(' ') +
                            name.Name + QLatin1Char(' ') + name.Ext + QStringLiteral(" * -") +
                            (inNck ? QStringLiteral("n") : QStringLiteral("m")) + QStringLiteral("f ") + fileName;
    if (!Execute(DhAsync, command))
        FHandles.SetState(handle, QStringLiteral("#-3#Execute error#"));
}

void TSinumerikServerCore::DeleteFileNow(int handle, const QString &fileName, bool inNck)
{
    if (fileName.isEmpty()) {
        FHandles.SetState(handle, QStringLiteral("#-1#File name is empty#"));
        return;
    }
    const OvDhNames::TDhName name = OvDhNames::Split(fileName);
    if (!OvDhNames::IsSafeCommandWord(name.Name) || !OvDhNames::IsSafeCommandWord(name.Ext)) {
        FHandles.SetState(handle, QStringLiteral("#-2#Invalid file name#"));
        return;
    }
    // Without a handle the shared TransferState variable takes the progress, and entry 0 is set
    // back to #0# so that an older result does not remain.
    QString state = QStringLiteral("TransferState");
    if (handle > 0)
        state = PrepareStateItem(handle);
    else
        FHandles.SetState(0, QStringLiteral("#0#"));
    if (!Execute(DhAsync, QStringLiteral("del ") + state + QLatin1Char(' ') + name.DhName() +
                              (inNck ? QStringLiteral(" -n") : QStringLiteral(" -m"))))
        FHandles.SetState(handle, QStringLiteral("#-3#Execute error#"));
}

// Runs at once, not through Post, so it can overtake copies and deletes that are still queued.
void TSinumerikServerCore::DhList(int handle, const QString &folder) { ListNow(handle, folder); }

void TSinumerikServerCore::ListNow(int handle, const QString &folder)
{
    if (folder.isEmpty()) {
        FHandles.SetState(handle, QStringLiteral("#-1#Path is empty#"));
        return;
    }
    if (!OvDhNames::IsSafeCommandWord(folder)) {
        FHandles.SetState(handle, QStringLiteral("#-2#Invalid folder name#"));
        return;
    }
    const QString state = PrepareStateItem(handle);
    if (!Execute(DhAsync, QStringLiteral("list ") + state + QLatin1Char(' ') + folder))
        FHandles.SetState(handle, QStringLiteral("#-3#Execute error#"));
}

bool TSinumerikServerCore::DhCancel(int handle)
{
    return Execute(DhSync, QStringLiteral("cancel ") + (handle > 0 ? QStringLiteral("State%1").arg(handle)
                                                                   : QStringLiteral("TransferState")));
}

bool TSinumerikServerCore::DhSelect(const QString &fileName, int channel)
{
    if (!OvDhNames::IsSafeCommandWord(fileName)) {
        LogLine(QStringLiteral("Invalid file name: ") + fileName);
        return false;
    }
    // The channel takes at least two digits, so 1 is sent as 01 and 12 stays 12.
    return Execute(DhSync, QStringLiteral("select ") + fileName + QString::asprintf(" %.2d", channel));
}

// Handles refusals that come after Execute has already returned. The command text is what
// identifies the sender, so it is matched by its words.
void TSinumerikServerCore::HandleAsyncError(int index, const QString &command)
{
    if (index == DhAsync) {
        // A command the data handler did not take: its handle shows the error instead of
        // "#0#", where a client's poll would wait for ever.
        const QStringList words = command.split(QLatin1Char(' '));
        // From create State12 the handle 12 is taken from behind the five letters of State.
        // TransferState does not start with State and so falls to the next branch.
        if (words.size() > 1 && words[1].startsWith(QLatin1String("State"))) {
            bool ok = false;
            const int handle = words[1].mid(5).toInt(&ok);
            if (ok)
                FHandles.UpdateState(handle, QStringLiteral("#-3#Execute error#"));
        } else if (words.size() > 1 && words[1] == QLatin1String("TransferState")) {
            FHandles.UpdateState(0, QStringLiteral("#-3#Execute error#"));
        }
    } else if (index == NcAsync && command == FNskCommand) {
        FNsk.CommandRefused(command);
    } else if (index == NcAsync && command.contains(QLatin1String("_N_SETUFR"))) {
        LogLine(QStringLiteral("Error activating UserFrame"));
    }
}

// ---- variable-definition files ----------------------------------------------------

int TSinumerikServerCore::TransferState() const
{
    // The worker reads and writes this value from its own thread, while Route sets it from this
    // object's thread.
    const QMutexLocker lock(&FTransferStateMutex);
    return FTransferState;
}

void TSinumerikServerCore::SetTransferState(int value)
{
    const QMutexLocker lock(&FTransferStateMutex);
    FTransferState = value;
}

// The worker runs in its own thread and leaves the conversations to this object, so the callbacks
// are queued to this object's thread, except the two for the transfer state, which use the mutex.
void TSinumerikServerCore::StartNskWorker()
{
    TNskWorker::THost host;
    host.PostCommand = [this](const QString &command) {
        QMetaObject::invokeMethod(
            this,
            [this, command] {
                // Stored before sending, because HandleAsyncError recognises the worker's command
                // by it. A command that cannot be sent at once is reported to the worker directly.
                FNskCommand = command;
                if (!Execute(NcAsync, command))
                    FNsk.CommandRefused(command);
            },
            Qt::QueuedConnection);
    };
    host.ReadTransferState = [this] { return TransferState(); };
    host.WriteTransferState = [this](int value) { SetTransferState(value); };
    host.LogError = [this](const QString &text) {
        QMetaObject::invokeMethod(this, [this, text] { LogError(text); }, Qt::QueuedConnection);
    };
    host.Finished = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Joined here, as a thread cannot join itself. Only then is the connection made,
                // and not after Shutdown.
                FNsk.Join();
                FNskCommand.clear();
                if (!FShutDown)
                    SetConnected(true);
            },
            Qt::QueuedConnection);
    };
    FNsk.Start(FMmcPath, std::move(host), FOptions.NskPollMs);
}
