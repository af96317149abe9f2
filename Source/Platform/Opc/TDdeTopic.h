#pragma once
// A DDE topic on the peer's side (org.orvano.Dde.Topic): Open makes a conversation
// owned by the caller, below "<topic path>/Conv". It also answers Ping (readiness).

#include "Platform/Opc/TDBusReady.h"

#include <QDBusObjectPath>

#include <functional>

class IDdeTopicHandler;
class TDdeConversation;

class TDdeTopic : public TDBusReady
{
    Q_OBJECT
public:
    // The registry holds the conversations and exports them.
    TDdeTopic(IDdeTopicHandler &handler, TCallerGuard &guard, TDBusObjects &conversations,
              const QString &path, const QString &program, QObject *parent = nullptr);
    ~TDdeTopic() override;

    const QString &TopicPath() const { return FPath; }

    // Sends the hot links of every conversation of this topic whose answers changed.
    void RefreshLinks();

    // Given to every new conversation (the peer's journal).
    std::function<void(const QString &kind, const QString &text)> OnCall;

public Q_SLOTS:
    QDBusObjectPath Open();

private:
    IDdeTopicHandler &FHandler;
    TDBusObjects &FConversations;
    QString FPath;
};
