#pragma once
// The structures that cross the bus, with their marshalling. Every program registers
// them once through RegisterDBusTypes() before it makes a call or exports an object.

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

// OPC data quality (the flags of OPC DA).
namespace OpcQuality {
inline constexpr quint16 Bad = 0;
inline constexpr quint16 Uncertain = 68; // last usable value
inline constexpr quint16 Good = 192;
} // namespace OpcQuality

// Per-item result codes of OPC DA.
namespace OpcResult {
inline constexpr quint32 Ok = 0;
inline constexpr quint32 InvalidHandle = 0xC0040001;
inline constexpr quint32 BadType = 0xC0040004;
inline constexpr quint32 BadRights = 0xC0040006;
inline constexpr quint32 UnknownItemId = 0xC0040007;
inline constexpr quint32 InvalidItemId = 0xC0040008;
inline constexpr quint32 Failed = 0x80004005;
} // namespace OpcResult

// Access rights of an item.
namespace OpcAccess {
inline constexpr quint32 Readable = 1;
inline constexpr quint32 Writable = 2;
inline constexpr quint32 Secret = 4;
} // namespace OpcAccess

// (uvqx) one changed item of a DataChange.
struct TOpcItemValue {
    quint32 ClientHandle = 0;
    QVariant Value;
    quint16 Quality = 0;
    qint64 TimeStamp = 0;
};

// (vqxu) one answer of a synchronous read.
struct TOpcReadResult {
    QVariant Value;
    quint16 Quality = 0;
    qint64 TimeStamp = 0;
    quint32 Error = 0;
};

// (sssu) one entry of Browse; an empty signature marks a branch.
struct TOpcBrowseEntry {
    QString Name;
    QString ItemId;
    QString Signature;
    quint32 Access = 0;
};

// (su) an item to add to a group.
struct TOpcItemDef {
    QString ItemId;
    quint32 ClientHandle = 0;
};

// (uus) the answer to one added item.
struct TOpcItemResult {
    quint32 ServerHandle = 0;
    quint32 Error = 0;
    QString Signature;
};

// (uv) a value to write, by server handle.
struct TOpcHandleValue {
    quint32 ServerHandle = 0;
    QVariant Value;
};

// (sv) a value to write, by item id.
struct TOpcNamedValue {
    QString ItemId;
    QVariant Value;
};

// (ddd) a point of the automation interfaces.
struct TCoordinate {
    double X = 0;
    double Y = 0;
    double Z = 0;
    bool operator==(const TCoordinate &) const = default;
};

using TOpcItemValueList = QList<TOpcItemValue>;
using TOpcReadResultList = QList<TOpcReadResult>;
using TOpcBrowseEntryList = QList<TOpcBrowseEntry>;
using TOpcItemDefList = QList<TOpcItemDef>;
using TOpcItemResultList = QList<TOpcItemResult>;
using TOpcHandleValueList = QList<TOpcHandleValue>;
using TOpcNamedValueList = QList<TOpcNamedValue>;

Q_DECLARE_METATYPE(TOpcItemValue)
Q_DECLARE_METATYPE(TOpcReadResult)
Q_DECLARE_METATYPE(TOpcBrowseEntry)
Q_DECLARE_METATYPE(TOpcItemDef)
Q_DECLARE_METATYPE(TOpcItemResult)
Q_DECLARE_METATYPE(TOpcHandleValue)
Q_DECLARE_METATYPE(TOpcNamedValue)
Q_DECLARE_METATYPE(TCoordinate)

QDBusArgument &operator<<(QDBusArgument &arg, const TOpcItemValue &v);
const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcItemValue &v);
QDBusArgument &operator<<(QDBusArgument &arg, const TOpcReadResult &v);
const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcReadResult &v);
QDBusArgument &operator<<(QDBusArgument &arg, const TOpcBrowseEntry &v);
const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcBrowseEntry &v);
QDBusArgument &operator<<(QDBusArgument &arg, const TOpcItemDef &v);
const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcItemDef &v);
QDBusArgument &operator<<(QDBusArgument &arg, const TOpcItemResult &v);
const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcItemResult &v);
QDBusArgument &operator<<(QDBusArgument &arg, const TOpcHandleValue &v);
const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcHandleValue &v);
QDBusArgument &operator<<(QDBusArgument &arg, const TOpcNamedValue &v);
const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcNamedValue &v);
QDBusArgument &operator<<(QDBusArgument &arg, const TCoordinate &v);
const QDBusArgument &operator>>(const QDBusArgument &arg, TCoordinate &v);

namespace OvDBus {

// Registers every structure above with QtDBus; safe to call more than once.
void RegisterDBusTypes();

// A value that arrived inside a variant: QtDBus leaves arrays of numbers as a
// QDBusArgument. This turns "ai" into QList<int>, "ad" into QList<double>, "as" into
// QStringList and "ab" into QList<bool>; anything else is returned as it is.
QVariant UnwrapDBusVariant(const QVariant &value);

// The D-Bus signature of a plain value ("i", "d", "b", "s", "ai", "ad", "as"); empty for
// anything else.
QString SignatureOf(const QVariant &value);

} // namespace OvDBus
