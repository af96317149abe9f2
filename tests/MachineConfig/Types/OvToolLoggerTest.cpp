#include "MachineConfig/Types/OvToolLogger.h"

#include "MachineConfigTestDoubles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// A unit with a drill (tool 5, edge 1) and a router (tool 1234) in a turned place, and
// a disabled place.
void BuildToolLogMachine(TTestMachine &Machine)
{
    TTestUnit *unit = Machine.AddUnit();
    unit->GetGeoObject()->SetOffsetX(100);
    TTestPlace *drillPlace = unit->AddPlace();
    drillPlace->SetToolPlaceNr(QStringLiteral("5"));
    drillPlace->SetToolEdgeNr(QStringLiteral("1"));
    auto *drill = Machine.Tools()->Add<TDrillTool>();
    drill->SetDiameter(8);
    drill->SetLength(57.5);
    drillPlace->SetAbstractTool(drill);
    TTestPlace *routerPlace = unit->AddPlace();
    routerPlace->SetToolPlaceNr(QStringLiteral("1234"));
    routerPlace->SetToolEdgeNr(QStringLiteral("2"));
    routerPlace->SetOffsetY(-32.125);
    routerPlace->SetRotation(90);
    auto *router = Machine.Tools()->Add<TRouterTool>();
    router->SetDiameter(12.7);
    router->SetLength(80);
    routerPlace->SetAbstractTool(router);
    unit->AddPlace()->SetEnabled(false);
}

QByteArray ToolLogGolden(const char *Name)
{
    QFile golden(QStringLiteral(OV_TESTDATA_DIR "/MachineConfig/") + QLatin1String(Name));
    EXPECT_TRUE(golden.open(QIODevice::ReadOnly)) << Name;
    return golden.readAll();
}
} // namespace

TEST(OvToolLogger, MatchesTheGoldenFilesInBothDecimalSeparators)
{
    struct TCase {
        QLocale Locale;
        const char *Golden;
    };
    for (const TCase &c : { TCase { QLocale::c(), "TOOLS-point.LOG" },
             TCase { QLocale(QLocale::German, QLocale::Germany), "TOOLS-comma.LOG" } }) {
        TTestMachine machine;
        BuildToolLogMachine(machine);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("TOOLS.LOG"));
        TToolLogger logger({ [name] { return name; }, c.Locale });
        MachineHandler().SetMachine(&machine);
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray actual = file.readAll();
        EXPECT_EQ(actual, ToolLogGolden(c.Golden)) << actual.constData();
        MachineHandler().SetMachine(nullptr);
        // Without a machine the last file stays.
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), actual);
    }
}

TEST(OvToolLogger, HeaderAloneWithoutPlacesAndAFailedWriteIsReportedOnce)
{
    TTestMachine machine;
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("TOOLS.LOG"));
    QStringList errors;
    TToolLogger logger({ [&name] { return name; }, QLocale::c() });
    logger.OnError = [&errors](const QString &Message) { errors << Message; };
    MachineHandler().SetMachine(&machine);
    EXPECT_EQ(logger.LogText(), TToolLogger::HeaderLine().toUtf8() + "\r\n");
    EXPECT_EQ(TToolLogger::HeaderLine().size(), 9 + 16 + 16 + 27 + 27 + 26);

    name = dir.filePath(QStringLiteral("missing/TOOLS.LOG"));
    machine.Changed();
    machine.Changed();
    MachineHandler().SetMachine(nullptr);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(name));
}
