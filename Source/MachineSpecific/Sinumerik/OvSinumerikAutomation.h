#pragma once
// The server's automation objects as the main program uses them: program files, base
// frames and PLC areas. Abstract here (fakes test the services without a bus); the bus
// forms are made by the server's factory and released when they go. A failing call
// raises EAutomationError.

#include "Common/EkClasses.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

class IDhServer : public virtual IInterface
{
public:
    virtual bool ExistFile(const QString &FileName, bool InNck) = 0;
    virtual int DeleteFile(const QString &FileName, bool InNck) = 0;
    virtual int CopyFile(const QString &FileName, bool InNck) = 0;
    virtual void ReleaseHandle(int Handle) = 0;
    virtual int Progress(int Handle) = 0;
    virtual QString MakeProperNcFileName(const QString &FileName) = 0;
    virtual bool Cancel(int Handle) = 0;
};

class IBaseFrames : public virtual IInterface
{
public:
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void SetPosition(int Index, double X, double Y, double Z) = 0;
};

// One tool edge on the control: its geometry is written inside one update bracket.
class IToolData : public virtual IInterface
{
public:
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void SetToolType(int Value) = 0;
    virtual void SetRadius(double Value) = 0;
    virtual void SetRadiusWear(double Value) = 0;
    virtual void SetLeng(double X, double Y, double Z) = 0;
    virtual void SetLengWear(double X, double Y, double Z) = 0;
    virtual void SetBase(double X, double Y, double Z) = 0;
};

class IToolServer : public virtual IInterface
{
public:
    // The edge DNr of tool TNr; released when the pointer goes.
    virtual std::shared_ptr<IToolData> ToolData(int TNr, int DNr) = 0;
};

// The operating data of one tool edge on the control, values counted from 1. Reading
// and writing run on the control after ReadUserData and WriteUserData; the state tells
// when they are done.
class IUserData : public virtual IInterface
{
public:
    enum TState { udsNone = 0, udsReading = 1, udsWriting = 2, udsOK = 3, udsError = 4 };
    virtual int UserDataCount() = 0;
    virtual double UserData(int Index) = 0;
    virtual void SetUserData(int Index, double Value) = 0;
    virtual void ReadUserData() = 0;
    virtual void WriteUserData() = 0;
    virtual int UserDataState() = 0;
};

class IToolServer2 : public virtual IToolServer
{
public:
    // The operating data of edge DNr of tool TNr; released when the pointer goes.
    virtual std::shared_ptr<IUserData> UserData(int TNr, int DNr) = 0;
};

// One call per access, carrying the area (data block n >= 0, -1 memory, -2 inputs,
// -3 outputs).
class ISinumerikPLC : public virtual IInterface
{
public:
    virtual bool GetDataBit(int Area, int Index, int BitNr) = 0;
    virtual void SetDataBit(int Area, int Index, int BitNr, bool Value) = 0;
    virtual int GetDataByte(int Area, int Index) = 0;
    virtual void SetDataByte(int Area, int Index, int Value) = 0;
    virtual int GetDataWord(int Area, int Index) = 0;
    virtual void SetDataWord(int Area, int Index, int Value) = 0;
    virtual int GetDataDWord(int Area, int Index) = 0;
    virtual void SetDataDWord(int Area, int Index, int Value) = 0;
    virtual double GetDataFloat(int Area, int Index) = 0;
    virtual void SetDataFloat(int Area, int Index, double Value) = 0;
    virtual int GetS7Timer(int Index) = 0;
    virtual void SetS7Timer(int Index, int Value) = 0;
    virtual int GetS7Counter(int Index) = 0;
    virtual void SetS7Counter(int Index, int Value) = 0;
};

// The server objects of one connection, made by the server's factory on the bus
// (activating the server when needed); each is released when its pointer goes.
struct TSinumerikAutomation {
    std::shared_ptr<IDhServer> DhServer;
    std::shared_ptr<IBaseFrames> BaseFrames;
    std::shared_ptr<IToolServer> ToolServer;
    std::shared_ptr<ISinumerikPLC> Plc;
    // Raises EAutomationError when the server refuses or cannot be reached; objects
    // made before the failure are released.
    static TSinumerikAutomation Create(const QDBusConnection &Connection, int TimeoutMs = 15000);
};
