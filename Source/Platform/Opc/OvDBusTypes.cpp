/*
 * Marshals the item, browse and coordinate structures to and from D-Bus messages and normalises
 * the variants they carry. Each pair of stream operators writes and reads one D-Bus structure,
 * with the fields in the same order on both sides. Values go out through WireVariant and come in
 * through ReadVariant, which has UnwrapDBusVariant turn raw arguments into plain Qt lists where it
 * knows the array type. RegisterDBusTypes makes the operators known to QtDBus, so it has to run
 * before one of these types is sent or received.
 */
#include "Platform/Opc/OvDBusTypes.h"

#include <QDBusMetaType>
#include <QDBusVariant>
#include <QStringList>

// Variants travel as D-Bus variants; the value inside is unwrapped on arrival so that
// callers never see a QDBusVariant or a QDBusArgument.
namespace {
QVariant ReadVariant(const QDBusArgument &arg)
{
    QDBusVariant v;
    arg >> v;
    return OvDBus::UnwrapDBusVariant(v.variant());
}

// D-Bus has no empty variant: a value that is missing (an item with an error, which
// the error code tells) travels as the empty text.
QDBusVariant WireVariant(const QVariant &value)
{
    // The round trip does not restore the invalid value: ReadVariant yields a valid, empty
    // QString, so isValid() on the receiving side says nothing about a missing value.
    return QDBusVariant(value.isValid() ? value : QVariant(QString()));
}
} // namespace

QDBusArgument &operator<<(QDBusArgument &arg, const TOpcItemValue &v)
{
    // beginStructure and endStructure make the fields one D-Bus structure; without them they would
    // go out as separate values. The signature follows from the C++ types of the fields, so
    // changing a field's type changes what the other side must expect.
    arg.beginStructure();
    arg << v.ClientHandle << WireVariant(v.Value) << v.Quality << v.TimeStamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcItemValue &v)
{
    arg.beginStructure();
    arg >> v.ClientHandle;
    // Read through ReadVariant, not straight into the field, so that arrays arrive as lists. It
    // must stay between the handle and the quality, because a message is read strictly from front
    // to back.
    v.Value = ReadVariant(arg);
    arg >> v.Quality >> v.TimeStamp;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const TOpcReadResult &v)
{
    arg.beginStructure();
    arg << WireVariant(v.Value) << v.Quality << v.TimeStamp << v.Error;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcReadResult &v)
{
    arg.beginStructure();
    v.Value = ReadVariant(arg);
    arg >> v.Quality >> v.TimeStamp >> v.Error;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const TOpcBrowseEntry &v)
{
    arg.beginStructure();
    arg << v.Name << v.ItemId << v.Signature << v.Access;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcBrowseEntry &v)
{
    arg.beginStructure();
    arg >> v.Name >> v.ItemId >> v.Signature >> v.Access;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const TOpcItemDef &v)
{
    arg.beginStructure();
    arg << v.ItemId << v.ClientHandle;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcItemDef &v)
{
    arg.beginStructure();
    arg >> v.ItemId >> v.ClientHandle;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const TOpcItemResult &v)
{
    arg.beginStructure();
    // Both numbers are quint32: swapping them here but not in the reader would leave the signature
    // (uus) as it is, and QtDBus would not notice.
    arg << v.ServerHandle << v.Error << v.Signature;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcItemResult &v)
{
    arg.beginStructure();
    arg >> v.ServerHandle >> v.Error >> v.Signature;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const TOpcHandleValue &v)
{
    arg.beginStructure();
    arg << v.ServerHandle << WireVariant(v.Value);
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcHandleValue &v)
{
    arg.beginStructure();
    arg >> v.ServerHandle;
    v.Value = ReadVariant(arg);
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const TOpcNamedValue &v)
{
    arg.beginStructure();
    arg << v.ItemId << WireVariant(v.Value);
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, TOpcNamedValue &v)
{
    arg.beginStructure();
    arg >> v.ItemId;
    v.Value = ReadVariant(arg);
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const TCoordinate &v)
{
    arg.beginStructure();
    arg << v.X << v.Y << v.Z;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, TCoordinate &v)
{
    arg.beginStructure();
    arg >> v.X >> v.Y >> v.Z;
    arg.endStructure();
    return arg;
}

