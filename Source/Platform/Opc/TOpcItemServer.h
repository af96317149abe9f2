#pragma once
// The generic OPC item server (org.orvano.Opc.ItemServer): items defined by id with a
// getter and setter, an optional resolver for ids not defined in advance, a quality
// provider, browsing built from the ids and groups made per caller.

#include "Platform/Opc/OvDBusTypes.h"
#include "Platform/Opc/TDBusObjectBase.h"

#include <QDBusObjectPath>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDBusObjects;

struct TOpcItemDefinition {
    QString Id;
    QString Signature;   // "i", "d", "b", "s", "ai", "ad", "as"
    quint32 Access = 0;  // OpcAccess flags
    std::function<QVariant()> Getter;
    // Takes a value already converted to Signature; answers an OpcResult code.
    std::function<quint32(const QVariant &)> Setter;
    bool ControlFed = true; // quality follows the provider; false: always good
};

class TOpcItemServer : public TDBusObjectBase
{
    Q_OBJECT
public:
    // The update rates a group is given: a faster one is slowed down to the fastest, a
    // slower one (up to 2^32 - 1 ms asked for, beyond what a timer counts) to one an hour.
    static constexpr quint32 MinUpdateRateMs = 50;
    static constexpr quint32 MaxUpdateRateMs = 3600000;

    // Answers the definition for an id not defined in advance, or sets error
    // (InvalidItemId, UnknownItemId) and answers nothing.
    using TResolver = std::function<std::optional<TOpcItemDefinition>(const QString &id,
                                                                        quint32 &error)>;
    // Quality of a control-fed item.
    using TQualityProvider = std::function<quint16(const TOpcItemDefinition &)>;
    using TClock = std::function<qint64()>; // ms since 1970 UTC

    // path: where this server is exported (its groups go below path + "/Group").
    TOpcItemServer(TCallerGuard &guard, TDBusObjects &registry, const QString &path,
                   QObject *parent = nullptr);
    ~TOpcItemServer() override;

    // Raises EOpcError "Item name %s already defined" for a second item of one id.
    void DefineItem(TOpcItemDefinition definition);
    void SetResolver(TResolver resolver) { FResolver = std::move(resolver); }
    void SetQualityProvider(TQualityProvider provider) { FQuality = std::move(provider); }
    void SetVendorInfo(const QString &vendor) { FVendor = vendor; }
    void SetClock(TClock clock) { FClock = std::move(clock); }

    // The definition of id (defined or resolved; resolved ones are kept), or nothing with
    // error set.
    std::shared_ptr<const TOpcItemDefinition> Lookup(const QString &id, quint32 &error);

    // One read through the getter with quality and time stamp; secret items read empty.
    TOpcReadResult ReadItem(const TOpcItemDefinition &item) const;
    // Converts and writes; answers an OpcResult code.
    quint32 WriteItem(const TOpcItemDefinition &item, const QVariant &value) const;

    qint64 Now() const;
    const QString &Path() const { return FPath; }
    TDBusObjects &Registry() const { return FRegistry; }

public Q_SLOTS:
    QString GetStatus(qlonglong &startTime, uint &serverState);
    TOpcBrowseEntryList Browse(const QString &branch);
    TOpcReadResultList Read(const QStringList &itemIds);
    QList<uint> Write(const TOpcNamedValueList &items);
    QDBusObjectPath CreateGroup(const QString &name, uint clientHandle, uint requestedUpdateRate,
                                bool active, uint &revisedUpdateRate);

private:
    TDBusObjects &FRegistry;
    QString FPath;
    std::vector<std::shared_ptr<const TOpcItemDefinition>> FItems; // defined order
    QHash<QString, std::shared_ptr<const TOpcItemDefinition>> FById; // lower-cased id
    TResolver FResolver;
    TQualityProvider FQuality;
    TClock FClock;
    QString FVendor;
    qint64 FStartTime;
};
