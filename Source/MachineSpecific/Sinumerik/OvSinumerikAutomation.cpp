/*
 * Turns calls on the automation interfaces into blocking D-Bus calls to the server process. Create
 * asks the factory for four object paths and wraps each in a class holding the proxies for that
 * object; the tool server's wrapper hands out further wrappers in the same way. The interface
 * methods pass their replies through AutomationCall, which waits and turns an error into
 * EAutomationError. The wrappers share a base that keeps connection, owner and path and whose
 * destructor releases the object on the server.
 */
#include "MachineSpecific/Sinumerik/OvSinumerikAutomation.h"

#include "Platform/Opc/OvDBusErrors.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/OvDBusOwner.h"
#include "ov_tbaseframesproxy.h"
#include "ov_tdhserver2proxy.h"
#include "ov_tdhserverproxy.h"
#include "ov_tfactoryproxy.h"
#include "ov_tsinumerikplcproxy.h"
#include "ov_ttooldataproxy.h"
#include "ov_ttoolserver2proxy.h"
#include "ov_ttoolserverproxy.h"
#include "ov_tuserdataproxy.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {
// Blocks the calling thread until the answer or the proxy's timeout. The finished reply is handed
// back so that callers can take value() from it; calls without a result drop it, but still wait
// and still throw.
template <typename Reply> Reply AutomationCall(Reply reply)
{
    reply.waitForFinished();
    // Checked before anyone reads value(): on a failed reply that gives a default such as 0 or
    // false, which would pass for a real answer.
    if (reply.isError())
        throw EAutomationError(reply.error());
    return reply;
}

// Sends Release (no reply awaited) when the last user lets go.
class TAutomationObject
{
public:
    TAutomationObject(QDBusConnection Connection, QString Owner, QString Path)
        : FConnection(std::move(Connection))
        , FOwner(std::move(Owner))
        , FPath(std::move(Path))
    {
    }
    ~TAutomationObject()
    {
        // Built from the base's own fields, because the derived class's proxies are already
        // destroyed when this runs.
        QDBusMessage release = QDBusMessage::createMethodCall(FOwner, FPath, OvDBus::ObjectInterface(),
                                                              QStringLiteral("Release"));
        // Letting go of an object must not start a server that has already ended.
        release.setAutoStartService(false);
        // Only queues the message, so the destructor neither blocks nor throws when the server is
        // gone.
        FConnection.send(release);
    }
    // One wrapper stands for one Release; a copy would send a second one for the same object.
    TAutomationObject(const TAutomationObject &) = delete;
    TAutomationObject &operator=(const TAutomationObject &) = delete;

protected:
    QDBusConnection FConnection;
    QString FOwner;
    QString FPath;
};

class TBusDhServer : public TAutomationObject, public virtual IDhServer
{
public:
    // The base is initialised before the proxies, which is why they can be given its FConnection.
    TBusDhServer(const QDBusConnection &C, const QString &Owner, const QString &Path, int Timeout)
        : TAutomationObject(C, Owner, Path)
        , FProxy(Owner, Path, FConnection)
        , FProxy2(Owner, Path, FConnection)
    {
        FProxy.setTimeout(Timeout);
        // The timeout belongs to a proxy, not to the connection, so the second one needs its own;
        // otherwise its calls would wait for the D-Bus default.
        FProxy2.setTimeout(Timeout);
    }
    bool ExistFile(const QString &F, bool N) override { return AutomationCall(FProxy.ExistFile(F, N)).value(); }
    int DeleteFile(const QString &F, bool N) override { return AutomationCall(FProxy.DeleteFile(F, N)).value(); }
    int CopyFile(const QString &F, bool N) override { return AutomationCall(FProxy.CopyFile(F, N)).value(); }
    void ReleaseHandle(int H) override { AutomationCall(FProxy.ReleaseHandle(H)); }
    int Progress(int H) override { return AutomationCall(FProxy.Progress(H)).value(); }
    QString MakeProperNcFileName(const QString &F) override
    {
        return AutomationCall(FProxy.MakeProperNcFileName(F)).value();
    }
    // Cancel belongs to the server's second interface, which is reached at the same owner and path
    // through FProxy2.
    bool Cancel(int H) override { return AutomationCall(FProxy2.Cancel(H)).value(); }

private:
    TDhServerProxy FProxy;
    TDhServer2Proxy FProxy2;
};

