// The machine's units as the configuration editor handles them: created by type from
// the aggregate factory list, dropped from elsewhere, moved, shown with check boxes in
// set-up mode; and a machine console as the console server sees one.

#include "MachineConfigTestDoubles.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"

#include "Common/EkExceptions.h"

#include <gtest/gtest.h>

namespace
{
class TUnitsSpy : public virtual INotifySubStructure
{
public:
    void SubStructureChanged(IInterface *) override { ++Count; }
    int Count = 0;
};

// Registers unit classes with the program's factory list for one test.
struct TUnitFactories {
    TUnitFactories()
    {
        AggregateFactoryList().RegisterAggregateClass<TChgSpindle>();
        AggregateFactoryList().RegisterAggregateClass<TCircularMagazine>();
    }
    ~TUnitFactories()
    {
        AggregateFactoryList().UnregisterAggregateClass(TChgSpindle::staticMetaObject);
        AggregateFactoryList().UnregisterAggregateClass(TCircularMagazine::staticMetaObject);
    }
    TEkComponentFactory *Factory(const QMetaObject &Class) const
    {
        return AggregateFactoryList().FindFactory(QString::fromLatin1(Class.className()));
    }
};
} // namespace

TEST(MachineUnits, CreatedByTypeDroppedAndMoved)
{
    TUnitFactories factories;
    TStandardMachine machine;
    TUnitsSpy spy;
    machine.RegisterNotify(&spy);
    const std::vector<TFactoryEntry> types = machine.GetItemTypes();
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(machine.QueryType(), QStringLiteral("Aggregat"));

    IInterface *magazine = machine.AddItemType(factories.Factory(TCircularMagazine::staticMetaObject));
    ASSERT_NE(Supports<IMagazine>(magazine), nullptr);
    IInterface *spindle = machine.InsertItemType(factories.Factory(TChgSpindle::staticMetaObject), 0);
    ASSERT_NE(Supports<IChgSpindle>(spindle), nullptr);
    EXPECT_EQ(machine.IndexOfSubItem(spindle), 0);
    EXPECT_EQ(machine.IndexOfSubItem(magazine), 1);
    EXPECT_EQ(spy.Count, 2);
    // No type named: a broken contract that changes nothing.
    EXPECT_THROW(machine.AddItem(), Exception);
    EXPECT_THROW(machine.AddItemType(nullptr), Exception);
    EXPECT_EQ(machine.SubItemCount(), 2);

    machine.MoveItem(0, 1);
    EXPECT_EQ(machine.IndexOfSubItem(magazine), 0);
    EXPECT_EQ(spy.Count, 3);

    // Dropped units: one the list makes is taken from its owner, which hears of it;
    // one of a class no factory makes is refused; an own unit is moved.
    TStandardMachine other;
    auto *moved = new TCircularMagazine(&other);
    TUnitsSpy otherSpy;
    other.RegisterNotify(&otherSpy);
    auto *unknown = new TCarrier(&other);
    EXPECT_FALSE(machine.AcceptComponent(unknown, -1, false));
    EXPECT_FALSE(machine.AcceptComponent(unknown, -1, true));
    EXPECT_EQ(unknown->parent(), &other);
    EXPECT_TRUE(machine.AcceptComponent(moved, -1, false));
    EXPECT_EQ(moved->parent(), &other); // only asked
    EXPECT_TRUE(machine.AcceptComponent(moved, 1, true));
    EXPECT_EQ(moved->parent(), &machine);
    EXPECT_EQ(machine.IndexOfSubItem(moved), 1);
    EXPECT_EQ(otherSpy.Count, 1);
    EXPECT_TRUE(machine.AcceptComponent(moved, -1, true));
    EXPECT_EQ(machine.IndexOfSubItem(moved), 2);
    // Deleting and clearing are heard by the machine's clients too.
    const int before = spy.Count;
    machine.DeleteItem(2);
    EXPECT_EQ(spy.Count, before + 1);
    machine.ClearItems();
    EXPECT_EQ(spy.Count, before + 2);
    EXPECT_EQ(machine.SubItemCount(), 0);
    other.DeregisterNotify(&otherSpy);
    machine.DeregisterNotify(&spy);
}

TEST(MachineUnits, ACopiedUnitGetsIdentifiersOfItsOwn)
{
    TUnitFactories factories;
    TStandardMachine machine;
    auto *magazine = new TCircularMagazine(&machine);
    magazine->SetIdentifier(QStringLiteral("MAG_A"));
    magazine->SetPlaceCount(2);
    // A copy dropped before the original: the copy is renamed, the original keeps its
    // name (and so its fitting lines).
    ASSERT_TRUE(magazine->CopyTo(&machine, 0, true));
    auto *copy = qobject_cast<TCircularMagazine *>(machine.Component(0));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, magazine);
    EXPECT_EQ(magazine->GetIdentifier(), QStringLiteral("MAG_A"));
    EXPECT_NE(copy->GetIdentifier().toUpper(), QStringLiteral("MAG_A"));
    EXPECT_EQ(copy->Places()->Place(1)->GetIdentifier(), copy->GetIdentifier() + QStringLiteral(".1"));
}

TEST(MachineUnits, CheckBoxesWhereTheEditorSwitchesChildrenOnAndOff)
{
    TStandardMachine machine;
    EXPECT_NE(Supports<ISubStructure>(&machine), nullptr);
    EXPECT_EQ(CheckSubStructureOf(&machine), nullptr); // a machine in use
    machine.SetConfigMode(true);
    EXPECT_EQ(CheckSubStructureOf(&machine), static_cast<ICheckSubStructure *>(&machine));
    machine.SetConfigMode(false);
    EXPECT_EQ(CheckSubStructureOf(&machine), nullptr);

    TCircularMagazine magazine;
    TDrillingUnit unit;
    THorizontalDrillingSpindle horizontal;
    TMultiToolAggregate multiTool;
    TMachineTable *table = machine.Tables()->AddTable();
    for (IInterface *checked : std::initializer_list<IInterface *> { &magazine, &unit, &horizontal, &multiTool,
             static_cast<ISubStructure *>(table->Edges()) })
        EXPECT_NE(CheckSubStructureOf(checked), nullptr);
    for (IInterface *plain : std::initializer_list<IInterface *> { static_cast<ISubStructure *>(table),
             static_cast<ISubStructure *>(table->Fields()), static_cast<ISubStructure *>(table->Consoles()) })
        EXPECT_EQ(CheckSubStructureOf(plain), nullptr);
    EXPECT_EQ(CheckSubStructureOf(nullptr), nullptr);
}

TEST(MachineUnits, AConsoleAsTheConsoleServerSeesIt)
{
    TStandardMachine machine;
    TMachineConsole *console = machine.Tables()->AddTable()->Consoles()->AddConsole();
    console->SetRangeXMin(-10);
    console->SetRangeXMax(1500);
    console->SetMinX(60);
    console->SetMaxX(70);
    IConsole *view = console->Console();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, console->Console());
    EXPECT_EQ(view->GetRangeXMin(), -10);
    EXPECT_EQ(view->GetRangeXMax(), 1500);
    EXPECT_EQ(view->GetMinXPos(), -10);
    EXPECT_EQ(view->GetMaxXPos(), 1500);
    EXPECT_EQ(view->GetMinX(), 60);
    EXPECT_EQ(view->GetMaxX(), 70);
    EXPECT_EQ(view->GetKontur(), console->GetKontur());
    view->SetDispOffsetX(12.5);
    EXPECT_EQ(console->GetDispOffsetX(), 12.5);
    EXPECT_EQ(view->GetDispOffsetX(), 12.5);
}
