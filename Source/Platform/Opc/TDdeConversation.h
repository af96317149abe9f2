#pragma once
// One DDE conversation on the peer's side (org.orvano.Dde.Conversation), owned by the
// connection that opened it. It keeps the items its owner linked and the answer last
// sent for each, so that a refresh sends HotLink for the changed ones only.

#include "Platform/Opc/TDBusObjectBase.h"

#include <functional>
#include <vector>

class IDdeTopicHandler;

class TDdeConversation : public TDBusObjectBase
{
    Q_OBJECT
public:
    TDdeConversation(IDdeTopicHandler &handler, TCallerGuard &guard, const QString &owner,
                     QObject *parent = nullptr);
    ~TDdeConversation() override;

    // Requests every linked item and sends HotLink, to the owner only, for each answer
    // that differs from the one last sent.
    void RefreshLinks();
    int LinkCount() const { return static_cast<int>(FLinks.size()); }

    // Every call received, for the peer's journal: (kind, text).
    std::function<void(const QString &kind, const QString &text)> OnCall;

public Q_SLOTS:
    QString Request(const QString &item);
    void Poke(const QString &item, const QString &data);
    void Execute(const QString &command);
    void Advise(const QString &item);
    void Unadvise(const QString &item);
    void Close();

private:
    struct TLink {
        QString Item; // exactly as given to Advise
        QString LastData;
    };
    void Refused(const Exception &e, bool busy);
    void LeaveUnanswered();
    void Journal(const QString &kind, const QString &text);

    IDdeTopicHandler &FHandler;
    std::vector<TLink> FLinks;
};
