#pragma once
// org.orvano.Ready: Ping answers the program's name and version. It is answered from
// the main loop, so a reply means the program is up and running (the start program
// waits for it). Objects that serve other interfaces at the same path derive from it.

#include "Platform/Opc/TDBusObjectBase.h"

class TDBusReady : public TDBusObjectBase
{
    Q_OBJECT
public:
    TDBusReady(TCallerGuard &guard, const QString &program, QObject *parent = nullptr);
    ~TDBusReady() override;

    // Attaches the Ready adaptor (the object keeps it as its child).
    void ExportReady();

public Q_SLOTS:
    QString Ping();

private:
    QString FProgram;
};
