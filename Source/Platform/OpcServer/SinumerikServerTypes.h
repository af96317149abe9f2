#pragma once
// The data-object framework of the server program: IDataServer (the service through
// which data objects and automation objects reach the control), the data objects' base
// and the list that attaches the service to every object. Everything here runs on the
// main thread.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The main program's tool configuration values read from the control at connect.
struct TSinumerikConfig {
    int NumMachAxes = 0;
    int NumUserFrames = 0;
    int NumCuttEdgeParams = 25;
    int MaxNumCuttEdgesTool = 9;
    int MaxCuttingEdgeNo = 9;
    int NumTools = 0;
    QList<int> ToolNumbers;
    QList<int> EdgeCounts;
    int ToolManagementMask = 0;
    int NumEdgeUserData = 0;
    int NumToolUserData = 0;
    bool ReloadToolList = true;
};

class IDataServer
{
public:
    virtual ~IDataServer() = default;

    // Conversation 0 (NC, synchronous).
    virtual bool ReadBoolean(const QString &item, bool &value) = 0;
    virtual bool ReadFloat(const QString &item, double &value) = 0;
    virtual bool ReadInteger(const QString &item, int &value) = 0;
    virtual bool RequestItem(const QString &item, const QString &suffix, QString &text) = 0;
    // Writes answer whether the control took the value.
    virtual bool WriteBoolean(const QString &item, bool value) = 0;
    virtual bool WriteFloat(const QString &item, double value) = 0;
    virtual bool WriteInteger(const QString &item, int value) = 0;
    virtual bool WriteIntegerArray(const QString &item, const QList<int> &values) = 0;
    virtual bool WriteFloatArray(const QString &item, const QList<double> &values) = 0;
    virtual bool WriteText(const QString &item, const QString &text) = 0;
    virtual bool AdviseNc(const QString &item, int id) = 0;
    virtual void UnadviseNc(const QString &item) = 0;
    virtual void UnadviseNcId(int id) = 0;
    // Conversation 1 (alarms).
    virtual bool AdviseAlarm(const QString &item, int id) = 0;
    virtual void UnadviseAlarm(const QString &item) = 0;
    virtual void RequestAlarmProtocol() = 0;
    // Commands on a conversation (tool creation goes to conversation 0).
    virtual bool ExecuteCommand(int index, const QString &command) = 0;

    virtual void LogError(const QString &text) = 0;
    virtual void LogLine(const QString &text) = 0;

    // Base frames.
    virtual void SetBaseFrame(int index, double x, double y, double z) = 0;
    virtual bool GetBaseFrame(int index, double &x, double &y, double &z) = 0;
    // Log-in (non-empty) or log-out (empty).
    virtual void SetPassword(const QString &password) = 0;

    // Program files.
    virtual bool DhExistFile(const QString &fileName, bool inNck) = 0;
    virtual int NewHandle() = 0;
    virtual void PostReleaseHandle(int handle) = 0;
    virtual bool DhCancel(int handle) = 0;
    virtual void DhList(int handle, const QString &folder) = 0;
    virtual bool DhSelect(const QString &fileName, int channel) = 0;
    virtual void PostCopyFile(int handle, const QString &fileName, bool inNck) = 0;
    virtual void PostDeleteFile(int handle, const QString &fileName, bool inNck) = 0;
    virtual QString HandleState(int handle, bool &found) = 0;

    virtual const TSinumerikConfig &Config() const = 0;
};

class TSinumerikDataList;

// A data object: attached to the service while the program is connected, it reads its
// initial values, starts and stops its hot links, takes the answers routed to its ids
// and writes pending values on each tick.
class TSinumerikBaseData
{
public:
    explicit TSinumerikBaseData(TSinumerikDataList &list);
    virtual ~TSinumerikBaseData();
    TSinumerikBaseData(const TSinumerikBaseData &) = delete;
    TSinumerikBaseData &operator=(const TSinumerikBaseData &) = delete;

    void SetServer(IDataServer *server);
    IDataServer *Server() const { return FServer; }
    bool Attached() const { return FAttached; }

    virtual void DoAttach() {}
    virtual void DoDetach() {}
    virtual void AdviseItems() {}
    virtual void ReadItems() {}
    virtual void UnadviseItems() {}
    virtual bool HandleData(int id, const QString &text);
    virtual void Update() {}

private:
    TSinumerikDataList &FList;
    IDataServer *FServer = nullptr;
    bool FAttached = false;
};

// The data objects in creation order (not owned) and the current service.
class TSinumerikDataList
{
public:
    void Add(TSinumerikBaseData *object);
    void Remove(TSinumerikBaseData *object);
    void SetServer(IDataServer *server);
    IDataServer *Server() const { return FServer; }
    void ReadAll();
    void AdviseAll();
    void UnadviseAll();
    void UpdateAll();
    // Offers the text to the objects in order; true when one took it.
    bool Dispatch(int id, const QString &text);

private:
    std::vector<TSinumerikBaseData *> FObjects;
    IDataServer *FServer = nullptr;
};
