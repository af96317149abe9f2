// The axes in the machine's order whatever order the control reports, and their
// defaults without a control.

#include "MachineSpecific/OvAxisDataTypes.h"

#include "MachineConfig/Types/OvCfgMachineTypes.h"

#include <gtest/gtest.h>

namespace
{
// Only the name, the rotary flag and the change-axis flag vary. Positions and offsets stay 0, so a
// test can't draw anything from them.
class TAxisFake : public virtual IMachineAxis
{
public:
    TAxisFake(QString Name, bool Rot, bool Chg = false)
        : FName(std::move(Name)), FRot(Rot), FChg(Chg)
    {
    }
    double GetMaxPos() override { return 0; }
    double GetMinPos() override { return 0; }
    bool GetIsRot() override { return FRot; }
    int GetTypeID() override { return -1; }
    double GetDefPos() override { return 0; }
    QString GetDisplayName() override { return FName; }
    bool GetIsChgAxis() override { return FChg; }
    bool GetIsModulo() override { return false; }
    double GetOfsPos() override { return 0; }

private:
    QString FName;
    bool FRot, FChg;
};

// Owns its axes and hands out raw pointers to them, so it must outlive whatever holds one. The
// index counts from 0 here, while TdmAxisData counts its axes from 1; an index out of range throws
// through at().
class TAxisMachineFake : public virtual IMachine
{
public:
    explicit TAxisMachineFake(std::vector<std::unique_ptr<TAxisFake>> Axes)
        : FAxes(std::move(Axes))
    {
    }
    int GetAxisCount() override { return int(FAxes.size()); }
    IMachineAxis *GetAxis(int Index) override { return FAxes.at(size_t(Index)).get(); }
    int GetTableCount() override { return 0; }
    IMachineTable *GetTable(int) override { return nullptr; }
    void ReadUserData() override { }
    void WriteUserData() override { }
    void Changed() override { }

private:
    std::vector<std::unique_ptr<TAxisFake>> FAxes;
};

// The name decides the kind of axis: "C" becomes rotary and "Z" a change axis. Any other name, "B"
// included, gives a plain linear one.
std::unique_ptr<TAxisMachineFake> AxisMachine(const QStringList &Names)
{
    std::vector<std::unique_ptr<TAxisFake>> axes;
    for (const QString &n : Names)
        axes.push_back(std::make_unique<TAxisFake>(n, n == "C", n == "Z"));
    return std::make_unique<TAxisMachineFake>(std::move(axes));
}

// Reads the slots from 1 up to SlotCount, so the expected lists below need one entry for each
// slot, the empty ones included.
QList<int> Slots(const TdmAxisData &Axes)
{
    QList<int> s;
    for (int i = 1; i <= TdmAxisData::SlotCount; ++i)
        s << Axes.DisplayOrder(i);
    return s;
}
} // namespace

