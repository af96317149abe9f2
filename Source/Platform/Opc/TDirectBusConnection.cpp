#include "Platform/Opc/TDirectBusConnection.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <dbus/dbus.h>

namespace {

const QString DisconnectedError = QStringLiteral("org.freedesktop.DBus.Error.Disconnected");
const QString InvalidArgsError = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// The bus library answers a name, path or text it finds invalid with a failed check,
// and such checks end the process unless told otherwise: everything is validated here
// first, so bad input becomes an error reply.
bool ValidText(const QByteArray &text) { return dbus_validate_utf8(text.constData(), nullptr); }

QStringList DirectTextArgs(DBusMessage *message)
{
    QStringList args;
    DBusMessageIter iter;
    if (!dbus_message_iter_init(message, &iter))
        return args;
    do {
        const int type = dbus_message_iter_get_arg_type(&iter);
        if (type == DBUS_TYPE_STRING || type == DBUS_TYPE_OBJECT_PATH) {
            const char *text = nullptr;
            dbus_message_iter_get_basic(&iter, &text);
            args << QString::fromUtf8(text);
        }
    } while (dbus_message_iter_next(&iter));
    return args;
}

TDirectReply DirectReplyFrom(DBusMessage *message)
{
    TDirectReply reply;
    reply.Sender = QString::fromUtf8(dbus_message_get_sender(message));
    reply.Args = DirectTextArgs(message);
    if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_ERROR) {
        reply.ErrorName = QString::fromUtf8(dbus_message_get_error_name(message));
        reply.ErrorMessage = reply.Args.value(0);
    } else {
        reply.Ok = true;
    }
    return reply;
}

TDirectReply DirectFailure(const QString &name, const QString &message)
{
    TDirectReply reply;
    reply.ErrorName = name;
    reply.ErrorMessage = message;
    return reply;
}

} // namespace

// The library's callbacks, each with the exact type it asks for.
struct TDirectBusCallbacks {
    static DBusHandlerResult Filter(DBusConnection *, DBusMessage *message, void *data);
    static void PendingNotify(DBusPendingCall *pending, void *data);
    static void DispatchStatusChanged(DBusConnection *, DBusDispatchStatus status, void *data);
    static dbus_bool_t AddWatch(DBusWatch *watch, void *data);
    static void RemoveWatch(DBusWatch *watch, void *data);
    static void ToggleWatch(DBusWatch *watch, void *data);
    static dbus_bool_t AddTimeout(DBusTimeout *timeout, void *data);
    static void RemoveTimeout(DBusTimeout *timeout, void *data);
    static void ToggleTimeout(DBusTimeout *timeout, void *data);
};

TDirectBusConnection::TDirectBusConnection(const QString &address, QObject *parent)
    : QObject(parent)
{
    dbus_threads_init_default(); // QtDBus uses the same library from its own thread
    DBusError error;
    dbus_error_init(&error);
    if (address.isEmpty()) {
        FConnection = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    } else {
        const QByteArray bytes = address.toUtf8();
        FConnection = dbus_connection_open_private(bytes.constData(), &error);
        if (FConnection && !dbus_bus_register(FConnection, &error)) {
            dbus_connection_close(FConnection);
            dbus_connection_unref(FConnection);
            FConnection = nullptr;
        }
    }
    if (!FConnection) {
        FError = dbus_error_is_set(&error)
                     ? QStringLiteral("%1: %2").arg(QString::fromUtf8(error.name),
                                                    QString::fromUtf8(error.message))
                     : QStringLiteral("no bus");
        dbus_error_free(&error);
        return;
    }
    // A lost bus is reported to the callers; it must never end the program.
    dbus_connection_set_exit_on_disconnect(FConnection, false);
    FUniqueName = QString::fromUtf8(dbus_bus_get_unique_name(FConnection));
    dbus_connection_add_filter(FConnection, &TDirectBusCallbacks::Filter, this, nullptr);
    dbus_connection_set_dispatch_status_function(FConnection, &TDirectBusCallbacks::DispatchStatusChanged,
                                                 this, nullptr);
    dbus_connection_set_watch_functions(FConnection, &TDirectBusCallbacks::AddWatch,
                                        &TDirectBusCallbacks::RemoveWatch,
                                        &TDirectBusCallbacks::ToggleWatch, this, nullptr);
    dbus_connection_set_timeout_functions(FConnection, &TDirectBusCallbacks::AddTimeout,
                                          &TDirectBusCallbacks::RemoveTimeout,
                                          &TDirectBusCallbacks::ToggleTimeout, this, nullptr);
    ScheduleDispatch(); // whatever arrived while registering
}

