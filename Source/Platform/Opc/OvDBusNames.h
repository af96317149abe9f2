#pragma once
// Every bus name, object path and interface name of the control link, and the rules
// that map the older naming schemes (ProgIDs, DDE service and topic names) onto them.
// One root for all names, so a deployment that needs another prefix changes one line.

#include <QString>

#include <optional>

namespace OvDBus {

inline constexpr char Root[] = "org.orvano";

// Bus names.
QString OpcServerName();     // org.orvano.OvOPCSin
QString MainProgramName();   // org.orvano.OvValmor
QString ControlSimName();    // org.orvano.OvControlSim
QString MachineswitchName(); // org.orvano.Control.Machineswitch

// Object paths of the singletons.
QString OpcServerRootPath();    // /org/orvano/OvOPCSin
QString OpcItemServerPath();    // /org/orvano/OvOPCSin/OpcServer
QString MainProgramPath();      // /org/orvano/OvValmor
QString ControlSimPath();       // /org/orvano/OvControlSim
QString MachineswitchPath();    // /org/orvano/Control/Machineswitch

// Interface names.
QString ItemServerInterface();   // org.orvano.Opc.ItemServer
QString GroupInterface();        // org.orvano.Opc.Group
QString ObjectInterface();       // org.orvano.Object
QString ReadyInterface();        // org.orvano.Ready
QString FactoryInterface();      // org.orvano.OvOPCSin.Factory
QString DdeTopicInterface();     // org.orvano.Dde.Topic
QString DdeConversationInterface(); // org.orvano.Dde.Conversation
QString TestControlInterface();  // org.orvano.OvControlSim.TestControl

// Where an item server of a ProgID lives.
struct TBusAddress {
    QString BusName;
    QString Path;
    bool operator==(const TBusAddress &) const = default;
};

// ProgID of an OPC server -> its bus name and item-server path; nothing for an unknown
// ProgID (the caller raises "Class not registered"). ProgIDs compare without case: the
// names stored in configuration files come in any case.
std::optional<TBusAddress> OpcServerForProgId(const QString &progId);

// True for the ProgIDs of the server's automation classes (DhServer, BaseFrames,
// ToolServer, SinumerikPLC); the factory answers every other one with ClassNotRegistered.
bool IsAutomationProgId(const QString &progId);

// One DDE name part as a bus-name element and path element: lower-cased, [a-z0-9_]
// kept, every other byte (UTF-8) written as "_" and two hex digits, "_" before a
// leading digit. DDE names are case-insensitive, so "DHServer" and "dhserver" meet.
QString EscapeDdeName(const QString &name);

// DDE service -> bus name. A service holding a "." is a bus name already.
QString DdeServiceBusName(const QString &service);

// DDE (service, topic) -> object path of the topic. A topic beginning with "/" is a path
// already; otherwise the service's escaped form (or, when the service is a bus name, its
// dotted parts) and the escaped topic.
QString DdeTopicPath(const QString &service, const QString &topic);

// True when text is a valid D-Bus object path (what QtDBus would accept).
bool IsValidObjectPath(const QString &path);

} // namespace OvDBus
