#pragma once
// The program files object (DhServer, DhServer2): existence, copy, delete, listing,
// selection and cancel on the control's data handler. The handles live in the server
// and are shared by every DhServer object; long work is queued to run after the call.

#include "Platform/Opc/TDBusObjectBase.h"

#include <QStringList>

class IDataServer;
class TSinumerikServerCore;

class TDhServer : public TDBusObjectBase
{
    Q_OBJECT
public:
    TDhServer(TCallerGuard &guard, const QString &owner, TSinumerikServerCore &core);
    ~TDhServer() override;

public Q_SLOTS:
    bool ExistFile(const QString &FileName, bool InNck);
    int DeleteFile(const QString &FileName, bool InNck);
    int CopyFile(const QString &FileName, bool InNck);
    void ReleaseHandle(int Handle);
    int Progress(int Handle);
    QString MakeProperDhFileName(const QString &FileName);
    QString MakeProperNcFileName(const QString &FileName);
    bool Cancel(int Handle);
    bool Select(const QString &FileName, int Channel);
    int ListStart(const QString &Folder);
    QStringList ListResult(int Handle);

private:
    IDataServer &Server() const;
    TSinumerikServerCore &FCore;
};
