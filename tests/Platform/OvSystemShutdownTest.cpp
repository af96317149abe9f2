#include "Platform/OvSystemShutdown.h"

#include "Platform/OvModuleStubs.h"

#include <QDBusError>
#include <gtest/gtest.h>

TEST(SystemShutdown, PowerOffIsAskedOfLogind)
{
    const QDBusMessage can = CanPowerOffRequest();
    EXPECT_EQ(can.type(), QDBusMessage::MethodCallMessage);
    EXPECT_EQ(can.service(), QStringLiteral("org.freedesktop.login1"));
    EXPECT_EQ(can.path(), QStringLiteral("/org/freedesktop/login1"));
    EXPECT_EQ(can.interface(), QStringLiteral("org.freedesktop.login1.Manager"));
    EXPECT_EQ(can.member(), QStringLiteral("CanPowerOff"));
    EXPECT_TRUE(can.arguments().isEmpty());

    const QDBusMessage off = PowerOffRequest();
    EXPECT_EQ(off.type(), QDBusMessage::MethodCallMessage);
    EXPECT_EQ(off.service(), QStringLiteral("org.freedesktop.login1"));
    EXPECT_EQ(off.path(), QStringLiteral("/org/freedesktop/login1"));
    EXPECT_EQ(off.interface(), QStringLiteral("org.freedesktop.login1.Manager"));
    EXPECT_EQ(off.member(), QStringLiteral("PowerOff"));
    // One argument, a D-Bus boolean ("b"): interactive.
    ASSERT_EQ(off.arguments().size(), 1);
    EXPECT_EQ(off.arguments().constFirst().metaType(), QMetaType::fromType<bool>());
    EXPECT_TRUE(off.arguments().constFirst().toBool());
    EXPECT_TRUE(off.isInteractiveAuthorizationAllowed());
}

// What logind answers decides what is sent and how the exit flag ends up; the bus is
// never used.
TEST(SystemShutdown, TheAnswersOfLogindDecide)
{
    struct TCase {
        const char *Name;
        QString CanAnswer; // empty: an error reply
        bool Accept; // the answer to PowerOff
        bool PowerOffSent;
        bool Result;
        QString Why; // what the operator is told when it fails
    };
    const TCase cases[] = {
        { "allowed", QStringLiteral("yes"), true, true, true, {} },
        { "after a password", QStringLiteral("challenge"), true, true, true, {} },
        { "refused by polkit", QStringLiteral("challenge"), false, true, false, QStringLiteral("denied") },
        { "not allowed", QStringLiteral("no"), true, false, false,
          QStringLiteral("Ausschalten ist diesem Benutzer nicht erlaubt (no).") },
        { "not available", QStringLiteral("na"), true, false, false,
          QStringLiteral("Ausschalten ist diesem Benutzer nicht erlaubt (na).") },
        { "no logind", QString(), true, false, false, QStringLiteral("no bus") },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        WindowsExitRequested = false;
        QStringList sent;
        bool flagWhileAsking = false;
        const TDBusCall call = [&](const QDBusMessage &m) {
            sent << m.member();
            if (m.member() == QLatin1String("CanPowerOff"))
                return c.CanAnswer.isEmpty()
                    ? m.createErrorReply(QDBusError::ServiceUnknown, QStringLiteral("no bus"))
                    : m.createReply(QVariant(c.CanAnswer));
            flagWhileAsking = WindowsExitRequested;
            return c.Accept
                ? m.createReply()
                : m.createErrorReply(QDBusError::AccessDenied, QStringLiteral("denied"));
        };
        QString why;
        EXPECT_EQ(ShutdownWindows(call, &why), c.Result);
        EXPECT_EQ(why, c.Why);
        const QStringList expected = c.PowerOffSent
            ? QStringList { QStringLiteral("CanPowerOff"), QStringLiteral("PowerOff") }
            : QStringList { QStringLiteral("CanPowerOff") };
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(flagWhileAsking, c.PowerOffSent); // set before the request goes out
        EXPECT_EQ(WindowsExitRequested, c.Result);
    }
    WindowsExitRequested = false;
}
