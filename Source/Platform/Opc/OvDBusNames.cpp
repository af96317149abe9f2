/*
 * Derives the names of the control link from Root and maps ProgIDs and DDE names onto them. For a
 * DDE conversation, DdeServiceBusName gives the bus name and DdeTopicPath the object there. Both
 * rely on EscapeDdeName, so spellings that differ only in case meet, except where a text already
 * in D-Bus form is passed through as given.
 */
#include "Platform/Opc/OvDBusNames.h"

#include <QDBusObjectPath>
#include <QStringList>

namespace OvDBus {

namespace {
QString RootName() { return QString::fromLatin1(Root); }
QString RootPath() { return QLatin1Char('/') + RootName().replace(QLatin1Char('.'), QLatin1Char('/')); }
} // namespace

QString OpcServerName() { return RootName() + QStringLiteral(".OvOPCSin"); }
QString MainProgramName() { return RootName() + QStringLiteral(".OvValmor"); }
QString ControlSimName() { return RootName() + QStringLiteral(".OvControlSim"); }
QString MachineswitchName() { return RootName() + QStringLiteral(".Control.Machineswitch"); }

QString OpcServerRootPath() { return RootPath() + QStringLiteral("/OvOPCSin"); }
QString OpcItemServerPath() { return OpcServerRootPath() + QStringLiteral("/OpcServer"); }
QString MainProgramPath() { return RootPath() + QStringLiteral("/OvValmor"); }
QString ControlSimPath() { return RootPath() + QStringLiteral("/OvControlSim"); }
QString MachineswitchPath() { return RootPath() + QStringLiteral("/Control/Machineswitch"); }

QString ItemServerInterface() { return RootName() + QStringLiteral(".Opc.ItemServer"); }
QString GroupInterface() { return RootName() + QStringLiteral(".Opc.Group"); }
QString ObjectInterface() { return RootName() + QStringLiteral(".Object"); }
QString ReadyInterface() { return RootName() + QStringLiteral(".Ready"); }
QString FactoryInterface() { return RootName() + QStringLiteral(".OvOPCSin.Factory"); }
QString DdeTopicInterface() { return RootName() + QStringLiteral(".Dde.Topic"); }
QString DdeConversationInterface() { return RootName() + QStringLiteral(".Dde.Conversation"); }
QString TestControlInterface() { return RootName() + QStringLiteral(".OvControlSim.TestControl"); }

std::optional<TBusAddress> OpcServerForProgId(const QString &progId)
{
    // Blanks around the ProgID are dropped first; then the whole text must match, so a mere prefix
    // gives nullopt.
    const QString id = progId.trimmed();
    if (id.compare(QStringLiteral("OvOPCSin.TSinumerikOpcServer.1"), Qt::CaseInsensitive) == 0)
        return TBusAddress{OpcServerName(), OpcItemServerPath()};
    if (id.compare(QStringLiteral("OPC.SINUMERIK.Machineswitch"), Qt::CaseInsensitive) == 0)
        return TBusAddress{MachineswitchName(), MachineswitchPath()};
    return std::nullopt;
}

bool IsAutomationProgId(const QString &progId)
{
    static const char *const Known[] = {"OvOPCSin.DhServer", "OvOPCSin.BaseFrames",
                                        "OvOPCSin.ToolServer", "OvOPCSin.SinumerikPLC"};
    for (const char *known : Known)
        if (progId.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString EscapeDdeName(const QString &name)
{
    static const char Hex[] = "0123456789abcdef";
    // Escaping works on UTF-8 bytes, so one character can give several escapes: "ü" is C3 BC and
    // becomes "_c3_bc", while "A-1" becomes "a_2d1".
    const QByteArray bytes = name.toLower().toUtf8();
    QString out;
    out.reserve(bytes.size() + 1);
    for (const char c : bytes) {
        // Plain char may be signed; without the cast a byte above 0x7F could give a negative index
        // into Hex.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '_') {
            out += QLatin1Char(c);
        } else {
            out += QLatin1Char('_');
            out += QLatin1Char(Hex[byte >> 4]);
            out += QLatin1Char(Hex[byte & 0x0F]);
        }
    }
    // D-Bus allows no empty element, and none starting with a digit in a well-known bus name: ""
    // becomes "_" and "840d" becomes "_840d".
    if (out.isEmpty() || out.front().isDigit())
        out.prepend(QLatin1Char('_'));
    return out;
}

QString DdeServiceBusName(const QString &service)
{
    // Returned with its case kept, since D-Bus compares bus names case-sensitively.
    if (service.contains(QLatin1Char('.')))
        return service;
    return RootName() + QStringLiteral(".Control.Dde.") + EscapeDdeName(service);
}

QString DdeTopicPath(const QString &service, const QString &topic)
{
    // Passed on unchecked; IsValidObjectPath can test such a path.
    if (topic.startsWith(QLatin1Char('/')))
        return topic;
    QString servicePart;
    if (service.contains(QLatin1Char('.'))) {
        // A bus name given as service: its dotted parts, each escaped, form the folder.
        QStringList parts;
        // Service "org.orvano.OvControlSim" with topic "Ncdde" gives
        // "/org/orvano/ovcontrolsim/ncdde": the folder is lower-cased although the bus name is
        // not. An empty part, as in "a..b", becomes "_", so no double slash arises.
        for (const QString &part : service.split(QLatin1Char('.')))
            parts << EscapeDdeName(part);
        return QLatin1Char('/') + parts.join(QLatin1Char('/')) + QLatin1Char('/') +
               EscapeDdeName(topic);
    }
    servicePart = EscapeDdeName(service);
    return RootPath() + QStringLiteral("/Control/Dde/") + servicePart + QLatin1Char('/') +
           EscapeDdeName(topic);
}

bool IsValidObjectPath(const QString &path)
{
    if (path.isEmpty() || path.front() != QLatin1Char('/'))
        return false;
    // The root path is the one valid path that ends in a slash, so it has to be accepted before
    // the next test.
    if (path.size() == 1)
        return true;
    if (path.back() == QLatin1Char('/'))
        return false;
    // Stands for the slash at index 0, already checked: "//a" fails at index 1 and "/a//b" at
    // index 3. The end needs no test here because a trailing slash was refused above.
    bool previousSlash = true;
    for (qsizetype i = 1; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('/')) {
            if (previousSlash)
                return false;
            previousSlash = true;
            continue;
        }
        previousSlash = false;
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        if (!ok)
            return false;
    }
    return true;
}

} // namespace OvDBus
