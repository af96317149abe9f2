/*
 * Answers Ping with the program text given at construction once CheckCaller passes; ExportReady
 * must attach the adaptor before Ping can be reached over the bus.
 */
#include "Platform/Opc/TDBusReady.h"

#include "OvReadyAdaptor.h"

TDBusReady::TDBusReady(TCallerGuard &guard, const QString &program, QObject *parent)
    : TDBusObjectBase(guard, QString(), parent), FProgram(program)
{
}

TDBusReady::~TDBusReady() = default;

void TDBusReady::ExportReady()
{
    new TReadyAdaptor(this); // owned by this object (Qt parent)
}

QString TDBusReady::Ping()
{
    if (!CheckCaller())
        return {};
    return FProgram;
}
