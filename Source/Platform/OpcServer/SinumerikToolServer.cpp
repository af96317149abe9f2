/*
 * Serves tool and user data to bus clients through small proxy objects. A proxy stores just a tool
 * and an edge number and looks the record up in the core's catalogue when a call needs it, so
 * proxies with the same numbers work on the same data. Setters change the catalogue and raise
 * flags or states there; nothing in this code writes to the control directly. Each client call
 * passes CheckCaller before it touches the catalogue.
 */
#include "Platform/OpcServer/SinumerikToolServer.h"

#include "Platform/OpcServer/SinumerikServerCore.h"
#include "Platform/OpcServer/SinumerikToolTypes.h"

#include "Platform/Opc/TDBusObjects.h"

#include "OvObjectAdaptor.h"
#include "OvToolDataAdaptor.h"
#include "OvUserDataAdaptor.h"

#include <cmath>

namespace {
// Reading and writing user data share the state rules of the catalogue.
double ReadUserValue(const TBaseUserData &data, int index)
{
    // Clients count from 1: with four values, index 1 is UserData[0] and index 4 is UserData[3],
    // while 0 and 5 read as 0.0.
    return index >= 1 && index <= data.UserData.size() ? data.UserData[index - 1] : 0.0;
}

void WriteUserValue(TBaseUserData &data, int index, double value)
{
    // Only the stored value changes. The state is left alone, so the client has to ask for the
    // transfer with WriteUserData afterwards.
    if (index >= 1 && index <= data.UserData.size())
        data.UserData[index - 1] = value;
}

void RequestRead(TBaseUserData &data)
{
    // The first request wins: a read asked for while a write is under way is dropped, since it
    // would replace values still to be written. RequestWrite keeps the same rule the other way
    // round.
    if (data.UserDataState != udsWriting)
        data.UserDataState = udsReading;
}

void RequestWrite(TBaseUserData &data)
{
    if (data.UserDataState != udsReading)
        data.UserDataState = udsWriting;
}
} // namespace

TToolServer::TToolServer(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core)
    : TDBusObjectBase(guard, owner), FCore(core)
{
}

TToolServer::~TToolServer() = default;

QDBusObjectPath TToolServer::ToolData(int TNr, int DNr)
{
    if (!CheckCaller())
        return {};
    FCore.NoteToolClientCall();
    return SafeCall<QDBusObjectPath>([&] {
        // The proxy only notes the numbers, so an unknown tool or edge is not added to the
        // catalogue until the first call that resolves it.
        auto proxy = std::make_unique<TToolDataObject>(Guard(), Owner(), FCore, TNr, DNr);
        new TToolDataAdaptor(proxy.get()); // owned by the proxy (Qt parent)
        new TObjectAdaptor(proxy.get());
        // Without a registry the exception leaves the lambda while proxy still owns the object, so
        // the object and its adaptors are freed.
        if (!Registry())
            throw EAutomationError(OvDBus::ErrorFailed(), QStringLiteral("Object could not be exported"));
        return Registry()->Add(std::move(proxy), Path() + QStringLiteral("/ToolData"));
    });
}

QDBusObjectPath TToolServer::UserData(int TNr, int DNr)
{
    if (!CheckCaller())
        return {};
    FCore.NoteToolClientCall();
    return SafeCall<QDBusObjectPath>([&] {
        auto proxy = std::make_unique<TUserDataObject>(Guard(), Owner(), FCore, TNr, DNr);
        new TUserDataAdaptor(proxy.get()); // owned by the proxy (Qt parent)
        new TObjectAdaptor(proxy.get());
        if (!Registry())
            throw EAutomationError(OvDBus::ErrorFailed(), QStringLiteral("Object could not be exported"));
        return Registry()->Add(std::move(proxy), Path() + QStringLiteral("/UserData"));
    });
}

// ---- one edge ----------------------------------------------------------------------

TToolDataObject::TToolDataObject(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core, int tnr,
                                 int dnr)
    : TDBusObjectBase(guard, owner), FCore(core), FTNr(tnr), FDNr(dnr)
{
}

TToolDataObject::~TToolDataObject() = default;

TCuttEdge &TToolDataObject::Resolve()
{
    FCore.NoteToolClientCall();
    // The lookup adds a missing edge, so even a plain read can create one. FEdge is renewed by
    // each call and serves only Valid(), which stays false until a first lookup has succeeded.
    FEdge = &FCore.Catalogue().FindOrAddEdge(FTNr, FDNr);
    return *FEdge;
}

void TToolDataObject::Changed()
{
    // Between BeginUpdate and EndUpdate the change is only remembered, so that a group of setters
    // raises Modified once, at the end. The values themselves are stored at once.
    if (FUpdateCount > 0)
        FPending = true;
    else
        Resolve().Modified = true;
}

template <typename Body> void TToolDataObject::Guarded(Body &&body)
{
    // A failure in a setter goes to the error log and not back to the client. Only Exception and
    // types derived from it are caught.
    try {
        body();
    } catch (const Exception &e) {
        FCore.LogError(e.Message());
    }
}

void TToolDataObject::SetCoordinate(TCoordinate TCuttEdge::*field, const TCoordinate &value)
{
    Guarded([&] {
        TCoordinate &stored = Resolve().*field;
        // The value is dropped only if all three axes are within 0.0001 of the stored ones;
        // otherwise the whole coordinate is replaced. With X stored as 10.0, 10.00005 is ignored
        // and 10.001 is stored. Since an ignored value is not kept, a series of tiny steps is
        // still measured from the last stored value.
        if (std::abs(stored.X - value.X) < 0.0001 && std::abs(stored.Y - value.Y) < 0.0001 &&
            std::abs(stored.Z - value.Z) < 0.0001)
            return;
        stored = value;
        Changed();
    });
}