// Passes the bracket on as it is: pairing BeginUpdate with EndUpdate, on failure too, is the
// caller's task. Since a call returns after its answer, positions reach the server in the order
// they were set.
class TBusBaseFrames : public TAutomationObject, public virtual IBaseFrames
{
public:
    TBusBaseFrames(const QDBusConnection &C, const QString &Owner, const QString &Path, int Timeout)
        : TAutomationObject(C, Owner, Path)
        , FProxy(Owner, Path, FConnection)
    {
        FProxy.setTimeout(Timeout);
    }
    void BeginUpdate() override { AutomationCall(FProxy.BeginUpdate()); }
    void EndUpdate() override { AutomationCall(FProxy.EndUpdate()); }
    void SetPosition(int I, double X, double Y, double Z) override { AutomationCall(FProxy.SetPosition(I, X, Y, Z)); }

private:
    TBaseFramesProxy FProxy;
};

class TBusToolData : public TAutomationObject, public virtual IToolData
{
public:
    TBusToolData(const QDBusConnection &C, const QString &Owner, const QString &Path, int Timeout)
        : TAutomationObject(C, Owner, Path)
        , FProxy(Owner, Path, FConnection)
    {
        FProxy.setTimeout(Timeout);
    }
    void BeginUpdate() override { AutomationCall(FProxy.BeginUpdate()); }
    void EndUpdate() override { AutomationCall(FProxy.EndUpdate()); }
    void SetToolType(int V) override { AutomationCall(FProxy.SetToolType(V)); }
    void SetRadius(double V) override { AutomationCall(FProxy.SetRadius(V)); }
    void SetRadiusWear(double V) override { AutomationCall(FProxy.SetRadiusWear(V)); }
    // The three lengths travel as one TCoordinate argument, so one call sets them together.
    void SetLeng(double X, double Y, double Z) override { AutomationCall(FProxy.SetLeng(TCoordinate{X, Y, Z})); }
    void SetLengWear(double X, double Y, double Z) override { AutomationCall(FProxy.SetLengWear(TCoordinate{X, Y, Z})); }
    void SetBase(double X, double Y, double Z) override { AutomationCall(FProxy.SetBase(TCoordinate{X, Y, Z})); }

private:
    TToolDataProxy FProxy;
};

class TBusUserData : public TAutomationObject, public virtual IUserData
{
public:
    TBusUserData(const QDBusConnection &C, const QString &Owner, const QString &Path, int Timeout)
        : TAutomationObject(C, Owner, Path)
        , FProxy(Owner, Path, FConnection)
    {
        FProxy.setTimeout(Timeout);
    }
    int UserDataCount() override { return AutomationCall(FProxy.GetUserDataCount()).value(); }
    // The index goes to the server unchanged. It counts from 1, so a caller with a list counted
    // from 0 shifts it: element 0 is asked for as 1.
    double UserData(int I) override { return AutomationCall(FProxy.GetUserData(I)).value(); }
    void SetUserData(int I, double V) override { AutomationCall(FProxy.SetUserData(I, V)); }
    void ReadUserData() override { AutomationCall(FProxy.ReadUserData()); }
    void WriteUserData() override { AutomationCall(FProxy.WriteUserData()); }
    int UserDataState() override { return AutomationCall(FProxy.GetUserDataState()).value(); }

private:
    TUserDataProxy FProxy;
};

// Implements IToolServer2, although Create hands it out as IToolServer; TSinumerikToolServer gets
// at the user data by a dynamic_cast to the wider interface.
class TBusToolServer : public TAutomationObject, public virtual IToolServer2
{
public:
    TBusToolServer(const QDBusConnection &C, const QString &Owner, const QString &Path, int Timeout)
        : TAutomationObject(C, Owner, Path)
        , FProxy(Owner, Path, FConnection)
        , FProxy2(Owner, Path, FConnection)
        , FTimeout(Timeout)
    {
        FProxy.setTimeout(Timeout);
        FProxy2.setTimeout(Timeout);
    }
    std::shared_ptr<IToolData> ToolData(int TNr, int DNr) override
    {
        const QString path = AutomationCall(FProxy.ToolData(TNr, DNr)).value().path();
        // The path is valid at the server that issued it, hence the same FOwner. The new wrapper
        // sends its own Release and does not depend on this object's lifetime.
        return std::make_shared<TBusToolData>(FConnection, FOwner, path, FTimeout);
    }
    std::shared_ptr<IUserData> UserData(int TNr, int DNr) override
    {
        // Asked through the second interface; ToolData uses the first.
        const QString path = AutomationCall(FProxy2.UserData(TNr, DNr)).value().path();
        return std::make_shared<TBusUserData>(FConnection, FOwner, path, FTimeout);
    }

private:
    TToolServerProxy FProxy;
    TToolServer2Proxy FProxy2;
    // Kept because the wrappers made later create their own proxies, which need the timeout again.
    int FTimeout;
};

