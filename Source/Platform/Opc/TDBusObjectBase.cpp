/*
 * Checks who may call an exported object, ends it on request and sends errors back. The registry
 * passes itself and the path in through SetRegistry. Release leads to the registry's Remove, which
 * calls MarkReleased; after that CheckCaller refuses every call.
 */
#include "Platform/Opc/TDBusObjectBase.h"

#include "Platform/Opc/OvDBusSecrets.h"
#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDBusObjects.h"

TDBusObjectBase::TDBusObjectBase(TCallerGuard &guard, const QString &owner, QObject *parent)
    : QObject(parent), FGuard(guard), FOwner(owner)
{
}

TDBusObjectBase::~TDBusObjectBase() = default;

void TDBusObjectBase::SetRegistry(TDBusObjects *registry, const QString &path)
{
    FRegistry = registry;
    FPath = path;
}

void TDBusObjectBase::MarkReleased()
{
    FReleased = true;
    FRegistry = nullptr;
}

void TDBusObjectBase::Release()
{
    if (!CheckCaller())
        return;
    if (FRegistry)
        FRegistry->Remove(this);
}

bool TDBusObjectBase::CheckCaller()
{
    if (FReleased) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::UnknownObject, QStringLiteral("No such object ") + FPath);
        return false;
    }
    if (!calledFromDBus())
        return true;
    const QString sender = message().service();
    // The right uid alone does not open an object that was made for another connection.
    if (FGuard.IsAllowed(sender) && (FOwner.isEmpty() || sender == FOwner))
        return true;
    sendErrorReply(QDBusError::AccessDenied,
                   QStringLiteral("Caller %1 may not use %2").arg(sender, FPath));
    return false;
}

void TDBusObjectBase::ReplyError(const QString &name, const QString &message)
{
    // In process there is no reply to send, so the error is thrown; from a handler in SafeCall it
    // goes on to the C++ caller.
    if (calledFromDBus())
        sendErrorReply(name, OvDBus::MaskSecrets(message));
    else
        throw EAutomationError(name, OvDBus::MaskSecrets(message));
}