TDirectBusConnection::~TDirectBusConnection()
{
    if (!FConnection)
        return;
    for (auto &[pending, onReply] : FPending) {
        dbus_pending_call_cancel(pending);
        dbus_pending_call_unref(pending);
    }
    FPending.clear();
    dbus_connection_set_dispatch_status_function(FConnection, nullptr, nullptr, nullptr);
    dbus_connection_set_watch_functions(FConnection, nullptr, nullptr, nullptr, nullptr, nullptr);
    dbus_connection_set_timeout_functions(FConnection, nullptr, nullptr, nullptr, nullptr, nullptr);
    dbus_connection_remove_filter(FConnection, &TDirectBusCallbacks::Filter, this);
    dbus_connection_flush(FConnection);
    dbus_connection_close(FConnection);
    dbus_connection_unref(FConnection);
}

bool TDirectBusConnection::IsConnected() const
{
    return FConnection && dbus_connection_get_is_connected(FConnection);
}

DBusMessage *TDirectBusConnection::NewMessage(const TDirectCall &call, TDirectReply &failure)
{
    const QByteArray destination = call.Destination.toUtf8();
    const QByteArray path = call.Path.toUtf8();
    const QByteArray interface = call.Interface.toUtf8();
    const QByteArray member = call.Member.toUtf8();
    if (!dbus_validate_bus_name(destination.constData(), nullptr) ||
        !dbus_validate_path(path.constData(), nullptr) ||
        !dbus_validate_interface(interface.constData(), nullptr) ||
        !dbus_validate_member(member.constData(), nullptr)) {
        failure = DirectFailure(InvalidArgsError, QStringLiteral("Invalid call %1 %2 %3.%4")
                                                      .arg(call.Destination, call.Path,
                                                           call.Interface, call.Member));
        return nullptr;
    }
    std::vector<QByteArray> args;
    args.reserve(static_cast<size_t>(call.Args.size()));
    for (const QString &arg : call.Args) {
        args.push_back(arg.toUtf8());
        // A text with a NUL would arrive cut off: refuse it instead.
        if (args.back().contains('\0') || !ValidText(args.back())) {
            failure = DirectFailure(InvalidArgsError, QStringLiteral("Invalid text in %1").arg(call.Member));
            return nullptr;
        }
    }
    DBusMessage *message = dbus_message_new_method_call(destination.constData(), path.constData(),
                                                        interface.constData(), member.constData());
    if (!message) {
        failure = DirectFailure(QStringLiteral("org.freedesktop.DBus.Error.NoMemory"), QString());
        return nullptr;
    }
    dbus_message_set_auto_start(message, call.AutoStart);
    DBusMessageIter iter;
    dbus_message_iter_init_append(message, &iter);
    for (const QByteArray &arg : args) {
        const char *text = arg.constData();
        if (!dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &text)) {
            dbus_message_unref(message);
            failure = DirectFailure(QStringLiteral("org.freedesktop.DBus.Error.NoMemory"), QString());
            return nullptr;
        }
    }
    return message;
}

TDirectReply TDirectBusConnection::Call(const TDirectCall &call, int timeoutMs)
{
    if (!FConnection)
        return DirectFailure(DisconnectedError, FError);
    TDirectReply reply;
    DBusMessage *message = NewMessage(call, reply);
    if (!message)
        return reply;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *answer =
        dbus_connection_send_with_reply_and_block(FConnection, message, timeoutMs, &error);
    dbus_message_unref(message);
    if (answer) {
        reply = DirectReplyFrom(answer);
        dbus_message_unref(answer);
    } else {
        reply = DirectFailure(QString::fromUtf8(error.name), QString::fromUtf8(error.message));
        dbus_error_free(&error);
    }
    // Signals read while waiting stay queued for the event loop.
    if (dbus_connection_get_dispatch_status(FConnection) == DBUS_DISPATCH_DATA_REMAINS)
        ScheduleDispatch();
    return reply;
}

