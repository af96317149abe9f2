#include "Common/OvObjectNamer.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Names are the prefix and the first number no living object named so bears.
TEST(ObjectNamer, TheSmallestFreeNumberPerPrefix)
{
    TObjectNamer namer;
    std::vector<std::unique_ptr<QObject>> objects;
    const auto name = [&](const QString &prefix) {
        objects.push_back(std::make_unique<QObject>());
        return namer.Name(*objects.back(), prefix);
    };
    EXPECT_EQ(name(QStringLiteral("ToolButton")), QStringLiteral("ToolButton1"));
    EXPECT_EQ(name(QStringLiteral("ToolButton")), QStringLiteral("ToolButton2"));
    EXPECT_EQ(name(QStringLiteral("TabSheet")), QStringLiteral("TabSheet1"));
    EXPECT_EQ(name(QStringLiteral("ToolButton")), QStringLiteral("ToolButton3"));
    EXPECT_EQ(objects[1]->objectName(), QStringLiteral("ToolButton2"));
    objects[3].reset(); // ToolButton3
    objects[0].reset(); // ToolButton1
    EXPECT_EQ(name(QStringLiteral("ToolButton")), QStringLiteral("ToolButton1"));
    EXPECT_EQ(name(QStringLiteral("ToolButton")), QStringLiteral("ToolButton3"));
    EXPECT_EQ(name(QStringLiteral("ToolButton")), QStringLiteral("ToolButton4"));
    EXPECT_EQ(name(QStringLiteral("TabSheet")), QStringLiteral("TabSheet2"));
}

// Objects outliving their namer are destroyed without reporting to it.
TEST(ObjectNamer, ObjectsMayOutliveTheNamer)
{
    auto object = std::make_unique<QObject>();
    {
        TObjectNamer namer;
        namer.Name(*object, QStringLiteral("Page"));
    }
    EXPECT_EQ(object->objectName(), QStringLiteral("Page1"));
    object.reset();
}