namespace OvDBus {

// A function-local static is initialised on the first call, and C++ makes concurrent first callers
// wait for it, so the lambda body runs one time per process.
void RegisterDBusTypes()
{
    // qDBusRegisterMetaType is itself idempotent; the flag only spares the repeated work.
    static const bool Registered = [] {
        qDBusRegisterMetaType<TOpcItemValue>();
        qDBusRegisterMetaType<TOpcItemValueList>();
        qDBusRegisterMetaType<TOpcReadResult>();
        qDBusRegisterMetaType<TOpcReadResultList>();
        qDBusRegisterMetaType<TOpcBrowseEntry>();
        qDBusRegisterMetaType<TOpcBrowseEntryList>();
        qDBusRegisterMetaType<TOpcItemDef>();
        qDBusRegisterMetaType<TOpcItemDefList>();
        qDBusRegisterMetaType<TOpcItemResult>();
        qDBusRegisterMetaType<TOpcItemResultList>();
        qDBusRegisterMetaType<TOpcHandleValue>();
        qDBusRegisterMetaType<TOpcHandleValueList>();
        qDBusRegisterMetaType<TOpcNamedValue>();
        qDBusRegisterMetaType<TOpcNamedValueList>();
        qDBusRegisterMetaType<TCoordinate>();
        qDBusRegisterMetaType<QList<bool>>();
        // The generated adaptors name the list types by their aliases: QtDBus finds a
        // method's argument types by these names.
        qRegisterMetaType<TOpcItemValueList>("TOpcItemValueList");
        qRegisterMetaType<TOpcReadResultList>("TOpcReadResultList");
        qRegisterMetaType<TOpcBrowseEntryList>("TOpcBrowseEntryList");
        qRegisterMetaType<TOpcItemDefList>("TOpcItemDefList");
        qRegisterMetaType<TOpcItemResultList>("TOpcItemResultList");
        qRegisterMetaType<TOpcHandleValueList>("TOpcHandleValueList");
        qRegisterMetaType<TOpcNamedValueList>("TOpcNamedValueList");
        return true;
    }();
    (void)Registered;
}

// Peels nested variants by recursion, then decodes a raw argument by its signature. A variant
// inside a variant that holds the array 1, 2 with signature "ai" ends as QList<int>{1, 2}. A value
// that is already plain passes unchanged, so applying this twice does no harm.
QVariant UnwrapDBusVariant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return UnwrapDBusVariant(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const auto arg = value.value<QDBusArgument>();
    const QString signature = arg.currentSignature();
    if (signature == QLatin1String("ai"))
        return QVariant::fromValue(qdbus_cast<QList<int>>(arg));
    if (signature == QLatin1String("ad"))
        return QVariant::fromValue(qdbus_cast<QList<double>>(arg));
    if (signature == QLatin1String("as"))
        return QVariant::fromValue(qdbus_cast<QStringList>(arg));
    if (signature == QLatin1String("ab"))
        return QVariant::fromValue(qdbus_cast<QList<bool>>(arg));
    // An array of another type, such as "au", stays a QDBusArgument; ConvertToSignature then sees
    // one element of an unknown kind and answers BadType.
    return value;
}

// The type has to match exactly, nothing is converted: a quint32 or a QList<bool> gives the empty
// text.
QString SignatureOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
        return QStringLiteral("i");
    case QMetaType::Double:
        return QStringLiteral("d");
    case QMetaType::Bool:
        return QStringLiteral("b");
    case QMetaType::QString:
        return QStringLiteral("s");
    case QMetaType::QStringList:
        return QStringLiteral("as");
    default:
        break;
    }
    // Metatype ids of these list templates are assigned at run time, so they cannot be case labels
    // like the built-in ids above.
    if (value.metaType() == QMetaType::fromType<QList<int>>())
        return QStringLiteral("ai");
    if (value.metaType() == QMetaType::fromType<QList<double>>())
        return QStringLiteral("ad");
    return {};
}

} // namespace OvDBus
