#include "Platform/Opc/TCallerGuard.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace {

// The uid rule with an injected lookup: only our own uid passes, unknown names never,
// and the bus is asked once per name.
TEST(CallerGuard, OnlyOurUidPasses)
{
    int lookups = 0;
    TCallerGuard guard(
        QDBusConnection(QStringLiteral("no-bus")),
        [&](const QString &name) -> std::optional<uint> {
            ++lookups;
            if (name == QLatin1String(":1.1"))
                return 1000;
            if (name == QLatin1String(":1.2"))
                return 1001;
            return std::nullopt;
        },
        1000);
    EXPECT_TRUE(guard.IsAllowed(QStringLiteral(":1.1")));
    EXPECT_TRUE(guard.IsAllowed(QStringLiteral(":1.1")));
    EXPECT_FALSE(guard.IsAllowed(QStringLiteral(":1.2")));
    EXPECT_FALSE(guard.IsAllowed(QStringLiteral(":1.3")));
    EXPECT_FALSE(guard.IsAllowed(QString()));
    EXPECT_EQ(lookups, 3);
    EXPECT_EQ(guard.CachedCount(), 2);
}

} // namespace
