// The interface XML is the one source of every interface: the objects on the bus must
// show exactly the members the files give.
#include "Platform/Opc/OvDBusNames.h"
#include "Platform/Opc/IDdeTopicHandler.h"
#include "Platform/Opc/TCallerGuard.h"
#include "Platform/Opc/TDBusObjects.h"
#include "Platform/Opc/TDdeService.h"
#include "Platform/Opc/TOpcItemServer.h"

#include "OvItemServerAdaptor.h"
#include "TTestBus.h"

#include <QDBusMessage>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

namespace {

// interface name -> sorted "kind name(direction type, ...)" lines.
std::map<QString, QStringList> Members(const QString &xml)
{
    std::map<QString, QStringList> out;
    QDomDocument doc;
    // Text that does not parse as XML gives an empty map instead of an error.
    if (!doc.setContent(xml))
        return out;
    const QDomNodeList interfaces = doc.elementsByTagName(QStringLiteral("interface"));
    for (int i = 0; i < interfaces.size(); ++i) {
        const QDomElement iface = interfaces.at(i).toElement();
        QStringList lines;
        for (QDomElement member = iface.firstChildElement(); !member.isNull();
             member = member.nextSiblingElement()) {
            // Properties and annotations are passed over, so a difference in those does not show
            // up in the comparison.
            if (member.tagName() != QLatin1String("method") && member.tagName() != QLatin1String("signal"))
                continue;
            QStringList args;
            // A left-out direction gets the D-Bus default, "in" for a method and "out" for a
            // signal. Without it, a file that omits the attribute would differ from a live object
            // that spells it out.
            for (QDomElement arg = member.firstChildElement(QStringLiteral("arg")); !arg.isNull();
                 arg = arg.nextSiblingElement(QStringLiteral("arg")))
                args << arg.attribute(QStringLiteral("direction"),
                                      member.tagName() == QLatin1String("signal") ? QStringLiteral("out")
                                                                                  : QStringLiteral("in")) +
                            QLatin1Char(' ') + arg.attribute(QStringLiteral("type"));
            // A method Foo with one string in and one integer out becomes "method Foo(in s, out
            // i)". Argument names are left out, while the order of the arguments is kept because
            // it is part of the signature.
            lines << member.tagName() + QLatin1Char(' ') + member.attribute(QStringLiteral("name")) +
                         QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // Sorting makes the order of declaration irrelevant. Duplicates stay in the list, so a
        // member shown twice still counts as a difference.
        lines.sort();
        out[iface.attribute(QStringLiteral("name"))] = lines;
    }
    return out;
}

std::map<QString, QStringList> FileMembers(const QString &interfaceName)
{
    // The directory is a string literal set by the build, and each file is looked up by the full
    // interface name plus ".xml".
    QFile file(QStringLiteral(OV_DBUS_INTERFACES_DIR) + QLatin1Char('/') + interfaceName + QStringLiteral(".xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Members(QString::fromUtf8(file.readAll()));
}

TEST(Introspection, EveryInterfaceFileIsReadableAndNamedAfterItsInterface)
{
    const QDir dir(QStringLiteral(OV_DBUS_INTERFACES_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.xml")});
    // With a wrong directory the list would be empty and the loop below would pass without
    // checking anything, so a minimum count is asked for first.
    EXPECT_GE(files.size(), 16);
    for (const QString &file : files) {
        // Cuts off the four characters of ".xml", which leaves the interface name the file must
        // declare.
        const QString name = file.chopped(4);
        const auto members = FileMembers(name);
        // Fatal on purpose: the next two lines dereference begin(), which needs an entry. It also
        // holds each file to exactly one interface.
        ASSERT_EQ(members.size(), 1u) << file.toStdString();
        EXPECT_EQ(members.begin()->first, name);
        EXPECT_FALSE(members.begin()->second.isEmpty()) << file.toStdString();
    }
}

// A handler that does nothing. The test looks at the shape of the objects and calls just Open on
// the topic, so no answer from here matters.
class TIntrospectionPeer : public IDdeTopicHandler
{
public:
    QString Request(const QString &) override { return {}; }
    void Poke(const QString &, const QString &) override {}
    void Execute(const QString &) override {}
};

TEST(Introspection, LiveObjectsShowTheFilesMembers)
{
    TTestBus bus;
    ASSERT_TRUE(bus.IsValid());
    // The exporting side in its own thread, so that the introspection call is answered.
    QThread thread;
    QObject context;
    thread.start();
    // The object must be moved before the first invokeMethod, because its thread decides where the
    // queued body runs.
    context.moveToThread(&thread);
    std::unique_ptr<QDBusConnection> connection;
    std::unique_ptr<TCallerGuard> guard;
    std::unique_ptr<TDBusObjects> registry;
    std::unique_ptr<TOpcItemServer> items;
    std::unique_ptr<TDdeService> dde;
    TIntrospectionPeer handler;
    const QString address = bus.Address();
    // The objects are built in the worker thread, so their calls are handled there while the
    // test's thread blocks in its own. The blocking connection makes it fine to capture locals by
    // reference, and once it returns the service is ready to be asked.
    QMetaObject::invokeMethod(&context, [&] {
        connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("ov-introspect")));
        guard = std::make_unique<TCallerGuard>(*connection);
        registry = std::make_unique<TDBusObjects>(*connection);
        items = std::make_unique<TOpcItemServer>(*guard, *registry, OvDBus::OpcItemServerPath());
        new TItemServerAdaptor(items.get()); // owned by the server (Qt parent)
        // ExportAdaptors publishes the interfaces of the attached adaptors and not the slots of
        // the server object itself, so the adaptor has to be created for anything to compare.
        connection->registerObject(OvDBus::OpcItemServerPath(), items.get(), QDBusConnection::ExportAdaptors);
        dde = std::make_unique<TDdeService>(*connection, *guard, QStringLiteral("ncdde"), QStringLiteral("x"));
        dde->AddTopic(QStringLiteral("machineswitch"), handler);
        dde->SetOnline(true);
        // The name is taken last, so whoever finds the service by name also finds its objects.
        connection->registerService(OvDBus::OpcServerName());
    }, Qt::BlockingQueuedConnection);

    QDBusConnection client = bus.Connect();
    // Makes a blocking Introspect call and returns the XML. A reply without arguments becomes an
    // empty string, which Members turns into an empty map, so the failure shows up at the count
    // checks below.
    const auto introspect = [&](const QString &service, const QString &path) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path,
            QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        const QDBusMessage reply = client.call(call);
        return reply.arguments().isEmpty() ? QString() : reply.arguments().front().toString();
    };
    const auto live = Members(introspect(OvDBus::OpcServerName(), OvDBus::OpcItemServerPath()));
    // Fatal, because at() on the next line throws when the interface is not there.
    ASSERT_TRUE(live.count(OvDBus::ItemServerInterface()));
    EXPECT_EQ(live.at(OvDBus::ItemServerInterface()), FileMembers(OvDBus::ItemServerInterface()).begin()->second);

    const QString ncdde = OvDBus::DdeServiceBusName(QStringLiteral("ncdde"));
    const QString topicPath = OvDBus::DdeTopicPath(QStringLiteral("ncdde"), QStringLiteral("machineswitch"));
    const auto topic = Members(introspect(ncdde, topicPath));
    // The topic object carries two interfaces, its own and the readiness one, and each is compared
    // with its own file.
    for (const QString &name : {OvDBus::DdeTopicInterface(), OvDBus::ReadyInterface()}) {
        ASSERT_TRUE(topic.count(name)) << name.toStdString();
        EXPECT_EQ(topic.at(name), FileMembers(name).begin()->second);
    }
    QDBusMessage open = QDBusMessage::createMethodCall(ncdde, topicPath, OvDBus::DdeTopicInterface(),
                                                       QStringLiteral("Open"));
    // The path of a conversation is learnt from the reply to Open, so one has to be opened before
    // that interface can be introspected.
    const QDBusMessage opened = client.call(open);
    ASSERT_EQ(opened.type(), QDBusMessage::ReplyMessage);
    const QString conversationPath = opened.arguments().front().value<QDBusObjectPath>().path();
    const auto conversation = Members(introspect(ncdde, conversationPath));
    ASSERT_TRUE(conversation.count(OvDBus::DdeConversationInterface()));
    EXPECT_EQ(conversation.at(OvDBus::DdeConversationInterface()),
              FileMembers(OvDBus::DdeConversationInterface()).begin()->second);

    // Taken down in the thread that built it and in reverse order, since the service and the item
    // server were given references to the guard, the registry and the connection. Dropping the
    // named connection last releases Qt's own reference to it.
    QMetaObject::invokeMethod(&context, [&] {
        dde.reset();
        items.reset();
        registry.reset();
        guard.reset();
        connection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("ov-introspect"));
    }, Qt::BlockingQueuedConnection);
    // The event loop must have ended before the QThread is destroyed, as destroying a running one
    // ends the process.
    thread.quit();
    thread.wait();
}

} // namespace
