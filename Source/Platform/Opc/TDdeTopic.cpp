/*
 * Opens conversations for callers in the registry shared with the service's other topics, and
 * refreshes those that lie below its own path.
 */
#include "Platform/Opc/TDdeTopic.h"

#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TDdeConversation.h"

#include "OvConversationAdaptor.h"

TDdeTopic::TDdeTopic(IDdeTopicHandler &handler, TCallerGuard &guard, TDBusObjects &conversations,
                     const QString &path, const QString &program, QObject *parent)
    : TDBusReady(guard, program, parent), FHandler(handler), FConversations(conversations),
      FPath(path)
{
}

TDdeTopic::~TDdeTopic() = default;

QDBusObjectPath TDdeTopic::Open()
{
    if (!CheckCaller())
        return {};
    // The caller's unique bus name becomes the owner, so the conversation ends when that
    // connection leaves the bus.
    const QString owner = calledFromDBus() ? message().service() : QString();
    auto conversation = std::make_unique<TDdeConversation>(FHandler, Guard(), owner);
    conversation->OnCall = OnCall;
    // The adaptor must be attached before Add, which exports the object.
    new TConversationAdaptor(conversation.get()); // owned by the conversation (Qt parent)
    const QDBusObjectPath path =
        FConversations.Add(std::move(conversation), FPath + QStringLiteral("/Conv"));
    if (path.path().isEmpty())
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("Conversation could not be exported"));
    return path;
}

void TDdeTopic::RefreshLinks()
{
    // The full topic path keeps other topics' conversations out: /x/A/Conv/ matches /x/A/Conv/1
    // but not /x/AB/Conv/1.
    const QString prefix = FPath + QStringLiteral("/Conv/");
    FConversations.ForEach([&](TDBusObjectBase &object) {
        if (!object.Path().startsWith(prefix))
            return;
        if (auto *conversation = qobject_cast<TDdeConversation *>(&object))
            conversation->RefreshLinks();
    });
}
