/*
 * Serves one peer conversation by passing requests, pokes and commands to the topic handler and
 * turning its exceptions into D-Bus errors or silence. Each slot checks the caller first and
 * journals the call before acting on it. Advise stores an item with the handler's present answer,
 * and RefreshLinks later compares fresh answers with the stored one to decide which signals go
 * out.
 */
#include "Platform/Opc/TDdeConversation.h"

#include "Platform/Opc/IDdeTopicHandler.h"
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/OvDBusSecrets.h"
#include "Platform/Opc/TDBusObjects.h"

#include <QDBusMessage>

TDdeConversation::TDdeConversation(IDdeTopicHandler &handler, TCallerGuard &guard,
                                   const QString &owner, QObject *parent)
    : TDBusObjectBase(guard, owner, parent), FHandler(handler)
{
}

TDdeConversation::~TDdeConversation() = default;

void TDdeConversation::LeaveUnanswered()
{
    // A call made directly in the process has no D-Bus message whose reply could be held back.
    if (calledFromDBus())
        setDelayedReply(true); // and never answered: the caller's time-out ends the call
}

void TDdeConversation::Journal(const QString &kind, const QString &text)
{
    if (OnCall)
        OnCall(kind, OvDBus::MaskSecrets(text));
}

void TDdeConversation::Refused(const Exception &e, bool busy)
{
    ReplyError(busy ? OvDBus::ErrorDdeBusy() : OvDBus::ErrorDdeNotProcessed(), e.Message());
}

QString TDdeConversation::Request(const QString &item)
{
    if (!CheckCaller())
        return {};
    Journal(QStringLiteral("Request"), item);
    try {
        return FHandler.Request(item);
    } catch (const EDdeRefused &e) {
        Refused(e, e.IsBusy());
    } catch (const EDdeNoReply &) {
        LeaveUnanswered();
    } catch (const Exception &e) {
        Refused(e, false);
    }
    return {};
}

void TDdeConversation::Poke(const QString &item, const QString &data)
{
    if (!CheckCaller())
        return;
    Journal(QStringLiteral("Poke"), item + QLatin1Char('=') + data);
    try {
        FHandler.Poke(item, data);
    } catch (const EDdeRefused &e) {
        Refused(e, e.IsBusy());
    } catch (const EDdeNoReply &) {
        LeaveUnanswered();
    } catch (const Exception &e) {
        Refused(e, false);
    }
}

void TDdeConversation::Execute(const QString &command)
{
    if (!CheckCaller())
        return;
    Journal(QStringLiteral("Execute"), command);
    try {
        FHandler.Execute(command);
    } catch (const EDdeRefused &e) {
        Refused(e, e.IsBusy());
    } catch (const EDdeNoReply &) {
        LeaveUnanswered();
    } catch (const Exception &e) {
        Refused(e, false);
    }
}

void TDdeConversation::Advise(const QString &item)
{
    if (!CheckCaller())
        return;
    Journal(QStringLiteral("Advise"), item);
    QString data;
    try {
        // Asked before the link is stored, so an item the handler refuses adds no link. The answer
        // is not returned but becomes the baseline: with 10 stored, the first signal waits for a
        // refresh that reads something else.
        data = FHandler.Request(item);
    } catch (const EDdeRefused &e) {
        Refused(e, e.IsBusy());
        return;
    } catch (const Exception &e) {
        Refused(e, false);
        return;
    }
    // Advising a linked item again resets its baseline; a second entry would signal each change
    // twice.
    for (TLink &link : FLinks) {
        if (link.Item == item) {
            link.LastData = data;
            return;
        }
    }
    FLinks.push_back({item, data});
}

void TDdeConversation::Unadvise(const QString &item)
{
    if (!CheckCaller())
        return;
    Journal(QStringLiteral("Unadvise"), item);
    // The match is exact, case included, so the client must send the spelling it advised. An
    // unknown item is no error.
    std::erase_if(FLinks, [&](const TLink &link) { return link.Item == item; });
}

void TDdeConversation::Close()
{
    if (!CheckCaller())
        return;
    Journal(QStringLiteral("Close"), QString());
    Release();
}

void TDdeConversation::RefreshLinks()
{
    if (Path().isEmpty())
        return;
    for (TLink &link : FLinks) {
        QString data;
        try {
            data = FHandler.Request(link.Item);
        } catch (const Exception &) {
            continue; // an item that no longer answers sends nothing
        }
        // With LastData 10, an answer of 10 sends nothing, while 12 is stored and sent, and the
        // next refresh compares with 12.
        if (data == link.LastData)
            continue;
        link.LastData = data;
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            Owner(), Path(), OvDBus::DdeConversationInterface(), QStringLiteral("HotLink"));
        signal << link.Item << data;
        if (Registry())
            Registry()->Connection().send(signal);
    }
}
