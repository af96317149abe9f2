/*
 * Checks two helpers that components embed: one carries a set-up mode through a tree of QObject
 * parents and children, the other gathers changes and reports them. A mode request climbs to the
 * topmost manager and comes down from there, while a change made inside nested update brackets is
 * told when the outermost one closes.
 */
#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A component with a set-up mode and a manager of its own, as machine units are.
class TModeComponent : public QObject, public virtual IConfigMode, public virtual IConfigModeManager
{
public:
    explicit TModeComponent(QObject *AParent)
        : QObject(AParent)
        , FManager(this)
    {
    }
    bool GetConfigMode() override { return Mode; }
    void SetConfigMode(bool Value) override
    {
        // Counts each call, even one that leaves the mode as it was, so a component reached twice
        // would be noticed.
        Mode = Value;
        ++SetCount;
    }
    // Both manager calls are just passed on; FManager was given this component as owner and works
    // on it and its surroundings.
    void RequestConfigModeChange(bool NewMode) override { FManager.RequestConfigModeChange(NewMode); }
    void ChangeConfigMode(bool NewMode) override { FManager.ChangeConfigMode(NewMode); }

    bool Mode = false;
    int SetCount = 0;

private:
    TConfigModeManager FManager;
};

class TOwnerSpy : public virtual INotifyChange
{
public:
    void NotifyChange(IInterface *Sender) override { Senders.push_back(Sender); }
    std::vector<IInterface *> Senders;
};
} // namespace

TEST(TConfigModeManagerTest, RequestFromNestedComponentClimbsToTopAndDescendsToAllManagers)
{
    TModeComponent top(nullptr);
    auto *middle = new TModeComponent(&top);
    auto *leaf = new TModeComponent(middle);
    // A plain component breaks the descent: its children are not reached.
    auto *plain = new QObject(&top);
    auto *behindPlain = new TModeComponent(plain);

    leaf->RequestConfigModeChange(true);

    EXPECT_TRUE(top.Mode);
    EXPECT_TRUE(middle->Mode);
    EXPECT_TRUE(leaf->Mode);
    // The request starts at the leaf, goes up and comes back down, yet sets the leaf's mode once.
    EXPECT_EQ(leaf->SetCount, 1);
    EXPECT_FALSE(behindPlain->Mode);
}

TEST(TConfigModeManagerTest, ComponentUnderParentWithoutManagerCarriesOutItself)
{
    // The root is no manager, so the climb ends at unit, which then acts as the top for itself and
    // its child.
    QObject root;
    auto *unit = new TModeComponent(&root);
    auto *child = new TModeComponent(unit);
    child->RequestConfigModeChange(true);
    EXPECT_TRUE(unit->Mode);
    EXPECT_TRUE(child->Mode);
    unit->ChangeConfigMode(false);
    EXPECT_FALSE(child->Mode);
}

TEST(TConfigModeManagerTest, OwnerIsRequired)
{
    EXPECT_THROW(TConfigModeManager(nullptr), EAssertionFailed);
}

TEST(TChangeNotifierTest, ChangesInsideOneBracketAreToldOnceToOwnerThenOnChange)
{
    TOwnerSpy owner;
    TChangeNotifier notifier(&owner);
    QStringList order;
    int changes = 0;
    notifier.OnChange = [&](TChangeNotifier *Sender) {
        EXPECT_EQ(Sender, &notifier);
        // Records how many owner notifications have already arrived; "event after 1" proves that
        // the owner is told before OnChange runs.
        order.append(QStringLiteral("event after %1").arg(owner.Senders.size()));
        ++changes;
    };

    notifier.BeginUpdate();
    notifier.BeginUpdate();
    notifier.Change();
    notifier.Change();
    notifier.EndUpdate();
    // The inner bracket has closed but the outer one is still open, so nothing may be told yet.
    EXPECT_EQ(changes, 0);
    notifier.EndUpdate();
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(owner.Senders.size(), 1u);
    EXPECT_EQ(owner.Senders[0], static_cast<IInterface *>(&notifier));
    EXPECT_EQ(order, QStringList{QStringLiteral("event after 1")});

    // A bracket without a change inside stays silent.
    notifier.BeginUpdate();
    notifier.EndUpdate();
    EXPECT_EQ(changes, 1);

    notifier.Change();
    EXPECT_EQ(changes, 2);
}

TEST(TChangeNotifierTest, OwnerWithoutChangeInterfaceOnlyGetsEvent)
{
    TChangeNotifier notifier;
    int changes = 0;
    notifier.OnChange = [&](TChangeNotifier *) { ++changes; };
    notifier.Change();
    EXPECT_EQ(changes, 1);
}
