#include "Platform/Opc/TOpcServerGroup.h"

#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TOpcItemServer.h"
#include "Platform/Opc/OvOpcValues.h"

#include <QDBusMessage>

TOpcServerGroup::TOpcServerGroup(TOpcItemServer &server, TCallerGuard &guard,
                                 const QString &owner, const QString &name,
                                 quint32 clientHandle, quint32 updateRate)
    : TDBusObjectBase(guard, owner), FServer(server), FName(name), FClientHandle(clientHandle),
      FUpdateRate(updateRate)
{
    FTimer.setInterval(static_cast<int>(updateRate));
    connect(&FTimer, &QTimer::timeout, this, &TOpcServerGroup::Tick);
}

TOpcServerGroup::~TOpcServerGroup() = default;

TOpcItemResultList TOpcServerGroup::AddItems(const TOpcItemDefList &items)
{
    if (!CheckCaller())
        return {};
    TOpcItemResultList results;
    results.reserve(items.size());
    for (const TOpcItemDef &def : items) {
        quint32 error = OpcResult::Ok;
        auto definition = FServer.Lookup(def.ItemId, error);
        if (!definition) {
            results << TOpcItemResult{0, error, QString()};
            continue;
        }
        const QString signature = definition->Signature;
        FItems.push_back(TItem{std::move(definition), def.ClientHandle, QVariant(), 0, false});
        results << TOpcItemResult{static_cast<quint32>(FItems.size()), OpcResult::Ok, signature};
    }
    return results;
}

void TOpcServerGroup::SetActive(bool active)
{
    if (!CheckCaller())
        return;
    if (active == FActive)
        return;
    FActive = active;
    if (active) {
        // Initial update: the next tick sends every item.
        for (TItem &item : FItems)
            item.Sent = false;
        FTimer.start();
    } else {
        FTimer.stop();
    }
}

const TOpcServerGroup::TItem *TOpcServerGroup::ItemOf(quint32 serverHandle) const
{
    if (serverHandle == 0 || serverHandle > FItems.size())
        return nullptr;
    return &FItems[serverHandle - 1];
}

TOpcReadResultList TOpcServerGroup::Read(const QList<uint> &serverHandles)
{
    if (!CheckCaller())
        return {};
    TOpcReadResultList results;
    results.reserve(serverHandles.size());
    for (const uint handle : serverHandles) {
        const TItem *item = ItemOf(handle);
        if (!item) {
            TOpcReadResult failed;
            failed.Error = OpcResult::InvalidHandle;
            results << failed;
            continue;
        }
        results << FServer.ReadItem(*item->Definition);
    }
    return results;
}

QList<uint> TOpcServerGroup::Write(const TOpcHandleValueList &values)
{
    if (!CheckCaller())
        return {};
    QList<uint> errors;
    errors.reserve(values.size());
    for (const TOpcHandleValue &value : values) {
        const TItem *item = ItemOf(value.ServerHandle);
        errors << (item ? FServer.WriteItem(*item->Definition, value.Value)
                        : OpcResult::InvalidHandle);
    }
    return errors;
}

TOpcItemValueList TOpcServerGroup::Scan()
{
    TOpcItemValueList changed;
    for (TItem &item : FItems) {
        const TOpcReadResult now = FServer.ReadItem(*item.Definition);
        if (item.Sent && now.Quality == item.LastQuality &&
            OvOpc::SameValue(now.Value, item.LastValue))
            continue;
        item.Sent = true;
        item.LastValue = now.Value;
        item.LastQuality = now.Quality;
        changed << TOpcItemValue{item.ClientHandle, now.Value, now.Quality, now.TimeStamp};
    }
    return changed;
}

void TOpcServerGroup::Tick()
{
    if (IsReleased()) {
        FTimer.stop();
        return;
    }
    const TOpcItemValueList changed = Scan();
    if (changed.isEmpty() || Path().isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        Owner(), Path(), OvDBus::GroupInterface(), QStringLiteral("DataChange"));
    signal << FClientHandle << QVariant::fromValue(changed);
    FServer.Registry().Connection().send(signal);
}