void TToolDataObject::SetValue(double TCuttEdge::*field, double value)
{
    Guarded([&] {
        double &stored = Resolve().*field;
        // The same tolerance as for coordinates keeps a client that writes back what it has just
        // read from raising Modified.
        if (std::abs(stored - value) < 0.0001)
            return;
        stored = value;
        Changed();
    });
}

TCoordinate TToolDataObject::GetBase() { return CheckCaller() ? Resolve().Base : TCoordinate{}; }
void TToolDataObject::SetBase(TCoordinate Value)
{
    if (CheckCaller())
        SetCoordinate(&TCuttEdge::Base, Value);
}
TCoordinate TToolDataObject::GetLeng() { return CheckCaller() ? Resolve().Leng : TCoordinate{}; }
void TToolDataObject::SetLeng(TCoordinate Value)
{
    if (CheckCaller())
        SetCoordinate(&TCuttEdge::Leng, Value);
}
TCoordinate TToolDataObject::GetLengWear() { return CheckCaller() ? Resolve().LengWear : TCoordinate{}; }
void TToolDataObject::SetLengWear(TCoordinate Value)
{
    if (CheckCaller())
        SetCoordinate(&TCuttEdge::LengWear, Value);
}
double TToolDataObject::GetRadius() { return CheckCaller() ? Resolve().Radius : 0.0; }
void TToolDataObject::SetRadius(double Value)
{
    if (CheckCaller())
        SetValue(&TCuttEdge::Radius, Value);
}
double TToolDataObject::GetRadiusWear() { return CheckCaller() ? Resolve().RadiusWear : 0.0; }
void TToolDataObject::SetRadiusWear(double Value)
{
    if (CheckCaller())
        SetValue(&TCuttEdge::RadiusWear, Value);
}

void TToolDataObject::BeginUpdate()
{
    if (CheckCaller())
        Guarded([&] {
            // Resolving first means that a failed lookup leaves the count as it was, so no update
            // stays open by mistake.
            Resolve();
            ++FUpdateCount;
        });
}

void TToolDataObject::EndUpdate()
{
    if (!CheckCaller())
        return;
    Guarded([&] {
        TCuttEdge &edge = Resolve();
        // An EndUpdate without a matching BeginUpdate is ignored, which keeps the count from going
        // negative.
        if (FUpdateCount <= 0)
            return;
        // Updates nest: after two BeginUpdate calls and a SetRadius, the first EndUpdate lowers
        // the count to 1 and only the second sets Modified. If nothing changed in between,
        // Modified is not touched.
        if (--FUpdateCount == 0 && FPending) {
            FPending = false;
            edge.Modified = true;
        }
    });
}

bool TToolDataObject::Valid() { return CheckCaller() && FEdge != nullptr; }

int TToolDataObject::GetToolType() { return CheckCaller() ? Resolve().ToolType : 0; }

void TToolDataObject::SetToolType(int Value)
{
    if (!CheckCaller())
        return;
    Guarded([&] {
        TCuttEdge &edge = Resolve();
        if (Value == edge.ToolType)
            return;
        // 9999 is a request and not a type: with 120 stored, ToolType stays 120 and Modified is
        // set at once, even within an open update.
        if (Value == 9999)
            edge.Modified = true; // one more synchronisation, the type stays
        else
            edge.ToolType = Value;
        Changed();
    });
}

double TToolDataObject::GetUserData(int Index) { return CheckCaller() ? ReadUserValue(Resolve(), Index) : 0.0; }

void TToolDataObject::SetUserData(int Index, double Value)
{
    // User data bypasses Changed(), so neither Modified nor an open update is affected; its
    // transfer is steered by UserDataState alone.
    if (CheckCaller())
        WriteUserValue(Resolve(), Index, Value);
}

void TToolDataObject::ReadUserData()
{
    if (CheckCaller())
        RequestRead(Resolve());
}

void TToolDataObject::WriteUserData()
{
    if (CheckCaller())
        RequestWrite(Resolve());
}

int TToolDataObject::GetUserDataState() { return CheckCaller() ? Resolve().UserDataState : 0; }

// ---- user data of a tool or an edge -------------------------------------------------

TUserDataObject::TUserDataObject(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core, int tnr,
                                 int dnr)
    : TDBusObjectBase(guard, owner), FCore(core), FTNr(tnr), FDNr(dnr)
{
}

TUserDataObject::~TUserDataObject() = default;

TBaseUserData &TUserDataObject::Resolve()
{
    FCore.NoteToolClientCall();
    // Edge number 0 stands for the tool itself; any other number selects that edge's own user
    // data. Either record is added if it is missing.
    if (FDNr == 0)
        return FCore.Catalogue().FindOrAddTool(FTNr);
    return FCore.Catalogue().FindOrAddEdge(FTNr, FDNr);
}

int TUserDataObject::GetUserDataCount()
{
    // The count is also the highest index that GetUserData and SetUserData accept.
    return CheckCaller() ? static_cast<int>(Resolve().UserData.size()) : 0;
}

double TUserDataObject::GetUserData(int Index) { return CheckCaller() ? ReadUserValue(Resolve(), Index) : 0.0; }

void TUserDataObject::SetUserData(int Index, double Value)
{
    if (CheckCaller())
        WriteUserValue(Resolve(), Index, Value);
}

void TUserDataObject::ReadUserData()
{
    if (CheckCaller())
        RequestRead(Resolve());
}

void TUserDataObject::WriteUserData()
{
    // The call only marks the request and returns; the client follows the transfer through
    // GetUserDataState.
    if (CheckCaller())
        RequestWrite(Resolve());
}

int TUserDataObject::GetUserDataState() { return CheckCaller() ? Resolve().UserDataState : 0; }
