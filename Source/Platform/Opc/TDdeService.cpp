/*
 * Publishes one DDE service: AddTopic exports topic objects, SetOnline takes or gives up the bus
 * name, and one registry shared by the topics holds the conversations they open. Topics stay
 * exported while the service is offline, so it can go online again without adding them anew. Calls
 * journaled by a conversation come back through OnCall with the service name added.
 */
#include "Platform/Opc/TDdeService.h"

#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TDdeTopic.h"

#include "OvTopicAdaptor.h"

TDdeService::TDdeService(const QDBusConnection &connection, TCallerGuard &guard,
                         const QString &service, const QString &program, QObject *parent)
    : QObject(parent), FConnection(connection), FGuard(guard), FService(service),
      FProgram(program), FConversations(std::make_unique<TDBusObjects>(connection))
{
}

// FTopics is declared after FConversations and so destroyed before it; the topics refer to the
// registry, which must outlive them.
TDdeService::~TDdeService()
{
    // The name goes first, so that no client is handed a service whose topics are going.
    if (FOnline)
        FConnection.unregisterService(BusName());
    FConversations->RemoveAll();
    for (const auto &topic : FTopics)
        FConnection.unregisterObject(topic->TopicPath());
}

QString TDdeService::BusName() const { return OvDBus::DdeServiceBusName(FService); }

void TDdeService::AddTopic(const QString &topic, IDdeTopicHandler &handler)
{
    const QString path = OvDBus::DdeTopicPath(FService, topic);
    auto object = std::make_unique<TDdeTopic>(handler, FGuard, *FConversations, path, FProgram);
    new TTopicAdaptor(object.get()); // owned by the topic (Qt parent)
    object->ExportReady();
    // The service's OnCall is read at each call, so it may be set after topics are added or
    // conversations opened.
    object->OnCall = [this](const QString &kind, const QString &text) {
        if (OnCall)
            OnCall(FService, kind, text);
    };
    FConnection.registerObject(path, object.get(), QDBusConnection::ExportAdaptors);
    FTopics.push_back(std::move(object));
}

bool TDdeService::SetOnline(bool online)
{
    if (online == FOnline)
        return true;
    if (online) {
        // A refused name leaves FOnline false, so a later call tries again.
        if (!FConnection.registerService(BusName()))
            return false;
        FOnline = true;
        return true;
    }
    FConnection.unregisterService(BusName());
    FConversations->RemoveAll();
    FOnline = false;
    return true;
}

void TDdeService::RefreshLinks()
{
    for (const auto &topic : FTopics)
        topic->RefreshLinks();
}

int TDdeService::ConversationCount() const { return FConversations->Count(); }
