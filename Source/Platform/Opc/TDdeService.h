#pragma once
// A DDE service on the peer's side: its bus name (rule of OvDBusNames), its topics and
// their conversations. Taking the service offline gives up the name and closes every
// conversation, as when the operator software's server ends.

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class IDdeTopicHandler;
class TCallerGuard;
class TDBusObjects;
class TDdeTopic;

class TDdeService : public QObject
{
    Q_OBJECT
public:
    TDdeService(const QDBusConnection &connection, TCallerGuard &guard, const QString &service,
                const QString &program, QObject *parent = nullptr);
    ~TDdeService() override;

    const QString &Service() const { return FService; }
    QString BusName() const;

    // Exports a topic (its path by the naming rule); the handler outlives the service.
    void AddTopic(const QString &topic, IDdeTopicHandler &handler);

    // Acquires or gives up the bus name; offline closes every conversation.
    bool SetOnline(bool online);
    bool IsOnline() const { return FOnline; }

    // Sends the changed hot links of every conversation.
    void RefreshLinks();
    int ConversationCount() const;

    // Every received call (service, kind, text), secrets masked.
    std::function<void(const QString &service, const QString &kind, const QString &text)> OnCall;

private:
    QDBusConnection FConnection;
    TCallerGuard &FGuard;
    QString FService;
    QString FProgram;
    bool FOnline = false;
    std::unique_ptr<TDBusObjects> FConversations;
    std::vector<std::unique_ptr<TDdeTopic>> FTopics;
};