TEST(AxisData, SlotsShowTheControlAxisNamedLikeTheConfigurationsAxis)
{
    struct Case {
        QStringList Configured;
        QStringList Control;
        // The control's axis number shown in each slot, counted from 1; 0 stands for a slot that
        // shows nothing.
        QList<int> Slots;
    };
    // In the first case slot 1 wants X, which the control reports as its axis 2, and slot 2 wants
    // Y, its axis 1: hence 2, 1, 3. In the last case X moves slot 1 to axis 2 while W finds no
    // match and slot 2 keeps its 2, so both slots show the same axis.
    const Case cases[] = {
        {{"X", "Y", "Z"}, {"Y", "X", "Z"}, {2, 1, 3, 0, 0, 0, 0, 0}},
        {{"X", "Y", "Z"}, {"x", "y", "z"}, {1, 2, 3, 0, 0, 0, 0, 0}},
        // Five configured, seven reported: slots 6 and 7 show nothing.
        {{"X", "Y", "Z", "C", "B"}, {"X", "Y", "Z", "C", "B", "U", "V"}, {1, 2, 3, 4, 5, 0, 0, 0}},
        // No match keeps the slot as it was.
        {{"X", "W"}, {"Y", "X"}, {2, 2, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const auto machine = AxisMachine(c.Configured);
        TdmAxisData axes;
        axes.SetMachine(machine.get());
        // The count comes first, because Axis() throws for a number above it.
        axes.SetAxisCount(int(c.Control.size()));
        for (int i = 0; i < c.Control.size(); ++i)
            axes.Axis(i + 1).SetDisplayName(c.Control[i]);
        // Matches by the names set just above, so it has to follow them.
        axes.RemapAxNames();
        EXPECT_EQ(Slots(axes), c.Slots) << c.Control.join(',').toStdString();
    }
}

TEST(AxisData, WithoutAControlTheConfigurationsAxesThenTheControlsCount)
{
    const auto machine = AxisMachine({"X", "Y", "Z", "C", "B"});
    TdmAxisData axes;
    axes.SetMachine(machine.get());
    axes.ReloadData();
    ASSERT_EQ(axes.AxisCount(), 5);
    EXPECT_EQ(axes.Axis(4).DisplayName(), "C");
    // C is the rotary axis of the fake machine and gets degrees; X is linear and gets millimetres.
    EXPECT_EQ(axes.Axis(4).AxUnit(), QString::fromUtf8("\u00b0"));
    EXPECT_EQ(axes.Axis(1).AxUnit(), "mm");
    EXPECT_TRUE(axes.Axis(3).IsChgAxis());
    // The control reports 7: the first five stay, the new ones take the slot names.
    axes.SetAxisCount(7);
    EXPECT_EQ(axes.Axis(2).DisplayName(), "Y");
    EXPECT_EQ(axes.Axis(6).DisplayName(), "Q");
    EXPECT_EQ(axes.Axis(7).DisplayName(), "7");
    // Shrinking drops the axes above the new count: Axis(4), readable a moment ago, now throws.
    axes.SetAxisCount(3);
    EXPECT_EQ(axes.AxisCount(), 3);
    EXPECT_THROW(axes.Axis(4), EAssertionFailed);
    EXPECT_THROW(axes.SetAxisCount(-1), EAssertionFailed);
    EXPECT_EQ(DefaultAxisName(0), "");
}

TEST(AxisData, DisplayOrderChangesInsideABracketRebindOnce)
{
    TdmAxisData axes;
    axes.SetAxisCount(3);
    // Taken as a baseline, so that rebinds from setting the count don't matter.
    const int before = axes.RebindCount();
    axes.BeginUpdate();
    axes.SetDisplayOrder(1, 3);
    axes.SetDisplayOrder(2, 1);
    axes.SetDisplayOrder(3, 2);
    EXPECT_EQ(axes.RebindCount(), before);
    axes.EndUpdate();
    EXPECT_EQ(axes.RebindCount(), before + 1);
    // Slot 1 was given order 3, so it yields the very object Axis(3) returns. Slot 9 lies past the
    // last slot and reads as 0 instead of throwing.
    EXPECT_EQ(axes.DisplayAxis(1), &axes.Axis(3));
    EXPECT_EQ(axes.DisplayOrder(9), 0);
}

// The module follows the program's current machine without being told: created while a
// machine is current, it reloads that machine's axes; another current machine replaces it.
TEST(AxisData, FollowsTheCurrentMachine)
{
    // Both machines are declared outside the inner block, so they outlive the module that reads
    // them.
    const auto first = AxisMachine({"X", "Y", "Z"});
    const auto second = AxisMachine({"X", "Y", "Z", "C", "B"});
    MachineHandler().SetMachine(first.get());
    {
        TdmAxisData axes;
        axes.ReloadData();
        EXPECT_EQ(axes.AxisCount(), 3);
        MachineHandler().SetMachine(second.get());
        // From zero, the five axes checked next have to come from the second machine.
        axes.SetAxisCount(0);
        axes.ReloadData();
        ASSERT_EQ(axes.AxisCount(), 5);
        EXPECT_EQ(axes.Axis(4).DisplayName(), "C");
        EXPECT_EQ(axes.Axis(4).AxUnit(), QString::fromUtf8("°"));
        // No machine: nothing to reload from.
        MachineHandler().SetMachine(nullptr);
        axes.SetAxisCount(0);
        axes.ReloadData();
        EXPECT_EQ(axes.AxisCount(), 0);
    }
}
