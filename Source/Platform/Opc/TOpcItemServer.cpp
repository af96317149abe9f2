#include "Platform/Opc/TOpcItemServer.h"

#include "Platform/Opc/OvOpcValues.h"
#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TOpcServerGroup.h"
#include "OvGroupAdaptor.h"
#include "OvObjectAdaptor.h"

#include <QDateTime>

#include <algorithm>

TOpcItemServer::TOpcItemServer(TCallerGuard &guard, TDBusObjects &registry, const QString &path,
                               QObject *parent)
    : TDBusObjectBase(guard, QString(), parent), FRegistry(registry), FPath(path),
      FClock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    OvDBus::RegisterDBusTypes();
    FStartTime = FClock();
}

TOpcItemServer::~TOpcItemServer() = default;

void TOpcItemServer::DefineItem(TOpcItemDefinition definition)
{
    const QString key = definition.Id.toLower();
    if (FById.contains(key))
        throw EOpcError(QStringLiteral("Item name %1 already defined").arg(definition.Id));
    auto item = std::make_shared<const TOpcItemDefinition>(std::move(definition));
    FById.insert(key, item);
    FItems.push_back(std::move(item));
}

std::shared_ptr<const TOpcItemDefinition> TOpcItemServer::Lookup(const QString &id,
                                                                 quint32 &error)
{
    error = OpcResult::Ok;
    const QString key = id.toLower();
    if (const auto found = FById.constFind(key); found != FById.constEnd())
        return *found;
    if (!FResolver) {
        error = OpcResult::UnknownItemId;
        return {};
    }
    std::optional<TOpcItemDefinition> resolved = FResolver(id, error);
    if (!resolved) {
        if (error == OpcResult::Ok)
            error = OpcResult::UnknownItemId;
        return {};
    }
    resolved->Id = id;
    auto item = std::make_shared<const TOpcItemDefinition>(std::move(*resolved));
    FById.insert(key, item); // resolved ids are not browsed: they are not in FItems
    return item;
}

qint64 TOpcItemServer::Now() const { return FClock(); }

TOpcReadResult TOpcItemServer::ReadItem(const TOpcItemDefinition &item) const
{
    TOpcReadResult result;
    result.TimeStamp = Now();
    result.Quality = (item.ControlFed && FQuality) ? FQuality(item) : OpcQuality::Good;
    if (item.Access & OpcAccess::Secret) {
        result.Value = QString();
        return result;
    }
    if (!(item.Access & OpcAccess::Readable) || !item.Getter) {
        result.Error = OpcResult::BadRights;
        result.Quality = OpcQuality::Bad;
        return result;
    }
    try {
        result.Value = item.Getter();
    } catch (const Exception &) {
        result.Value = QVariant();
        result.Error = OpcResult::Failed;
        result.Quality = OpcQuality::Bad;
    }
    return result;
}

quint32 TOpcItemServer::WriteItem(const TOpcItemDefinition &item, const QVariant &value) const
{
    if (!(item.Access & OpcAccess::Writable) || !item.Setter)
        return OpcResult::BadRights;
    QVariant converted;
    if (const quint32 error = OvOpc::ConvertToSignature(value, item.Signature, converted))
        return error;
    try {
        return item.Setter(converted);
    } catch (const Exception &) {
        return OpcResult::Failed;
    }
}

QString TOpcItemServer::GetStatus(qlonglong &startTime, uint &serverState)
{
    if (!CheckCaller())
        return {};
    startTime = FStartTime;
    serverState = 1; // running
    return FVendor;
}

TOpcBrowseEntryList TOpcItemServer::Browse(const QString &branch)
{
    if (!CheckCaller())
        return {};
    TOpcBrowseEntryList entries;
    QStringList branches;
    const QString prefix = branch.isEmpty() ? QString() : branch + QLatin1Char('.');
    for (const auto &item : FItems) {
        if (!item->Id.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = item->Id.mid(prefix.size());
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            const QString sub = rest.left(dot);
            if (!branches.contains(sub, Qt::CaseInsensitive)) {
                branches << sub;
                entries << TOpcBrowseEntry{sub, prefix + sub, QString(), 0};
            }
            continue;
        }
        entries << TOpcBrowseEntry{rest, item->Id, item->Signature, item->Access};
    }
    return entries;
}

TOpcReadResultList TOpcItemServer::Read(const QStringList &itemIds)
{
    if (!CheckCaller())
        return {};
    TOpcReadResultList results;
    results.reserve(itemIds.size());
    for (const QString &id : itemIds) {
        quint32 error = OpcResult::Ok;
        const auto item = Lookup(id, error);
        if (!item) {
            TOpcReadResult failed;
            failed.Error = error;
            results << failed;
            continue;
        }
        results << ReadItem(*item);
    }
    return results;
}

QList<uint> TOpcItemServer::Write(const TOpcNamedValueList &items)
{
    if (!CheckCaller())
        return {};
    QList<uint> errors;
    errors.reserve(items.size());
    for (const TOpcNamedValue &value : items) {
        quint32 error = OpcResult::Ok;
        const auto item = Lookup(value.ItemId, error);
        errors << (item ? WriteItem(*item, value.Value) : error);
    }
    return errors;
}

QDBusObjectPath TOpcItemServer::CreateGroup(const QString &name, uint clientHandle,
                                            uint requestedUpdateRate, bool active,
                                            uint &revisedUpdateRate)
{
    if (!CheckCaller())
        return {};
    revisedUpdateRate = std::clamp<uint>(requestedUpdateRate, MinUpdateRateMs, MaxUpdateRateMs);
    const QString owner = calledFromDBus() ? message().service() : QString();
    auto group = std::make_unique<TOpcServerGroup>(*this, Guard(), owner, name, clientHandle,
                                                   revisedUpdateRate);
    TOpcServerGroup *raw = group.get();
    new TGroupAdaptor(raw);  // owned by the group (Qt parent)
    new TObjectAdaptor(raw); // owned by the group (Qt parent)
    const QDBusObjectPath path = FRegistry.Add(std::move(group), FPath + QStringLiteral("/Group"));
    if (path.path().isEmpty()) {
        ReplyError(OvDBus::ErrorFailed(), QStringLiteral("Group could not be exported"));
        return {};
    }
    if (active)
        raw->SetActive(true);
    return path;
}