class TBusPlc : public TAutomationObject, public virtual ISinumerikPLC
{
public:
    TBusPlc(const QDBusConnection &C, const QString &Owner, const QString &Path, int Timeout)
        : TAutomationObject(C, Owner, Path)
        , FProxy(Owner, Path, FConnection)
    {
        FProxy.setTimeout(Timeout);
    }
    bool GetDataBit(int A, int I, int B) override { return AutomationCall(FProxy.GetDataBit(A, I, B)).value(); }
    void SetDataBit(int A, int I, int B, bool V) override { AutomationCall(FProxy.SetDataBit(A, I, B, V)); }
    int GetDataByte(int A, int I) override { return AutomationCall(FProxy.GetDataByte(A, I)).value(); }
    // The cast keeps the low 8 bits: 255 goes out as 255, 256 as 0 and -1 as 255.
    void SetDataByte(int A, int I, int V) override { AutomationCall(FProxy.SetDataByte(A, I, uchar(V))); }
    int GetDataWord(int A, int I) override { return AutomationCall(FProxy.GetDataWord(A, I)).value(); }
    // Here the low 16 bits are kept: 65535 goes out unchanged, 65536 as 0 and -1 as 65535.
    void SetDataWord(int A, int I, int V) override { AutomationCall(FProxy.SetDataWord(A, I, ushort(V))); }
    int GetDataDWord(int A, int I) override { return AutomationCall(FProxy.GetDataDWord(A, I)).value(); }
    void SetDataDWord(int A, int I, int V) override { AutomationCall(FProxy.SetDataDWord(A, I, V)); }
    double GetDataFloat(int A, int I) override { return AutomationCall(FProxy.GetDataFloat(A, I)).value(); }
    void SetDataFloat(int A, int I, double V) override { AutomationCall(FProxy.SetDataFloat(A, I, V)); }
    int GetS7Timer(int I) override { return AutomationCall(FProxy.GetS7Timer(I)).value(); }
    void SetS7Timer(int I, int V) override { AutomationCall(FProxy.SetS7Timer(I, V)); }
    int GetS7Counter(int I) override { return AutomationCall(FProxy.GetS7Counter(I)).value(); }
    void SetS7Counter(int I, int V) override { AutomationCall(FProxy.SetS7Counter(I, V)); }

private:
    TSinumerikPLCProxy FProxy;
};
} // namespace

TSinumerikAutomation TSinumerikAutomation::Create(const QDBusConnection &Connection, int TimeoutMs)
{
    // Qt returns a null interface for a connection that is not connected; callers get the same
    // exception type as for a failing call.
    if (!Connection.interface())
        throw EAutomationError(OvDBus::ErrorFailed(), QStringLiteral("No connection to the bus"));
    TSinumerikAutomation objects;
    // A server on its way out (its last client just let go) fails the factory; the bus then
    // starts a new one, and the objects are made there. Objects of a failed run are
    // released by their wrappers.
    OvDBus::AtNameOwner(
        Connection, OvDBus::OpcServerName(),
        [&](const QString &owner) {
            // Addressed by the owner of this run, so the factory and the objects made from it
            // belong to the same server process.
            TFactoryProxy factory(owner, OvDBus::OpcServerRootPath(), Connection);
            factory.setTimeout(TimeoutMs);
            // Throws when the server refuses, before a wrapper exists, so there is no Release for
            // an object that was never made.
            const auto make = [&](const char *progId) {
                return AutomationCall(factory.CreateObject(QString::fromLatin1(progId))).value().path();
            };
            // Filled apart from the result: if the third CreateObject fails, unwinding destroys
            // the first two wrappers, which release their objects, and the result stays empty.
            TSinumerikAutomation made;
            made.DhServer = std::make_shared<TBusDhServer>(Connection, owner, make("OvOPCSin.DhServer"), TimeoutMs);
            made.BaseFrames = std::make_shared<TBusBaseFrames>(Connection, owner, make("OvOPCSin.BaseFrames"), TimeoutMs);
            made.ToolServer = std::make_shared<TBusToolServer>(Connection, owner, make("OvOPCSin.ToolServer"), TimeoutMs);
            made.Plc = std::make_shared<TBusPlc>(Connection, owner, make("OvOPCSin.SinumerikPLC"), TimeoutMs);
            // Reached after all four objects exist, so the caller never gets a partly filled set.
            objects = std::move(made);
        },
        [](const QDBusError &error) { return EAutomationError(error); });
    return objects;
}
