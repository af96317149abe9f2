#pragma once
// What a DDE topic does with the calls of its conversations. The peer program (the
// simulated control) implements it; the conversation objects only carry the texts.

#include "Common/EkCommon.h"

#include <QString>

// A call the topic does not process: unknown item, refused value or command
// (org.orvano.Dde.Error.NotProcessed), or busy (org.orvano.Dde.Error.Busy).
class EDdeRefused : public Exception
{
public:
    explicit EDdeRefused(const QString &message, bool busy = false)
        : Exception(message), FBusy(busy)
    {
    }
    bool IsBusy() const { return FBusy; }

private:
    bool FBusy;
};

// A call the topic leaves without any answer, as a hung operator software does: the
// caller sees its own time-out (the simulated control's "noreply" failure).
class EDdeNoReply : public Exception
{
public:
    EDdeNoReply() : Exception(QStringLiteral("no reply")) {}
};

class IDdeTopicHandler
{
public:
    virtual ~IDdeTopicHandler() = default;
    // Each raises EDdeRefused when it does not process the call.
    virtual QString Request(const QString &item) = 0;
    virtual void Poke(const QString &item, const QString &data) = 0;
    virtual void Execute(const QString &command) = 0;
};
