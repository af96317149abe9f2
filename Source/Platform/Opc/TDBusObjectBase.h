#pragma once
// Base of every exported object of the control link. Each exported method begins with
// one guard line, `if (!CheckCaller()) return {};`: the caller must run as our user,
// and for an object made for one caller, be that caller. Objects made for a caller also
// carry org.orvano.Object (Release).

#include "Platform/Opc/OvDBusErrors.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>

class TCallerGuard;
class TDBusObjects;

class TDBusObjectBase : public QObject, protected QDBusContext
{
    Q_OBJECT
public:
    // guard may be shared by all objects of a connection. owner is the unique name of
    // the connection that made the object; empty for the program's singletons.
    TDBusObjectBase(TCallerGuard &guard, const QString &owner, QObject *parent = nullptr);
    ~TDBusObjectBase() override;

    const QString &Owner() const { return FOwner; }
    const QString &Path() const { return FPath; }

    // Set by the lifetime registry when it takes the object.
    void SetRegistry(TDBusObjects *registry, const QString &path);
    // Set by the registry when the object ends: calls still queued for it are refused
    // (the object is freed later, and what it refers to may be gone by then).
    void MarkReleased();
    bool IsReleased() const { return FReleased; }

public Q_SLOTS:
    // org.orvano.Object.Release: the owner ends the object.
    void Release();

protected:
    TCallerGuard &Guard() const { return FGuard; }
    TDBusObjects *Registry() const { return FRegistry; }

    // True when the current call may proceed; otherwise an AccessDenied reply is already
    // sent. Calls made in process (not through the bus) always pass.
    bool CheckCaller();

    // Answers the current bus call with an error; the method's own return value is then
    // ignored. The message is masked for secrets.
    void ReplyError(const QString &name, const QString &message);

    // Runs body and turns a raised exception into an error reply (the program goes on):
    // EAutomationError keeps its name, any other Exception is ErrorFailed.
    template <typename T, typename Body> T SafeCall(Body &&body)
    {
        try {
            return body();
        } catch (const EAutomationError &e) {
            ReplyError(e.Name(), e.Message());
        } catch (const Exception &e) {
            ReplyError(OvDBus::ErrorFailed(), e.Message());
        } catch (const std::exception &e) {
            ReplyError(OvDBus::ErrorFailed(), QString::fromLocal8Bit(e.what()));
        }
        return T{};
    }

private:
    TCallerGuard &FGuard;
    QString FOwner;
    QString FPath;
    TDBusObjects *FRegistry = nullptr;
    bool FReleased = false;
};
