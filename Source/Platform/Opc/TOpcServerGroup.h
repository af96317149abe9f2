#pragma once
// One client's group on the item server (org.orvano.Opc.Group): its items, its update
// timer and the values last sent, so that each tick sends only what changed, to the
// group's owner alone.

#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/Opc/TDBusObjectBase.h"

#include <QTimer>

#include <memory>
#include <vector>

class TOpcItemServer;
struct TOpcItemDefinition;

class TOpcServerGroup : public TDBusObjectBase
{
    Q_OBJECT
public:
    TOpcServerGroup(TOpcItemServer &server, TCallerGuard &guard, const QString &owner,
                    const QString &name, quint32 clientHandle, quint32 updateRate);
    ~TOpcServerGroup() override;

    const QString &Name() const { return FName; }
    quint32 UpdateRate() const { return FUpdateRate; }
    bool IsActive() const { return FActive; }

    // One update: reads every item and answers the changed ones (all of them after an
    // activation). Sent by the timer; public so that tests can drive it.
    TOpcItemValueList Scan();

public Q_SLOTS:
    TOpcItemResultList AddItems(const TOpcItemDefList &items);
    void SetActive(bool active);
    TOpcReadResultList Read(const QList<uint> &serverHandles);
    QList<uint> Write(const TOpcHandleValueList &values);

private:
    struct TItem {
        std::shared_ptr<const TOpcItemDefinition> Definition;
        quint32 ClientHandle = 0;
        QVariant LastValue;
        quint16 LastQuality = 0;
        bool Sent = false;
    };

    void Tick();
    const TItem *ItemOf(quint32 serverHandle) const;

    TOpcItemServer &FServer;
    QString FName;
    quint32 FClientHandle;
    quint32 FUpdateRate;
    bool FActive = false;
    std::vector<TItem> FItems; // server handle = index + 1
    QTimer FTimer;
};