bool TDirectBusConnection::CallAsync(const TDirectCall &call, int timeoutMs,
                                     std::function<void(const TDirectReply &)> onReply)
{
    if (!FConnection)
        return false;
    TDirectReply failure;
    DBusMessage *message = NewMessage(call, failure);
    if (!message)
        return false;
    DBusPendingCall *pending = nullptr;
    const bool sent = dbus_connection_send_with_reply(FConnection, message, &pending, timeoutMs);
    dbus_message_unref(message);
    if (!sent || !pending) { // null pending: the connection is closed
        if (pending)
            dbus_pending_call_unref(pending);
        return false;
    }
    FPending.emplace(pending, std::move(onReply));
    dbus_pending_call_set_notify(pending, &TDirectBusCallbacks::PendingNotify, this, nullptr);
    return true;
}

bool TDirectBusConnection::Send(const TDirectCall &call)
{
    if (!FConnection)
        return false;
    TDirectReply failure;
    DBusMessage *message = NewMessage(call, failure);
    if (!message)
        return false;
    dbus_message_set_no_reply(message, true);
    const bool sent = dbus_connection_send(FConnection, message, nullptr);
    dbus_message_unref(message);
    dbus_connection_flush(FConnection);
    return sent;
}

bool TDirectBusConnection::AddMatch(const QString &rule, QString *error)
{
    if (!FConnection) {
        if (error)
            *error = FError;
        return false;
    }
    DBusError failure;
    dbus_error_init(&failure);
    dbus_bus_add_match(FConnection, rule.toUtf8().constData(), &failure);
    const bool ok = !dbus_error_is_set(&failure);
    if (!ok && error)
        *error = QString::fromUtf8(failure.message);
    dbus_error_free(&failure);
    return ok;
}

void TDirectBusConnection::RemoveMatch(const QString &rule)
{
    if (FConnection) // no error wanted: sent without waiting
        dbus_bus_remove_match(FConnection, rule.toUtf8().constData(), nullptr);
}

void TDirectBusConnection::ScheduleDispatch()
{
    if (FDispatchQueued)
        return;
    FDispatchQueued = true;
    QMetaObject::invokeMethod(this, &TDirectBusConnection::Dispatch, Qt::QueuedConnection);
}

