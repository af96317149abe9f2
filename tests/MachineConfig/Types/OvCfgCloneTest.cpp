/*
 * Cloning a component list must yield a separate tree in which each child keeps its own class and
 * property values. The class registrations run before the clone is made, and a null instance is
 * rejected with an exception instead of giving a null copy.
 */
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include "Common/EkComponentStream.h"

#include <gtest/gtest.h>

TEST(CloneComponentTest, CopiesClassPropertiesAndChildrenIntoNewObjects)
{
    RegisterCfgBaseClasses();
    RegisterCfgToolClasses();
    TComponentListComponent list;
    auto first = std::make_unique<TDrillTool>();
    first->SetLength(42.5);
    auto second = std::make_unique<TSawTool>();
    second->SetBladeDiameter(300);
    list.AddComponent(std::move(first));
    list.AddComponent(std::move(second));

    const std::unique_ptr<QObject> copy = CloneComponent(&list);

    auto *clone = qobject_cast<TComponentListComponent *>(copy.get());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->SubItemCount(), 2);
    auto *drill = qobject_cast<TDrillTool *>(clone->Component(0));
    auto *saw = qobject_cast<TSawTool *>(clone->Component(1));
    ASSERT_NE(drill, nullptr);
    ASSERT_NE(saw, nullptr);
    // Equal values alone would also hold for a shared child; the differing address proves a new
    // object.
    EXPECT_NE(drill, list.Component(0));
    EXPECT_EQ(drill->Length(), 42.5);
    EXPECT_EQ(saw->GetBladeDiameter(), 300);
}

TEST(CloneComponentTest, EmptyInstanceIsABrokenContract)
{
    EXPECT_THROW(CloneComponent(nullptr), EAssertionFailed);
}
