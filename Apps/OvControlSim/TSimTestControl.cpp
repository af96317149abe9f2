#include "TSimTestControl.h"

#include "TControlSim.h"
#include "TSimVariableStore.h"

#include "Platform/Opc/IDdeTopicHandler.h"

TSimTestControl::TSimTestControl(TControlSim &sim, TCallerGuard &guard, const QString &program,
                                 QObject *parent)
    : TDBusReady(guard, program, parent), FSim(sim)
{
}

TSimTestControl::~TSimTestControl() = default;

void TSimTestControl::NotSimulated(const char *what)
{
    ReplyError(OvDBus::ErrorFailed(),
               QStringLiteral("%1 is not simulated by this build").arg(QLatin1String(what)));
}

void TSimTestControl::SetVariable(const QString &address, const QString &text)
{
    if (!CheckCaller())
        return;
    try {
        FSim.Store().Poke(address, text);
    } catch (const EDdeRefused &e) {
        ReplyError(OvDBus::ErrorDdeNotProcessed(), e.Message());
    }
}

QString TSimTestControl::GetVariable(const QString &address)
{
    if (!CheckCaller())
        return {};
    try {
        return FSim.Store().Request(address);
    } catch (const EDdeRefused &e) {
        ReplyError(OvDBus::ErrorDdeNotProcessed(), e.Message());
    }
    return {};
}

void TSimTestControl::RaiseAlarm(uint, const QString &, uint, const QString &, const QString &,
                                 const QString &)
{
    if (CheckCaller())
        NotSimulated("RaiseAlarm");
}

void TSimTestControl::ClearAlarm(uint)
{
    if (CheckCaller())
        NotSimulated("ClearAlarm");
}

void TSimTestControl::SetServiceOnline(const QString &service, bool online)
{
    if (!CheckCaller())
        return;
    if (!FSim.SetServiceOnline(service, online))
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("Unknown service %1").arg(service));
}

void TSimTestControl::FailNext(const QString &service, const QString &commandPrefix,
                               const QString &mode)
{
    if (!CheckCaller())
        return;
    if (!FSim.Failures().Add(service, commandPrefix, mode))
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("Unknown failure mode %1").arg(mode));
}

void TSimTestControl::SetTransferTiming(uint, uint)
{
    if (CheckCaller())
        NotSimulated("SetTransferTiming");
}

void TSimTestControl::SetProtocolDelay(uint)
{
    if (CheckCaller())
        NotSimulated("SetProtocolDelay");
}

void TSimTestControl::SetItemQuality(const QString &itemId, ushort quality)
{
    if (CheckCaller())
        FSim.SetItemQuality(itemId, quality);
}

QStringList TSimTestControl::ListFiles(const QString &)
{
    if (CheckCaller())
        NotSimulated("ListFiles");
    return {};
}

QByteArray TSimTestControl::GetFile(const QString &, const QString &)
{
    if (CheckCaller())
        NotSimulated("GetFile");
    return {};
}

void TSimTestControl::PutFile(const QString &, const QString &, const QByteArray &)
{
    if (CheckCaller())
        NotSimulated("PutFile");
}

void TSimTestControl::LoadScenario(const QString &)
{
    if (CheckCaller())
        NotSimulated("LoadScenario");
}

QStringList TSimTestControl::GetJournal()
{
    if (!CheckCaller())
        return {};
    return FSim.Journal();
}

void TSimTestControl::ClearJournal()
{
    if (CheckCaller())
        FSim.ClearJournal();
}