void TDirectBusConnection::Dispatch()
{
    FDispatchQueued = false;
    const QPointer<TDirectBusConnection> alive(this); // a handler may delete this connection
    while (alive && FConnection &&
           dbus_connection_dispatch(FConnection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}

void TDirectBusConnection::HandleSignal(DBusMessage *message)
{
    if (!OnSignal)
        return;
    TDirectSignal signal;
    signal.Sender = QString::fromUtf8(dbus_message_get_sender(message));
    signal.Path = QString::fromUtf8(dbus_message_get_path(message));
    signal.Interface = QString::fromUtf8(dbus_message_get_interface(message));
    signal.Member = QString::fromUtf8(dbus_message_get_member(message));
    signal.Args = DirectTextArgs(message);
    OnSignal(signal);
}

DBusHandlerResult TDirectBusCallbacks::Filter(DBusConnection *, DBusMessage *message, void *data)
{
    if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_SIGNAL)
        static_cast<TDirectBusConnection *>(data)->HandleSignal(message);
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

void TDirectBusCallbacks::PendingNotify(DBusPendingCall *pending, void *data)
{
    auto *self = static_cast<TDirectBusConnection *>(data);
    const auto found = self->FPending.find(pending);
    if (found == self->FPending.end())
        return;
    const std::function<void(const TDirectReply &)> onReply = std::move(found->second);
    self->FPending.erase(found);
    TDirectReply reply;
    if (DBusMessage *answer = dbus_pending_call_steal_reply(pending)) {
        reply = DirectReplyFrom(answer);
        dbus_message_unref(answer);
    } else {
        reply = DirectFailure(QStringLiteral("org.freedesktop.DBus.Error.NoReply"), QString());
    }
    dbus_pending_call_unref(pending);
    if (onReply)
        onReply(reply);
}

void TDirectBusCallbacks::DispatchStatusChanged(DBusConnection *, DBusDispatchStatus status, void *data)
{
    // The library forbids dispatching from here: only queue it.
    if (status == DBUS_DISPATCH_DATA_REMAINS)
        static_cast<TDirectBusConnection *>(data)->ScheduleDispatch();
}

void TDirectBusConnection::UpdateWatch(DBusWatch *watch)
{
    TWatchEntry &entry = FWatches[watch];
    const unsigned flags = dbus_watch_get_flags(watch);
    const bool enabled = dbus_watch_get_enabled(watch);
    const int fd = dbus_watch_get_unix_fd(watch);
    const auto make = [this, watch, fd](QSocketNotifier::Type type, unsigned condition) {
        auto *notifier = new QSocketNotifier(fd, type, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, watch, condition] {
            dbus_watch_handle(watch, condition);
            ScheduleDispatch();
        });
        return notifier;
    };
    if ((flags & DBUS_WATCH_READABLE) && !entry.Read)
        entry.Read = make(QSocketNotifier::Read, DBUS_WATCH_READABLE);
    if ((flags & DBUS_WATCH_WRITABLE) && !entry.Write)
        entry.Write = make(QSocketNotifier::Write, DBUS_WATCH_WRITABLE);
    if (entry.Read)
        entry.Read->setEnabled(enabled);
    if (entry.Write)
        entry.Write->setEnabled(enabled);
}

dbus_bool_t TDirectBusCallbacks::AddWatch(DBusWatch *watch, void *data)
{
    static_cast<TDirectBusConnection *>(data)->UpdateWatch(watch);
    return true;
}

void TDirectBusCallbacks::RemoveWatch(DBusWatch *watch, void *data)
{
    auto *self = static_cast<TDirectBusConnection *>(data);
    const auto found = self->FWatches.find(watch);
    if (found == self->FWatches.end())
        return;
    // Possibly called from the notifier's own signal: deleted later, disabled now.
    for (QSocketNotifier *notifier : {found->second.Read, found->second.Write})
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    self->FWatches.erase(found);
}

void TDirectBusCallbacks::ToggleWatch(DBusWatch *watch, void *data)
{
    static_cast<TDirectBusConnection *>(data)->UpdateWatch(watch);
}

void TDirectBusConnection::UpdateTimeout(DBusTimeout *timeout)
{
    int &id = FTimeouts[timeout];
    if (id) {
        killTimer(id);
        FTimerIds.erase(id);
        id = 0;
    }
    if (dbus_timeout_get_enabled(timeout)) {
        id = startTimer(dbus_timeout_get_interval(timeout));
        if (id)
            FTimerIds[id] = timeout;
    }
}

void TDirectBusConnection::timerEvent(QTimerEvent *event)
{
    const auto found = FTimerIds.find(event->timerId());
    if (found == FTimerIds.end())
        return QObject::timerEvent(event);
    dbus_timeout_handle(found->second); // may remove the time-out and with it this timer
    ScheduleDispatch();
}

dbus_bool_t TDirectBusCallbacks::AddTimeout(DBusTimeout *timeout, void *data)
{
    static_cast<TDirectBusConnection *>(data)->UpdateTimeout(timeout);
    return true;
}

void TDirectBusCallbacks::RemoveTimeout(DBusTimeout *timeout, void *data)
{
    auto *self = static_cast<TDirectBusConnection *>(data);
    const auto found = self->FTimeouts.find(timeout);
    if (found == self->FTimeouts.end())
        return;
    if (found->second) {
        self->killTimer(found->second);
        self->FTimerIds.erase(found->second);
    }
    self->FTimeouts.erase(found);
}

void TDirectBusCallbacks::ToggleTimeout(DBusTimeout *timeout, void *data)
{
    static_cast<TDirectBusConnection *>(data)->UpdateTimeout(timeout);
}
