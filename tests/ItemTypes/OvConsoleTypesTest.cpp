// The holder of console and cup positions, its broadcaster and the cup line form.

#include "ItemTypes/OvConsoleTypes.h"

#include "Common/EkClasses.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

TEST(ConsoleInfoImpl, IgnoresConsolesBeyondTheCountAndAnswersZeroForThem)
{
    TConsoleInfoImpl info;
    info.SetConsoleCount(3);
    info.SetConsolePos(3, 120.0);
    EXPECT_EQ(info.ConsoleCount(), 3);
    EXPECT_EQ(info.GetConsolePos(3), 0.0);
    info.SetAutoAdjust(true);
    info.SetConsolePos(4, 120.0);
    EXPECT_EQ(info.ConsoleCount(), 5);
    EXPECT_EQ(info.GetConsolePos(4), 120.0);
}

TEST(ConsoleInfoImpl, ReportsOnceAtTheOutermostBracketAndOnlyForARealChange)
{
    TConsoleInfoImpl info;
    info.SetConsoleCount(10);
    int changes = 0;
    info.SetOnChange([&] { ++changes; });
    info.BeginUpdate();
    info.BeginUpdate();
    for (int i = 0; i < 10; ++i)
        info.SetConsolePos(i, 100.0 * i);
    info.EndUpdate();
    EXPECT_EQ(changes, 0);
    info.EndUpdate();
    EXPECT_EQ(changes, 1);

    info.BeginUpdate();
    for (int i = 0; i < 10; ++i)
        info.SetConsolePos(i, 100.0 * i);
    info.EndUpdate();
    EXPECT_EQ(changes, 1);
    info.SetConsolePos(1, 101.0);
    EXPECT_EQ(changes, 2);
}

TEST(ConsoleInfoImpl, ReadConsolePosFillsOnlyKnownConsolesAndIgnoresTinyDifferences)
{
    TConsoleInfoImpl info;
    info.SetConsoleCount(3);
    info.SetConsolePos(0, 100.0);
    info.SetConsolePos(1, 200.0);
    info.SetConsolePos(2, 300.0);
    std::vector<double> data { 100.0005, 250.0, 300.0, 7.0, 8.0 };
    EXPECT_TRUE(info.ReadConsolePos(data));
    EXPECT_EQ(data, (std::vector<double> { 100.0005, 200.0, 300.0, 7.0, 8.0 }));
    EXPECT_FALSE(info.ReadConsolePos(data));
}

TEST(ConsoleInfoImpl, ClearSaugerKeepsTheCountAndEmptiesTheTypes)
{
    TConsoleInfoImpl info;
    info.SetAutoAdjust(true);
    info.SetSaugerTyp(1, 2, 12);
    info.SetSaugerPos(1, 2, 75.5);
    ASSERT_EQ(info.GetSaugerCount(1), 3);
    info.ClearSauger(1);
    EXPECT_EQ(info.GetSaugerCount(1), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info.GetSaugerTyp(1, i), -1);
        EXPECT_EQ(info.GetSaugerPos(1, i), 0.0);
    }
}

TEST(ConsoleInfoImpl, SaugerPosCountFollowsOnlyWithAutoAdjust)
{
    TConsoleInfoImpl info;
    info.SetConsoleCount(1);
    info.SetSaugerPosCount(0, 4);
    EXPECT_EQ(info.GetSaugerCount(0), 0);
    info.SetAutoAdjust(true);
    info.SetSaugerPosCount(0, 4);
    EXPECT_EQ(info.GetSaugerCount(0), 4);
}

class TRecordingConsoleInfo : public TEkInterfacedObject, public virtual IConsoleInfo
{
public:
    void SetConsolePos(int Index, double Value) override { Calls.push_back(QStringLiteral("pos %1 %2").arg(Index).arg(Value)); }
    void SetSaugerPos(int, int, double) override { }
    void SetSaugerTyp(int, int, qint32) override { }
    void ClearConsoles() override { Calls.push_back(QStringLiteral("clear")); }
    void ClearSauger(int) override { }
    void BeginUpdate() override { Calls.push_back(QStringLiteral("begin")); }
    void EndUpdate() override { Calls.push_back(QStringLiteral("end")); }
    void SetSaugerPosCount(int, int) override { }
    QStringList Calls;
};

class TNoConsoleInfo : public TEkInterfacedObject
{
};

TEST(ConsoleInfoServer, HandsEveryCallToTheReceiversAndSkipsOtherClients)
{
    TConsoleInfoServer server;
    auto receiver = std::make_shared<TRecordingConsoleInfo>();
    auto other = std::make_shared<TNoConsoleInfo>();
    server.AddClient(other.get());
    server.AddClient(receiver.get());
    server.BeginUpdate();
    server.ClearConsoles();
    server.SetConsolePos(1, 250.5);
    server.EndUpdate();
    EXPECT_EQ(receiver->Calls,
        (QStringList { QStringLiteral("begin"), QStringLiteral("clear"), QStringLiteral("pos 1 250.5"),
            QStringLiteral("end") }));
    server.RemoveClient(receiver.get());
    server.RemoveClient(other.get());
}

TEST(FormatConsolePosLine, WritesAPointInEveryLocaleAndMarksFixedCups)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatConsolePosLine(2, 1, true, 150, 75.5), QStringLiteral("2.1=150.00 75.50*"));
    EXPECT_EQ(FormatConsolePosLine(1, 3, false, -12.345, 0), QStringLiteral("1.3=-12.35 0.00"));
    QLocale::setDefault(saved);
}

} // namespace
