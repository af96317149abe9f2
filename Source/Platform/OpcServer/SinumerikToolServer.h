#pragma once
// The tool data object (ToolServer, ToolServer2) and its per-call proxies: ToolData for
// one edge (with its own update counter and pending flag) and UserData for a tool
// (DNr 0) or an edge. Clients write into the server's tool catalogue; the periodic pass
// takes the changes to the control.

#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/Opc/TDBusObjectBase.h"

#include <QDBusObjectPath>

class TBaseUserData;
class TCuttEdge;
class TSinumerikServerCore;

class TToolServer : public TDBusObjectBase
{
    Q_OBJECT
public:
    TToolServer(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core);
    ~TToolServer() override;

public Q_SLOTS:
    QDBusObjectPath ToolData(int TNr, int DNr);
    QDBusObjectPath UserData(int TNr, int DNr);

private:
    TSinumerikServerCore &FCore;
};

class TToolDataObject : public TDBusObjectBase
{
    Q_OBJECT
public:
    TToolDataObject(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core, int tnr, int dnr);
    ~TToolDataObject() override;

public Q_SLOTS:
    TCoordinate GetBase();
    void SetBase(TCoordinate Value);
    TCoordinate GetLeng();
    void SetLeng(TCoordinate Value);
    TCoordinate GetLengWear();
    void SetLengWear(TCoordinate Value);
    double GetRadius();
    void SetRadius(double Value);
    double GetRadiusWear();
    void SetRadiusWear(double Value);
    void BeginUpdate();
    void EndUpdate();
    bool Valid();
    int GetToolType();
    void SetToolType(int Value);
    double GetUserData(int Index);
    void SetUserData(int Index, double Value);
    void ReadUserData();
    void WriteUserData();
    int GetUserDataState();

private:
    TCuttEdge &Resolve();
    void Changed();
    void SetCoordinate(TCoordinate TCuttEdge::*field, const TCoordinate &value);
    void SetValue(double TCuttEdge::*field, double value);
    // Runs a setter: an exception goes to the error log and the call still succeeds.
    template <typename Body> void Guarded(Body &&body);

    TSinumerikServerCore &FCore;
    int FTNr;
    int FDNr;
    TCuttEdge *FEdge = nullptr;
    int FUpdateCount = 0;
    bool FPending = false;
};

class TUserDataObject : public TDBusObjectBase
{
    Q_OBJECT
public:
    TUserDataObject(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core, int tnr, int dnr);
    ~TUserDataObject() override;

public Q_SLOTS:
    int GetUserDataCount();
    double GetUserData(int Index);
    void SetUserData(int Index, double Value);
    void ReadUserData();
    void WriteUserData();
    int GetUserDataState();

private:
    TBaseUserData &Resolve();
    TSinumerikServerCore &FCore;
    int FTNr;
    int FDNr;
};
