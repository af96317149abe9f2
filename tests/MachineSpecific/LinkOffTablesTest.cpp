// The production module without a control link, as the program runs where no
// OvValmor.OPC lies beside it: the soft keys offer the tables the machine has, and a table
// whose switching on does not reach the machine stays off, so the settings and the
// machine configuration, which wait for idle tables, open at once.

#include "AnsweringPlc.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "Joblist/EkTimerPool.h"
#include "Joblist/Gui/OvJoblistModules.h"
#include "JoblistTestEnv.h"
#include "MachineSpecific/OvSinumerikTypes.h"
#include "MachineSpecific/Valmor/DValmor.h"
#include "MachineSpecific/Valmor/DValmorOPC.h"

#include <QAction>
#include <gtest/gtest.h>

namespace
{
// The main program's modules around the tables, without a link: the global store, the
// table control's module with the soft keys' actions, the machine module and its OPC
// module (disabled), and the job list's module, which keeps the configuration closed while
// a table is on.
class LinkOffTablesTest : public JoblistEnvTest
{
protected:
    void SetUp() override
    {
        JoblistEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        FForms = GlobalStoreForms();
        GlobalStoreForms().ConfigEditor = [](QWidget *) -> QDialog * { return nullptr; };
        GlobalStoreForms().OptionsDialog = [](QWidget *) -> QDialog * { return nullptr; };
        Store = std::make_unique<TdmGlobalStore>(nullptr, Path("A/bin/Prog"));
        Tables = std::make_unique<TdmTableControlModule>();
        TJoblistOwner::TOptions options;
        options.Threaded = false;
        options.MachineFactory = [] { return std::unique_ptr<TMachine>(); };
        Valmor = std::make_unique<TdmValmor>(Tables->TableControl(), Joblist(), Pool, options);
        Valmor->OnMessage = [this](const QString &Text) { Told << Text; };
        Opc = std::make_unique<TdmValmorOPC>(TOpcClientSettings {}, *Valmor, nullptr);
        Opc->Initialize();
        Jobs = std::make_unique<TdmJoblistModule>(Tables->TableControl());
    }
    void BeforeJoblistGoes() override
    {
        PlcModuleHandler().SetPlc(nullptr);
        Jobs.reset();
        if (Opc)
            Opc->Finalize();
        Opc.reset();
        Valmor.reset();
        Tables.reset();
        Store.reset();
        GlobalStoreForms() = FForms;
    }

    ITableControl &TableControl() { return Tables->TableControl(); }

    std::unique_ptr<TdmGlobalStore> Store;
    std::unique_ptr<TdmTableControlModule> Tables;
    std::unique_ptr<TdmValmor> Valmor;
    std::unique_ptr<TdmValmorOPC> Opc;
    std::unique_ptr<TdmJoblistModule> Jobs;
    TTimerPool Pool;
    QStringList Told;

private:
    TGlobalStoreForms FForms;
};
} // namespace

// Nobody reports the tables: the machine's own count (the sample has two, of two edges
// each) is what the job list and the soft keys offer, not four; the keys follow when the
// machine's tables are edited.
TEST_F(LinkOffTablesTest, TheSoftKeysOfferTheTablesTheMachineHas)
{
    EXPECT_FALSE(Opc->Active());
    ASSERT_EQ(Machine()->GetTableCount(), 2);
    EXPECT_EQ(TableControl().GetTableCount(), 2);
    for (int t = 1; t <= 2; ++t)
        EXPECT_EQ(TableControl().GetEdgeCount(t), Machine()->GetTable(t - 1)->GetEdgeCount()) << t;
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(Tables->ActActive(t)->isVisible(), t <= 2) << t;
        EXPECT_EQ(Tables->ActActive(t)->text().isEmpty(), t > 2) << t;
    }
    // The machine loses a table in its configuration.
    auto *machine = dynamic_cast<TAbstractMachine *>(Machine());
    ASSERT_NE(machine, nullptr);
    machine->Tables()->Delete(1);
    machine->Changed();
    EXPECT_EQ(TableControl().GetTableCount(), 1);
    EXPECT_FALSE(Tables->ActActive(2)->isVisible());
}

// F1 without a link: the operator is told that the command did not reach the machine, and
// the table stays off; the settings and the machine configuration stay open (they waited
// for the table until the next key). Where the control takes the pulse, the table goes
// on, and they wait until it is off again.
TEST_F(LinkOffTablesTest, ATableWhoseSwitchingOnDidNotReachTheMachineStaysOff)
{
    TAnsweringPlc plc;
    struct TCase {
        const char *What;
        IPLCData *Plc;
        bool On;
    };
    for (const TCase &c : { TCase { "no control", nullptr, false },
             TCase { "a control that answers", &plc, true } }) {
        SCOPED_TRACE(c.What);
        PlcModuleHandler().SetPlc(c.Plc);
        Told.clear();
        ASSERT_TRUE(Tables->ActActive(1)->isEnabled());
        ASSERT_TRUE(Store->ActOptionDialog->isEnabled());
        ASSERT_TRUE(Store->ActEditMachine->isEnabled());
        Tables->ActActive(1)->trigger();
        EXPECT_EQ(TableControl().GetActive(1), c.On);
        EXPECT_EQ(Tables->ActActive(1)->isChecked(), c.On);
        EXPECT_EQ(
            Told.filter(QStringLiteral(
                            "Tisch 1 einschalten: Der Befehl hat die Maschine nicht erreicht"))
                .size(),
            c.On ? 0 : 1)
            << Told.join('\n').toStdString();
        // The commands follow the table at once, without a key pressed.
        EXPECT_EQ(Store->ActOptionDialog->isEnabled(), !c.On);
        EXPECT_EQ(Store->ActEditMachine->isEnabled(), !c.On);
        EXPECT_EQ(Store->ActEditMachine->toolTip().contains(QStringLiteral("Tisch aktiv")), c.On)
            << Store->ActEditMachine->toolTip().toStdString();
        if (c.On) {
            Tables->ActActive(1)->trigger();
            EXPECT_FALSE(TableControl().GetActive(1));
            EXPECT_TRUE(Store->ActOptionDialog->isEnabled());
            EXPECT_TRUE(Store->ActEditMachine->isEnabled());
        }
    }
}
