/*
 * Fits one drill and one router to units of a test machine and checks the tool records
 * FillMachineConfig derives from them. The call is given no machine, so the test makes its own
 * current in MachineHandler for that time.
 */
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgTypes.h"

#include "MachineConfigTestDoubles.h"

#include <gtest/gtest.h>

namespace
{
// The destructor sets null, not the machine that was current before, so these scopes must not be
// nested.
struct TCurrentUnitsMachine {
    explicit TCurrentUnitsMachine(TTestMachine &M) { MachineHandler().SetMachine(&M); }
    ~TCurrentUnitsMachine() { MachineHandler().SetMachine(nullptr); }
};
} // namespace

// The flat tool records generation reads come out of the real unit classes: numbers
// from the places, lengths from the tools, gear and direction from the units.
TEST(UnitsMachineInfo, DrillingUnitAndSpindlesFillTheToolRecords)
{
    TTestMachine machine;
    machine.Tools();
    auto *unit = new TDrillingUnit(&machine);
    unit->SetToolHeadNr(QStringLiteral("2"));
    unit->AddSpindle();
    // The second spindle stays without a tool and must give no record: drill and router make the
    // two expected below.
    unit->AddSpindle();
    auto *drill = machine.Tools()->Add<TDrillTool>();
    drill->SetLength(70);
    drill->SetDiameter(8);
    unit->Spindle(1)->SetAbstractTool(drill);
    auto *spindle = new TFixedSpindle(&machine);
    spindle->SetToolPlaceNr(QStringLiteral("20"));
    spindle->SetTransmission(2);
    spindle->SetReverse(true);
    auto *router = machine.Tools()->Add<TRouterTool>();
    router->SetLength(90);
    router->SetDiameter(12);
    spindle->SetAbstractTool(router);

    QStringList warnings;
    TMachineConfig config;
    {
        TCurrentUnitsMachine current(machine);
        FillMachineConfig(config, &warnings);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(config.ToolCount(), 2);
    // Keyed by number, so the checks don't depend on the order of the records. Two records sharing
    // a number would leave one key missing.
    std::map<int, TToolRec> byNumber;
    for (int i = 1; i <= config.ToolCount(); ++i)
        byNumber[config.Tool(i).WerkzeugNr] = config.Tool(i);
    ASSERT_EQ(byNumber.count(2), 1u);
    ASSERT_EQ(byNumber.count(20), 1u);
    EXPECT_EQ(byNumber[2].HeadNr, 2);
    EXPECT_EQ(byNumber[2].SchneidenNr, 1);
    EXPECT_EQ(static_cast<double>(byNumber[2].Laenge), 70);
    EXPECT_EQ(static_cast<double>(byNumber[20].Laenge), 90);
    machine.ClearItems();
}
